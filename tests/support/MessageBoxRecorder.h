#pragma once
#include "MessageBox.h"

#include <deque>
#include <functional>
#include <vector>

// Answers every message box while it lives: with the queued answers first,
// then with the fallback; remembers each box it answered.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int fallback = IDOK);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void Queue(int answer) { FAnswers.push_back(answer); }
    // Runs while each box is open, before it is answered: a real box runs an
    // event loop of its own, in which timers tick.
    void WhileOpen(std::function<void()> action) { FWhileOpen = std::move(action); }
    const std::vector<MessageBoxCall>& Calls() const { return FCalls; }
    void Clear() { FCalls.clear(); }

private:
    std::deque<int> FAnswers;
    std::vector<MessageBoxCall> FCalls;
    int FFallback;
    std::function<void()> FWhileOpen;
};

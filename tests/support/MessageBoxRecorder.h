#pragma once
#include "MessageBox.h"

#include <deque>
#include <functional>
#include <vector>

// Answers every message box while it lives: with the queued answers first,
// then with the fallback; remembers each box it answered.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(MessageBoxResult fallback = MessageBoxResult::Ok);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void Queue(MessageBoxResult answer) { FAnswers.push_back(answer); }
    // Runs while each box is open, before it is answered: a real box runs an
    // event loop of its own, in which timers tick.
    void WhileOpen(std::function<void()> action) { FWhileOpen = std::move(action); }
    const std::vector<MessageBoxCall>& Calls() const { return FCalls; }
    void Clear() { FCalls.clear(); }

private:
    std::deque<MessageBoxResult> FAnswers;
    std::vector<MessageBoxCall> FCalls;
    MessageBoxResult FFallback;
    std::function<void()> FWhileOpen;
};

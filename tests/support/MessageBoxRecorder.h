#pragma once
#include "MessageBox.h"

#include <deque>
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
    const std::vector<MessageBoxCall>& Calls() const { return FCalls; }
    void Clear() { FCalls.clear(); }

private:
    std::deque<int> FAnswers;
    std::vector<MessageBoxCall> FCalls;
    int FFallback;
};

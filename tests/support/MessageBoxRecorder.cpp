/*
 * Installs a lambda that captures this and is withdrawn by the destructor; each call is recorded
 * before the WhileOpen action runs, so that action can see it.
 */
#include "MessageBoxRecorder.h"

MessageBoxRecorder::MessageBoxRecorder(MessageBoxResult fallback) : FFallback(fallback)
{
    SetMessageBoxAnswerer([this](const MessageBoxCall& call) {
        FCalls.push_back(call);
        if (FWhileOpen)
            FWhileOpen();
        if (FAnswers.empty())
            return FFallback;
        const MessageBoxResult answer = FAnswers.front();
        FAnswers.pop_front();
        return answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder()
{
    SetMessageBoxAnswerer({});
}

#include "Worker.h"

#include <algorithm>

TWorker::~TWorker()
{
    FThread.thread.request_stop();
    for (TThread& aside : FSetAside)
        aside.thread.request_stop();
    // Joined as they go: each run ends at its next look at its stop token.
    FSetAside.clear();
    FThread = {};
}

void TWorker::Cancel()
{
    Supersede();
    if (!FThread.thread.joinable())
        return;
    FThread.thread.request_stop();
    FSetAside.push_back(std::move(FThread));
    FThread = {};
}

void TWorker::RequestStop()
{
    FThread.thread.request_stop();
}

void TWorker::Wait()
{
    if (FThread.thread.joinable())
        FThread.thread.join();
}

void TWorker::JoinReturned()
{
    std::erase_if(FSetAside, [](const TThread& aside) { return aside.returned->load(); });
}

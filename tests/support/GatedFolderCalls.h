#pragma once
#include "FolderWalk.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

// The real directory calls behind a gate: every folder open waits until the
// test opens the gate, so a walk can be caught while it runs without guessing
// how long it takes.
class GatedFolderCalls : public TFolderCalls {
public:
    int OpenDir(int parentFd, const char* name) override
    {
        {
            std::unique_lock lock(FMutex);
            FEntered = true;
            FChanged.notify_all();
            FChanged.wait(lock, [this] { return FOpen; });
        }
        return TFolderCalls::OpenDir(parentFd, name);
    }

    void Open()
    {
        std::lock_guard lock(FMutex);
        FOpen = true;
        FChanged.notify_all();
    }
    // True once a walk waits at (or has passed) the gate.
    bool WaitEntered(std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        std::unique_lock lock(FMutex);
        return FChanged.wait_for(lock, limit, [this] { return FEntered; });
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    bool FEntered = false;
    bool FOpen = false;
};

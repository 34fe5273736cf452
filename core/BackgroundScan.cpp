/*
 * Runs one current folder walk on its own thread and reports its progress and result as signals on
 * this object's thread. A replaced walk is told to stop and parked, so Start need not wait for it.
 * Queued reports read the running flag and generation on this object's thread without a lock, so
 * Start and Cancel belong there too.
 */
#include "BackgroundScan.h"

#include <QMetaObject>
#include <QScopeGuard>

#include <functional>

TBackgroundScan::TBackgroundScan(QObject* parent) : QObject(parent) {}

TBackgroundScan::~TBackgroundScan()
{
    // Parks the current walk as well, so that clearing the list waits for it while the members it
    // uses still exist.
    ParkWorker();
    for (TParked& parked : FParked)
        parked.thread.request_stop();
    // The threads are joined as the list goes: each walk ends at its next
    // folder entry once asked to stop.
    FParked.clear();
}

void TBackgroundScan::ParkWorker()
{
    if (!FWorker.joinable())
        return;
    FWorker.request_stop();
    FParked.push_back({std::move(FWorker), std::move(FWorkerDone)});
}

void TBackgroundScan::JoinReturned()
{
    std::erase_if(FParked, [](const TParked& parked) { return parked.done->load(); });
}

void TBackgroundScan::Start(std::string folder, const TScanFilter& filter, TFolderCalls* calls)
{
    if (FRunning)
        Cancel();
    // A walk that finished by itself still leaves a joinable thread, so this is needed even when
    // nothing is running.
    ParkWorker();
    JoinReturned();
    FRunning = true;
    const unsigned generation = ++FGeneration;
    FWorkerDone = std::make_shared<std::atomic<bool>>(false);
    FWorker = std::jthread(
        [this, generation, folder = std::move(folder), filter, calls, done = FWorkerDone](std::stop_token stop) {
            // Declared first and so destroyed last: the flag rises on every way out, after the
            // other locals are gone.
            const auto returned = qScopeGuard([&done] { done->store(true); });
            // Results reach the window's thread only while their walk is still
            // the current one: a Cancel or a later Start moves the generation on.
            const auto deliver = [this, generation](std::function<void()> action) {
                QMetaObject::invokeMethod(
                    this,
                    [this, generation, action = std::move(action)] {
                        if (generation == FGeneration && FRunning)
                            action();
                    },
                    Qt::QueuedConnection);
            };
            auto found = std::make_shared<TStringList>();
            TWalkOptions options;
            options.stop = stop;
            options.calls = calls;
            options.progress = [&](int count) { deliver([this, count] { emit Progress(count); }); };
            if (WalkFolder(folder, filter, *found, options))
                deliver([this, found] {
                    // Cleared before the signal, so that a slot may call Start without cancelling.
                    FRunning = false;
                    emit Finished(found);
                });
        });
}

void TBackgroundScan::Cancel()
{
    if (!FRunning)
        return;
    FRunning = false;
    ++FGeneration;
    if (FWorker.joinable())
        FWorker.request_stop();
    emit Cancelled();
}

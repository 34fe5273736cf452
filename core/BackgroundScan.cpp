#include "BackgroundScan.h"

#include <QMetaObject>

#include <functional>

TBackgroundScan::TBackgroundScan(QObject* parent) : QObject(parent) {}

TBackgroundScan::~TBackgroundScan()
{
    StopWorker();
}

void TBackgroundScan::StopWorker()
{
    if (FWorker.joinable()) {
        FWorker.request_stop();
        FWorker.join();
    }
}

void TBackgroundScan::Start(std::string folder, const TScanFilter& filter, TFolderCalls* calls)
{
    if (FRunning)
        Cancel();
    StopWorker();
    FRunning = true;
    const unsigned generation = ++FGeneration;
    FWorker = std::jthread([this, generation, folder = std::move(folder), filter, calls](std::stop_token stop) {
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

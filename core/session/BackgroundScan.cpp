#include "BackgroundScan.h"

TBackgroundScan::TBackgroundScan(QObject* parent) : QObject(parent) {}

// The walks still running stop at their next folder entry; FWorker waits for them.
TBackgroundScan::~TBackgroundScan() = default;

void TBackgroundScan::Start(std::string folder, const TScanFilter& filter, TFolderCalls* calls)
{
    if (FRunning)
        Cancel();
    FRunning = true;
    FWorker.Start([this, folder = std::move(folder), filter, calls](std::stop_token stop, TRun run) {
        // What this walk delivers is dropped once a Cancel or a later Start
        // has superseded it.
        auto found = std::make_shared<TStringList>();
        TWalkOptions options;
        options.stop = stop;
        options.calls = calls;
        options.progress = [&](int count) { FWorker.Deliver(run, [this, count] { emit Progress(count); }); };
        if (WalkFolder(folder, filter, *found, options))
            FWorker.Deliver(run, [this, found] {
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
    FWorker.Cancel();
    emit Cancelled();
}

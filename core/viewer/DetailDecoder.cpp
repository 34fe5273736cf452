#include "DetailDecoder.h"

#include <chrono>
#include <utility>

TDetailDecoder::TDetailDecoder(QObject* parent)
    : QObject(parent), FDecoder([](const TPictureFile& file, QSize pixels) { return file.Decode(pixels); })
{
    FWorker.Start([this](std::stop_token stop, TRun run) { Run(stop, run); });
}

TDetailDecoder::~TDetailDecoder()
{
    Forget();
    // A decode cannot be interrupted; the one in flight ends first.
    FWorker.RequestStop();
    FWorker.Wait();
}

void TDetailDecoder::SetDecoder(TDecoder decoder)
{
    const std::lock_guard lock(FMutex);
    FDecoder = std::move(decoder);
}

void TDetailDecoder::Request(std::shared_ptr<const TPictureFile> file, QSize pixels)
{
    {
        const std::lock_guard lock(FMutex);
        FPending = TJob{std::move(file), pixels};
    }
    FWake.notify_one();
}

void TDetailDecoder::Forget()
{
    {
        const std::lock_guard lock(FMutex);
        FPending.reset();
    }
    FSettled.notify_all();
}

bool TDetailDecoder::WaitIdle(int ms)
{
    std::unique_lock lock(FMutex);
    return FSettled.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !FBusy && !FPending; });
}

void TDetailDecoder::Run(std::stop_token stop, TRun run)
{
    std::unique_lock lock(FMutex);
    while (FWake.wait(lock, stop, [this] { return FPending.has_value(); })) {
        TJob job = std::move(*FPending);
        FPending.reset();
        FBusy = true;
        const TDecoder decoder = FDecoder;
        lock.unlock();
        try {
            QImage picture = decoder(*job.file, job.pixels);
            if (!picture.isNull())
                FWorker.Deliver(run, [this, detail = TDetailPicture{job.file, job.pixels, std::move(picture)}] {
                    emit Decoded(detail);
                });
        } catch (...) {
            // Damaged beyond what the reduced decode showed, or larger than
            // the program allows: the picture on show stays as it is.
        }
        job = {};  // the file goes on this thread, not with the lock held
        lock.lock();
        FBusy = false;
        FSettled.notify_all();
    }
}

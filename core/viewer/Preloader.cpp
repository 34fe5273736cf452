#include "Preloader.h"

#include "caView.h"

#include <algorithm>
#include <chrono>
#include <utility>

std::vector<std::string> NeighbourPaths(const TView& view, TStep direction, bool repeat)
{
    std::vector<std::string> paths;
    if (!view.IsValidIndex())
        return paths;
    const long long count = view.Count();
    const long long index = view.GetIndex();
    const auto add = [&](long long i) {
        if (i < 0 || i >= count) {
            if (!repeat)
                return;
            i = (i + count) % count;
        }
        if (i == index)
            return;
        std::string path = view.PathAt(static_cast<int>(i));
        if (std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(std::move(path));
    };
    const long long forward = direction == TStep::Next ? 1 : -1;
    add(index + forward);
    add(index - forward);
    return paths;
}

TPreloader::TPreloader(QObject* parent)
    : TPreloader(parent,
                 [](const std::string& path, const TPreviewTarget& target) { return DecodeForDisplay(path, target); })
{
}

TPreloader::TPreloader(QObject* parent, TDecoder decoder) : QObject(parent), FDecoder(std::move(decoder))
{
    // Held entries never need more room than this, so keeping one cannot
    // fail for want of memory on the worker.
    FHeld.reserve(kMaxHeld + 1);
    FWorker.Start([this](std::stop_token stop, TRun) { Run(stop); });
}

TPreloader::~TPreloader()
{
    {
        const std::lock_guard lock(FMutex);
        FRequest.reset();
    }
    // A decode cannot be interrupted; the one in flight ends first.
    FWorker.RequestStop();
    FWorker.Wait();
}

void TPreloader::SetEnabled(bool on)
{
    const std::lock_guard lock(FMutex);
    FEnabled = on;
    if (!on)
        Forget();
}

bool TPreloader::IsEnabled() const
{
    const std::lock_guard lock(FMutex);
    return FEnabled;
}

void TPreloader::SetDecoder(TDecoder decoder)
{
    const std::lock_guard lock(FMutex);
    FDecoder = std::move(decoder);
}

void TPreloader::Prepare(const std::string& shown, std::vector<std::string> neighbours, const TPreviewTarget& target)
{
    {
        const std::lock_guard lock(FMutex);
        if (!FEnabled)
            return;
        FRequest = TRequest{++FSerial, shown, std::move(neighbours), target};
        std::erase_if(FHeld, [&](const TEntry& entry) { return !Wanted(entry.path) || !Serves(entry, target); });
    }
    FWake.notify_one();
}

TShownPicture TPreloader::Load(const std::string& path, const TPreviewTarget& target)
{
    const std::optional<TFileStamp> stamp = StampOf(path);
    std::unique_lock lock(FMutex);
    if (FEnabled && stamp) {
        const TEntry* held = Find(path, *stamp, target);
        if (held && held->shown.file) {
            ++FCounts.ready;
            return held->shown;
        }
        // A decode started before the last Drop is thrown away when it ends.
        if (!held && FInFlight && FInFlight->generation == FGeneration && FInFlight->path == path &&
            FInFlight->stamp == *stamp && FInFlight->target == target) {
            // Decoding it again here could only end later than the decode
            // that has already started.
            const std::uint64_t job = FInFlight->id;
            FSettled.wait(lock, [&] { return !FInFlight || FInFlight->id != job; });
            held = Find(path, *stamp, target);
            if (held && held->shown.file) {
                ++FCounts.waited;
                return held->shown;
            }
        }
    }
    // Not ready, or the worker failed on it: decoded here, so that an error
    // reaches the caller now.
    ++FCounts.decodedHere;
    const std::uint64_t generation = FGeneration;
    const TDecoder decoder = FDecoder;
    lock.unlock();
    TShownPicture shown = decoder(path, target);
    lock.lock();
    if (FEnabled && stamp && generation == FGeneration && FRequest && FRequest->shown == path) {
        TEntry entry{path, *stamp, target, shown};
        if (Serves(entry, FRequest->target))
            Keep(std::move(entry));
    }
    return shown;
}

void TPreloader::Drop()
{
    {
        const std::lock_guard lock(FMutex);
        Forget();
    }
    FSettled.notify_all();
}

TPreloader::TCounts TPreloader::Counts() const
{
    const std::lock_guard lock(FMutex);
    return FCounts;
}

int TPreloader::HeldCount() const
{
    const std::lock_guard lock(FMutex);
    return HeldLocked();
}

int TPreloader::HeldLocked() const
{
    return static_cast<int>(
        std::count_if(FHeld.begin(), FHeld.end(), [](const TEntry& entry) { return entry.shown.file != nullptr; }));
}

bool TPreloader::WaitIdle(int ms)
{
    std::unique_lock lock(FMutex);
    return FSettled.wait_for(lock, std::chrono::milliseconds(ms),
                             [this] { return !FInFlight && (!FRequest || FRequest->serial == FDoneSerial); });
}

void TPreloader::Run(std::stop_token stop)
{
    std::unique_lock lock(FMutex);
    while (!stop.stop_requested()) {
        try {
            if (!DecodeNext(lock, stop)) {
                FSettled.notify_all();
                FWake.wait(lock, stop, [this] { return FRequest && FRequest->serial != FDoneSerial; });
            }
        } catch (...) {
            // Only memory can run out here: the request is given up, not
            // the thread.
            if (!lock.owns_lock())
                lock.lock();
            FInFlight.reset();
            if (FRequest)
                FDoneSerial = FRequest->serial;
            FSettled.notify_all();
        }
    }
    lock.unlock();
    FSettled.notify_all();
}

// Decodes the next neighbour the newest request lacks; false when there is
// none. Called and returning with the lock held.
bool TPreloader::DecodeNext(std::unique_lock<std::mutex>& lock, std::stop_token stop)
{
    const std::optional<TJob> job = NextJob(lock, stop);
    if (!job || stop.stop_requested())
        return false;
    FInFlight = job;
    const TDecoder decoder = FDecoder;
    lock.unlock();
    // Failures stay here: the step that reaches the picture decodes it
    // itself and reports what it finds then.
    TShownPicture shown;
    try {
        shown = decoder(job->path, job->target);
    } catch (...) {
        shown = {};
    }
    lock.lock();
    FInFlight.reset();
    ++FCounts.decodedAhead;
    // Kept only when the newest request still wants it at this size.
    TEntry entry{job->path, job->stamp, job->target, std::move(shown)};
    if (!stop.stop_requested() && job->generation == FGeneration && Wanted(entry.path) &&
        Serves(entry, FRequest->target))
        Keep(std::move(entry));
    FSettled.notify_all();
    return true;
}

// The first neighbour of the newest request that is neither held nor known
// to fail. Files are looked at without the lock, so that a slow file system
// never holds up the window; a request replaced meanwhile is started over.
std::optional<TPreloader::TJob> TPreloader::NextJob(std::unique_lock<std::mutex>& lock, std::stop_token stop)
{
    while (!stop.stop_requested() && FRequest && FRequest->serial != FDoneSerial) {
        const TRequest request = *FRequest;
        const std::uint64_t generation = FGeneration;
        lock.unlock();
        std::vector<std::pair<std::string, TFileStamp>> files;
        for (const std::string& path : request.neighbours)
            if (const std::optional<TFileStamp> stamp = StampOf(path))
                files.emplace_back(path, *stamp);
        lock.lock();
        if (stop.stop_requested() || !FRequest || FRequest->serial != request.serial || generation != FGeneration)
            continue;
        for (auto& [path, stamp] : files)
            if (!Find(path, stamp, request.target))
                return TJob{++FJobs, path, stamp, request.target, generation};
        FDoneSerial = request.serial;
    }
    return std::nullopt;
}

bool TPreloader::Wanted(const std::string& path) const
{
    return FRequest && (FRequest->shown == path || std::find(FRequest->neighbours.begin(), FRequest->neighbours.end(),
                                                             path) != FRequest->neighbours.end());
}

// A held picture serves a target when it would be decoded at the same pixels
// for it; a failure mark only the very target it failed for.
bool TPreloader::Serves(const TEntry& entry, const TPreviewTarget& target)
{
    if (!entry.shown.file)
        return entry.target == target;
    const QSize natural = entry.shown.file->NaturalSize();
    return entry.target.rule == target.rule && DisplayPixels(natural, entry.target) == DisplayPixels(natural, target);
}

const TPreloader::TEntry* TPreloader::Find(const std::string& path, const TFileStamp& stamp,
                                           const TPreviewTarget& target) const
{
    for (const TEntry& entry : FHeld)
        if (entry.path == path && entry.stamp == stamp && Serves(entry, target))
            return &entry;
    return nullptr;
}

// One entry per path; the newest replaces an older one. Only wanted paths
// are ever kept, so the bound holds by itself; it is enforced all the same.
void TPreloader::Keep(TEntry entry)
{
    std::erase_if(FHeld, [&](const TEntry& held) { return held.path == entry.path || !Wanted(held.path); });
    if (FHeld.size() >= static_cast<size_t>(kMaxHeld))
        FHeld.erase(FHeld.begin());
    FHeld.push_back(std::move(entry));
    FCounts.peakHeld = std::max(FCounts.peakHeld, HeldLocked());
}

void TPreloader::Forget()
{
    ++FGeneration;
    FHeld.clear();
    FRequest.reset();
}

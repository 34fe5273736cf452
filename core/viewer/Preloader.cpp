#include "Preloader.h"

#include "JpegDecoder.h"
#include "caView.h"

#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <utility>

TNeighbours NeighbourPaths(const TView& view, TStep direction, bool repeat, bool travelling)
{
    TNeighbours neighbours;
    if (!view.IsValidIndex())
        return neighbours;
    const long long count = view.Count();
    const long long index = view.GetIndex();
    const auto add = [&](long long i, std::vector<std::string>& to) {
        if (i < 0 || i >= count) {
            if (!repeat)
                return;
            i = ((i % count) + count) % count;
        }
        if (i == index)
            return;
        std::string path = view.PathAt(static_cast<int>(i));
        for (const auto* list : {&neighbours.decode, &neighbours.keep})
            if (std::find(list->begin(), list->end(), path) != list->end())
                return;
        to.push_back(std::move(path));
    };
    const long long forward = direction == TStep::Next ? 1 : -1;
    add(index + forward, neighbours.decode);
    if (travelling)
        add(index + 2 * forward, neighbours.decode);
    add(index - forward, travelling ? neighbours.keep : neighbours.decode);
    return neighbours;
}

namespace {

// The file read, for a look at whether a stand-in can be made of it; null
// when it cannot be read, which the full decode then reports.
std::shared_ptr<const TPictureFile> ReadQuietly(const std::string& path, TOrientationRule rule)
{
    try {
        return std::make_shared<const TPictureFile>(TPictureFile::Open(path, rule));
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

TPreloader::TPreloader(QObject* parent)
    : TPreloader(parent, [](const std::string& path, const TPreviewTarget& target, std::stop_token cancel) {
          return DecodeForDisplay(path, target, TDisplayFit::Exact, cancel);
      })
{
}

TPreloader::TPreloader(QObject* parent, TDecoder decoder, int workers) : QObject(parent), FDecoder(std::move(decoder))
{
    // Held entries and decodes in flight never need more room than this, so
    // that recording one cannot fail for want of memory on a worker.
    workers = std::max(1, workers);
    FHeld.reserve(kMaxHeld + 1);
    FInFlight.reserve(static_cast<size_t>(workers));
    FIdle.setSingleShot(true);
    FIdle.setInterval(kReleaseAfterIdleMs);
    connect(&FIdle, &QTimer::timeout, this, [this] {
        if (WaitIdle(0))
            ReleaseJpegMemory();
        else
            FIdle.start();
    });
    // All made before any starts: a run reads its own worker to deliver.
    for (int i = 0; i < workers; ++i)
        FWorkers.push_back(std::make_unique<TWorker>(this));
    for (int i = 0; i < workers; ++i)
        FWorkers[static_cast<size_t>(i)]->Start([this, i](std::stop_token stop, TRun run) { Run(stop, i, run); });
}

TPreloader::~TPreloader()
{
    {
        const std::lock_guard lock(FMutex);
        FRequest.reset();
        for (TJob& job : FInFlight)
            job.cancel.request_stop();
    }
    for (const auto& worker : FWorkers)
        worker->RequestStop();
    for (const auto& worker : FWorkers)
        worker->Wait();
}

int TPreloader::DefaultWorkers()
{
    // Qt counts the cores this process may run on, not those the machine has.
    return std::clamp(QThread::idealThreadCount(), 1, 2);
}

void TPreloader::SetEnabled(bool on)
{
    {
        const std::lock_guard lock(FMutex);
        FEnabled = on;
        if (!on)
            Forget();
    }
    FSettled.notify_all();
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

void TPreloader::Prepare(const std::string& shown, std::vector<std::string> neighbours, const TPreviewTarget& target,
                         std::vector<std::string> keep)
{
    {
        const std::lock_guard lock(FMutex);
        if (!FEnabled)
            return;
        FRequest = TRequest{++FSerial, shown, std::move(neighbours), std::move(keep), target, false};
        std::erase_if(FHeld, [&](const TEntry& entry) { return !Wanted(entry.path) || !Serves(entry, target); });
        // A stand-in still on screen still waits for its picture.
        FRequest->decodeShown = std::any_of(FHeld.begin(), FHeld.end(), [&](const TEntry& entry) {
            return entry.path == shown && entry.shown.standIn;
        });
        CancelUnwanted();
    }
    FWake.notify_all();
    FIdle.start();
}

TShownPicture TPreloader::Load(const std::string& path, const TPreviewTarget& target)
{
    const std::optional<TFileStamp> stamp = StampOf(path);
    std::unique_lock lock(FMutex);
    if (!FEnabled || !stamp)
        return DecodeHere(lock, path, stamp, target);
    // Read here only when the picture is not held, to see whether a
    // stand-in can be made of it.
    std::shared_ptr<const TPictureFile> file;
    bool read = false;
    bool waited = false;
    for (;;) {
        if (const TEntry* held = Find(path, *stamp, target)) {
            // A failure mark: decoded here, so that the error reaches the
            // caller.
            if (!held->shown.file)
                break;
            ++(held->shown.standIn ? FCounts.standIns : waited ? FCounts.waited : FCounts.ready);
            return held->shown;
        }
        if (!read) {
            read = true;
            lock.unlock();
            file = ReadQuietly(path, target.rule);
            lock.lock();
            // A worker may have finished it meanwhile.
            continue;
        }
        // Only a picture the workers will go on to decode gets a stand-in:
        // the shown one of the newest request; and only beside a worker of
        // its own, since on a single processor core the stand-in would take
        // the time of the very decode it stands in for. Made once: when the
        // picture itself is there by the time the stand-in is, that is
        // handed over.
        if (FWorkers.size() > 1 && file && HasStandIn(*file, target) && FRequest && FRequest->shown == path &&
            FRequest->target == target) {
            if (std::optional<TShownPicture> standIn = StandInHere(lock, std::exchange(file, nullptr), *stamp, target))
                return *standIn;
            continue;
        }
        const TJob* job = InFlight(path, *stamp, target);
        if (!job)
            break;
        // Decoding it again here could only end later than the decode that
        // has already started.
        const std::uint64_t id = job->id;
        FSettled.wait(lock, [&] {
            return std::none_of(FInFlight.begin(), FInFlight.end(), [&](const TJob& j) { return j.id == id; });
        });
        waited = true;
    }
    return DecodeHere(lock, path, stamp, target);
}

// The stand-in of the shown picture, made here while a worker decodes the
// picture itself (the one already decoding it, or the next one free).
// Called and returning with the lock held; nothing when the picture itself
// is there by the time the stand-in is.
std::optional<TShownPicture> TPreloader::StandInHere(std::unique_lock<std::mutex>& lock,
                                                     std::shared_ptr<const TPictureFile> file,
                                                     const TFileStamp& stamp, const TPreviewTarget& target)
{
    const std::string path = file->Path();
    lock.unlock();
    TShownPicture standIn = DecodeStandIn(std::move(file), target);
    lock.lock();
    if (const TEntry* held = Find(path, stamp, target); held && held->shown.file)
        return std::nullopt;
    ++FCounts.standIns;
    Keep(TEntry{path, stamp, target, standIn});
    if (!InFlight(path, stamp, target)) {
        FRequest->decodeShown = true;
        FRequest->serial = ++FSerial;
        // The picture on screen goes first: with every worker busy, the
        // neighbour least likely to be needed gives its worker up.
        const auto live = [this](const TJob& job) {
            return job.generation == FGeneration && !job.cancel.stop_requested();
        };
        if (static_cast<size_t>(std::count_if(FInFlight.begin(), FInFlight.end(), live)) >= FWorkers.size()) {
            const auto rank = [this](const TJob& job) {
                const auto& order = FRequest->neighbours;
                return std::find(order.begin(), order.end(), job.path) - order.begin();
            };
            TJob* last = nullptr;
            for (TJob& job : FInFlight)
                if (live(job) && (!last || rank(job) > rank(*last)))
                    last = &job;
            last->cancel.request_stop();
        }
        FWake.notify_all();
    }
    return standIn;
}

// The picture decoded on the caller's thread; kept when it is the shown one
// of the newest request. Called and returning with the lock held.
TShownPicture TPreloader::DecodeHere(std::unique_lock<std::mutex>& lock, const std::string& path,
                                     const std::optional<TFileStamp>& stamp, const TPreviewTarget& target)
{
    ++FCounts.decodedHere;
    const std::uint64_t generation = FGeneration;
    const TDecoder decoder = FDecoder;
    lock.unlock();
    TShownPicture shown = decoder(path, target, {});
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
    return FSettled.wait_for(lock, std::chrono::milliseconds(ms), [this] {
        return FInFlight.empty() && (!FRequest || FRequest->serial == FDoneSerial);
    });
}

void TPreloader::Run(std::stop_token stop, int worker, TRun run)
{
    std::unique_lock lock(FMutex);
    while (!stop.stop_requested()) {
        try {
            if (!DecodeNext(lock, stop, worker, run)) {
                FSettled.notify_all();
                FWorkers[static_cast<size_t>(worker)]->Deliver(run, [this] { FIdle.start(); });
                FWake.wait(lock, stop, [this] { return FRequest && FRequest->serial != FDoneSerial; });
            }
        } catch (...) {
            // Only memory can run out here: the request is given up, not
            // the thread.
            if (!lock.owns_lock())
                lock.lock();
            if (FRequest)
                FDoneSerial = FRequest->serial;
            FSettled.notify_all();
        }
    }
    lock.unlock();
    FSettled.notify_all();
}

// Decodes the next picture the newest request lacks; false when there is
// none. Called and returning with the lock held.
bool TPreloader::DecodeNext(std::unique_lock<std::mutex>& lock, std::stop_token stop, int worker, TRun run)
{
    std::optional<TJob> job = NextJob(lock, stop);
    if (!job)
        return false;
    // However this ends, the job is in flight no longer.
    const auto leave = qScopeGuard([&] {
        if (!lock.owns_lock())
            lock.lock();
        std::erase_if(FInFlight, [&](const TJob& j) { return j.id == job->id; });
        FSettled.notify_all();
    });
    const TDecoder decoder = FDecoder;
    lock.unlock();
    // Failures stay here: the step that reaches the picture decodes it
    // itself and reports what it finds then.
    TShownPicture shown;
    try {
        shown = decoder(job->path, job->target, job->cancel.get_token());
    } catch (...) {
        shown = {};
    }
    lock.lock();
    if (job->cancel.stop_requested()) {
        ++FCounts.cancelled;
        return true;
    }
    ++FCounts.decodedAhead;
    // Kept only when the newest request still wants it at this size.
    TEntry entry{job->path, job->stamp, job->target, std::move(shown)};
    if (stop.stop_requested() || job->generation != FGeneration || !Wanted(entry.path) ||
        !Serves(entry, FRequest->target))
        return true;
    const bool shownLanded = FRequest->shown == entry.path;
    Keep(std::move(entry));
    if (shownLanded) {
        FRequest->decodeShown = false;
        FWorkers[static_cast<size_t>(worker)]->Deliver(run, [this, path = job->path] { emit ShownDecoded(path); });
    }
    return true;
}

// The first picture of the newest request that is neither held, nor known
// to fail, nor being decoded; registered as in flight. Files are looked at
// without the lock, so that a slow file system never holds up the window;
// a request replaced meanwhile is started over.
std::optional<TPreloader::TJob> TPreloader::NextJob(std::unique_lock<std::mutex>& lock, std::stop_token stop)
{
    while (!stop.stop_requested() && FRequest && FRequest->serial != FDoneSerial) {
        const TRequest request = *FRequest;
        const std::uint64_t generation = FGeneration;
        const std::vector<std::string> due = Due(request);
        lock.unlock();
        std::vector<std::pair<std::string, TFileStamp>> files;
        for (const std::string& path : due)
            if (const std::optional<TFileStamp> stamp = StampOf(path))
                files.emplace_back(path, *stamp);
        lock.lock();
        if (stop.stop_requested() || !FRequest || FRequest->serial != request.serial || generation != FGeneration)
            continue;
        for (auto& [path, stamp] : files) {
            const TEntry* held = Find(path, stamp, request.target);
            if ((held && !held->shown.standIn) || InFlight(path, stamp, request.target))
                continue;
            TJob job{++FJobs, path, stamp, request.target, generation, {}};
            FInFlight.push_back(job);
            FCounts.peakInFlight = std::max(FCounts.peakInFlight, static_cast<int>(FInFlight.size()));
            return job;
        }
        FDoneSerial = request.serial;
    }
    return std::nullopt;
}

// The pictures of request a worker may take up, most wanted first: the
// shown one while its stand-in waits for it, then the neighbours; none that
// is being decoded already (a decode cancelled, or started before the last
// Drop, gives nothing and does not count).
std::vector<std::string> TPreloader::Due(const TRequest& request) const
{
    std::vector<std::string> due;
    if (request.decodeShown)
        due.push_back(request.shown);
    due.insert(due.end(), request.neighbours.begin(), request.neighbours.end());
    std::erase_if(due, [&](const std::string& path) {
        return std::any_of(FInFlight.begin(), FInFlight.end(), [&](const TJob& job) {
            return job.path == path && job.generation == FGeneration && !job.cancel.stop_requested();
        });
    });
    return due;
}

// Held when already decoded.
bool TPreloader::Wanted(const std::string& path) const
{
    return Decoding(path) ||
           (FRequest && std::find(FRequest->keep.begin(), FRequest->keep.end(), path) != FRequest->keep.end());
}

// Worth a decode.
bool TPreloader::Decoding(const std::string& path) const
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

// The decode in flight that will give the picture at path for target; one
// started before the last Drop gives nothing.
const TPreloader::TJob* TPreloader::InFlight(const std::string& path, const TFileStamp& stamp,
                                             const TPreviewTarget& target) const
{
    for (const TJob& job : FInFlight)
        if (job.generation == FGeneration && !job.cancel.stop_requested() && job.path == path &&
            job.stamp == stamp && job.target == target)
            return &job;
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

// The decodes in flight that the newest request (if any) would not start
// give up: a picture only kept is not worth a worker that the pictures
// ahead may need.
void TPreloader::CancelUnwanted()
{
    for (TJob& job : FInFlight)
        if (job.generation != FGeneration || !Decoding(job.path) || !(job.target == FRequest->target))
            job.cancel.request_stop();
}

void TPreloader::Forget()
{
    ++FGeneration;
    FHeld.clear();
    FRequest.reset();
    CancelUnwanted();
}

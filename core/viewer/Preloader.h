#pragma once
#include "DisplayPicture.h"
#include "FileStamp.h"
#include "Picture.h"
#include "Step.h"
#include "Worker.h"

#include <QImage>
#include <QObject>
#include <QSize>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class TView;

// The pictures the next step of the view may show, the one in direction
// first, then the one the other way; wrapping only where repeat lets a step
// wrap. Never the current picture itself, never one twice.
std::vector<std::string> NeighbourPaths(const TView& view, TStep direction, bool repeat);

// Decodes the neighbours of the picture on show ahead of time, on a worker
// thread of its own, so that a step usually finds its picture ready. The main
// window owns one: before it shows a picture it says which one and which may
// come next (Prepare), then asks for the picture (Load), which is the one
// ready when its file is unchanged since it was read, else the one being
// decoded right now (waited for, not decoded a second time), else decoded on
// the caller's thread, where any error reaches the caller. The worker keeps
// its own failures to itself. Only the newest request counts: one not yet
// started is replaced, the decode in flight runs to its end and is kept only
// when still wanted. At most the shown picture and two neighbours are held,
// plus the one decode in flight. Destruction waits for that decode and joins
// the thread.
class TPreloader : public QObject {
    Q_OBJECT
public:
    using TDecoder = std::function<TShownPicture(const std::string& path, const TPreviewTarget& target)>;

    // Decodes with DecodeForDisplay.
    explicit TPreloader(QObject* parent = nullptr);
    TPreloader(QObject* parent, TDecoder decoder);
    ~TPreloader() override;
    TPreloader(const TPreloader&) = delete;
    TPreloader& operator=(const TPreloader&) = delete;

    // The shown picture and its two neighbours.
    static constexpr int kMaxHeld = 3;

    // Off, nothing is decoded ahead and Load always decodes itself; what is
    // held is dropped. For comparing the two in the benchmark.
    void SetEnabled(bool on);
    bool IsEnabled() const;
    // Replaces the decoder, for tests that need a slow or a failing one. The
    // decode in flight keeps the one it started with.
    void SetDecoder(TDecoder decoder);

    // The window shows shown at target; one of neighbours (most likely
    // first) may come next. Forgets every held picture that is none of
    // these, and has the worker decode the neighbours not yet held.
    void Prepare(const std::string& shown, std::vector<std::string> neighbours, const TPreviewTarget& target);

    // The picture at path for target, as described above. Throws what the
    // decoder throws. A picture decoded here is kept when it is the shown
    // one of the newest request.
    TShownPicture Load(const std::string& path, const TPreviewTarget& target);

    // Forgets every held picture and the request not yet started; the decode
    // in flight is thrown away when it ends. For a resized preview, a new
    // scan, a deleted or overwritten file.
    void Drop();

    // For tests and the benchmark.
    struct TCounts {
        int ready = 0;         // Loads answered with a held picture
        int waited = 0;        // Loads that waited for the decode in flight
        int decodedHere = 0;   // Loads that decoded on the caller's thread
        int decodedAhead = 0;  // decodes the worker finished, failed ones included
        int peakHeld = 0;      // the most pictures held at any time
    };
    TCounts Counts() const;
    int HeldCount() const;
    // Waits until the worker has nothing left to do; false after ms.
    bool WaitIdle(int ms);

private:
    struct TRequest {
        std::uint64_t serial = 0;
        std::string shown;
        std::vector<std::string> neighbours;
        TPreviewTarget target;
    };
    // A held picture, or the mark of a file the worker could not decode (no
    // picture), so that it is not tried again while it is unchanged.
    struct TEntry {
        std::string path;
        TFileStamp stamp;
        TPreviewTarget target;
        TShownPicture shown;
    };
    struct TJob {
        std::uint64_t id = 0;
        std::string path;
        TFileStamp stamp;
        TPreviewTarget target;
        std::uint64_t generation = 0;
    };

    void Run(std::stop_token stop);
    bool DecodeNext(std::unique_lock<std::mutex>& lock, std::stop_token stop);
    std::optional<TJob> NextJob(std::unique_lock<std::mutex>& lock, std::stop_token stop);
    bool Wanted(const std::string& path) const;
    static bool Serves(const TEntry& entry, const TPreviewTarget& target);
    const TEntry* Find(const std::string& path, const TFileStamp& stamp, const TPreviewTarget& target) const;
    void Keep(TEntry entry);
    void Forget();
    int HeldLocked() const;

    TDecoder FDecoder;
    mutable std::mutex FMutex;
    std::condition_variable_any FWake;  // the worker: a new request (a stop wakes it too)
    std::condition_variable FSettled;   // callers: the decode in flight ended, or the worker went idle
    bool FEnabled = true;
    // Bumped by Drop: what was decoded for an older generation is not kept.
    std::uint64_t FGeneration = 0;
    std::uint64_t FSerial = 0;
    std::uint64_t FJobs = 0;
    std::optional<TRequest> FRequest;
    // The serial of the request the worker has finished with.
    std::uint64_t FDoneSerial = 0;
    std::optional<TJob> FInFlight;
    std::vector<TEntry> FHeld;
    TCounts FCounts;
    TWorker FWorker;  // last: its run starts once everything above is there
};

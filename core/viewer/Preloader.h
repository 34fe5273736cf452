#pragma once
#include "DisplayPicture.h"
#include "FileStamp.h"
#include "Picture.h"
#include "Step.h"
#include "Worker.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QTimer>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

class TView;

// The pictures around the view's current one that the next steps may show;
// wrapping only where repeat lets a step wrap, never the current picture
// itself, never one twice.
struct TNeighbours {
    // Worth decoding ahead, most likely first.
    std::vector<std::string> decode;
    // Worth keeping when already decoded, not worth a decode.
    std::vector<std::string> keep;
};
// travelling: the steps keep going in direction, so that the two pictures
// that way are decoded and the one behind (just shown) is only kept.
// Otherwise the one each way is decoded, the one in direction first.
TNeighbours NeighbourPaths(const TView& view, TStep direction, bool repeat, bool travelling = false);

// Decodes the neighbours of the picture on show ahead of time, on up to two
// worker threads (never more than the processor cores the program may use),
// so that a step usually finds its picture ready. The picture session owns
// one: before it shows a picture it says which one and which may come next
// (Prepare), then asks for the picture (Load).
//
// Load hands over the picture when it is held and its file unchanged since
// it was read. When it is not, a progressive JPEG, whose decode takes long,
// is shown at once as a stand-in (DecodeStandIn, made on the caller's
// thread) while a worker decodes the picture itself, or goes on with the
// decode it has begun; ShownDecoded then says that it has landed. That
// takes two workers (two processor cores). Any other picture is waited for
// when it is being decoded (a second decode could only end later), else
// decoded on the caller's thread, where any error reaches the caller. The
// workers keep their own failures to themselves: a step that reaches such a
// picture decodes it itself and meets the error.
//
// Only the newest request counts: what it no longer wants is let go, and a
// decode in flight it no longer wants is cancelled. At most kMaxHeld
// pictures are held (the shown one, two ahead and one behind), plus the
// decodes in flight. The memory decodes leave for reuse (ReleaseJpegMemory)
// goes back to the system once nothing has been decoded for a while.
// Destruction cancels the decodes in flight and joins the threads.
class TPreloader : public QObject {
    Q_OBJECT
public:
    using TDecoder =
        std::function<TShownPicture(const std::string& path, const TPreviewTarget& target, std::stop_token cancel)>;

    // Decodes with DecodeForDisplay on DefaultWorkers() threads.
    explicit TPreloader(QObject* parent = nullptr);
    TPreloader(QObject* parent, TDecoder decoder, int workers = DefaultWorkers());
    ~TPreloader() override;
    TPreloader(const TPreloader&) = delete;
    TPreloader& operator=(const TPreloader&) = delete;

    // Two, or one where the program may use a single processor core
    // (a one-core machine, or a process pinned to one core).
    static int DefaultWorkers();
    // The shown picture, two ahead and one behind.
    static constexpr int kMaxHeld = 4;

    // Off, nothing is decoded ahead and Load always decodes itself; what is
    // held is dropped. For comparing the two in the benchmark.
    void SetEnabled(bool on);
    bool IsEnabled() const;
    // Replaces the decoder, for tests that need a slow or a failing one. The
    // decodes in flight keep the one they started with.
    void SetDecoder(TDecoder decoder);
    int Workers() const { return static_cast<int>(FWorkers.size()); }

    // The window shows shown at target; one of neighbours (most likely
    // first) may come next, or one of keep. Forgets every held picture that
    // is none of these, cancels the decodes in flight of all but shown and
    // neighbours, and has the workers decode the neighbours not yet held.
    void Prepare(const std::string& shown, std::vector<std::string> neighbours, const TPreviewTarget& target,
                 std::vector<std::string> keep = {});

    // The picture at path for target, as described above; a stand-in has
    // standIn set. Throws what the decoder throws. A picture decoded here is
    // kept when it is the shown one of the newest request.
    TShownPicture Load(const std::string& path, const TPreviewTarget& target);

    // Forgets every held picture and the request; the decodes in flight are
    // cancelled. For a resized preview, a new scan, a deleted or overwritten
    // file.
    void Drop();

    // For tests and the benchmark.
    struct TCounts {
        int ready = 0;         // Loads answered with a held picture
        int waited = 0;        // Loads that waited for a decode in flight
        int standIns = 0;      // Loads answered with a stand-in
        int decodedHere = 0;   // Loads that decoded on the caller's thread
        int decodedAhead = 0;  // decodes the workers finished, failed ones included
        int cancelled = 0;     // decodes in flight given up because nobody wanted them
        int peakHeld = 0;      // the most pictures held at any time
        int peakInFlight = 0;  // the most decodes in flight at once
    };
    TCounts Counts() const;
    int HeldCount() const;
    // Waits until the workers have nothing left to do; false after ms.
    bool WaitIdle(int ms);

signals:
    // The picture the newest request shows has been decoded on a worker
    // after Load handed out its stand-in, or the worker failed on it. Load
    // hands over the picture (or meets the error) now.
    void ShownDecoded(const std::string& path);

private:
    struct TRequest {
        std::uint64_t serial = 0;
        std::string shown;
        std::vector<std::string> neighbours;
        std::vector<std::string> keep;
        TPreviewTarget target;
        // A stand-in of the shown picture is on screen: a worker decodes the
        // picture itself, before any neighbour.
        bool decodeShown = false;
    };
    // A held picture, its stand-in, or the mark of a file a worker could not
    // decode (no picture), so that it is not tried again while it is
    // unchanged.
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
        std::stop_source cancel;
    };

    void Run(std::stop_token stop, int worker, TRun run);
    bool DecodeNext(std::unique_lock<std::mutex>& lock, std::stop_token stop, int worker, TRun run);
    std::optional<TJob> NextJob(std::unique_lock<std::mutex>& lock, std::stop_token stop);
    std::vector<std::string> Due(const TRequest& request) const;
    bool Wanted(const std::string& path) const;
    bool Decoding(const std::string& path) const;
    static bool Serves(const TEntry& entry, const TPreviewTarget& target);
    const TEntry* Find(const std::string& path, const TFileStamp& stamp, const TPreviewTarget& target) const;
    const TJob* InFlight(const std::string& path, const TFileStamp& stamp, const TPreviewTarget& target) const;
    std::optional<TShownPicture> StandInHere(std::unique_lock<std::mutex>& lock,
                                             std::shared_ptr<const TPictureFile> file, const TFileStamp& stamp,
                                             const TPreviewTarget& target);
    TShownPicture DecodeHere(std::unique_lock<std::mutex>& lock, const std::string& path,
                             const std::optional<TFileStamp>& stamp, const TPreviewTarget& target);
    void Keep(TEntry entry);
    void Forget();
    void CancelUnwanted();
    int HeldLocked() const;

    TDecoder FDecoder;
    mutable std::mutex FMutex;
    std::condition_variable_any FWake;  // the workers: a new request (a stop wakes them too)
    std::condition_variable FSettled;   // callers: a decode ended or a stand-in came, or a worker went idle
    bool FEnabled = true;
    // Bumped by Drop: what was decoded for an older generation is not kept.
    std::uint64_t FGeneration = 0;
    std::uint64_t FSerial = 0;
    std::uint64_t FJobs = 0;
    std::optional<TRequest> FRequest;
    // The serial of the newest request for which the workers found nothing
    // left to start.
    std::uint64_t FDoneSerial = 0;
    std::vector<TJob> FInFlight;
    std::vector<TEntry> FHeld;
    TCounts FCounts;
    // Runs out once the workers have been idle and nothing was asked for.
    QTimer FIdle;
    static constexpr int kReleaseAfterIdleMs = 2000;
    // Last: their runs start once everything above is there.
    std::vector<std::unique_ptr<TWorker>> FWorkers;
};

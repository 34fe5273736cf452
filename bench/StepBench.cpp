// Stepping through 24-megapixel JPEGs in the real main window, with the
// neighbours decoded ahead and without, in one run.
//
//   bench_step [--pictures N] [--laps N] [--keep FOLDER]
//
// The window runs on the offscreen platform with its diary panel hidden and
// a preview of exactly 1900 x 1000. Enter is pressed every 300 ms (a person
// reading each picture briefly), then every 200 ms, through N pictures
// (default 20), Repeat on, for the given number of laps (default 2); each
// step is timed from the key event to the end of the preview's paint of the
// picture itself, at full quality: a paint of a stand-in does not end it
// (the picture control's paint event, timed once it has been handled). A
// step whose picture has not been painted by the next key is late: it counts
// as the time to that key, a figure lower than the truth, and the number of
// late steps is printed. Baseline and progressive sets, 6000 x 4000 at
// quality 90, are generated once into a temporary folder, or into FOLDER and
// reused.
//
// Then key repeat: Enter every 30 ms, 100 times, faster than any decode, on
// both sets, each run a process of its own (the program runs itself with
// --repeat SET on|off). Nothing may queue up: the newest step wins, memory stays at
// the shown picture and its neighbours plus the decodes in flight, and the
// window settles (last picture painted at full quality, workers idle) within
// about one decode of the last key.
//
// The targets: with preloading, the median step at 300 ms is at most 16 ms
// (one frame at 60 Hz) on baseline and on progressive files, and the peak
// memory under key repeat at most 200 MiB. The exit status is 1 when one is
// missed. Run it under `taskset -c 0` to see the program on one core (one
// worker).
#include "BenchPhoto.h"
#include "BenchSupport.h"
#include "JpegDecoder.h"
#include "PictureSession.h"
#include "Preloader.h"
#include "frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr QSize kPreview{1900, 1000};
constexpr int kPacesMs[] = {300, 200};
constexpr int kTargetPaceMs = 300;
constexpr double kTargetStepMs = 16.0;
constexpr int kRepeatMs = 30;
constexpr int kRepeatKeys = 100;
constexpr double kTargetPeakMiB = 200.0;

// Picture number k of a set: the photo turned sideways by k steps, so that
// no two files are alike.
void WriteJpeg(const QImage& photo, int k, const std::string& path, bool progressive)
{
    WritePhotoJpeg(photo, path, progressive, (k * 613) % kPhotoWidth);
}

std::vector<std::string> MakeSet(const QImage& photo, const fs::path& folder, int count, bool progressive)
{
    fs::create_directories(folder);
    std::vector<std::string> paths;
    for (int k = 0; k < count; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "p%02d.jpg", k);
        const fs::path path = folder / name;
        if (!fs::exists(path))
            WriteJpeg(photo, k, path.string(), progressive);
        paths.push_back(path.string());
    }
    return paths;
}

// The highest resident size seen while it lives, sampled every 2 ms on a
// thread of its own, so that a blocked window thread does not hide a peak.
class PeakSampler {
public:
    PeakSampler()
        : FThread([this] {
              while (!FStop) {
                  FPeak = std::max(FPeak.load(), ResidentKiB());
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    ~PeakSampler() { Stop(); }
    long Stop()
    {
        if (FThread.joinable()) {
            FStop = true;
            FThread.join();
        }
        return FPeak;
    }

private:
    std::atomic<bool> FStop{false};
    std::atomic<long> FPeak{0};
    std::thread FThread;
};

// Times the picture control's paint: the event is handled here, so that the
// time taken is the time its painting ended. A paint of a stand-in does not
// end a step.
class PaintClock : public QObject {
public:
    PaintClock(QObject* image, const TPictureSession& session, const QElapsedTimer& clock)
        : FImage(image), FSession(session), FClock(clock)
    {
        image->installEventFilter(this);
    }
    // The next paint of a picture at full quality ends the step that begins
    // now; one still waiting for it is late, and ends here.
    void Arm()
    {
        const qint64 now = FClock.nsecsElapsed();
        if (FArmedAt >= 0) {
            StepsMs.push_back((now - FArmedAt) / 1e6);
            ++Late;
        }
        FArmedAt = now;
    }
    bool Armed() const { return FArmedAt >= 0; }
    std::vector<double> StepsMs;
    int Late = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != FImage || event->type() != QEvent::Paint)
            return false;
        watched->event(event);
        if (FArmedAt >= 0 && !FSession.ShowsStandIn()) {
            StepsMs.push_back((FClock.nsecsElapsed() - FArmedAt) / 1e6);
            FArmedAt = -1;
        }
        return true;
    }

private:
    QObject* FImage;
    const TPictureSession& FSession;
    const QElapsedTimer& FClock;
    qint64 FArmedAt = -1;
};

// A program folder for the window over these pictures, Repeat on, the diary
// panel hidden.
std::unique_ptr<TciMain> OpenWindow(const fs::path& home, const std::vector<std::string>& paths, bool preload)
{
    fs::create_directories(home);
    std::string list;
    for (const auto& path : paths)
        list += path + "\r\n";
    WriteText(home / "ScanFiles.ini", list);
    WriteText(home / "tavrin.ini", "[Form]\r\nTop=0\r\nLeft=0\r\nWidth=" + std::to_string(kPreview.width()) +
                                       "\r\nHeight=" + std::to_string(kPreview.height()) +
                                       "\r\nDocVisible=0\r\n[View]\r\nSlideDelay=3000\r\nSeguenceType=1\r\n"
                                       "Repeat=1\r\nSaveIndex=0\r\n");
    auto window = std::make_unique<TciMain>((home / "tavrin").string());
    window->findChild<TPreloader*>(QStringLiteral("Preloader"))->SetEnabled(preload);
    // What the windows before left for reuse goes, as the program lets it
    // go after a pause.
    ReleaseJpegMemory();
    window->show();
    window->resize(kPreview);
    QApplication::processEvents();
    const QSize preview = window->findChild<QWidget*>(QStringLiteral("pbPreview"))->size();
    if (preview != kPreview) {
        std::fprintf(stderr, "bench_step: the preview is %d x %d, not %d x %d\n", preview.width(), preview.height(),
                     kPreview.width(), kPreview.height());
        std::exit(1);
    }
    return window;
}

void Settle(TciMain& window)
{
    QApplication::processEvents();
    window.findChild<TPreloader*>(QStringLiteral("Preloader"))->WaitIdle(60000);
    QApplication::processEvents();
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    const size_t rank = static_cast<size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::clamp<size_t>(rank, 1, values.size()) - 1];
}

struct TPacedResult {
    std::vector<double> stepsMs;
    int late = 0;
    int keys = 0;
    TPreloader::TCounts counts;
};

TPreloader& PreloaderOf(TciMain& window)
{
    return *window.findChild<TPreloader*>(QStringLiteral("Preloader"));
}

// Presses Enter every intervalMs, keys times, and times each step to its
// paint; returns once the last step has painted at full quality.
TPacedResult Step(TciMain& window, int keys, int intervalMs, const QElapsedTimer& clock, qint64* lastKeyNs)
{
    QObject* image = window.findChild<QWidget*>(QStringLiteral("Image"));
    PaintClock paints(image, window.Session(), clock);
    TPacedResult result;
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    pace.setInterval(intervalMs);
    QEventLoop loop;
    QObject::connect(&pace, &QTimer::timeout, [&] {
        if (result.keys == keys) {
            if (!paints.Armed()) {
                pace.stop();
                loop.quit();
            }
            return;
        }
        paints.Arm();
        if (lastKeyNs)
            *lastKeyNs = clock.nsecsElapsed();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, Qt::Key_Return);
        ++result.keys;
    });
    pace.start();
    loop.exec();
    result.stepsMs = paints.StepsMs;
    result.late = paints.Late;
    result.counts = PreloaderOf(window).Counts();
    return result;
}

// Key repeat over set in a window of its own; prints one row of the table
// and returns 1 when the peak memory passes the target.
int RepeatKeys(const fs::path& folder, const std::vector<std::string>& set, const std::string& name, bool preload)
{
    QElapsedTimer clock;
    clock.start();
    auto window = OpenWindow(folder / ("repeat-" + name + (preload ? "-on" : "-off")), set, preload);
    Settle(*window);
    const long before = ResidentKiB();
    PeakSampler sampler;
    qint64 lastKey = 0;
    const qint64 start = clock.nsecsElapsed();
    const TPacedResult r = Step(*window, kRepeatKeys, kRepeatMs, clock, &lastKey);
    const double stepsPerSecond = r.keys / ((lastKey - start) / 1e9);
    // Settled: the last step painted at full quality (Step returns after
    // it), then nothing left on the workers.
    const double shownMs = (clock.nsecsElapsed() - lastKey) / 1e6;
    PreloaderOf(*window).WaitIdle(60000);
    const double idleMs = (clock.nsecsElapsed() - lastKey) / 1e6;
    const long peak = sampler.Stop();
    const TPreloader::TCounts counts = PreloaderOf(*window).Counts();
    std::printf("%-12s %-8s %8.1f %9.1f %8.1f %13.1f %11.1f %5d / %d / %d, %d, %d\n", name.c_str(),
                preload ? "on" : "off", stepsPerSecond, shownMs, idleMs, peak / 1024.0, before / 1024.0,
                counts.decodedAhead, counts.decodedHere, counts.cancelled, counts.peakHeld, counts.peakInFlight);
    window->close();
    return preload && peak / 1024.0 > kTargetPeakMiB ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int pictures = 20, laps = 2;
    std::string keep, repeatSet, repeatPreload;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--pictures" && i + 1 < argc)
            pictures = std::max(3, std::atoi(argv[++i]));
        else if (arg == "--laps" && i + 1 < argc)
            laps = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--keep" && i + 1 < argc)
            keep = argv[++i];
        else if (arg == "--repeat" && i + 2 < argc) {
            repeatSet = argv[++i];
            repeatPreload = argv[++i];
        } else {
            std::fprintf(stderr, "usage: bench_step [--pictures N] [--laps N] [--keep FOLDER]\n");
            return 2;
        }
    }
    QTemporaryDir temp;
    const fs::path folder = keep.empty() ? fs::path(temp.path().toStdString()) : fs::path(keep);

    if (!repeatSet.empty()) {
        // A key-repeat run of its own, from the parent below: the set's
        // files are there already.
        const std::vector<std::string> set = MakeSet({}, folder / repeatSet, pictures, repeatSet == "progressive");
        return RepeatKeys(folder, set, repeatSet, repeatPreload == "on");
    }
    std::printf("Generating %d baseline and %d progressive pictures, %d x %d, quality %d, in %s ...\n", pictures,
                pictures, kPhotoWidth, kPhotoHeight, kPhotoQuality, folder.c_str());
    std::fflush(stdout);
    std::vector<std::string> baseline, progressive;
    {
        const QImage photo = PhotoLike();
        baseline = MakeSet(photo, folder / "baseline", pictures, false);
        progressive = MakeSet(photo, folder / "progressive", pictures, true);
    }
    std::printf("File sizes: baseline %.1f MB, progressive %.1f MB\n", fs::file_size(baseline[0]) / 1e6,
                fs::file_size(progressive[0]) / 1e6);

    QElapsedTimer clock;
    clock.start();
    int status = 0;
    int run = 0;
    {
        auto window = OpenWindow(folder / ("home" + std::to_string(run++)), baseline, true);
        std::printf("\nDecoding ahead on %d worker thread(s)\n", PreloaderOf(*window).Workers());
        window->close();
    }
    const int keys = pictures * laps;
    for (const int pace : kPacesMs) {
        std::printf("\nEnter every %d ms, %d steps, preview %d x %d: time from the key to the end of the paint of "
                    "the picture at full quality\n",
                    pace, keys, kPreview.width(), kPreview.height());
        std::printf("%-12s %-8s %9s %9s %9s %5s  %s\n", "set", "preload", "median ms", "p95 ms", "max ms", "late",
                    "steps: ready / waited / stand-in / decoded here; cancelled");
        for (const auto& [name, set] : {std::pair{"baseline", &baseline}, std::pair{"progressive", &progressive}}) {
            for (const bool preload : {false, true}) {
                auto window = OpenWindow(folder / ("home" + std::to_string(run++)), *set, preload);
                Settle(*window);
                const TPacedResult r = Step(*window, keys, pace, clock, nullptr);
                const double median = Percentile(r.stepsMs, 0.5);
                std::printf("%-12s %-8s %9.1f %9.1f %9.1f %5d  %d / %d / %d / %d; %d\n", name, preload ? "on" : "off",
                            median, Percentile(r.stepsMs, 0.95), Percentile(r.stepsMs, 1.0), r.late, r.counts.ready,
                            r.counts.waited, r.counts.standIns, r.counts.decodedHere, r.counts.cancelled);
                std::fflush(stdout);
                if (preload && pace == kTargetPaceMs && !(median <= kTargetStepMs))
                    status = 1;
                window->close();
            }
        }
    }
    std::printf("target: median at %d ms at most %.0f ms on both sets with preloading\n", kTargetPaceMs,
                kTargetStepMs);

    // Each in a process of its own, so that its memory is its own and not
    // what the windows before left in the heap.
    std::printf("\nKey repeat: Enter every %d ms, %d times, each run a process of its own\n", kRepeatMs, kRepeatKeys);
    std::printf("%-12s %-8s %8s %9s %8s %13s %11s %13s  %s\n", "set", "preload", "steps/s", "shown ms", "idle ms",
                "peak RSS MiB", "RSS before", "decoded", "ahead / here / cancelled, most held, most in flight");
    std::fflush(stdout);
    for (const char* name : {"baseline", "progressive"}) {
        for (const char* preload : {"off", "on"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--keep"), QString::fromStdString(folder.string()), QStringLiteral("--pictures"),
                         QString::number(pictures), QStringLiteral("--repeat"), QString::fromLatin1(name),
                         QString::fromLatin1(preload)});
            child.waitForFinished(-1);
            std::fputs(child.readAllStandardOutput().constData(), stdout);
            std::fflush(stdout);
            if (child.exitCode() != 0)
                status = 1;
        }
    }
    std::printf("target: peak memory under key repeat at most %.0f MiB with preloading\n", kTargetPeakMiB);
    return status;
}

// Stepping through 24-megapixel JPEGs in the real main window, with the
// neighbours decoded ahead and without, in one run.
//
//   bench_step [--pictures N] [--laps N] [--keep FOLDER]
//
// The window runs on the offscreen platform with its diary panel hidden and
// a preview of exactly 1900 x 1000. Enter is pressed every 300 ms (a person
// reading each picture briefly) through N pictures (default 20), Repeat on,
// for the given number of laps (default 2); each step is timed from the key
// event to the end of the preview's own paint, the one the event loop does
// after the step (the picture control's paint event, timed once it has been
// handled). Baseline and progressive sets, 6000 x 4000 at quality 90, are
// generated once into a temporary folder, or into FOLDER and reused.
//
// Then key repeat: Enter every 30 ms, 100 times, faster than any decode.
// Nothing may queue up: the newest step wins, memory stays at the shown
// picture and its neighbours, and the window settles (last picture painted,
// worker idle) within about one decode of the last key.
//
// The target: with preloading, the median step on baseline files is at most
// 16 ms (one frame at 60 Hz). The exit status is 1 when it is missed.
#include "Preloader.h"
#include "frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <jpeglib.h>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kQuality = 90;
constexpr QSize kPreview{1900, 1000};
constexpr int kPaceMs = 300;
constexpr int kRepeatMs = 30;
constexpr int kRepeatKeys = 100;

// Smooth gradients for sky and skin, textured zones for foliage and fabric,
// hard-edged objects and a little sensor noise: roughly a camera photo, and
// compressing to a similar size (the same picture as bench_picture's).
QImage PhotoLike()
{
    std::vector<double> x1(kWidth), x2(kWidth), y1(kHeight), y2(kHeight);
    for (int x = 0; x < kWidth; ++x) {
        x1[x] = std::sin(x * 0.0013) * 60;
        x2[x] = std::sin(x * 0.021 + 1) * 18;
    }
    for (int y = 0; y < kHeight; ++y) {
        y1[y] = std::sin(y * 0.0017 + 2) * 50;
        y2[y] = std::sin(y * 0.017) * 15;
    }
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    std::uint32_t state = 2463534242u;
    for (int y = 0; y < kHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const double texture = std::sin(x * 0.004) * std::sin(y * 0.005);
            const int amplitude = texture > 0.3 ? 28 : 3;
            const int grain = static_cast<int>(state % static_cast<std::uint32_t>(2 * amplitude + 1)) - amplitude;
            const bool object = ((x / 700) + (y / 500)) % 5 == 0 && (x % 700) > 120 && (y % 500) > 90;
            const auto clamp = [](double v) { return std::clamp(static_cast<int>(v), 0, 255); };
            const double shift = object ? 70 : 0;
            line[x] = qRgb(clamp(110 + x1[x] + y1[y] + grain + shift), clamp(120 + x2[x] - y1[y] / 2 + grain - shift),
                           clamp(130 - x1[x] / 2 + y2[y] + grain * 0.6 + shift / 2));
        }
    }
    return picture;
}

// Picture number k of a set: the photo turned sideways by k steps, so that
// no two files are alike.
void WriteJpeg(const QImage& photo, int k, const std::string& path, bool progressive)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror("bench_step: cannot write a test picture");
        std::exit(1);
    }
    jpeg_stdio_dest(&info, file);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 4;
    info.in_color_space = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const int shift = (k * 613) % kWidth;
    std::vector<QRgb> row(kWidth);
    while (info.next_scanline < info.image_height) {
        const auto* line = reinterpret_cast<const QRgb*>(photo.constScanLine(static_cast<int>(info.next_scanline)));
        std::copy(line + shift, line + kWidth, row.begin());
        std::copy(line, line + shift, row.begin() + (kWidth - shift));
        JSAMPROW rows = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&info, &rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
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

long ResidentKiB()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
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
// time taken is the time its painting ended.
class PaintClock : public QObject {
public:
    PaintClock(QObject* image, const QElapsedTimer& clock) : FImage(image), FClock(clock)
    {
        image->installEventFilter(this);
    }
    // The next paint ends the step that begins now.
    void Arm() { FArmedAt = FClock.nsecsElapsed(); }
    bool Armed() const { return FArmedAt >= 0; }
    std::vector<double> StepsMs;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != FImage || event->type() != QEvent::Paint)
            return false;
        watched->event(event);
        if (FArmedAt >= 0) {
            StepsMs.push_back((FClock.nsecsElapsed() - FArmedAt) / 1e6);
            FArmedAt = -1;
        }
        return true;
    }

private:
    QObject* FImage;
    const QElapsedTimer& FClock;
    qint64 FArmedAt = -1;
};

void WriteText(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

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
    int keys = 0;
    TPreloader::TCounts counts;
};

// Presses Enter every intervalMs, keys times, and times each step to its
// paint; returns once the last step has painted.
TPacedResult Step(TciMain& window, int keys, int intervalMs, const QElapsedTimer& clock, qint64* lastKeyNs)
{
    QObject* image = window.findChild<QWidget*>(QStringLiteral("Image"));
    PaintClock paints(image, clock);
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
        // A step that has not painted yet when the next key comes has its
        // paint folded into the next one; it is not timed.
        paints.Arm();
        if (lastKeyNs)
            *lastKeyNs = clock.nsecsElapsed();
        QTest::keyClick(&window, Qt::Key_Return);
        ++result.keys;
    });
    pace.start();
    loop.exec();
    result.stepsMs = paints.StepsMs;
    result.counts = window.findChild<TPreloader*>(QStringLiteral("Preloader"))->Counts();
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int pictures = 20, laps = 2;
    std::string keep;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--pictures" && i + 1 < argc)
            pictures = std::max(3, std::atoi(argv[++i]));
        else if (arg == "--laps" && i + 1 < argc)
            laps = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--keep" && i + 1 < argc)
            keep = argv[++i];
        else {
            std::fprintf(stderr, "usage: bench_step [--pictures N] [--laps N] [--keep FOLDER]\n");
            return 2;
        }
    }
    QTemporaryDir temp;
    const fs::path folder = keep.empty() ? fs::path(temp.path().toStdString()) : fs::path(keep);

    std::printf("Generating %d baseline and %d progressive pictures, %d x %d, quality %d, in %s ...\n", pictures,
                pictures, kWidth, kHeight, kQuality, folder.c_str());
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
    const int keys = pictures * laps;
    std::printf("\nEnter every %d ms, %d steps, preview %d x %d: time from the key to the end of the preview's paint\n",
                kPaceMs, keys, kPreview.width(), kPreview.height());
    std::printf("%-12s %-8s %9s %9s %9s %7s  %s\n", "set", "preload", "median ms", "p95 ms", "max ms", "timed",
                "steps: ready / waited / decoded here");
    int status = 0;
    int run = 0;
    for (const auto& [name, set] : {std::pair{"baseline", &baseline}, std::pair{"progressive", &progressive}}) {
        for (const bool preload : {false, true}) {
            auto window = OpenWindow(folder / ("home" + std::to_string(run++)), *set, preload);
            Settle(*window);
            const TPacedResult r = Step(*window, keys, kPaceMs, clock, nullptr);
            const double median = Percentile(r.stepsMs, 0.5);
            std::printf("%-12s %-8s %9.1f %9.1f %9.1f %4zu/%-3d %d / %d / %d\n", name, preload ? "on" : "off", median,
                        Percentile(r.stepsMs, 0.95), Percentile(r.stepsMs, 1.0), r.stepsMs.size(), r.keys,
                        r.counts.ready, r.counts.waited, r.counts.decodedHere);
            std::fflush(stdout);
            if (preload && std::string(name) == "baseline" && !(median <= 16.0))
                status = 1;
            window->close();
        }
    }

    std::printf("\nKey repeat: Enter every %d ms, %d times, baseline set\n", kRepeatMs, kRepeatKeys);
    std::printf("%-8s %9s %12s %13s %11s %11s  %s\n", "preload", "steps/s", "settle ms", "peak RSS MiB", "RSS before",
                "decoded", "ahead / here, most held");
    for (const bool preload : {false, true}) {
        auto window = OpenWindow(folder / ("home" + std::to_string(run++)), baseline, preload);
        Settle(*window);
        const long before = ResidentKiB();
        PeakSampler sampler;
        qint64 lastKey = 0;
        const qint64 start = clock.nsecsElapsed();
        const TPacedResult r = Step(*window, kRepeatKeys, kRepeatMs, clock, &lastKey);
        const double stepsPerSecond = r.keys / ((lastKey - start) / 1e9);
        // Settled: the last step painted (Step returns after it) and nothing
        // left on the worker.
        window->findChild<TPreloader*>(QStringLiteral("Preloader"))->WaitIdle(60000);
        const double settleMs = (clock.nsecsElapsed() - lastKey) / 1e6;
        const long peak = sampler.Stop();
        const TPreloader::TCounts counts = window->findChild<TPreloader*>(QStringLiteral("Preloader"))->Counts();
        std::printf("%-8s %9.1f %12.1f %13.1f %11.1f %5d / %-5d %d\n", preload ? "on" : "off", stepsPerSecond, settleMs,
                    peak / 1024.0, before / 1024.0, counts.decodedAhead, counts.decodedHere, counts.peakHeld);
        std::fflush(stdout);
        window->close();
    }
    return status;
}

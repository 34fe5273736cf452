// A long slide show through the real main window: 1,000 pictures, Repeat on,
// a 20 ms slide delay, a diary entry saved every 100 steps. Samples resident
// memory and open file handles every second and prints per-minute peaks.
//   bench_soak [MINUTES]   (default 10)
// Memory counts as flat when the last minute's peak is within 10 % of the
// second minute's; handles when the last count equals the first one taken
// after start-up. Build with -DTAVRIN_SANITIZE=ON to have LeakSanitizer check
// the exit.
#include "BenchSupport.h"
#include "MessageBox.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QDate>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QImage>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kPictures = 1000;
constexpr int kSlideDelayMs = 20;
// At the nominal 20 ms a step, 100 steps take 2 seconds, so a ten-minute run makes at most about
// 300 saves.
constexpr int kStepsPerSave = 100;

// Counts the entries of /proc/self/fd, one for each descriptor the process holds. With only the
// three standard streams open the loop sees four, the fourth being the directory it is reading,
// and the result is 3.
int OpenHandles()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count - 1;  // the iterator's own handle
}

// A few distinct pictures of camera proportions under 1,000 names.
std::vector<std::string> MakePictures(const fs::path& folder)
{
    std::vector<fs::path> sources;
    const QColor colours[] = {Qt::darkRed, Qt::darkGreen, Qt::darkBlue, Qt::darkYellow, Qt::darkCyan};
    for (int i = 0; i < 5; ++i) {
        QImage image(640 + 32 * i, 480, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            // Format_RGB32 stores each pixel as one 32-bit QRgb, which is what makes writing the
            // scan line through this pointer valid.
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x + 40 * i) % 256, y % 256, colours[i].blue());
        }
        const fs::path path = folder / ("source" + std::to_string(i) + ".jpg");
        if (!image.save(QString::fromStdString(path.string()), "JPG", 85))
            throw std::runtime_error("cannot write " + path.string());
        sources.push_back(path);
    }
    const fs::path pictures = folder / "pictures";
    fs::create_directories(pictures);
    std::vector<std::string> paths;
    for (int i = 0; i < kPictures; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "p%04d.jpg", i);
        fs::copy_file(sources[static_cast<size_t>(i) % sources.size()], pictures / name);
        paths.push_back((pictures / name).string());
    }
    return paths;
}

struct Minute {
    long PeakKiB = 0;
    // Starts above any real count, so the first sample of the minute replaces it.
    int MinHandles = 1 << 30;
    int MaxHandles = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const double minutes = argc > 1 ? std::atof(argv[1]) : 10.0;
    // Written as a negated comparison so that NaN is refused along with zero, negative numbers and
    // text, for which atof returns 0.
    if (!(minutes > 0)) {
        std::fprintf(stderr, "usage: %s [MINUTES]\n", argv[0]);
        return 2;
    }
    // Must be set before QApplication is constructed, since that is when Qt picks its platform
    // plugin; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // mkdtemp overwrites the six X's in place, so the string must be writable and holds the real
    // folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "tavrin-soak-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return 1;
    const fs::path folder = pattern;
    const std::vector<std::string> paths = MakePictures(folder);
    std::string list;
    for (const auto& path : paths)
        list += path + "\r\n";
    // Both files have to be in place before the window is constructed on this folder. One pass
    // over 1,000 pictures at 20 ms lasts about 20 seconds, so a run of minutes goes round the list
    // many times.
    WriteText(folder / "ScanFiles.ini", list);
    WriteText(folder / "tavrin.ini",
              "[Form]\r\nTop=0\r\nLeft=0\r\nWidth=900\r\nHeight=700\r\nPreviewHeight=400\r\nDocVisible=1\r\n"
              "[View]\r\nSlideDelay=" +
                  std::to_string(kSlideDelayMs) + "\r\nSeguenceType=1\r\nRepeat=1\r\nSaveIndex=0\r\n");

    int overwriteBoxes = 0, otherBoxes = 0;
    // Answers boxes in code, as nobody is there to click. The overwrite question is expected and
    // gets Yes; any other box is printed and makes the exit status 1.
    SetMessageBoxAnswerer([&](const MessageBoxCall& call) {
        if (call.text == QStringLiteral("File exists! Want to rewrite?")) {
            ++overwriteBoxes;
            return MessageBoxResult::Yes;
        }
        ++otherBoxes;
        std::fprintf(stderr, "box: %s\n", qPrintable(call.text));
        return MessageBoxResult::Ok;
    });

    // The window's commands and controls, found by the names they carry.
    const auto command = [](TciMain& window, const char* name) {
        return window.findChild<QAction*>(QString::fromLatin1(name));
    };
    // Triggering the action flips it, so it is triggered only when its state differs from the one
    // wanted; asking twice for the same state does nothing.
    const auto setShow = [&](TciMain& window, bool on) {
        if (command(window, "tbnSlideShow")->isChecked() != on)
            command(window, "tbnSlideShow")->trigger();
    };

    std::vector<Minute> perMinute;
    int firstHandles = -1, lastHandles = -1;
    long steps = 0, saves = 0;
    {
        auto window = std::make_unique<TciMain>((folder / "tavrin").string());
        window->show();
        QApplication::processEvents();

        QObject::connect(window->findChild<QTimer*>(QStringLiteral("tmrSlide")), &QTimer::timeout, [&] {
            if (++steps % kStepsPerSave != 0)
                return;
            // Queued so that the window's own step for this tick comes first;
            // saving is refused while the show runs, as the user must stop it.
            QTimer::singleShot(0, [&] {
                setShow(*window, false);
                window->findChild<QTextEdit*>(QStringLiteral("rcEdit"))
                    ->setPlainText(QStringLiteral("Soak entry %1\nAt step %2, a second line.").arg(saves).arg(steps));
                command(*window, "tbnSaveDoc")->trigger();
                ++saves;
                setShow(*window, true);
            });
        });

        QElapsedTimer clock;
        clock.start();
        QTimer sampler;
        sampler.setInterval(1000);
        QObject::connect(&sampler, &QTimer::timeout, [&] {
            // The limit is tested only on the sampler's ticks, so the run can end up to about a
            // second late, and the tick that quits takes no sample.
            if (clock.elapsed() >= minutes * 60000) {
                app.quit();
                return;
            }
            // Whole minutes since the start, counted from 0: a sample at 61,000 ms goes to index
            // 1, the second minute.
            const size_t minute = static_cast<size_t>(clock.elapsed() / 60000);
            if (perMinute.size() <= minute)
                perMinute.resize(minute + 1);
            const long kib = ResidentKiB();
            const int handles = OpenHandles();
            // Taken after the resize, which may move the elements and would leave an earlier
            // reference dangling.
            Minute& m = perMinute[minute];
            m.PeakKiB = std::max(m.PeakKiB, kib);
            m.MinHandles = std::min(m.MinHandles, handles);
            m.MaxHandles = std::max(m.MaxHandles, handles);
            // -1 means no sample yet. The first one comes about a second into the show, so handles
            // opened while starting up belong to the baseline.
            if (firstHandles < 0)
                firstHandles = handles;
            lastHandles = handles;
        });
        sampler.start();
        setShow(*window, true);
        app.exec();
        setShow(*window, false);
        window->close();
    }
    // Reset once the window is gone, so boxes raised while it closes are still answered, and
    // before the counters the answerer refers to go out of scope.
    SetMessageBoxAnswerer({});

    std::printf("%ld steps, %ld diary saves, %d overwrite boxes, %d other boxes in %.1f minutes\n", steps, saves,
                overwriteBoxes, otherBoxes, minutes);
    std::printf("minute  peak RSS MiB  open handles\n");
    for (size_t i = 0; i < perMinute.size(); ++i)
        std::printf("%6zu  %12.1f  %d-%d\n", i + 1, perMinute[i].PeakKiB / 1024.0, perMinute[i].MinHandles,
                    perMinute[i].MaxHandles);
    int status = 0;
    // The first minute is left out as warm-up, and with fewer than three there is no later minute
    // to set against the second. A second-minute peak of 200 MiB allows 220 in the last; 221 gives
    // 1.105 and fails.
    if (perMinute.size() >= 3) {
        const double ratio = static_cast<double>(perMinute.back().PeakKiB) / perMinute[1].PeakKiB;
        const bool flat = ratio <= 1.10;
        std::printf("last minute / second minute peak: %.3f (%s)\n", ratio, flat ? "flat" : "GROWING");
        status |= flat ? 0 : 1;
    }
    const bool handlesKept = lastHandles == firstHandles;
    std::printf("open handles: %d after start-up, %d at the end (%s)\n", firstHandles, lastHandles,
                handlesKept ? "no leak" : "LEAK");
    status |= handlesKept ? 0 : 1;
    status |= otherBoxes == 0 ? 0 : 1;
    std::error_code ec;
    // The error_code overload does not throw on a file system error, so a failed clean-up leaves
    // the exit status as measured.
    fs::remove_all(folder, ec);
    return status;
}

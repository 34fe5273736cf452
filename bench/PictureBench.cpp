// Loading a 24-megapixel JPEG for display, against the same decode done by
// djpeg at the scale our loader picks (the floor) and against a plain
// full-size decode followed by a smooth scale (what a naive viewer does).
//
//   bench_picture [--runs N] [--keep FOLDER]
//
// Times are medians of N runs taken in turn, in one process for our loader
// and the naive way and as whole processes for djpeg; both wall-clock time
// and CPU time (user + system, all threads), which a busy machine disturbs
// less. Peak memory is measured in child processes of this program: the
// growth of the address space's high-water mark from just before the file is
// opened to just after the picture is ready, that is the picture's own memory
// (file bytes, libjpeg's buffers, the decoded and the scaled picture) without
// the libraries' share; djpeg's is its whole process, read through
// bench_runpeak.

#include "BenchPhoto.h"
#include "BenchSupport.h"
#include "JpegDecoder.h"
#include "Picture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

// The displayed size: shrunk keeping the aspect so that it fits, never enlarged.
QSize Fit(QSize natural, QSize area)
{
    if (natural.width() <= area.width() && natural.height() <= area.height())
        return natural;
    const double a = double(natural.width()) / area.width();
    const double b = double(natural.height()) / area.height();
    if (a > b)
        return QSize(area.width(), static_cast<int>(natural.height() / a));
    return QSize(static_cast<int>(natural.width() / b), area.height());
}

QImage LoadOurs(const std::string& path, QSize shown)
{
    const QImage decoded = TPictureFile::Open(path).Decode(shown);
    return decoded.size() == shown ? decoded : decoded.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage LoadNaive(const std::string& path, QSize shown)
{
    return TPictureFile::Open(path).Decode(QSize()).scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The high-water mark of this address space. getrusage would not do: a child
// started from a large process starts with that process's peak.
long PeakKiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

struct TSample {
    double WallMs;
    double CpuMs;
};

struct TProcessRun {
    TSample Time;
    std::string Output;  // standard output when kept, else standard error
};

// Runs a program to its end. One of its output streams is kept, the other
// goes to /dev/null.
TProcessRun RunProcess(const std::vector<std::string>& args, bool keepStdout)
{
    int pipeFds[2] = {-1, -1};
    if (pipe(pipeFds) != 0) {
        std::perror("bench_picture: pipe");
        std::exit(1);
    }
    const int kept = keepStdout ? STDOUT_FILENO : STDERR_FILENO;
    const int dropped = keepStdout ? STDERR_FILENO : STDOUT_FILENO;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], kept);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    posix_spawn_file_actions_addopen(&actions, dropped, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "bench_picture: cannot start %s\n", argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    TProcessRun run{};
    run.Output = ReadToEnd(pipeFds[0]);
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.Time.WallMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    run.Time.CpuMs =
        (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_picture: %s failed\n", argv[0]);
        std::exit(1);
    }
    return run;
}

// The last number a process printed.
long LastNumber(const std::string& output)
{
    const size_t end = output.find_last_of("0123456789");
    if (end == std::string::npos)
        return 0;
    const size_t start = output.find_last_not_of("0123456789", end);
    return std::stol(output.substr(start == std::string::npos ? 0 : start + 1, end - start));
}

template <typename F>
TSample Measure(F&& f)
{
    QElapsedTimer timer;
    const double cpu = CpuMs();
    timer.start();
    f();
    return {static_cast<double>(timer.nsecsElapsed()) / 1e6, CpuMs() - cpu};
}

double Median(const std::vector<TSample>& samples, double TSample::*field)
{
    std::vector<double> values;
    for (const TSample& sample : samples)
        values.push_back(sample.*field);
    return Summarise(std::move(values)).median;
}

// Child mode: load one picture one way and report the growth of the peak
// resident size, in KiB.
int MeasurePeak(const std::string& way, const std::string& path, QSize shown)
{
    const long before = PeakKiB();
    const QImage picture = way == "ours" ? LoadOurs(path, shown) : LoadNaive(path, shown);
    const long after = PeakKiB();
    std::printf("%ld %ld\n", picture.isNull() ? 0L : after - before, after);
    return 0;
}

struct TRow {
    std::string File;
    QSize Area, Shown;
    int Eighths = 8;
    std::vector<TSample> Djpeg, Ours, Naive;
    long DjpegPeakKiB = 0, OursPeakKiB = 0, OursProcessPeakKiB = 0, NaivePeakKiB = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 6 && args[1] == "--peak")
        return MeasurePeak(args[2].toStdString(), args[3].toStdString(), QSize(args[4].toInt(), args[5].toInt()));

    int runs = 9;
    QString keep;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--runs" && i + 1 < args.size())
            runs = std::max(1, args[++i].toInt());
        else if (args[i] == "--keep" && i + 1 < args.size())
            keep = args[++i];
        else {
            std::fprintf(stderr, "usage: bench_picture [--runs N] [--keep FOLDER]\n");
            return 2;
        }
    }

    QTemporaryDir temp;
    const QString folder = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(folder);
    std::fprintf(stderr, "making a %d x %d photo-like picture...\n", kPhotoWidth, kPhotoHeight);
    const std::vector<std::pair<std::string, bool>> files = {{"baseline", false}, {"progressive", true}};
    std::vector<std::string> paths;
    {
        const QImage photo = PhotoLike();
        for (const auto& [name, progressive] : files) {
            const QString path = folder + "/" + QString::fromStdString(name) + ".jpg";
            WritePhotoJpeg(photo, QFile::encodeName(path).toStdString(), progressive);
            paths.push_back(path.toStdString());
        }
    }

    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const std::string runPeak = (QCoreApplication::applicationDirPath() + "/bench_runpeak").toStdString();
    const std::vector<QSize> areas = {{600, 300}, {1900, 1000}};
    std::vector<TRow> rows;
    for (size_t f = 0; f < files.size(); ++f) {
        for (const QSize area : areas) {
            TRow row;
            row.File = files[f].first;
            row.Area = area;
            row.Shown = Fit(QSize(kPhotoWidth, kPhotoHeight), area);
            row.Eighths = JpegScaleEighths(QSize(kPhotoWidth, kPhotoHeight), row.Shown);
            const std::string& path = paths[f];
            const std::vector<std::string> djpeg = {"djpeg",    "-scale",    std::to_string(row.Eighths) + "/8",
                                                    "-outfile", "/dev/null", path};
            std::fprintf(stderr, "timing %s into %d x %d...\n", row.File.c_str(), area.width(), area.height());
            // One untimed round first, so that every way starts with the file in
            // the page cache and the code paged in.
            for (int run = -1; run < runs; ++run) {
                const TSample d = RunProcess(djpeg, true).Time;
                const TSample o = Measure([&] { LoadOurs(path, row.Shown); });
                const TSample n = Measure([&] { LoadNaive(path, row.Shown); });
                if (run >= 0) {
                    row.Djpeg.push_back(d);
                    row.Ours.push_back(o);
                    row.Naive.push_back(n);
                }
            }
            std::vector<std::string> withPeak = {runPeak};
            withPeak.insert(withPeak.end(), djpeg.begin(), djpeg.end());
            row.DjpegPeakKiB = LastNumber(RunProcess(withPeak, false).Output);
            const std::string w = std::to_string(row.Shown.width()), h = std::to_string(row.Shown.height());
            const std::string ours = RunProcess({self, "--peak", "ours", path, w, h}, true).Output;
            row.OursPeakKiB = std::stol(ours);
            row.OursProcessPeakKiB = LastNumber(ours);
            row.NaivePeakKiB = std::stol(RunProcess({self, "--peak", "naive", path, w, h}, true).Output);
            rows.push_back(row);
        }
    }

    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("\nPicture %d x %d, quality %d: baseline %.1f MB, progressive %.1f MB. Medians of %d runs;"
                " load average %.1f.\n",
                kPhotoWidth, kPhotoHeight, kPhotoQuality, QFile(QString::fromStdString(paths[0])).size() / 1e6,
                QFile(QString::fromStdString(paths[1])).size() / 1e6, runs, load[0]);
    std::printf("ours = open + decode at the chosen scale + smooth scale to the shown size (none at 2/8, where\n"
                "the decode is the shown size); naive = open + full-size decode + smooth scale;\n"
                "djpeg = the whole process at the same scale, output to /dev/null.\n");
    for (double TSample::*field : {&TSample::WallMs, &TSample::CpuMs}) {
        std::printf("\n%-12s %-10s %-10s %-5s %11s %11s %11s %11s %11s\n", "file", "area", "shown", "scale",
                    field == &TSample::WallMs ? "djpeg ms" : "djpeg cpu",
                    field == &TSample::WallMs ? "ours ms" : "ours cpu",
                    field == &TSample::WallMs ? "naive ms" : "naive cpu", "ours/djpeg", "naive/ours");
        for (const TRow& r : rows) {
            const std::string area = std::to_string(r.Area.width()) + "x" + std::to_string(r.Area.height());
            const std::string shown = std::to_string(r.Shown.width()) + "x" + std::to_string(r.Shown.height());
            const double d = Median(r.Djpeg, field), o = Median(r.Ours, field), n = Median(r.Naive, field);
            std::printf("%-12s %-10s %-10s %d/8   %11.1f %11.1f %11.1f %11.2f %11.2f\n", r.File.c_str(), area.c_str(),
                        shown.c_str(), r.Eighths, d, o, n, o / d, n / o);
        }
    }
    std::printf("\n%-12s %-10s %15s %15s %15s %15s %11s\n", "file", "area", "djpeg MiB", "ours MiB", "ours +MiB",
                "naive +MiB", "ours/naive");
    for (const TRow& r : rows) {
        const std::string area = std::to_string(r.Area.width()) + "x" + std::to_string(r.Area.height());
        std::printf("%-12s %-10s %15.1f %15.1f %15.1f %15.1f %11.2f\n", r.File.c_str(), area.c_str(),
                    r.DjpegPeakKiB / 1024.0, r.OursProcessPeakKiB / 1024.0, r.OursPeakKiB / 1024.0,
                    r.NaivePeakKiB / 1024.0, double(r.OursPeakKiB) / r.NaivePeakKiB);
    }
    std::printf("(djpeg and ours MiB: whole-process peaks; +MiB: the picture's own peak, libraries excluded)\n");

    std::printf("\nTargets (on wall-clock medians): ours/djpeg <= 1.25; naive/ours >= 4 into 600x300;"
                " ours/naive memory <= 0.25.\n");
    bool allMet = true;
    for (const TRow& r : rows) {
        const double ours = Median(r.Ours, &TSample::WallMs);
        const bool speed = ours / Median(r.Djpeg, &TSample::WallMs) <= 1.25;
        const bool naive = r.Area != QSize(600, 300) || Median(r.Naive, &TSample::WallMs) / ours >= 4;
        const bool memory = double(r.OursPeakKiB) / r.NaivePeakKiB <= 0.25;
        std::printf("%-12s %4dx%-5d djpeg %s, naive %s, memory %s\n", r.File.c_str(), r.Area.width(), r.Area.height(),
                    speed ? "met" : "MISSED", naive ? "met" : "MISSED", memory ? "met" : "MISSED");
        allMet = allMet && speed && naive && memory;
    }
    return allMet ? 0 : 1;
}

// Start-up with a million pictures in the list, against the least a Qt
// program does to show the same picture, as whole processes in the same run.
//
//   bench_startup [--rounds N] [--lines N] [--size WxH] [--index K]
//                 [--also LABEL=EXECUTABLE] [--trace] [WORK_FOLDER]
//
// The work folder gets a program folder and a picture tree:
//  - a 24-megapixel baseline JPEG (6000 x 4000, quality 90, photo-like
//    content) somewhere in the tree;
//  - "ScanFiles.ini" with a million lines (paths of a real archive's shape,
//    about 60 to 90 bytes; only the picture above exists, which the list
//    never checks) whose line K is that picture;
//  - the settings file of each program under test: the window at the given
//    size (1900 x 1000 unless told), the diary panel hidden so that the
//    preview fills it, the stored index K.
// Two programs are timed, both under the offscreen platform:
//  - bench_startup_tavrin: the program's own entry point with an event filter
//    that ends it once the picture control "Image" has painted its first
//    picture; copied into the program folder as "tavrin", so that it finds
//    its settings and its list beside itself as the program does;
//  - bench_startup_minimal: QApplication, QImageReader reading the picture at
//    the size it is shown in the same window, a QLabel showing it; it ends
//    after the label's first paint.
// Each runs three times to warm the cache, then once in every round, the
// order turning round by round. The time of a run is from the moment the
// child is started to the end of its first paint of the picture (the child
// prints that moment on the machine's monotonic clock); the time to the
// child's exit and its processor time are printed beside it. Medians, the
// spread (minimum and maximum) and the ratio are printed, and the program's
// start cut into the phases its filter marks.
//
// --also runs another build of bench_startup_tavrin (an older one, say) the
// same way, beside the two. --trace runs the program once printing every event
// of a named object with its time, to find what lies between two marks.
//
// The picture and the list are made once and kept for the next run (a stamp
// file tells them finished); delete the folder to make them anew.

#include "BenchPhoto.h"
#include "BenchSupport.h"
#include "StartupProbe.h"

#include <QImage>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Line i of an archive's list: a folder per year and per day or event,
// camera file names. Line `picture` is the real picture's path.
std::string ArchiveLine(const std::string& root, int i)
{
    static const char* const kEvents[] = {
        "Beach", "Garden", "Birthday Anna", "Zoo",     "Hike Triglav", "School play", "Christmas", "Rome",
        "Snow",  "Market", "Visit Grandma", "Concert", "Lake Bled",    "First steps", "Harbour",   "Cycling tour"};
    static const char* const kCameras[] = {"IMG_", "DSC_", "P", "DSCF"};
    const int folder = i / 40;  // forty pictures a day
    const int year = 2000 + folder / 1000;
    const int day = folder % 1000 * 365 / 1000;
    char line[256];
    std::snprintf(line, sizeof line, "%s/%d/%d-%02d-%02d %s/%s%04d.jpg", root.c_str(), year, year, day / 31 % 12 + 1,
                  day % 28 + 1, kEvents[(folder * 7) % 16], kCameras[folder % 4], i % 10000);
    return line;
}

struct Setup {
    fs::path programFolder;
    fs::path scanFolder;
    fs::path picture;
    std::string pictureLine;
    double lineBytes = 0;  // average, line break included
};

// The picture, the list and the settings; the first two only once.
Setup Prepare(const fs::path& work, int lines, int index)
{
    Setup setup;
    setup.scanFolder = work / "Pictures";
    setup.programFolder = work / "program";
    fs::create_directories(setup.programFolder);
    const std::string rootText = setup.scanFolder.string();
    setup.pictureLine = ArchiveLine(rootText, index);
    setup.picture = setup.pictureLine;

    const fs::path stamp = work / (".complete-" + std::to_string(lines) + "-" + std::to_string(index));
    const fs::path list = setup.programFolder / "ScanFiles.ini";
    if (!fs::exists(stamp) || !fs::exists(setup.picture) || !fs::exists(list)) {
        for (const auto& entry : fs::directory_iterator(work))
            if (entry.path().filename().string().rfind(".complete-", 0) == 0)
                fs::remove(entry.path());
        std::cout << "making the picture and a list of " << lines << " lines under " << work << " ..." << std::endl;
        fs::create_directories(setup.picture.parent_path());
        if (!fs::exists(setup.picture))
            WritePhotoJpeg(PhotoLike(), setup.picture.string(), false);
        std::string text;
        text.reserve(static_cast<size_t>(lines) * 90);
        for (int i = 0; i < lines; ++i)
            text += ArchiveLine(rootText, i) + "\r\n";
        std::ofstream(list, std::ios::binary | std::ios::trunc)
            .write(text.data(), static_cast<std::streamsize>(text.size()));
        std::ofstream(stamp).put('\n');
    }
    setup.lineBytes = static_cast<double>(fs::file_size(list)) / lines;
    return setup;
}

// As the program leaves them at its end: the index of the picture shown and
// its path.
void WriteSettings(const fs::path& path, const Setup& setup, int index, QSize window)
{
    std::ofstream ini(path, std::ios::trunc);
    ini << "[Form]\r\nTop=0\r\nLeft=0\r\nHeight=" << window.height() << "\r\nWidth=" << window.width()
        << "\r\nPreviewHeight=" << window.height() << "\r\nDocVisible=0\r\n"
        << "[View]\r\nScanPath=" << setup.scanFolder.string() << "\r\nSlideDelay=3000\r\nSeguenceType=1\r\n"
        << "SaveIndex=1\r\nPicIndex=" << index << "\r\nPicPath=" << setup.picture.string()
        << "\r\nRepeat=0\r\nAutoRotate=1\r\n"
        << "[File Filter]\r\nJPG=1\r\nBMP=0\r\n";
}

struct RunResult {
    double firstPaintMs;
    double exitMs;
    double cpuMs;
    std::vector<std::pair<std::string, double>> marks;  // ms after the start
    QSize picture;
    std::string output;
};

RunResult Run(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // Qt's notes on the offscreen platform would fill the table; a failing
    // child's are printed with its output.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    const int64_t start = MonotonicNs();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    const std::string output = ReadToEnd(fds[0]);
    close(fds[0]);
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    const int64_t end = MonotonicNs();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << args[0] << " failed:\n" << output;
        std::exit(1);
    }
    const auto toMs = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    RunResult result{0,     static_cast<double>(end - start) / 1e6, toMs(usage.ru_utime) + toMs(usage.ru_stime), {}, {},
                     output};
    size_t at = 0;
    while (at < output.size()) {
        size_t eol = output.find('\n', at);
        if (eol == std::string::npos)
            eol = output.size();
        const std::string line = output.substr(at, eol - at);
        at = eol + 1;
        if (line.rfind("mark ", 0) == 0) {
            const size_t space = line.rfind(' ');
            const double ms = static_cast<double>(std::stoll(line.substr(space + 1)) - start) / 1e6;
            result.marks.emplace_back(line.substr(5, space - 5), ms);
            if (line.substr(5, space - 5) == "painted")
                result.firstPaintMs = ms;
        } else if (line.rfind("picture ", 0) == 0) {
            int w = 0, h = 0;
            std::sscanf(line.c_str(), "picture %d %d", &w, &h);
            result.picture = QSize(w, h);
        }
    }
    if (result.firstPaintMs <= 0) {
        std::cerr << args[0] << " painted no picture:\n" << output;
        std::exit(1);
    }
    return result;
}

struct Program {
    std::string label;
    std::vector<std::string> args;
    std::vector<RunResult> runs;
};

// The program copied into the program folder under name, with settings of
// its own (named after it) and the shared list beside it.
std::vector<std::string> Install(const fs::path& executable, const Setup& setup, const std::string& name, int index,
                                 QSize window)
{
    const fs::path target = setup.programFolder / name;
    fs::copy_file(executable, target, fs::copy_options::overwrite_existing);
    WriteSettings(setup.programFolder / (name + ".ini"), setup, index, window);
    return {target.string()};
}

void PrintBreakdown(const Program& program)
{
    // Phases in the order the marks were taken; each as the median of its
    // own length over the runs.
    const auto& first = program.runs.front().marks;
    std::printf("\n%s, phases (medians over %zu runs, ms):\n", program.label.c_str(), program.runs.size());
    std::printf("  %-52s %9s %9s\n", "from the start of the process to", "at", "phase");
    for (size_t i = 0; i < first.size(); ++i) {
        std::vector<double> at, phase;
        for (const auto& run : program.runs) {
            if (run.marks.size() != first.size())
                continue;
            at.push_back(run.marks[i].second);
            phase.push_back(run.marks[i].second - (i == 0 ? 0.0 : run.marks[i - 1].second));
        }
        std::printf("  %-52s %9.1f %9.1f\n", first[i].first.c_str(), Summarise(at).median, Summarise(phase).median);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int rounds = 21;
    int lines = 1000000;
    int index = 618034;
    QSize window(1900, 1000);
    bool trace = false;
    std::vector<std::pair<std::string, std::string>> also;
    fs::path work = fs::temp_directory_path() / "tavrin-bench-startup";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        int w = 0, h = 0;
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--lines" && i + 1 < argc)
            lines = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--index" && i + 1 < argc)
            index = std::max(0, std::atoi(argv[++i]));
        else if (arg == "--size" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &w, &h) == 2 && w > 0 && h > 0) {
            window = QSize(w, h);
            ++i;
        } else if (arg == "--also" && i + 1 < argc && std::strchr(argv[i + 1], '=')) {
            const char* value = argv[++i];
            const char* equals = std::strchr(value, '=');
            also.emplace_back(std::string(value, equals), equals + 1);
        } else if (arg == "--trace")
            trace = true;
        else if (!arg.empty() && arg[0] != '-')
            work = arg;
        else {
            std::cerr << "usage: bench_startup [--rounds N] [--lines N] [--size WxH] [--index K] "
                         "[--also LABEL=EXECUTABLE] [--trace] [WORK_FOLDER]\n";
            return 2;
        }
    }
    index = std::min(index, lines - 1);
    fs::create_directories(work);
    work = fs::canonical(work);
    const Setup setup = Prepare(work, lines, index);

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    unsetenv("TAVRIN_PROBE_TRACE");
    const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
    std::vector<Program> programs;
    programs.push_back(
        {"tavrin (bench_startup_tavrin)", Install(here / "bench_startup_tavrin", setup, "tavrin", index, window), {}});
    programs.push_back({"minimal (bench_startup_minimal)",
                        {(here / "bench_startup_minimal").string(), setup.picture.string(),
                         std::to_string(window.width()), std::to_string(window.height())},
                        {}});
    for (size_t i = 0; i < also.size(); ++i)
        programs.push_back(
            {also[i].first, Install(also[i].second, setup, "tavrin-also" + std::to_string(i), index, window), {}});

    if (trace) {
        setenv("TAVRIN_PROBE_TRACE", "1", 1);
        std::cout << Run(programs[0].args).output;
        return 0;
    }

    for (int warm = 0; warm < 3; ++warm)
        for (auto& program : programs)
            Run(program.args);
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < programs.size(); ++i) {
            auto& program = programs[(i + static_cast<size_t>(round)) % programs.size()];
            program.runs.push_back(Run(program.args));
        }

    bool same = true;
    for (const auto& program : programs)
        if (program.runs.front().picture != programs[1].runs.front().picture) {
            std::printf("PICTURES DIFFER: %s painted %d x %d, the minimal program %d x %d\n", program.label.c_str(),
                        program.runs.front().picture.width(), program.runs.front().picture.height(),
                        programs[1].runs.front().picture.width(), programs[1].runs.front().picture.height());
            same = false;
        }

    std::printf("\nstart-up to the first painted picture, whole processes, offscreen platform, window %d x %d, "
                "%d rounds\n",
                window.width(), window.height(), rounds);
    std::printf("  list: %d lines, %.1f bytes a line on average; picture: %s (%d x %d, quality %d, %.1f MB), line %d, "
                "shown %d x %d\n",
                lines, setup.lineBytes, setup.picture.c_str(), kPhotoWidth, kPhotoHeight, kPhotoQuality,
                static_cast<double>(fs::file_size(setup.picture)) / 1e6, index,
                programs[1].runs.front().picture.width(), programs[1].runs.front().picture.height());
    std::printf("  %-34s %12s %9s %9s %14s %14s\n", "program", "painted med", "min", "max", "exit med", "user+sys med");
    std::vector<Stats> paint;
    for (const auto& program : programs) {
        std::vector<double> p, e, c;
        for (const auto& run : program.runs) {
            p.push_back(run.firstPaintMs);
            e.push_back(run.exitMs);
            c.push_back(run.cpuMs);
        }
        paint.push_back(Summarise(p));
        std::printf("  %-34s %9.1f ms %6.1f ms %6.1f ms %11.1f ms %11.1f ms\n", program.label.c_str(),
                    paint.back().median, paint.back().low, paint.back().high, Summarise(e).median, Summarise(c).median);
    }
    for (size_t i = 0; i < programs.size(); ++i) {
        if (i == 1)
            continue;
        std::printf("  %s / minimal: medians %.2f, fastest runs %.2f (target <= 1.20)\n", programs[i].label.c_str(),
                    paint[i].median / paint[1].median, paint[i].low / paint[1].low);
    }
    for (const auto& program : programs)
        PrintBreakdown(program);
    return same ? 0 : 1;
}

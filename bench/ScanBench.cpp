// The folder scan and the list file, each against a reference in the same run.
//
//   bench_scan [--rounds N] [--no-million] [--also LABEL=EXECUTABLE] [WORK_FOLDER]
//
// 1. Whole processes against whole processes, as hyperfine times them: the
//    program's walk (bench_scan_walk: TView::Rescan, then every path printed),
//    the floor (bench_scan_floor: readdir recursion on d_type, no attribute
//    query), `find ROOT -iname '*.jpg' -type f` and `bfs` with the same
//    arguments, on a tree of about 105,000 entries in 5,051 folders with
//    50,000 pictures. Standard output goes to /dev/null. Each command runs
//    three times to warm the cache, then once in every round, the order
//    turning round by round; medians and spread are printed, and the ratios of
//    the walk to the floor and to bfs. All four must list the same pictures.
//    bfs is a benchmark tool and not a dependency of the program; install it
//    with `apt-get install bfs` (the line is skipped without it).
// 2. In one process: the walk on a worker thread with progress reporting
//    against the same walk called directly, alternating; wall and processor
//    time (the latter is what a busy shared machine leaves comparable).
// 3. Linearity: Rescan of a tree ten times larger (1,000,000 files, 500,000
//    of them pictures, in 50,501 folders), LoadList and SaveList of a 1,000,000-line list file,
//    each against its 100,000 case; and the memory the loaded list holds
//    (malloc's bytes in use, mmapped blocks included, before and after
//    LoadList) against the list file's size. Large blocks are always mapped
//    afresh (a fixed mmap threshold), so both sizes pay for fresh pages alike.
//    The walk's growth is also timed as whole processes beside the floor's
//    on the same two trees, to tell the kernel's own growth from ours.
//
// --also adds another walk executable taking the folder as its argument
// (an older build of bench_scan_walk, say) to the whole-process table.
//
// The trees are made once under WORK_FOLDER (default: the system's temporary
// folder) and kept for the next run; delete the folder to make them anew.

#include "BenchSupport.h"
#include "FolderWalk.h"
#include "caView.h"

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Wall and processor time of one measured step; on a shared machine the
// wall time also holds the waits for a turn on a processor, which the
// processor time leaves out.
struct Span {
    Clock::time_point start = Clock::now();
    double cpuStart = CpuMs();
    void Stop(std::vector<double>& wall, std::vector<double>& cpu) const
    {
        wall.push_back(Ms(start));
        cpu.push_back(CpuMs() - cpuStart);
    }
};

// years x 100 folders of 20 files each, names ending in ".jpg", ".JPG",
// ".bmp", ".txt", ".jpeg", ".doc", ".Jpg" and ".png" in turn: half of them
// are pictures to the walk. A stamp file tells a finished tree.
void MakeTree(const fs::path& root, int years)
{
    if (fs::exists(root / ".complete"))
        return;
    std::cout << "making " << years * 2000 << " files under " << root << " ..." << std::endl;
    fs::remove_all(root);
    static const char* const kNames[] = {".jpg", ".JPG", ".bmp", ".txt", ".jpeg", ".doc", ".Jpg", ".png"};
    int files = 0;
    for (int a = 0; a < years; ++a) {
        for (int b = 0; b < 100; ++b) {
            const fs::path folder = root / ("year" + std::to_string(a)) / ("day" + std::to_string(b));
            fs::create_directories(folder);
            for (int c = 0; c < 20; ++c, ++files) {
                const fs::path file = folder / ("IMG_" + std::to_string(files) + kNames[(files * 7 + c) % 8]);
                const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                if (fd < 0 || close(fd) != 0) {
                    std::perror(file.c_str());
                    std::exit(1);
                }
            }
        }
    }
    const int fd = open((root / ".complete").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    close(fd);
}

std::string FindInPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

struct Command {
    std::string label;
    std::vector<std::string> args;
    std::vector<double> ms;
    std::vector<double> cpuMs;
};

// Runs a command with standard output on outputFd; returns its wall time
// from start to end and the processor time it took (user and system time of
// the process).
Timing Run(const std::vector<std::string>& args, int outputFd)
{
    std::vector<char*> argv;
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    const auto start = Clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int status = 0;
    struct rusage usage {};
    wait4(pid, &status, 0, &usage);
    const double ms = Ms(start);
    const auto toMs = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << args[0] << " failed\n";
        std::exit(1);
    }
    return {ms, toMs(usage.ru_utime) + toMs(usage.ru_stime)};
}

// The sorted lines a command prints, read through a pipe.
std::vector<std::string> Output(const std::vector<std::string>& args)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        std::exit(1);
    std::string text;
    std::thread reader([&] { text = ReadToEnd(fds[0]); });
    Run(args, fds[1]);
    close(fds[1]);
    reader.join();
    close(fds[0]);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

bool CompareProcesses(const fs::path& root, int rounds, const std::vector<std::pair<std::string, std::string>>& also)
{
    const std::string here = fs::read_symlink("/proc/self/exe").parent_path().string();
    std::vector<Command> commands = {
        {"walk (bench_scan_walk)", {here + "/bench_scan_walk", root.string()}, {}, {}},
        {"floor (bench_scan_floor)", {here + "/bench_scan_floor", root.string()}, {}, {}},
        {"find -iname '*.jpg' -type f", {FindInPath("find"), root.string(), "-iname", "*.jpg", "-type", "f"}, {}, {}},
    };
    const std::string bfs = FindInPath("bfs");
    if (bfs.empty())
        std::cout << "bfs is not installed (apt-get install bfs): its line is skipped\n";
    else
        commands.push_back(
            {"bfs -iname '*.jpg' -type f", {bfs, root.string(), "-iname", "*.jpg", "-type", "f"}, {}, {}});

    for (const auto& [label, executable] : also)
        commands.push_back({label, {executable, root.string()}, {}, {}});

    bool same = true;
    const auto expected = Output(commands[0].args);
    for (size_t i = 1; i < commands.size(); ++i) {
        if (Output(commands[i].args) != expected) {
            std::cout << "RESULTS DIFFER: " << commands[i].label << " against the walk\n";
            same = false;
        }
    }

    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (int warm = 0; warm < 3; ++warm)
        for (auto& command : commands)
            Run(command.args, devNull);
    for (int round = 0; round < rounds; ++round)
        for (size_t i = 0; i < commands.size(); ++i) {
            auto& command = commands[(i + static_cast<size_t>(round)) % commands.size()];
            const Timing timing = Run(command.args, devNull);
            command.ms.push_back(timing.wall);
            command.cpuMs.push_back(timing.cpu);
        }
    close(devNull);

    std::printf("\nwhole processes on %s: %zu pictures, %d rounds, output to /dev/null\n", root.c_str(),
                expected.size(), rounds);
    std::printf("  %-30s %10s %10s %10s %9s %14s\n", "command", "wall med", "min", "max", "x floor", "user+sys med");
    std::vector<Stats> wall, cpu;
    for (const auto& command : commands) {
        wall.push_back(Summarise(command.ms));
        cpu.push_back(Summarise(command.cpuMs));
    }
    for (size_t i = 0; i < commands.size(); ++i)
        std::printf("  %-30s %7.1f ms %7.1f ms %7.1f ms %8.2f  %8.1f ms %5.2f\n", commands[i].label.c_str(),
                    wall[i].median, wall[i].low, wall[i].high, wall[i].median / wall[1].median, cpu[i].median,
                    cpu[i].median / cpu[1].median);
    std::printf("  walk / floor: wall %.2f, user+sys %.2f (target <= 1.15)\n", wall[0].median / wall[1].median,
                cpu[0].median / cpu[1].median);
    if (!bfs.empty())
        std::printf("  walk / bfs:   wall %.2f, user+sys %.2f (target <= 0.80)\n", wall[0].median / wall[3].median,
                    cpu[0].median / cpu[3].median);
    return same;
}

// How the walk's cost grows from the small tree to the large one, against how
// the floor's grows on the same trees in the same run: a large tree also
// costs the kernel more per entry (more of its caches to go through), and the
// floor shows how much of the growth is that.
void CompareGrowth(const fs::path& small, const fs::path& big, int rounds)
{
    const std::string here = fs::read_symlink("/proc/self/exe").parent_path().string();
    struct Line {
        std::string executable;
        fs::path tree;
        std::vector<double> wall, cpu;
    };
    std::vector<Line> lines = {{here + "/bench_scan_walk", small, {}, {}},
                               {here + "/bench_scan_floor", small, {}, {}},
                               {here + "/bench_scan_walk", big, {}, {}},
                               {here + "/bench_scan_floor", big, {}, {}}};
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    for (int round = -1; round < rounds; ++round) {  // one warm round
        for (size_t i = 0; i < lines.size(); ++i) {
            auto& line = lines[(i + static_cast<size_t>(round + 1)) % lines.size()];
            const Timing timing = Run({line.executable, line.tree.string()}, devNull);
            if (round >= 0) {
                line.wall.push_back(timing.wall);
                line.cpu.push_back(timing.cpu);
            }
        }
    }
    close(devNull);
    const auto cpu = [&](size_t i) { return Summarise(lines[i].cpu).median; };
    const auto wall = [&](size_t i) { return Summarise(lines[i].wall).median; };
    std::printf("  whole processes, %d rounds, user+sys medians: walk %.1f -> %.1f ms (%.1f x), floor %.1f -> %.1f ms "
                "(%.1f x); walk / floor on the large tree: user+sys %.2f, wall %.2f\n",
                rounds, cpu(0), cpu(2), cpu(2) / cpu(0), cpu(1), cpu(3), cpu(3) / cpu(1), cpu(2) / cpu(3),
                wall(2) / wall(3));
}

// The walk as the window runs it, on a worker thread with progress reported
// every 10 ms (the callback stores the count for the window to pick up),
// against the same walk called directly; alternating, thread start and join
// included.
void CompareWorker(const fs::path& tree, int rounds)
{
    const TScanFilter filter;
    std::vector<double> direct, directCpu, worker, workerCpu, ignored;
    int reports = 0;
    for (int round = -2; round < rounds; ++round) {  // two warm rounds
        for (int k = 0; k < 2; ++k) {
            TStringList found;
            const Span span;
            if ((k + round) % 2 != 0) {
                std::atomic<int> progress = 0;
                int told = 0;
                std::jthread thread([&](std::stop_token stop) {
                    WalkFolder(tree.string(), filter, found,
                               {.stop = stop,
                                .progress =
                                    [&](int n) {
                                        progress.store(n, std::memory_order_relaxed);
                                        ++told;
                                    },
                                .progressInterval = std::chrono::milliseconds(10)});
                });
                thread.join();
                span.Stop(round >= 0 ? worker : ignored, round >= 0 ? workerCpu : ignored);
                reports = told;
            } else {
                WalkFolder(tree.string(), filter, found);
                span.Stop(round >= 0 ? direct : ignored, round >= 0 ? directCpu : ignored);
            }
        }
    }
    const Stats a = Summarise(direct), b = Summarise(worker);
    const Stats ac = Summarise(directCpu), bc = Summarise(workerCpu);
    std::printf("\nthe walk in one process, %d rounds, medians (min-max)\n", rounds);
    std::printf("  called directly:                         wall %6.1f ms (%.1f-%.1f), processor %6.1f ms\n", a.median,
                a.low, a.high, ac.median);
    std::printf(
        "  on a worker thread, progress every 10 ms: wall %6.1f ms (%.1f-%.1f), processor %6.1f ms, %d reports\n",
        b.median, b.low, b.high, bc.median, reports);
    std::printf("  worker / direct: wall %.3f, processor %.3f, fastest runs' processor %.3f (target <= 1.05)\n",
                b.median / a.median, bc.median / ac.median, bc.low / ac.low);
}

// Bytes malloc has handed out, the large blocks it maps on their own included.
size_t HeapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

struct ListFigures {
    Stats rescan, load, save;           // wall
    Stats rescanCpu, loadCpu, saveCpu;  // processor
    size_t fileBytes;
    size_t listBytes;
};

ListFigures MeasureList(const fs::path& work, const fs::path& tree, int lines, int runs)
{
    ListFigures figures{};
    const fs::path folder = work / ("list" + std::to_string(lines));
    fs::create_directories(folder);
    const std::string appDir = folder.string() + "/";
    {
        TView source(appDir);
        // Lines of one length and one folder in both sizes, so that ten
        // times the lines are ten times the bytes.
        char line[64];
        for (int i = 0; i < lines; ++i) {
            std::snprintf(line, sizeof line, "/year%03d/day%02d/IMG_%07d.jpg", i / 2000, i / 20 % 100, i);
            source.Add((work / "tree").string() + line);
        }
        source.SaveList();
    }
    figures.fileBytes = fs::file_size(folder / "ScanFiles.ini");
    std::vector<double> loads, saves, rescans, loadsCpu, savesCpu, rescansCpu;
    for (int run = 0; run < runs; ++run) {
        const size_t before = HeapInUse();
        TView list(appDir);
        const Span load;
        list.LoadList();
        load.Stop(loads, loadsCpu);
        figures.listBytes = HeapInUse() - before;
        if (list.Count() != lines)
            std::exit(1);
        const Span save;
        list.SaveList();
        save.Stop(saves, savesCpu);
    }
    TView view(appDir);
    const TScanFilter filter;
    view.Rescan(tree.string(), filter);  // warm
    for (int run = 0; run < runs; ++run) {
        const Span rescan;
        view.Rescan(tree.string(), filter);
        rescan.Stop(rescans, rescansCpu);
    }
    figures.rescan = Summarise(rescans);
    figures.load = Summarise(loads);
    figures.save = Summarise(saves);
    figures.rescanCpu = Summarise(rescansCpu);
    figures.loadCpu = Summarise(loadsCpu);
    figures.saveCpu = Summarise(savesCpu);
    return figures;
}

void PrintList(const char* label, const ListFigures& f)
{
    std::printf("  %-9s Rescan %7.1f ms (processor %7.1f), LoadList %6.1f ms (%6.1f), SaveList %6.1f ms (%6.1f); "
                "file %5.1f MB, list in memory %5.1f MB = %.2f x the file\n",
                label, f.rescan.median, f.rescanCpu.median, f.load.median, f.loadCpu.median, f.save.median,
                f.saveCpu.median, static_cast<double>(f.fileBytes) / 1e6, static_cast<double>(f.listBytes) / 1e6,
                static_cast<double>(f.listBytes) / static_cast<double>(f.fileBytes));
}

}  // namespace

int main(int argc, char** argv)
{
    // Every large block straight from the system and back, in both the
    // 100,000 and the million case: otherwise malloc raises its threshold
    // after the first free and serves the smaller case from memory it has
    // already touched, while the million case always gets fresh pages, and
    // fresh pages are most of the cost of loading a list.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    int rounds = 15;
    bool million = true;
    std::vector<std::pair<std::string, std::string>> also;
    fs::path work = fs::temp_directory_path() / "tavrin-bench-scan";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--also" && i + 1 < argc && std::strchr(argv[i + 1], '=')) {
            const char* value = argv[++i];
            const char* equals = std::strchr(value, '=');
            also.emplace_back(std::string(value, equals), equals + 1);
        } else if (arg == "--no-million")
            million = false;
        else if (!arg.empty() && arg[0] != '-')
            work = arg;
        else {
            std::cerr << "usage: bench_scan [--rounds N] [--no-million] [--also LABEL=EXECUTABLE] [WORK_FOLDER]\n";
            return 2;
        }
    }
    const fs::path tree = work / "tree";
    MakeTree(tree, 50);
    bool ok = CompareProcesses(tree, rounds, also);
    CompareWorker(tree, rounds);

    std::printf("\nlinearity, medians: wall (processor); SaveList includes the flush to disk\n");
    const auto small = MeasureList(work, tree, 100000, 7);
    PrintList("100,000:", small);
    if (million) {
        const fs::path bigTree = work / "tree-million";
        MakeTree(bigTree, 500);
        CompareGrowth(tree, bigTree, std::max(3, rounds / 4));
        const auto big = MeasureList(work, bigTree, 1000000, 5);
        PrintList("1,000,000:", big);
        const auto ratio = [](const Stats& big, const Stats& small) { return big.median / small.median; };
        const auto best = [](const Stats& big, const Stats& small) { return big.low / small.low; };
        std::printf(
            "  1,000,000 / 100,000 (targets <= 11), ratios of wall medians / processor medians / processor minimums:\n"
            "    Rescan %.1f / %.1f / %.1f, LoadList %.1f / %.1f / %.1f, SaveList %.1f / %.1f / %.1f\n",
            ratio(big.rescan, small.rescan), ratio(big.rescanCpu, small.rescanCpu),
            best(big.rescanCpu, small.rescanCpu), ratio(big.load, small.load), ratio(big.loadCpu, small.loadCpu),
            best(big.loadCpu, small.loadCpu), ratio(big.save, small.save), ratio(big.saveCpu, small.saveCpu),
            best(big.saveCpu, small.saveCpu));
    }
    return ok ? 0 : 1;
}

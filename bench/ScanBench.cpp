// Folder scan against GNU find, and the start-up cost of a large list file.
//
//   bench_scan [WORK_FOLDER]
//
// Makes a tree of about 100,000 entries in about 5,000 folders (".jpg",
// ".JPG", ".bmp" and other names), warms the cache, then times TView::Rescan
// and `find ROOT -iname '*.jpg' -type f` alternately, checks that both found
// the same pictures, and prints the medians. Then times LoadList and SaveList
// of a 100,000-line list file and the memory the list takes.

#include "caView.h"

#include <malloc.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void MakeTree(const fs::path& root)
{
    static const char* const kNames[] = {".jpg", ".JPG", ".bmp", ".txt", ".jpeg", ".doc", ".Jpg", ".png"};
    int files = 0;
    for (int a = 0; a < 50; ++a) {
        for (int b = 0; b < 100; ++b) {
            const fs::path folder = root / ("year" + std::to_string(a)) / ("day" + std::to_string(b));
            fs::create_directories(folder);
            for (int c = 0; c < 20; ++c, ++files)
                std::ofstream(folder / ("IMG_" + std::to_string(files) + kNames[(files * 7 + c) % 8]));
        }
    }
}

std::set<std::string> RunFind(const fs::path& root, double& ms)
{
    const auto start = Clock::now();
    const std::string command = "find '" + root.string() + "' -iname '*.jpg' -type f";
    FILE* pipe = popen(command.c_str(), "r");
    std::set<std::string> found;
    char line[4096];
    while (fgets(line, sizeof line, pipe)) {
        std::string path(line);
        if (!path.empty() && path.back() == '\n')
            path.pop_back();
        found.insert(path);
    }
    pclose(pipe);
    ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return found;
}

size_t HeapInUse()
{
    return mallinfo2().uordblks;
}

} // namespace

int main(int argc, char** argv)
{
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "tavrin-bench-scan";
    const fs::path root = work / "tree";
    if (!fs::exists(root)) {
        std::cout << "making the tree under " << root << " ...\n";
        MakeTree(root);
    }

    TView view(work.string() + "/");
    view.SetScanPath(root.string());
    double findMs = 0;
    RunFind(root, findMs);  // warm the cache
    view.Rescan();

    std::vector<double> ours, theirs;
    std::set<std::string> fromFind;
    for (int run = 0; run < 9; ++run) {
        auto start = Clock::now();
        view.Rescan();
        ours.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        fromFind = RunFind(root, findMs);
        theirs.push_back(findMs);
    }
    std::set<std::string> fromScan;
    for (int i = 0; i < view.Count(); ++i)
        fromScan.insert(view.Strings(i));
    const bool same = fromScan == fromFind;
    std::printf("folder scan: %d pictures; Rescan median %.1f ms, find median %.1f ms, ratio %.2f (target <= 1.20)%s\n",
                view.Count(), Median(ours), Median(theirs), Median(ours) / Median(theirs),
                same ? "" : "  RESULTS DIFFER");

    // Start-up with a 100,000-line list file.
    {
        TView source(work.string() + "/");
        for (int i = 0; i < 100000; ++i)
            source.Add(root.string() + "/year" + std::to_string(i % 50) + "/day" + std::to_string(i % 100) + "/IMG_" +
                       std::to_string(i) + ".jpg");
        source.SaveList();
    }
    std::vector<double> loads, saves;
    size_t listBytes = 0;
    for (int run = 0; run < 7; ++run) {
        const size_t before = HeapInUse();
        TView list(work.string() + "/");
        auto start = Clock::now();
        list.LoadList();
        loads.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        listBytes = HeapInUse() - before;
        start = Clock::now();
        list.SaveList();
        saves.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::printf("list file of 100000 lines (%.1f MB): LoadList median %.1f ms, SaveList median %.1f ms, "
                "list in memory %.1f MB\n",
                static_cast<double>(fs::file_size(work / "ScanFiles.ini")) / 1e6, Median(loads), Median(saves),
                static_cast<double>(listBytes) / 1e6);
    return same ? 0 : 1;
}

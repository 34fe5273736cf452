// The program's own folder walk as a whole process, for the folder-scan
// benchmark to time against the floor, find and bfs: TView::Rescan of FOLDER
// (".jpg" admitted, ".bmp" not), then every path found on its own line.
//
//   bench_scan_walk FOLDER

#include "caView.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_scan_walk FOLDER\n");
        return 2;
    }
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    TView view("/nonexistent/");
    view.Rescan(argv[1], TScanFilter{});
    for (int i = 0; i < view.Count(); ++i) {
        const std::string_view path = view.StringView(i);
        fwrite_unlocked(path.data(), 1, path.size(), stdout);
        fputc_unlocked('\n', stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

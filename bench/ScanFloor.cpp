// The floor for the folder-scan benchmark: the least work a walk that prints
// its matches can do. Plain opendir/readdir recursion on one growing path
// buffer, entry types taken from readdir's d_type with no attribute query, and
// every name ending in ".jpg" in any case printed as a full path.
//
//   bench_scan_floor FOLDER

#include <dirent.h>

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

char Path[1 << 16];

void Walk(size_t length)
{
    DIR* dir = opendir(Path);
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        const size_t nameLength = std::strlen(name);
        if (length + 1 + nameLength + 1 > sizeof Path)
            continue;
        Path[length] = '/';
        std::memcpy(Path + length + 1, name, nameLength + 1);
        if (entry->d_type == DT_DIR) {
            Walk(length + 1 + nameLength);
        } else if (nameLength >= 4 && strcasecmp(name + nameLength - 4, ".jpg") == 0) {
            Path[length + 1 + nameLength] = '\n';
            std::fwrite(Path, 1, length + nameLength + 2, stdout);
        }
    }
    Path[length] = '\0';
    closedir(dir);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_scan_floor FOLDER\n");
        return 2;
    }
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    const size_t length = std::strlen(argv[1]);
    if (length + 1 > sizeof Path)
        return 2;
    std::memcpy(Path, argv[1], length + 1);
    Walk(length);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

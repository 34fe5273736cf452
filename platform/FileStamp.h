#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct stat;

// What identifies the content of a file without reading it: a file rewritten
// in place changes its size or times, one replaced by rename its inode. The
// preloader compares whole stamps before it serves a picture decoded earlier;
// the archive index keeps size and modification time of each diary file.
struct TFileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;

    bool operator==(const TFileStamp&) const = default;
};

// The stamp of what a stat call filled in; times in nanoseconds since the epoch.
TFileStamp StampOf(const struct stat& st);

// The stamp of the regular file at path (links followed), or nothing.
std::optional<TFileStamp> StampOf(const std::string& path);

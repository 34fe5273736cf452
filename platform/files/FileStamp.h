#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// Stamps of many files, folder by folder: one folder at a time stays open,
// so that each file costs one fstatat of a bare name instead of a walk down
// its whole path. The archive index's refresh takes one of each picture's
// diary file this way.
class TFolderStamps {
public:
    TFolderStamps() = default;
    TFolderStamps(const TFolderStamps&) = delete;
    TFolderStamps& operator=(const TFolderStamps&) = delete;
    ~TFolderStamps();

    // The stamp of the regular file name in folder (links followed), whose
    // full path is fullPath; nothing when there is no regular file. folder
    // is "" or ends in "/".
    std::optional<TFileStamp> StampOf(std::string_view folder, const std::string& name, const std::string& fullPath);

private:
    void Close();

    std::string FFolder;
    int FHandle = -1;
};

/*
 * Turns stat results into stamps and, for runs of files in one folder, keeps that folder open so
 * that a lookup needs only the file's name. FFolder and FHandle belong together: a different
 * folder name closes the old handle and opens another, and the destructor closes the last one.
 */
#include "FileStamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::int64_t Nanoseconds(const timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

}  // namespace

TFileStamp StampOf(const struct stat& st)
{
    return TFileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                      static_cast<std::int64_t>(st.st_size), Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

std::optional<TFileStamp> StampOf(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return StampOf(st);
}

TFolderStamps::~TFolderStamps()
{
    Close();
}

std::optional<TFileStamp> TFolderStamps::StampOf(std::string_view folder, const std::string& name,
                                                 const std::string& fullPath)
{
    if (folder != FFolder) {
        Close();
        FFolder = std::string(folder);
        // When this fails, FHandle is negative but FFolder is kept, so further files of the same
        // folder go straight to stat with fullPath.
        FHandle = open(FFolder.empty() ? "." : FFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    struct stat st {};
    const int result = FHandle >= 0 ? fstatat(FHandle, name.c_str(), &st, 0) : stat(fullPath.c_str(), &st);
    if (result != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return ::StampOf(st);
}

void TFolderStamps::Close()
{
    if (FHandle >= 0)
        close(FHandle);
    // Lets Close run again without closing the descriptor twice.
    FHandle = -1;
}

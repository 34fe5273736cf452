#include "FileChange.h"

#include "AtomicFile.h"
#include "Paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>

namespace {

bool HasWriteBits(const std::string& path, bool followLink)
{
    struct stat st {};
    const int result = followLink ? stat(path.c_str(), &st) : lstat(path.c_str(), &st);
    return result == 0 && !IsWriteProtected(st.st_mode);
}

// A file the user may change by name: it exists and is no folder, and both
// the entry itself and the folder holding it carry write bits. A symbolic
// link is judged as the link, since that is what a rename or delete touches.
bool MayChange(const std::string& path)
{
    if (!FileExists(path) || !HasWriteBits(path, false))
        return false;
    const std::string folder = DirectoryPart(path);
    return HasWriteBits(folder.empty() ? "." : folder, true);
}

}  // namespace

std::string BackupPath(std::string_view path)
{
    return ChangeFileExt(path, ".BAK");
}

bool MoveToBackup(const std::string& path)
{
    if (!MayChange(path))
        return false;
    const std::string backup = BackupPath(path);
    if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, backup.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system that cannot refuse to replace in one step.
    struct stat st {};
    if (lstat(backup.c_str(), &st) == 0 || errno != ENOENT)
        return false;
    return rename(path.c_str(), backup.c_str()) == 0;
}

bool DeleteFile(const std::string& path)
{
    return MayChange(path) && unlink(path.c_str()) == 0;
}

#include "FileChange.h"

#include "AtomicFile.h"
#include "Files.h"
#include "Paths.h"
#include "Utf8.h"

#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>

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

bool OnOneFileSystem(const std::string& first, const std::string& second)
{
    struct stat a {};
    struct stat b {};
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev;
}

// The Trash Qt picks for a file on the home's file system; empty when there
// is no folder for the user's data at all.
std::string HomeTrash()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? std::string() : PathFromQString(data) + "/Trash";
}

// Makes sure the home Trash is there, making it (and the data folder above
// it) when it is not; returns why it cannot be had, or nothing. Qt falls
// back to it for a file whose disk has no Trash of its own, and Qt 6.4,
// when it cannot make even this one, moves the file into "files" under the
// process's current folder instead: no file goes to Qt without it.
std::string HomeTrashMissing(const std::string& trash)
{
    if (trash.empty())
        return "there is no Trash (no folder for the user's data)";
    if (DirectoryExists(trash))
        return {};
    std::error_code ignored;
    std::filesystem::create_directories(DirectoryPart(trash), ignored);
    if (MakeFolder(trash, 0700))
        return {};
    const int error = errno;
    if (DirectoryExists(trash))
        return {};
    return "there is no Trash (" + trash + " cannot be made: " + std::strerror(error) + ")";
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
    if (MayChange(path))
        return unlink(path.c_str()) == 0;
    errno = NothingAt(path) ? ENOENT : EPERM;
    return false;
}

TTrashResult MoveToTrash(const std::string& path)
{
    if (!FileExists(path))
        return {TTrashOutcome::Missing, {}, {}};
    if (!MayChange(path))
        return {TTrashOutcome::Protected, {}, {}};
    // Qt names files in UTF-8 only: any other name would reach it as the
    // name of a file that is not there.
    if (!IsValidUtf8(path))
        return {TTrashOutcome::NoTrash, {}, "the Trash takes only names written in UTF-8"};
    const std::string homeTrash = HomeTrash();
    if (std::string missing = HomeTrashMissing(homeTrash); !missing.empty())
        return {TTrashOutcome::NoTrash, {}, std::move(missing)};
    QFile file(QStringFromPath(path));
    if (file.moveToTrash())
        return {TTrashOutcome::Trashed, PathFromQString(file.fileName()), {}};
    // Qt only renames: a file on a disk where no Trash could be made was
    // offered the home Trash, on another file system.
    if (!OnOneFileSystem(DirectoryPart(path), homeTrash))
        return {TTrashOutcome::NoTrash, {}, "the disk it is on has no Trash"};
    return {TTrashOutcome::NoTrash, {}, file.errorString().toStdString()};
}

TMoveResult MoveWithoutReplacing(const std::string& from, const std::string& to)
{
    if (!FileExists(from))
        return {TMoveOutcome::Missing, {}};
    const std::string targetFolder = DirectoryPart(to);
    if (!targetFolder.empty() && !DirectoryExists(targetFolder))
        return {TMoveOutcome::Failed, std::strerror(ENOENT)};
    if (!MayChange(from) || !HasWriteBits(targetFolder.empty() ? "." : targetFolder, true))
        return {TMoveOutcome::Protected, {}};
    const auto failed = [](int error) {
        return error == EEXIST || error == ENOTEMPTY ? TMoveResult{TMoveOutcome::TargetTaken, {}}
                                                     : TMoveResult{TMoveOutcome::Failed, std::strerror(error)};
    };
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return {TMoveOutcome::Moved, {}};
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return failed(errno);
    // link() never replaces: the target is either taken or ours.
    if (link(from.c_str(), to.c_str()) != 0)
        return failed(errno);
    if (unlink(from.c_str()) != 0) {
        const int error = errno;
        unlink(to.c_str());
        return failed(error);
    }
    return {TMoveOutcome::Moved, {}};
}

/*
 * Wraps single system calls, or short runs of them, as functions that take strings and plain
 * numbers. The path and link queries fill a struct stat and hand it to one shared converter.
 * Outside TFileLock no state is kept, and a descriptor opened for a probe or a flush is closed
 * before its function returns. A TFileLock owns one descriptor; closing it, on destruction or when
 * another lock is moved in, is what gives up the lock.
 */
#include "Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

TFileStatus StatusOf(const struct stat& st)
{
    TFileStatus status;
    status.type = S_ISREG(st.st_mode)   ? TFileType::Regular
                  : S_ISDIR(st.st_mode) ? TFileType::Folder
                  : S_ISLNK(st.st_mode) ? TFileType::Link
                                        : TFileType::Other;
    // The mask drops the file type bits that share st_mode: 0100644 becomes 0644.
    status.mode = st.st_mode & 07777;
    status.size = static_cast<std::int64_t>(st.st_size);
    status.ownedByUser = st.st_uid == geteuid();
    return status;
}

}  // namespace

std::optional<TFileStatus> StatusOf(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return StatusOf(st);
}

std::optional<TFileStatus> LinkStatusOf(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    return StatusOf(st);
}

bool NothingAt(const std::string& path)
{
    struct stat st {};
    // errno is looked at only after stat has failed. A path that runs through a plain file fails
    // with ENOTDIR and so gives false.
    return stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

unsigned CreationMode(unsigned wanted)
{
    // The umask can be read only by setting it, so it is set to 0 and put back at once. With 0666
    // wanted and a mask of 022 the result is 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return wanted & ~mask;
}

bool ChangeMode(const std::string& path, unsigned mode)
{
    return chmod(path.c_str(), mode) == 0;
}

bool ChangeMode(int fd, unsigned mode)
{
    return fchmod(fd, mode) == 0;
}

bool MakeFolder(const std::string& path, unsigned mode)
{
    return mkdir(path.c_str(), mode) == 0;
}

int MakeTempFile(std::string& pattern)
{
    return mkostemp(pattern.data(), O_CLOEXEC);
}

bool MakeTempFolder(std::string& pattern)
{
    return mkdtemp(pattern.data()) != nullptr;
}

void RemoveUnlessFolder(const std::string& path)
{
    struct stat st {};
    // lstat keeps a link to a folder from counting as a folder, so the link itself is unlinked.
    if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        unlink(path.c_str());
}

bool ExchangePaths(const std::string& first, const std::string& second)
{
    return renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0;
}

bool SyncDescriptor(int fd)
{
    return fsync(fd) == 0;
}

void CloseDescriptor(int fd)
{
    close(fd);
}

void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

void SyncFileSystemOf(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        syncfs(fd);
        close(fd);
    }
}

bool LockedByAnotherProcess(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock lock {};
    // A write lock conflicts with read and write locks alike, so asking about one finds either;
    // the zeroed start and length cover the whole file.
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const bool held = fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    close(fd);
    return held;
}

std::optional<TFileLock> TFileLock::CreateLocked(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::nullopt;
    // The object owns fd before flock is tried, so a refused lock still closes it on return.
    TFileLock lock(fd);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return std::nullopt;
    return lock;
}

std::optional<TFileLock> TFileLock::LockExisting(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    TFileLock lock(fd);
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        return std::nullopt;
    return lock;
}

TFileLock::TFileLock(TFileLock&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}

TFileLock& TFileLock::operator=(TFileLock&& other) noexcept
{
    if (this != &other) {
        if (FFd >= 0)
            close(FFd);
        FFd = std::exchange(other.FFd, -1);
    }
    return *this;
}

TFileLock::~TFileLock()
{
    if (FFd >= 0)
        close(FFd);
}

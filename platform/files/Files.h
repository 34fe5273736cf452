#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The file-system calls the program's own classes make beyond reading and
// writing whole files: what is at a path, temporary files and folders made
// beside a target, flushing to disk, locks between processes. Each is one
// system call or a short fixed sequence of them; a call that fails returns
// false, -1 or nothing and leaves errno as the system set it, so callers word
// their messages as they did around the system calls themselves.

enum class TFileType { Regular, Folder, Link, Other };

// What the file system says of one entry.
struct TFileStatus {
    TFileType type = TFileType::Other;
    unsigned mode = 0;  // permission bits (07777)
    std::int64_t size = 0;
    bool ownedByUser = false;  // belongs to the user the program runs as (effective uid)
};

// stat: links followed, so type is never Link.
std::optional<TFileStatus> StatusOf(const std::string& path);
// lstat: a link is described as the link.
std::optional<TFileStatus> LinkStatusOf(const std::string& path);
// Whether stat of path fails because nothing is there (ENOENT), as opposed to
// an entry that exists but cannot be reached.
bool NothingAt(const std::string& path);

// The permission bits a new file or folder asked for with wanted gets under
// the process's umask.
unsigned CreationMode(unsigned wanted);
bool ChangeMode(const std::string& path, unsigned mode);
bool ChangeMode(int fd, unsigned mode);

// mkdir, with the umask applied to mode.
bool MakeFolder(const std::string& path, unsigned mode = 0777);
// Replaces the trailing "XXXXXX" of pattern and creates a file there, open
// for reading and writing and closed on exec (mkostemp); -1 on failure.
int MakeTempFile(std::string& pattern);
// The same for a folder readable by the user alone (mkdtemp).
bool MakeTempFolder(std::string& pattern);
// Removes the entry at path unless it is a folder; a link goes, not what it
// names.
void RemoveUnlessFolder(const std::string& path);
// Swaps the names of two entries in one step (renameat2 RENAME_EXCHANGE);
// errno is EINVAL, ENOSYS or EOPNOTSUPP where the file system cannot.
bool ExchangePaths(const std::string& first, const std::string& second);

// fsync of an open file.
bool SyncDescriptor(int fd);
void CloseDescriptor(int fd);
// Makes the entries of folder durable (fsync of the folder itself), so that
// a rename in it survives a crash; failures are ignored.
void SyncFolder(const std::string& folder);
// Flushes the whole file system holding folder (syncfs); failures are ignored.
void SyncFileSystemOf(const std::string& folder);

// Whether another process holds a POSIX record lock (fcntl) on the file at
// path, as SQLite takes on its databases. Locks of this process do not
// count: F_GETLK never reports them. Closing the probe drops this process's
// own locks on the file, so it is only for files about to go anyway.
bool LockedByAnotherProcess(const std::string& path);

// An exclusive lock (flock) held on a file for as long as the object lives;
// another process that tries the same file finds it taken until then, and a
// process that ends, crashed or not, releases it.
class TFileLock {
public:
    // Creates the file (mode 0600, never an existing one) and locks it;
    // nothing when either fails.
    static std::optional<TFileLock> CreateLocked(const std::string& path);
    // Locks an existing file, not through a link; nothing when it cannot be
    // opened or another process holds its lock.
    static std::optional<TFileLock> LockExisting(const std::string& path);

    TFileLock(TFileLock&& other) noexcept;
    TFileLock& operator=(TFileLock&& other) noexcept;
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;
    ~TFileLock();

private:
    explicit TFileLock(int fd) : FFd(fd) {}
    int FFd = -1;
};

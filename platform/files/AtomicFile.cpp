/*
 * Replaces files in one step and reads regular files in pieces. A write resolves a link, checks
 * the protection of the old file and its folder, fills a temporary file beside the target and
 * renames it into place only after the data has been flushed; leftovers of interrupted writes are
 * removed last. The string form of ReadWholeFile gathers the pieces that the callback form hands
 * out. Write failures leave through Fail, read failures as a plain Exception.
 */
#include "AtomicFile.h"

#include "Exception.h"
#include "Paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr std::string_view kTempMarker = ".tavrin-tmp-";

[[noreturn]] void Fail(const std::string& path, int error)
{
    throw EWriteError(path + ": " + std::strerror(error), error);
}

std::string TempPrefix(const std::string& target)
{
    return "." + FileNamePart(target) + std::string(kTempMarker);
}

void RemoveStaleTemps(const std::string& folder, const std::string& prefix, const std::string& keep)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    // Names are gathered first and unlinked once the folder is closed, so the listing does not
    // change while it is being read.
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // mkstemp fills in six characters after the prefix, hence the exact length.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0 && name != keep)
            stale.push_back(folder + name);
    }
    closedir(dir);
    for (const auto& name : stale)
        unlink(name.c_str());
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // write may accept only part of the data; the loop goes on with the rest.
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

std::string ResolveTarget(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(path.c_str(), resolved))
            return resolved;
    }
    return path;
}

bool IsWriteProtected(unsigned mode)
{
    constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
    // One write bit of the three is enough: 0444 leaves 0 and is protected, 0464 leaves 0020 and
    // is not.
    return (mode & kAnyWrite) == 0;
}

void WriteFileAtomic(const std::string& path, std::string_view data)
{
    const std::string target = ResolveTarget(path);
    const std::string folder = DirectoryPart(target);

    // The umask can be read here only by setting it, so it is put back at once. A mask of 022
    // gives a new file mode 0644.
    mode_t mode = 0666 & ~[] {
        const mode_t m = umask(0);
        umask(m);
        return m;
    }();
    struct stat st {};
    if (stat(target.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            Fail(path, EISDIR);
        if (IsWriteProtected(st.st_mode))
            Fail(path, EACCES);
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        Fail(path, errno);
    }
    struct stat folderStat {};
    if (stat(folder.empty() ? "." : folder.c_str(), &folderStat) != 0)
        Fail(path, errno);
    if (IsWriteProtected(folderStat.st_mode))
        Fail(path, EACCES);

    // The temporary file shares the target's folder because rename cannot cross file systems.
    const std::string prefix = TempPrefix(target);
    std::string temp = folder + prefix + "XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        Fail(path, errno);

    int error = 0;
    // mkstemp creates the file with mode 0600, so the wanted mode is set explicitly. The flush
    // must come before the rename, or a crash could leave the new name on incomplete data.
    if (!WriteAll(fd, data) || fchmod(fd, mode) != 0 || fsync(fd) != 0)
        error = errno;
    // The descriptor is closed after a failure too, but the first error is the one reported.
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && rename(temp.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        unlink(temp.c_str());
        Fail(path, error);
    }
    // The rename is durable only once the folder entry is on disk as well.
    const int dirFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    // A failure here is not reported, since the new content is already in place under its name.
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    // The rename has used up this write's own temporary name, so there is none to keep.
    RemoveStaleTemps(folder, prefix, "");
}

void ReadWholeFile(const std::string& path, const std::function<void(std::string_view, size_t)>& take,
                   unsigned long long maxSize)
{
    const auto fail = [&path](const std::string& reason) {
        throw Exception("Cannot open file \"" + path + "\". " + reason);
    };
    // Non-blocking, so that a pipe or device under a file's name is refused
    // instead of hanging the program.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return fail(std::strerror(errno));
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        close(fd);
        return fail(error == EISDIR ? std::strerror(error) : "Not a regular file");
    }
    if (static_cast<unsigned long long>(st.st_size) > maxSize) {
        close(fd);
        return fail("The file is too large");
    }
    unsigned long long total = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            close(fd);
            return fail(std::strerror(error));
        }
        total += static_cast<unsigned long long>(n);
        // The file may grow after fstat, so the bytes actually read are counted against the limit
        // as well.
        if (total > maxSize) {
            close(fd);
            return fail("The file is too large");
        }
        // take is the caller's code and may throw; no object owns the descriptor, so it is closed
        // before the exception goes on.
        try {
            take(std::string_view(buffer, static_cast<size_t>(n)), static_cast<size_t>(st.st_size));
        } catch (...) {
            close(fd);
            throw;
        }
    }
    close(fd);
}

std::string ReadWholeFile(const std::string& path, unsigned long long maxSize)
{
    std::string content;
    ReadWholeFile(
        path,
        [&content](std::string_view piece, size_t size) {
            // Pieces hold at least one byte, so only the first call finds content empty and
            // reserves the room.
            if (content.empty())
                content.reserve(size);
            content.append(piece);
        },
        maxSize);
    return content;
}

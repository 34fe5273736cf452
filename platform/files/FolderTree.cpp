#include "FolderTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

int TFolderCalls::OpenDir(int parentFd, const char* name)
{
    return openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

long TFolderCalls::ReadEntries(int fd, void* buffer, size_t size)
{
    return getdents64(fd, buffer, size);
}

int TFolderCalls::CloseDir(int fd)
{
    return close(fd);
}

int TFolderCalls::StatAt(int parentFd, const char* name, struct stat* st)
{
    return fstatat(parentFd, name, st, 0);
}

int TFolderCalls::StatDir(int fd, struct stat* st)
{
    return fstat(fd, st);
}

TFolderCalls& TFolderCalls::Posix()
{
    static TFolderCalls calls;
    return calls;
}

namespace {

using Clock = std::chrono::steady_clock;

bool IsDotOrDotDot(const char* name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Read in pieces of this size; a folder of a few hundred entries takes one
// read and a second that reports the end.
constexpr size_t kBufferSize = 32 * 1024;

// When a folder must be compared with the folders on the way down to it.
enum class TLoopCheck {
    None,       // the walk's own folder: nothing above it yet
    IfMounted,  // listed as a folder: only a mount can make it one of its ancestors
    Always,     // reached through a link, or of a type the listing did not tell
};

// One walk: the path being built, the folders open on the way down with a
// read buffer for each level, and the count of pictures found. Every level
// holds its folder open, so that a sub-folder is opened relative to it.
//
// The loop check costs an attribute query of the folder, and one of each
// folder above it the first time it is needed. A link is the usual way back
// to an ancestor, and a folder reached through one is always checked. A
// folder the listing calls a folder can still be an ancestor when something
// is mounted on it (a bind mount of a folder above); a mount shows itself
// without a query, because the folder's own "." then carries another inode
// than the parent listed for the name; such folders, and those whose "." is
// not among the first entries read, are checked.
class Walker {
public:
    Walker(TPictureNames names, TStringList& into, const TWalkOptions& options)
        : FInto(into),
          FCalls(options.calls ? *options.calls : TFolderCalls::Posix()),
          FStop(options.stop),
          FProgress(options.progress),
          FInterval(options.progressInterval),
          FNames(names)
    {
    }

    bool Run(const std::string& folder)
    {
        FPath.reserve(4096);
        FPath = folder;
        FLastReport = Clock::now();
        Enter(AT_FDCWD, folder.c_str(), 0, TLoopCheck::None);
        // A stop that came during the last call still counts: the caller
        // asked for no result.
        if (FStopped || Stopped())
            return false;
        if (FProgress)
            FProgress(FFound);
        return true;
    }

private:
    // A folder open on the way down; its device and inode are read only when
    // a loop check first needs them.
    struct Frame {
        int fd;
        dev_t device;
        ino_t inode;
        bool known;
    };

    // Opens, checks, walks and closes one folder whose path is FPath.
    void Enter(int parentFd, const char* name, ino_t listedInode, TLoopCheck check)
    {
        // A path the system cannot open by name is no use in the list, and
        // the limit bounds the depth, the descriptors and the buffers held.
        if (Stopped() || FPath.size() >= PATH_MAX)
            return;
        const int fd = FCalls.OpenDir(parentFd, name);
        if (fd < 0)
            return;
        if (Stopped()) {
            Close(fd);
            return;
        }
        const size_t depth = FFrames.size();
        if (FBuffers.size() <= depth)
            FBuffers.push_back(std::make_unique<char[]>(kBufferSize));
        char* const buffer = FBuffers[depth].get();
        const long filled = FCalls.ReadEntries(fd, buffer, kBufferSize);
        if (check == TLoopCheck::IfMounted && !ListsItselfAs(buffer, filled, listedInode))
            check = TLoopCheck::Always;
        Frame frame{fd, 0, 0, false};
        bool loop = false;
        if (check == TLoopCheck::Always) {
            struct stat self {};
            if (FCalls.StatDir(fd, &self) == 0) {
                loop = OnTheWayDown(self);
                frame = {fd, self.st_dev, self.st_ino, true};
            }
        }
        if (!loop) {
            FFrames.push_back(frame);
            Walk(fd, buffer, filled);
            FFrames.pop_back();
        }
        Close(fd);
    }

    void Close(int fd)
    {
        if (FCalls.CloseDir(fd) != 0)
            std::perror("Unable to close directory");
    }

    // Notes a stop request, so that every level on the way up ends at once.
    bool Stopped()
    {
        if (!FStopped && FStop.stop_requested())
            FStopped = true;
        return FStopped;
    }

    static bool ListsItselfAs(const char* buffer, long filled, ino_t inode)
    {
        for (long offset = 0; offset < filled;) {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
            if (!WellFormed(entry, offset, filled))
                break;
            if (entry->d_name[0] == '.' && entry->d_name[1] == '\0')
                return entry->d_ino == inode;
            offset += entry->d_reclen;
        }
        return false;
    }

    // A record that fits in what was read and holds at least a one-letter name.
    static bool WellFormed(const dirent64* entry, long offset, long filled)
    {
        const long length = entry->d_reclen;
        return length >= static_cast<long>(offsetof(dirent64, d_name) + 2) && length <= filled - offset;
    }

    bool OnTheWayDown(const struct stat& self)
    {
        for (auto& frame : FFrames) {
            if (!frame.known) {
                struct stat st {};
                if (FCalls.StatDir(frame.fd, &st) != 0)
                    continue;
                frame = {frame.fd, st.st_dev, st.st_ino, true};
            }
            if (frame.device == self.st_dev && frame.inode == self.st_ino)
                return true;
        }
        return false;
    }

    // The entries of the folder open as fd, the first filled bytes of them
    // already in buffer.
    void Walk(int fd, char* buffer, long filled)
    {
        const size_t length = FPath.size();
        ReportNow();
        for (; filled > 0 && !Stopped(); filled = Stopped() ? 0 : FCalls.ReadEntries(fd, buffer, kBufferSize)) {
            for (long offset = 0; offset < filled;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
                if (!WellFormed(entry, offset, filled))
                    break;
                offset += entry->d_reclen;
                if (Stopped())
                    return;
                // And inside a large folder every so often; a clock read
                // costs about as much as a few entries.
                if (++FEntries % 256 == 0)
                    ReportNow();
                const char* name = entry->d_name;
                if (IsDotOrDotDot(name))
                    continue;
                TLoopCheck check = TLoopCheck::IfMounted;
                bool isDir = false;
                switch (entry->d_type) {
                case DT_DIR:
                    isDir = true;
                    break;
                case DT_REG:
                    break;
                case DT_LNK:
                case DT_UNKNOWN: {
                    struct stat st {};
                    if (FCalls.StatAt(fd, name, &st) != 0)
                        continue;  // a dangling link or an entry gone meanwhile adds nothing
                    isDir = S_ISDIR(st.st_mode);
                    check = TLoopCheck::Always;
                    break;
                }
                default:
                    break;  // devices, pipes and sockets are files to the walk
                }
                const size_t nameLength = std::strlen(name);
                if (isDir) {
                    FPath += '/';
                    FPath.append(name, nameLength);
                    Enter(fd, name, entry->d_ino, check);
                    FPath.resize(length);
                    if (Stopped())
                        return;
                } else if (FNames.Admits(std::string_view(name, nameLength))) {
                    FPath += '/';
                    FPath.append(name, nameLength);
                    FInto.Add(FPath);
                    FPath.resize(length);
                    ++FFound;
                }
            }
        }
    }

    void ReportNow()
    {
        if (!FProgress || FFound == FReported)
            return;
        const auto now = Clock::now();
        if (now - FLastReport < FInterval)
            return;
        FLastReport = now;
        FReported = FFound;
        FProgress(FFound);
    }

    TStringList& FInto;
    TFolderCalls& FCalls;
    const std::stop_token FStop;
    const std::function<void(int)>& FProgress;
    const std::chrono::milliseconds FInterval;
    const TPictureNames FNames;
    std::string FPath;
    std::vector<Frame> FFrames;
    std::vector<std::unique_ptr<char[]>> FBuffers;
    unsigned FEntries = 0;
    int FFound = 0;
    int FReported = 0;
    Clock::time_point FLastReport;
    bool FStopped = false;
};

}  // namespace

bool WalkFolderTree(const std::string& folder, TPictureNames names, TStringList& into, const TWalkOptions& options)
{
    return Walker(names, into, options).Run(folder);
}

#include "FolderWalk.h"
#include "TempDir.h"
#include "caView.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

std::vector<std::string> Entries(const TStringList& list)
{
    std::vector<std::string> entries;
    for (int i = 0; i < list.Count(); ++i)
        entries.push_back(list.Strings(i));
    return entries;
}

// folders x 5 pictures, each folder with an empty sub-folder: enough steps
// for a stop to land before, between and inside folders.
void MakeTree(const TempDir& dir, int folders)
{
    for (int f = 0; f < folders; ++f) {
        for (int p = 0; p < 5; ++p)
            dir.Write("f" + std::to_string(f) + "/p" + std::to_string(p) + ".jpg", "");
        dir.Write("f" + std::to_string(f) + "/notes.txt", "");
        dir.MakeDir("f" + std::to_string(f) + "/sub");
    }
}

// The real calls, counted; Hook runs before each call with the number of
// calls made so far, and may stop the walk.
class CountingCalls : public TFolderCalls {
public:
    std::function<void(int call)> Hook = [](int) {};
    std::atomic<int> Calls = 0;
    std::atomic<int> Opened = 0;
    std::atomic<int> Closed = 0;
    std::atomic<int> DirQueries = 0;

    int OpenDir(int parentFd, const char* name) override
    {
        Hook(Calls++);
        const int fd = TFolderCalls::OpenDir(parentFd, name);
        Opened += fd >= 0;
        return fd;
    }
    long ReadEntries(int fd, void* buffer, size_t size) override
    {
        Hook(Calls++);
        return TFolderCalls::ReadEntries(fd, buffer, size);
    }
    int CloseDir(int fd) override
    {
        ++Closed;
        return TFolderCalls::CloseDir(fd);
    }
    int StatAt(int parentFd, const char* name, struct stat* st) override
    {
        Hook(Calls++);
        return TFolderCalls::StatAt(parentFd, name, st);
    }
    int StatDir(int fd, struct stat* st) override
    {
        ++DirQueries;
        return TFolderCalls::StatDir(fd, st);
    }
};

TEST(FolderWalk, FillsAListOfItsOwnAsTheViewsScanDoes)
{
    TempDir dir;
    MakeTree(dir, 3);
    dir.Write("f1/sub/deep.JPG", "");
    TView view(dir.Path() + "/");
    view.Rescan(dir.Path(), TScanFilter{});

    TStringList found;
    EXPECT_TRUE(WalkFolder(dir.Path(), TScanFilter{}, found));
    EXPECT_EQ(Entries(found), Entries(view));
    EXPECT_EQ(found.Count(), 16);
}

// Every moment of the walk: the stop lands before the n-th directory call.
// The walk reports the stop, makes no further call but closing the folders
// it holds open, and the list the window shows stays as it was.
TEST(FolderWalk, StopAtAnyMomentEndsTheWalkAndKeepsTheShownList)
{
    TempDir dir;
    MakeTree(dir, 4);
    CountingCalls count;
    TStringList all;
    ASSERT_TRUE(WalkFolder(dir.Path(), TScanFilter(), all, {.calls = &count}));
    const int total = count.Calls;
    ASSERT_GT(total, 20);

    for (int at = 0; at < total; ++at) {
        SCOPED_TRACE("stop before call " + std::to_string(at));
        TView view(dir.Path() + "/");
        view.Add("/old/a.jpg");
        view.Add("/old/b.jpg");
        view.SetIndex(1);
        std::stop_source stop;
        CountingCalls calls;
        int callsAfterStop = 0;
        calls.Hook = [&](int call) {
            if (call == at)
                stop.request_stop();
            else if (call > at)
                ++callsAfterStop;
        };
        TStringList found;
        EXPECT_FALSE(WalkFolder(dir.Path(), TScanFilter{}, found, {.stop = stop.get_token(), .calls = &calls}));
        EXPECT_EQ(callsAfterStop, 0);
        EXPECT_EQ(calls.Opened, calls.Closed);
        EXPECT_LE(found.Count(), all.Count());
        EXPECT_EQ(Entries(view), (std::vector<std::string>{"/old/a.jpg", "/old/b.jpg"}));
        EXPECT_EQ(view.GetIndex(), 1);
    }

    std::stop_source early;
    early.request_stop();
    CountingCalls calls;
    TStringList found;
    EXPECT_FALSE(WalkFolder(dir.Path(), TScanFilter(), found, {.stop = early.get_token(), .calls = &calls}));
    EXPECT_EQ(calls.Calls, 0);
}

TEST(FolderWalk, ProgressCountsPicturesAndEndsWithTheTotal)
{
    TempDir dir;
    MakeTree(dir, 6);
    struct Case {
        std::chrono::milliseconds interval;
        bool everyStep;  // an interval of 0 lets every new count through
    };
    for (const auto& c : {Case{std::chrono::milliseconds(0), true}, Case{std::chrono::hours(1), false}}) {
        std::vector<int> told;
        TStringList found;
        ASSERT_TRUE(WalkFolder(dir.Path(), TScanFilter(), found,
                               {.progress = [&](int n) { told.push_back(n); }, .progressInterval = c.interval}));
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), found.Count());
        EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
        if (c.everyStep)
            EXPECT_GE(told.size(), 6u);  // at least once per folder of pictures
        else
            EXPECT_EQ(told, std::vector<int>{found.Count()});
    }
    // A stopped walk does not claim to have finished.
    std::stop_source stop;
    stop.request_stop();
    int calls = 0;
    TStringList found;
    WalkFolder(dir.Path(), TScanFilter(), found, {.stop = stop.get_token(), .progress = [&](int) { ++calls; }});
    EXPECT_EQ(calls, 0);
}

// The window's way: the walk on a worker thread over a slow file system, the
// stop requested from the window's thread while the worker waits inside a
// call. The walk ends after that call, long before the tree is done.
TEST(FolderWalk, SlowFileSystemIsStoppedPromptlyFromAnotherThread)
{
    TempDir dir;
    MakeTree(dir, 40);
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;
    bool release = false;
    CountingCalls calls;
    std::atomic<int> callsAfterStop = 0;
    std::atomic<bool> stopped = false;
    calls.Hook = [&](int call) {
        if (stopped)
            ++callsAfterStop;
        if (call == 30) {  // the worker waits here until the window has asked it to stop
            std::unique_lock lock(mutex);
            inside = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    TView view(dir.Path() + "/");
    view.Add("/old/a.jpg");
    view.SetIndex(0);
    std::atomic<int> progress = 0;
    bool finished = true;
    TStringList found;
    std::jthread worker([&](std::stop_token stop) {
        finished = WalkFolder(dir.Path(), TScanFilter(), found,
                              {.stop = stop,
                               .progress = [&](int n) { progress = n; },
                               .progressInterval = std::chrono::milliseconds(0),
                               .calls = &calls});
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return inside; });
        stopped = true;
        worker.request_stop();
        release = true;
        changed.notify_all();
    }
    worker.join();
    EXPECT_FALSE(finished);
    EXPECT_EQ(callsAfterStop, 0);
    EXPECT_GT(progress, 0);
    EXPECT_LT(found.Count(), 200);
    EXPECT_EQ(calls.Opened, calls.Closed);
    EXPECT_EQ(Entries(view), std::vector<std::string>{"/old/a.jpg"});
}

TEST(FolderWalk, ResultOfAWorkerReplacesTheListInOneStep)
{
    TempDir dir;
    MakeTree(dir, 2);
    TView view(dir.Path() + "/");
    for (int i = 0; i < 12; ++i)
        view.Add("/old/" + std::to_string(i) + ".jpg");
    view.SetIndex(7);
    TStringList found;
    std::jthread([&, folder = dir.Path(), filter = TScanFilter{}](std::stop_token stop) {
        WalkFolder(folder, filter, found, {.stop = stop});
    }).join();
    const auto expected = Entries(found);
    view.SetScanResult(std::move(found));
    EXPECT_EQ(Entries(view), expected);
    EXPECT_EQ(view.GetIndex(), 7);
}

// A tree of plain folders needs no attribute query at all; the loop check is
// paid only where a link or a mount can lead back up.
TEST(FolderWalk, PlainFoldersAreNotQueried)
{
    TempDir dir;
    // Where a folder's own "." and its parent's listing agree on its inode.
    struct statfs fs {};
    ASSERT_EQ(statfs(dir.Path().c_str(), &fs), 0);
    if (fs.f_type != EXT4_SUPER_MAGIC && fs.f_type != TMPFS_MAGIC && fs.f_type != BTRFS_SUPER_MAGIC &&
        fs.f_type != XFS_SUPER_MAGIC)
        GTEST_SKIP() << "the temporary folder's file system (type " << std::hex << fs.f_type
                     << ") is not one whose listings are known to name a folder's inode alike";
    MakeTree(dir, 3);
    CountingCalls calls;
    TStringList found;
    WalkFolder(dir.Path(), TScanFilter(), found, {.calls = &calls});
    EXPECT_EQ(found.Count(), 15);
    EXPECT_EQ(calls.DirQueries, 0);
}

// A folder above mounted again below itself (mount --bind a a/b/bound) is
// listed by its parent as a folder. Its own "." then names another inode than
// the parent listed, and its attributes are those of the folder above: it is
// not entered again. Played here by a file system that reports just that.
class BindMountCalls : public CountingCalls {
public:
    explicit BindMountCalls(std::string bound) : FBound(std::move(bound)) {}

    int OpenDir(int parentFd, const char* name) override
    {
        const int fd = CountingCalls::OpenDir(parentFd, name);
        if (parentFd == AT_FDCWD)
            FRoot = fd;
        if (fd >= 0 && FBound == name)
            FBoundFd = fd;
        return fd;
    }
    long ReadEntries(int fd, void* buffer, size_t size) override
    {
        const long filled = CountingCalls::ReadEntries(fd, buffer, size);
        for (long offset = 0; fd == FBoundFd && offset < filled;) {
            auto* entry = reinterpret_cast<dirent64*>(static_cast<char*>(buffer) + offset);
            if (std::string_view(entry->d_name) == ".")
                entry->d_ino += 1000000;
            offset += entry->d_reclen;
        }
        return filled;
    }
    int StatDir(int fd, struct stat* st) override { return CountingCalls::StatDir(fd == FBoundFd ? FRoot : fd, st); }

private:
    std::string FBound;
    int FRoot = -1;
    int FBoundFd = -1;
};

TEST(FolderWalk, FolderMountedBelowItselfIsNotEnteredAgain)
{
    TempDir dir;
    dir.Write("a.jpg", "");
    dir.Write("b/bound/c.jpg", "");  // seen only while "bound" is not taken for the root
    dir.Write("b/other/d.jpg", "");
    BindMountCalls calls("bound");
    TStringList found;
    WalkFolder(dir.Path(), TScanFilter(), found, {.calls = &calls});
    EXPECT_EQ(found.Count(), 2);
    for (const auto& entry : Entries(found))
        EXPECT_EQ(entry.find("/bound/"), std::string::npos) << entry;
    EXPECT_EQ(calls.Opened, calls.Closed);
}

// Folders are opened relative to their parent, which knows no length limit;
// the walk still stops where a path gets too long for the system to open by
// name, as a walk by full paths did, so that every entry can be opened.
TEST(FolderWalk, PathsTooLongToOpenAreNotWalked)
{
    TempDir dir;
    const std::string name(100, 'd');
    int fd = open(dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    size_t length = dir.Path().size();
    std::vector<int> levels;
    while (length + 1 + name.size() + 6 < PATH_MAX + 300) {
        ASSERT_EQ(mkdirat(fd, name.c_str(), 0755), 0);
        const int child = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(child, 0);
        close(openat(child, "p.jpg", O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        levels.push_back(fd);
        fd = child;
        length += 1 + name.size();
    }
    levels.push_back(fd);

    TStringList found;
    EXPECT_TRUE(WalkFolder(dir.Path(), TScanFilter(), found));
    ASSERT_GT(found.Count(), 30);
    for (const auto& entry : Entries(found)) {
        EXPECT_LT(entry.size(), static_cast<size_t>(PATH_MAX) + 1 + 5);
        EXPECT_EQ(entry.substr(entry.size() - 6), "/p.jpg");
    }
    const std::string deepest = found.Strings(found.Count() - 1);
    const std::string folder = deepest.substr(0, deepest.size() - 6);
    EXPECT_LT(folder.size(), static_cast<size_t>(PATH_MAX));
    EXPECT_GE(folder.size() + 1 + name.size(), static_cast<size_t>(PATH_MAX));  // the next folder down was too long

    // The temporary folder cannot remove what it cannot name: take it down
    // from the bottom, one descriptor at a time.
    for (size_t i = levels.size() - 1; i > 0; --i) {
        unlinkat(levels[i], "p.jpg", 0);
        close(levels[i]);
        unlinkat(levels[i - 1], name.c_str(), AT_REMOVEDIR);
    }
    close(levels[0]);
}

class FailingClose : public TFolderCalls {
public:
    int CloseDir(int fd) override
    {
        TFolderCalls::CloseDir(fd);
        errno = EIO;
        return -1;
    }
};

TEST(FolderWalk, FailingCloseIsReportedAndTheWalkGoesOn)
{
    TempDir dir;
    dir.Write("a/x.jpg", "");
    dir.Write("b/y.jpg", "");
    FailingClose calls;
    TStringList found;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(WalkFolder(dir.Path(), TScanFilter(), found, {.calls = &calls}));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(found.Count(), 2);
    EXPECT_NE(errors.find("Unable to close directory: " + std::string(std::strerror(EIO))), std::string::npos)
        << errors;
}

// A file system that lists records no longer than their header, or running
// past what was read, ends the folder instead of the walk looping for ever.
class BrokenListing : public TFolderCalls {
public:
    long ReadEntries(int, void* buffer, size_t size) override
    {
        if (FDone || size < sizeof(dirent64))
            return 0;
        FDone = true;
        std::memset(buffer, 0, sizeof(dirent64));
        return sizeof(dirent64);  // d_reclen 0
    }

private:
    bool FDone = false;
};

TEST(FolderWalk, MalformedListingEndsTheFolder)
{
    TempDir dir;
    dir.Write("a.jpg", "");
    BrokenListing calls;
    TStringList found;
    EXPECT_TRUE(WalkFolder(dir.Path(), TScanFilter(), found, {.calls = &calls}));
    EXPECT_EQ(found.Count(), 0);
}

}  // namespace

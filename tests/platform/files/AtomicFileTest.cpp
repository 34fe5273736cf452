/*
 * Checks that WriteFileAtomic either replaces a file completely or throws EWriteError with the old
 * content intact, and that ReadWholeFile refuses unsuitable input. Each test builds real files,
 * links, folders or pipes in its own TempDir and then inspects the disk. Names lists a folder,
 * which is how leftover temporary files are noticed.
 */
#include "AtomicFile.h"
#include "Exception.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    closedir(dir);
    // readdir gives no fixed order, so sorting makes the comparison repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AtomicFile, ReplacesContentKeepsModeAndLeavesNoTemporaryFile)
{
    TempDir dir;
    const std::string path = dir.Write("entry.doc", "old");
    chmod(path.c_str(), 0640);
    // A temporary file left by an interrupted earlier write is cleaned up.
    dir.Write(".entry.doc.tavrin-tmp-abcdef", "half");

    WriteFileAtomic(path, "new content");
    EXPECT_EQ(ReadFileBytes(path), "new content");
    struct stat st {};
    stat(path.c_str(), &st);
    // The mask drops the file type bits, leaving only the permission and special bits to compare
    // with 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"entry.doc"});
}

TEST(AtomicFile, WritesThroughASymbolicLink)
{
    TempDir dir;
    const std::string target = dir.Write("real.ini", "old");
    const std::string link = dir.File("link.ini");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    WriteFileAtomic(link, "new");
    EXPECT_EQ(ReadFileBytes(target), "new");
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report the target, hiding a link
    // that had been replaced by a plain file.
    lstat(link.c_str(), &st);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(AtomicFile, RefusalsLeaveTheOldFileAndNoTemporaryFile)
{
    TempDir dir;
    const std::string readOnly = dir.Write("ro.ini", "keep");
    // The folder stays writable here, and renaming over a file needs only folder permission, so
    // the refusal has to come from the file's own mode.
    chmod(readOnly.c_str(), 0444);
    EXPECT_THROW(WriteFileAtomic(readOnly, "new"), EWriteError);
    EXPECT_EQ(ReadFileBytes(readOnly), "keep");

    const std::string folder = dir.MakeDir("locked");
    const std::string inLocked = dir.Write("locked/a.doc", "keep");
    chmod(folder.c_str(), 0555);
    EXPECT_THROW(WriteFileAtomic(inLocked, "new"), EWriteError);
    EXPECT_EQ(ReadFileBytes(inLocked), "keep");
    // Entries can't be removed from a folder without write permission, so it is restored before
    // cleanup.
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(Names(folder), std::vector<std::string>{"a.doc"});

    dir.MakeDir("adir");
    try {
        WriteFileAtomic(dir.File("adir"), "x");
        FAIL() << "a folder was overwritten";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Error(), EISDIR);
        EXPECT_NE(std::string(e.what()).find(dir.File("adir")), std::string::npos);
    }
    EXPECT_THROW(WriteFileAtomic(dir.File("no/such/folder/x"), "x"), EWriteError);
}

TEST(AtomicFile, ReadingRefusesWhatWouldHangOrFillMemory)
{
    TempDir dir;
    const std::string fifo = dir.File("entry.doc");
    // Opening a pipe for reading normally waits for a writer, and none ever comes here.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    EXPECT_THROW(ReadWholeFile(fifo), Exception);  // must not block
    dir.MakeDir("folder.doc");
    EXPECT_THROW(ReadWholeFile(dir.File("folder.doc")), Exception);
    const std::string big = dir.Write("big.doc", std::string(100, 'x'));
    // The limit is inclusive: 100 bytes fail against 99 but load against 100.
    EXPECT_THROW(ReadWholeFile(big, 99), Exception);
    EXPECT_EQ(ReadWholeFile(big, 100).size(), 100u);
    EXPECT_THROW(ReadWholeFile(dir.File("missing")), Exception);
}

}  // namespace

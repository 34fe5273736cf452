/*
 * Runs the file helpers against real entries in a fresh temporary folder and compares what they
 * report with what the test has just put there. Type, size and mode come from the status lookups;
 * lock files, temporary names and the swap of two paths are judged by what is left on disk
 * afterwards. Failures show as empty or false results and, in two places, as an errno that has to
 * be checked before another call can change it.
 */
#include "Files.h"
#include "FileStamp.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>

namespace {

// What each kind of entry looks like through stat and lstat.
TEST(Files, StatusTellsTheKindOfEachEntry)
{
    TempDir dir;
    const std::string file = dir.Write("file.txt", "12345");
    const std::string folder = dir.MakeDir("folder");
    ASSERT_EQ(symlink(file.c_str(), dir.File("link").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("gone").c_str(), dir.File("dangling").c_str()), 0);
    const struct {
        std::string path;
        std::optional<TFileType> followed;  // nothing: stat fails
        std::optional<TFileType> itself;
    } cases[] = {
        {file, TFileType::Regular, TFileType::Regular},          {folder, TFileType::Folder, TFileType::Folder},
        {dir.File("link"), TFileType::Regular, TFileType::Link}, {dir.File("dangling"), std::nullopt, TFileType::Link},
        {dir.File("missing"), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<TFileStatus> followed = StatusOf(c.path);
        const std::optional<TFileStatus> itself = LinkStatusOf(c.path);
        EXPECT_EQ(followed ? std::optional(followed->type) : std::nullopt, c.followed) << c.path;
        EXPECT_EQ(itself ? std::optional(itself->type) : std::nullopt, c.itself) << c.path;
        // A dangling link counts as nothing, as NothingAt must agree with the lookup that follows
        // links: StatusOf is empty there while LinkStatusOf still says Link.
        EXPECT_EQ(NothingAt(c.path), !c.followed) << c.path;
    }
    const std::optional<TFileStatus> status = StatusOf(file);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->size, 5);
    EXPECT_TRUE(status->ownedByUser);
    ASSERT_TRUE(ChangeMode(file, 0640));
    EXPECT_EQ(StatusOf(file)->mode, 0640u);
}

TEST(Files, LockIsExclusiveUntilItsOwnerGoes)
{
    TempDir dir;
    const std::string path = dir.File("owner.lock");
    std::optional<TFileLock> held = TFileLock::CreateLocked(path);
    ASSERT_TRUE(held);
    EXPECT_FALSE(TFileLock::CreateLocked(path)) << "an existing file is never created again";
    EXPECT_FALSE(TFileLock::LockExisting(path));
    // Destroying the owner gives up the lock but leaves the file, so the same path can then be
    // locked as an existing one.
    held.reset();
    EXPECT_TRUE(TFileLock::LockExisting(path));
    EXPECT_FALSE(TFileLock::LockExisting(dir.File("missing.lock")));
}

TEST(Files, TemporariesAndExchangeLeaveTheRightNames)
{
    TempDir dir;
    // The X's are a pattern that the call overwrites in this very string, so afterwards it holds
    // the name really made.
    std::string file = dir.File(".book.XXXXXX");
    const int fd = MakeTempFile(file);
    ASSERT_GE(fd, 0);
    EXPECT_NE(file, dir.File(".book.XXXXXX"));
    EXPECT_TRUE(SyncDescriptor(fd));
    CloseDescriptor(fd);
    std::string folder = dir.File(".pictures.XXXXXX");
    ASSERT_TRUE(MakeTempFolder(folder));
    EXPECT_EQ(StatusOf(folder)->type, TFileType::Folder);

    // Swapping two names in one step needs support from the system and the file system; a refusal
    // for lack of it passes too.
    if (ExchangePaths(file, folder)) {
        EXPECT_EQ(StatusOf(file)->type, TFileType::Folder);
        EXPECT_EQ(StatusOf(folder)->type, TFileType::Regular);
    } else {
        EXPECT_TRUE(errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) << errno;
    }
    RemoveUnlessFolder(file);
    RemoveUnlessFolder(folder);
    // One plus zero or zero plus one: which name holds the folder depends on whether the swap took
    // place.
    EXPECT_EQ(StatusOf(file).has_value() + StatusOf(folder).has_value(), 1) << "only the folder stays";
    EXPECT_FALSE(MakeFolder(dir.File("missing/child")));
    EXPECT_EQ(errno, ENOENT);
}

// The refresh's stamps, folder by folder, are the stamps of the files.
TEST(Files, FolderStampsMatchTheStampOfEachFile)
{
    TempDir dir;
    dir.Write("a/one.doc", "1");
    dir.Write("a/two.doc", "22");
    dir.Write("b/three.doc", "333");
    dir.MakeDir("b/folder.doc");
    // One object serves the whole loop and comes back to a/ after b/, so nothing it keeps for one
    // folder may answer for the other.
    TFolderStamps stamps;
    for (const auto& [folder, name] :
         {std::pair{"a/", "one.doc"}, std::pair{"a/", "two.doc"}, std::pair{"b/", "three.doc"},
          std::pair{"b/", "folder.doc"}, std::pair{"a/", "missing.doc"}}) {
        const std::string full = dir.File(std::string(folder) + name);
        EXPECT_EQ(stamps.StampOf(dir.File(folder), name, full), StampOf(full)) << full;
    }
}

}  // namespace

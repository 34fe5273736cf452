#include "FileChange.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace {

TEST(FileChange, BackupPathDropsTheLastExtensionOnlyAndStaysBesideTheFile)
{
    const struct {
        const char* path;
        const char* backup;
    } cases[] = {
        {"/out/beach.jpg", "/out/beach.BAK"}, {"/out/beach.JPG", "/out/beach.BAK"},
        {"/out/notes", "/out/notes.BAK"},     {"/out/a.b.jpg", "/out/a.b.BAK"},
        {"/out.d/photo", "/out.d/photo.BAK"}, {"/out/beach.BAK", "/out/beach.BAK"},
        {"beach.jpg", "beach.BAK"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BackupPath(c.path), c.backup) << c.path;
}

bool Exists(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// One folder "f" holding the file "beach.jpg" (unless a case removes it) and
// whatever the case adds; the case then moves or deletes "f/beach.jpg".
struct ChangeCase {
    const char* name;
    std::function<void(const TempDir&)> arrange;
    bool acts;
};

const ChangeCase kCases[] = {
    {"plain file", [](const TempDir&) {}, true},
    {"missing file", [](const TempDir& d) { std::filesystem::remove(d.File("f/beach.jpg")); }, false},
    {"a folder under the name",
     [](const TempDir& d) {
         std::filesystem::remove(d.File("f/beach.jpg"));
         d.Write("f/beach.jpg/inside.txt", "kept");
     },
     false},
    {"file without write bits", [](const TempDir& d) { chmod(d.File("f/beach.jpg").c_str(), 0444); }, false},
    {"folder without write bits", [](const TempDir& d) { chmod(d.File("f").c_str(), 0555); }, false},
};

TEST(FileChange, MoveToBackupNeverReplacesAndHonoursProtection)
{
    for (const ChangeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.Write("f/beach.jpg", "picture");
        c.arrange(dir);
        const bool wasThere = Exists(path);
        EXPECT_EQ(MoveToBackup(path), c.acts);
        EXPECT_EQ(Exists(dir.File("f/beach.BAK")), c.acts);
        EXPECT_EQ(Exists(path), wasThere && !c.acts);
        if (c.acts) {
            EXPECT_EQ(ReadFileBytes(dir.File("f/beach.BAK")), "picture");
        }
    }
}

TEST(FileChange, MoveToBackupLeavesAnExistingBackupOfAnyKind)
{
    for (const bool backupIsFolder : {false, true}) {
        SCOPED_TRACE(backupIsFolder ? "folder" : "file");
        TempDir dir;
        const std::string path = dir.Write("beach.jpg", "new");
        if (backupIsFolder)
            dir.Write("beach.BAK/inside.txt", "old");
        else
            dir.Write("beach.BAK", "old");
        EXPECT_FALSE(MoveToBackup(path));
        EXPECT_EQ(ReadFileBytes(path), "new");
        EXPECT_EQ(ReadFileBytes(backupIsFolder ? dir.File("beach.BAK/inside.txt") : dir.File("beach.BAK")), "old");
    }
}

TEST(FileChange, DeleteFileRemovesOnlyAnUnprotectedFile)
{
    for (const ChangeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.Write("f/beach.jpg", "picture");
        c.arrange(dir);
        const bool wasThere = Exists(path);
        EXPECT_EQ(DeleteFile(path), c.acts);
        EXPECT_EQ(Exists(path), wasThere && !c.acts);
    }
}

}  // namespace

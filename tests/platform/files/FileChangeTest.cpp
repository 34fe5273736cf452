#include "FileChange.h"
#include "TempDir.h"
#include "UserFolders.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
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
// whatever the case adds; the case then moves, deletes or trashes
// "f/beach.jpg".
struct ChangeCase {
    const char* name;
    std::function<void(const TempDir&)> arrange;
    bool acts;
    TTrashOutcome trash;
};

const ChangeCase kCases[] = {
    {"plain file", [](const TempDir&) {}, true, TTrashOutcome::Trashed},
    {"missing file", [](const TempDir& d) { std::filesystem::remove(d.File("f/beach.jpg")); }, false,
     TTrashOutcome::Missing},
    {"a folder under the name",
     [](const TempDir& d) {
         std::filesystem::remove(d.File("f/beach.jpg"));
         d.Write("f/beach.jpg/inside.txt", "kept");
     },
     false, TTrashOutcome::Missing},
    {"file without write bits", [](const TempDir& d) { chmod(d.File("f/beach.jpg").c_str(), 0444); }, false,
     TTrashOutcome::Protected},
    {"folder without write bits", [](const TempDir& d) { chmod(d.File("f").c_str(), 0555); }, false,
     TTrashOutcome::Protected},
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

// A diary file moved beside its renamed picture: into another folder, never
// over what is there, and never a protected file or out of or into a
// protected folder.
TEST(FileChange, MoveWithoutReplacingNeverReplacesAndHonoursProtection)
{
    const struct {
        const char* name;
        std::function<void(const TempDir&)> arrange;
        TMoveOutcome outcome;
    } cases[] = {
        {"to a free name in another folder", [](const TempDir&) {}, TMoveOutcome::Moved},
        {"a file at the target", [](const TempDir& d) { d.Write("g/new.doc", "other entry"); },
         TMoveOutcome::TargetTaken},
        {"a folder at the target", [](const TempDir& d) { d.Write("g/new.doc/inside.txt", "other entry"); },
         TMoveOutcome::TargetTaken},
        {"nothing to move", [](const TempDir& d) { std::filesystem::remove(d.File("f/old.doc")); },
         TMoveOutcome::Missing},
        {"file without write bits", [](const TempDir& d) { chmod(d.File("f/old.doc").c_str(), 0444); },
         TMoveOutcome::Protected},
        {"target folder without write bits", [](const TempDir& d) { chmod(d.File("g").c_str(), 0555); },
         TMoveOutcome::Protected},
        {"target folder missing", [](const TempDir& d) { std::filesystem::remove(d.File("g")); },
         TMoveOutcome::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string from = dir.Write("f/old.doc", "entry");
        dir.MakeDir("g");
        const std::string to = dir.File("g/new.doc");
        c.arrange(dir);
        const bool wasThere = Exists(from);
        const std::string before = Exists(to) && !std::filesystem::is_directory(to) ? ReadFileBytes(to) : "";
        const TMoveResult result = MoveWithoutReplacing(from, to);
        EXPECT_EQ(result.outcome, c.outcome) << result.reason;
        const bool moved = c.outcome == TMoveOutcome::Moved;
        EXPECT_EQ(Exists(from), wasThere && !moved);
        if (moved) {
            EXPECT_EQ(ReadFileBytes(to), "entry");
        } else if (!before.empty()) {
            EXPECT_EQ(ReadFileBytes(to), before);
        }
        chmod(dir.File("g").c_str(), 0755);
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
        errno = 0;
        const bool deleted = DeleteFile(path);
        const int error = errno;
        EXPECT_EQ(deleted, c.acts);
        EXPECT_EQ(Exists(path), wasThere && !c.acts);
        // The reason a refusal gives, for the message that reports it.
        if (!c.acts) {
            EXPECT_EQ(error, wasThere ? EPERM : ENOENT);
        }
    }
}

// Each test trashes into a home Trash of its own, made by MoveToTrash.
class Trash : public ::testing::Test {
protected:
    TempDir dir;
    ScopedVariable data{"XDG_DATA_HOME", dir.File("data")};
};

// What a file manager needs to put a file back: the file in files/, its
// record in info/ with the path it came from and the time it went. Two
// files of one name from two folders both keep theirs.
TEST_F(Trash, MoveToTrashKeepsWhatAFileManagerRestoresFrom)
{
    const struct {
        const char* name;
        const char* bytes;
    } files[] = {{"pics/beach.jpg", "picture"},
                 {"pics/beach.doc", "entry"},
                 {"more/beach.jpg", "another"},
                 {"pics/a walk é.jpg", "spaced"}};
    std::vector<TrashEntry> trashed;
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        const std::string path = dir.Write(f.name, f.bytes);
        const TTrashResult result = MoveToTrash(path);
        if (result.outcome == TTrashOutcome::NoTrash)
            GTEST_SKIP() << "no Trash takes " << path << " here: " << result.reason;
        ASSERT_EQ(result.outcome, TTrashOutcome::Trashed);
        EXPECT_FALSE(Exists(path));
        if (result.pathInTrash.rfind(dir.File("data/Trash/files/"), 0) != 0) {
            std::filesystem::rename(result.pathInTrash, path);
            GTEST_SKIP() << "the file went to " << result.pathInTrash
                         << ", not to the home Trash: the temporary folder and home lie on two file systems";
        }
        const std::optional<TrashEntry> entry = TrashRecordOf(result.pathInTrash);
        ASSERT_TRUE(entry) << "no record for " << result.pathInTrash;
        EXPECT_EQ(entry->originalPath, path);
        EXPECT_TRUE(QDateTime::fromString(QString::fromStdString(entry->deletionDate), Qt::ISODate).isValid())
            << entry->deletionDate;
        EXPECT_EQ(ReadFileBytes(result.pathInTrash), f.bytes);
        trashed.push_back(*entry);
    }
    struct stat trash {};
    ASSERT_EQ(stat(dir.File("data/Trash").c_str(), &trash), 0);
    EXPECT_EQ(trash.st_mode & 077, 0u) << "the Trash is the user's alone";

    for (size_t i = 0; i < trashed.size(); ++i) {
        ASSERT_TRUE(RestoreFromTrash(trashed[i]));
        EXPECT_EQ(ReadFileBytes(dir.File(files[i].name)), files[i].bytes);
    }
}

// A file that is not there, a folder and a protected file stay as they are
// and nothing enters the Trash.
TEST_F(Trash, MoveToTrashTakesOnlyAFileItMayChange)
{
    for (const ChangeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir files;
        const std::string path = files.Write("f/beach.jpg", "picture");
        c.arrange(files);
        const bool wasThere = Exists(path);
        const TTrashResult result = MoveToTrash(path);
        if (result.outcome == TTrashOutcome::NoTrash)
            GTEST_SKIP() << "no Trash takes " << path << " here: " << result.reason;
        EXPECT_EQ(result.outcome, c.trash);
        EXPECT_EQ(Exists(path), wasThere && c.trash != TTrashOutcome::Trashed);
        if (c.trash != TTrashOutcome::Trashed) {
            EXPECT_FALSE(FindInTrash(path));
        }
    }
}

// Where no Trash can be had, the file stays where it was, and the reason
// says so. Nothing is moved anywhere else instead (Qt 6.4, finding no
// Trash, moves the file into "files" under the current folder).
TEST_F(Trash, MoveToTrashWithoutATrashLeavesTheFileWhereItWas)
{
    const std::string path = dir.Write("pics/beach.jpg", "picture");
    const std::string cwdFiles = (std::filesystem::current_path() / "files").string();
    const bool cwdHadFiles = Exists(cwdFiles);
    dir.Write("blocked/Trash", "a file where the Trash would be");
    dir.Write("plain", "a file where the data folder's parent would be");
    for (const std::string& dataFolder : {dir.File("blocked"), dir.File("plain/share")}) {
        SCOPED_TRACE(dataFolder);
        const ScopedVariable blocked("XDG_DATA_HOME", dataFolder);
        const TTrashResult result = MoveToTrash(path);
        EXPECT_EQ(result.outcome, TTrashOutcome::NoTrash);
        EXPECT_NE(result.reason.find("no Trash"), std::string::npos) << result.reason;
        EXPECT_EQ(ReadFileBytes(path), "picture");
        EXPECT_EQ(Exists(cwdFiles), cwdHadFiles);
    }
}

// Qt spells file names in UTF-8 only; another name is refused with a reason
// that says so, rather than as a file that is not there.
TEST_F(Trash, MoveToTrashRefusesANameThatIsNotUtf8)
{
    const std::string path = dir.Write("caf\xE9.jpg", "picture");
    const TTrashResult result = MoveToTrash(path);
    EXPECT_EQ(result.outcome, TTrashOutcome::NoTrash);
    EXPECT_NE(result.reason.find("UTF-8"), std::string::npos) << result.reason;
    EXPECT_EQ(ReadFileBytes(path), "picture");
}

}  // namespace

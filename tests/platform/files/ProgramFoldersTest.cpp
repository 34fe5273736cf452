/*
 * Checks where the program keeps its files: beside itself when its own folder can be written to,
 * otherwise in a configuration folder made on demand. ChooseProgramFolders gets the program's
 * path, that configuration folder, the Pictures folder and the home folder, and returns the paths
 * without saving anything there. The last test covers FolderWritable by itself.
 */
#include "ProgramFolders.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Puts a folder's permissions back before it is removed.
struct Locked {
    std::string folder;
    // Takes the write bits from owner, group and others but leaves the folder readable and
    // searchable.
    explicit Locked(std::string f) : folder(std::move(f)) { chmod(folder.c_str(), 0555); }
    ~Locked() { chmod(folder.c_str(), 0755); }
};

TEST(ProgramFolders, AWritableProgramFolderKeepsEverythingBesideTheProgram)
{
    TempDir dir;
    const std::string bin = dir.MakeDir("bin");
    const TProgramFolders folders =
        ChooseProgramFolders(bin + "/tavrin", dir.File("config/tavrin"), dir.MakeDir("Pictures"), dir.Path());
    EXPECT_TRUE(folders.besideProgram);
    EXPECT_EQ(folders.settingsFile, bin + "/tavrin.ini");
    EXPECT_EQ(folders.listFolder, bin + "/");
    // firstScanFolder ends in a slash here and settingsScanFolder does not; in the read-only case
    // below both are the bare Pictures path.
    EXPECT_EQ(folders.firstScanFolder, bin + "/");
    EXPECT_EQ(folders.settingsScanFolder, bin);
    struct stat st {};
    EXPECT_NE(stat(dir.File("config").c_str(), &st), 0);  // nothing made that is not needed
}

TEST(ProgramFolders, AReadOnlyProgramFolderKeepsThemInTheConfigurationFolder)
{
    TempDir dir;
    const std::string bin = dir.MakeDir("bin");
    // Declared after dir and so destroyed before it: the write bits are back by the time the
    // temporary folder is cleared.
    const Locked locked(bin);
    // Neither config nor config/tavrin exists yet, so two levels have to be made.
    const std::string config = dir.File("config/tavrin");
    const std::string pictures = dir.MakeDir("Pictures");
    const TProgramFolders folders = ChooseProgramFolders(bin + "/tavrin", config, pictures, dir.Path());
    EXPECT_FALSE(folders.besideProgram);
    EXPECT_EQ(folders.settingsFile, config + "/tavrin.ini");
    EXPECT_EQ(folders.listFolder, config + "/");
    EXPECT_EQ(folders.firstScanFolder, pictures);
    EXPECT_EQ(folders.settingsScanFolder, pictures);
    EXPECT_TRUE(FolderWritable(config)) << "the configuration folder is made when missing";

    // Without a Pictures folder the home folder is scanned.
    EXPECT_EQ(ChooseProgramFolders(bin + "/tavrin", config, dir.File("none"), dir.Path()).firstScanFolder, dir.Path());
}

TEST(ProgramFolders, AConfigurationFolderThatCannotBeMadeIsLeftForTheSaveToReport)
{
    TempDir dir;
    const std::string bin = dir.MakeDir("bin");
    const Locked locked(bin);
    dir.Write("file", "not a folder");
    // A regular file stands where the parent folder should be, so nothing can be made below it;
    // the path is still returned and no exception is expected.
    const TProgramFolders folders = ChooseProgramFolders(bin + "/tavrin", dir.File("file/tavrin"), "", dir.Path());
    EXPECT_FALSE(folders.besideProgram);
    EXPECT_EQ(folders.settingsFile, dir.File("file/tavrin/tavrin.ini"));
}

TEST(ProgramFolders, WritableMeansAWriteBitAndTheSystemsLeave)
{
    TempDir dir;
    const std::string open = dir.MakeDir("open");
    EXPECT_TRUE(FolderWritable(open));
    EXPECT_FALSE(FolderWritable(dir.Write("file", "x")));
    EXPECT_FALSE(FolderWritable(dir.File("missing")));
    // The proc file system takes no new entries, whoever asks.
    EXPECT_FALSE(FolderWritable("/proc/self"));
    const Locked locked(open);
    EXPECT_FALSE(FolderWritable(open));  // even for root
}

}  // namespace

/*
 * Checks how settings pass between the ini file and TEnvironment. The constructor derives the
 * file's path from that of the executable and loads it, with defaults for what is missing or
 * unusable, and Save writes the values back. Round-trip tests set values and save in an inner
 * scope, then build a second TEnvironment, so that what it returns can only have come through the
 * file. Other tests write the file by hand first, or compare its bytes afterwards, to fix the
 * format itself.
 */
#include "Exception.h"
#include "IniFile.h"
#include "TempDir.h"
#include "caEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(Environment, FirstRunTakesDefaultsAndWritesEveryKey)
{
    TempDir dir;
    // No such program is created: only its path matters, which places tavrin.ini beside it and
    // supplies the default scan folder.
    const std::string exe = dir.File("tavrin");
    {
        TEnvironment env(exe);
        EXPECT_EQ(env.GetIniPath(), dir.File("tavrin.ini"));
        EXPECT_EQ(env.GetTop(), 150);
        EXPECT_EQ(env.GetLeft(), 300);
        EXPECT_EQ(env.GetHeight(), 700);
        EXPECT_EQ(env.GetWidth(), 686);
        EXPECT_EQ(env.GetPreviewHeight(), 400);
        EXPECT_TRUE(env.GetDocVisible());
        EXPECT_EQ(env.GetScanPath(), dir.Path());
        EXPECT_EQ(env.GetSlideDelay(), 3000);
        EXPECT_EQ(env.GetSequenceType(), TStep::Next);
        EXPECT_TRUE(env.GetSaveIndex());
        EXPECT_EQ(env.GetPicIndex(), -1);
        EXPECT_FALSE(env.GetRepeat());
        EXPECT_TRUE(env.GetAutoRotate());
        EXPECT_FALSE(env.GetSlideCaption());
        EXPECT_TRUE(env.GetFilter().GetJpg());
        EXPECT_FALSE(env.GetFilter().GetBmp());
        // This must come before Save, which creates the file; a nonzero result from stat means
        // that it is not there yet.
        struct stat st {};
        EXPECT_NE(stat(env.GetIniPath().c_str(), &st), 0) << "loading must not create the file";
        env.Save();
    }
    // Comparing every byte fixes the order of sections and keys, the CRLF line ends and the
    // spelling "SeguenceType". That spelling is the key as stored: a file with "SequenceType" is
    // read as if it had no such setting, so correcting it here and in the program would lose
    // people's saved values.
    EXPECT_EQ(ReadFileBytes(dir.File("tavrin.ini")),
              "[Form]\r\nTop=150\r\nLeft=300\r\nHeight=700\r\nWidth=686\r\nPreviewHeight=400\r\nDocVisible=1\r\n"
              "[View]\r\nScanPath=" +
                  dir.Path() +
                  "\r\nSlideDelay=3000\r\nSeguenceType=1\r\nSaveIndex=1\r\n"
                  "PicIndex=-1\r\nPicPath=\r\nRepeat=0\r\nAutoRotate=1\r\nSlideCaption=0\r\n"
                  "[File Filter]\r\nJPG=1\r\nBMP=0\r\n"
                  "[Export]\r\nFolder=\r\nFormat=PDF\r\nEntryPerPage=0\r\n");
}

// Export Diary's last answers outlast the run; a kind of book the program
// does not know reads as a PDF, and a folder whose name would break its
// line in the file is not kept.
TEST(Environment, ExportAnswersRoundTrip)
{
    // In the last case the break would put a "Format=HTML" line ahead of the real "Format=PDF". As
    // the first of two equal keys wins, the book would come back as HTML, so the whole folder is
    // dropped and the other two answers must survive unharmed.
    const struct {
        const char* name;
        std::string folder;
        bool html, entryPerPage;
        std::string keptFolder;
    } cases[] = {
        {"an HTML folder, one entry a page", "/home/me/Books", true, true, "/home/me/Books"},
        {"a PDF, flowing", "/home/me/Documents", false, false, "/home/me/Documents"},
        {"a folder with a line break", "/home/me/a\nFormat=HTML", false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            TEnvironment env(dir.File("tavrin"));
            EXPECT_EQ(env.GetExportFolder(), "");
            EXPECT_FALSE(env.GetExportHtml());
            EXPECT_FALSE(env.GetExportEntryPerPage());
            env.SetExportFolder(c.folder);
            env.SetExportHtml(c.html);
            env.SetExportEntryPerPage(c.entryPerPage);
            env.Save();
        }
        // Built only after the first environment has gone out of scope.
        const TEnvironment again(dir.File("tavrin"));
        EXPECT_EQ(again.GetExportFolder(), c.keptFolder);
        EXPECT_EQ(again.GetExportHtml(), c.html);
        EXPECT_EQ(again.GetExportEntryPerPage(), c.entryPerPage);
    }
    // The stored word is matched without regard to case, so "html" typed by hand still counts.
    for (const auto& [stored, html] : {std::pair{"html", true}, std::pair{"Word", false}}) {
        TempDir dir;
        dir.Write("tavrin.ini", std::string("[Export]\nFormat=") + stored + "\n");
        EXPECT_EQ(TEnvironment(dir.File("tavrin")).GetExportHtml(), html) << stored;
    }
}

TEST(Environment, SettingsFileIsNamedAfterTheExecutable)
{
    // Only an extension in the last part of the path is replaced. The dot in "my.app" belongs to a
    // folder, so the second name simply gains ".ini".
    EXPECT_EQ(TEnvironment("/nowhere/bin/prog.exe").GetIniPath(), "/nowhere/bin/prog.ini");
    EXPECT_EQ(TEnvironment("/nowhere/my.app/prog").GetIniPath(), "/nowhere/my.app/prog.ini");
}

// One settings file and what loading it must give. The name becomes part of the test's name, so it
// may hold only letters, digits and underscores and must be unique.
struct LoadCase {
    const char* name;
    std::string ini;
    TStep sequence;
    int picIndex;
    int slideDelay;
    bool jpg;
    bool bmp;
    // Has a default so that cases about other keys can leave it out.
    bool autoRotate = true;
};

class EnvironmentLoad : public ::testing::TestWithParam<LoadCase> {};

// A value is replaced only where it cannot be used: sequence 7 becomes Next, but a delay of -5 is
// a readable number and stays. Every case checks all the fields, so a bad key that disturbed its
// neighbours would show.
TEST_P(EnvironmentLoad, RepairsOnlyWhatItMust)
{
    TempDir dir;
    dir.Write("tavrin.ini", GetParam().ini);
    TEnvironment env(dir.File("tavrin"));
    EXPECT_EQ(env.GetSequenceType(), GetParam().sequence);
    EXPECT_EQ(env.GetPicIndex(), GetParam().picIndex);
    EXPECT_EQ(env.GetSlideDelay(), GetParam().slideDelay);
    EXPECT_EQ(env.GetFilter().GetJpg(), GetParam().jpg);
    EXPECT_EQ(env.GetFilter().GetBmp(), GetParam().bmp);
    EXPECT_EQ(env.GetAutoRotate(), GetParam().autoRotate);
}

// For AutoRotate only a number equal to zero means off, in hex as well; text and an empty value
// leave the default, on. SequenceTwo proves that a valid number is really read, since the other
// sequence cases all end at the default. IndexIgnoredWithoutSaveIndex gives -1 although 12 is
// stored, because the index counts only while SaveIndex is on.
INSTANTIATE_TEST_SUITE_P(
    Files, EnvironmentLoad,
    ::testing::Values(
        LoadCase{"SequenceZero", "[View]\nSeguenceType=0\n", TStep::Next, -1, 3000, true, false},
        LoadCase{"SequenceSeven", "[View]\nSeguenceType=7\n", TStep::Next, -1, 3000, true, false},
        LoadCase{"SequenceTwo", "[View]\nSeguenceType=2\n", TStep::Previous, -1, 3000, true, false},
        LoadCase{"SequenceSpelledWithQ", "[View]\nSequenceType=2\n", TStep::Next, -1, 3000, true, false},
        LoadCase{"IndexIgnoredWithoutSaveIndex", "[View]\nSaveIndex=0\nPicIndex=12\n", TStep::Next, -1, 3000, true,
                 false},
        LoadCase{"IndexKept", "[View]\nPicIndex=12\n", TStep::Next, 12, 3000, true, false},
        LoadCase{"NegativeDelayKept", "[View]\nSlideDelay=-5\n", TStep::Next, -1, -5, true, false},
        LoadCase{"BothFiltersOff", "[File Filter]\nJPG=0\nBMP=0\n", TStep::Next, -1, 3000, false, false},
        LoadCase{"Garbage", "[View]\nSlideDelay=fast\nSeguenceType=\n\x01\x02garbage\n[File Filter\nBMP=yes",
                 TStep::Next, -1, 3000, true, false},
        LoadCase{"AutoRotateOff", "[View]\nAutoRotate=0\n", TStep::Next, -1, 3000, true, false, false},
        LoadCase{"AutoRotateOffInHex", "[View]\nAutoRotate=0x0\n", TStep::Next, -1, 3000, true, false, false},
        LoadCase{"AutoRotateAnyNumberIsOn", "[View]\nAutoRotate=-3\n", TStep::Next, -1, 3000, true, false, true},
        LoadCase{"AutoRotateTextIsOn", "[View]\nAutoRotate=no\n", TStep::Next, -1, 3000, true, false, true},
        LoadCase{"AutoRotateEmptyIsOn", "[View]\nAutoRotate=\n", TStep::Next, -1, 3000, true, false, true},
        LoadCase{"AutoRotateInOtherSectionIgnored", "[Form]\nAutoRotate=0\n", TStep::Next, -1, 3000, true, false, true},
        LoadCase{"DuplicateKeysFirstWins", "[View]\nSlideDelay=10\nSlideDelay=20\n", TStep::Next, -1, 10, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Environment, ScanPathFallsBackToTheProgramFolder)
{
    TempDir dir;
    dir.MakeDir("pics");
    for (const auto& [stored, expected] : std::vector<std::pair<std::string, std::string>>{
             {dir.File("pics"), dir.File("pics")}, {dir.File("deleted"), dir.Path()}, {"", dir.Path()}}) {
        // Each round overwrites the whole file, and a new TEnvironment then loads it. A stored
        // folder is used only if it still exists.
        dir.Write("tavrin.ini", "[View]\nScanPath=" + stored + "\n");
        EXPECT_EQ(TEnvironment(dir.File("tavrin")).GetScanPath(), expected) << stored;
    }
}

TEST(Environment, SaveWritesMinusOneWithoutSaveIndexAndKeepsOtherLines)
{
    TempDir dir;
    dir.Write("tavrin.ini", "; mine\n[View]\nSaveIndex=0\nPicIndex=12\nSeguenceType=9\nExtra=1\n");
    TEnvironment env(dir.File("tavrin"));
    // A usable index is set on purpose, so that the -1 in the file must come from SaveIndex being
    // off.
    env.SetPicIndex(5);
    env.Save();
    const TIniFile ini(dir.File("tavrin.ini"));
    // The fallback of 0 differs from the expected -1, so a key that was never written would fail
    // here. The same holds for the next check, where 9 was repaired to Next and saved as 1.
    EXPECT_EQ(ini.ReadInteger("View", "PicIndex", 0), -1);
    EXPECT_EQ(ini.ReadInteger("View", "SeguenceType", 0), 1);
    EXPECT_EQ(ini.ReadString("View", "Extra", ""), "1");
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // file still begins with the person's own comment.
    EXPECT_EQ(ReadFileBytes(dir.File("tavrin.ini")).rfind("; mine\n", 0), 0u);
}

// The stored picture's path goes and comes with its index: kept while
// SaveIndex is on, never one that would break its line in the file.
TEST(Environment, ThePicturePathIsKeptBesideItsIndex)
{
    // Both CR and LF count as line breaks. Only the path is dropped for them: the index beside it
    // is still expected to be 7.
    const struct {
        const char* name;
        bool saveIndex;
        std::string path;
        std::string kept;
    } cases[] = {
        {"kept", true, "/pictures/2024/IMG 0001.jpg", "/pictures/2024/IMG 0001.jpg"},
        {"not without SaveIndex", false, "/pictures/a.jpg", ""},
        {"not with a line break in it", true, "/pictures/a\nSaveIndex=0\n.jpg", ""},
        {"not with a carriage return in it", true, "/pictures/a\r.jpg", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        {
            TEnvironment env(dir.File("tavrin"));
            env.SetSaveIndex(c.saveIndex);
            env.SetPicIndex(7);
            env.SetPicPath(c.path);
            env.Save();
        }
        // The added section repeats SaveIndex with the value 1. The first occurrence wins, so the
        // case saved with 0 must still read as off.
        dir.Write("tavrin.ini", ReadFileBytes(dir.File("tavrin.ini")) + "[View]\r\nSaveIndex=1\r\n");
        const TEnvironment again(dir.File("tavrin"));
        EXPECT_EQ(again.GetPicPath(), c.kept);
        EXPECT_EQ(again.GetSaveIndex(), c.saveIndex);
        EXPECT_EQ(again.GetPicIndex(), c.saveIndex ? 7 : -1);
    }
}

// A file from before the key existed gains it at the end of its [View]
// section, and a turned-off rotation survives the next run.
TEST(Environment, AutoRotateJoinsAnOlderFileAndRoundTrips)
{
    TempDir dir;
    dir.Write("tavrin.ini", "[View]\r\nSlideDelay=20\r\nRepeat=1\r\n\r\n[File Filter]\r\nJPG=1\r\nBMP=1\r\n");
    {
        TEnvironment env(dir.File("tavrin"));
        EXPECT_TRUE(env.GetAutoRotate());
        env.SetAutoRotate(false);
        env.Save();
    }
    const std::string saved = ReadFileBytes(dir.File("tavrin.ini"));
    // Keys already in the file keep their place and order; saving does not rewrite the section in
    // the order of a new file.
    EXPECT_EQ(saved.rfind("[View]\r\nSlideDelay=20\r\nRepeat=1\r\n", 0), 0u) << saved;
    // The missing keys go in before the blank line that ends [View], not after it. The searched
    // text runs on into [File Filter] to prove where they landed.
    EXPECT_NE(
        saved.find(
            "PicIndex=-1\r\nPicPath=\r\nAutoRotate=0\r\nSlideCaption=0\r\n\r\n[File Filter]\r\nJPG=1\r\nBMP=1\r\n"),
        std::string::npos)
        << saved;
    // The old values must survive beside the new key, BMP=1 and Repeat=1 among them, both of which
    // differ from the defaults.
    TEnvironment again(dir.File("tavrin"));
    EXPECT_FALSE(again.GetAutoRotate());
    EXPECT_EQ(again.GetSlideDelay(), 20);
    EXPECT_TRUE(again.GetRepeat());
    EXPECT_TRUE(again.GetFilter().GetBmp());
}

// Captions in the slide show are off unless the file turns them on, and
// stay as the person set them.
TEST(Environment, SlideCaptionIsOffByDefaultAndRoundTrips)
{
    TempDir dir;
    dir.Write("tavrin.ini", "[View]\r\nSlideDelay=20\r\n");
    {
        TEnvironment env(dir.File("tavrin"));
        EXPECT_FALSE(env.GetSlideCaption());
        env.SetSlideCaption(true);
        env.Save();
    }
    EXPECT_NE(ReadFileBytes(dir.File("tavrin.ini")).find("SlideCaption=1\r\n"), std::string::npos);
    EXPECT_TRUE(TEnvironment(dir.File("tavrin")).GetSlideCaption());
    // This replaces the file saved above, so the caption set there is gone and only the key under
    // [Form] is left.
    dir.Write("tavrin.ini", "[Form]\r\nSlideCaption=1\r\n");
    EXPECT_FALSE(TEnvironment(dir.File("tavrin")).GetSlideCaption()) << "read from [View] only";
}

TEST(Environment, RefusedWriteRaisesAndLeavesTheFile)
{
    TempDir dir;
    const std::string ini = dir.Write("tavrin.ini", "[Form]\nTop=1\n");
    // Mode 0444 still lets the constructor read the file, so the refusal is met in Save. Renaming
    // a new file over this one would need write access to the folder alone, so the file's own mode
    // has to be respected for this test to pass.
    chmod(ini.c_str(), 0444);
    TEnvironment env(dir.File("tavrin"));
    env.SetTop(99);
    try {
        env.Save();
        // Unlike ADD_FAILURE, this leaves the test at once, so the bytes are compared only after a
        // refused write.
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + ini);
    }
    // The old text must be whole, with neither the new Top=99 nor a truncated file left behind.
    EXPECT_EQ(ReadFileBytes(ini), "[Form]\nTop=1\n");
}

}  // namespace

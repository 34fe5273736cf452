/*
 * Pins down how settings text is read and how little of it a save may change. Reading finds
 * section and key without regard to case and falls back to the caller's default when a number is
 * asked for and the value is absent or unusable. Changes are made on the object and saved by
 * UpdateFile, which is also where a refusal surfaces. The saved bytes are compared exactly, so
 * spelling, comments, order and line breaks all count.
 */
#include "IniFile.h"
#include "Exception.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(IniFile, ReadsWithPrivateProfileRules)
{
    TempDir dir;
    // The section form comes back as Form and the key top as TOP, which gives the first-one-wins
    // checks their material. The line endings mix CR LF with bare LF, and the last line has none.
    const std::string path = dir.Write("t.ini", "; comment\r\n"
                                                "[form]\r\n"
                                                "  top = 12 \r\n"
                                                "TOP=99\r\n"
                                                "Hex=0x1F\r\n"
                                                "HexNeg=0xFFFFFFFF\r\n"
                                                "Dollar=$10\r\n"
                                                "Neg=-5\r\n"
                                                "Junk=12abc\r\n"
                                                "Empty=\r\n"
                                                "Huge=99999999999\r\n"
                                                "Quoted=\"a b\"\r\n"
                                                "Tabbed=\t7\t\r\n"
                                                "QuotedNumber=\" 8 \"\r\n"
                                                "Flag=7\r\n"
                                                "Off=0\r\n"
                                                "[View]\n"
                                                "Path=/home/me/pics\n"
                                                "[Form]\n"
                                                "Late=1");
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("Form", "Top", 0), 12);  // case-insensitive, first wins
    EXPECT_EQ(ini.ReadInteger("FORM", "hex", 0), 31);
    // All 32 bits set read as -1 instead of counting as too large, unlike the decimal Huge below,
    // which is past 2147483647 and gives the default.
    EXPECT_EQ(ini.ReadInteger("Form", "HexNeg", 0), -1);
    EXPECT_EQ(ini.ReadInteger("Form", "Dollar", 0), 16);
    EXPECT_EQ(ini.ReadInteger("Form", "Neg", 0), -5);
    // Digits followed by letters are no number at all: the result is 42, not the leading 12.
    EXPECT_EQ(ini.ReadInteger("Form", "Junk", 42), 42);
    EXPECT_EQ(ini.ReadInteger("Form", "Empty", 42), 42);
    EXPECT_EQ(ini.ReadInteger("Form", "Huge", 42), 42);
    EXPECT_EQ(ini.ReadInteger("Form", "Missing", 42), 42);
    EXPECT_EQ(ini.ReadInteger("Nowhere", "Top", 42), 42);
    EXPECT_EQ(ini.ReadString("Form", "Quoted", ""), "a b");
    // Blanks around a number count for nothing, tabs and blanks inside quotes too.
    EXPECT_EQ(ini.ReadInteger("Form", "Tabbed", 0), 7);
    EXPECT_EQ(ini.ReadInteger("Form", "QuotedNumber", 0), 8);
    EXPECT_TRUE(ini.ReadBool("Form", "Flag", false));
    EXPECT_FALSE(ini.ReadBool("Form", "Off", true));
    // Text that is no number leaves a flag at its default as well, while the 7 above is true for
    // being other than zero.
    EXPECT_TRUE(ini.ReadBool("Form", "Junk", true));
    EXPECT_EQ(ini.ReadString("view", "PATH", ""), "/home/me/pics");
    // The first section of a name is the one that counts.
    EXPECT_EQ(ini.ReadInteger("Form", "Late", 0), 0);
}

TEST(IniFile, WritesInPlaceAndKeepsEverythingElse)
{
    TempDir dir;
    // The text ends without a line break, so a key added to Other needs the line x=y ended first.
    const std::string original = "; my settings\r\n"
                                 "[Form]\r\n"
                                 "top=1\r\n"
                                 "Custom=keep me\r\n"
                                 "\r\n"
                                 "[Other]\r\n"
                                 "x=y";
    const std::string path = dir.Write("t.ini", original);
    TIniFile ini(path);
    // An existing key is changed where it stands and keeps the file's spelling, top rather than
    // Top.
    ini.WriteInteger("FORM", "Top", 150);
    // A new key goes after the section's last key and before the blank line, so the gap to Other
    // stays.
    ini.WriteBool("Form", "DocVisible", true);
    ini.WriteString("Other", "z", "w");
    // A section the file lacks is added at its end, with no blank line before it.
    ini.WriteString("View", "ScanPath", "/pics");
    ini.UpdateFile();
    EXPECT_EQ(ReadFileBytes(path), "; my settings\r\n"
                                   "[Form]\r\n"
                                   "top=150\r\n"
                                   "Custom=keep me\r\n"
                                   "DocVisible=1\r\n"
                                   "\r\n"
                                   "[Other]\r\n"
                                   "x=y\r\n"
                                   "z=w\r\n"
                                   "[View]\r\n"
                                   "ScanPath=/pics\r\n");
}

TEST(IniFile, NewFileAndLineEndingsOfTheFileKept)
{
    TempDir dir;
    TIniFile fresh(dir.File("new.ini"));
    fresh.WriteInteger("Form", "Top", -3);
    fresh.UpdateFile();
    EXPECT_EQ(ReadFileBytes(dir.File("new.ini")), "[Form]\r\nTop=-3\r\n");

    // Added lines take the LF this file already uses; the file made from nothing above gets CR LF.
    const std::string unix = dir.Write("unix.ini", "[A]\nk=1\n");
    TIniFile ini(unix);
    ini.WriteString("A", "j", "2");
    ini.UpdateFile();
    EXPECT_EQ(ReadFileBytes(unix), "[A]\nk=1\nj=2\n");
}

TEST(IniFile, RefusedWriteNamesTheFileAndKeepsIt)
{
    TempDir dir;
    const std::string path = dir.Write("ro.ini", "[Form]\r\nTop=1\r\n");
    chmod(path.c_str(), 0444);
    TIniFile ini(path);
    // Stands outside the try block, so an exception here would fail the test: the refusal is
    // expected from UpdateFile.
    ini.WriteInteger("Form", "Top", 2);
    try {
        ini.UpdateFile();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
    EXPECT_EQ(ReadFileBytes(path), "[Form]\r\nTop=1\r\n");
}

}  // namespace

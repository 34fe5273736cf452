/*
 * Checks how TStringList turns a file's bytes into entries and back, with a TempDir local to each
 * test. The parameterised cases load raw bytes and compare the resulting entries; the other tests
 * cover saved bytes, a round trip, a large file and errors. Lines copies a list into a vector so
 * that whole lists can be compared at once.
 */
#include "Exception.h"
#include "StringList.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

std::vector<std::string> Lines(const TStringList& list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list.Strings(i));
    return lines;
}

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

class StringListRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(StringListRead, SplitsLinesAsTheListFileRules)
{
    TempDir dir;
    TStringList list;
    list.LoadFromFile(dir.Write("list", GetParam().bytes));
    EXPECT_EQ(Lines(list), GetParam().lines);
}

// The two NUL cases pass an explicit length, because a plain literal would be cut at its first NUL
// and the bytes after it never reach the file. Of the 11 bytes in NulEndsReading, "b" is still
// kept as an entry although no line break follows it.
INSTANTIATE_TEST_SUITE_P(
    Bytes, StringListRead,
    ::testing::Values(
        ReadCase{"Empty", "", {}},
        ReadCase{"Crlf", "/p/a.jpg\r\n/p/b.jpg\r\n", {"/p/a.jpg", "/p/b.jpg"}},
        ReadCase{"LfOnly", "a\nb\n", {"a", "b"}},
        ReadCase{"CrOnly", "a\rb\r", {"a", "b"}},
        ReadCase{"MixedEndings", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        ReadCase{"NoFinalBreak", "a\r\nb", {"a", "b"}},
        ReadCase{"BlankLinesAreEntries", "a\r\n\r\n\nb\r\n", {"a", "", "", "b"}},
        ReadCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
        ReadCase{"NulEndsReading", std::string("a\r\nb\0c\r\nd\r\n", 11), {"a", "b"}},
        ReadCase{"LeadingNul", std::string("\0a\r\n", 4), {}},
        ReadCase{"EightBitKept", "/p/\xe4\xb8\xad\xff.jpg\r\n", {"/p/\xe4\xb8\xad\xff.jpg"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StringList, WritesCrlfAfterEveryLineAndNothingForAnEmptyList)
{
    TempDir dir;
    TStringList list;
    list.SaveToFile(dir.File("list"));
    EXPECT_EQ(ReadFileBytes(dir.File("list")), "");

    list.Add("/p/a.jpg");
    // An empty entry must survive as a bare CRLF, or the entries after it would move up on
    // reloading.
    list.Add("");
    list.Add("/p/b.jpg");
    list.SaveToFile(dir.File("list"));
    EXPECT_EQ(ReadFileBytes(dir.File("list")), "/p/a.jpg\r\n\r\n/p/b.jpg\r\n");

    TStringList back;
    back.LoadFromFile(dir.File("list"));
    EXPECT_EQ(Lines(back), Lines(list));
}

TEST(StringList, MillionLinesLoad)
{
    TempDir dir;
    std::string text;
    for (int i = 0; i < 1000000; ++i)
        text += "/pictures/folder/IMG_" + std::to_string(i) + ".jpg\n";
    TStringList list;
    list.LoadFromFile(dir.Write("list", text));
    // Stops the test on a short list, so that index 999999 is valid below.
    ASSERT_EQ(list.Count(), 1000000);
    EXPECT_EQ(list.Strings(999999), "/pictures/folder/IMG_999999.jpg");
}

TEST(StringList, ErrorsNameTheFileAndIndex)
{
    TempDir dir;
    TStringList list;
    try {
        list.LoadFromFile(dir.File("missing"));
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find(dir.File("missing")), std::string::npos);
    }
    // The list is still empty after the failed load, so even index 0 is out of range.
    EXPECT_THROW(list.Strings(0), Exception);
    EXPECT_THROW(list.Delete(-1), Exception);
    list.Add("a");
    list.Add("b");
    list.Delete(0);
    EXPECT_EQ(Lines(list), std::vector<std::string>{"b"});
}

} // namespace

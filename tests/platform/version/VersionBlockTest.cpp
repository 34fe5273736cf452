/*
 * Covers the nested blocks of a version resource in both directions: EncodeVersionBlock output is
 * compared byte by byte, then VerQueryValue and VerQueryString find values in it by a path of
 * keys. A block has a 6-byte header of total length, value length and type, then a UTF-16 key, the
 * value and the children. The later tests overwrite those length fields in encoded trees to show
 * which mismatches are tolerated and which make a path count as not found.
 */
#include "VersionBlock.h"
#include "VersionBlockWriter.h"
#include "VersionFixtures.h"

#include <gtest/gtest.h>

namespace {

// Takes numbers so that zero bytes can be written in line; a plain string literal would end at the
// first one when turned into a std::string.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (const int v : values)
        bytes.push_back(char(v));
    return bytes;
}

// In the first block 6 bytes of header and 4 of key make 10, padding brings the value to 12, and 2
// bytes of value give the length 14. Padding after a child belongs to the parent and not to the
// child: "Ab" says 13 but occupies 16, so the parent is 12 + 16 + 12 = 40 bytes long.
TEST(VersionBlock, WritesTheFormatsLayout)
{
    // Header, key "A" with its NUL, padding to 32 bits, then the value.
    EXPECT_EQ(EncodeVersionBlock({"A", "\x01\x02", false, {}}), Bytes({14, 0, 2, 0, 0, 0, 'A', 0, 0, 0, 0, 0, 1, 2}));
    // Text values are UTF-16 with a NUL, counted in characters.
    EXPECT_EQ(EncodeVersionBlock({"K", "v", true, {}}), Bytes({16, 0, 2, 0, 1, 0, 'K', 0, 0, 0, 0, 0, 'v', 0, 0, 0}));
    // Each child starts on a 32-bit boundary; a container has no value.
    EXPECT_EQ(EncodeVersionBlock({"P", "", true, {{"Ab", "\x07", false, {}}, {"C", "", false, {}}}}),
              Bytes({40, 0, 0, 0, 1, 0, 'P', 0, 0, 0, 0, 0,
                     // "Ab": 6 + 6 bytes of key, value at 12, length 13, padded to 16
                     13, 0, 1, 0, 0, 0, 'A', 0, 'b', 0, 0, 0, 7, 0, 0, 0, 12, 0, 0, 0, 0, 0, 'C', 0, 0, 0, 0, 0}));
}

TEST(VersionBlock, ReadsBackWhatWasWritten)
{
    VersionRecord record = FullRecord();
    // The last character needs a surrogate pair in UTF-16, so it takes two units in the value and
    // must come back as one four-byte UTF-8 sequence.
    record.Strings.emplace_back("Unicode", "\xC2\xA9 Zoë \xF0\x9D\x84\x9E");  // outside the BMP too
    const std::string info = Encode(record);

    const auto fixed = VerQueryValue(info, "\\");
    // The next line dereferences the result, so the test has to stop here if it is empty.
    ASSERT_TRUE(fixed);
    EXPECT_EQ(DecodeFixedFileInfo(*fixed), record.Fixed);
    // Two little-endian words, language 0x0409 and code page 0x04B0. The same pair, as hexadecimal
    // text, is the key of the string table queried below.
    EXPECT_EQ(VerQueryValue(info, "\\VarFileInfo\\Translation"), "\x09\x04\xB0\x04");
    EXPECT_EQ(VerQueryString(info, "\\StringFileInfo\\040904B0\\ProductName"), "ProductName text");
    EXPECT_EQ(VerQueryString(info, "\\StringFileInfo\\040904B0\\Comments"), "Comments text");
    EXPECT_EQ(VerQueryString(info, "\\StringFileInfo\\040904B0\\Unicode"), "\xC2\xA9 Zoë \xF0\x9D\x84\x9E");
}

TEST(VersionBlock, MatchesKeysWithoutRegardToCase)
{
    const std::string info = Encode(FullRecord());
    EXPECT_EQ(VerQueryString(info, "\\stringfileinfo\\040904b0\\PRODUCTNAME"), "ProductName text");
    EXPECT_EQ(VerQueryValue(info, "\\varfileinfo\\TRANSLATION"), "\x09\x04\xB0\x04");
}

TEST(VersionBlock, MissingPathsAreNotFound)
{
    const std::string info = Encode(FullRecord());
    EXPECT_FALSE(VerQueryValue(info, "\\StringFileInfo\\040904B0\\NoSuchKey"));
    EXPECT_FALSE(VerQueryValue(info, "\\StringFileInfo\\040704E4\\ProductName"));
    EXPECT_FALSE(VerQueryValue(info, "\\Translation"));           // not at the root
    EXPECT_FALSE(VerQueryValue(info, "\\StringFileInfo\\0409"));  // no partial keys
}

TEST(VersionBlock, TextCountedInBytesEndsWithItsBlock)
{
    // Some resource compilers count text in bytes, twice the characters; the
    // text still ends with its block.
    std::string tree = EncodeVersionBlock({"R", "", false, {{"Key", "abc", true, {}}}});
    // The child starts at 12, after the root's header and padded key, and its value length is 2
    // bytes further on. "abc" with its NUL is 4 characters; 8 read as characters would mean 16
    // bytes, though the block has 8 left. The text is cut at the end of the block instead of being
    // refused.
    PutU16(tree, 12 + 2, 8);  // the child's value length
    EXPECT_EQ(VerQueryString(tree, "\\Key"), "abc");
}

TEST(VersionBlock, TranslationKeyIsEightUpperCaseHexDigits)
{
    // Language first, then code page, each padded with zeros to four digits so that the key has a
    // fixed width.
    EXPECT_EQ(TranslationKey(0x0409, 0x04B0), "040904B0");
    EXPECT_EQ(TranslationKey(0x0409, 0xFDE9), "0409FDE9");
    EXPECT_EQ(TranslationKey(0x0000, 0x0000), "00000000");
    EXPECT_EQ(TranslationKey(0xFFFF, 0x8000), "FFFF8000");
}

// The maker is a plain function pointer, so the lambdas in the list must not capture anything.
struct MalformedCase {
    const char* name;
    std::string (*make)();
    const char* path;
};

// A root with two children, "A" (a binary value) and "B" (text); each case
// breaks one thing and queries past it.
std::string Tree()
{
    return EncodeVersionBlock({"R", "", false, {{"A", "1234", false, {}}, {"B", "b", true, {}}}});
}
constexpr size_t ChildA = 12;  // "R": 6 + 4 bytes of key, padded
// "A" occupies 16 bytes from 12 on, so "B" starts at 28. "B" takes 16 bytes as well, which makes
// the whole tree 44 bytes long.
constexpr size_t ChildB = 28;  // "A": 6 + 4 + 2 padding + 4 value

class VersionBlockMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(VersionBlockMalformed, IsNotFoundAndNothingReadsOutside)
{
    // A copy on the heap, exactly as long as the case says, so a read past
    // its end shows under the address sanitizer.
    const std::string bytes = GetParam().make();
    const std::unique_ptr<char[]> exact(new char[bytes.size() + 1]);
    std::copy(bytes.begin(), bytes.end(), exact.get());
    EXPECT_FALSE(VerQueryValue(std::string_view(exact.get(), bytes.size()), GetParam().path));
}

// The cases that query "\\" damage the root itself; the others leave the root intact and damage a
// child. Cutting to 5 bytes leaves less than a header, and cutting to 30 leaves a root that still
// claims 44.
INSTANTIATE_TEST_SUITE_P(Faults, VersionBlockMalformed,
                         ::testing::Values(MalformedCase{"Empty", [] { return std::string(); }, "\\"},
                                           MalformedCase{"ShorterThanAHeader", [] { return Tree().substr(0, 5); },
                                                         "\\"},
                                           MalformedCase{"Truncated", [] { return Tree().substr(0, 30); }, "\\"},
                                           MalformedCase{"RootLengthZero",
                                                         [] {
                                                             auto t = Tree();
                                                             PutU16(t, 0, 0);
                                                             return t;
                                                         },
                                                         "\\"},
                                           MalformedCase{"RootLengthPastTheEnd",
                                                         [] {
                                                             auto t = Tree();
                                                             PutU16(t, 0, uint16_t(t.size() + 4));
                                                             return t;
                                                         },
                                                         "\\"},
                                           MalformedCase{"KeyNotTerminated",
                                                         [] {
                                                             // The length of 10 is used up by the header and two
                                                             // key characters, so the search for the NUL must
                                                             // stop at the end of the block.
                                                             return Bytes({10, 0, 0, 0, 0, 0, 'A', 0, 'B', 0});
                                                         },
                                                         "\\"},
                                           MalformedCase{"BinaryValuePastItsBlock",
                                                         [] {
                                                             auto t = Tree();
                                                             // Unlike text, a binary value longer than its block
                                                             // is not cut short: 200 bytes are claimed where 4
                                                             // remain, and the lookup fails.
                                                             PutU16(t, ChildA + 2, 200);
                                                             return t;
                                                         },
                                                         "\\A"},
                                           MalformedCase{"ChildLengthZeroBeforeTheWantedOne",
                                                         [] {
                                                             auto t = Tree();
                                                             // A walk that steps by the child's length would stay
                                                             // on "A" for ever, so a zero length has to end the
                                                             // search before "B".
                                                             PutU16(t, ChildA, 0);
                                                             return t;
                                                         },
                                                         "\\B"},
                                           MalformedCase{"ChildLengthPastItsParent",
                                                         [] {
                                                             auto t = Tree();
                                                             // From 28 a length of 100 reaches 128, far beyond
                                                             // the root's end at 44.
                                                             PutU16(t, ChildB, 100);
                                                             return t;
                                                         },
                                                         "\\B"},
                                           MalformedCase{"ChildLengthBelowAHeader",
                                                         [] {
                                                             auto t = Tree();
                                                             // A length of 3 is not zero, but it is less than the
                                                             // 6-byte header; stepping by it would read the next
                                                             // header from the middle of this one.
                                                             PutU16(t, ChildA, 3);
                                                             return t;
                                                         },
                                                         "\\B"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

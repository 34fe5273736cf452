/*
 * Checks VerInfo against version records built in memory, wrapped as PE or ELF images and written
 * to a temporary folder, and last against the record linked into the test executable itself. The
 * helpers encode a tree of version blocks into bytes; a test may then overwrite a few bytes at a
 * known offset, so that just one thing is wrong with an otherwise whole file. Constructing VerInfo
 * with a path, or calling SetFileName, already reads the file, so the getters are checked straight
 * afterwards. Damage before or in the fixed record must leave everything reset, while damage after
 * it costs only the translation and the strings.
 */
#include "VerInfo.h"
#include "Paths.h"
#include "TempDir.h"
#include "VersionFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Version data in a file the way a given kind of program carries it.
struct Container {
    // Serves both as the name of the file written and as the trace label, so it must be a valid
    // file name.
    const char* name;
    std::function<std::string(std::string_view)> wrap;
};
const Container Containers[] = {
    {"PE32", [](std::string_view data) { return MakePe(data, false).Bytes; }},
    {"PE32+", [](std::string_view data) { return MakePe(data, true).Bytes; }},
    {"ELF", [](std::string_view data) { return MakeElfWithVersion(data).Bytes; }},
};

// Leaves the file name out, because a failed read and Reset both keep it; callers check it
// themselves.
void ExpectReset(const VerInfo& info)
{
    EXPECT_EQ(info.GetFixedInfo(), FixedFileInfo{});
    EXPECT_EQ(info.GetLanguageId(), 0);
    EXPECT_EQ(info.GetCodePage(), 0);
    for (const std::string_view key : VerInfo::VersionKeys)
        EXPECT_EQ(info.GetValue(key), "") << key;
    EXPECT_EQ(info.GetFileVersionText(), "0.0.0.0");
}

// Builds one string table. The name is the language and code page in hex, so 0x0409 with 0x04B0
// gives "040904B0"; the flag true marks text, where the fixed record and the translation pass
// false for binary.
VersionNode Table(const std::string& name, std::vector<std::pair<std::string, std::string>> strings)
{
    VersionNode table{name, "", true, {}};
    for (auto& [key, value] : strings)
        table.Children.push_back({key, value, true, {}});
    return table;
}

// Packs the pairs as the value of a Translation block, four bytes each: the language, then the
// code page. The second pair of a table lands at offsets 4 and 6.
std::string Translations(std::initializer_list<std::pair<uint16_t, uint16_t>> pairs)
{
    std::string table;
    for (const auto& [language, codePage] : pairs) {
        // Room is made first, since PutU16 writes at an offset; the two offsets below count back
        // from the new end.
        table.resize(table.size() + 4);
        PutU16(table, table.size() - 4, language);
        PutU16(table, table.size() - 2, codePage);
    }
    return table;
}

// The root holds the full record's fixed part whatever the children are, so a test using it can
// expect that part unchanged and vary only the blocks below.
std::string Tree(std::vector<VersionNode> children)
{
    return EncodeVersionBlock({"VS_VERSION_INFO", EncodeFixedFileInfo(FullRecord().Fixed), false, std::move(children)});
}

TEST(VerInfo, ReadsTheFixedRecordTranslationAndTwelveKeysFromEveryKindOfProgram)
{
    TempDir dir;
    for (const Container& container : Containers) {
        SCOPED_TRACE(container.name);
        const VerInfo info(dir.Write(container.name, container.wrap(Encode(FullRecord()))));
        EXPECT_EQ(info.GetFileName(), dir.File(container.name));
        EXPECT_EQ(info.GetFixedInfo(), FullRecord().Fixed);
        EXPECT_EQ(info.GetLanguageId(), 0x0409);
        EXPECT_EQ(info.GetCodePage(), 0x04B0);
        for (const std::string_view key : VerInfo::VersionKeys)
            EXPECT_EQ(info.GetValue(key), std::string(key) + " text");
        EXPECT_EQ(info.GetProductName(), "ProductName text");
        EXPECT_EQ(info.GetProductVersion(), "ProductVersion text");
        EXPECT_EQ(info.GetLegalNotice(), "LegalCopyright text");
    }
}

TEST(VerInfo, FileVersionComesFromTheFixedRecordNotItsText)
{
    TempDir dir;
    const VerInfo info(dir.Write("p.exe", MakePe(Encode(FullRecord()), false).Bytes));
    EXPECT_EQ(info.GetFileVersionMajor(), 1);
    EXPECT_EQ(info.GetFileVersionMinor(), 2);
    EXPECT_EQ(info.GetFileVersionRelease(), 3);
    EXPECT_EQ(info.GetFileVersionBuild(), 17);
    EXPECT_EQ(info.GetFileVersionText(), "1.2.3.17");
    EXPECT_EQ(info.GetValue("FileVersion"), "FileVersion text");

    // Each half of the two words is an unsigned 16-bit number: 0xFFFF8000 gives 65535 and 32768,
    // 0x0000FFFF gives 0 and 65535. Read as signed, the first two would come out as -1 and -32768.
    VersionRecord high = FullRecord();
    high.Fixed.dwFileVersionMS = 0xFFFF8000;
    high.Fixed.dwFileVersionLS = 0x0000FFFF;
    const VerInfo unsignedParts(dir.Write("high.exe", MakePe(Encode(high), false).Bytes));
    EXPECT_EQ(unsignedParts.GetFileVersionText(), "65535.32768.0.65535");
}

TEST(VerInfo, TheEdgesOfTheStringTables)
{
    struct Case {
        const char* name;
        std::string data;
        uint16_t language, codePage;
        std::map<std::string, std::string> values;  // the rest are ""
    };
    // Only the first translation pair chooses the string table. Without a pair, or with two bytes
    // where a pair takes four, the language stays 0 and no string is found, though a table is
    // there. A table for the second pair is not a fallback either. The code page 0xFDE9 must not
    // be sign-extended when the table name is formed, and both table names and keys match in
    // either case.
    const Case cases[] = {
        {"FixedRecordWithoutTranslation",
         Tree({{"StringFileInfo", "", true, {Table("040904B0", {{"ProductName", "P"}})}}}),
         0,
         0,
         {}},
        {"KeyAbsentUnderTheFirstTranslation",
         Tree({{"StringFileInfo", "", true, {Table("040904B0", {{"ProductName", "P"}, {"Comments", "C"}})}},
               {"VarFileInfo", "", true, {{"Translation", Translations({{0x0409, 0x04B0}}), false, {}}}}}),
         0x0409,
         0x04B0,
         {{"ProductName", "P"}, {"Comments", "C"}}},
        {"StringsOnlyUnderASecondTranslation",
         Tree({{"StringFileInfo", "", true, {Table("040704E4", {{"ProductName", "P"}})}},
               {"VarFileInfo",
                "",
                true,
                {{"Translation", Translations({{0x0409, 0x04B0}, {0x0407, 0x04E4}}), false, {}}}}}),
         0x0409,
         0x04B0,
         {}},
        {"CodePageWithTheHighBitSet",
         Tree({{"StringFileInfo", "", true, {Table("0409FDE9", {{"ProductName", "P"}})}},
               {"VarFileInfo", "", true, {{"Translation", Translations({{0x0409, 0xFDE9}}), false, {}}}}}),
         0x0409,
         0xFDE9,
         {{"ProductName", "P"}}},
        {"TableNameInLowerCase",
         Tree({{"StringFileInfo", "", true, {Table("0409fde9", {{"productname", "P"}})}},
               {"VarFileInfo", "", true, {{"Translation", Translations({{0x0409, 0xFDE9}}), false, {}}}}}),
         0x0409,
         0xFDE9,
         {{"ProductName", "P"}}},
        {"TranslationTableTooShort",
         Tree({{"StringFileInfo", "", true, {Table("040904B0", {{"ProductName", "P"}})}},
               {"VarFileInfo", "", true, {{"Translation", "\x09\x04", false, {}}}}}),
         0,
         0,
         {}},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VerInfo info(dir.Write(c.name, MakePe(c.data, false).Bytes));
        EXPECT_EQ(info.GetFixedInfo(), FullRecord().Fixed) << "the fixed record stays";
        EXPECT_EQ(info.GetLanguageId(), c.language);
        EXPECT_EQ(info.GetCodePage(), c.codePage);
        // Goes through all the keys, not just those in the map, so a value turning up where none
        // belongs fails too.
        for (const std::string_view key : VerInfo::VersionKeys) {
            const auto value = c.values.find(std::string(key));
            EXPECT_EQ(info.GetValue(key), value == c.values.end() ? "" : value->second) << key;
        }
    }
}

// Supplies a path rather than bytes, because a missing file and a folder have no bytes to write.
struct BadInput {
    const char* name;
    std::function<std::string(const TempDir&)> make;  // returns the path to read
};

class VerInfoBadInput : public ::testing::TestWithParam<BadInput> {};

TEST_P(VerInfoBadInput, LeavesEverythingAsReset)
{
    TempDir dir;
    // A good read first, so that nothing of it may survive the bad one.
    VerInfo info(dir.Write("good.exe", MakePe(Encode(FullRecord()), false).Bytes));
    // Without this the test could pass on an object that never held anything to clear.
    ASSERT_EQ(info.GetProductName(), "ProductName text");
    const std::string path = GetParam().make(dir);
    info.SetFileName(path);
    EXPECT_EQ(info.GetFileName(), path);
    ExpectReset(info);
}

// For cases where the executable is whole and only the version data inside it is bad.
std::string Pe(const TempDir& dir, std::string data)
{
    return dir.Write("bad.exe", MakePe(data, false).Bytes);
}

// The last argument names each test after its case; GoogleTest needs these names to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, VerInfoBadInput,
    ::testing::Values(
        BadInput{"MissingFile", [](const TempDir& d) { return d.File("missing.exe"); }},
        BadInput{"EmptyFile", [](const TempDir& d) { return d.Write("empty.exe", ""); }},
        BadInput{"Folder", [](const TempDir& d) { return d.MakeDir("folder.exe"); }},
        BadInput{"NeitherPeNorElf", [](const TempDir& d) { return d.Write("text.exe", std::string(4096, 'x')); }},
        BadInput{"PeWithoutResources",
                 [](const TempDir& d) {
                     PeFixture pe = MakePe(Encode(FullRecord()), true);
                     // The resources are still in the file, but the header no longer points to
                     // them.
                     PutU32(pe.Bytes, pe.ResourceDataDirectory, 0);
                     return d.Write("bad.exe", pe.Bytes);
                 }},
        BadInput{"PeResourceDirectoryOutsideTheFile",
                 [](const TempDir& d) {
                     PeFixture pe = MakePe(Encode(FullRecord()), false);
                     // The top bit of an entry's second word marks a subdirectory and the rest is
                     // its offset from the start of the resources: here 0x0FFFFFF0, far past the
                     // end of the file.
                     PutU32(pe.Bytes, pe.Resources + PeFixture::NameEntry + 4, 0x8FFFFFF0);
                     return d.Write("bad.exe", pe.Bytes);
                 }},
        BadInput{"PeResourceDirectoryLoops",
                 [](const TempDir& d) {
                     PeFixture pe = MakePe(Encode(FullRecord()), false);
                     // The entry leads back to a directory on its own path, so a descent without a
                     // limit would not end.
                     PutU32(pe.Bytes, pe.Resources + PeFixture::NameEntry + 4, 0x80000000 | PeFixture::NameDirectory);
                     return d.Write("bad.exe", pe.Bytes);
                 }},
        BadInput{"ElfWithoutTheSection",
                 [](const TempDir& d) {
                     return d.Write("bad", MakeElf({{".text", "x"}}).Bytes);
                 }},
        BadInput{"ElfWithABrokenSectionTable",
                 [](const TempDir& d) {
                     ElfFixture elf = MakeElfWithVersion(Encode(FullRecord()));
                     // 0x28 holds the offset of the section table in a 64-bit ELF header. Eight
                     // bytes before the end, not even one 64-byte section header fits.
                     PutU64(elf.Bytes, 0x28, elf.Bytes.size() - 8);
                     return d.Write("bad", elf.Bytes);
                 }},
        BadInput{"VersionDataTruncated", [](const TempDir& d) { return Pe(d, Encode(FullRecord()).substr(0, 200)); }},
        BadInput{"VersionDataEmpty", [](const TempDir& d) { return Pe(d, ""); }},
        BadInput{"RootLengthPastTheEnd",
                 [](const TempDir& d) {
                     std::string data = Encode(FullRecord());
                     // A block starts with its 16-bit length, so the root now claims 100 bytes
                     // more than there are.
                     PutU16(data, 0, uint16_t(data.size() + 100));
                     return Pe(d, data);
                 }},
        BadInput{"RootLengthZero",
                 [](const TempDir& d) {
                     std::string data = Encode(FullRecord());
                     PutU16(data, 0, 0);
                     return Pe(d, data);
                 }},
        BadInput{"FixedRecordShort",
                 [](const TempDir& d) {
                     // The fixed record takes 52 bytes, so 40 are too few; they are nonzero so
                     // that a partial copy would show.
                     return Pe(d, EncodeVersionBlock({"VS_VERSION_INFO", std::string(40, '\1'), false, {}}));
                 }},
        BadInput{"NoFixedRecord",
                 [](const TempDir& d) {
                     VersionNode root = VersionInfoTree(FullRecord());
                     // The children stay whole, yet their strings must not be reported without a
                     // fixed record.
                     root.Value.clear();
                     return Pe(d, EncodeVersionBlock(root));
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VerInfo, BrokenBlocksAfterTheFixedRecordLeaveItStanding)
{
    // Offsets in the full record: the root's header, key and fixed record
    // take 92 bytes; "StringFileInfo" follows.
    constexpr size_t FirstChild = 92;
    // A length of 0 would keep a walk on the same block for good, 4 is less than the 6-byte block
    // header, and 0xFFF0 reaches beyond the root.
    const std::pair<const char*, uint16_t> cases[] = {
        {"ChildLengthZero", 0}, {"ChildLengthBelowAHeader", 4}, {"ChildLengthPastItsParent", 0xFFF0}};
    TempDir dir;
    for (const auto& [name, length] : cases) {
        SCOPED_TRACE(name);
        std::string data = Encode(FullRecord());
        PutU16(data, FirstChild, length);
        const VerInfo info(dir.Write(name, MakePe(data, false).Bytes));
        EXPECT_EQ(info.GetFixedInfo(), FullRecord().Fixed);
        // The translation is lost along with the strings: the walk may not skip the broken child
        // and go on to later ones.
        EXPECT_EQ(info.GetLanguageId(), 0);
        for (const std::string_view key : VerInfo::VersionKeys)
            EXPECT_EQ(info.GetValue(key), "") << key;
    }
}

TEST(VerInfo, ResetKeepsOnlyTheFileName)
{
    TempDir dir;
    const std::string path = dir.Write("p", MakeElfWithVersion(Encode(FullRecord())).Bytes);
    VerInfo info(path);
    info.Reset();
    EXPECT_EQ(info.GetFileName(), path);
    ExpectReset(info);
    // Needs no path, because Reset kept the name; the values come back from the same file.
    info.Read();
    EXPECT_EQ(info.GetFileVersionText(), "1.2.3.17");
}

TEST(VerInfo, ReadsTheRecordBuiltIntoOurOwnExecutable)
{
    const VerInfo info;  // the running executable, which links the program's record
    EXPECT_EQ(info.GetFileName(), ExecutablePath());
    EXPECT_EQ(info.GetFixedInfo().dwSignature, FixedFileInfo::Signature);
    EXPECT_EQ(info.GetProductName(), TAVRIN_RECORD_PRODUCT_NAME);
    EXPECT_EQ(info.GetProductVersion(), TAVRIN_RECORD_PRODUCT_VERSION);
    EXPECT_EQ(info.GetFileVersionText(), TAVRIN_RECORD_FILE_VERSION);
    // Here the text and the fixed record agree, unlike in the full record of the fixtures, where
    // the text is "FileVersion text".
    EXPECT_EQ(info.GetValue("FileVersion"), TAVRIN_RECORD_FILE_VERSION);
    EXPECT_EQ(info.GetLegalNotice(), TAVRIN_RECORD_LEGAL_COPYRIGHT);
    EXPECT_EQ(info.GetLanguageId(), 0x0409);
    EXPECT_EQ(info.GetCodePage(), 0x04B0);
}

}  // namespace

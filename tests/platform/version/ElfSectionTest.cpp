/*
 * Builds small ELF images in memory, writes them to a temporary file and looks up sections by name
 * with FindElfSection. Sound images are tried in both word sizes and both byte orders. The fault
 * cases each damage one field of a 64-bit little-endian image, and the lookup must then yield
 * nothing rather than a wrong range.
 */
#include "ElfSection.h"
#include "TempDir.h"
#include "VersionFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// An empty result means either that no section was found or that Read gave nothing for its range;
// the fault tests accept both. The directory is declared before the file, so it outlives it.
std::optional<std::string> Section(const std::string& bytes, std::string_view name)
{
    TempDir dir;
    const BinaryFile file(dir.Write("program", bytes));
    const auto range = FindElfSection(file, name);
    return range ? file.Read(*range) : std::nullopt;
}

TEST(ElfSection, FindsASectionByNameInEveryClassAndByteOrder)
{
    // The names share a beginning on purpose: ".vers" must not match ".version", nor ".version"
    // match ".version2", so names have to be compared to their end.
    const std::vector<ElfSectionSpec> sections{{".text", "code"}, {".version", "data"}, {".version2", "other"}};
    for (const bool wide : {false, true}) {
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(wide ? "64" : "32") + (bigEndian ? " big" : " little"));
            const std::string bytes = MakeElf(sections, wide, bigEndian).Bytes;
            EXPECT_EQ(Section(bytes, ".version"), "data");
            EXPECT_EQ(Section(bytes, ".version2"), "other");
            EXPECT_FALSE(Section(bytes, ".vers"));
            EXPECT_FALSE(Section(bytes, ".missing"));
        }
    }
}

TEST(ElfSection, ASectionWithoutContentsIsNotFound)
{
    EXPECT_FALSE(Section(MakeElf({{".version", "", 8 /* NOBITS */}}).Bytes, ".version"));
}

struct ElfFault {
    const char* name;
    std::function<void(ElfFixture&)> breakIt;
};

class ElfSectionFault : public ::testing::TestWithParam<ElfFault> {};

// The 64-bit little-endian layout: section 1 is the wanted one, the last is
// the name table.
constexpr size_t SectionOffset = 0x18, SectionSize = 0x20;

TEST_P(ElfSectionFault, FindsNothing)
{
    ElfFixture elf = MakeElf({{".version", "data"}, {".other", "x"}});
    GetParam().breakIt(elf);
    EXPECT_FALSE(Section(elf.Bytes, ".version"));
}

// Section headers are 64 bytes long and entry 0 is the null section, so .version is at +64 and the
// name table, entry 3, at +3 * 64. The wrapping cases need a check that cannot overflow: an offset
// of all ones plus the 4 bytes of "data" wraps to 3, which looks like a place inside the file.
// Cutting to 40 bytes leaves less than the 64-byte file header.
INSTANTIATE_TEST_SUITE_P(
    Faults, ElfSectionFault,
    ::testing::Values(
        ElfFault{"NoMagic", [](ElfFixture& e) { e.Bytes[1] = 'X'; }},
        ElfFault{"UnknownClass", [](ElfFixture& e) { e.Bytes[4] = 3; }},
        ElfFault{"UnknownByteOrder", [](ElfFixture& e) { e.Bytes[5] = 0; }},
        ElfFault{"SectionTablePastTheEnd", [](ElfFixture& e) { PutU64(e.Bytes, 0x28, e.Bytes.size() - 10); }},
        ElfFault{"SectionTableOffsetWraps", [](ElfFixture& e) { PutU64(e.Bytes, 0x28, ~uint64_t(0) - 8); }},
        ElfFault{"OddEntrySize", [](ElfFixture& e) { PutU16(e.Bytes, 0x3A, 0xFFFF); }},
        ElfFault{"AbsurdSectionCount", [](ElfFixture& e) { PutU16(e.Bytes, 0x3C, 0xFFFF); }},
        ElfFault{"NoSections", [](ElfFixture& e) { PutU16(e.Bytes, 0x3C, 0); }},
        ElfFault{"NameTableIndexOutOfRange", [](ElfFixture& e) { PutU16(e.Bytes, 0x3E, 9); }},
        ElfFault{"NameTablePastTheEnd",
                 [](ElfFixture& e) { PutU64(e.Bytes, e.SectionTable + 3 * 64 + SectionOffset, ~uint64_t(0) - 2); }},
        ElfFault{"NamePastItsTable", [](ElfFixture& e) { PutU32(e.Bytes, e.SectionTable + 64, 0x7FFFFFFF); }},
        ElfFault{"ContentsPastTheEnd",
                 [](ElfFixture& e) { PutU64(e.Bytes, e.SectionTable + 64 + SectionSize, 1 << 20); }},
        ElfFault{"ContentsOffsetWraps",
                 [](ElfFixture& e) { PutU64(e.Bytes, e.SectionTable + 64 + SectionOffset, ~uint64_t(0)); }},
        ElfFault{"Truncated", [](ElfFixture& e) { e.Bytes.resize(40); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

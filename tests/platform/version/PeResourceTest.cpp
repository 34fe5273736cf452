/*
 * Looks up the version resource in PE images made by MakePe, for both the 32-bit and the 64-bit
 * header. The lookup walks three directory levels, type, then id, then language, to a data entry
 * that gives the address and size of the bytes. The tests change single fields at known offsets to
 * show which entry is chosen, and that a broken link at one of these levels gives no result.
 */
#include "PeResource.h"
#include "TempDir.h"
#include "VersionFixtures.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

std::optional<std::string> VersionResource(const std::string& bytes)
{
    TempDir dir;
    const BinaryFile file(dir.Write("program.exe", bytes));
    const auto range = FindPeResource(file, RT_VERSION, VS_VERSION_INFO);
    return range ? file.Read(*range) : std::nullopt;
}

TEST(PeResource, FindsTheVersionResourceIn32And64BitFiles)
{
    const std::string data = Encode(FullRecord());
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "PE32+" : "PE32");
        EXPECT_EQ(VersionResource(MakePe(data, wide).Bytes), data);
    }
}

TEST(PeResource, TakesOnlyTheVersionTypeAndId)
{
    const std::string data = Encode(FullRecord());
    PeFixture icon = MakePe(data, false);
    // Type 3 is an icon, so the walk must stop at the first level although everything below it is
    // unchanged.
    PutU32(icon.Bytes, icon.Resources + PeFixture::TypeEntry, 3);
    EXPECT_FALSE(VersionResource(icon.Bytes));

    PeFixture otherId = MakePe(data, false);
    // VS_VERSION_INFO is 1; with id 2 the type still matches and the second level must refuse.
    PutU32(otherId.Bytes, otherId.Resources + PeFixture::NameEntry, 2);
    EXPECT_FALSE(VersionResource(otherId.Bytes));
}

TEST(PeResource, TakesUsEnglishElseTheFirstLanguage)
{
    const std::string data = Encode(FullRecord());
    PeFixture pe = MakePe(data, false);
    EXPECT_EQ(VersionResource(pe.Bytes), data) << "US English, though it comes second";
    // Turns the US English entry, 0x0409, into French, 0x040C. With no preferred language left,
    // the first entry wins, and its data is "Deutsch!".
    PutU32(pe.Bytes, pe.Resources + PeFixture::LanguageEntry, 0x040C);
    EXPECT_EQ(VersionResource(pe.Bytes), "Deutsch!");
}

struct PeFault {
    const char* name;
    std::function<void(PeFixture&)> breakIt;
};

class PeResourceFault : public ::testing::TestWithParam<PeFault> {};

TEST_P(PeResourceFault, FindsNothing)
{
    for (const bool wide : {false, true}) {
        // Built afresh for each width, because the fault changes the image in place.
        PeFixture pe = MakePe(Encode(FullRecord()), wide);
        GetParam().breakIt(pe);
        EXPECT_FALSE(VersionResource(pe.Bytes)) << (wide ? "PE32+" : "PE32");
    }
}

// Literal offsets such as 0x46 and 0x58 lie before the point where the 32-bit and 64-bit headers
// part, so they serve both; later positions come from the fixture. The directory count is 20 bytes
// before the resource entry: 4 for itself and 16 for the two 8-byte entries ahead. A count of 2
// therefore leaves out the resource entry, whose index is 2.
INSTANTIATE_TEST_SUITE_P(
    Faults, PeResourceFault,
    ::testing::Values(
        PeFault{"NoResources", [](PeFixture& pe) { PutU32(pe.Bytes, pe.ResourceDataDirectory, 0); }},
        PeFault{"FewerDataDirectories", [](PeFixture& pe) { PutU32(pe.Bytes, pe.ResourceDataDirectory - 20, 2); }},
        PeFault{"NoMzSignature", [](PeFixture& pe) { pe.Bytes[0] = 'X'; }},
        PeFault{"PeHeaderPastTheEnd", [](PeFixture& pe) { PutU32(pe.Bytes, 0x3C, 0xFFFFFFF0); }},
        PeFault{"UnknownOptionalHeader", [](PeFixture& pe) { PutU16(pe.Bytes, 0x58, 0x107); }},
        PeFault{"SectionTablePastTheEnd", [](PeFixture& pe) { PutU16(pe.Bytes, 0x46, 0xFFFF); }},
        PeFault{"ResourcesOutsideEverySection",
                [](PeFixture& pe) { PutU32(pe.Bytes, pe.ResourceDataDirectory, 0x70000000); }},
        PeFault{"SectionDataPastTheEnd",
                [](PeFixture& pe) { PutU32(pe.Bytes, pe.SectionTable + 40 + 20, 0x7FFFFF00); }},
        PeFault{"SubdirectoryOutsideTheFile",
                [](PeFixture& pe) { PutU32(pe.Bytes, pe.Resources + PeFixture::TypeEntry + 4, 0xFFFFFFF0); }},
        PeFault{"DataEntryOutsideTheFile",
                [](PeFixture& pe) { PutU32(pe.Bytes, pe.Resources + PeFixture::LanguageEntry + 4, 0x7FFFFFF0); }},
        PeFault{"DataOutsideTheFile",
                [](PeFixture& pe) { PutU32(pe.Bytes, pe.Resources + PeFixture::DataEntry, 0x7FFFFFF0); }},
        PeFault{"DataLongerThanItsSection",
                [](PeFixture& pe) { PutU32(pe.Bytes, pe.Resources + PeFixture::DataEntry + 4, 0x100000); }},
        PeFault{"DirectoryPointsBackAtItself",
                [](PeFixture& pe) {
                    // The high bit marks a subdirectory and the rest is its offset from the start
                    // of the resources. The name directory thus stands in for the language
                    // directory, and its entry leads to a directory where data is due.
                    PutU32(pe.Bytes, pe.Resources + PeFixture::NameEntry + 4, 0x80000000 | PeFixture::NameDirectory);
                }},
        PeFault{"DirectoryPointsBackAtTheRoot",
                [](PeFixture& pe) { PutU32(pe.Bytes, pe.Resources + PeFixture::LanguageEntry + 4, 0x80000000); }},
        PeFault{"DataWhereADirectoryBelongs",
                [](PeFixture& pe) { PutU32(pe.Bytes, pe.Resources + PeFixture::TypeEntry + 4, PeFixture::DataEntry); }},
        PeFault{"AbsurdEntryCount",
                [](PeFixture& pe) {
                    // These are the root's counts of named and numbered entries. Together they
                    // claim 131070 entries of 8 bytes, about a megabyte.
                    PutU16(pe.Bytes, pe.Resources + 12, 0xFFFF);
                    PutU16(pe.Bytes, pe.Resources + 14, 0xFFFF);
                }},
        PeFault{"NoEntries", [](PeFixture& pe) { PutU16(pe.Bytes, pe.Resources + 14, 0); }},
        PeFault{"Truncated", [](PeFixture& pe) { pe.Bytes.resize(pe.Resources + 0x20); }},
        PeFault{"OnlyTheDosHeader", [](PeFixture& pe) { pe.Bytes.resize(0x40); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

#pragma once
#include "VersionBlockWriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Small program files and version data made by the tests themselves, with the
// offsets of the fields the fault tests break.

void PutU16(std::string& bytes, size_t at, uint16_t value);
void PutU32(std::string& bytes, size_t at, uint32_t value);
void PutU64(std::string& bytes, size_t at, uint64_t value);

// Every one of the twelve standard keys, valued "<Key> text", under
// 0409/04B0, with file version 1.2.3.17 and product version 5.6.7.8.
VersionRecord FullRecord();
std::string Encode(const VersionRecord& record);

// A minimal Windows program: headers, a code section and a resource section
// whose directory leads through type 16 and id 1 to two languages: German
// first, with OtherData, then US English with the version data.
struct PeFixture {
    std::string Bytes;
    size_t ResourceDataDirectory;  // the optional header's (rva, size) of the resources
    size_t SectionTable;
    size_t Resources;  // file offset of the resource section

    // Offsets inside the resource section.
    static constexpr size_t TypeEntry = 0x10;
    static constexpr size_t NameDirectory = 0x18;
    static constexpr size_t NameEntry = 0x28;
    static constexpr size_t LanguageDirectory = 0x30;
    static constexpr size_t OtherLanguageEntry = 0x40;
    static constexpr size_t LanguageEntry = 0x48;
    static constexpr size_t OtherDataEntry = 0x50;
    static constexpr size_t DataEntry = 0x60;
    static constexpr size_t OtherData = 0x70;
    static constexpr size_t Data = 0x78;
};
PeFixture MakePe(std::string_view versionData, bool wide);

// An ELF file with the given sections after the null section, then the
// section-name table; the section table comes last.
struct ElfSectionSpec {
    std::string Name;
    std::string Data;
    uint32_t Type = 1;  // PROGBITS
};
struct ElfFixture {
    std::string Bytes;
    size_t SectionTable;
    size_t EntrySize;
};
ElfFixture MakeElf(const std::vector<ElfSectionSpec>& sections, bool wide = true, bool bigEndian = false);
// Our own executable's layout in small: the version data in its section.
ElfFixture MakeElfWithVersion(std::string_view versionData);

/*
 * Builds version records and tiny PE and ELF images in memory, byte by byte. MakePe writes to
 * fixed positions in a zeroed buffer and takes its resource layout from the constants of
 * PeFixture. MakeElf grows its file instead, notes where each section landed, then appends the
 * section table and fills in the header fields that depend on it. Both return the offsets of the
 * tables beside the bytes, so that a test can break a chosen field.
 */
#include "VersionFixtures.h"

#include "PeResource.h"
#include "VersionResource.h"

#include <QtEndian>

// Overwrites bytes in place, in little-endian order on any host. The string must already reach
// past the value, as nothing here grows it or checks the range.
void PutU16(std::string& bytes, size_t at, uint16_t value)
{
    qToLittleEndian<quint16>(value, bytes.data() + at);
}

void PutU32(std::string& bytes, size_t at, uint32_t value)
{
    qToLittleEndian<quint32>(value, bytes.data() + at);
}

void PutU64(std::string& bytes, size_t at, uint64_t value)
{
    qToLittleEndian<quint64>(value, bytes.data() + at);
}

VersionRecord FullRecord()
{
    VersionRecord record;
    record.Fixed.dwSignature = FixedFileInfo::Signature;
    record.Fixed.dwStrucVersion = 0x00010000;
    // Each half holds two 16-bit numbers, the higher one first: 0x00010002 is 1.2 and 0x00030011
    // is 3.17, together 1.2.3.17.
    record.Fixed.dwFileVersionMS = 0x00010002;
    record.Fixed.dwFileVersionLS = 0x00030011;
    record.Fixed.dwProductVersionMS = 0x00050006;
    record.Fixed.dwProductVersionLS = 0x00070008;
    record.Fixed.dwFileType = 1;
    record.Fixed.dwFileDateLS = 0xDEADBEEF;
    record.LanguageId = 0x0409;
    record.CodePage = 0x04B0;
    for (const std::string_view key :
         {"ProductName", "ProductVersion", "OriginalFilename", "FileDescription", "FileVersion", "CompanyName",
          "LegalCopyright", "LegalTrademarks", "InternalName", "PrivateBuild", "SpecialBuild", "Comments"})
        record.Strings.emplace_back(key, std::string(key) + " text");
    return record;
}

std::string Encode(const VersionRecord& record)
{
    return EncodeVersionBlock(VersionInfoTree(record));
}

PeFixture MakePe(std::string_view versionData, bool wide)
{
    constexpr size_t PeHeader = 0x40;
    constexpr uint32_t CodeRva = 0x1000, ResourceRva = 0x2000;
    constexpr size_t CodeOffset = 0x200, ResourceOffset = 0x400;
    // The fixed fields, the directory count and sixteen 8-byte directories: 108 + 4 + 128 = 240,
    // or 92 + 4 + 128 = 224.
    const size_t optionalSize = wide ? 240 : 224;
    const size_t optional = PeHeader + 24;
    // Rounded up to a multiple of 0x200: 100 bytes of version data end at 0x78 + 100 = 220, which
    // gives 512.
    const size_t resourceSize = (PeFixture::Data + versionData.size() + 0x1FF) & ~size_t(0x1FF);

    PeFixture pe;
    std::string& b = pe.Bytes;
    b.assign(ResourceOffset + resourceSize, '\0');
    b.replace(0, 2, "MZ");
    PutU32(b, 0x3C, PeHeader);
    b.replace(PeHeader, 4, std::string("PE\0\0", 4));
    PutU16(b, PeHeader + 4, wide ? 0x8664 : 0x014C);
    PutU16(b, PeHeader + 6, 2);  // sections
    PutU16(b, PeHeader + 20, uint16_t(optionalSize));
    PutU16(b, optional, wide ? 0x20B : 0x10B);
    const size_t directories = optional + (wide ? 108 : 92);
    PutU32(b, directories, 16);
    // Skips the 4-byte count and two 8-byte directories; the resources are the third.
    pe.ResourceDataDirectory = directories + 4 + 2 * 8;
    PutU32(b, pe.ResourceDataDirectory, ResourceRva);
    PutU32(b, pe.ResourceDataDirectory + 4, uint32_t(resourceSize));

    pe.SectionTable = optional + optionalSize;
    // The name must be exactly five characters long: replace would otherwise shift every byte
    // behind it and spoil the offsets.
    const auto section = [&](size_t index, const char* name, uint32_t rva, size_t offset, size_t size) {
        const size_t at = pe.SectionTable + index * 40;
        b.replace(at, 5, name);
        PutU32(b, at + 8, uint32_t(size));
        PutU32(b, at + 12, rva);
        PutU32(b, at + 16, uint32_t(size));
        PutU32(b, at + 20, uint32_t(offset));
    };
    section(0, ".text", CodeRva, CodeOffset, 0x200);
    section(1, ".rsrc", ResourceRva, ResourceOffset, resourceSize);

    pe.Resources = ResourceOffset;
    const auto put32 = [&](size_t at, uint32_t value) { PutU32(b, ResourceOffset + at, value); };
    const auto directory = [&](size_t at, uint32_t id, uint32_t target) {
        PutU16(b, ResourceOffset + at + 14, 1);  // one entry with a numeric id
        put32(at + 16, id);
        put32(at + 20, target);
    };
    // The high bit marks a target that is another directory; without it, as in the language
    // entries below, the target is a data entry.
    directory(0, RT_VERSION, 0x80000000 | PeFixture::NameDirectory);
    directory(PeFixture::NameDirectory, VS_VERSION_INFO, 0x80000000 | PeFixture::LanguageDirectory);
    PutU16(b, ResourceOffset + PeFixture::LanguageDirectory + 14, 2);
    put32(PeFixture::OtherLanguageEntry, 0x0407);
    put32(PeFixture::OtherLanguageEntry + 4, PeFixture::OtherDataEntry);
    put32(PeFixture::LanguageEntry, 0x0409);
    put32(PeFixture::LanguageEntry + 4, PeFixture::DataEntry);
    // Data entries hold an address in the loaded image, hence ResourceRva, while the directories
    // above count from the start of the resource section.
    put32(PeFixture::OtherDataEntry, ResourceRva + PeFixture::OtherData);
    put32(PeFixture::OtherDataEntry + 4, 8);
    b.replace(ResourceOffset + PeFixture::OtherData, 8, "Deutsch!");
    put32(PeFixture::DataEntry, ResourceRva + PeFixture::Data);
    put32(PeFixture::DataEntry + 4, uint32_t(versionData.size()));
    b.replace(ResourceOffset + PeFixture::Data, versionData.size(), versionData);
    return pe;
}

ElfFixture MakeElf(const std::vector<ElfSectionSpec>& sections, bool wide, bool bigEndian)
{
    // Byte i counts from the least significant one, so a 2 stored in two bytes becomes 02 00, or
    // 00 02 when bigEndian.
    const auto put = [&](std::string& b, size_t at, uint64_t value, size_t size) {
        for (size_t i = 0; i < size; ++i)
            b[at + (bigEndian ? size - 1 - i : i)] = char(value >> (8 * i));
    };
    const size_t word = wide ? 8 : 4;
    std::string b(wide ? 64 : 52, '\0');
    b.replace(0, 4,
              "\x7F"
              "ELF");
    b[4] = wide ? 2 : 1;
    b[5] = bigEndian ? 2 : 1;
    b[6] = 1;
    put(b, 0x10, 2, 2);  // an executable
    put(b, 0x14, 1, 4);

    struct Placed {
        uint32_t Name, Type;
        uint64_t Offset, Size;
    };
    // Section 0 is the null section; its name offset 0 points at the NUL that names starts with.
    std::vector<Placed> placed{{0, 0, 0, 0}};
    std::string names(1, '\0');
    for (const ElfSectionSpec& s : sections) {
        // Starts each section on a multiple of 4: after 5 bytes at offset 64, the next one begins
        // at 72, not 69.
        b.resize((b.size() + 3) & ~size_t(3), '\0');
        placed.push_back({uint32_t(names.size()), s.Type, b.size(), s.Data.size()});
        names += s.Name + '\0';
        b += s.Data;
    }
    // The name table lists its own name too, so its size is only known after the append and is set
    // then.
    placed.push_back({uint32_t(names.size()), 3 /* STRTAB */, b.size(), 0});
    names += std::string(".shstrtab") + '\0';
    placed.back().Size = names.size();
    b += names;

    ElfFixture elf;
    elf.EntrySize = wide ? 64 : 40;
    b.resize((b.size() + 7) & ~size_t(7), '\0');
    elf.SectionTable = b.size();
    for (const Placed& p : placed) {
        std::string entry(elf.EntrySize, '\0');
        put(entry, 0, p.Name, 4);
        put(entry, 4, p.Type, 4);
        put(entry, wide ? 0x18 : 0x10, p.Offset, word);
        put(entry, wide ? 0x20 : 0x14, p.Size, word);
        b += entry;
    }
    // Filled in last, since the table's offset and entry count depend on all the sections. The
    // name table was placed last, so its index is the count less one.
    put(b, wide ? 0x28 : 0x20, elf.SectionTable, word);
    put(b, wide ? 0x34 : 0x28, wide ? 64 : 52, 2);
    put(b, wide ? 0x3A : 0x2E, elf.EntrySize, 2);
    put(b, wide ? 0x3C : 0x30, placed.size(), 2);
    put(b, wide ? 0x3E : 0x32, placed.size() - 1, 2);
    elf.Bytes = std::move(b);
    return elf;
}

ElfFixture MakeElfWithVersion(std::string_view versionData)
{
    // Four table entries result: null, .text at 64, the version data at 80 and the name table,
    // which has index 3.
    return MakeElf({{".text", std::string(16, '\x90')}, {std::string(VersionSectionName), std::string(versionData)}});
}

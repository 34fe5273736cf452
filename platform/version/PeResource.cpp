#include "PeResource.h"

#include <QtEndian>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

uint16_t U16(std::string_view data, size_t offset)
{
    return qFromLittleEndian<quint16>(data.data() + offset);
}

uint32_t U32(std::string_view data, size_t offset)
{
    return qFromLittleEndian<quint32>(data.data() + offset);
}

constexpr uint32_t SubdirectoryFlag = 0x80000000;
constexpr uint16_t UsEnglish = 0x0409;

struct Section {
    uint32_t VirtualAddress;
    uint32_t VirtualSize;
    uint32_t RawSize;
    uint32_t RawOffset;
};

// The loaded image's addresses (RVAs) mapped back to the file.
class PeImage {
public:
    PeImage(const BinaryFile& file, std::vector<Section> sections) : FFile(file), FSections(std::move(sections)) {}

    // size bytes at rva, all inside one section's data in the file.
    std::optional<FileRange> Locate(uint64_t rva, uint64_t size) const
    {
        for (const Section& s : FSections) {
            const uint64_t extent = std::max(s.VirtualSize, s.RawSize);
            if (rva < s.VirtualAddress || rva - s.VirtualAddress >= extent)
                continue;
            const uint64_t offset = rva - s.VirtualAddress;
            if (offset > s.RawSize || size > s.RawSize - offset)
                return std::nullopt;
            const FileRange range{uint64_t(s.RawOffset) + offset, size};
            if (range.Offset > FFile.Size() || range.Size > FFile.Size() - range.Offset)
                return std::nullopt;
            return range;
        }
        return std::nullopt;
    }

    std::optional<std::string> Read(uint64_t rva, uint64_t size) const
    {
        const auto range = Locate(rva, size);
        return range ? FFile.Read(*range) : std::nullopt;
    }

private:
    const BinaryFile& FFile;
    std::vector<Section> FSections;
};

// The section table and the resource directory's RVA from the headers.
std::optional<std::pair<PeImage, uint32_t>> ReadHeaders(const BinaryFile& file)
{
    const auto dos = file.Read(0, 64);
    if (!dos || dos->compare(0, 2, "MZ") != 0)
        return std::nullopt;
    const uint64_t peOffset = U32(*dos, 0x3C);
    const auto coff = file.Read(peOffset, 24);
    if (!coff || coff->compare(0, 4, std::string_view("PE\0\0", 4)) != 0)
        return std::nullopt;
    const uint16_t sectionCount = U16(*coff, 6);
    const uint16_t optionalSize = U16(*coff, 20);
    const auto optional = file.Read(peOffset + 24, optionalSize);
    if (!optional || optionalSize < 2)
        return std::nullopt;

    size_t directories;  // offset of NumberOfRvaAndSizes
    switch (U16(*optional, 0)) {
    case 0x10B:
        directories = 92;
        break;  // PE32
    case 0x20B:
        directories = 108;
        break;  // PE32+
    default:
        return std::nullopt;
    }
    constexpr size_t ResourceEntry = 2;
    const size_t resourceField = directories + 4 + 8 * ResourceEntry;
    if (optional->size() < resourceField + 8 || U32(*optional, directories) <= ResourceEntry)
        return std::nullopt;
    const uint32_t resourceRva = U32(*optional, resourceField);
    if (resourceRva == 0)
        return std::nullopt;

    const auto table = file.Read(peOffset + 24 + optionalSize, uint64_t(sectionCount) * 40);
    if (!table)
        return std::nullopt;
    std::vector<Section> sections;
    for (size_t i = 0; i < sectionCount; ++i) {
        const size_t at = i * 40;
        sections.push_back({U32(*table, at + 12), U32(*table, at + 8), U32(*table, at + 16), U32(*table, at + 20)});
    }
    return std::pair{PeImage(file, std::move(sections)), resourceRva};
}

// The OffsetToData of the directory entry with the numeric id, or of the first
// entry when id is empty.
std::optional<uint32_t> FindEntry(const PeImage& image, uint64_t directoryRva, std::optional<uint16_t> id)
{
    const auto header = image.Read(directoryRva, 16);
    if (!header)
        return std::nullopt;
    const uint32_t named = U16(*header, 12);
    const uint32_t numbered = U16(*header, 14);
    const auto entries = image.Read(directoryRva + 16, uint64_t(named + numbered) * 8);
    if (!entries || named + numbered == 0)
        return std::nullopt;
    if (!id)
        return U32(*entries, 4);
    for (uint32_t i = named; i < named + numbered; ++i) {
        if (U32(*entries, i * 8) == *id)
            return U32(*entries, i * 8 + 4);
    }
    return std::nullopt;
}

}  // namespace

std::optional<FileRange> FindPeResource(const BinaryFile& file, uint16_t type, uint16_t id)
{
    const auto headers = ReadHeaders(file);
    if (!headers)
        return std::nullopt;
    const auto& [image, root] = *headers;

    // Type and name entries lead to subdirectories, the language entry to the
    // data entry; the fixed depth keeps a directory that points back at
    // itself from being followed round.
    const auto names = FindEntry(image, root, type);
    if (!names || !(*names & SubdirectoryFlag))
        return std::nullopt;
    const auto languages = FindEntry(image, root + (*names & ~SubdirectoryFlag), id);
    if (!languages || !(*languages & SubdirectoryFlag))
        return std::nullopt;
    // US English when the resource comes in several languages, as the
    // platform's own reader prefers, else the first one.
    const uint64_t languageDirectory = root + (*languages & ~SubdirectoryFlag);
    auto data = FindEntry(image, languageDirectory, UsEnglish);
    if (!data)
        data = FindEntry(image, languageDirectory, std::nullopt);
    if (!data || (*data & SubdirectoryFlag))
        return std::nullopt;

    const auto entry = image.Read(root + *data, 16);
    if (!entry)
        return std::nullopt;
    return image.Locate(U32(*entry, 0), U32(*entry, 4));
}

/*
 * Looks up a section by name in an ELF file and returns the range its contents take up. The
 * identification bytes come first, because they settle the word size and byte order with which
 * ElfFields reads everything after them. The header then leads to the section table, the table to
 * the section holding the names, and each entry's name is compared with the wanted one.
 */
#include "ElfSection.h"

#include <QtEndian>

#include <string>

namespace {

// Field reader for the file's byte order and word size.
class ElfFields {
public:
    ElfFields(bool wide, bool bigEndian) : FWide(wide), FBigEndian(bigEndian) {}

    bool Wide() const { return FWide; }

    // Does not check bounds: data must hold offset + size bytes, which the fixed-size reads below
    // provide.
    uint64_t Get(std::string_view data, size_t offset, size_t size) const
    {
        const char* p = data.data() + offset;
        switch (size) {
        case 2:
            return FBigEndian ? qFromBigEndian<quint16>(p) : qFromLittleEndian<quint16>(p);
        case 4:
            return FBigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
        default:
            return FBigEndian ? qFromBigEndian<quint64>(p) : qFromLittleEndian<quint64>(p);
        }
    }
    // An address-sized field: 8 bytes in 64-bit files, 4 in 32-bit ones.
    uint64_t Word(std::string_view data, size_t offset64, size_t offset32) const
    {
        return FWide ? Get(data, offset64, 8) : Get(data, offset32, 4);
    }

private:
    bool FWide;
    bool FBigEndian;
};

constexpr uint32_t SHT_NOBITS = 8;

}  // namespace

std::optional<FileRange> FindElfSection(const BinaryFile& file, std::string_view name)
{
    const auto ident = file.Read(0, 16);
    if (!ident || ident->compare(0, 4,
                                 "\x7F"
                                 "ELF") != 0)
        return std::nullopt;
    const char elfClass = (*ident)[4];
    const char encoding = (*ident)[5];
    if ((elfClass != 1 && elfClass != 2) || (encoding != 1 && encoding != 2))
        return std::nullopt;
    const ElfFields f(elfClass == 2, encoding == 2);

    const auto header = file.Read(0, f.Wide() ? 64 : 52);
    if (!header)
        return std::nullopt;
    const uint64_t tableOffset = f.Word(*header, 0x28, 0x20);
    const uint64_t entrySize = f.Get(*header, f.Wide() ? 0x3A : 0x2E, 2);
    const uint64_t count = f.Get(*header, f.Wide() ? 0x3C : 0x30, 2);
    const uint64_t namesIndex = f.Get(*header, f.Wide() ? 0x3E : 0x32, 2);
    // Entries of any other size than the format's own are not trusted; this
    // also bounds the table at 65535 small entries.
    if (entrySize != (f.Wide() ? 64u : 40u) || namesIndex >= count)
        return std::nullopt;
    const auto table = file.Read(tableOffset, count * entrySize);
    if (!table)
        return std::nullopt;

    struct Entry {
        uint64_t Name, Type, Offset, Size;
    };
    const auto entry = [&](uint64_t i) {
        // Valid only for i below count, which is why namesIndex is checked before the table is
        // read.
        const std::string_view e = std::string_view(*table).substr(i * entrySize, entrySize);
        return Entry{f.Get(e, 0, 4), f.Get(e, 4, 4), f.Word(e, 0x18, 0x10), f.Word(e, 0x20, 0x14)};
    };

    const Entry names = entry(namesIndex);
    // Comparing the size with what remains after the offset avoids the sum of the two, which could
    // wrap around in 64 bits.
    if (names.Offset > file.Size() || names.Size > file.Size() - names.Offset)
        return std::nullopt;
    // The terminating zero is part of the comparison, so ".text" does not match the start of
    // ".text.hot".
    const std::string wanted = std::string(name) + '\0';
    for (uint64_t i = 0; i < count; ++i) {
        const Entry section = entry(i);
        if (section.Name > names.Size || wanted.size() > names.Size - section.Name)
            continue;
        if (file.Read(names.Offset + section.Name, wanted.size()) != wanted)
            continue;
        // The first section of that name decides: if it has no bytes in the file or reaches past
        // its end, the search stops rather than trying later entries.
        if (section.Type == SHT_NOBITS || section.Offset > file.Size() || section.Size > file.Size() - section.Offset)
            return std::nullopt;
        return FileRange{section.Offset, section.Size};
    }
    return std::nullopt;
}

#include "ExifOrientation.h"

#include "JpegMarkers.h"

#include <QDate>
#include <QTransform>

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view kExifHeader("Exif\0\0", 6);
constexpr std::string_view kTiffLittle("II\x2A\x00", 4);
constexpr std::string_view kTiffBig("MM\x00\x2A", 4);

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kDateTimeTag = 0x0132;
constexpr std::uint16_t kExifIfdTag = 0x8769;
constexpr std::uint16_t kDateTimeOriginalTag = 0x9003;
constexpr std::uint16_t kTypeAscii = 2;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeLong = 4;
constexpr std::uint16_t kTypeIfd = 13;
constexpr std::uint64_t kIfdEntryBytes = 12;
// "YYYY:MM:DD HH:MM:SS" and its NUL.
constexpr std::uint32_t kDateTimeCount = 20;

// Reads numbers in the TIFF block's own byte order; every read is checked
// against the block's end, and offsets are 32-bit values from the file.
class TTiffBlock {
public:
    // Nothing unless tiff starts with a TIFF header in either byte order.
    static std::optional<TTiffBlock> Open(std::string_view tiff)
    {
        if (tiff.starts_with(kTiffBig))
            return TTiffBlock(tiff, true);
        if (tiff.starts_with(kTiffLittle))
            return TTiffBlock(tiff, false);
        return std::nullopt;
    }

    std::uint64_t Size() const { return FData.size(); }

    std::optional<std::uint32_t> Read(std::uint64_t offset, int bytes) const
    {
        if (offset > FData.size() || FData.size() - offset < static_cast<std::uint64_t>(bytes))
            return std::nullopt;
        std::uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) {
            const int at = FBigEndian ? i : bytes - 1 - i;
            value = (value << 8) | static_cast<unsigned char>(FData[offset + static_cast<std::uint64_t>(at)]);
        }
        return value;
    }

    // size bytes from offset, or nothing when they leave the block.
    std::optional<std::string_view> Bytes(std::uint64_t offset, std::uint64_t size) const
    {
        if (offset > FData.size() || FData.size() - offset < size)
            return std::nullopt;
        return FData.substr(offset, size);
    }

    // The offset of the first entry with tag in the IFD at ifd. A table that
    // claims more entries than the block holds is not believed, not even the
    // entries that fit. Only this one table is looked at, never the chain of
    // IFDs after it, so a loop in the chain costs nothing.
    std::optional<std::uint64_t> FindEntry(std::uint64_t ifd, std::uint16_t tag) const
    {
        const std::optional<std::uint32_t> entries = Read(ifd, 2);
        if (!entries || (Size() - ifd - 2) / kIfdEntryBytes < *entries)
            return std::nullopt;
        for (std::uint32_t i = 0; i < *entries; ++i) {
            const std::uint64_t entry = ifd + 2 + kIfdEntryBytes * i;
            if (Read(entry, 2) == tag)
                return entry;
        }
        return std::nullopt;
    }

    std::optional<std::uint64_t> FirstIfd() const { return Read(4, 4); }

private:
    TTiffBlock(std::string_view data, bool bigEndian) : FData(data), FBigEndian(bigEndian) {}

    std::string_view FData;
    bool FBigEndian;
};

// The TIFF block of the first APP1 segment that starts with "Exif\0\0",
// looked for only among the segments before the first scan; nothing when
// there is none or the stream is damaged before it.
std::optional<std::string_view> ExifTiff(std::string_view jpeg)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(jpeg[i]); };
    if (jpeg.size() < 2 || byte(0) != kJpegMarker || byte(1) != kJpegSoi)
        return std::nullopt;
    // Every turn of the loop moves past at least one byte.
    size_t at = 2;
    while (at < jpeg.size() && byte(at) == kJpegMarker) {
        while (at < jpeg.size() && byte(at) == kJpegMarker)
            ++at;  // fill bytes before the marker code
        if (at >= jpeg.size())
            break;
        const unsigned char marker = byte(at++);
        if (marker == kJpegTem || IsJpegRestart(marker))
            continue;  // no length follows
        if (marker == kJpegSos || marker == kJpegEoi || marker == kJpegSoi || marker == kJpegStuffed)
            break;
        if (jpeg.size() - at < 2)
            break;
        const size_t length = (size_t{byte(at)} << 8) | byte(at + 1);
        if (length < 2 || length > jpeg.size() - at)
            break;  // a segment that runs past the end is not believed
        const std::string_view payload = jpeg.substr(at + 2, length - 2);
        at += length;
        if (marker == kJpegApp1 && payload.starts_with(kExifHeader))
            return payload.substr(kExifHeader.size());
    }
    return std::nullopt;
}

// The first orientation tag of IFD0.
TExifOrientation OrientationFromTiff(std::string_view tiff)
{
    const std::optional<TTiffBlock> block = TTiffBlock::Open(tiff);
    const std::optional<std::uint64_t> ifd = block ? block->FirstIfd() : std::nullopt;
    const std::optional<std::uint64_t> entry = ifd ? block->FindEntry(*ifd, kOrientationTag) : std::nullopt;
    if (!entry)
        return TExifOrientation::Normal;
    const std::optional<std::uint32_t> value = block->Read(*entry + 8, 2);
    if (block->Read(*entry + 2, 2) != kTypeShort || block->Read(*entry + 4, 4) != 1u || !value || *value < 1 ||
        *value > 8)
        return TExifOrientation::Normal;
    return static_cast<TExifOrientation>(*value);
}

// The number text spells; nothing unless every character is a digit.
std::optional<int> Digits(std::string_view text)
{
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// "YYYY:MM:DD HH:MM:SS" naming a moment that exists. Cameras whose clock was
// never set write zeros or blanks, which name none.
std::optional<TExifDateTime> ParseDateTime(std::string_view text)
{
    if (text.size() != 19 || text[4] != ':' || text[7] != ':' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    const std::optional<int> year = Digits(text.substr(0, 4)), month = Digits(text.substr(5, 2)),
                             day = Digits(text.substr(8, 2)), hour = Digits(text.substr(11, 2)),
                             minute = Digits(text.substr(14, 2)), second = Digits(text.substr(17, 2));
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    // QDate knows the lengths of the months and the leap years, and has no
    // year 0.
    if (!QDate::isValid(*year, *month, *day) || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;
    return TExifDateTime{*year, *month, *day, *hour, *minute, *second};
}

// The date-time entry with tag in the IFD at ifd, when it is an ASCII
// string of the one length the format allows, NUL-terminated and in bounds.
std::optional<TExifDateTime> DateTimeIn(const TTiffBlock& block, std::uint64_t ifd, std::uint16_t tag)
{
    const std::optional<std::uint64_t> entry = block.FindEntry(ifd, tag);
    if (!entry || block.Read(*entry + 2, 2) != kTypeAscii || block.Read(*entry + 4, 4) != kDateTimeCount)
        return std::nullopt;
    const std::optional<std::uint32_t> offset = block.Read(*entry + 8, 4);
    const std::optional<std::string_view> text = offset ? block.Bytes(*offset, kDateTimeCount) : std::nullopt;
    if (!text || text->back() != '\0')
        return std::nullopt;
    return ParseDateTime(text->substr(0, kDateTimeCount - 1));
}

// DateTimeOriginal in the EXIF IFD, which IFD0 points at; else DateTime in
// IFD0. Only that one pointer is followed: a pointer back at IFD0 merely
// searches IFD0 once more.
std::optional<TExifDateTime> DateTimeFromTiff(std::string_view tiff)
{
    const std::optional<TTiffBlock> block = TTiffBlock::Open(tiff);
    const std::optional<std::uint64_t> ifd0 = block ? block->FirstIfd() : std::nullopt;
    if (!ifd0)
        return std::nullopt;
    if (const std::optional<std::uint64_t> pointer = block->FindEntry(*ifd0, kExifIfdTag)) {
        const std::optional<std::uint32_t> type = block->Read(*pointer + 2, 2);
        const std::optional<std::uint32_t> exifIfd = block->Read(*pointer + 8, 4);
        if ((type == kTypeLong || type == kTypeIfd) && block->Read(*pointer + 4, 4) == 1u && exifIfd) {
            if (const std::optional<TExifDateTime> original = DateTimeIn(*block, *exifIfd, kDateTimeOriginalTag))
                return original;
        }
    }
    return DateTimeIn(*block, *ifd0, kDateTimeTag);
}

}  // namespace

TExifOrientation ReadExifOrientation(std::string_view jpeg)
{
    const std::optional<std::string_view> tiff = ExifTiff(jpeg);
    return tiff ? OrientationFromTiff(*tiff) : TExifOrientation::Normal;
}

std::optional<TExifDateTime> ReadExifDateTime(std::string_view jpeg)
{
    const std::optional<std::string_view> tiff = ExifTiff(jpeg);
    return tiff ? DateTimeFromTiff(*tiff) : std::nullopt;
}

bool SwapsWidthAndHeight(TExifOrientation orientation)
{
    return static_cast<int>(orientation) >= static_cast<int>(TExifOrientation::Transpose);
}

QSize OrientedSize(QSize size, TExifOrientation orientation)
{
    return SwapsWidthAndHeight(orientation) ? size.transposed() : size;
}

QImage ApplyOrientation(QImage picture, TExifOrientation orientation)
{
    // QTransform::rotate gives exact values for quarter turns, which QImage
    // turns with a plain pixel copy, without any resampling.
    const auto turned = [&](qreal degrees) { return picture.transformed(QTransform().rotate(degrees)); };
    switch (orientation) {
    case TExifOrientation::Normal:
        break;
    case TExifOrientation::MirrorHorizontal:
        return std::move(picture).mirrored(true, false);
    case TExifOrientation::Rotate180:
        return std::move(picture).mirrored(true, true);
    case TExifOrientation::MirrorVertical:
        return std::move(picture).mirrored(false, true);
    case TExifOrientation::Transpose:
        return turned(90).mirrored(true, false);
    case TExifOrientation::Rotate90:
        return turned(90);
    case TExifOrientation::Transverse:
        return turned(90).mirrored(false, true);
    case TExifOrientation::Rotate270:
        return turned(270);
    }
    return picture;
}

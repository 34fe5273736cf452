#include "ExifOrientation.h"

#include "JpegMarkers.h"

#include <QTransform>

#include <cstdint>
#include <optional>
#include <utility>

namespace {

constexpr std::string_view kExifHeader("Exif\0\0", 6);
constexpr std::string_view kTiffLittle("II\x2A\x00", 4);
constexpr std::string_view kTiffBig("MM\x00\x2A", 4);

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint64_t kIfdEntryBytes = 12;

// Reads numbers in the TIFF block's own byte order; every read is checked
// against the block's end, and offsets are 32-bit values from the file.
class TTiffBlock {
public:
    TTiffBlock(std::string_view data, bool bigEndian) : FData(data), FBigEndian(bigEndian) {}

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

private:
    std::string_view FData;
    bool FBigEndian;
};

// IFD0 of a TIFF block; the chain of further IFDs is never followed, so a
// loop in it costs nothing.
TExifOrientation OrientationFromTiff(std::string_view tiff)
{
    bool bigEndian = false;
    if (tiff.starts_with(kTiffBig))
        bigEndian = true;
    else if (!tiff.starts_with(kTiffLittle))
        return TExifOrientation::Normal;
    const TTiffBlock block(tiff, bigEndian);

    const std::optional<std::uint32_t> ifd = block.Read(4, 4);
    if (!ifd)
        return TExifOrientation::Normal;
    const std::optional<std::uint32_t> entries = block.Read(*ifd, 2);
    // A table that claims more entries than the block holds is not believed,
    // not even the entries that fit.
    if (!entries || (block.Size() - *ifd - 2) / kIfdEntryBytes < *entries)
        return TExifOrientation::Normal;

    for (std::uint32_t i = 0; i < *entries; ++i) {
        const std::uint64_t entry = *ifd + 2 + kIfdEntryBytes * i;
        if (block.Read(entry, 2) != kOrientationTag)
            continue;
        const std::optional<std::uint32_t> value = block.Read(entry + 8, 2);
        if (block.Read(entry + 2, 2) != kTypeShort || block.Read(entry + 4, 4) != 1u || !value || *value < 1 ||
            *value > 8)
            return TExifOrientation::Normal;
        return static_cast<TExifOrientation>(*value);
    }
    return TExifOrientation::Normal;
}

}  // namespace

TExifOrientation ReadExifOrientation(std::string_view jpeg)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(jpeg[i]); };
    if (jpeg.size() < 2 || byte(0) != kJpegMarker || byte(1) != kJpegSoi)
        return TExifOrientation::Normal;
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
            return OrientationFromTiff(payload.substr(kExifHeader.size()));
    }
    return TExifOrientation::Normal;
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

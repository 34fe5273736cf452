#include "BmpDecoder.h"

#include "Exception.h"
#include "PictureLimits.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// A reader over the bytes in place, restricted to the BMP format.
class TBmpReader {
public:
    explicit TBmpReader(std::string_view bmp)
        : FData(QByteArray::fromRawData(bmp.data(), static_cast<qsizetype>(bmp.size()))), FBuffer(&FData)
    {
        FBuffer.open(QIODevice::ReadOnly);
        FReader.setDevice(&FBuffer);
        FReader.setFormat("bmp");
        FReader.setAutoDetectImageFormat(false);
        FReader.setAllocationLimit(static_cast<int>(kMaxPictureBufferBytes >> 20));
    }
    QImageReader& Reader() { return FReader; }

private:
    QByteArray FData;
    QBuffer FBuffer;
    QImageReader FReader;
};

std::string Describe(const QImageReader& reader)
{
    if (reader.error() == QImageReader::UnknownError)
        return "not a valid BMP picture";
    return "not a valid BMP picture (" + reader.errorString().toStdString() + ")";
}

template <typename T>
T ReadLittle(std::string_view bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return qFromLittleEndian(value);
}

// The parts of the headers that decide how many bytes the rows take.
struct TBmpLayout {
    std::int64_t PixelOffset;
    std::int64_t Width;
    std::int64_t Height;
    int BitCount;
    bool Uncompressed;
};

std::optional<TBmpLayout> ReadLayout(std::string_view bmp)
{
    constexpr size_t kFileHeader = 14;
    if (bmp.size() < kFileHeader + 16 || bmp[0] != 'B' || bmp[1] != 'M')
        return std::nullopt;
    TBmpLayout layout{};
    layout.PixelOffset = ReadLittle<std::uint32_t>(bmp, 10);
    const std::uint32_t infoSize = ReadLittle<std::uint32_t>(bmp, 14);
    // Anything else is left to Qt's reader to judge.
    constexpr std::uint32_t kInfoSizes[] = {12, 40, 52, 56, 64, 108, 124};
    if (std::find(std::begin(kInfoSizes), std::end(kInfoSizes), infoSize) == std::end(kInfoSizes))
        return std::nullopt;
    if (infoSize == 12) {  // OS/2 core header
        layout.Width = ReadLittle<std::uint16_t>(bmp, 18);
        layout.Height = ReadLittle<std::uint16_t>(bmp, 20);
        layout.BitCount = ReadLittle<std::uint16_t>(bmp, 24);
        layout.Uncompressed = true;
        return layout;
    }
    if (bmp.size() < kFileHeader + 40)
        return std::nullopt;
    layout.Width = std::abs(std::int64_t{ReadLittle<std::int32_t>(bmp, 18)});
    layout.Height = std::abs(std::int64_t{ReadLittle<std::int32_t>(bmp, 22)});
    layout.BitCount = ReadLittle<std::uint16_t>(bmp, 28);
    const std::uint32_t compression = ReadLittle<std::uint32_t>(bmp, 30);
    // BI_RGB, BI_BITFIELDS and BI_ALPHABITFIELDS store plain rows; the RLE
    // variants have no size known in advance.
    layout.Uncompressed = compression == 0 || compression == 3 || compression == 6;
    return layout;
}

// The size the header claims, refused before Qt's reader sees it when it is
// absurd; Qt reports a top-down picture with a negative height.
QSize HeaderSize(std::string_view bmp, QImageReader& reader, const std::string& path)
{
    if (const std::optional<TBmpLayout> layout = ReadLayout(bmp))
        CheckClaimedSize(path, layout->Width, layout->Height);
    QSize size = reader.size();
    if (size.height() < 0)
        size.setHeight(-size.height());
    if (!size.isValid() || size.isEmpty())
        throw EInvalidGraphic(path, Describe(reader));
    return size;
}

// Qt's reader accepts plain rows that stop short and leaves the missing ones
// as whatever the fresh buffer held.
bool PixelDataTruncated(std::string_view bmp, const TBmpLayout& layout)
{
    if (!layout.Uncompressed || layout.Width <= 0 || layout.BitCount <= 0)
        return false;
    const std::int64_t rowBytes = (layout.Width * layout.BitCount + 31) / 32 * 4;
    return layout.PixelOffset + rowBytes * layout.Height > static_cast<std::int64_t>(bmp.size());
}

}  // namespace

QSize ReadBmpSize(std::string_view bmp, const std::string& path)
{
    TBmpReader bmpReader(bmp);
    return HeaderSize(bmp, bmpReader.Reader(), path);
}

QImage DecodeBmp(std::string_view bmp, const std::string& path)
{
    TBmpReader bmpReader(bmp);
    QImageReader& reader = bmpReader.Reader();
    const QSize size = HeaderSize(bmp, reader, path);
    const std::optional<TBmpLayout> layout = ReadLayout(bmp);
    // Palette pictures stay 8 bits a pixel, everything else becomes 32.
    CheckPictureBuffer(path, size, layout && layout->BitCount <= 8 ? 8 : 32);
    if (layout && PixelDataTruncated(bmp, *layout))
        throw EInvalidGraphic(path, "damaged BMP picture: the pixel data are truncated");
    QImage picture;
    if (!reader.read(&picture))
        throw EInvalidGraphic(path, Describe(reader));
    return picture;
}

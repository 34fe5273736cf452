#include "ExifOrientation.h"
#include "JpegFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::string_view_literals;

const std::string kSoi = Marker(kJpegSoi);
const std::string kJfif = Segment(kJpegApp0, "JFIF\0\x01\x01\0\0\x01\0\x01\0\0"sv);
// A scan header and a little entropy-coded data, then the end marker.
const std::string kScan =
    Segment(kJpegSos, "\x01\x01\x00\x00\x3F\x00"sv) + std::string("\x12\x34\xFF\x00\x56"sv) + Marker(kJpegEoi);

std::string Stream(const std::string& headers)
{
    return kSoi + headers + kScan;
}

std::string ExifSegment(const std::string& tiff)
{
    return Segment(kJpegApp1, ExifPayload(tiff));
}

std::string Orientation(bool big, std::uint32_t value, std::uint16_t type = 3, std::uint32_t count = 1)
{
    return TiffBlock(big, {{0x0112, type, count, value}});
}

// The reader on a copy that ends exactly where the stream does, so that the
// sanitizer sees any read past it.
int Read(const std::string& jpeg)
{
    const auto exact = std::make_unique<char[]>(jpeg.size());
    std::memcpy(exact.get(), jpeg.data(), jpeg.size());
    return static_cast<int>(ReadExifOrientation(std::string_view(exact.get(), jpeg.size())));
}

TEST(ExifOrientation, ReadsEveryValueInBothByteOrders)
{
    for (const bool big : {false, true}) {
        for (std::uint16_t value = 1; value <= 8; ++value) {
            EXPECT_EQ(Read(Stream(ExifSegment(Orientation(big, value)))), value) << "big endian " << big;
            EXPECT_EQ(Read(Stream(kJfif + ExifSegment(CameraTiff(big, value)))), value)
                << "camera block, big endian " << big;
        }
    }
}

TEST(ExifOrientation, AnythingDoubtfulMeansAsStored)
{
    const std::string camera6 = ExifSegment(CameraTiff(true, 6));
    std::string cut = ExifSegment(Orientation(false, 6));
    cut.resize(cut.size() - 3);
    std::string hugeIfd = Orientation(false, 6);
    hugeIfd[8] = hugeIfd[9] = '\xFF';  // 65535 entries in a block of one

    const struct {
        const char* name;
        std::string jpeg;
        int expected;
    } cases[] = {
        // What real files hold.
        {"JFIF, XMP and EXIF", Stream(kJfif + Segment(kJpegApp1, "http://ns.adobe.com/xap/1.0/\0<x/>"sv) + camera6), 6},
        {"fill bytes before a marker", Stream(std::string(2, static_cast<char>(kJpegMarker)) + camera6.substr(1)), 6},
        {"orientation after other tags, big endian", Stream(camera6), 6},
        {"next IFD points at IFD0", Stream(ExifSegment(TiffBlock(true, {{0x0112, 3, 1, 8}}, 8))), 8},
        {"EXIF IFD pointer points at IFD0",
         Stream(ExifSegment(TiffBlock(false, {{0x8769, 4, 1, 8}, {0x0112, 3, 1, 5}}, 8))), 5},
        {"first tag counts", Stream(ExifSegment(TiffBlock(false, {{0x0112, 3, 1, 3}, {0x0112, 3, 1, 6}}))), 3},
        // No orientation, or one that is not believed.
        {"no APP1", Stream(kJfif), 1},
        {"empty", "", 1},
        {"SOI only", kSoi, 1},
        {"not a JPEG", Orientation(false, 6), 1},
        {"no orientation tag", Stream(ExifSegment(TiffBlock(false, {{0x0110, 2, 4, 0x00414141}}))), 1},
        {"value 0", Stream(ExifSegment(Orientation(false, 0))), 1},
        {"value 9", Stream(ExifSegment(Orientation(true, 9))), 1},
        {"value 65535", Stream(ExifSegment(Orientation(true, 65535))), 1},
        {"type LONG", Stream(ExifSegment(Orientation(false, 6, 4))), 1},
        {"type LONG, big endian", Stream(ExifSegment(Orientation(true, 6, 4))), 1},
        {"count 0", Stream(ExifSegment(Orientation(false, 6, 3, 0))), 1},
        {"count 2", Stream(ExifSegment(Orientation(false, 6, 3, 2))), 1},
        {"count 65535", Stream(ExifSegment(Orientation(true, 6, 3, 65535))), 1},
        {"first tag invalid, second valid",
         Stream(ExifSegment(TiffBlock(false, {{0x0112, 3, 1, 9}, {0x0112, 3, 1, 6}}))), 1},
        {"65535 IFD entries", Stream(ExifSegment(hugeIfd)), 1},
        {"IFD0 past the end", Stream(ExifSegment(TiffBlock(false, {}).replace(4, 4, "\x00\x10\x00\x00", 4))), 1},
        {"IFD0 at 0xFFFFFFFF", Stream(ExifSegment(Orientation(true, 6).replace(4, 4, "\xFF\xFF\xFF\xFF", 4))), 1},
        {"IFD0 cut short", Stream(ExifSegment(Orientation(false, 6).substr(0, 20))), 1},
        {"TIFF header only", Stream(ExifSegment(Orientation(false, 6).substr(0, 8))), 1},
        {"TIFF header cut", Stream(ExifSegment(Orientation(false, 6).substr(0, 5))), 1},
        {"bad TIFF magic", Stream(ExifSegment(Orientation(false, 6).replace(2, 1, "\x2B"))), 1},
        {"mixed byte order mark", Stream(ExifSegment(Orientation(false, 6).replace(0, 2, "IM"))), 1},
        {"Exif with one NUL", Stream(Segment(kJpegApp1, std::string("Exif\0"sv) + Orientation(false, 6))), 1},
        {"orientation in APP2", Stream(Segment(kJpegApp2, ExifPayload(Orientation(false, 6)))), 1},
        {"EXIF after the scan", kSoi + kScan.substr(0, kScan.size() - 2) + ExifSegment(Orientation(false, 6)), 1},
        {"EXIF after the end marker", kSoi + Marker(kJpegEoi) + ExifSegment(Orientation(false, 6)), 1},
        {"second EXIF block ignored", Stream(ExifSegment(TiffBlock(false, {})) + ExifSegment(Orientation(false, 6))),
         1},
        {"APP1 length past the end", kSoi + cut, 1},
        {"segment length 0", Stream(Marker(kJpegApp0) + std::string("\x00\x00", 2) + camera6), 1},
        {"segment length 1", Stream(Marker(kJpegApp0) + std::string("\x00\x01", 2) + camera6), 1},
        {"segment length past the end", Stream(Marker(kJpegApp0) + "\xFF\xFF"), 1},
        {"marker length cut", kSoi + Marker(kJpegApp1) + std::string(1, '\0'), 1},
        {"only fill bytes", kSoi + std::string(100, static_cast<char>(kJpegMarker)), 1},
        {"garbage instead of a marker", Stream("xx" + camera6), 1},
        {"second SOI", Stream(kSoi + camera6), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Read(c.jpeg), c.expected) << c.name;
}

// Every cut of a camera's header: inside the EXIF block nothing is believed,
// after it the value is read; the copy ends at the cut, so any read past the
// end shows under the sanitizer.
TEST(ExifOrientation, EveryCutOfTheHeaderIsSafe)
{
    for (const bool big : {false, true}) {
        const std::string exif = ExifSegment(CameraTiff(big, 7));
        const std::string jpeg = Stream(kJfif + exif);
        const size_t exifEnd = kSoi.size() + kJfif.size() + exif.size();
        for (size_t length = 0; length <= jpeg.size(); ++length)
            EXPECT_EQ(Read(jpeg.substr(0, length)), length >= exifEnd ? 7 : 1) << "cut at " << length;
    }
}

TEST(ExifOrientation, TurnsThePictureUpright)
{
    // Three by two, every pixel different.
    QImage stored(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            stored.setPixel(x, y, qRgb(x * 100, y * 100, 50));
    for (int value = 1; value <= 8; ++value) {
        const auto orientation = static_cast<TExifOrientation>(value);
        const QImage upright = ApplyOrientation(stored, orientation);
        ASSERT_EQ(upright.size(), OrientedSize(stored.size(), orientation)) << value;
        EXPECT_EQ(upright.size(), value >= 5 ? QSize(2, 3) : QSize(3, 2)) << value;
        EXPECT_EQ(upright.format(), stored.format()) << value;
        for (int y = 0; y < stored.height(); ++y)
            for (int x = 0; x < stored.width(); ++x)
                EXPECT_EQ(upright.pixel(UprightPosition(value, {x, y}, stored.size())), stored.pixel(x, y))
                    << "orientation " << value << ", stored pixel " << x << "," << y;
    }
    // Grey pictures stay grey.
    const QImage grey = stored.convertToFormat(QImage::Format_Grayscale8);
    EXPECT_EQ(ApplyOrientation(grey, TExifOrientation::Rotate90).format(), QImage::Format_Grayscale8);
}

}  // namespace

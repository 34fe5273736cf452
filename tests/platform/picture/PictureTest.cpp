/*
 * Writes pictures made in memory to a temporary directory, loads them through TPictureFile::Open
 * and Decode, and compares sizes, pixels, error texts and saved bytes with what is expected.
 * Pictures of solid blocks show colour and position within a tolerance that absorbs JPEG loss,
 * while the textured PhotoLike picture is compared exactly against ReferenceDecode. Broken files
 * are mostly valid ones cut short or patched at a known header offset, and LoadError turns their
 * failure into a text. Many checks run both without a display size, which means full size, and
 * with a small one, because the two take different decoding paths.
 */
#include "Picture.h"
#include "JpegDecoder.h"
#include "JpegFixtures.h"
#include "PictureLimits.h"
#include "TempDir.h"

#include <QBuffer>
#include <QByteArray>
#include <QPainter>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace {

// The qGray values are 95, 116, 63 and 240, far enough apart for the grey test to tell the
// quadrants from each other.
constexpr std::array<QRgb, 4> kQuadrantColours = {qRgb(220, 30, 30), qRgb(30, 200, 40), qRgb(30, 40, 210),
                                                  qRgb(240, 240, 240)};

// Four solid quadrants: left to right, top to bottom in kQuadrantColours order.
QImage Quadrants(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int q = 0; q < 4; ++q)
        painter.fillRect((q % 2) * width / 2, (q / 2) * height / 2, width / 2, height / 2, QColor(kQuadrantColours[q]));
    return picture;
}

QRgb QuadrantCentre(const QImage& picture, int q)
{
    // The sample lies in the middle of a quadrant, away from the edges where JPEG blocks and
    // halved chroma mix neighbouring colours. Quadrant 3 of a 256 x 192 picture is read at (128 +
    // 64, 96 + 48) = (192, 144).
    return picture.pixel((q % 2) * picture.width() / 2 + picture.width() / 4,
                         (q / 2) * picture.height() / 2 + picture.height() / 4);
}

::testing::AssertionResult Near(QRgb actual, QRgb expected, int tolerance)
{
    // The channel that is furthest off decides, and alpha is not looked at: (215, 38, 30) against
    // (220, 30, 30) differs by 5, 8 and 0, so it is 8 away.
    const int worst = std::max({std::abs(qRed(actual) - qRed(expected)), std::abs(qGreen(actual) - qGreen(expected)),
                                std::abs(qBlue(actual) - qBlue(expected))});
    if (worst <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "colour " << actual << " is " << std::dec << worst
                                         << " away from " << std::hex << expected;
}

// Eight solid blocks, four across and two down, so that every turn and every
// mirror of the picture looks different.
constexpr std::array<QRgb, 8> kBlockColours = {qRgb(220, 30, 30),   qRgb(30, 200, 40), qRgb(30, 40, 210),
                                               qRgb(240, 240, 240), qRgb(20, 20, 20),  qRgb(230, 220, 40),
                                               qRgb(40, 210, 220),  qRgb(210, 40, 200)};

// At 128 x 64 each block is 32 x 32 pixels, so its edges fall on JPEG block borders, and at 1/8 it
// still covers 4 x 4 pixels.
QImage Blocks(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QPainter painter(&picture);
    for (int b = 0; b < 8; ++b)
        painter.fillRect((b % 4) * width / 4, (b / 4) * height / 2, width / 4, height / 2, QColor(kBlockColours[b]));
    return picture;
}

// Whether upright shows the blocks of a picture stored as storedSize (at the
// same scale as upright) turned for orientation.
::testing::AssertionResult ShowsBlocks(const QImage& upright, QSize storedSize, int orientation, bool grey)
{
    for (int b = 0; b < 8; ++b) {
        // The centre is worked out in the stored picture and then moved to its upright place.
        // Block 5 of 128 x 64 has its centre at (48, 48); orientation 6 puts that at (63 - 48, 48)
        // = (15, 48) of the 64 x 128 result.
        const QPoint centre((b % 4) * storedSize.width() / 4 + storedSize.width() / 8,
                            (b / 4) * storedSize.height() / 2 + storedSize.height() / 4);
        const QRgb actual = upright.pixel(UprightPosition(orientation, centre, storedSize));
        const QRgb expected = kBlockColours[b];
        // Grey pictures are compared by brightness alone. Blocks 1 and 7 have the closest greys,
        // 116 and 123, so a tolerance above 6 could no longer tell one from the other.
        const bool near = grey ? std::abs(qGray(actual) - qGray(expected)) <= 6 : Near(actual, expected, 12);
        if (!near)
            return ::testing::AssertionFailure()
                   << "block " << b << " is " << std::hex << actual << ", not " << expected;
    }
    return ::testing::AssertionSuccess();
}

// The bit depth of the file follows the picture's format: an Indexed8 picture gives a palette
// bitmap, an RGB32 one 24 bits per pixel.
std::string EncodeBmp(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "BMP");
    return bytes.toStdString();
}

std::string EncodePng(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Overwrites four bytes in little-endian order, as BMP headers store their numbers: 100000 becomes
// A0 86 01 00. The length stays the same, so calls can be nested to patch several fields. In a BMP
// file, offset 10 holds the start of the pixel data, 18 the width and 22 the height.
std::string Patched32(std::string bytes, size_t offset, std::int32_t value)
{
    const char little[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                            static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
    bytes.replace(offset, 4, little, 4);
    return bytes;
}

std::string PatchedByte(std::string bytes, size_t offset, unsigned char value)
{
    // at() throws for an offset past the end, so a wrong offset fails the test instead of writing
    // outside the string.
    bytes.at(offset) = static_cast<char>(value);
    return bytes;
}

// The error of opening and decoding path at display, or "" when both work.
std::string LoadError(const std::string& path, QSize display = QSize())
{
    // Only EInvalidGraphic becomes a text. An exception of another type leaves this function and
    // fails the calling test, so it can't pass for a refused picture.
    try {
        TPictureFile::Open(path).Decode(display);
    } catch (const EInvalidGraphic& e) {
        // Each refused file also has its message checked: what() must be this prefix with the
        // path, followed by exactly the text of Cause().
        const std::string prefix = "Cannot load " + path + ": ";
        EXPECT_EQ(std::string(e.what()).substr(0, prefix.size()), prefix);
        EXPECT_EQ(e.what(), prefix + e.Cause());
        return e.Cause();
    }
    return {};
}

// The peak is a high-water mark for the whole process and never falls, so the difference of two
// readings tells how far the peak rose in between. Linux reports it in KiB.
long PeakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(PictureFormat, ExtensionChoosesTheDecoder)
{
    const struct {
        const char* Path;
        std::optional<TPictureFormat> Format;
    } cases[] = {
        {"/p/a.jpg", TPictureFormat::Jpeg}, {"/p/a.JPG", TPictureFormat::Jpeg}, {"/p/a.Jpeg", TPictureFormat::Jpeg},
        {"/p/a.jpe", TPictureFormat::Jpeg}, {"/p/a.bmp", TPictureFormat::Bmp},  {"/p/A.BMP", TPictureFormat::Bmp},
        {"/p/a.png", std::nullopt},         {"/p/a.jpg.txt", std::nullopt},     {"/p/a", std::nullopt},
        {"/p.jpg/a", std::nullopt},         {"/p/a.jpgx", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureFormatFromPath(c.Path), c.Format) << c.Path;
}

TEST(JpegScale, SmallestEighthThatCoversTheDisplayedSize)
{
    // A side scaled to n eighths is rounded up, and both sides must reach the display size. For
    // 1500 x 1000 out of 6000 x 4000, 1/8 gives 750 x 500, which is too small, and 2/8 fits
    // exactly; one pixel more in width already needs 3/8.
    const struct {
        QSize Natural, Display;
        int Eighths;
    } cases[] = {
        {{6000, 4000}, {450, 300}, 1},    // 600 x 300 preview
        {{6000, 4000}, {1500, 1000}, 2},  // 1900 x 1000 preview
        {{6000, 4000}, {1501, 1000}, 3}, {{1600, 1200}, {400, 300}, 2},
        {{700, 100}, {600, 85}, 7},                                  // 700 * 6 / 8 = 525 is too narrow
        {{700, 100}, {88, 13}, 1},                                   // 87.5 rounds up to 88, as libjpeg does
        {{700, 100}, {89, 13}, 2},       {{10000, 1}, {600, 0}, 1},  // a flat picture shown 0 pixels high
        {{6000, 4000}, {5999, 3999}, 8}, {{6000, 4000}, {6000, 4000}, 8},
        {{600, 300}, {800, 200}, 8},  // wider than the picture: never enlarged, so full size
        {{6000, 4000}, {}, 8},        // no display size: full size
        {{6000, 4000}, {-5, 10}, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JpegScaleEighths(c.Natural, c.Display), c.Eighths)
            << c.Natural.width() << "x" << c.Natural.height() << " into " << c.Display.width() << "x"
            << c.Display.height();
}

TEST(PictureFile, DecodesAtTheChosenScaleAndKeepsTheNaturalSize)
{
    TempDir dir;
    const std::string path = dir.Write("wide.jpg", EncodeJpeg(PhotoLike(700, 100)));
    const TPictureFile picture = TPictureFile::Open(path);
    EXPECT_EQ(picture.Format(), TPictureFormat::Jpeg);
    EXPECT_EQ(picture.NaturalSize(), QSize(700, 100));
    // Decode returns the picture at the chosen eighth, not at the display size: 7/8 of 700 x 100
    // is 612.5 x 87.5, rounded up to 613 x 88. A height of 0 still counts as a size, so 600 x 0 is
    // decided by the width.
    const struct {
        QSize Display, Decoded;
    } cases[] = {
        {{600, 85}, {613, 88}}, {{88, 13}, {88, 13}}, {{350, 50}, {350, 50}},
        {{600, 0}, {613, 88}},  {{}, {700, 100}},     {{800, 50}, {700, 100}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(picture.Decode(c.Display).size(), c.Decoded) << c.Display.width() << "x" << c.Display.height();
}

TEST(PictureFile, ShowsEveryJpegKindInItsColours)
{
    const struct {
        const char* Name;
        TJpegOptions Options;
    } cases[] = {
        {"baseline", {}},
        {"progressive", {.Progressive = true}},
        {"arithmetic", {.Arithmetic = true}},
        {"progressive arithmetic", {.Progressive = true, .Arithmetic = true}},
        {"4:4:4 progressive", {.Kind = TJpegKind::Colour444, .Progressive = true}},
        {"restart markers", {.Progressive = true, .RestartInterval = 3}},
        {"Adobe CMYK", {.Kind = TJpegKind::AdobeCmyk}},
        {"Adobe CMYK progressive", {.Kind = TJpegKind::AdobeCmyk, .Progressive = true}},
        {"Adobe YCCK", {.Kind = TJpegKind::AdobeYcck}},
        {"plain CMYK", {.Kind = TJpegKind::PlainCmyk}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.Write("colours.jpg", EncodeJpeg(Quadrants(256, 192), c.Options));
        const TPictureFile picture = TPictureFile::Open(path);
        // These reach three scales of the 256 x 192 picture: full size, 1/8, and 4/8 for 100 x 75,
        // since 3/8 would give only 96 x 72.
        for (const QSize display : {QSize(), QSize(32, 24), QSize(100, 75)}) {
            const QImage decoded = picture.Decode(display);
            // CMYK and YCCK files must come out as RGB32 too, so code that uses the picture need
            // not know how the file stored its colours.
            EXPECT_EQ(decoded.format(), QImage::Format_RGB32) << c.Name;
            for (int q = 0; q < 4; ++q)
                EXPECT_TRUE(Near(QuadrantCentre(decoded, q), kQuadrantColours[q], 10))
                    << c.Name << ", quadrant " << q << ", " << decoded.width() << " wide";
        }
    }
}

TEST(PictureFile, ShowsGreyJpegsAsGrey)
{
    TempDir dir;
    for (const bool progressive : {false, true}) {
        const std::string path = dir.Write(
            "grey.jpg", EncodeJpeg(Quadrants(256, 192), {.Kind = TJpegKind::Grey, .Progressive = progressive}));
        for (const QSize display : {QSize(), QSize(32, 24)}) {
            const QImage decoded = TPictureFile::Open(path).Decode(display);
            // A grey file stays at one byte per pixel instead of being widened to RGB32, both in
            // full and at 1/8.
            EXPECT_EQ(decoded.format(), QImage::Format_Grayscale8);
            for (int q = 0; q < 4; ++q)
                EXPECT_NEAR(qGray(QuadrantCentre(decoded, q)), qGray(kQuadrantColours[q]), 3) << "quadrant " << q;
        }
    }
}

// Reduced decoding takes shortcuts (progressive scans the scale never uses are
// not decoded at all); the picture must still be exactly what libjpeg makes.
TEST(PictureFile, ReducedDecodeIsExactlyLibjpegsOwn)
{
    const struct {
        const char* Name;
        TJpegOptions Options;
    } cases[] = {
        {"baseline", {}},
        {"progressive 4:2:0", {.Progressive = true}},
        {"progressive 4:4:4", {.Kind = TJpegKind::Colour444, .Progressive = true}},
        {"progressive arithmetic", {.Progressive = true, .Arithmetic = true}},
        {"progressive restarts", {.Progressive = true, .RestartInterval = 2}},
        {"progressive grey", {.Kind = TJpegKind::Grey, .Progressive = true}},
    };
    TempDir dir;
    for (const auto& c : cases) {
        // Neither 203 nor 157 is a multiple of 8, so the blocks at the right and bottom edges are
        // only partly filled and the handling of such edges is compared as well.
        const std::string jpeg = EncodeJpeg(PhotoLike(203, 157), c.Options);
        const TPictureFile picture = TPictureFile::Open(dir.Write("photo.jpg", jpeg));
        for (const int eighths : {1, 2, 3, 8}) {
            const QImage expected = ReferenceDecode(jpeg, eighths);
            // Asking for the reference's own size makes Decode choose the same eighth again: 1/8
            // of 203 x 157 is 26 x 20, and 2/8 is 51 x 40, so no smaller scale covers the larger
            // request.
            const QImage decoded = picture.Decode(expected.size());
            // QImage compares format, size and pixels with no tolerance, so a single value that is
            // off by one fails.
            EXPECT_EQ(decoded, expected) << c.Name << " at " << eighths << "/8";
        }
    }
}

TEST(PictureFile, TruncatedJpegShowsWhatItHolds)
{
    TempDir dir;
    QImage halves(256, 256, QImage::Format_RGB32);
    halves.fill(qRgb(40, 40, 220));
    // The painter is a temporary and ends with this statement, so the picture is finished before
    // it is encoded below.
    QPainter(&halves).fillRect(0, 0, 256, 128, QColor(220, 30, 30));

    // Baseline: the rows that are there, then libjpeg's grey.
    const std::string baseline = EncodeJpeg(halves);
    const size_t data = MarkerOffsets(baseline, kJpegSos).at(0);
    // Two fifths of the bytes from the SOS marker on are kept: enough for the top rows, which are
    // checked for red, and too few for the last row, which must be grey.
    const std::string cut = dir.Write("cut.jpg", baseline.substr(0, data + (baseline.size() - data) * 2 / 5));
    for (const QSize display : {QSize(), QSize(32, 32)}) {
        const QImage decoded = TPictureFile::Open(cut).Decode(display);
        ASSERT_EQ(decoded.width(), display.isValid() ? 32 : 256);
        EXPECT_TRUE(Near(decoded.pixel(decoded.width() / 2, decoded.height() / 16), qRgb(220, 30, 30), 10));
        EXPECT_TRUE(Near(decoded.pixel(decoded.width() / 2, decoded.height() - 1), qRgb(128, 128, 128), 3));
    }

    // Progressive, cut a little way into the seventh scan: every DC
    // coefficient is complete, so the coarse picture is all there.
    const std::string progressive = EncodeJpeg(halves, {.Progressive = true});
    const std::vector<size_t> scans = MarkerOffsets(progressive, kJpegSos);
    // scans[6] is read below, and it is the seventh scan of the expected sequence only while
    // libjpeg writes ten, so any other count stops the test here.
    ASSERT_EQ(scans.size(), 10u);
    const std::string cutProgressive = dir.Write("cut-progressive.jpg", progressive.substr(0, scans[6] + 20));
    for (const QSize display : {QSize(), QSize(32, 32)}) {
        const QImage decoded = TPictureFile::Open(cutProgressive).Decode(display);
        // One sample from the middle of each half shows that both parts of the picture are there,
        // unlike in the baseline file, where the lower rows are lost.
        EXPECT_TRUE(Near(decoded.pixel(decoded.width() / 2, decoded.height() / 4), qRgb(220, 30, 30), 20));
        EXPECT_TRUE(Near(decoded.pixel(decoded.width() / 2, decoded.height() * 3 / 4), qRgb(40, 40, 220), 20));
    }
}

TEST(PictureFile, RefusesBadInputWithAClearError)
{
    const std::string jpeg = EncodeJpeg(Quadrants(64, 48));
    const std::string bmp = EncodeBmp(Quadrants(61, 40));
    // Offsets into the frame header count from its marker: two bytes of marker and two of length
    // put the precision at 4, and height, width, component count and the first id put the first
    // sampling byte at 11. The value 0x55 there means 5 x 5, while JPEG allows at most 4. For the
    // quantization table, 20 bytes end inside its 64 values.
    const size_t sof = MarkerOffsets(jpeg, kJpegSof0).at(0);
    const size_t dqt = MarkerOffsets(jpeg, kJpegDqt).at(0);
    // Some files are wrong in two ways, and the expected cause fixes which check comes first. The
    // bitmaps patched to 100000 or 10000 pixels a side lack most of their pixel data too, yet must
    // be refused for their size. INT32_MIN as height has no positive counterpart in 32 bits, so
    // the 2147483648 in the message needs a wider type.
    const struct {
        const char* Name;
        std::string Bytes;
        const char* Cause;
    } cases[] = {
        {"empty.jpg", "", "the file is empty"},
        {"text.jpg", "Dear diary,\nnothing to see here.\n", "Not a JPEG file"},
        {"png.jpg", EncodePng(Quadrants(8, 8)), "Not a JPEG file: starts with 0x89 0x50"},
        {"bmp.jpg", bmp, "Not a JPEG file: starts with 0x42 0x4d"},
        {"garbage-before.jpg", "xx" + jpeg, "Not a JPEG file"},
        {"soi-only.jpg", jpeg.substr(0, 2), "JPEG datastream contains no image"},
        {"dqt-cut.jpg", jpeg.substr(0, dqt + 20), "JPEG datastream contains no image"},
        {"huge-header.jpg", HeaderOnly(jpeg, 65500, 65500), "absurd size of 65500 x 65500 pixels"},
        {"zero-height.jpg", HeaderOnly(jpeg, 64, 0), "Empty JPEG image"},
        {"12-bit.jpg", PatchedByte(jpeg, sof + 4, 12), "Unsupported JPEG data precision 12"},
        {"bad-sampling.jpg", PatchedByte(jpeg, sof + 11, 0x55), "sampling factors"},
        {"jpeg.png", jpeg, "unknown picture file extension \".png\""},
        {"no-extension", jpeg, "the file name has no picture extension"},
        {"empty.bmp", "", "the file is empty"},
        {"text.bmp", "BM but not really a bitmap", "not a valid BMP picture"},
        {"jpeg.bmp", jpeg, "not a valid BMP picture"},
        {"header-only.bmp", bmp.substr(0, 54), "the pixel data are truncated"},
        {"cut.bmp", bmp.substr(0, bmp.size() / 2), "the pixel data are truncated"},
        {"offset-past-end.bmp", Patched32(bmp, 10, 0x7FFFFFFF), "the pixel data are truncated"},
        {"100000-square.bmp", Patched32(Patched32(bmp, 18, 100000), 22, 100000), "absurd size of 100000 x 100000"},
        {"min-height.bmp", Patched32(bmp, 22, INT32_MIN), "absurd size of 61 x 2147483648"},
        {"too-large.bmp", Patched32(Patched32(bmp, 18, 10000), 22, 10000), "the picture is too large"},
        {"zero-width.bmp", Patched32(bmp, 18, 0), "not a valid BMP picture"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.Write(c.Name, c.Bytes);
        for (const QSize display : {QSize(), QSize(30, 20)}) {
            const std::string cause = LoadError(path, display);
            // The cause only has to contain the expected text. A load that works returns an empty
            // cause, which contains none of these texts, so a file accepted by mistake fails here
            // too.
            EXPECT_NE(cause.find(c.Cause), std::string::npos) << c.Name << ": \"" << cause << "\"";
        }
    }
}

TEST(PictureFile, RefusesWhatNeedsTooMuchMemoryBeforeAllocatingIt)
{
    TempDir dir;
    // 9000 x 9000 is a plausible size; in full it needs 309 MiB, at 1/8 only 5.
    const std::string path = dir.Write("big.jpg", HeaderOnly(EncodeJpeg(Quadrants(64, 48)), 9000, 9000));
    const TPictureFile picture = TPictureFile::Open(path);
    EXPECT_EQ(picture.NaturalSize(), QSize(9000, 9000));
    // At four bytes per pixel, 9000 x 9000 takes 324,000,000 bytes, which is 309 MiB when rounded.
    // The limit applies to the decoded size, so the picture can be opened and asked for its size
    // before this fails.
    EXPECT_EQ(LoadError(path),
              "the picture is too large: 9000 x 9000 pixels need 309 MiB, more than the 256 MiB allowed");
    // 1/8 of 9000 is 1125, which covers 1000. The file has no picture data after its scan header,
    // and that alone is no error: a picture of the right size still comes back.
    EXPECT_EQ(picture.Decode(QSize(1000, 1000)).size(), QSize(1125, 1125));

    // A progressive picture needs libjpeg's full-size coefficient buffer at
    // any scale: 20000 x 20000 without subsampling would take 2.3 GiB.
    const long before = PeakResidentKiB();
    const std::string progressive = dir.Write(
        "big-progressive.jpg",
        HeaderOnly(EncodeJpeg(Quadrants(64, 48), {.Kind = TJpegKind::Colour444, .Progressive = true}), 20000, 20000));
    // Three components of 20000 x 20000 coefficients at two bytes each make 2,400,000,000 bytes,
    // or 2289 MiB. The small display size does not help, because this buffer does not shrink with
    // the scale.
    EXPECT_EQ(LoadError(progressive, QSize(100, 100)),
              "the picture is too large: decoding this 20000 x 20000 multi-scan JPEG needs 2289 MiB, more than the "
              "512 MiB allowed");
    // Both sides are in KiB, so the peak may rise by less than 64 MiB. A refusal that came after
    // filling the coefficient buffer would go far beyond that.
    EXPECT_LT(PeakResidentKiB() - before, 64 * 1024);
}

// A progressive file whose second scan is repeated: libjpeg only warns and
// decodes every copy in full.
std::string WithRepeatedScan(const std::string& jpeg, int copies)
{
    // The file needs at least three scans. The copies go directly in front of the third SOS
    // marker, behind the original second scan, so the result has the file's own scans plus the
    // given number of copies.
    const std::vector<size_t> scans = MarkerOffsets(jpeg, kJpegSos);
    const std::string_view scan = ScanAt(jpeg, scans.at(1));
    std::string result = jpeg.substr(0, scans[2]);
    for (int i = 0; i < copies; ++i)
        result.append(scan);
    result.append(jpeg.substr(scans[2]));
    return result;
}

TEST(PictureFile, StopsAtTheScanLimit)
{
    TempDir dir;
    const std::string jpeg = EncodeJpeg(PhotoLike(64, 48), {.Progressive = true});
    // The file's own ten scans and these copies add up to exactly kMaxJpegScans, which must still
    // load; the limit refuses only what goes beyond it.
    const std::string tolerable = dir.Write("many-scans.jpg", WithRepeatedScan(jpeg, kMaxJpegScans - 10));
    const std::string bomb = dir.Write("scan-bomb.jpg", WithRepeatedScan(jpeg, 2000));
    // The repeated scan carries AC coefficients, which a decode to 8 x 6, 1/8 of the picture, has
    // no use for. The limit must count such scans all the same.
    for (const QSize display : {QSize(), QSize(8, 6)}) {
        EXPECT_EQ(LoadError(tolerable, display), "");
        EXPECT_EQ(LoadError(bomb, display), "damaged JPEG picture: more than 100 scans");
    }
}

// A decode nobody wants any more ends at its next row of blocks, baseline
// or progressive, at any scale, and says so rather than fail; the header
// tells which kind of file it is.
TEST(PictureFile, ADecodeStopsWhenCancelled)
{
    TempDir dir;
    for (const bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const std::string path =
            dir.Write("picture.jpg", EncodeJpeg(PhotoLike(640, 480), {.Progressive = progressive}));
        const TPictureFile file = TPictureFile::Open(path);
        EXPECT_EQ(file.Progressive(), progressive);
        std::stop_source cancel;
        // The stop is requested before Decode is called, so the test does not depend on timing:
        // each call finds the request already there.
        cancel.request_stop();
        for (const QSize display : {QSize(), QSize(160, 120), QSize(1, 1)})
            EXPECT_THROW(file.Decode(display, cancel.get_token()), EDecodeCancelled);
        // Nobody requests a stop through this token, so the decode must finish. It uses the same
        // TPictureFile as the cancelled calls, which shows that a cancelled decode leaves the file
        // usable.
        EXPECT_EQ(file.Decode(QSize(160, 120), std::stop_source().get_token()).size(), QSize(160, 120));
    }
}

// The coefficient buffer of a progressive decode is not handed back to the
// system at its end but serves the next decode, until it is released.
TEST(PictureFile, AProgressiveDecodeReusesTheBuffersOfTheOneBefore)
{
    TempDir dir;
    const TPictureFile file =
        TPictureFile::Open(dir.Write("p.jpg", EncodeJpeg(PhotoLike(1600, 1200), {.Progressive = true})));
    // Tests in the same process share the kept buffers, so those of earlier decodes are released
    // first; otherwise the first decode could reuse them and count nothing as fresh.
    ReleaseJpegMemory();
    const TJpegMemoryCounts before = JpegMemoryCounts();
    EXPECT_EQ(before.kept, 0u);
    const QImage first = file.Decode({400, 300});
    const TJpegMemoryCounts once = JpegMemoryCounts();
    EXPECT_GE(once.fresh - before.fresh, 1);
    EXPECT_GT(once.kept, 0u);
    // The reused buffers have held another decode's data, so equal pictures also show that nothing
    // left over in them reaches the result.
    EXPECT_EQ(file.Decode({400, 300}), first);
    const TJpegMemoryCounts twice = JpegMemoryCounts();
    EXPECT_EQ(twice.fresh, once.fresh);
    // The counters run on from test to test, so only differences mean anything: the second decode
    // must reuse as many buffers as the first one obtained fresh.
    EXPECT_EQ(twice.reused - once.reused, once.fresh - before.fresh);
    EXPECT_LE(twice.kept, kMaxKeptJpegBytes);
    ReleaseJpegMemory();
    EXPECT_EQ(JpegMemoryCounts().kept, 0u);
}

TEST(PictureFile, ReadsBmpThroughQt)
{
    TempDir dir;
    const QImage original = PhotoLike(301, 200);
    const struct {
        const char* Name;
        QImage Picture;
    } cases[] = {
        {"24-bit.bmp", original},
        {"palette.bmp", Quadrants(61, 40).convertToFormat(QImage::Format_Indexed8)},
    };
    for (const auto& c : cases) {
        const TPictureFile picture = TPictureFile::Open(dir.Write(c.Name, EncodeBmp(c.Picture)));
        EXPECT_EQ(picture.Format(), TPictureFormat::Bmp);
        EXPECT_EQ(picture.NaturalSize(), c.Picture.size());
        // A bitmap has no reduced decode; the display size changes nothing.
        const QImage decoded = picture.Decode(QSize(30, 20));
        // Both sides are converted to RGB32 because only the colours have to match, not the format
        // in which Qt returns the bitmap.
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), c.Picture.convertToFormat(QImage::Format_RGB32))
            << c.Name;
    }

    // Top-down rows: the header's height is negative.
    const std::string topDown = Patched32(EncodeBmp(original), 22, -200);
    const TPictureFile picture = TPictureFile::Open(dir.Write("top-down.bmp", topDown));
    EXPECT_EQ(picture.NaturalSize(), QSize(301, 200));
    EXPECT_EQ(picture.Decode().convertToFormat(QImage::Format_RGB32), original.mirrored(false, true));
}

TEST(PictureFile, KeepsTheBytesAndSavesThemBack)
{
    TempDir dir;
    // Trailing bytes after the end marker are part of the file and survive.
    const std::string jpeg = EncodeJpeg(PhotoLike(64, 48)) + "trailing bytes";
    const TPictureFile picture = TPictureFile::Open(dir.Write("photo.jpg", jpeg));
    EXPECT_EQ(picture.Bytes(), jpeg);
    picture.SaveAs(dir.File("copy.jpg"));
    EXPECT_EQ(ReadFileBytes(dir.File("copy.jpg")), jpeg);
    // The format is the picture's own, whatever the name says.
    picture.SaveAs(dir.File("copy-without-extension"));
    EXPECT_EQ(ReadFileBytes(dir.File("copy-without-extension")), jpeg);

    // A bitmap is written from the picture in memory.
    const QImage original = Quadrants(61, 40).convertToFormat(QImage::Format_Indexed8);
    const TPictureFile bmp = TPictureFile::Open(dir.Write("quadrants.bmp", EncodeBmp(original)));
    bmp.SaveAs(dir.File("saved.bmp"));
    const TPictureFile saved = TPictureFile::Open(dir.File("saved.bmp"));
    // The bitmap is written anew, so its pixels are compared here and not its bytes, as they are
    // for the JPEG above.
    EXPECT_EQ(saved.Decode().convertToFormat(QImage::Format_RGB32), original.convertToFormat(QImage::Format_RGB32));
}

// A camera picture stored on its side comes out upright, with the upright
// size, whether decoded in full or at a reduced scale chosen for the upright
// display size; turned off, the picture is shown as stored.
TEST(PictureFile, TurnsCameraPicturesUpright)
{
    TempDir dir;
    // Both sides divide evenly by 8, so the sizes computed below as eighths are exact and need no
    // rounding. The sides differ, so a forgotten swap of width and height shows up.
    const QSize stored(128, 64);
    for (const TJpegKind kind : {TJpegKind::Colour420, TJpegKind::Grey}) {
        const bool grey = kind == TJpegKind::Grey;
        for (int value = 1; value <= 8; ++value) {
            // Even values are written in big-endian and odd ones in little-endian order, so the
            // loop passes through both byte orders of the EXIF block.
            const std::string jpeg = EncodeJpeg(
                Blocks(stored.width(), stored.height()),
                {.Kind = kind, .App1 = ExifPayload(CameraTiff(value % 2 == 0, static_cast<std::uint16_t>(value)))});
            const std::string path = dir.Write("camera.jpg", jpeg);
            const std::string name = std::string(grey ? "grey" : "colour") + ", orientation " + std::to_string(value);

            const TPictureFile picture = TPictureFile::Open(path);
            // Orientations 5 to 8 include a quarter turn, so width and height change places: 128 x
            // 64 becomes 64 x 128.
            const QSize natural = value >= 5 ? stored.transposed() : stored;
            EXPECT_EQ(picture.NaturalSize(), natural) << name;
            EXPECT_EQ(static_cast<int>(picture.Orientation()), value) << name;
            for (const int eighths : {8, 2, 1}) {
                // The request is in upright terms. For orientation 6 at 2/8 it is 16 x 32; matched
                // against the stored 128 x 64 by mistake, the height of 32 would need 4/8 and the
                // result would be twice as large.
                const QSize display = eighths == 8 ? QSize() : natural * eighths / 8;
                const QImage decoded = picture.Decode(display);
                EXPECT_EQ(decoded.size(), natural * eighths / 8) << name << " at " << eighths << "/8";
                EXPECT_EQ(decoded.format(), grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32) << name;
                EXPECT_TRUE(ShowsBlocks(decoded, stored * eighths / 8, value, grey))
                    << name << " at " << eighths << "/8";
            }

            const TPictureFile asStored = TPictureFile::Open(path, TOrientationRule::AsStored);
            EXPECT_EQ(asStored.NaturalSize(), stored) << name;
            EXPECT_EQ(asStored.Orientation(), TExifOrientation::Normal) << name;
            for (const QSize display : {QSize(), QSize(32, 16)}) {
                const QImage decoded = asStored.Decode(display);
                // The decoded picture is its own stored picture here, so the blocks are looked up
                // with orientation 1, whatever value the file carries.
                EXPECT_TRUE(ShowsBlocks(decoded, decoded.size(), 1, grey)) << name << " as stored";
            }
        }
    }
}

TEST(PictureFile, SavesATurnedPictureAsItWasRead)
{
    TempDir dir;
    const std::string jpeg = EncodeJpeg(Blocks(128, 64), {.App1 = ExifPayload(CameraTiff(true, 6))}) + "trailing bytes";
    const TPictureFile picture = TPictureFile::Open(dir.Write("camera.jpg", jpeg));
    // Without a turn taking place, the comparison below would say nothing about turned pictures,
    // so this has to hold first.
    ASSERT_EQ(picture.Orientation(), TExifOrientation::Rotate90);
    picture.SaveAs(dir.File("copy.jpg"));
    EXPECT_EQ(ReadFileBytes(dir.File("copy.jpg")), jpeg);
    // The copy still carries its orientation tag, so opening it turns it upright again, to 64 x
    // 128. Saving the turned pixels under the same tag would turn them twice.
    EXPECT_EQ(TPictureFile::Open(dir.File("copy.jpg")).NaturalSize(), QSize(64, 128));
}

TEST(PictureFile, RefusesWhatIsNoRegularFile)
{
    TempDir dir;
    const std::string fifo = dir.File("pipe.jpg");
    // Nothing ever writes to this pipe, so an ordinary blocking open for reading would wait
    // forever. The test therefore also shows that the load returns at all.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(LoadError(fifo), "not a regular file");
    // A missing file is checked here directly, because LoadError turns only EInvalidGraphic into a
    // text.
    EXPECT_THROW(TPictureFile::Open(dir.File("missing.jpg")), Exception);
}

}  // namespace

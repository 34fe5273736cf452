/*
 * Checks reading of the EXIF orientation and date-time from a JPEG's bytes, the day chosen for a
 * picture file on disk, and the turning of a picture upright. The tests compose streams from small
 * builders: a TIFF block goes into an APP1 segment, which Stream puts between a start marker and a
 * short scan. Read and ReadDate hand such bytes to the code under test in a buffer of the exact
 * size. Tables then vary the details, and the cut tests feed each prefix of a stream. Doubtful
 * input must give orientation 1, no date, or the modification day.
 */
#include "ExifOrientation.h"
#include "JpegFixtures.h"
#include "PictureDate.h"
#include "TempDir.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace std::string_view_literals;

const std::string kSoi = Marker(kJpegSoi);
// The sv suffix matters: the payload holds NUL bytes, and a plain literal would end at the first.
// Its 14 bytes make a segment of 18.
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

// With the default type and count the block has 26 bytes: 8 of header, 2 of entry count, one entry
// of 12 and 4 for the next IFD. The entry begins at 10 and its value at 18, which the cases that
// cut or patch the block rely on.
std::string Orientation(bool big, std::uint32_t value, std::uint16_t type = 3, std::uint32_t count = 1)
{
    return TiffBlock(big, {{0x0112, type, count, value}});
}

// The reader on a copy that ends exactly where the stream does, so that the
// sanitizer sees any read past it.
int Read(const std::string& jpeg)
{
    // A std::string keeps a NUL behind its last character, which would hide a read one byte too
    // far; this heap block has no such spare byte. An empty stream still works, as a new array of
    // length 0 gives a valid pointer.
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
    // The segment is 36 bytes and loses 3, all from the next IFD offset at its end. The
    // orientation entry stays whole, yet 1 is expected, because the length field now runs past the
    // end of the stream.
    std::string cut = ExifSegment(Orientation(false, 6));
    cut.resize(cut.size() - 3);
    std::string hugeIfd = Orientation(false, 6);
    // The count stands right behind the 8-byte header, and two 0xFF bytes read the same in both
    // byte orders. The one real entry is still intact, so the count itself must fit before an
    // entry is believed.
    hugeIfd[8] = hugeIfd[9] = '\xFF';  // 65535 entries in a block of one

    // Many of the refused cases carry a readable 6, so that a reader that is too lenient fails.
    // IFD0 cut to 20 bytes is one: its value bytes 18 and 19 are there, but the entry should run
    // to 22. Segment lengths 0 and 1 are impossible because the length counts its own two bytes.
    // The cases that point an IFD back at offset 8 check that the search ends.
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
        // The start marker, JFIF and EXIF segments take 2 + 18 + 178 = 198 bytes. From that length
        // on the answer is 7, even though no scan follows yet; one byte less must give 1.
        const size_t exifEnd = kSoi.size() + kJfif.size() + exif.size();
        for (size_t length = 0; length <= jpeg.size(); ++length)
            EXPECT_EQ(Read(jpeg.substr(0, length)), length >= exifEnd ? 7 : 1) << "cut at " << length;
    }
}

// ---------------------------------------------------------------------------
// The date-time the picture was taken.

const std::string kOriginal("2021:07:04 18:30:05\0", 20);
// The length of 20 keeps the closing NUL in the string: 19 characters and the NUL make up the
// count of 20 in the entries below.
const std::string kModified("2023:01:02 03:04:05\0", 20);
constexpr TExifDateTime kOriginalTime{2021, 7, 4, 18, 30, 5};
constexpr TExifDateTime kModifiedTime{2023, 1, 2, 3, 4, 5};

// IFD0 holds DateTime and the pointer to the EXIF IFD; the EXIF IFD holds
// DateTimeOriginal; both values follow the EXIF IFD. Offsets, from the start
// of the TIFF block: IFD0 at 8 ends at 8 + 2 + 2 * 12 + 4 = 38, the EXIF IFD
// at 38 ends at 38 + 2 + 12 + 4 = 56, DateTime at 56, DateTimeOriginal at 76.
struct TDateBlock {
    // The tests name these members in designated initializers, which C++ accepts only in
    // declaration order, so moving a member can break them.
    bool big = false;
    std::string modified = kModified;  // empty: no DateTime entry
    std::string original = kOriginal;  // empty: no DateTimeOriginal entry
    // The entries are apart from the values so that a test can spoil a count, type or offset and
    // leave the date's bytes intact.
    TIfdEntry modifiedEntry{0x0132, 2, 20, 56};
    TIfdEntry pointer{0x8769, 4, 1, 38};
    TIfdEntry originalEntry{0x9003, 2, 20, 76};
};

// Keeps the offsets in the entries valid whichever dates are left out: an absent part that has
// others behind it is replaced by filler of the same size. With both dates the block has 38 + 18 +
// 20 + 20 = 96 bytes, without the original 76.
std::string DateTiff(const TDateBlock& d)
{
    std::vector<TIfdEntry> ifd0;
    if (!d.modified.empty())
        ifd0.push_back(d.modifiedEntry);
    ifd0.push_back(d.pointer);
    // The EXIF IFD, written in the block's byte order by borrowing the IFD0
    // writer and cutting off its TIFF header.
    const std::vector<TIfdEntry> exif =
        d.original.empty() ? std::vector<TIfdEntry>{} : std::vector<TIfdEntry>{d.originalEntry};
    // The value offset inside the entry needs no change, since it counts from the start of the
    // whole block and not from this IFD.
    std::string exifIfd = TiffBlock(d.big, exif).substr(8);
    exifIfd.resize(18, '\0');  // same size with or without its entry
    std::string values = std::string(20, ' ');
    // A missing or short DateTime leaves blanks in its slot, so the original still lands at 76.
    values.replace(0, std::min<size_t>(d.modified.size(), 20), d.modified.substr(0, 20));
    values += d.original;
    std::string tiff = TiffBlock(d.big, ifd0, 0, exifIfd + values);
    // With the pointer as its only entry IFD0 ends at 26, and the EXIF IFD would start there while
    // the pointer says 38. The zeros go in between the two.
    if (d.modified.empty()) {
        // One entry less moves everything up by 12 bytes: put it back.
        tiff.insert(8 + 2 + 12 + 4, std::string(12, '\0'));
    }
    return tiff;
}

std::optional<TExifDateTime> ReadDate(const std::string& jpeg)
{
    const auto exact = std::make_unique<char[]>(jpeg.size());
    std::memcpy(exact.get(), jpeg.data(), jpeg.size());
    return ReadExifDateTime(std::string_view(exact.get(), jpeg.size()));
}

std::string DateJpeg(const TDateBlock& d)
{
    return Stream(kJfif + ExifSegment(DateTiff(d)));
}

TEST(ExifDateTime, OriginalWinsElseDateTimeInBothByteOrders)
{
    for (const bool big : {false, true}) {
        TDateBlock both{.big = big};
        EXPECT_EQ(ReadDate(DateJpeg(both)), kOriginalTime) << "big endian " << big;

        TDateBlock modifiedOnly{.big = big, .original = ""};
        EXPECT_EQ(ReadDate(DateJpeg(modifiedOnly)), kModifiedTime) << "big endian " << big;

        TDateBlock originalOnly{.big = big, .modified = ""};
        EXPECT_EQ(ReadDate(DateJpeg(originalOnly)), kOriginalTime) << "big endian " << big;

        // A camera's IFD0: DateTime 2024-03-05 10:11:12 and an empty EXIF IFD.
        EXPECT_EQ(ReadDate(Stream(ExifSegment(CameraTiff(big, 1)))), (TExifDateTime{2024, 3, 5, 10, 11, 12}))
            << "big endian " << big;
    }
    // The last moments the format can name, and a leap day.
    TDateBlock edge{.original = std::string("9999:12:31 23:59:59\0", 20)};
    EXPECT_EQ(ReadDate(DateJpeg(edge)), (TExifDateTime{9999, 12, 31, 23, 59, 59}));
    TDateBlock leap{.big = true, .original = std::string("2024:02:29 00:00:00\0", 20)};
    EXPECT_EQ(ReadDate(DateJpeg(leap)), (TExifDateTime{2024, 2, 29, 0, 0, 0}));
}

// A DateTimeOriginal that is not believed leaves DateTime to speak; with
// DateTime just as bad there is no date at all.
TEST(ExifDateTime, AnythingDoubtfulIsNoDate)
{
    // The explicit length carries NULs into the string, also one in the middle, so each literal
    // here must supply 20 bytes. In the case without a NUL the 20th byte is an X and the literal's
    // own terminator is left out.
    const auto value = [](const char* text) { return std::string(text, 20); };
    std::string cutSegment = ExifSegment(DateTiff({}));
    // Only the NUL that ends DateTimeOriginal is lost. DateTime is whole, but a segment that is
    // not all there counts as absent, so no date is expected.
    cutSegment.resize(cutSegment.size() - 1);

    // Each case spoils one thing, the value, its entry or the pointer, and leaves the rest good.
    // The offset 0xFFFFFFFF tests the bounds check itself: added to 20 in 32 bits it wraps round
    // to 19, which would look as if it were inside the block.
    const struct {
        const char* name;
        std::string original;  // a DateTimeOriginal value of 20 bytes, or ""
        TIfdEntry entry;       // its entry
        TIfdEntry pointer;     // the EXIF IFD pointer
    } originals[] = {
        {"all zeros", value("0000:00:00 00:00:00\0"), {0x9003, 2, 20, 76}, {0x8769, 4, 1, 38}},
        {"blanks", value("    :  :     :  :  \0"), {0x9003, 2, 20, 76}, {0x8769, 4, 1, 38}},
        {"all spaces", std::string(19, ' ') + '\0', {0x9003, 2, 20, 76}, {0x8769, 4, 1, 38}},
        {"month 0", value("2021:00:04 18:30:05\0"), {0x9003, 2, 20, 76}, {0x8769, 4, 1, 38}},
        {"month 13", value("2021:13:04 18:30:05\0"), {0x9003, 2, 20, 76}, {0x8769, 4, 1, 38}},
        {"day 0", value("2021:07:00 18:30:05\0"), {0x9003, 2, 20, 76}, {0x8769, 4, 1, 38}},
        {"31 April", value("2021:04:31 18:30:05\0"), {0x9003, 2, 20, 76}, {0x8769, 4, 1, 38}},
        {"29 February of a common year", value("2023:02:29 18:30:05\0"), {0x9003, 2, 20, 76}, {0x8769, 4, 1, 38}},
        {"year 0", value("0000:07:04 18:30:05\0"), {0x9003, 2, 20, 76}, {0x8769, 4, 1, 38}},
        {"hour 24", value("2021:07:04 24:00:00\0"), {0x9003, 2, 20, 76}, {0x8769, 4, 1, 38}},
        {"minute 60", value("2021:07:04 18:60:05\0"), {0x9003, 2, 20, 76}, {0x8769, 4, 1, 38}},
        {"second 60", value("2021:07:04 18:30:60\0"), {0x9003, 2, 20, 76}, {0x8769, 4, 1, 38}},
        {"dashes", value("2021-07-04 18:30:05\0"), {0x9003, 2, 20, 76}, {0x8769, 4, 1, 38}},
        {"T between date and time", value("2021:07:04T18:30:05\0"), {0x9003, 2, 20, 76}, {0x8769, 4, 1, 38}},
        {"sign in a field", value("2021:+7:04 18:30:05\0"), {0x9003, 2, 20, 76}, {0x8769, 4, 1, 38}},
        {"no NUL", value("2021:07:04 18:30:05X"), {0x9003, 2, 20, 76}, {0x8769, 4, 1, 38}},
        {"NUL early", value("2021:07:04\0 18:30:5\0"), {0x9003, 2, 20, 76}, {0x8769, 4, 1, 38}},
        {"count 19", kOriginal, {0x9003, 2, 19, 76}, {0x8769, 4, 1, 38}},
        {"count 21", kOriginal, {0x9003, 2, 21, 76}, {0x8769, 4, 1, 38}},
        {"count 0xFFFFFFFF", kOriginal, {0x9003, 2, 0xFFFFFFFF, 76}, {0x8769, 4, 1, 38}},
        {"type BYTE", kOriginal, {0x9003, 1, 20, 76}, {0x8769, 4, 1, 38}},
        {"type UNDEFINED", kOriginal, {0x9003, 7, 20, 76}, {0x8769, 4, 1, 38}},
        {"value past the end", kOriginal, {0x9003, 2, 20, 90}, {0x8769, 4, 1, 38}},
        {"value at 0xFFFFFFFF", kOriginal, {0x9003, 2, 20, 0xFFFFFFFF}, {0x8769, 4, 1, 38}},
        {"EXIF IFD past the end", kOriginal, {0x9003, 2, 20, 76}, {0x8769, 4, 1, 4000}},
        {"EXIF IFD at 0xFFFFFFFF", kOriginal, {0x9003, 2, 20, 76}, {0x8769, 4, 1, 0xFFFFFFFF}},
        {"EXIF IFD pointer of type SHORT", kOriginal, {0x9003, 2, 20, 76}, {0x8769, 3, 1, 38}},
        {"EXIF IFD pointer count 2", kOriginal, {0x9003, 2, 20, 76}, {0x8769, 4, 2, 38}},
        // IFD0 searched again, where there is no DateTimeOriginal.
        {"EXIF IFD pointer points at IFD0", kOriginal, {0x9003, 2, 20, 76}, {0x8769, 4, 1, 8}},
        {"DateTimeDigitized only", kOriginal, {0x9004, 2, 20, 76}, {0x8769, 4, 1, 38}},
    };
    for (const bool big : {false, true}) {
        for (const auto& c : originals) {
            const TDateBlock withDateTime{
                .big = big, .original = c.original, .pointer = c.pointer, .originalEntry = c.entry};
            EXPECT_EQ(ReadDate(DateJpeg(withDateTime)), kModifiedTime) << c.name << ", big endian " << big;
            // The same faults in DateTime, with no DateTimeOriginal to fall
            // back from; faults of the pointer or the tag have no match there.
            if (c.entry.tag == 0x9003 && c.pointer.type == 4 && c.pointer.count == 1 && c.pointer.value == 38) {
                // The fault is moved to the other tag. An offset of 76 meant the normal place and
                // becomes 56, the slot of DateTime; the offsets 90 and 0xFFFFFFFF are themselves
                // the fault and stay.
                TIfdEntry entry = c.entry;
                entry.tag = 0x0132;
                if (entry.value == 76)
                    entry.value = 56;
                const TDateBlock alone{.big = big, .modified = c.original, .original = "", .modifiedEntry = entry};
                EXPECT_EQ(ReadDate(DateJpeg(alone)), std::nullopt) << c.name << " as DateTime, big endian " << big;
            }
        }
    }

    // Damage to the stream or the block around good values.
    std::string badMagic = DateTiff({});
    badMagic[2] = '\x2B';
    std::string hugeIfd0 = DateTiff({});
    hugeIfd0[8] = hugeIfd0[9] = '\xFF';
    // ExifSegment computes the length after the cut, so the two cut blocks sit in segments that
    // are themselves in order. The cut at 75 takes just the NUL of DateTime: all 19 characters are
    // there, but the value no longer fits in the block.
    const struct {
        const char* name;
        std::string jpeg;
    } broken[] = {
        {"no EXIF", Stream(kJfif)},
        {"empty", ""},
        {"not a JPEG", DateTiff({})},
        {"EXIF segment cut", kSoi + kJfif + cutSegment},
        {"TIFF block cut before the values", Stream(ExifSegment(DateTiff({}).substr(0, 60)))},
        {"TIFF block cut in DateTime", Stream(ExifSegment(DateTiff({.original = ""}).substr(0, 75)))},
        {"bad TIFF magic", Stream(ExifSegment(badMagic))},
        {"65535 IFD0 entries", Stream(ExifSegment(hugeIfd0))},
        {"dates in a second EXIF block", Stream(ExifSegment(TiffBlock(false, {})) + ExifSegment(DateTiff({})))},
        {"dates after the scan", kSoi + kScan.substr(0, kScan.size() - 2) + ExifSegment(DateTiff({}))},
        {"no date tags", Stream(ExifSegment(Orientation(false, 6)))},
    };
    for (const auto& c : broken)
        EXPECT_EQ(ReadDate(c.jpeg), std::nullopt) << c.name;
}

// Every cut of the header: nothing until the whole EXIF segment is there,
// then DateTimeOriginal; the copy ends at the cut, for the sanitizer.
TEST(ExifDateTime, EveryCutOfTheHeaderIsSafe)
{
    for (const bool big : {false, true}) {
        const std::string exif = ExifSegment(DateTiff({.big = big}));
        const std::string jpeg = Stream(kJfif + exif);
        // This is 2 + 18 + 106 = 126 bytes. DateTime is complete 20 bytes before that, but the
        // answer must stay empty until the segment is whole.
        const size_t exifEnd = kSoi.size() + kJfif.size() + exif.size();
        for (size_t length = 0; length <= jpeg.size(); ++length) {
            const std::optional<TExifDateTime> expected =
                length >= exifEnd ? std::optional<TExifDateTime>(kOriginalTime) : std::nullopt;
            EXPECT_EQ(ReadDate(jpeg.substr(0, length)), expected) << "cut at " << length;
        }
    }
}

// Files on disk: the EXIF date when there is one in the head of the file,
// else the day of the file's modification time, in local time.
TEST(PictureTakenDate, ExifDateElseModificationDay)
{
    const TempDir dir;
    const QDate modifiedDay(2019, 5, 6);
    // Sets the time after the contents, since writing would move it to the present. Noon is far
    // from both ends of the day, and QDateTime takes it as local time.
    const auto write = [&](const std::string& name, const std::string& bytes) {
        const std::string path = dir.Write(name, bytes);
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(QDateTime(modifiedDay, QTime(12, 0)), QFileDevice::FileModificationTime));
        return path;
    };
    const QImage picture = PhotoLike(16, 8);
    const std::string plain = EncodeJpeg(picture);
    const auto withApp1 = [&](const std::string& tiff) {
        TJpegOptions options;
        options.App1 = ExifPayload(tiff);
        return EncodeJpeg(picture, options);
    };
    // 3 x 64 KiB of comments push the EXIF block past the head that is read.
    std::string comments;
    // 65533 is the longest payload a segment can have, as the length field counts its own two
    // bytes. With their markers the three comments take 3 * 65537 = 196611 bytes.
    for (int i = 0; i < 3; ++i)
        comments += Segment(0xFE, std::string(65533, 'c'));
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(picture.save(&buffer, "BMP"));
    }

    // In the case with the comments the dates are good and only their place is wrong; its
    // substr(2) drops the encoder's start marker, since kSoi already stands in front. For the
    // unset clock there is no DateTime to go back to.
    const struct {
        const char* name;
        std::string bytes;
        QDate expected;
    } cases[] = {
        {"DateTimeOriginal", withApp1(DateTiff({})), QDate(2021, 7, 4)},
        {"DateTime only, big endian", withApp1(DateTiff({.big = true, .original = ""})), QDate(2023, 1, 2)},
        {"clock never set", withApp1(DateTiff({.modified = "", .original = std::string(20, '\0')})), modifiedDay},
        {"no EXIF", plain, modifiedDay},
        {"EXIF past the head", kSoi + comments + withApp1(DateTiff({})).substr(2), modifiedDay},
        {"BMP", bmp.toStdString(), modifiedDay},
        {"empty file", "", modifiedDay},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PictureTakenDate(write(std::string(c.name) + ".pic", c.bytes)), c.expected) << c.name;

    // A folder has a modification time too, but it must not be given a date because of that.
    EXPECT_EQ(PictureTakenDate(dir.File("missing.jpg")), std::nullopt);
    EXPECT_EQ(PictureTakenDate(dir.MakeDir("folder.jpg")), std::nullopt);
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
        // An ASSERT and not an EXPECT, because the pixel loop below would ask for positions
        // outside a picture of the wrong size.
        ASSERT_EQ(upright.size(), OrientedSize(stored.size(), orientation)) << value;
        EXPECT_EQ(upright.size(), value >= 5 ? QSize(2, 3) : QSize(3, 2)) << value;
        EXPECT_EQ(upright.format(), stored.format()) << value;
        // Goes over the stored pixels and asks where each should have gone. For value 6 the stored
        // pixel 0,0 belongs at 1,0, the top right corner of the 2 by 3 result.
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

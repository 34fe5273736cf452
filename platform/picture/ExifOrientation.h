#pragma once
#include <QImage>
#include <QSize>

#include <optional>
#include <string_view>

// How a camera says its picture is to be turned for display: the values of the
// EXIF orientation tag, named after what makes the stored picture upright.
enum class TExifOrientation {
    Normal = 1,
    MirrorHorizontal = 2,
    Rotate180 = 3,
    MirrorVertical = 4,
    Transpose = 5,   // mirrored across the top-left to bottom-right diagonal
    Rotate90 = 6,    // clockwise
    Transverse = 7,  // mirrored across the top-right to bottom-left diagonal
    Rotate270 = 8,   // clockwise, that is 90 anticlockwise
};

// The orientation that the first EXIF block of a JPEG stream gives in its
// first IFD. Only the segments before the first scan are looked at, and the
// first APP1 segment that starts with "Exif\0\0" decides; in it, the first
// orientation tag counts. The data are never trusted: anything missing,
// damaged, out of bounds or of the wrong type gives Normal (show as stored).
// Linear in the header's length; never reads outside jpeg.
TExifOrientation ReadExifOrientation(std::string_view jpeg);

// When a picture was taken, as the camera's clock read it (no time zone).
struct TExifDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const TExifDateTime&) const = default;
};

// The date-time of the same EXIF block that ReadExifOrientation reads:
// DateTimeOriginal in the EXIF IFD that IFD0 points at, else DateTime in
// IFD0. A value counts only as the 20-byte ASCII "YYYY:MM:DD HH:MM:SS" with
// its NUL, naming a day that exists and a time of day; anything else,
// including the zeros and blanks of a camera whose clock was never set, is
// taken as absent. Linear in the header's length; never reads outside jpeg.
std::optional<TExifDateTime> ReadExifDateTime(std::string_view jpeg);

// True for the orientations that turn the picture on its side, so that its
// width and height trade places.
bool SwapsWidthAndHeight(TExifOrientation orientation);

// size as it is after orientation is applied.
QSize OrientedSize(QSize size, TExifOrientation orientation);

// The stored picture turned upright. Mirroring happens in place; a quarter
// turn needs one new picture of the same size.
QImage ApplyOrientation(QImage picture, TExifOrientation orientation);

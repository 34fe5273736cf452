#pragma once
#include "Exception.h"
#include "ExifOrientation.h"
#include "PictureNames.h"

#include <QImage>
#include <QSize>

#include <optional>
#include <stop_token>
#include <string>

// A decode given up because its caller asked it to stop: nothing is wrong
// with the picture, and nobody is told.
class EDecodeCancelled : public Exception {
public:
    explicit EDecodeCancelled(const std::string& path) : Exception("Decoding " + path + " was cancelled") {}
};

// Whether a JPEG is turned upright as its EXIF orientation tag says (what
// every current viewer does), or shown as stored, for people who turn their
// pictures by hand. Bitmaps have no such tag.
enum class TOrientationRule { FollowExif, AsStored };

// The rule for the auto-rotate setting: on follows the tag.
inline TOrientationRule OrientationRuleFor(bool autoRotate)
{
    return autoRotate ? TOrientationRule::FollowExif : TOrientationRule::AsStored;
}

// One picture file as read from disk: its bytes, exactly as they were read,
// its format (chosen by the extension), its orientation and its natural size
// (from the header, upright). The viewer opens the file anew for every
// display and decodes it only as large as it will be shown; Save Picture As
// writes it back.
class TPictureFile {
public:
    // Reads the whole file and its header. Throws EInvalidGraphic for a name
    // PictureFormatOfName does not take for a picture, for a file
    // whose header is damaged or claims an absurd size, and Exception when the
    // file cannot be read at all.
    static TPictureFile Open(const std::string& path, TOrientationRule rule = TOrientationRule::FollowExif);

    // The same checks as Open on bytes already in memory, path naming them in
    // messages and choosing the format.
    static TPictureFile FromBytes(const std::string& path, std::string bytes,
                                  TOrientationRule rule = TOrientationRule::FollowExif);

    const std::string& Path() const { return FPath; }
    TPictureFormat Format() const { return FFormat; }
    const std::string& Bytes() const { return FBytes; }
    // The size of the picture as it is shown: a camera picture stored on its
    // side and tagged to be turned has its width and height swapped.
    QSize NaturalSize() const { return FNaturalSize; }
    // What Decode applies: Normal for bitmaps, for JPEGs without a usable tag
    // and under TOrientationRule::AsStored.
    TExifOrientation Orientation() const { return FOrientation; }
    // A progressive JPEG: slow to decode at any scale but the smallest (see
    // TJpegHeader).
    bool Progressive() const { return FProgressive; }

    // The picture, upright, at least as large as displaySize (in the upright
    // picture's terms), as cheaply as the format allows: a JPEG is decoded at
    // the smallest DCT scale that covers it and only then turned, a BMP
    // always at full size. An invalid displaySize, or one not smaller than
    // the natural size, gives the full picture. The caller draws the result
    // scaled smoothly into the displayed rectangle.
    // Throws EInvalidGraphic when the data are damaged beyond what the decoder
    // can show, or when the decoded picture would need more memory than the
    // program allows; EDecodeCancelled when a stop is requested through
    // cancel (a JPEG stops within a row of blocks, a bitmap decodes whole).
    QImage Decode(QSize displaySize = QSize(), const std::stop_token& cancel = {}) const;

    // Writes the picture to path, replacing the file atomically: a JPEG as the
    // bytes that were read, a BMP as a BMP of the decoded picture. Throws
    // EWriteError when the file cannot be written.
    void SaveAs(const std::string& path) const;

private:
    TPictureFile(std::string path, TPictureFormat format, std::string bytes, QSize naturalSize,
                 TExifOrientation orientation, bool progressive);

    std::string FPath;
    TPictureFormat FFormat;
    std::string FBytes;
    QSize FNaturalSize;
    TExifOrientation FOrientation;
    bool FProgressive;
};

// The format that the extension of path selects (PictureFormatOfName), or
// nothing for any other.
inline std::optional<TPictureFormat> PictureFormatFromPath(const std::string& path)
{
    return PictureFormatOfName(path);
}

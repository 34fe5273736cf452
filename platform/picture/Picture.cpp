/*
 * Turns a picture file into an object that keeps the file's bytes and the facts read from its
 * header, and decodes or saves from those bytes later. Open refuses bad names and oversized files,
 * then hands the bytes to FromBytes, which reads the header and settles size and orientation
 * without decoding any pixels. Decode and SaveAs work from the kept bytes alone, so a file changed
 * on disk afterwards does not affect them.
 */
#include "Picture.h"

#include "AtomicFile.h"
#include "BmpDecoder.h"
#include "JpegDecoder.h"
#include "Paths.h"
#include "PictureLimits.h"

#include <QBuffer>
#include <QByteArray>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// The whole file, refusing what no picture could be before reading it: a
// device or pipe would block, and a huge file would sit in memory.
std::string ReadPictureBytes(const std::string& path)
{
    // stat follows symbolic links, so a link is judged by the file it points to.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        throw Exception("Cannot open file \"" + path + "\". " + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        throw EInvalidGraphic(path, "not a regular file");
    if (st.st_size > kMaxPictureFileBytes)
        throw EInvalidGraphic(path, "the file is too large (" + MiBText(st.st_size) + ", more than the " +
                                        MiBText(kMaxPictureFileBytes) + " allowed)");
    return ReadWholeFile(path, static_cast<unsigned long long>(kMaxPictureFileBytes));
}

}  // namespace

// Private, and called only at the end of FromBytes, so an object exists only once its header has
// been read and its size checked.
TPictureFile::TPictureFile(std::string path, TPictureFormat format, std::string bytes, QSize naturalSize,
                           TExifOrientation orientation, bool progressive)
    : FPath(std::move(path)),
      FFormat(format),
      FBytes(std::move(bytes)),
      FNaturalSize(naturalSize),
      FOrientation(orientation),
      FProgressive(progressive)
{
}

TPictureFile TPictureFile::Open(const std::string& path, TOrientationRule rule)
{
    // Checked here although FromBytes checks again: a name that is no picture is refused before
    // the disk is touched.
    const std::optional<TPictureFormat> format = PictureFormatFromPath(path);
    if (!format) {
        const std::string ext = ExtractFileExt(path);
        throw EInvalidGraphic(path, ext.empty() ? "the file name has no picture extension"
                                                : "unknown picture file extension \"" + ext + "\"");
    }
    return FromBytes(path, ReadPictureBytes(path), rule);
}

TPictureFile TPictureFile::FromBytes(const std::string& path, std::string bytes, TOrientationRule rule)
{
    const std::optional<TPictureFormat> format = PictureFormatFromPath(path);
    if (!format)
        throw EInvalidGraphic(path, "unknown picture file extension \"" + ExtractFileExt(path) + "\"");
    if (bytes.empty())
        throw EInvalidGraphic(path, "the file is empty");
    QSize size;
    bool progressive = false;
    if (*format == TPictureFormat::Jpeg) {
        const TJpegHeader header = ReadJpegHeader(bytes, path);
        size = header.size;
        progressive = header.progressive;
    } else {
        size = ReadBmpSize(bytes, path);
    }
    // Checked on the size as stored; a turn only swaps the sides, so the pixel count holds for the
    // upright picture too.
    CheckClaimedSize(path, size.width(), size.height());
    const TExifOrientation orientation = *format == TPictureFormat::Jpeg && rule == TOrientationRule::FollowExif
                                             ? ReadExifOrientation(bytes)
                                             : TExifOrientation::Normal;
    return TPictureFile(path, *format, std::move(bytes), OrientedSize(size, orientation), orientation, progressive);
}

QImage TPictureFile::Decode(QSize displaySize, const std::stop_token& cancel) const
{
    // A bitmap's orientation is Normal, so it needs no turn.
    if (FFormat != TPictureFormat::Jpeg)
        return DecodeBmp(FBytes, FPath);
    // The scale is chosen for the picture as stored, and only the reduced
    // picture is turned.
    QImage stored = DecodeJpeg(FBytes, OrientedSize(displaySize, FOrientation), FPath, cancel);
    // With a quarter turn, a 300 x 400 display size is asked of the decoder as 400 x 300, and the
    // turn here brings it back.
    return ApplyOrientation(std::move(stored), FOrientation);
}

void TPictureFile::SaveAs(const std::string& path) const
{
    // The format of the opened file decides, not the extension of the new path. Copying the bytes
    // spares a JPEG a second lossy encoding and keeps its metadata.
    if (FFormat == TPictureFormat::Jpeg) {
        WriteFileAtomic(path, FBytes);
        return;
    }
    // Encoded wholly in memory first, so a failed decode or encode throws before the target file
    // is touched.
    QByteArray encoded;
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    if (!Decode().save(&buffer, "BMP"))
        throw EWriteError(path + ": the picture could not be encoded as BMP", EIO);
    WriteFileAtomic(path, std::string_view(encoded.constData(), static_cast<size_t>(encoded.size())));
}

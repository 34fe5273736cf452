#include "PictureDate.h"

#include "BinaryFile.h"
#include "ExifOrientation.h"
#include "FileStamp.h"

#include <QDateTime>

#include <algorithm>
#include <cstdint>

namespace {

// An APP1 segment holds at most 64 KiB, and writers put the EXIF one first
// or right after a JFIF segment; twice that covers both without reading
// what may be a large picture.
constexpr std::uint64_t kHeadBytes = 2 * 64 * 1024;

}  // namespace

std::optional<QDate> PictureTakenDate(const std::string& path)
{
    const BinaryFile file(path);
    if (file.IsOpen()) {
        const std::optional<std::string> head = file.Read(0, std::min(file.Size(), kHeadBytes));
        if (const std::optional<TExifDateTime> taken = head ? ReadExifDateTime(*head) : std::nullopt)
            return QDate(taken->year, taken->month, taken->day);
    }
    const std::optional<TFileStamp> stamp = StampOf(path);
    if (!stamp)
        return std::nullopt;
    const QDate modified = QDateTime::fromMSecsSinceEpoch(stamp->modifiedNs / 1'000'000).date();
    return modified.isValid() ? std::optional<QDate>(modified) : std::nullopt;
}

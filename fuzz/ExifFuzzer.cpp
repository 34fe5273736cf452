// The EXIF orientation reader on arbitrary file contents, then the turn it
// asks for on a small picture; and the date-time reader on the same bytes. A
// value outside 1 to 8, a picture of the wrong size, a date-time that names
// no real moment, a crash or a read past the input is a finding.
#include "ExifOrientation.h"

#include <QDate>

#include <cstdint>
#include <optional>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view jpeg(reinterpret_cast<const char*>(data), size);
    if (const std::optional<TExifDateTime> taken = ReadExifDateTime(jpeg)) {
        if (!QDate::isValid(taken->year, taken->month, taken->day) || taken->month < 1 || taken->month > 12 ||
            taken->day < 1 || taken->day > 31 || taken->hour < 0 || taken->hour > 23 || taken->minute < 0 ||
            taken->minute > 59 || taken->second < 0 || taken->second > 59)
            __builtin_trap();
    }
    const TExifOrientation orientation = ReadExifOrientation(jpeg);
    const int value = static_cast<int>(orientation);
    if (value < 1 || value > 8)
        __builtin_trap();
    static const QImage stored = [] {
        QImage picture(3, 2, QImage::Format_RGB32);
        picture.fill(Qt::red);
        return picture;
    }();
    if (ApplyOrientation(stored, orientation).size() != OrientedSize(stored.size(), orientation))
        __builtin_trap();
    return 0;
}

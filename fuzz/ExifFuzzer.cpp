// The EXIF orientation reader on arbitrary file contents, then the turn it
// asks for on a small picture. A value outside 1 to 8, a picture of the wrong
// size, a crash or a read past the input is a finding.
#include "ExifOrientation.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const TExifOrientation orientation =
        ReadExifOrientation(std::string_view(reinterpret_cast<const char*>(data), size));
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

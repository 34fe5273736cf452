#pragma once
// One loader run the way the viewer does it: header and size checks as a file
// is opened, then a decode for a display size taken from the input's last two
// bytes, which both formats ignore (so that every reduced JPEG scale gets
// tried; two zero bytes ask for the full size). A JPEG's EXIF orientation is
// followed, so a turned picture must come out in its upright shape. Refusals
// are EInvalidGraphic; anything else escaping, a crash, or a picture that is
// not what was asked for is a finding.
#include "Picture.h"

#include <cstdint>
#include <string>

inline void FuzzPictureLoader(const std::string& path, const uint8_t* data, size_t size)
{
    QSize display;
    if (size >= 2 && (data[size - 1] != 0 || data[size - 2] != 0))
        display = QSize(1 + data[size - 2] % 64 * 8, 1 + data[size - 1] % 64 * 8);
    try {
        const TPictureFile picture =
            TPictureFile::FromBytes(path, std::string(reinterpret_cast<const char*>(data), size));
        if (picture.NaturalSize().isEmpty())
            __builtin_trap();
        const QImage image = picture.Decode(display);
        if (image.isNull())
            __builtin_trap();
        // Never larger than the picture, never smaller than the display (or
        // the picture, where that is smaller): a turned picture that kept
        // its stored shape, or a scale chosen for the wrong axis, shows here.
        const QSize natural = picture.NaturalSize();
        const QSize wanted = display.isValid() ? display.boundedTo(natural) : natural;
        if (image.width() > natural.width() || image.height() > natural.height() || image.width() < wanted.width() ||
            image.height() < wanted.height())
            __builtin_trap();
    } catch (const EInvalidGraphic&) {
    }
}

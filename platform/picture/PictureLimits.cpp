/*
 * Refuses pictures by arithmetic on their claimed dimensions, before memory is spent on them. The
 * sums are done in 64 bits, since int would overflow on sizes a header can claim.
 */
#include "PictureLimits.h"

#include "Exception.h"

std::string MiBText(std::int64_t bytes)
{
    // One byte over 512 MiB reads as 513 MiB, so a refused size never prints the same as its
    // limit.
    return std::to_string((bytes + (std::int64_t{1} << 20) - 1) >> 20) + " MiB";
}

void CheckPictureBuffer(const std::string& path, QSize size, int bitsPerPixel)
{
    // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, which take 16 bytes.
    const std::int64_t bytesPerLine = (std::int64_t{size.width()} * bitsPerPixel + 31) / 32 * 4;
    const std::int64_t bytes = bytesPerLine * size.height();
    if (bytes > kMaxPictureBufferBytes)
        throw EInvalidGraphic(path, "the picture is too large: " + std::to_string(size.width()) + " x " +
                                        std::to_string(size.height()) + " pixels need " + MiBText(bytes) +
                                        ", more than the " + MiBText(kMaxPictureBufferBytes) + " allowed");
}

void CheckClaimedSize(const std::string& path, std::int64_t width, std::int64_t height)
{
    if (width * height > kMaxPicturePixels)
        throw EInvalidGraphic(path, "the header claims an absurd size of " + std::to_string(width) + " x " +
                                        std::to_string(height) + " pixels");
}

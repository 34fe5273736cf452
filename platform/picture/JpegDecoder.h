#pragma once
#include <QImage>
#include <QSize>

#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>

// JPEG decoding with libjpeg-turbo, called directly. Every libjpeg failure
// comes back as EInvalidGraphic naming path; warnings (a truncated file, stray
// bytes) do not, and the picture is shown with what the data hold.

// What the header alone tells of a JPEG.
struct TJpegHeader {
    QSize size;  // natural, as stored
    // Coded in several scans (progressive): its decode reads every
    // coefficient of every block, whatever the scale, and takes several
    // times as long as a baseline picture's.
    bool progressive = false;
};
TJpegHeader ReadJpegHeader(std::string_view jpeg, const std::string& path);

// The DCT scale, in eighths (1 to 8), that a picture of the natural size is
// decoded at to be shown at display: the smallest whose output still covers
// display in both dimensions, 8 when display is invalid or not smaller.
int JpegScaleEighths(QSize natural, QSize display);

// Decodes row by row straight into the returned picture, at the scale
// JpegScaleEighths chooses: RGB32 for colour, Grayscale8 for grey pictures.
// Refuses, before allocating, a picture whose output or whose libjpeg working
// buffer would pass the limits in PictureLimits.h, and a progressive picture
// with more scans than kMaxJpegScans. A stop requested through cancel ends
// the decode within a row of blocks, with EDecodeCancelled.
QImage DecodeJpeg(std::string_view jpeg, QSize display, const std::string& path, const std::stop_token& cancel = {});

// libjpeg's large blocks (the whole-picture coefficient buffer of a
// progressive JPEG: about 70 MB at 24 megapixels) come from a pool that
// keeps them when they are freed, up to kMaxKeptJpegBytes, for the next
// decode on any thread: a fresh block's pages cost the kernel as much to
// fault in and clear as the decode itself. The program provides libjpeg's
// jpeg_get_large and jpeg_free_large for this, in place of the library's
// plain malloc and free.
inline constexpr std::size_t kMaxKeptJpegBytes = std::size_t{256} << 20;

// Frees every block the pool keeps: for a program that has had nothing to
// decode for a while.
void ReleaseJpegMemory();

// What the pool did so far, for tests and benchmarks.
struct TJpegMemoryCounts {
    long long fresh = 0;   // large blocks allocated anew
    long long reused = 0;  // large blocks served from the pool
    std::size_t kept = 0;  // bytes the pool keeps now
};
TJpegMemoryCounts JpegMemoryCounts();


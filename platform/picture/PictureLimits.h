#pragma once
#include <QSize>

#include <cstdint>
#include <string>

// Bounds that keep a damaged or hostile picture file from exhausting memory or
// time. Every picture the program shows is checked against them before any
// large buffer is allocated.

// The decoded picture itself, at the scale chosen for display.
inline constexpr std::int64_t kMaxPictureBufferBytes = std::int64_t{256} << 20;

// libjpeg's own whole-picture coefficient buffer, which progressive and other
// multi-scan JPEGs need at full size whatever the output scale.
inline constexpr std::int64_t kMaxJpegWorkBytes = std::int64_t{512} << 20;

// A header claiming more pixels than this is not a picture anyone took: a few
// hundred bytes can claim 65500 x 65500.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{1} << 29;

// The file is kept in memory for as long as the picture is; nothing that fits
// the buffer limits above comes close to this.
inline constexpr std::int64_t kMaxPictureFileBytes = std::int64_t{512} << 20;

// Real encoders write about ten scans; files with thousands of them keep the
// decoder busy for minutes.
inline constexpr int kMaxJpegScans = 100;

// Throws EInvalidGraphic naming path when a header claims more than
// kMaxPicturePixels.
void CheckClaimedSize(const std::string& path, std::int64_t width, std::int64_t height);

// Throws EInvalidGraphic naming path when a picture of size at bitsPerPixel,
// with QImage's row alignment, would pass kMaxPictureBufferBytes.
void CheckPictureBuffer(const std::string& path, QSize size, int bitsPerPixel);

// "N MiB", rounded up.
std::string MiBText(std::int64_t bytes);

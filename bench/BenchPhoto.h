#pragma once

#include <QImage>

#include <string>

// The 24-megapixel camera-like picture several benchmarks decode, and its
// JPEG writing. Benchmarks keep the files between runs, so the pixels and
// the encoder settings must not change: a change would leave old and new
// files side by side under the same names.

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;
constexpr int kPhotoQuality = 90;

// Smooth gradients for sky and skin, textured zones for foliage and fabric,
// hard-edged objects, and a little sensor noise everywhere: roughly the mix
// of a camera photo, compressing to a similar size at quality 90.
QImage PhotoLike();

// picture (Format_RGB32) written as a JPEG at kPhotoQuality, baseline or
// progressive, every row turned left by rowShift pixels (0 <= rowShift <
// width) so that several files of one photo differ. Ends the program with a
// message when the file cannot be written.
void WritePhotoJpeg(const QImage& picture, const std::string& path, bool progressive, int rowShift = 0);

/*
 * Computes a synthetic photo pixel by pixel and compresses pictures to JPEG files through libjpeg.
 * The noise starts from a constant seed, so repeated calls return the same pixels. The writer
 * hands libjpeg one row at a time straight from the picture's memory, and copies a row only when
 * it has to be turned.
 */
#include "BenchPhoto.h"

#include <QSysInfo>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

QImage PhotoLike()
{
    std::vector<double> x1(kPhotoWidth), x2(kPhotoWidth), y1(kPhotoHeight), y2(kPhotoHeight);
    for (int x = 0; x < kPhotoWidth; ++x) {
        x1[x] = std::sin(x * 0.0013) * 60;
        x2[x] = std::sin(x * 0.021 + 1) * 18;
    }
    for (int y = 0; y < kPhotoHeight; ++y) {
        y1[y] = std::sin(y * 0.0017 + 2) * 50;
        y2[y] = std::sin(y * 0.017) * 15;
    }
    QImage picture(kPhotoWidth, kPhotoHeight, QImage::Format_RGB32);
    std::uint32_t state = 2463534242u;
    for (int y = 0; y < kPhotoHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kPhotoWidth; ++x) {
            // Xorshift noise, stepped once per pixel in row order. The state must never be zero,
            // as zero would stay zero, and another loop order would give different pixels.
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const double texture = std::sin(x * 0.004) * std::sin(y * 0.005);
            const int amplitude = texture > 0.3 ? 28 : 3;
            // The remainder runs from 0 to 2 * amplitude: for 28 it is 0 to 56, which makes the
            // grain -28 to 28.
            const int grain = static_cast<int>(state % static_cast<std::uint32_t>(2 * amplitude + 1)) - amplitude;
            const bool object = ((x / 700) + (y / 500)) % 5 == 0 && (x % 700) > 120 && (y % 500) > 90;
            const auto clamp = [](double v) { return std::clamp(static_cast<int>(v), 0, 255); };
            const double shift = object ? 70 : 0;
            line[x] = qRgb(clamp(110 + x1[x] + y1[y] + grain + shift), clamp(120 + x2[x] - y1[y] / 2 + grain - shift),
                           clamp(130 - x1[x] / 2 + y2[y] + grain * 0.6 + shift / 2));
        }
    }
    return picture;
}

void WritePhotoJpeg(const QImage& picture, const std::string& path, bool progressive, int rowShift)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        std::exit(1);
    }
    jpeg_stdio_dest(&info, file);
    const int width = picture.width();
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(picture.height());
    info.input_components = 4;
    // QRgb is a native 32-bit integer with blue in its lowest byte, so the order of its bytes in
    // memory depends on the machine. This must be set before jpeg_set_defaults, which derives the
    // file's colour space from it.
    info.in_color_space = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kPhotoQuality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<QRgb> turned(rowShift ? static_cast<std::size_t>(width) : 0);
    while (info.next_scanline < info.image_height) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(static_cast<int>(info.next_scanline)));
        JSAMPROW row = reinterpret_cast<JSAMPROW>(const_cast<QRgb*>(line));
        if (rowShift) {
            // With a width of 6000 and a shift of 8, pixels 8 to 5999 move to 0 to 5991, and
            // pixels 0 to 7 fill 5992 to 5999.
            std::copy(line + rowShift, line + width, turned.begin());
            std::copy(line, line + rowShift, turned.begin() + (width - rowShift));
            row = reinterpret_cast<JSAMPROW>(turned.data());
        }
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffered bytes may reach the disk only now, so a full disk can first show up as a failing
    // close.
    if (std::fclose(file) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

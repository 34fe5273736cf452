/*
 * Makes the JPEG and TIFF bytes that the tests feed to the readers, and gives reference answers to
 * compare with. EncodeJpeg and ReferenceDecode drive libjpeg for whole pictures, one row at a
 * time. TiffBlock, ExifPayload, Marker and Segment write structures byte by byte, so that these
 * can also be wrong on purpose. ScanAt, MarkerOffsets and HeaderOnly find their way through a
 * finished stream by its markers.
 */
#include "JpegFixtures.h"

#include <QSysInfo>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

namespace {

// Stored CMYK values of an RGB colour in Adobe's inverted convention: the
// decoder's R = C * K / 255 gives the colour back.
void ToInvertedCmyk(QRgb rgb, unsigned char* out)
{
    const int r = qRed(rgb), g = qGreen(rgb), b = qBlue(rgb);
    const int k = std::max({r, g, b});
    out[3] = static_cast<unsigned char>(k);
    for (int i = 0; i < 3; ++i) {
        const int v = i == 0 ? r : i == 1 ? g : b;
        // Rounds to nearest, and k = 0 is kept from dividing. For the colour 100, 50, 200 k is 200
        // and the first value (25500 + 100) / 200 = 128; decoded, 128 * 200 / 255 gives 100 again.
        // No v exceeds k, so the result stays within 255.
        out[i] = static_cast<unsigned char>(k == 0 ? 0 : (v * 255 + k / 2) / k);
    }
}

}  // namespace

QImage PhotoLike(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            // The top five bits give 0 to 31, hence noise from -16 to 15. At the ends of the
            // gradients that leaves the range of a byte, which is why clamp is needed.
            const int noise = static_cast<int>(state >> 27) - 16;
            const auto clamp = [](int v) { return std::clamp(v, 0, 255); };
            line[x] = qRgb(clamp(x * 255 / width + noise), clamp(y * 255 / height - noise),
                           clamp(((x / 9 + y / 7) % 2) * 120 + 60 + noise));
        }
    }
    return picture;
}

std::string EncodeJpeg(const QImage& picture, const TJpegOptions& options)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the memory and replaces it as the stream grows. Buffer and size are to be
    // read only after jpeg_finish_compress, and the block must be released with free.
    jpeg_mem_dest(&info, &buffer, &size);

    const bool cmyk = options.Kind == TJpegKind::AdobeCmyk || options.Kind == TJpegKind::AdobeYcck ||
                      options.Kind == TJpegKind::PlainCmyk;
    info.image_width = static_cast<JDIMENSION>(picture.width());
    info.image_height = static_cast<JDIMENSION>(picture.height());
    if (options.Kind == TJpegKind::Grey) {
        info.input_components = 1;
        info.in_color_space = JCS_GRAYSCALE;
    } else if (cmyk) {
        info.input_components = 4;
        info.in_color_space = JCS_CMYK;
    } else {
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
    }
    // Needs in_color_space and resets the other settings, so it comes after the input format and
    // before the adjustments below.
    jpeg_set_defaults(&info);
    if (options.Kind == TJpegKind::AdobeYcck)
        jpeg_set_colorspace(&info, JCS_YCCK);
    if (options.Kind == TJpegKind::PlainCmyk)
        info.write_Adobe_marker = FALSE;
    if (options.Kind == TJpegKind::Colour444)
        info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    jpeg_set_quality(&info, options.Quality, TRUE);
    if (options.Progressive)
        jpeg_simple_progression(&info);
    info.arith_code = options.Arithmetic ? TRUE : FALSE;
    info.restart_interval = static_cast<unsigned>(options.RestartInterval);
    // The JFIF header would be written by jpeg_start_compress, ahead of the APP1 segment. The
    // segment itself has to be written after that call and before the first row.
    if (!options.App1.empty())
        info.write_JFIF_header = FALSE;
    jpeg_start_compress(&info, TRUE);
    if (!options.App1.empty())
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(options.App1.data()),
                          static_cast<unsigned>(options.App1.size()));

    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    std::vector<unsigned char> row(static_cast<size_t>(picture.width()) * 4);
    while (info.next_scanline < info.image_height) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        for (int x = 0; x < picture.width(); ++x) {
            unsigned char* out = row.data() + static_cast<size_t>(x) * info.input_components;
            if (options.Kind == TJpegKind::Grey) {
                out[0] = static_cast<unsigned char>(qGray(line[x]));
            } else if (cmyk) {
                ToInvertedCmyk(line[x], out);
                if (options.Kind == TJpegKind::PlainCmyk)
                    for (int i = 0; i < 4; ++i)
                        out[i] = static_cast<unsigned char>(255 - out[i]);
            } else {
                out[0] = static_cast<unsigned char>(qRed(line[x]));
                out[1] = static_cast<unsigned char>(qGreen(line[x]));
                out[2] = static_cast<unsigned char>(qBlue(line[x]));
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string result(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return result;
}

QImage ReferenceDecode(std::string_view jpeg, int eighths)
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&info, TRUE);
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    // The bytes must lie in memory as a QRgb does, 0xAARRGGBB as one integer: B, G, R, A on a
    // little-endian machine. CMYK and YCCK input cannot come this way, as libjpeg does not convert
    // them to RGB.
    info.out_color_space = grey                                            ? JCS_GRAYSCALE
                           : QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA
                                                                           : JCS_EXT_ARGB;
    // The scale has to be set after jpeg_read_header, which resets it, and before
    // jpeg_start_decompress, which works out the output size. With eighths = 4 both sides are
    // halved, rounded up.
    info.scale_num = static_cast<unsigned>(eighths);
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    QImage picture(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                   grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[1] = {picture.scanLine(static_cast<int>(info.output_scanline))};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return picture;
}

// Returns the scan from its marker up to the next real marker, or to the end if there is none. The
// length field leads to the first data byte; from there 0xFF followed by a stuffed byte, another
// 0xFF or a restart code is passed over. The offset must be that of a marker with its length bytes
// present.
std::string_view ScanAt(std::string_view jpeg, size_t sos)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(jpeg[i]); };
    size_t i = sos + 2 + ((size_t{byte(sos + 2)} << 8) | byte(sos + 3));
    for (; i + 1 < jpeg.size(); ++i) {
        const unsigned char next = byte(i + 1);
        if (byte(i) == kJpegMarker && next != kJpegStuffed && next != kJpegMarker && !IsJpegRestart(next))
            return jpeg.substr(sos, i - sos);
    }
    return jpeg.substr(sos);
}

std::vector<size_t> MarkerOffsets(std::string_view jpeg, unsigned char code)
{
    std::vector<size_t> found;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(jpeg[i]); };
    size_t i = 2;
    while (i + 3 < jpeg.size() && byte(i) == kJpegMarker) {
        const unsigned char marker = byte(i + 1);
        if (marker == code)
            found.push_back(i);
        if (marker == kJpegEoi)
            break;
        // A scan's length field covers its header alone, so the data is skipped by searching; this
        // is how later scans of a progressive file are found.
        if (marker == kJpegSos)
            i += ScanAt(jpeg, i).size();
        else
            i += 2 + ((size_t{byte(i + 2)} << 8) | byte(i + 3));
    }
    return found;
}

std::string HeaderOnly(std::string_view jpeg, int width, int height)
{
    const std::vector<size_t> sof = [&] {
        for (unsigned char code : {kJpegSof0, kJpegSof1, kJpegSof2, kJpegSof9, kJpegSof10}) {
            auto at = MarkerOffsets(jpeg, code);
            if (!at.empty())
                return at;
        }
        return std::vector<size_t>{};
    }();
    const std::vector<size_t> sos = MarkerOffsets(jpeg, kJpegSos);
    if (sof.empty() || sos.empty())
        throw std::runtime_error("not a JPEG with a frame and a scan");
    // The cut is right behind the first scan header: the result declares a picture of the given
    // size but has no data.
    const size_t scanHeaderEnd =
        sos[0] + 2 +
        ((size_t{static_cast<unsigned char>(jpeg[sos[0] + 2])} << 8) | static_cast<unsigned char>(jpeg[sos[0] + 3]));
    std::string result(jpeg.substr(0, scanHeaderEnd));
    // Frame header: marker, length (2), precision (1), height (2), width (2).
    result[sof[0] + 5] = static_cast<char>(height >> 8);
    result[sof[0] + 6] = static_cast<char>(height & 0xFF);
    result[sof[0] + 7] = static_cast<char>(width >> 8);
    result[sof[0] + 8] = static_cast<char>(width & 0xFF);
    return result;
}

namespace {

void Put(std::string& out, std::uint32_t value, int bytes, bool bigEndian)
{
    for (int i = 0; i < bytes; ++i) {
        // For 0x0112 in two bytes the shifts are 8 and 0 in big endian, giving 01 12, and 0 and 8
        // in little endian, giving 12 01.
        const int shift = 8 * (bigEndian ? bytes - 1 - i : i);
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

}  // namespace

// IFD0 starts at 8, so extra begins at 14 + 12 * the number of entries, and callers that point
// into it must work out their offsets from that. Entries are written as given, unchecked.
std::string TiffBlock(bool bigEndian, const std::vector<TIfdEntry>& entries, std::uint32_t nextIfd,
                      std::string_view extra)
{
    std::string out = bigEndian ? std::string("MM\x00\x2A", 4) : std::string("II\x2A\x00", 4);
    Put(out, 8, 4, bigEndian);
    Put(out, static_cast<std::uint32_t>(entries.size()), 2, bigEndian);
    for (const TIfdEntry& entry : entries) {
        Put(out, entry.tag, 2, bigEndian);
        Put(out, entry.type, 2, bigEndian);
        Put(out, entry.count, 4, bigEndian);
        // Values shorter than four bytes are left-aligned in the field. In big endian a SHORT of 6
        // must be 00 06 00 00; written as four bytes it would be 00 00 00 06 and read as 0.
        if (entry.type == 3 && entry.count <= 2) {
            Put(out, entry.value, 2, bigEndian);
            Put(out, 0, 2, bigEndian);
        } else {
            Put(out, entry.value, 4, bigEndian);
        }
    }
    Put(out, nextIfd, 4, bigEndian);
    out.append(extra);
    return out;
}

std::string ExifPayload(std::string_view tiff)
{
    return std::string("Exif\0\0", 6) + std::string(tiff);
}

std::string CameraTiff(bool bigEndian, std::uint16_t orientation)
{
    // Values too long for their entry follow IFD0, which ends at
    // 8 + 2 + 8 * 12 + 4 = 110.
    std::string rational;
    Put(rational, 180, 4, bigEndian);
    Put(rational, 1, 4, bigEndian);
    // These are 6 + 10 + 8 + 8 = 32 bytes, so the date comes at 142 and the empty EXIF IFD at 162,
    // as the entries say.
    const std::string values = std::string("Canon\0", 6) + std::string("PowerShot\0", 10) + rational + rational;
    return TiffBlock(bigEndian,
                     {{0x010F, 2, 6, 110},
                      {0x0110, 2, 10, 116},
                      {0x0112, 3, 1, orientation},
                      {0x011A, 5, 1, 126},
                      {0x011B, 5, 1, 134},
                      {0x0128, 3, 1, 2},
                      {0x0132, 2, 20, 142},
                      {0x8769, 4, 1, 162}},
                     0,
                     values + std::string("2024:03:05 10:11:12\0", 20) +
                         // An empty EXIF IFD.
                         std::string(6, '\0'));
}

std::string Marker(unsigned char code)
{
    return {static_cast<char>(kJpegMarker), static_cast<char>(code)};
}

std::string Segment(unsigned char code, std::string_view payload)
{
    std::string out = Marker(code);
    // The length counts its own two bytes and is big endian whatever the TIFF block inside uses. A
    // payload may have at most 65533 bytes, or the field cannot hold its length.
    Put(out, static_cast<std::uint32_t>(payload.size() + 2), 2, true);
    out.append(payload);
    return out;
}

// Maps a stored pixel to its place in the upright picture. For 5 to 8 that picture is h wide and w
// high, so x is computed from y there. With value 8 the stored pixel 2,0 of a 3 by 2 picture goes
// to 0,0.
QPoint UprightPosition(int orientation, QPoint stored, QSize storedSize)
{
    const int x = stored.x(), y = stored.y(), w = storedSize.width(), h = storedSize.height();
    switch (orientation) {
    case 2:
        return {w - 1 - x, y};
    case 3:
        return {w - 1 - x, h - 1 - y};
    case 4:
        return {x, h - 1 - y};
    case 5:
        return {y, x};
    case 6:
        return {h - 1 - y, x};
    case 7:
        return {h - 1 - y, w - 1 - x};
    case 8:
        return {y, w - 1 - x};
    default:
        return stored;
    }
}

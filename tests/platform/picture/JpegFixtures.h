#pragma once
#include "JpegMarkers.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// JPEG files made on the spot with libjpeg, so the picture tests need no
// stored samples and no outside tool.

enum class TJpegKind {
    Colour420,  // YCbCr, chroma halved both ways: what cameras write
    Colour444,  // YCbCr, no chroma subsampling
    Grey,
    AdobeCmyk,  // CMYK with an Adobe marker: stored inverted
    AdobeYcck,  // YCCK with an Adobe marker: what ImageMagick writes for CMYK
    PlainCmyk,  // CMYK without an Adobe marker: stored as ink amounts
};

struct TJpegOptions {
    TJpegKind Kind = TJpegKind::Colour420;
    bool Progressive = false;
    bool Arithmetic = false;
    int Quality = 95;
    int RestartInterval = 0;  // in MCUs; 0 writes no restart markers
    // An APP1 segment's contents written where a camera puts it, in place of
    // the JFIF marker; empty writes a plain JFIF file.
    std::string App1 = {};
};

// Gradients with a fine pseudo-random texture: enough AC energy in every
// block that the decoder's scaled paths differ visibly when they go wrong.
QImage PhotoLike(int width, int height);

std::string EncodeJpeg(const QImage& picture, const TJpegOptions& options = {});

// Plain libjpeg at scale eighths/8, without any of the loader's shortcuts:
// RGB32 for colour, Grayscale8 for grey.
QImage ReferenceDecode(std::string_view jpeg, int eighths);

// The stream up to and including its first scan header, with the frame header
// claiming width x height: a header with no picture data behind it.
std::string HeaderOnly(std::string_view jpeg, int width, int height);

// Offsets of every marker of the given code outside entropy-coded data.
std::vector<size_t> MarkerOffsets(std::string_view jpeg, unsigned char code);

// The byte range [begin, end) of the scan whose SOS marker is at offset sos.
std::string_view ScanAt(std::string_view jpeg, size_t sos);

// One entry of a TIFF IFD. A SHORT with a count of one or two is stored in
// the first bytes of the value field, as EXIF writers do; anything else as a
// 32-bit value.
struct TIfdEntry {
    std::uint16_t tag = 0;
    std::uint16_t type = 3;
    std::uint32_t count = 1;
    std::uint32_t value = 0;
};

// A TIFF block in the given byte order: header, then IFD0 at offset 8 with
// entries and a next-IFD offset, then extra bytes after IFD0 for values that
// live elsewhere.
std::string TiffBlock(bool bigEndian, const std::vector<TIfdEntry>& entries, std::uint32_t nextIfd = 0,
                      std::string_view extra = {});

// "Exif\0\0" and the TIFF block: the contents of an EXIF APP1 segment.
std::string ExifPayload(std::string_view tiff);

// An IFD0 the way cameras write it, with make, model, resolution and the
// pointer to the EXIF IFD around the orientation tag.
std::string CameraTiff(bool bigEndian, std::uint16_t orientation);

// The two bytes of a marker: kJpegMarker, then code.
std::string Marker(unsigned char code);

// A whole marker segment: the marker, big-endian length, payload.
std::string Segment(unsigned char code, std::string_view payload);

// Where the pixel at stored lands once a picture of storedSize is turned
// upright for the EXIF orientation value, straight from the tag's definition
// (2: row 0 is the top, column 0 the right side; 6: row 0 is the right side,
// column 0 the top; and so on).
QPoint UprightPosition(int orientation, QPoint stored, QSize storedSize);

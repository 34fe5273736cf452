#pragma once
#include <QImage>

#include <string>
#include <string_view>
#include <vector>

// JPEG files made on the spot with libjpeg, so the picture tests need no
// stored samples and no outside tool.

enum class TJpegKind {
    Colour420,   // YCbCr, chroma halved both ways: what cameras write
    Colour444,   // YCbCr, no chroma subsampling
    Grey,
    AdobeCmyk,   // CMYK with an Adobe marker: stored inverted
    AdobeYcck,   // YCCK with an Adobe marker: what ImageMagick writes for CMYK
    PlainCmyk,   // CMYK without an Adobe marker: stored as ink amounts
};

struct TJpegOptions {
    TJpegKind Kind = TJpegKind::Colour420;
    bool Progressive = false;
    bool Arithmetic = false;
    int Quality = 95;
    int RestartInterval = 0; // in MCUs; 0 writes no restart markers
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

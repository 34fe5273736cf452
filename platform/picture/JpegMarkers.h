#pragma once

// The marker bytes of a JPEG stream, for the code here that walks a stream
// itself rather than through libjpeg (the EXIF reader, the scan pruner) and
// for the tests that build and take streams apart. A marker is kJpegMarker
// followed by its code; more kJpegMarker bytes may come before the code as
// fill.
inline constexpr unsigned char kJpegMarker = 0xFF;
// After kJpegMarker inside entropy-coded data: the 0xFF was data.
inline constexpr unsigned char kJpegStuffed = 0x00;
inline constexpr unsigned char kJpegTem = 0x01;
inline constexpr unsigned char kJpegSof0 = 0xC0;   // baseline frame
inline constexpr unsigned char kJpegSof1 = 0xC1;   // extended sequential frame
inline constexpr unsigned char kJpegSof2 = 0xC2;   // progressive frame
inline constexpr unsigned char kJpegSof9 = 0xC9;   // arithmetic-coded sequential frame
inline constexpr unsigned char kJpegSof10 = 0xCA;  // arithmetic-coded progressive frame
inline constexpr unsigned char kJpegRst0 = 0xD0;
inline constexpr unsigned char kJpegRst7 = 0xD7;
inline constexpr unsigned char kJpegSoi = 0xD8;
inline constexpr unsigned char kJpegEoi = 0xD9;
inline constexpr unsigned char kJpegSos = 0xDA;
inline constexpr unsigned char kJpegDqt = 0xDB;
inline constexpr unsigned char kJpegApp0 = 0xE0;  // JFIF
inline constexpr unsigned char kJpegApp1 = 0xE1;  // EXIF, XMP
inline constexpr unsigned char kJpegApp2 = 0xE2;

// Restart markers may appear inside entropy-coded data and carry no length.
constexpr bool IsJpegRestart(unsigned char code)
{
    return code >= kJpegRst0 && code <= kJpegRst7;
}

#pragma once
#include "RichText.h"

#include <cstdint>
#include <string>

// A short way to write the text formats that RTF tests compare.
inline TextFormat Format(std::string font, double size, bool bold = false, bool italic = false, bool underline = false,
                         bool strikeOut = false, uint32_t color = 0)
{
    TextFormat format;
    format.fontName = std::move(font);
    format.pointSize = size;
    format.bold = bold;
    format.italic = italic;
    format.underline = underline;
    format.strikeOut = strikeOut;
    format.color = color;
    return format;
}

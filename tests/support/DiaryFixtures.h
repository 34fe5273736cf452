#pragma once
#include "RichText.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>

// A calendar day, written as tests write dates.
inline std::chrono::year_month_day Day(int y, unsigned m, unsigned d)
{
    return std::chrono::year_month_day{std::chrono::year(y), std::chrono::month(m), std::chrono::day(d)};
}

// A diary body of plain Arial text, one paragraph per line of text.
inline RichDocument Body(std::string_view text)
{
    RichDocument document;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        TextFormat format;
        format.fontName = "Arial";
        document.paragraphs.push_back(Paragraph{{TextRun{std::string(text.substr(start, end - start)), format}}});
        start = end + 1;
    }
    return document;
}

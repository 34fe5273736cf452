#include "RtfWriter.h"

#include "Utf8.h"

#include <cmath>
#include <unordered_map>

namespace {

int HalfPoints(double pointSize)
{
    if (!std::isfinite(pointSize))
        return 24;
    const double half = std::round(pointSize * 2);
    return half < 1 ? 1 : half > 32767 ? 32767 : static_cast<int>(half);
}

void AppendUnit(std::string& out, char32_t unit)
{
    // RTF's parameter is a signed 16-bit number.
    out += "\\u";
    out += std::to_string(unit > 0x7FFF ? static_cast<int>(unit) - 0x10000 : static_cast<int>(unit));
    out += '?';
}

void AppendUnicode(std::string& out, char32_t cp)
{
    if (cp > 0xFFFF) {
        cp -= 0x10000;
        AppendUnit(out, 0xD800 + (cp >> 10));
        AppendUnit(out, 0xDC00 + (cp & 0x3FF));
    } else {
        AppendUnit(out, cp);
    }
}

bool IsPlainAscii(char c)
{
    return c >= 0x20 && c < 0x7F && c != '\\' && c != '{' && c != '}';
}

void AppendText(std::string& out, std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && IsPlainAscii(text[end]))
            ++end;
        out.append(text, pos, end - pos);
        pos = end;
        if (pos >= text.size())
            break;
        const char32_t cp = NextCodePoint(text, pos);
        switch (cp) {
        case '\\':
        case '{':
        case '}':
            out += '\\';
            out += static_cast<char>(cp);
            break;
        case '\t':
            out += "\\tab ";
            break;
        case '\n':
        case '\r':
        case 0x2028:
            out += "\\line ";
            break;
        default:
            if (cp >= 0x20)
                AppendUnicode(out, cp);
        }
    }
}

void AppendFontName(std::string& out, std::string_view name)
{
    std::size_t pos = 0;
    while (pos < name.size()) {
        const char32_t cp = NextCodePoint(name, pos);
        if (cp == '\\' || cp == '{' || cp == '}' || cp == ';') {
            // ";" ends a font-table entry, so none of these may stand bare.
            static const char hex[] = "0123456789abcdef";
            out += "\\'";
            out += hex[cp >> 4];
            out += hex[cp & 0xF];
        } else if (cp >= 0x20 && cp < 0x7F) {
            out += static_cast<char>(cp);
        } else if (cp >= 0x7F) {
            AppendUnicode(out, cp);
        }
    }
}

// Numbers the distinct values of one property in order of first use.
template <typename T>
class Table {
public:
    int Add(const T& value)
    {
        const auto [it, inserted] = FIndex.emplace(value, static_cast<int>(FValues.size()));
        if (inserted)
            FValues.push_back(value);
        return it->second;
    }
    int IndexOf(const T& value) const { return FIndex.at(value); }
    const std::vector<T>& Values() const { return FValues; }

private:
    std::unordered_map<T, int> FIndex;
    std::vector<T> FValues;
};

}  // namespace

std::string WriteRtf(const RichDocument& document)
{
    Table<std::string> fonts;
    Table<std::uint32_t> colors;
    // Room for the usual output at once: ASCII text is copied as it is, a
    // character outside ASCII takes two to three bytes of escape per byte of
    // UTF-8, and each run and paragraph adds its control words.
    std::size_t outputSize = 256;
    for (const auto& paragraph : document.paragraphs) {
        outputSize += 8;
        for (const auto& run : paragraph.runs) {
            fonts.Add(run.format.fontName);
            colors.Add(run.format.color & 0xFFFFFF);
            outputSize += 48 + run.text.size() * 2;
        }
    }
    if (fonts.Values().empty())
        fonts.Add(std::string());

    std::string out;
    out.reserve(outputSize + fonts.Values().size() * 64 + colors.Values().size() * 32);
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (std::size_t i = 0; i < fonts.Values().size(); ++i) {
        out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 ";
        AppendFontName(out, fonts.Values()[i]);
        out += ";}";
    }
    // Entry 0 is the automatic colour; runs refer to entries from 1 on.
    out += "}\n{\\colortbl;";
    for (const std::uint32_t color : colors.Values()) {
        out += "\\red" + std::to_string((color >> 16) & 0xFF);
        out += "\\green" + std::to_string((color >> 8) & 0xFF);
        out += "\\blue" + std::to_string(color & 0xFF);
        out += ';';
    }
    out += "}\n\\pard\\plain\n";

    for (const auto& paragraph : document.paragraphs) {
        for (const auto& run : paragraph.runs) {
            if (run.text.empty())
                continue;
            const TextFormat& format = run.format;
            // The font once for East Asian text, as word processors read it
            // after \dbch, and once for the rest.
            const std::string font = std::to_string(fonts.IndexOf(format.fontName));
            out += "{\\dbch\\af" + font + "\\loch\\f" + font;
            out += "\\fs" + std::to_string(HalfPoints(format.pointSize));
            out += "\\cf" + std::to_string(colors.IndexOf(format.color & 0xFFFFFF) + 1);
            if (format.bold)
                out += "\\b";
            if (format.italic)
                out += "\\i";
            if (format.underline)
                out += "\\ul";
            if (format.strikeOut)
                out += "\\strike";
            out += ' ';
            AppendText(out, run.text);
            out += '}';
        }
        out += "\\par\n";
    }
    out += "}\n";
    return out;
}

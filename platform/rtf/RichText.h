#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A small rich-text document model: paragraphs of text runs, each run with
// one character format. The RTF reader and writer work on it, and the diary
// editor's document is converted to and from it; it knows nothing of either.
//
// Text is UTF-8. A manual line break inside a paragraph is U+2028 (the same
// character Qt's text documents use); a tab is "\t". Paragraph breaks are not
// characters: they separate the elements of RichDocument::paragraphs.

inline constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";

struct TextFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    // Empty when the source named no font: the viewer's default font applies.
    std::string fontName;
    double pointSize = 12;
    uint32_t color = 0;  // 0xRRGGBB

    bool operator==(const TextFormat&) const = default;
};

struct TextRun {
    std::string text;
    TextFormat format;

    bool operator==(const TextRun&) const = default;
};

struct Paragraph {
    std::vector<TextRun> runs;

    // The paragraph's text with its formatting dropped.
    std::string PlainText() const;
    bool operator==(const Paragraph&) const = default;
};

struct RichDocument {
    std::vector<Paragraph> paragraphs;

    // The paragraphs' texts joined by "\n"; no break after the last one.
    std::string PlainText() const;
    bool operator==(const RichDocument&) const = default;
};

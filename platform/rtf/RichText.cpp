/*
 * Flattens the document model to plain UTF-8, joining a paragraph's runs without separators and
 * dropping their formats.
 */
#include "RichText.h"

std::string Paragraph::PlainText() const
{
    std::string text;
    for (const auto& run : runs)
        text += run.text;
    return text;
}

std::string RichDocument::PlainText() const
{
    std::string text;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            text += '\n';
        text += paragraphs[i].PlainText();
    }
    return text;
}

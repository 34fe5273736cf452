#pragma once
// The archive's words for a person (notes of the index, notes and failures
// of an export) in the language of the windows. They are put together as
// bytes, not by QString::arg: a file name need not be UTF-8, and a value
// holding "%1" is left as it is.
#include <QCoreApplication>

#include <initializer_list>
#include <string>
#include <string_view>

// text, marked for translation in context (QT_TRANSLATE_NOOP), translated,
// with %1 to %9 replaced by values; what SQLite or the system say stays as
// they say it.
inline std::string ArchiveText(const char* context, const char* text,
                               std::initializer_list<std::string_view> values = {})
{
    const std::string pattern = QCoreApplication::translate(context, text).toStdString();
    std::string result;
    result.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const size_t number = static_cast<size_t>(next - '0');
        if (pattern[i] == '%' && next >= '1' && next <= '9' && number <= values.size()) {
            result += *(values.begin() + (number - 1));
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

// Ends a sentence that may be in either language: the ideographic full stop
// after Chinese, the full stop otherwise; a sentence already ended stays.
inline std::string EndedSentence(std::string text)
{
    if (text.empty() || text.back() == '.' || text.ends_with("\u3002"))
        return text;
    // A code point of three bytes from U+3000 up: CJK text.
    const bool chinese = text.size() >= 3 && static_cast<unsigned char>(text[text.size() - 3]) >= 0xE3 &&
                         static_cast<unsigned char>(text[text.size() - 3]) <= 0xEF &&
                         (static_cast<unsigned char>(text[text.size() - 2]) & 0xC0) == 0x80 &&
                         (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80;
    return text + (chinese ? "\u3002" : ".");
}

#include "SlideTiming.h"

#include <QChar>

#include <algorithm>
#include <cstdint>

namespace {

// The ideographs, syllabaries and Hangul a reader takes one by one; the CJK
// punctuation and full-width forms between them are not read as characters.
bool IsCjkCharacter(char32_t cp)
{
    return (cp >= 0x1100 && cp <= 0x11FF)        // Hangul Jamo
           || (cp >= 0x2E80 && cp <= 0x2FDF)     // CJK radicals, Kangxi radicals
           || (cp >= 0x3040 && cp <= 0x30FF)     // Hiragana, Katakana
           || (cp >= 0x3100 && cp <= 0x31FF)     // Bopomofo, Hangul compatibility Jamo, Katakana extension
           || (cp >= 0x3400 && cp <= 0x4DBF)     // CJK extension A
           || (cp >= 0x4E00 && cp <= 0x9FFF)     // CJK unified ideographs
           || (cp >= 0xA960 && cp <= 0xA97F)     // Hangul Jamo extension A
           || (cp >= 0xAC00 && cp <= 0xD7FF)     // Hangul syllables, Jamo extension B
           || (cp >= 0xF900 && cp <= 0xFAFF)     // CJK compatibility ideographs
           || (cp >= 0xFF66 && cp <= 0xFFDC)     // half-width Katakana and Hangul
           || (cp >= 0x20000 && cp <= 0x3FFFF);  // CJK extensions B and later
}

}  // namespace

TReadingLoad CountReading(QStringView text)
{
    TReadingLoad load;
    // A word is what lies between spaces and CJK characters, provided it
    // holds a letter or a digit: "well-known" is one word, a lone dash none.
    bool inWord = false;
    bool wordHasLetter = false;
    const auto endWord = [&] {
        if (inWord && wordHasLetter)
            ++load.words;
        inWord = false;
        wordHasLetter = false;
    };
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t cp = text[i].unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        if (IsCjkCharacter(cp)) {
            endWord();
            ++load.cjkCharacters;
        } else if (QChar::isSpace(cp)) {
            endWord();
        } else {
            inWord = true;
            wordHasLetter = wordHasLetter || QChar::isLetterOrNumber(cp);
        }
    }
    endWord();
    return load;
}

int ReadingTimeMs(QStringView text)
{
    const TReadingLoad load = CountReading(text);
    const int64_t ms =
        int64_t{load.words} * 60000 / kWordsPerMinute + int64_t{load.cjkCharacters} * 60000 / kCjkCharactersPerMinute;
    return static_cast<int>(std::min<int64_t>(ms, kMaxReadingMs));
}

int SlideHoldMs(int delay, QStringView text)
{
    if (delay <= 0)
        return delay;
    return std::max(delay, ReadingTimeMs(text));
}

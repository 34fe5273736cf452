#pragma once
#include <QStringView>

// How long a slide show stays on a picture whose diary entry is shown over
// it: long enough to read the entry at an unhurried pace, never shorter than
// the show's own delay, and never more than a minute for the reading (a
// long entry is only begun, not finished, in a slide show).
//
// Text in Chinese, Japanese and Korean is read by the character, everything
// else by the word; an entry mixing both takes the time of each part.

// What an entry gives a reader to read.
struct TReadingLoad {
    int words = 0;          // runs of letters or digits outside CJK text, between spaces
    int cjkCharacters = 0;  // Han, kana, Hangul and Bopomofo characters (not their punctuation)
};

inline constexpr int kWordsPerMinute = 200;
inline constexpr int kCjkCharactersPerMinute = 500;
inline constexpr int kMaxReadingMs = 60000;

TReadingLoad CountReading(QStringView text);
// The time text takes to read, at most kMaxReadingMs.
int ReadingTimeMs(QStringView text);
// How long a show with delay (milliseconds) stays on a picture whose entry
// is text: the reading time, but never less than delay. A delay of 0 or less
// is a show that never steps, and stays so.
int SlideHoldMs(int delay, QStringView text);

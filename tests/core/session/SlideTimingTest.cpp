/*
 * Checks how long a slide show keeps a picture on screen so that its diary text can be read. Each
 * case runs one text through the whole chain: the words and CJK characters counted, the reading
 * time they give, and the hold that results once the show's own delay is taken into account.
 */
#include "SlideTiming.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

namespace {

// Gives "word0 word1 ..." with single spaces; letters and digits run together, so each counts as
// one word.
QString Words(int count)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(QStringLiteral("word%1").arg(i));
    return words.join(QLatin1Char(' '));
}

QString Repeated(const QString& unit, int count)
{
    return unit.repeated(count);
}

// readingMs is already capped but knows nothing of the delay; holdMs is the larger of the two,
// except that a delay of zero or less comes back unchanged.
struct TimingCase {
    const char* name;
    QString text;
    int delay;
    int words;
    int cjk;
    int readingMs;
    int holdMs;
};

// GoogleTest finds this by argument type and prints the case's name in failures instead of its raw
// bytes.
void PrintTo(const TimingCase& c, std::ostream* out)
{
    *out << c.name;
}

class SlideTiming : public ::testing::TestWithParam<TimingCase> {};

// 200 words or 500 CJK characters a minute: 300 ms a word, 120 ms a
// character, the two added, at most a minute; the show's delay is the floor.
TEST_P(SlideTiming, ReadingTimeAndHold)
{
    const TimingCase& c = GetParam();
    const TReadingLoad load = CountReading(c.text);
    EXPECT_EQ(load.words, c.words);
    EXPECT_EQ(load.cjkCharacters, c.cjk);
    EXPECT_EQ(ReadingTimeMs(c.text), c.readingMs);
    EXPECT_EQ(SlideHoldMs(c.delay, c.text), c.holdMs);
}

// MixedAddsBoth: 5 words x 300 + 4 characters x 120 = 1980 ms, with no space needed between the
// scripts. The Extension B characters take two UTF-16 units each yet count once, so 2 x 120 = 240.
// 300 words would need 90000 ms and are cut to 60000, but the cap binds only the reading time: a
// delay of 86400 still stands.
INSTANTIATE_TEST_SUITE_P(
    Entries, SlideTiming,
    ::testing::Values(
        TimingCase{"Empty", QString(), 3000, 0, 0, 0, 3000},
        TimingCase{"OnlySpacesAndPunctuation", QStringLiteral(" \n\t— ... !? "), 3000, 0, 0, 0, 3000},
        TimingCase{"ShortIsTheDelay", QStringLiteral("A sunny day."), 3000, 3, 0, 900, 3000},
        TimingCase{"HyphensAndDigitsMakeOneWordEach", QStringLiteral("well-known 2024 x"), 100, 3, 0, 900, 900},
        TimingCase{"LongLatin", Words(50), 3000, 50, 0, 15000, 15000},
        TimingCase{"LongLatinAcrossLines", Words(20) + QStringLiteral("\n\n") + Words(20), 3000, 40, 0, 12000, 12000},
        TimingCase{"Chinese", Repeated(QStringLiteral("今天天氣很好"), 10), 3000, 0, 60, 7200, 7200},
        TimingCase{"ChinesePunctuationIsNotRead", QStringLiteral("今天。明天！「好」"), 100, 0, 5, 600, 600},
        TimingCase{"JapaneseKana", QStringLiteral("ありがとうカタカナ"), 100, 0, 9, 1080, 1080},
        TimingCase{"KoreanSyllables", QStringLiteral("안녕하세요 친구"), 100, 0, 7, 840, 840},
        TimingCase{"ExtensionBOutsideTheBasicPlane", QStringLiteral("𠀀𠀁"), 100, 0, 2, 240, 240},
        TimingCase{"MixedAddsBoth", QStringLiteral("今天we went to海邊 at noon"), 1000, 5, 4, 1980, 1980},
        TimingCase{"LatinOverTheCap", Words(300), 3000, 300, 0, 60000, 60000},
        TimingCase{"ChineseOverTheCap", Repeated(QStringLiteral("字"), 600), 3000, 0, 600, 60000, 60000},
        TimingCase{"DelayAboveTheCapStands", Words(300), 86400, 300, 0, 60000, 86400},
        TimingCase{"LongerDelayThanReading", Words(50), 20000, 50, 0, 15000, 20000},
        TimingCase{"ZeroDelayNeverSteps", Words(50), 0, 50, 0, 15000, 0},
        TimingCase{"NegativeDelayNeverSteps", Words(50), -5, 50, 0, 15000, -5}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

}  // namespace

/*
 * Tests how a diary entry travels between memory and a rich text file. ComposeDiary puts a header
 * paragraph of the form date||weather|| above the body, WriteDiaryFile and ReadDiaryFile carry the
 * document through disk, and ParseDiary splits the header off again. The date separator comes from
 * a short date format through DateSeparatorOf, and writing and parsing must use the same one. Most
 * checks are parameter tables, and the last tests cover foreign files and failed reads and writes.
 */
#include "caDiaryFile.h"

#include "Exception.h"
#include "RichTextFixtures.h"
#include "RtfWriter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace std::chrono;

// Day 14 cannot be a month, so a reader that swaps day and month cannot produce this date by
// accident.
constexpr year_month_day kDay{year(2002), month(12), day(14)};

Paragraph Text(std::string text, TextFormat format = Format("Arial", 12))
{
    return Paragraph{{TextRun{std::move(text), std::move(format)}}};
}

// Sample body holding what a round trip could lose: bold, colour, a second font and size, an empty
// paragraph, Chinese text and a character outside the 16-bit range. Each call builds a fresh
// document, so a test may change its copy and still compare with Body(). The first paragraph is
// Arial 12, which the header font test relies on.
RichDocument Body()
{
    return RichDocument{{Text("Dear diary,"),
                         Paragraph{{{"bold ", Format("Arial", 12, true)},
                                    {"red", Format("Courier New", 16, false, false, false, false, 0xFF0000)}}},
                         Paragraph{}, Text("今天天氣很好 \U0001F600", Format("新細明體", 14))}};
}

struct SeparatorCase {
    const char* format;
    const char* separator;
};

class DateSeparator : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(DateSeparator, IsTakenFromTheShortDateFormat)
{
    EXPECT_EQ(DateSeparatorOf(GetParam().format), GetParam().separator);
}

// Quoted text, spaces and right-to-left marks are passed over: 'Date' dd|MM|yyyy gives "|", not a
// letter or blank from the literal. A format with nothing between its fields, or an empty one,
// falls back to "/".
INSTANTIATE_TEST_SUITE_P(Formats, DateSeparator,
                         ::testing::Values(SeparatorCase{"M/d/yy", "/"}, SeparatorCase{"dd.MM.yyyy", "."},
                                           SeparatorCase{"yyyy-MM-dd", "-"}, SeparatorCase{"yy. M. d.", "."},
                                           SeparatorCase{"d\u200F/M\u200F/yyyy", "/"},
                                           SeparatorCase{"'Date' dd|MM|yyyy", "|"}, SeparatorCase{"ddMMyyyy", "/"},
                                           SeparatorCase{"", "/"}));

TEST(DiaryDate, FormatsYearFirstWithTheGivenSeparator)
{
    EXPECT_EQ(FormatDiaryDate(kDay, "/"), "2002/12/14");
    EXPECT_EQ(FormatDiaryDate(kDay, "-"), "2002-12-14");
    // Year 987 shows the padding: four digits for the year and two each for month and day, giving
    // 0987.01.05.
    EXPECT_EQ(FormatDiaryDate(year_month_day{year(987), month(1), day(5)}, "."), "0987.01.05");
    EXPECT_EQ(DiaryHeader(kDay, WeatherFromStored(-2), "/"), "2002/12/14||-2||");
}

struct DateCase {
    const char* field;
    const char* separator;
    year_month_day date;  // !ok() when the field must be refused
};

class DiaryDateRead : public ::testing::TestWithParam<DateCase> {};

TEST_P(DiaryDateRead, AcceptsOnlyYearMonthDayWithTheSeparator)
{
    const DateCase& c = GetParam();
    // The expected date also selects the branch: a valid one must be returned, an invalid one
    // means that ParseDiaryDate must throw.
    if (c.date.ok()) {
        EXPECT_EQ(ParseDiaryDate(c.field, c.separator), c.date);
        return;
    }
    try {
        ParseDiaryDate(c.field, c.separator);
        // Reached only when no exception came. An exception of a type other than EConvertError is
        // not caught here and fails the test as well.
        ADD_FAILURE() << "accepted " << c.field;
    } catch (const EConvertError& error) {
        // The message quotes the field exactly as passed in, so the case with a leading tab
        // expects that tab inside the quotes.
        EXPECT_EQ(std::string(error.what()), "'" + std::string(c.field) + "' is not a valid date");
    }
}

// Month 0 and day 0 make ok() false. Year 0 alone would not, since chrono counts it as a valid
// year, yet the field 0000/01/01 must still be refused.
constexpr year_month_day kInvalid{year(0), month(0), day(0)};

// Outer spaces and single-digit months or days are accepted, but a leading tab is not. The
// calendar is checked too: 2004/02/29 passes because 2004 is a leap year, while 2003/02/29 is
// refused.
INSTANTIATE_TEST_SUITE_P(Fields, DiaryDateRead,
                         ::testing::Values(DateCase{"2002/12/14", "/", kDay}, DateCase{" 2002/12/14 ", "/", kDay},
                                           DateCase{"2002-12-14", "-", kDay}, DateCase{"2002.12.14", ".", kDay},
                                           DateCase{"2002/1/2", "/", year(2002) / 1 / 2},
                                           DateCase{"2004/02/29", "/", year(2004) / 2 / 29},
                                           DateCase{"2002-12-14", "/", kInvalid}, DateCase{"14/12/2002", "/", kInvalid},
                                           DateCase{"12/14/2002", "/", kInvalid}, DateCase{"2002/13/01", "/", kInvalid},
                                           DateCase{"2003/02/29", "/", kInvalid}, DateCase{"0000/01/01", "/", kInvalid},
                                           DateCase{"20021/12/14", "/", kInvalid}, DateCase{"2002/12", "/", kInvalid},
                                           DateCase{"2002/12/14/1", "/", kInvalid},
                                           DateCase{"2002/12/14x", "/", kInvalid}, DateCase{"", "/", kInvalid},
                                           DateCase{"abc", "/", kInvalid}, DateCase{"\t2002/12/14", "/", kInvalid}));

struct HeaderCase {
    // Becomes part of the generated test name, so it must be unique in the table and hold only
    // letters and digits.
    const char* name;
    std::string header;
    const char* separator;
    // Empty when the header has no field separator or the date does not convert.
    std::optional<year_month_day> date;
    std::optional<TWeather> weather;
    std::string error;  // empty when the header converts
};

class DiaryHeaderRead : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(DiaryHeaderRead, AppliesFieldsInOrderAndAlwaysRemovesTheHeader)
{
    const HeaderCase& c = GetParam();
    RichDocument document = Body();
    // The header goes in as a paragraph of its own above the body, so the body must come back
    // equal to a fresh Body() even when a field fails to convert.
    document.paragraphs.insert(document.paragraphs.begin(), Text(c.header));

    const DiaryEntry entry = ParseDiary(document, c.separator);
    EXPECT_EQ(entry.date, c.date);
    EXPECT_EQ(entry.weather, c.weather);
    EXPECT_EQ(entry.body, Body());
    EXPECT_EQ(entry.conversionError ? std::string(entry.conversionError->what()) : std::string(), c.error);
}

// Fields are read left to right and reading stops at the first failure. With abc as weather the
// date is kept, but a bad date leaves the weather unset even where its field is a valid 1. A field
// counts only when || closes it, so 2002/12/14||1 yields a date and no weather. Text without any
// || is no error, whereas |||| holds an empty date field and is one.
INSTANTIATE_TEST_SUITE_P(
    Headers, DiaryHeaderRead,
    ::testing::Values(
        HeaderCase{"Plain", "2002/12/14||1||", "/", kDay, TWeather::Overcast, ""},
        HeaderCase{"ExtraFieldAndTailIgnored", "2002/12/14||1||extra||tail", "/", kDay, TWeather::Overcast, ""},
        HeaderCase{"NoFieldSeparator", "A rich text file of another program", "/", std::nullopt, std::nullopt, ""},
        HeaderCase{"HyphenSeparator", "2002-12-14||0||", "-", kDay, TWeather::Sun, ""},
        HeaderCase{"WeatherOutOfRangeKept", "2002/12/14||5||", "/", kDay, WeatherFromStored(5), ""},
        HeaderCase{"NegativeWeatherKept", "2002/12/14||-2||", "/", kDay, WeatherFromStored(-2), ""},
        HeaderCase{"WeatherWithoutClosingSeparatorNotRead", "2002/12/14||1", "/", kDay, std::nullopt, ""},
        HeaderCase{"WeatherNotANumber", "2002/12/14||abc||", "/", kDay, std::nullopt,
                   "'abc' is not a valid integer value"},
        HeaderCase{"DateUnderAnotherSeparator", "2002/12/14||1||", "-", std::nullopt, std::nullopt,
                   "'2002/12/14' is not a valid date"},
        HeaderCase{"DayFirstDate", "14.12.2002||1||", ".", std::nullopt, std::nullopt,
                   "'14.12.2002' is not a valid date"},
        HeaderCase{"EmptyFields", "||||", "/", std::nullopt, std::nullopt, "'' is not a valid date"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DiaryHeaderRead, EmptyDocumentGivesNothing)
{
    const DiaryEntry entry = ParseDiary(RichDocument(), "/");
    EXPECT_FALSE(entry.date || entry.weather || entry.conversionError);
    EXPECT_TRUE(entry.body.paragraphs.empty());
}

TEST(DiaryHeaderRead, HeaderSplitOverRunsIsReadAsOneText)
{
    // The first run ends inside the month: 2002/1, 2/14|| and 2|| join to 2002/12/14||2||. Parsing
    // run by run would find no valid date.
    RichDocument document{{Paragraph{
        {{"2002/1", Format("Arial", 12)}, {"2/14||", Format("Arial", 12, true)}, {"2||", Format("Times", 9)}}}}};
    const DiaryEntry entry = ParseDiary(document, "/");
    EXPECT_EQ(entry.date, kDay);
    EXPECT_EQ(entry.weather, TWeather::Rain);
    EXPECT_TRUE(entry.body.paragraphs.empty());
}

// One entry to save and read back. The format supplies only the separator; the order in the file
// stays year first, so d/M/yy still writes 2002/12/14.
struct SaveCase {
    const char* shortDateFormat;
    TWeather weather;
    RichDocument body;
};

class DiaryFileRoundTrip : public ::testing::TestWithParam<SaveCase> {};

TEST_P(DiaryFileRoundTrip, ReadsBackDateWeatherAndBody)
{
    const SaveCase& c = GetParam();
    const std::string separator = DateSeparatorOf(c.shortDateFormat);
    TempDir dir;
    const std::string path = dir.File("IMG_0012.doc");
    WriteDiaryFile(path, ComposeDiary(kDay, c.weather, c.body, separator));

    const RichDocument read = ReadDiaryFile(path);
    ASSERT_FALSE(read.paragraphs.empty());
    // Checks the stored header text itself; otherwise writer and parser could agree on a wrong
    // layout and the remaining checks would still pass.
    EXPECT_EQ(read.paragraphs.front().PlainText(), DiaryHeader(kDay, c.weather, separator));
    const DiaryEntry entry = ParseDiary(read, separator);
    EXPECT_EQ(entry.date, kDay);
    EXPECT_EQ(entry.weather, c.weather);
    EXPECT_FALSE(entry.conversionError);
    EXPECT_EQ(entry.body, c.body);
}

// The last two cases keep a body without paragraphs apart from a body with one empty paragraph.
// Both pair it with a weather value that has no name, which must survive as well.
INSTANTIATE_TEST_SUITE_P(Entries, DiaryFileRoundTrip,
                         ::testing::Values(SaveCase{"M/d/yyyy", TWeather::Sun, Body()},
                                           SaveCase{"yyyy-MM-dd", TWeather::Rain, Body()},
                                           SaveCase{"dd.MM.yyyy", TWeather::Overcast, Body()},
                                           SaveCase{"d/M/yy", WeatherFromStored(5), RichDocument()},
                                           SaveCase{"M/d/yy", WeatherFromStored(-2), RichDocument{{Paragraph{}}}}));

// Every stored value comes back as it was, and the header holds it as a
// plain decimal number; only sun, overcast and rain have a name.
TEST(Weather, StoredValuesSurviveAndOnlyTheThreeHaveNames)
{
    const struct {
        int stored;
        const char* header;
        const char* name;
        // Stored value of NextWeather: one higher while the value is below 2, otherwise 0. So 2
        // wraps to 0, 5 and the largest int also go to 0 without overflowing, and -2 steps to -1.
        int next;
    } cases[] = {
        {0, "2002/12/14||0||", "Sun", 1},
        {1, "2002/12/14||1||", "Overcast", 2},
        {2, "2002/12/14||2||", "Rain", 0},
        {3, "2002/12/14||3||", "", 0},
        {5, "2002/12/14||5||", "", 0},
        {-1, "2002/12/14||-1||", "", 0},
        {-2, "2002/12/14||-2||", "", -1},
        {2147483647, "2002/12/14||2147483647||", "", 0},
        {-2147483647 - 1, "2002/12/14||-2147483648||", "", -2147483647},
    };
    for (const auto& c : cases) {
        const TWeather weather = WeatherFromStored(c.stored);
        EXPECT_EQ(StoredWeather(weather), c.stored);
        EXPECT_EQ(DiaryHeader(kDay, weather, "/"), c.header);
        EXPECT_EQ(ParseDiary(RichDocument{{Text(c.header)}}, "/").weather, weather) << c.header;
        EXPECT_EQ(WeatherName(weather), c.name) << c.stored;
        // An empty name in the table marks a value that IsKnownWeather must reject.
        EXPECT_EQ(IsKnownWeather(weather), *c.name != '\0') << c.stored;
        EXPECT_EQ(StoredWeather(NextWeather(weather)), c.next) << c.stored;
    }
}

TEST(DiaryFile, HeaderTakesTheFontOfTheTextBelowIt)
{
    const RichDocument composed = ComposeDiary(kDay, TWeather::Overcast, Body(), "/");
    ASSERT_EQ(composed.paragraphs.size(), Body().paragraphs.size() + 1);
    // The whole paragraph is compared, so the header must be a single run in the format of the
    // body's first text.
    EXPECT_EQ(composed.paragraphs[0], Text("2002/12/14||1||", Format("Arial", 12)));
}

TEST(DiaryFile, ForeignFilesUnderTheDiaryName)
{
    TempDir dir;
    // Another program's rich text: its first paragraph holds no fields and is dropped.
    const std::string rtf = dir.Write("a.doc", R"({\rtf1{\fonttbl{\f0 Arial;}}\f0 Title\par Text\par})");
    DiaryEntry entry = ParseDiary(ReadDiaryFile(rtf), "/");
    EXPECT_FALSE(entry.date || entry.weather || entry.conversionError);
    // Title is gone although it was no header: ParseDiary removes the first paragraph whatever it
    // holds.
    EXPECT_EQ(entry.body.PlainText(), "Text");

    // Binary junk is read as text; nothing of it is taken for a header field.
    const std::string junk = dir.Write("b.doc", std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1\0\0\0\r\n\x81||", 16));
    // The explicit length of 16 keeps the zero bytes, at which a plain C string would end. The
    // line break closes the first paragraph, which is dropped; the || stands in the second, so it
    // separates no fields. The byte before it is not valid UTF-8 and comes back as U+FFFD.
    entry = ParseDiary(ReadDiaryFile(junk), "/");
    EXPECT_FALSE(entry.date || entry.weather || entry.conversionError);
    EXPECT_EQ(entry.body.PlainText(), "\uFFFD||");
}

TEST(DiaryFile, FailuresLeaveTheOldFileAndSayWhy)
{
    TempDir dir;
    EXPECT_THROW(ReadDiaryFile(dir.File("missing.doc")), Exception);

    const std::string path = dir.Write("entry.doc", "old entry");
    // Read-only mode makes the write fail. The assertion stops the test if the mode cannot be set,
    // since the write could then succeed.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_THROW(WriteDiaryFile(path, ComposeDiary(kDay, TWeather::Sun, Body(), "/")), EWriteError);
    // Compares raw bytes, so a file that was truncated or partly overwritten before the error
    // would be noticed.
    EXPECT_EQ(ReadFileBytes(path), "old entry");
}

}  // namespace

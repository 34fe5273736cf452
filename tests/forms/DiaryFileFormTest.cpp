/*
 * Takes a diary entry through load, edit, save and reload in a started main window, and checks the
 * widgets, the recorded message boxes and the file on disk against each other. Each test builds
 * its own DiaryWindow and fills its folder before Start(), because starting already loads the
 * entry that shares the picture's base name. Answers to questions are queued in t.boxes before the
 * command that asks, and the recorded calls add up until cleared. Saved files are read back
 * through ReadDiaryFile, so a save is not judged by what the window shows alone. The tables feed
 * one test body with many files, failures, locales or weather values.
 */
#include "DiaryWindow.h"
#include "MainWindowParts.h"

#include "Icons.h"
#include "RichText.h"
#include "caDiaryFile.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <ostream>

namespace {

// Expected wherever the entry gives no usable date.
const QDate kToday = QDate::currentDate();
// Far from today, so a picker showing it must have read it from an entry or been set to it. Day 14
// cannot pass for a month, which makes 14/12/2002 invalid when read in another order.
const QDate kDay(2002, 12, 14);

// Panel 5 carries the save state: "Saved", "Unsaved", or empty when there is no picture to save
// for.
QString StatusMessage(const TciMain& window)
{
    return StatusPanel(window, 5)->text();
}

// QImage's == treats images of different pixel formats as different, so both sides are brought to
// one format and one size first.
QImage IconPixels(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Gives the first stored paragraph unparsed, so separators and field order are compared exactly as
// written. A file without paragraphs gives an empty string instead of reading front() of an empty
// list.
std::string HeaderOf(const std::string& path)
{
    const RichDocument document = ReadDiaryFile(path);
    return document.paragraphs.empty() ? std::string() : document.paragraphs.front().PlainText();
}

// Parses with "/" as the date separator, so it fits only entries saved under a locale that uses
// it; the locale tests compare HeaderOf instead.
std::string BodyOf(const std::string& path)
{
    return ParseDiary(ReadDiaryFile(path), "/").body.PlainText();
}

// ---------------------------------------------------------------------------
// Loading what other programs, other locales and broken files left behind.

struct LoadCase {
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    // A std::string rather than a char pointer, since one row holds a zero byte.
    std::string bytes;
    QString text;      // what the editor shows
    QDate date;        // the picker's date afterwards
    TWeather weather;  // the weather value afterwards
    QString error;     // the standard error box's text, empty when none
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the type's namespace.
// Without it a failing case would be printed as a dump of the struct's raw bytes.
void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

class DiaryLoad : public ::testing::TestWithParam<LoadCase> {};

// Text, date and weather are checked even for rows that expect an error, because a bad header
// stops the load part-way and what was set before that point stays. The order shows in the table:
// the body appears first, then the date is applied, then the weather.
TEST_P(DiaryLoad, ShowsTheEntryWithoutItsHeader)
{
    const LoadCase& c = GetParam();
    DiaryWindow t;
    t.Pictures({"IMG_0012.jpg"});
    t.dir.Write("IMG_0012.doc", c.bytes);
    TciMain& window = t.Start();

    EXPECT_EQ(t.EditorText(), c.text);
    EXPECT_EQ(Part<QDateEdit>(window, "dtpDate")->date(), c.date);
    EXPECT_EQ(t.Weather(), c.weather);
    if (c.error.isEmpty()) {
        // The streamed text is evaluated only when the check fails, that is when a box exists, so
        // front() is never called on an empty list.
        EXPECT_TRUE(t.boxes.Calls().empty()) << t.boxes.Calls().front().text.toStdString();
    } else {
        // ASSERT rather than EXPECT, because the lines below index the first call.
        ASSERT_EQ(t.boxes.Calls().size(), 1u);
        EXPECT_EQ(t.boxes.Calls()[0].text, c.error);
        EXPECT_EQ(t.boxes.Calls()[0].caption, "Tavrin");
        EXPECT_EQ(t.boxes.Calls()[0].flags, MessageBoxFlag::Ok | MessageBoxFlag::IconStop);
        // The load stopped before the status bar was refreshed.
        EXPECT_EQ(StatusPanel(window, 0)->text(), "");
    }
    // Loading never touches the hint; a weather value without a picture shows
    // a blank button, not the sun or the hint's text.
    EXPECT_EQ(Command(window, "tbnWeather")->toolTip(), "Weather Select");
    const QImage shown = IconPixels(Command(window, "tbnWeather")->icon());
    if (IsKnownWeather(c.weather)) {
        EXPECT_EQ(shown, IconPixels(WeatherIcon(c.weather)));
    } else {
        // A new QImage has undefined pixels, so it must be filled before it can serve as the
        // expected picture.
        QImage blank(shown.size(), QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        EXPECT_EQ(shown, blank);
    }
}

// The first paragraph is dropped whether or not it is a header: "Title" and "first line" vanish
// without an error, while a first line with || fields is checked. With ||abc|| the date is already
// kDay when the weather fails and stays Sun; with 2002-12-14||1|| the date fails first, so the 1
// is not applied either. Numbers such as 5 and -2 are kept as they are. BinaryJunk passes its
// length, 16, because a plain literal would end at its zero byte.
INSTANTIATE_TEST_SUITE_P(
    Files, DiaryLoad,
    ::testing::Values(LoadCase{"Plain", R"({\rtf1\ansi 2002/12/14||1||\par Dear diary,\par second line\par})",
                               "Dear diary,\nsecond line", kDay, TWeather::Overcast, ""},
                      LoadCase{"ExtraFieldAndTail", R"({\rtf1\ansi 2002/12/14||2||extra||tail\par Body\par})", "Body",
                               kDay, TWeather::Rain, ""},
                      LoadCase{"WeatherOutOfRange", R"({\rtf1\ansi 2002/12/14||5||\par Body\par})", "Body", kDay,
                               WeatherFromStored(5), ""},
                      LoadCase{"NegativeWeather", R"({\rtf1\ansi 2002/12/14||-2||\par Body\par})", "Body", kDay,
                               WeatherFromStored(-2), ""},
                      LoadCase{"OnlyAHeader", R"({\rtf1\ansi 2002/12/14||1||\par})", "", kDay, TWeather::Overcast, ""},
                      LoadCase{"EmptyFile", "", "", kToday, TWeather::Sun, ""},
                      LoadCase{"ForeignRtfFirstLineDropped", R"({\rtf1{\fonttbl{\f0 Arial;}}\f0 Title\par Text\par})",
                               "Text", kToday, TWeather::Sun, ""},
                      LoadCase{"PlainTextFirstLineDropped", "first line\r\nsecond line\r\nthird", "second line\nthird",
                               kToday, TWeather::Sun, ""},
                      LoadCase{"BinaryJunk", std::string("\xd0\xcf\x11\xe0\x00\x01\x02\r\n\x81\xff junk", 16),
                               "\uFFFD\u00FF junk", kToday, TWeather::Sun, ""},
                      LoadCase{"UnbalancedRtf", R"({\rtf1\ansi 2002/12/14||1||\par {\b Body)", "Body", kDay,
                               TWeather::Overcast, ""},
                      LoadCase{"WeatherNotANumber", R"({\rtf1\ansi 2002/12/14||abc||\par Body\par})", "Body", kDay,
                               TWeather::Sun, "'abc' is not a valid integer value."},
                      LoadCase{"DateUnderAnotherSeparator", R"({\rtf1\ansi 2002-12-14||1||\par Body\par})", "Body",
                               kToday, TWeather::Sun, "'2002-12-14' is not a valid date."},
                      LoadCase{"DateDayFirst", R"({\rtf1\ansi 14/12/2002||1||\par Body\par})", "Body", kToday,
                               TWeather::Sun, "'14/12/2002' is not a valid date."},
                      LoadCase{"DateThePickerCannotHold", R"({\rtf1\ansi 0050/01/01||1||\par Body\par})", "Body",
                               kToday, TWeather::Sun, "'0050/01/01' is not a valid date."}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a bad header, a file that cannot be read does not stop the load: the box has its own
// caption and no stop icon, and the rest of the window is still brought up to date.
TEST(DiaryLoadFailure, UnreadableFileIsReportedAndTheEditorLeftEmpty)
{
    DiaryWindow t;
    t.Pictures({"a.jpg"});
    // Reading a process's own memory at address 0 fails, even for root.
    std::filesystem::create_symlink("/proc/self/mem", t.dir.File("a.doc"));
    TciMain& window = t.Start();

    ASSERT_EQ(t.boxes.Calls().size(), 1u);
    EXPECT_EQ(t.boxes.Calls()[0].text, QString::fromStdString("Can not open file\r\n" + t.dir.File("a.doc")));
    EXPECT_EQ(t.boxes.Calls()[0].caption, "Warning");
    EXPECT_EQ(t.boxes.Calls()[0].flags, MessageBoxFlag::Ok);
    EXPECT_EQ(t.EditorText(), "");
    EXPECT_EQ(Part<QDateEdit>(window, "dtpDate")->date(), kToday);
    // Loading went on: the status bar was refreshed.
    EXPECT_EQ(StatusPanel(window, 0)->text(), "1/1");
}

// The bad header has already been taken out of the editor when its weather fails. Saving must
// therefore write one new header and the body alone, not the old header line as part of the text.
TEST(DiaryLoadFailure, HeaderThatFailsIsNotSavedAgainAsText)
{
    DiaryWindow t;
    t.Pictures({"a.jpg"});
    const std::string doc = t.dir.Write("a.doc", R"({\rtf1\ansi 2002/12/14||abc||\par Body\par})");
    TciMain& window = t.Start();
    ASSERT_EQ(t.boxes.Calls().size(), 1u);

    // Drops the load error, then queues the Yes for the overwrite question, which comes because
    // a.doc exists.
    t.boxes.Clear();
    t.boxes.Queue(MessageBoxResult::Yes);
    Command(window, "tbnSaveDoc")->trigger();
    // The date was read before the failure and is kept; the weather was never set, so it is stored
    // as 0 for Sun.
    EXPECT_EQ(HeaderOf(doc), "2002/12/14||0||");
    EXPECT_EQ(BodyOf(doc), "Body");
    EXPECT_EQ(StatusMessage(window), "Saved");
}

// ---------------------------------------------------------------------------
// Saving.

TEST(DiarySave, KeepsTextFormattingDateAndWeatherThroughAReload)
{
    DiaryWindow t;
    t.Pictures({"a.jpg", "b.jpg"});
    TciMain& window = t.Start();
    QTextEdit& edit = *Editor(window);
    QTest::keyClicks(&edit, "plain bold big");
    // In "plain bold big" the range 6 to 10 is "bold" and 11 to 14 is "big".
    t.Select(6, 10);
    Command(window, "tbnBold")->trigger();
    t.Select(11, 14);
    // The size box acts only on a selection, so "big" has to be selected before this.
    Part<QComboBox>(window, "cboSize")->setEditText("20");
    Command(window, "tbnItalic")->trigger();
    Part<QDateEdit>(window, "dtpDate")->setDate(kDay);
    // Two clicks step from Sun over Overcast to Rain, the 2 in the header below.
    Command(window, "tbnWeather")->trigger();
    Command(window, "tbnWeather")->trigger();

    Command(window, "tbnSaveDoc")->trigger();
    EXPECT_TRUE(t.boxes.Calls().empty());  // a new file is written without a question
    EXPECT_EQ(StatusMessage(window), "Saved");
    const std::string doc = t.dir.File("a.doc");
    EXPECT_EQ(HeaderOf(doc), "2002/12/14||2||");
    // Text typed without a font of its own is stored in the editor's font,
    // by the name the window gives it, installed or not.
    const TextFormat typed = ParseDiary(ReadDiaryFile(doc), "/").body.paragraphs.at(0).runs.at(0).format;
    EXPECT_EQ(typed.fontName, "新細明體");
    EXPECT_EQ(typed.pointSize, 12);

    // What is shown now is the entry read back, without its header.
    const auto check = [&] {
        // charFormat() describes the character before the cursor, so positions 3, 8 and 13 look
        // inside "plain", "bold" and "big".
        EXPECT_EQ(t.EditorText(), "plain bold big");
        QTextCursor cursor(edit.document());
        cursor.setPosition(3);
        EXPECT_FALSE(cursor.charFormat().fontWeight() > QFont::Normal);
        cursor.setPosition(8);
        EXPECT_TRUE(cursor.charFormat().fontWeight() > QFont::Normal);
        cursor.setPosition(13);
        EXPECT_EQ(cursor.charFormat().fontPointSize(), 20);
        EXPECT_TRUE(cursor.charFormat().fontItalic());
        EXPECT_EQ(Part<QDateEdit>(window, "dtpDate")->date(), kDay);
        EXPECT_EQ(t.Weather(), TWeather::Rain);
    };
    // Run once right after the save and again after stepping away and back, so both ways of
    // showing the stored entry must agree.
    check();

    // Another picture without an entry starts on its own day (that of its
    // file, which has no EXIF block) and keeps the weather; coming back shows
    // the stored entry again.
    Command(window, "tbnNext")->trigger();
    EXPECT_EQ(t.EditorText(), "");
    EXPECT_EQ(Part<QDateEdit>(window, "dtpDate")->date(),
              QFileInfo(QString::fromStdString(t.dir.File("b.jpg"))).lastModified().date());
    EXPECT_EQ(t.Weather(), TWeather::Rain);
    // Makes sure the picker does not hold kDay before going back, so the second check proves that
    // the date was loaded again.
    Part<QDateEdit>(window, "dtpDate")->setDate(kToday);
    Command(window, "tbnPrevious")->trigger();
    check();
    EXPECT_TRUE(t.boxes.Calls().empty());
}

// A No must leave the file's bytes alone and also keep the edits, so that the same save can be
// tried again and succeed.
TEST(DiarySave, ExistingFileIsReplacedOnlyAfterYes)
{
    DiaryWindow t;
    t.Pictures({"a.jpg"});
    const std::string doc = t.dir.Write("a.doc", R"({\rtf1\ansi 2002/12/14||1||\par old\par})");
    TciMain& window = t.Start();
    const std::string before = ReadFileBytes(doc);
    // The caret stands at the start after a load, so the text becomes "new old".
    QTest::keyClicks(Editor(window), "new ");
    Command(window, "tbnWeather")->trigger();

    t.boxes.Queue(MessageBoxResult::No);
    Command(window, "tbnSaveDoc")->trigger();
    ASSERT_EQ(t.boxes.Calls().size(), 1u);
    EXPECT_EQ(t.boxes.Calls()[0].text, "File exists! Want to rewrite?");
    EXPECT_EQ(t.boxes.Calls()[0].caption, "Warning");
    // Compared as one number, so a missing or additional flag fails as well.
    EXPECT_EQ(static_cast<unsigned>(t.boxes.Calls()[0].flags), 0x134u);
    EXPECT_EQ(ReadFileBytes(doc), before);
    EXPECT_EQ(t.EditorText(), "new old");
    EXPECT_EQ(t.Weather(), TWeather::Rain);
    EXPECT_EQ(StatusMessage(window), "Unsaved");

    t.boxes.Queue(MessageBoxResult::Yes);
    Command(window, "tbnSaveDoc")->trigger();
    // The list was not cleared, so the first question is still counted.
    EXPECT_EQ(t.boxes.Calls().size(), 2u);
    EXPECT_EQ(HeaderOf(doc), "2002/12/14||2||");
    EXPECT_EQ(BodyOf(doc), "new old");
    EXPECT_EQ(t.EditorText(), "new old");
    EXPECT_EQ(StatusMessage(window), "Saved");
}

TEST(DiarySave, NoPictureNoFileNoQuestion)
{
    DiaryWindow t;
    // An empty list file makes the window start without pictures; the ASSERT below confirms this,
    // as the rest would prove nothing otherwise.
    t.dir.Write("ScanFiles.ini", "");
    TciMain& window = t.Start();
    ASSERT_EQ(window.Session().List().Count(), 0);
    QTest::keyClicks(Editor(window), "text");
    Command(window, "tbnSaveDoc")->trigger();
    EXPECT_TRUE(t.boxes.Calls().empty());
    EXPECT_EQ(StatusMessage(window), "");
    // Searches subfolders too, so an entry written to an unexpected place is also found.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(t.dir.Path()))
        EXPECT_NE(entry.path().extension(), ".doc") << entry.path();
}

struct RefusedCase {
    const char* name;
    // When this and fileSizeLimit are both false, the entry file itself is made read-only.
    bool readOnlyFolder;
    bool fileSizeLimit;  // stands in for a full disk: every write past a few bytes fails
    // The system's own error text without its full stop, which the test adds. The limit gives
    // "File too large", not the message of a disk that is really full.
    const char* reason;
};

void PrintTo(const RefusedCase& c, std::ostream* out)
{
    *out << c.name;
}

class DiarySaveRefused : public ::testing::TestWithParam<RefusedCase> {};

// Each row lets the user agree to overwrite and then makes the write fail. The old entry must
// survive whole, and the editor must not be left with a header in its text.
TEST_P(DiarySaveRefused, SaysWhyAndKeepsTheOldFile)
{
    const RefusedCase& c = GetParam();
    DiaryWindow t;
    // A subfolder can be made read-only without touching the folder above it, and its contents are
    // known exactly for the count below.
    t.Pictures({"pics/a.jpg"});
    const std::string doc = t.dir.Write("pics/a.doc", R"({\rtf1\ansi 2002/12/14||1||\par old text\par})");
    TciMain& window = t.Start();
    QTest::keyClicks(Editor(window), "new ");

    if (c.readOnlyFolder) {
        // a.doc keeps its own mode here, so the refusal comes from the folder alone.
        ASSERT_EQ(chmod(t.dir.File("pics").c_str(), 0555), 0);
    } else if (!c.fileSizeLimit) {
        // Replacing a file by renaming needs only the folder's permission, so a read-only entry in
        // a writable folder is a case of its own: it must be refused too.
        ASSERT_EQ(chmod(doc.c_str(), 0444), 0);
    }
    struct rlimit old {};
    if (c.fileSizeLimit) {
        // By default this signal ends the process. Once ignored, a write past the limit fails with
        // an error code that the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit small = old;
        // Only the soft limit is lowered. The hard limit stays, because an unprivileged process
        // could not raise it again afterwards.
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    t.boxes.Queue(MessageBoxResult::Yes);
    Command(window, "tbnSaveDoc")->trigger();
    // Restored before the first ASSERT, which may leave the function early and would otherwise
    // pass the 64-byte limit on to later tests.
    if (c.fileSizeLimit)
        setrlimit(RLIMIT_FSIZE, &old);

    // The first box is the overwrite question, the second the failure.
    ASSERT_EQ(t.boxes.Calls().size(), 2u);
    EXPECT_EQ(t.boxes.Calls()[1].text, QString::fromStdString("Cannot create file \"" + doc + "\". " + c.reason + "."));
    EXPECT_EQ(t.boxes.Calls()[1].caption, "Tavrin");
    EXPECT_EQ(HeaderOf(doc), "2002/12/14||1||");
    EXPECT_EQ(BodyOf(doc), "old text");
    // The picture and the old entry, so no half-written or temporary file is left. The empty
    // braces stand for the end iterator.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(t.dir.File("pics")), {}), 2);
    // The editor still holds the entry alone, ready for another try.
    EXPECT_EQ(t.EditorText(), "new old text");
    EXPECT_EQ(StatusMessage(window), "Unsaved");
}

INSTANTIATE_TEST_SUITE_P(Writes, DiarySaveRefused,
                         ::testing::Values(RefusedCase{"ReadOnlyFolder", true, false, "Permission denied"},
                                           RefusedCase{"ReadOnlyFile", false, false, "Permission denied"},
                                           RefusedCase{"DiskFull", false, true, "File too large"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The header under the user's date format.

struct LocaleCase {
    const char* name;
    // Decides the date separator for both writing and reading the header.
    QLocale locale;
    const char* header;
};

void PrintTo(const LocaleCase& c, std::ostream* out)
{
    *out << c.name;
}

class DiaryLocale : public ::testing::TestWithParam<LocaleCase> {};

// The locale changes only the separator, never the order: Germany gives 2002.12.14. Reverting then
// reads the file under the same locale, which proves that a header such as 2002-12-14, refused
// under a slash locale, is accepted where it was written.
TEST_P(DiaryLocale, HeaderIsYearFirstWithTheUsersSeparator)
{
    const LocaleCase& c = GetParam();
    DiaryWindow t(c.locale);
    t.Pictures({"a.jpg"});
    TciMain& window = t.Start();
    Part<QDateEdit>(window, "dtpDate")->setDate(kDay);
    QTest::keyClicks(Editor(window), "entry");
    Command(window, "tbnSaveDoc")->trigger();
    EXPECT_EQ(HeaderOf(t.dir.File("a.doc")), c.header);

    // Read back from the file: the change of date is dropped on request.
    Part<QDateEdit>(window, "dtpDate")->setDate(kToday);
    t.boxes.Queue(MessageBoxResult::Yes);
    Command(window, "ppmRevertEntry")->trigger();
    EXPECT_EQ(Part<QDateEdit>(window, "dtpDate")->date(), kDay);
    EXPECT_EQ(t.EditorText(), "entry");
    // Only the discard question is recorded, since saving a new file asks nothing.
    ASSERT_EQ(t.boxes.Calls().size(), 1u);
    EXPECT_TRUE(t.boxes.Calls()[0].text.startsWith("Discard the changes")) << t.boxes.Calls()[0].text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Locales, DiaryLocale,
    ::testing::Values(LocaleCase{"UnitedStates", QLocale(QLocale::English, QLocale::UnitedStates), "2002/12/14||0||"},
                      LocaleCase{"Sweden", QLocale(QLocale::Swedish, QLocale::Sweden), "2002-12-14||0||"},
                      LocaleCase{"Germany", QLocale(QLocale::German, QLocale::Germany), "2002.12.14||0||"},
                      LocaleCase{"UnitedKingdom", QLocale(QLocale::English, QLocale::UnitedKingdom),
                                 "2002/12/14||0||"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Weather and weekday.

struct WeatherCase {
    const char* name;
    const char* header;                                    // the loaded entry's header
    std::vector<std::pair<TWeather, const char*>> clicks;  // value and hint after each click
};

void PrintTo(const WeatherCase& c, std::ostream* out)
{
    *out << c.name;
}

class DiaryWeather : public ::testing::TestWithParam<WeatherCase> {};

// Starts from a stored value, as loading sets the weather but not the hint; the hint and the
// button's text change only with a click.
TEST_P(DiaryWeather, ClicksStepTheValueAndNameIt)
{
    const WeatherCase& c = GetParam();
    DiaryWindow t;
    t.Pictures({"a.jpg"});
    t.dir.Write("a.doc", std::string(R"({\rtf1\ansi )") + c.header + R"(\par})");
    TciMain& window = t.Start();
    for (const auto& [value, hint] : c.clicks) {
        Command(window, "tbnWeather")->trigger();
        EXPECT_EQ(t.Weather(), value);
        EXPECT_EQ(Command(window, "tbnWeather")->toolTip(), hint);
        EXPECT_EQ(Command(window, "tbnWeather")->text(), hint);
    }
}

// A click adds one and returns to Sun once the result passes Rain: 5 goes to 0, but -2 goes to -1
// first. As -1 has no name, the button falls back to "Weather Select" for that step.
INSTANTIATE_TEST_SUITE_P(
    Values, DiaryWeather,
    ::testing::Values(
        WeatherCase{"FromSun",
                    "2002/12/14||0||",
                    {{TWeather::Overcast, "Overcast"}, {TWeather::Rain, "Rain"}, {TWeather::Sun, "Sun"}}},
        WeatherCase{"FromFive", "2002/12/14||5||", {{TWeather::Sun, "Sun"}, {TWeather::Overcast, "Overcast"}}},
        WeatherCase{
            "FromMinusTwo",
            "2002/12/14||-2||",
            {{WeatherFromStored(-1), "Weather Select"}, {TWeather::Sun, "Sun"}, {TWeather::Overcast, "Overcast"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers both ways the date can change, by loading an entry and by setting the picker, since the
// label must follow either.
TEST(DiaryWeekday, NamesThePickersDayHoweverItWasSet)
{
    DiaryWindow t;
    t.Pictures({"a.jpg"});
    // 2002-12-17 was a Tuesday.
    t.dir.Write("a.doc", R"({\rtf1\ansi 2002/12/17||0||\par})");
    TciMain& window = t.Start();
    EXPECT_EQ(Part<QLabel>(window, "lbDayOfWeek")->text(), "  Tus  ");

    // The spelling, like the two blanks on each side, is what the label shows and must match
    // exactly.
    const char* const names[] = {"Mon", "Tus", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int i = 0; i < 7; ++i) {
        Part<QDateEdit>(window, "dtpDate")->setDate(QDate(2024, 1, 1).addDays(i));  // a Monday onwards
        EXPECT_EQ(Part<QLabel>(window, "lbDayOfWeek")->text(), QStringLiteral("  %1  ").arg(QLatin1String(names[i])));
    }
}

TEST(DiaryWeekday, TodayAtStartUp)
{
    DiaryWindow t;
    t.Pictures({"a.jpg"});
    TciMain& window = t.Start();
    // Begins with Sunday because dayOfWeek() runs from 1 for Monday to 7 for Sunday, and 7 % 7 is
    // 0.
    const char* const names[] = {"Sun", "Mon", "Tus", "Wed", "Thu", "Fri", "Sat"};
    EXPECT_EQ(Part<QLabel>(window, "lbDayOfWeek")->text(),
              QStringLiteral("  %1  ").arg(QLatin1String(names[QDate::currentDate().dayOfWeek() % 7])));
    // Sun is the value at the start, but it is not named until the button is clicked.
    EXPECT_EQ(Command(window, "tbnWeather")->toolTip(), "Weather Select");
    EXPECT_EQ(t.Weather(), TWeather::Sun);
}

}  // namespace

#include "DiaryExport.h"
#include "JpegFixtures.h"
#include "RichTextFixtures.h"
#include "RtfWriter.h"
#include "TempDir.h"
#include "caDiaryFile.h"

#include <QFontDatabase>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono;

namespace {

year_month_day Day(int y, unsigned m, unsigned d)
{
    return year_month_day{year(y), month(m), day(d)};
}

RichDocument Body(std::vector<TextRun> runs)
{
    return RichDocument{{Paragraph{std::move(runs)}}};
}

RichDocument Plain(const std::string& text)
{
    return Body({TextRun{text, Format("Arial", 12)}});
}

const std::string kChinese = "今天天气很好，我们去公园散步。";

// A folder of diary entries with their pictures, and the options of a book
// in a fixed locale, so that the headings are known.
class DiaryExport : public ::testing::Test {
protected:
    // Writes name.doc with a header for date and weather in front of body,
    // and name.jpg when picture is given.
    ExportEntry Entry(const std::string& name, year_month_day date, TWeather weather, const RichDocument& body,
                      const QImage& picture = QImage())
    {
        ExportEntry entry;
        entry.docPath = dir.File(name + ".doc");
        WriteDiaryFile(entry.docPath, ComposeDiary(date, weather, body, "/"));
        if (!picture.isNull()) {
            entry.picturePath = dir.File(name + ".jpg");
            EXPECT_TRUE(picture.save(QString::fromStdString(entry.picturePath), "jpeg", 90));
        }
        entry.date = date;
        entry.weather = weather;
        return entry;
    }

    // A diary file of the given bytes, and a picture path that may not exist.
    ExportEntry RawEntry(const std::string& name, const std::string& bytes, const std::string& picture = {})
    {
        return ExportEntry{dir.Write(name + ".doc", bytes), picture, std::nullopt, std::nullopt};
    }

    ExportOptions Options(TExportFormat format, const std::string& target)
    {
        ExportOptions options;
        options.format = format;
        options.target = target;
        options.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
        return options;
    }

    // Names in the folder of path other than the fixtures, for leftovers.
    std::set<std::string> Listing() const
    {
        std::set<std::string> names;
        for (const auto& item : fs::directory_iterator(dir.Path()))
            names.insert(item.path().filename().string());
        return names;
    }

    TempDir dir;
};

// The text poppler reads out of a PDF: what a reader copying from it or a
// search engine gets.
std::string PdfText(const std::string& path)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        ADD_FAILURE() << "pdftotext is missing; scripts/setup.sh installs poppler-utils";
        return {};
    }
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QString::fromStdString(path), QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
}

// The pixel sizes of the pictures embedded in a PDF, from pdfimages -list.
std::vector<QSize> PdfPictureSizes(const std::string& path)
{
    QProcess process;
    process.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QString::fromStdString(path)});
    EXPECT_TRUE(process.waitForFinished(60000));
    std::vector<QSize> sizes;
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n');
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u' ', Qt::SkipEmptyParts);
        if (fields.size() > 4 && fields[2] == QLatin1String("image"))
            sizes.emplace_back(fields[3].toInt(), fields[4].toInt());
    }
    return sizes;
}

// What a PDF tool (poppler's, qpdf) prints for the file, and whatever it says
// on stderr; it must end without an error or a warning.
std::pair<std::string, std::string> Poppler(const QString& tool, QStringList arguments)
{
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
        ADD_FAILURE() << tool.toStdString() << " is missing; scripts/setup.sh installs it";
        return {};
    }
    QProcess process;
    process.start(tool, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return {process.readAllStandardOutput().toStdString(), process.readAllStandardError().toStdString()};
}

// The text of each page, as laid out on it.
std::vector<std::string> PdfPages(const std::string& path)
{
    const std::string text =
        Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                              QString::fromStdString(path), QStringLiteral("-")})
            .first;
    std::vector<std::string> pages;
    size_t from = 0;
    for (size_t feed; (feed = text.find('\f', from)) != std::string::npos; from = feed + 1)
        pages.push_back(text.substr(from, feed - from));
    return pages;
}

// The last line of a page that holds anything: where its number stands.
std::string LastLine(const std::string& page)
{
    const QStringList lines = QString::fromStdString(page).split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (!lines[i].trimmed().isEmpty())
            return lines[i].trimmed().toStdString();
    }
    return {};
}

// The PDF's bookmarks as poppler reads them: title, page (from 1) and depth.
struct Bookmark {
    std::string title;
    int page;
    int depth;
};
std::vector<Bookmark> PdfOutline(const std::string& path)
{
    const std::string xml = Poppler(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-i"),
                                                                  QStringLiteral("-stdout"), QStringLiteral("-q"),
                                                                  QString::fromStdString(path)})
                                .first;
    std::vector<Bookmark> marks;
    int depth = 0;
    static const QRegularExpression token(QStringLiteral(R"re(<outline>|</outline>|<item page="(\d+)">([^<]*)</item>)re"));
    for (auto it = token.globalMatch(QString::fromStdString(xml)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(0) == QLatin1String("<outline>"))
            ++depth;
        else if (match.captured(0) == QLatin1String("</outline>"))
            --depth;
        else
            marks.push_back({match.captured(2).toStdString(), match.captured(1).toInt(), depth});
    }
    return marks;
}

// Every needle found in the text, each after the one before it.
void ExpectInOrder(const std::string& text, const std::vector<std::string>& needles)
{
    size_t from = 0;
    for (const std::string& needle : needles) {
        const size_t at = text.find(needle, from);
        EXPECT_NE(at, std::string::npos) << "'" << needle << "' missing or out of order in:\n" << text;
        if (at != std::string::npos)
            from = at + needle.size();
    }
}

bool HasChineseFont()
{
    return !QFontDatabase::families(QFontDatabase::SimplifiedChinese).isEmpty();
}

TEST_F(DiaryExport, PdfHoldsEveryEntryInTheOrderGivenWithItsHeadingAndText)
{
    if (!HasChineseFont())
        FAIL() << "no font with Chinese glyphs is installed; scripts/setup.sh installs fonts-droid-fallback";
    std::vector<ExportEntry> entries = {
        Entry("b", Day(2003, 1, 2), TWeather::Sun, Plain("Second entry about the harbour."), PhotoLike(640, 480)),
        Entry("a", Day(2002, 12, 14), TWeather::Overcast, Plain("First entry, written in the mountains.")),
        Entry("c", Day(2003, 2, 3), TWeather::Rain,
              Body({TextRun{kChinese, Format("SimSun", 14)}, TextRun{" Mixed with English.", Format("Arial", 12)}})),
    };
    const std::string target = dir.File("book.pdf");

    const ExportResult result = ExportDiary(entries, Options(TExportFormat::Pdf, target));

    ASSERT_EQ(result.outcome, ExportResult::Outcome::Written) << result.error;
    EXPECT_EQ(result.entries, 3);
    EXPECT_EQ(result.noted, 0);
    EXPECT_EQ(ReadFileBytes(target).substr(0, 5), "%PDF-");
    // The order given is the book's order, whatever the dates say.
    ExpectInOrder(PdfText(target), {"Thursday, 2 January 2003 – Sun", "Second entry about the harbour.",
                                    "Saturday, 14 December 2002 – Overcast", "First entry, written in the mountains.",
                                    "Monday, 3 February 2003 – Rain", kChinese, "Mixed with English."});
    EXPECT_EQ(Listing(), (std::set<std::string>{"a.doc", "b.doc", "b.jpg", "c.doc", "book.pdf"}));
}

TEST_F(DiaryExport, BookOrderIsByDateWithUndatedEntriesLast)
{
    std::vector<ExportEntry> entries = {
        {"/d/z.doc", "", std::nullopt, std::nullopt},          {"/d/b.doc", "", Day(2003, 1, 1), TWeather::Sun},
        {"/d/a.doc", "", Day(2003, 1, 1), TWeather::Overcast}, {"/d/y.doc", "", Day(1999, 5, 5), std::nullopt},
        {"/d/c.doc", "", std::nullopt, std::nullopt},
    };
    SortIntoBookOrder(entries);
    std::vector<std::string> order;
    for (const ExportEntry& entry : entries)
        order.push_back(entry.docPath);
    EXPECT_EQ(order, (std::vector<std::string>{"/d/y.doc", "/d/a.doc", "/d/b.doc", "/d/c.doc", "/d/z.doc"}));
}

TEST_F(DiaryExport, LongEntriesBreakAcrossPagesAndShortOnesShareAPage)
{
    std::string longText;
    for (int line = 0; line < 400; ++line)
        longText += "Line " + std::to_string(line) + " of a long day. ";
    std::vector<ExportEntry> entries = {Entry("long", Day(2004, 6, 1), TWeather::Sun, Plain(longText))};
    for (int i = 0; i < 6; ++i)
        entries.push_back(
            Entry("short" + std::to_string(i), Day(2004, 6, 2 + i), TWeather::Sun, Plain("A short day.")));
    const std::string target = dir.File("book.pdf");

    const ExportResult result = ExportDiary(entries, Options(TExportFormat::Pdf, target));

    ASSERT_EQ(result.outcome, ExportResult::Outcome::Written) << result.error;
    // About 17,000 characters of 12 pt text fill several pages; the six
    // short entries need no page of their own each.
    EXPECT_GE(result.pages, 3);
    EXPECT_LE(result.pages, 8);
    const std::string text = PdfText(target);
    ExpectInOrder(
        text, {"Line 0 of a long day.", "Line 399 of a long day.", "Wednesday, 2 June 2004", "Monday, 7 June 2004"});
}

// A hundred short entries from 20 November 2003 to 27 February 2004, one a day.
std::vector<ExportEntry> HundredDays(const std::function<ExportEntry(const std::string&, year_month_day)>& entry)
{
    std::vector<ExportEntry> entries;
    for (int i = 0; i < 100; ++i)
        entries.push_back(entry("day" + std::to_string(i), year_month_day{sys_days{Day(2003, 11, 20)} + days{i}}));
    return entries;
}

// The book as a person opens it: a title page, the contents by year and
// month with the pages of the entries, the entries flowing from page to
// page under numbers from 1, and bookmarks that lead where the contents
// says. With one entry a page, each of the hundred has its page.
TEST_F(DiaryExport, PdfIsABookWithTitleContentsPageNumbersAndBookmarks)
{
    const std::vector<ExportEntry> entries = HundredDays([this](const std::string& name, year_month_day date) {
        return Entry(name, date, TWeather::Sun, Plain("A short day by the sea."));
    });
    for (const bool entryPerPage : {false, true}) {
        SCOPED_TRACE(entryPerPage ? "one entry a page" : "flowing");
        const std::string target = dir.File("book.pdf");
        ExportOptions options = Options(TExportFormat::Pdf, target);
        options.entryPerPage = entryPerPage;
        const ExportResult result = ExportDiary(entries, options);
        ASSERT_EQ(result.outcome, ExportResult::Outcome::Written) << result.error;

        // The file is whole for a strict reader, and as long as the result says.
        const auto [info, complaints] = Poppler(QStringLiteral("pdfinfo"), {QString::fromStdString(target)});
        EXPECT_EQ(complaints, "");
        EXPECT_NE(info.find("Pages:           " + std::to_string(result.pages) + "\n"), std::string::npos) << info;
        // Poppler forgives much; qpdf reads the update's objects strictly.
        const auto [check, warnings] = Poppler(QStringLiteral("qpdf"), {QStringLiteral("--check"),
                                                                        QString::fromStdString(target)});
        EXPECT_EQ(check.find("WARNING"), std::string::npos) << check;
        EXPECT_EQ(warnings, "");
        const std::vector<std::string> pages = PdfPages(target);
        ASSERT_EQ(static_cast<int>(pages.size()), result.pages);
        // A title page and one page of contents.
        const int front = 2;
        if (entryPerPage)
            EXPECT_EQ(result.pages, front + 100);
        else
            EXPECT_LE(result.pages, front + 20);

        ExpectInOrder(pages[0], {"Diary", "20 November 2003 – 27 February 2004", "100 entries", dir.Path()});
        EXPECT_EQ(pages[0].find("Thursday"), std::string::npos);  // no page number, no entry
        ExpectInOrder(pages[1], {"Contents", "2003", "November", "December", "2004", "January", "February"});
        EXPECT_EQ(LastLine(pages[1]), "ii");
        for (int page = front; page < result.pages; ++page)
            EXPECT_EQ(LastLine(pages[static_cast<size_t>(page)]), std::to_string(page - front + 1)) << "page " << page;

        // The contents' page for each month, and the bookmarks' pages, both
        // lead to the page where the month's first entry starts.
        const std::map<std::string, std::string> firstDays = {{"November", "Thursday, 20 November 2003"},
                                                              {"December", "Monday, 1 December 2003"},
                                                              {"January", "Thursday, 1 January 2004"},
                                                              {"February", "Sunday, 1 February 2004"}};
        const std::vector<Bookmark> outline = PdfOutline(target);
        for (const auto& [month, heading] : firstDays) {
            SCOPED_TRACE(month);
            QRegularExpressionMatch row =
                QRegularExpression(QString::fromStdString(month) + QStringLiteral(R"(\s+(\d+)\s*$)"),
                                   QRegularExpression::MultilineOption)
                    .match(QString::fromStdString(pages[1]));
            ASSERT_TRUE(row.hasMatch()) << pages[1];
            const int printed = row.captured(1).toInt();
            ASSERT_GE(printed, 1);
            ASSERT_LE(front + printed, result.pages);
            EXPECT_NE(pages[static_cast<size_t>(front + printed - 1)].find(heading), std::string::npos);
            const auto mark = std::find_if(outline.begin(), outline.end(),
                                           [&](const Bookmark& b) { return b.title == month && b.depth == 2; });
            ASSERT_NE(mark, outline.end());
            EXPECT_EQ(mark->page, front + printed);
        }
        // Years over months over entries, and the contents first.
        ASSERT_FALSE(outline.empty());
        EXPECT_EQ(outline.front().title, "Contents");
        EXPECT_EQ(outline.front().page, 2);
        std::vector<std::string> years;
        int entryMarks = 0;
        for (const Bookmark& mark : outline) {
            if (mark.depth == 1 && mark.title != "Contents")
                years.push_back(mark.title);
            entryMarks += mark.depth == 3;
        }
        EXPECT_EQ(years, (std::vector<std::string>{"2003", "2004"}));
        EXPECT_EQ(entryMarks, 100);
    }
}

// A picture smaller than the page keeps its size, one pixel a point, and a
// larger one is reduced with its proportion; neither is ever enlarged.
TEST_F(DiaryExport, PdfPicturesKeepTheirNaturalSizeAndProportion)
{
    const std::vector<ExportEntry> entries = {
        Entry("small", Day(2005, 3, 1), TWeather::Sun, Plain("Small."), PhotoLike(200, 150)),
        Entry("tall", Day(2005, 3, 2), TWeather::Sun, Plain("Tall."), PhotoLike(300, 1500)),
    };
    const std::string target = dir.File("book.pdf");
    ASSERT_EQ(ExportDiary(entries, Options(TExportFormat::Pdf, target)).outcome, ExportResult::Outcome::Written);

    // pdfimages -list gives the resolution each picture is drawn at.
    const std::string list = Poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"),
                                                                   QString::fromStdString(target)})
                                 .first;
    std::vector<std::pair<int, int>> ppi;
    for (const QString& line : QString::fromStdString(list).split(u'\n')) {
        const QStringList fields = line.split(u' ', Qt::SkipEmptyParts);
        if (fields.size() > 13 && fields[2] == QLatin1String("image"))
            ppi.emplace_back(fields[12].toInt(), fields[13].toInt());
    }
    ASSERT_EQ(ppi.size(), 2u) << list;
    EXPECT_EQ(ppi[0], std::make_pair(72, 72)) << "the small picture is drawn at one pixel a point";
    // The tall one fits a share of the page's height: more pixels a point,
    // the same across as down.
    EXPECT_GT(ppi[1].first, 72);
    EXPECT_NEAR(ppi[1].first, ppi[1].second, 1);
}

// The HTML book's contents lists each year and month and links to the
// first entry of each; printed, the front and each entry (when asked) have
// pages of their own and links read as text.
TEST_F(DiaryExport, HtmlHasContentsLinkedToTheMonthsAndAPrintStyleSheet)
{
    std::vector<ExportEntry> entries = HundredDays([this](const std::string& name, year_month_day date) {
        return Entry(name, date, TWeather::Rain, Plain("Rain & <wind>."));
    });
    entries.push_back(RawEntry("undated", "Just text"));
    for (const bool entryPerPage : {false, true}) {
        const std::string folder = dir.File(entryPerPage ? "paged" : "book");
        ExportOptions options = Options(TExportFormat::Html, folder);
        options.entryPerPage = entryPerPage;
        ASSERT_EQ(ExportDiary(entries, options).outcome, ExportResult::Outcome::Written);
        const std::string html = ReadFileBytes(folder + "/index.html");

        ExpectInOrder(html, {"<h1>Diary</h1>", "20 November 2003 – 27 February 2004", "101 entries",
                             "<nav class=\"contents\">", "<a href=\"#d2003-11\">2003</a>",
                             "<li><a href=\"#d2003-11\">November</a> (11)</li>",
                             "<li><a href=\"#d2003-12\">December</a> (31)</li>", "<a href=\"#d2004-01\">2004</a>",
                             "<li><a href=\"#d2004-02\">February</a> (27)</li>", "<a href=\"#undated\">No date</a> (1)",
                             "</nav>", "<section id=\"d2003-11\">\n<h2>Thursday, 20 November 2003 – Rain</h2>",
                             "<section id=\"d2003-12\">\n<h2>Monday, 1 December 2003 – Rain</h2>",
                             "<section id=\"undated\">\n<h2>No date</h2>", "</body>"});
        // Every link has its target, once.
        const QString text = QString::fromStdString(html);
        static const QRegularExpression link(QStringLiteral("href=\"#([^\"]+)\""));
        int links = 0;
        for (auto it = link.globalMatch(text); it.hasNext(); ++links) {
            const QString anchor = it.next().captured(1);
            EXPECT_EQ(text.count(QStringLiteral("id=\"%1\"").arg(anchor)), 1) << anchor.toStdString();
        }
        EXPECT_EQ(links, 4 + 2 + 1);
        EXPECT_EQ(text.count(QStringLiteral("<section")), 101);
        EXPECT_NE(html.find("Rain &amp; &lt;wind&gt;."), std::string::npos);

        const std::string print = html.substr(html.find("@media print{"));
        for (const char* rule : {"a{color:inherit;text-decoration:none}", "img{max-width:100%}",
                                 "header.title,nav.contents{break-after:page", "figure,img{break-inside:avoid"})
            EXPECT_NE(print.find(rule), std::string::npos) << rule;
        EXPECT_EQ(print.find("section+section{break-before:page") != std::string::npos, entryPerPage);
        EXPECT_FALSE(fs::exists(folder + "/.sections"));
    }
}

TEST_F(DiaryExport, PicturesAreReducedToTheBooksSizeAndTurnedUpright)
{
    // Stored 1200 x 800 and tagged to be turned a quarter: upright it is 800 x 1200.
    const std::string turned = EncodeJpeg(PhotoLike(1200, 800), {.App1 = ExifPayload(CameraTiff(false, 6))});
    std::vector<ExportEntry> entries = {
        Entry("large", Day(2005, 1, 1), TWeather::Sun, Plain("Large."), PhotoLike(3000, 2000)),
        Entry("small", Day(2005, 1, 2), TWeather::Sun, Plain("Small."), PhotoLike(800, 600)),
        Entry("turned", Day(2005, 1, 3), TWeather::Sun, Plain("Turned.")),
    };
    entries[2].picturePath = dir.Write("turned.jpg", turned);

    const std::string folder = dir.File("book");
    ASSERT_EQ(ExportDiary(entries, Options(TExportFormat::Html, folder)).outcome, ExportResult::Outcome::Written);
    const std::vector<std::pair<std::string, QSize>> expected = {{"0001-large.jpg", QSize(1600, 1066)},
                                                                 {"0002-small.jpg", QSize(800, 600)},
                                                                 {"0003-turned.jpg", QSize(800, 1200)}};
    const std::string html = ReadFileBytes(folder + "/index.html");
    for (const auto& [name, size] : expected) {
        QImageReader reader(QString::fromStdString(folder + "/pictures/" + name));
        EXPECT_EQ(reader.format(), "jpeg") << name;
        EXPECT_EQ(reader.size(), size) << name;
        EXPECT_NE(html.find("src=\"pictures/" + name + "\""), std::string::npos) << name;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder + "/pictures"), fs::directory_iterator()), 3);

    // In the PDF a picture is as wide as the page at 150 dpi: A4 less two
    // margins of 20 mm is 170 mm, 1004 pixels; never the 3000 of the file.
    const std::string pdf = dir.File("book.pdf");
    ASSERT_EQ(ExportDiary(entries, Options(TExportFormat::Pdf, pdf)).outcome, ExportResult::Outcome::Written);
    const std::vector<QSize> sizes = PdfPictureSizes(pdf);
    ASSERT_EQ(sizes.size(), 3u);
    EXPECT_NEAR(sizes[0].width(), 1004, 2);
    EXPECT_EQ(sizes[1], QSize(800, 600));  // smaller than the page: never enlarged
    EXPECT_LT(sizes[2].width(), sizes[2].height());
}

TEST_F(DiaryExport, HtmlKeepsTheFormattingAsInlineStylesAndTheTextAsText)
{
    ExportEntry entry = Entry("styled", Day(2006, 3, 4), TWeather::Overcast,
                              Body({
                                  TextRun{"Bold", Format("Arial", 12, true)},
                                  TextRun{"Italic", Format("Arial", 12, false, true)},
                                  TextRun{"Red", Format("Arial", 18, false, false, false, false, 0xFF0000)},
                                  TextRun{"Under", Format("Arial", 12, false, false, true)},
                                  TextRun{"<b>not bold</b> & \"quoted\"", Format("Arial", 12)},
                                  TextRun{"name", Format("x';}</style><script>alert(1)</script>", 12)},
                                  TextRun{kChinese, Format("宋体", 12)},
                              }));
    const std::string folder = dir.File("book");
    ExportOptions options = Options(TExportFormat::Html, folder);
    options.bodyFont = QFont(QStringLiteral("宋体"));

    ASSERT_EQ(ExportDiary({entry}, options).outcome, ExportResult::Outcome::Written);

    const std::string html = ReadFileBytes(folder + "/index.html");
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
    // The style sheet is raw text: an entity there would reach the CSS as is.
    const std::string styleSheet = html.substr(0, html.find("</style>"));
    EXPECT_NE(styleSheet.find("font-family:'宋体',serif"), std::string::npos) << styleSheet;
    EXPECT_NE(html.find("<h2>Saturday, 4 March 2006 – Overcast</h2>"), std::string::npos) << html;
    const std::vector<std::string> fragments = {
        "font-weight:bold;\">Bold</span>",
        "font-style:italic;\">Italic</span>",
        "font-size:18pt;color:#ff0000;\">Red</span>",
        "text-decoration: underline;\">Under</span>",
        "&lt;b&gt;not bold&lt;/b&gt; &amp; &quot;quoted&quot;",
        kChinese,
        "font-family:&#39;宋体&#39;;",
    };
    for (const std::string& fragment : fragments)
        EXPECT_NE(html.find(fragment), std::string::npos) << fragment << "\n" << html;
    EXPECT_EQ(html.find("<b>not bold"), std::string::npos);
    EXPECT_EQ(html.find("<script>"), std::string::npos);
    EXPECT_EQ(html.find("</style><"), std::string::npos);
}

// A header may hold any number for the weather; one the program has no word
// for leaves the date alone in the heading. The index's value stands in for
// a header that cannot be read, by the same rule.
TEST_F(DiaryExport, HeadingNamesOnlySunOvercastAndRain)
{
    const struct {
        int stored;
        bool readable;
        const char* heading;
    } cases[] = {
        {0, true, "<h2>Monday, 4 January 2010 – Sun</h2>"},
        {2, true, "<h2>Monday, 4 January 2010 – Rain</h2>"},
        {3, true, "<h2>Monday, 4 January 2010</h2>"},
        {-1, true, "<h2>Monday, 4 January 2010</h2>"},
        {1, false, "<h2>Monday, 4 January 2010 – Overcast</h2>"},
        {7, false, "<h2>Monday, 4 January 2010</h2>"},
    };
    int number = 0;
    for (const auto& c : cases) {
        const std::string name = "entry" + std::to_string(++number);
        ExportEntry entry = Entry(name, Day(2010, 1, 4), WeatherFromStored(c.stored), Plain("Text."));
        if (!c.readable)
            fs::remove(entry.docPath);
        const std::string folder = dir.File(name + "-book");
        ASSERT_EQ(ExportDiary({entry}, Options(TExportFormat::Html, folder)).outcome, ExportResult::Outcome::Written);
        EXPECT_NE(ReadFileBytes(folder + "/index.html").find(c.heading), std::string::npos)
            << c.stored << (c.readable ? "" : ", unreadable");
    }
}

// What a cancel leaves, at each of the points where the export looks at it:
// before the first entry, between entries, and between the pages of an
// entry of several pages.
TEST_F(DiaryExport, CancelLeavesNoBookAndKeepsTheEarlierOne)
{
    std::string longText;
    for (int line = 0; line < 300; ++line)
        longText += "A line of a long entry that goes on for pages. ";
    std::vector<ExportEntry> entries = {
        Entry("a", Day(2007, 1, 1), TWeather::Sun, Plain(longText), PhotoLike(400, 300)),
        Entry("b", Day(2007, 1, 2), TWeather::Sun, Plain("Second."), PhotoLike(400, 300)),
        Entry("c", Day(2007, 1, 3), TWeather::Sun, Plain("Third."))};
    const auto before = Listing();
    struct Case {
        TExportFormat format;
        int poll;          // cancel at this poll of the flag (1: before the first entry)
        int afterEntries;  // or once this many entries are done
    };
    const Case cases[] = {{TExportFormat::Pdf, 1, 99}, {TExportFormat::Pdf, 2, 99},  {TExportFormat::Pdf, 99, 1},
                          {TExportFormat::Pdf, 99, 3}, {TExportFormat::Html, 1, 99}, {TExportFormat::Html, 99, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.format == TExportFormat::Pdf ? "pdf" : "html") << " poll " << c.poll
                                        << " after " << c.afterEntries);
        // An earlier book under the target's name.
        const std::string target = dir.File(c.format == TExportFormat::Pdf ? "old.pdf" : "old");
        const std::string oldFile = c.format == TExportFormat::Pdf ? target : target + "/index.html";
        if (c.format == TExportFormat::Html)
            fs::create_directories(target + "/pictures");
        dir.Write(fs::relative(oldFile, dir.Path()).string(), "the earlier book");
        const auto withOld = Listing();

        int polls = 0;
        int done = 0;
        const ExportResult result = ExportDiary(
            entries, Options(c.format, target), [&](int entriesDone, int) { done = entriesDone; },
            [&] { return ++polls >= c.poll || done >= c.afterEntries; });

        EXPECT_EQ(result.outcome, ExportResult::Outcome::Cancelled);
        // The PDF's second poll comes between the first entry's pages.
        EXPECT_EQ(done, c.poll == 99 ? c.afterEntries : 0);
        if (c.poll != 99) {
            EXPECT_EQ(polls, c.poll);
        }
        EXPECT_EQ(ReadFileBytes(oldFile), "the earlier book");
        EXPECT_EQ(Listing(), withOld);
        fs::remove_all(target);
        EXPECT_EQ(Listing(), before);
    }
}

TEST_F(DiaryExport, SecondExportReplacesTheEarlierBook)
{
    const std::vector<ExportEntry> first = {
        Entry("a", Day(2008, 1, 1), TWeather::Sun, Plain("First book."), PhotoLike(300, 200)),
        Entry("b", Day(2008, 1, 2), TWeather::Sun, Plain("Also first."), PhotoLike(300, 200))};
    const std::vector<ExportEntry> second = {Entry("c", Day(2008, 2, 1), TWeather::Sun, Plain("Second book."))};
    for (const TExportFormat format : {TExportFormat::Pdf, TExportFormat::Html}) {
        const std::string target = dir.File(format == TExportFormat::Pdf ? "book.pdf" : "book");
        ASSERT_EQ(ExportDiary(first, Options(format, target)).outcome, ExportResult::Outcome::Written);
        const auto listing = Listing();
        ASSERT_EQ(ExportDiary(second, Options(format, target)).outcome, ExportResult::Outcome::Written);
        EXPECT_EQ(Listing(), listing);  // no leftovers beside the book
        if (format == TExportFormat::Pdf) {
            const std::string text = PdfText(target);
            EXPECT_NE(text.find("Second book."), std::string::npos);
            EXPECT_EQ(text.find("First book."), std::string::npos);
        } else {
            const std::string html = ReadFileBytes(target + "/index.html");
            EXPECT_NE(html.find("Second book."), std::string::npos);
            EXPECT_EQ(html.find("First book."), std::string::npos);
            EXPECT_TRUE(fs::is_empty(target + "/pictures"));
        }
    }
}

TEST_F(DiaryExport, AFailureLeavesNothingAndSaysWhy)
{
    const std::vector<ExportEntry> entries = {
        Entry("a", Day(2009, 1, 1), TWeather::Sun, Plain("Text."), PhotoLike(300, 200))};
    // A folder of the user's that happens to be chosen as the HTML target.
    const std::string documents = dir.MakeDir("documents");
    dir.Write("documents/letter.txt", "keep me");
    // A book the user protected by taking its write permission away.
    const std::string locked = dir.Write("locked.pdf", "protected");
    chmod(locked.c_str(), 0444);
    struct Case {
        TExportFormat format;
        std::string target;
        std::string reason;
    };
    const Case cases[] = {
        {TExportFormat::Pdf, "/proc/self/book.pdf", "Permission denied"},
        {TExportFormat::Html, "/proc/self/book", "Permission denied"},
        {TExportFormat::Pdf, dir.File("missing/book.pdf"), "No such file or directory"},
        {TExportFormat::Pdf, locked, "Permission denied"},
        {TExportFormat::Pdf, documents, "Is a directory"},
        {TExportFormat::Html, documents, "The folder holds other files"},
        {TExportFormat::Html, dir.File("a.doc"), "It is not a folder"},
        {TExportFormat::Pdf, "", "No file name was given"},
    };
    const auto before = Listing();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const ExportResult result = ExportDiary(entries, Options(c.format, c.target));
        EXPECT_EQ(result.outcome, ExportResult::Outcome::Failed);
        EXPECT_EQ(result.error.rfind("Cannot create file \"" + c.target + "\". ", 0), 0u) << result.error;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
        EXPECT_EQ(Listing(), before);
    }
    EXPECT_EQ(ReadFileBytes(locked), "protected");
    EXPECT_EQ(ReadFileBytes(documents + "/letter.txt"), "keep me");
}

// Every kind of broken entry in one book: each is noted where its part would
// have been, and the entries after it are all there.
TEST_F(DiaryExport, BrokenEntriesAreNotedAndNeverStopTheBook)
{
    std::vector<ExportEntry> entries;
    // Gone since the list was made: the index's date still heads it.
    entries.push_back({dir.File("gone.doc"), "", Day(2010, 1, 1), TWeather::Rain});
    entries.push_back(RawEntry("empty", ""));
    entries.push_back(RawEntry("binary", std::string("\x7F"
                                                     "ELF\x02\x01\x01\0\0\0binary",
                                                     16)));
    // Not RTF: shown as plain text, its first line taken as the header.
    entries.push_back(RawEntry("plain", "A note written elsewhere\nIts second line is text.\n"));
    RichDocument badDate = Plain("Bad date body.");
    badDate.paragraphs.insert(badDate.paragraphs.begin(), Paragraph{{TextRun{"2010/13/45||0||", Format("Arial", 12)}}});
    entries.push_back(RawEntry("baddate", WriteRtf(badDate)));
    // A folder under a diary file's name cannot be read at all.
    fs::create_directories(dir.File("folder.doc"));
    entries.push_back({dir.File("folder.doc"), "", std::nullopt, std::nullopt});
    // A diary file beyond the size the book takes: its header still counts.
    {
        ExportEntry huge = Entry("huge", Day(2010, 1, 3), TWeather::Overcast, Plain("Huge."));
        fs::resize_file(huge.docPath, kMaxExportedDiarySize + 1);
        entries.push_back(huge);
    }
    ExportEntry missingPicture = Entry("nopicture", Day(2010, 1, 4), TWeather::Sun, Plain("Picture gone."));
    missingPicture.picturePath = dir.File("nopicture.jpg");
    entries.push_back(missingPicture);
    ExportEntry damagedPicture = Entry("damaged", Day(2010, 1, 5), TWeather::Sun, Plain("Picture damaged."));
    damagedPicture.picturePath = dir.Write("damaged.jpg", "\xFF\xD8\xFF\xE0 not really a JPEG");
    entries.push_back(damagedPicture);
    entries.push_back(
        Entry("good", Day(2010, 1, 6), TWeather::Sun, Plain("The last entry is whole."), PhotoLike(200, 100)));

    const std::vector<std::string> expected = {
        "Friday, 1 January 2010 – Rain",
        "The text could not be read: Cannot open file",
        "No date",
        "The diary file is empty.",
        "No date",
        "the diary file holds binary data, not text.",
        "No date",
        "Its second line is text.",
        "No date",
        "The header could not be read in full: &#39;2010/13/45&#39; is not a valid date.",
        "Bad date body.",
        "No date",
        "Is a directory",
        "Sunday, 3 January 2010 – Overcast",
        "The text is left out: at 17 MiB the diary file is too large for the book.",
        "Monday, 4 January 2010 – Sun",
        "The picture could not be shown: Cannot open file",
        "Picture gone.",
        "Tuesday, 5 January 2010 – Sun",
        "The picture could not be shown: Cannot load",
        "Picture damaged.",
        "Wednesday, 6 January 2010 – Sun",
        "The last entry is whole.",
    };
    const std::string folder = dir.File("book");
    const ExportResult html = ExportDiary(entries, Options(TExportFormat::Html, folder));
    ASSERT_EQ(html.outcome, ExportResult::Outcome::Written) << html.error;
    EXPECT_EQ(html.entries, 10);
    EXPECT_EQ(html.noted, 8);  // all but the plain-text entry and the last
    ExpectInOrder(ReadFileBytes(folder + "/index.html"), expected);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder + "/pictures"), fs::directory_iterator()), 1);

    const std::string pdf = dir.File("book.pdf");
    const ExportResult book = ExportDiary(entries, Options(TExportFormat::Pdf, pdf));
    ASSERT_EQ(book.outcome, ExportResult::Outcome::Written) << book.error;
    EXPECT_EQ(book.noted, 8);
    std::string text = PdfText(pdf);
    // pdftotext breaks long lines where the page did.
    std::replace(text.begin(), text.end(), '\n', ' ');
    ExpectInOrder(text, {"Friday, 1 January 2010 – Rain", "The diary file is empty.", "binary data",
                         "'2010/13/45' is not a valid date.", "too large for the book", "Picture damaged.",
                         "The last entry is whole."});
}

TEST_F(DiaryExport, AnEmptyListGivesABookThatSaysSo)
{
    for (const TExportFormat format : {TExportFormat::Pdf, TExportFormat::Html}) {
        const std::string target = dir.File(format == TExportFormat::Pdf ? "book.pdf" : "book");
        const ExportResult result = ExportDiary({}, Options(format, target));
        ASSERT_EQ(result.outcome, ExportResult::Outcome::Written) << result.error;
        const std::string text = format == TExportFormat::Pdf ? PdfText(target) : ReadFileBytes(target + "/index.html");
        EXPECT_NE(text.find("This book has no entries."), std::string::npos);
    }
}

TEST_F(DiaryExport, WorkerReportsThroughTheEventLoopAndStopsWhenDestroyed)
{
    std::vector<ExportEntry> entries;
    for (int i = 0; i < 3; ++i)
        entries.push_back(Entry("e" + std::to_string(i), Day(2011, 1, 1 + i), TWeather::Sun, Plain("Entry.")));
    const std::string target = dir.File("book.pdf");
    {
        TDiaryExport job;
        QSignalSpy progress(&job, &TDiaryExport::ProgressChanged);
        QSignalSpy finished(&job, &TDiaryExport::Finished);
        job.Start(entries, Options(TExportFormat::Pdf, target));
        EXPECT_TRUE(job.Running());
        EXPECT_THROW(job.Start(entries, Options(TExportFormat::Pdf, target)), std::logic_error);
        ASSERT_TRUE(finished.wait(60000));
        EXPECT_FALSE(job.Running());
        ASSERT_EQ(progress.size(), 3);
        EXPECT_EQ(progress.at(2), (QVariantList{3, 3}));
        EXPECT_EQ(finished.at(0).at(0).value<ExportResult>().outcome, ExportResult::Outcome::Written);
    }
    EXPECT_TRUE(fs::exists(target));

    // Destroyed while it runs: the worker stops and its temporary goes.
    const std::string image = dir.File("shared.jpg");
    ASSERT_TRUE(PhotoLike(1600, 1200).save(QString::fromStdString(image), "jpeg"));
    std::vector<ExportEntry> many(200, ExportEntry{entries[0].docPath, image, std::nullopt, std::nullopt});
    const auto before = Listing();
    {
        TDiaryExport job;
        job.Start(many, Options(TExportFormat::Html, dir.File("html")));
    }
    EXPECT_EQ(Listing(), before);
}

}  // namespace

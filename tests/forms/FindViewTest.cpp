/*
 * Drives the diary's find window through real widgets and a real index, checking what a user sees,
 * hears from a screen reader or triggers. A test writes entries with Entry, calls Open to index
 * them and show the window, then types or sets filters and reads the results back as text.
 * Searches are of two kinds here: typing and filter changes are answered after a pause, so
 * WaitForResults must follow them, while Return, ShowFind and ShowOnThisDay have their rows ready
 * on return. The spy named shown counts finished searches and must be empty before each wait,
 * which the helpers see to.
 */
#include "DiaryFixtures.h"
#include "DiaryIndexKeeper.h"
#include "Paths.h"
#include "TempDir.h"
#include "caDiaryFile.h"
#include "frmFindView.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>

namespace {

using namespace std::chrono;

// Looks a child up by its type and its object name together, at any depth below window. A control
// that was renamed or changed class therefore ends in the exception, which fails the test with the
// missing name instead of crashing on a null pointer.
template <class T>
T* Part(const QObject& window, const char* name)
{
    T* part = window.findChild<T*>(QString::fromLatin1(name));
    if (!part)
        throw std::runtime_error(std::string("the find window has no ") + name);
    return part;
}

// One result as the user reads it, column by column. The defaulted comparison lets whole lists be
// compared in one expectation.
struct Row {
    QString date;
    QString picture;
    QString weather;
    QString entry;

    bool operator==(const Row&) const = default;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of Row.
// Without it a failed comparison would print raw bytes.
void PrintTo(const Row& row, std::ostream* out)
{
    *out << "{" << row.date.toStdString() << " | " << row.picture.toStdString() << " | " << row.weather.toStdString()
         << " | " << row.entry.toStdString() << "}";
}

// A find window over a real archive index of diary files in a temporary
// folder, beside a stand-in main window, in a locale whose formats the
// expectations spell out.
class FindView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any window exists, since the expected dates depend on it: 14 December 2002
        // has to read 12/14/2002, and 1 May 2003 has to read 5/1/2003 without leading zeros.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Open places the index file in this folder, so it is made first.
        std::filesystem::create_directories(dir.File("cache"));
        main.setGeometry(100, 100, 800, 600);
        main.show();
    }
    // The default locale belongs to the whole process and would otherwise leak into tests that run
    // later.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // A diary entry beside picture (a name under the temporary folder);
    // returns the picture's full path.
    std::string Entry(const std::string& picture, year_month_day date, TWeather weather, std::string_view text)
    {
        const std::string path = dir.File(picture);
        // A picture name may carry a folder of its own, as 2003/b.jpg does, and that folder has to
        // exist before the diary file is written.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // Only the diary file is written, for example 2003/b.doc for 2003/b.jpg. The picture
        // itself is just a path here, never a file.
        WriteDiaryFile(ChangeFileExt(path, ".doc"), ComposeDiary(date, weather, Body(text), "/"));
        // Open hands this list to the keeper. An entry written after Open is unknown to the index
        // until the test calls Update for it.
        pictures.push_back(path);
        return path;
    }

    // Indexes the entries written so far and opens the window on them.
    void Open()
    {
        keeper = std::make_unique<TDiaryIndexKeeper>(dir.File("cache/index.sqlite"), "/");
        // Connected before Refresh starts, so that the signal cannot slip by unseen.
        QSignalSpy finished(keeper.get(), &TDiaryIndexKeeper::RefreshFinished);
        keeper->Refresh(pictures);
        ASSERT_TRUE(finished.wait(10000));
        view = std::make_unique<TciFindView>(*keeper, &main);
        // Listens before the window is first shown, so the searches of the opening are counted
        // too; they are dropped below, and a test starts from zero.
        shown = std::make_unique<QSignalSpy>(view.get(), &TciFindView::ResultsShown);
        view->ShowFind();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        shown->clear();
    }

    // Types text into the emptied find field and waits for the one search it leads to.
    void Type(const QString& text)
    {
        // Leaves the spy empty so that the check after the last key sees only what this typing
        // caused. Emptying the field and pressing the keys all fall within one pause, and together
        // they may lead to one search only.
        shown->clear();
        Find()->clear();
        QTest::keyClicks(Find(), text);
        EXPECT_EQ(shown->size(), 0) << "searched before the pause";
        WaitForResults();
    }
    void WaitForResults()
    {
        // The spy's wait needs a signal that arrives during the call. A search that had already
        // finished beforehand would not satisfy it, so call this straight after the change that
        // starts the pause.
        ASSERT_TRUE(shown->wait(5000));
        // Stays for two more timer intervals after the first result, long enough for a superfluous
        // second search to show up in the count.
        QTest::qWait(2 * Part<QTimer>(*view, "tmrFind")->interval());
        EXPECT_EQ(shown->size(), 1) << "one search per pause";
        // Emptied again so that the next change can be waited for without further care.
        shown->clear();
    }

    QLineEdit* Find() const { return Part<QLineEdit>(*view, "txtFind"); }
    QTreeView* Results() const { return Part<QTreeView>(*view, "lvResults"); }
    QString Count() const { return Part<QLabel>(*view, "lbCount")->text(); }

    std::vector<Row> Rows() const
    {
        // Read from the model rather than the screen, so rows scrolled out of view and texts cut
        // short by a narrow column still count in full.
        const QAbstractItemModel* model = Results()->model();
        std::vector<Row> rows;
        for (int r = 0; r < model->rowCount(); ++r) {
            const auto text = [&](int column) { return model->index(r, column).data().toString(); };
            rows.push_back(Row{text(0), text(1), text(2), text(3)});
        }
        return rows;
    }
    std::vector<QString> Pictures() const
    {
        std::vector<QString> names;
        for (const Row& row : Rows())
            names.push_back(row.picture);
        return names;
    }

    // Dark pixels of one result's Entry cell as painted, with no row selected.
    int Ink(int row) const
    {
        QTreeView* list = Results();
        // A selected row is painted in highlight colours, which would upset the count of dark
        // pixels.
        list->selectionModel()->clearSelection();
        // Column 3 holds the entry's line. The rectangle is in viewport coordinates, which is why
        // the viewport and not the list is grabbed.
        const QRect cell = list->visualRect(list->model()->index(row, 3));
        const QImage image = list->viewport()->grab(cell).toImage();
        int ink = 0;
        // A pixel counts as ink when its grey value is in the darker half, below 128. That
        // presumes dark text on a light background.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return ink;
    }

    // Members are destroyed from the bottom up, and the order matters: the spy goes before the
    // window it watches, the window before the keeper and the main window handed to its
    // constructor, and the temporary folder last, after everything that uses files in it.
    TempDir dir;
    QWidget main;
    std::vector<std::string> pictures;
    std::unique_ptr<TDiaryIndexKeeper> keeper;
    std::unique_ptr<TciFindView> view;
    std::unique_ptr<QSignalSpy> shown;
};

// Follows one search from the keys to every part of a row, then a search without results.
TEST_F(FindView, TypingSearchesAfterThePauseAndShowsEachResultsParts)
{
    // Written before the older entries, so the expected order, 2002 ahead of 2003, can only come
    // from sorting by date.
    Entry("2003/b.jpg", Day(2003, 5, 1), TWeather::Rain, "Rainy walk\nthen a long walk home");
    Entry("2002/a.jpg", Day(2002, 12, 14), TWeather::Overcast, "first line\nA walk in the park");
    Entry("2002/c.jpg", Day(2002, 12, 15), TWeather::Sun, "no match here");
    Open();
    EXPECT_EQ(view->windowTitle(), "Find in Diary");
    EXPECT_EQ(Find()->placeholderText(), "Find in diary");

    // Capitals match small letters. Each row shows the first line with a match: the second line of
    // a.jpg, but the first of b.jpg although its second line matches as well.
    Type("WALK");
    EXPECT_EQ(Rows(), (std::vector<Row>{{"12/14/2002", "a.jpg", "Overcast", "A walk in the park"},
                                        {"5/1/2003", "b.jpg", "Rain", "Rainy walk"}}));
    EXPECT_EQ(Count(), "2 entries");
    // The picture column shows the bare file name, and its tooltip gives the full path.
    EXPECT_EQ(Results()->model()->index(1, 1).data(Qt::ToolTipRole).toString(),
              QString::fromStdString(dir.File("2003/b.jpg")));
    EXPECT_FALSE(Results()->model()->index(1, 2).data(Qt::DecorationRole).value<QIcon>().isNull());

    // Return does not wait for the pause, so the rows are read right after the key.
    Find()->setText("nothing like it");
    QTest::keyClick(Find(), Qt::Key_Return);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Count(), "No entry found");
    // With no results there is nothing to show, and the button says so by being disabled.
    EXPECT_FALSE(Part<QPushButton>(*view, "btnSlideShow")->isEnabled());
}

// Assistive software sets the text through the accessibility interface, with
// no key pressed: the search runs all the same, after the same pause.
TEST_F(FindView, TextSetByAssistiveSoftwareSearches)
{
    Entry("a.jpg", Day(2002, 12, 14), TWeather::Sun, "harbour lights");
    Entry("b.jpg", Day(2002, 12, 15), TWeather::Rain, "a quiet day");
    Open();
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(Find());
    ASSERT_NE(field, nullptr);
    ASSERT_NE(field->editableTextInterface(), nullptr);
    // Replaces the whole content, from 0 to the character count, as one edit. No key event reaches
    // the field, so a search tied to key presses would never start.
    field->editableTextInterface()->replaceText(0, field->textInterface()->characterCount(), "harbour");
    EXPECT_EQ(shown->size(), 0) << "searched before the pause";
    WaitForResults();
    EXPECT_EQ(Pictures(), std::vector<QString>{"a.jpg"});

    // The second way in, setting the value of the control as a whole, has to lead to a search just
    // the same.
    field->setText(QAccessible::Value, "quiet");
    WaitForResults();
    EXPECT_EQ(Pictures(), std::vector<QString>{"b.jpg"});
}

// Bold type cannot be read from the model, so it is measured. The same line is painted once with
// its match and once without, and the first has to be darker.
TEST_F(FindView, BoldMatchTakesMoreInkThanThePlainLine)
{
    Entry("a.jpg", Day(2002, 1, 1), TWeather::Sun, "aaaa walk bbbb");
    Open();
    Type("walk");
    // Kept before the next search, which repaints the row.
    const int bold = Ink(0);
    // An empty search still lists the entry but has no match to stress, which gives the plain line
    // to compare with.
    Find()->setText("");
    QTest::keyClick(Find(), Qt::Key_Return);
    ASSERT_EQ(Rows()[0].entry, "aaaa walk bbbb");
    EXPECT_GT(bold, Ink(0));
}

// A text to type and the pictures it must find, in the order of the entries' dates.
struct LiteralCase {
    const char* typed;
    std::vector<QString> found;
};

// Names the case in test output by the text typed instead of by its bytes.
void PrintTo(const LiteralCase& c, std::ostream* out)
{
    *out << c.typed;
}

// Joins the fixture to googletest's parameter interface, so TEST_P bodies can use both the helpers
// of FindView and GetParam.
class FindViewLiteral : public FindView, public ::testing::WithParamInterface<LiteralCase> {};

// What FTS5 would read as operators, prefixes, columns or groups is searched
// as the text typed.
TEST_P(FindViewLiteral, SyntaxCharactersAreSearchedAsTyped)
{
    // The days rise in the order of writing, so every expected list follows the order of these
    // lines.
    Entry("or.jpg", Day(2001, 1, 1), TWeather::Sun, "walk OR run");
    Entry("and.jpg", Day(2001, 1, 2), TWeather::Sun, "walk and run");
    Entry("walking.jpg", Day(2001, 1, 3), TWeather::Sun, "walking alone");
    Entry("star.jpg", Day(2001, 1, 4), TWeather::Sun, "rated * (one star)");
    Entry("quote.jpg", Day(2001, 1, 5), TWeather::Sun, "she said \"walk\" twice");
    Open();
    Type(QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(Pictures(), GetParam().found);
    // Cases such as "walk NOT run" expect no rows, and a query that failed could look the same.
    // The count text is checked as well to tell the two apart.
    EXPECT_FALSE(Count().startsWith("The archive")) << Count().toStdString();
}

// Operators count as ordinary words: "walk OR run" finds only or.jpg, because and.jpg lacks the
// word "or", and nothing contains "near" or "not". A character after the last word completes it,
// so "walk*" misses "walking", while an opening quote alone leaves the word unfinished and
// "walking" is found. Punctuation typed by itself is looked for as such, and only star.jpg has a
// star or a bracket.
INSTANTIATE_TEST_SUITE_P(Fts5Syntax, FindViewLiteral,
                         ::testing::Values(LiteralCase{"walk OR run", {"or.jpg"}}, LiteralCase{"walk NOT run", {}},
                                           LiteralCase{"walk*", {"or.jpg", "and.jpg", "quote.jpg"}},
                                           LiteralCase{"\"walk", {"or.jpg", "and.jpg", "walking.jpg", "quote.jpg"}},
                                           LiteralCase{"\"walk\"", {"or.jpg", "and.jpg", "quote.jpg"}},
                                           LiteralCase{"NEAR(walk run)", {}}, LiteralCase{"*", {"star.jpg"}},
                                           LiteralCase{"(", {"star.jpg"}}, LiteralCase{"body:walk", {}},
                                           LiteralCase{"^walking -alone", {"walking.jpg"}}));

// Each filter is switched on over the previous ones, so that the list shrinks step by step and
// every step shows which entry a filter took away.
TEST_F(FindView, DateRangeAndWeatherNarrowTheResults)
{
    // The dates lie on both sides of 1 March 2002, with two entries on the day itself that differ
    // only in their weather.
    Entry("a.jpg", Day(2002, 2, 28), TWeather::Rain, "walk");
    Entry("b.jpg", Day(2002, 3, 1), TWeather::Overcast, "walk");
    Entry("c.jpg", Day(2002, 3, 1), TWeather::Sun, "walk");
    Entry("d.jpg", Day(2002, 3, 2), TWeather::Overcast, "walk");
    Open();
    auto* chkFrom = Part<QCheckBox>(*view, "chkFrom");
    auto* dtpFrom = Part<QDateEdit>(*view, "dtpFrom");
    auto* chkTo = Part<QCheckBox>(*view, "chkTo");
    auto* dtpTo = Part<QDateEdit>(*view, "dtpTo");
    auto* cboWeather = Part<QComboBox>(*view, "cboWeather");
    EXPECT_FALSE(dtpFrom->isEnabled());
    EXPECT_FALSE(dtpTo->isEnabled());
    EXPECT_EQ(cboWeather->currentText(), "Any");
    // "Any" and three kinds of weather. The loop starts at 1 because "Any" is not expected to have
    // an icon.
    EXPECT_EQ(cboWeather->count(), 4);
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(cboWeather->itemIcon(i).isNull()) << i;

    Type("walk");
    EXPECT_EQ(Pictures(), (std::vector<QString>{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}));

    // Changing the date leads to a search even so, which is why one is waited for, but all four
    // entries remain.
    dtpFrom->setDate(QDate(2002, 3, 1));  // no effect while the bound is off
    WaitForResults();
    EXPECT_EQ(Pictures().size(), 4u);
    // The lower bound includes its own day: b.jpg and c.jpg are dated 1 March and stay, and only
    // a.jpg of 28 February goes.
    chkFrom->setChecked(true);
    EXPECT_TRUE(dtpFrom->isEnabled());
    WaitForResults();
    EXPECT_EQ(Pictures(), (std::vector<QString>{"b.jpg", "c.jpg", "d.jpg"}));
    // Two changes within one pause share a single search. The upper bound includes its day too, so
    // only d.jpg of 2 March drops out.
    dtpTo->setDate(QDate(2002, 3, 1));
    chkTo->setChecked(true);
    WaitForResults();
    EXPECT_EQ(Pictures(), (std::vector<QString>{"b.jpg", "c.jpg"}));
    cboWeather->setCurrentIndex(2);  // Overcast
    WaitForResults();
    EXPECT_EQ(Pictures(), std::vector<QString>{"b.jpg"});
    // Three changes, again one search. Finding a.jpg, which lies before the lower bound, shows
    // that the unchecked bounds no longer apply.
    chkFrom->setChecked(false);
    chkTo->setChecked(false);
    cboWeather->setCurrentIndex(3);  // Rain
    WaitForResults();
    EXPECT_EQ(Pictures(), std::vector<QString>{"a.jpg"});
}

TEST_F(FindView, EnterAndDoubleClickOpenTheResultsPicture)
{
    // The pictures lie in different folders, so that the comparison at the end covers the full
    // path and not just the name.
    const std::string a = Entry("x/a.jpg", Day(2002, 1, 1), TWeather::Sun, "walk");
    const std::string b = Entry("y/b.jpg", Day(2002, 1, 2), TWeather::Sun, "walk");
    Open();
    std::vector<std::string> opened;
    QObject::connect(view.get(), &TciFindView::OpenPicture, [&](const std::string& path) { opened.push_back(path); });
    Type("walk");
    ASSERT_EQ(Rows().size(), 2u);

    QTreeView* list = Results();
    // Moves the focus and leaves the first row current, since the Return that follows has to open
    // a.jpg.
    QTest::keyClick(Find(), Qt::Key_Down);  // on to the list
    EXPECT_EQ(view->focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Down);
    // Enter on the number pad is a key of its own, distinct from Return, and has to open the
    // picture as well.
    QTest::keyClick(list, Qt::Key_Enter, Qt::KeypadModifier);
    // Mouse events go to the list's viewport, and visualRect gives the point in its coordinates.
    const QPoint first = list->visualRect(list->model()->index(0, 1)).center();
    // A double click as the window system delivers it: a click, then the
    // second press as a double click, then its release.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first);
    EXPECT_EQ(opened.size(), 2u) << "a single click opens nothing";
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, first);
    // Return on the first row, Enter on the second, then the double click on the first.
    EXPECT_EQ(opened, (std::vector<std::string>{a, b, a}));
    EXPECT_TRUE(view->isVisible()) << "the window stays open for the next result";
}

// Results narrow as each key is typed and never vanish before the word is
// complete: the word being typed begins words, the words before it are
// whole, and a space or punctuation completes it.
TEST_F(FindView, ResultsNarrowAsTheLastWordIsTyped)
{
    Entry("lights.jpg", Day(2002, 1, 1), TWeather::Sun, "the harbour lights");
    Entry("master.jpg", Day(2002, 1, 2), TWeather::Sun, "met the harbourmaster");
    Entry("hard.jpg", Day(2002, 1, 3), TWeather::Sun, "hard rain on the harbour wall");
    Entry("hills.jpg", Day(2002, 1, 4), TWeather::Sun, "the hills");
    Open();
    ASSERT_EQ(QApplication::focusWidget(), Find());
    // Adds keys to what the field already holds and sends them to whichever widget has the focus.
    // Had a search moved the focus into the list, the following keys would go astray and the test
    // would fail.
    const auto typed = [&](const char* keys) {
        for (const char* key = keys; *key; ++key)
            QTest::keyClick(QApplication::focusWidget(), *key);
        WaitForResults();
        return Pictures();
    };
    // These two lists differ by "harbourmaster", which begins with "harbour" but is not that word.
    const std::vector<QString> harbour{"lights.jpg", "master.jpg", "hard.jpg"};
    const std::vector<QString> whole{"lights.jpg", "hard.jpg"};
    EXPECT_EQ(typed("h"), (std::vector<QString>{"lights.jpg", "master.jpg", "hard.jpg", "hills.jpg"}));
    // The field now holds "har", which no word in "the hills" begins with.
    EXPECT_EQ(typed("ar"), harbour);
    EXPECT_EQ(typed("b"), harbour);
    EXPECT_EQ(Rows()[1].entry, "met the harbourmaster");
    EXPECT_EQ(typed("our"), harbour);
    EXPECT_EQ(typed(" "), whole) << "a space completes the word";
    // The field holds "harbour w": a whole "harbour" together with any word that begins with w.
    // Only "wall" in hard.jpg fits.
    EXPECT_EQ(typed("w"), std::vector<QString>{"hard.jpg"});
    // Takes away the w and the space, leaving "harbour" for the comma to complete. The two
    // deletions and the comma fall within one pause and make one search.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    EXPECT_EQ(typed(","), whole) << "so does punctuation";
    EXPECT_EQ(Find()->text(), "harbour,");
}

TEST_F(FindView, SlideShowAndExportHandOverTheResultsInTheirOrder)
{
    // Written out of date order, and with an entry that does not match, so that handing over the
    // order of writing or the whole archive would be noticed.
    const std::string late = Entry("late.jpg", Day(2005, 6, 1), TWeather::Sun, "sea");
    const std::string early = Entry("early.jpg", Day(2001, 6, 1), TWeather::Sun, "sea");
    Entry("other.jpg", Day(2003, 6, 1), TWeather::Sun, "hills");
    const std::string middle = Entry("middle.jpg", Day(2003, 6, 2), TWeather::Sun, "sea and hills");
    Open();
    std::vector<std::vector<std::string>> shows;
    QObject::connect(view.get(), &TciFindView::SlideShowOver,
                     [&](const std::vector<std::string>& paths) { shows.push_back(paths); });
    Type("sea");
    auto* button = Part<QPushButton>(*view, "btnSlideShow");
    EXPECT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // One click hands over the list exactly once, with the oldest entry first.
    ASSERT_EQ(shows.size(), 1);
    EXPECT_EQ(shows[0], (std::vector<std::string>{early, middle, late}));

    // The list follows the show: the row of the picture shown is the
    // current one, until the show ends.
    QTreeView* list = Results();
    const auto currentRow = [&] { return list->currentIndex().row(); };
    view->PictureShown(early, true);
    EXPECT_EQ(currentRow(), 0);
    view->PictureShown(late, true);
    EXPECT_EQ(currentRow(), 2);
    EXPECT_TRUE(list->selectionModel()->isRowSelected(2, {}));
    view->PictureShown(middle, true);
    EXPECT_EQ(currentRow(), 1);
    // The second argument tells whether the show is still running. With false the row stays where
    // it is, although the path is that of another result.
    view->PictureShown(late, false);
    EXPECT_EQ(currentRow(), 1) << "the show ended";
    // No show was started from the results since the last one ended, so even a picture that is
    // listed no longer moves the row.
    view->PictureShown(early, true);
    EXPECT_EQ(currentRow(), 1) << "another show than the results'";

    std::vector<std::string> exported;
    QObject::connect(view.get(), &TciFindView::ExportOver, [&](const std::vector<FoundEntry>& entries) {
        for (const FoundEntry& entry : entries)
            exported.push_back(entry.picturePath);
    });
    // Export gets whole entries rather than paths, in the same order as the slide show.
    QTest::mouseClick(Part<QPushButton>(*view, "btnExport"), Qt::LeftButton);
    EXPECT_EQ(exported, shows[0]);
}

// On This Day opens on today's day, lists every year of it newest first and
// names them in the title; the shown entry's day is a click away.
TEST_F(FindView, OnThisDayListsEveryYearOfTodayOrOfTheShownEntrysDay)
{
    // Four entries on the last days of February and two on 1 March. The one on 29 February 2000 is
    // the special case: whether it belongs to 28 February depends on the year of today.
    Entry("a2000.jpg", Day(2000, 2, 29), TWeather::Sun, "leap");
    Entry("b2004.jpg", Day(2004, 2, 28), TWeather::Overcast, "eve");
    Entry("c2001.jpg", Day(2001, 2, 28), TWeather::Rain, "plain");
    Entry("d2005.jpg", Day(2005, 2, 28), TWeather::Sun, "this year");
    Entry("e2003.jpg", Day(2003, 3, 1), TWeather::Sun, "march");
    Entry("f2005.jpg", Day(2005, 3, 1), TWeather::Sun, "march again");
    Open();
    Type("march");
    // In a year without 29 February, that day's entries join 28 February, so a2000.jpg is expected
    // in the list. The search typed before has to be gone from the field.
    view->ShowOnThisDay(Day(2005, 2, 28), Day(2003, 3, 1));  // no 29 February in 2005
    // The rows are already there when ShowOnThisDay returns. Its own signal is dropped so that the
    // next wait counts only the click.
    shown->clear();
    EXPECT_EQ(view->Mode(), TciFindView::TMode::OnThisDay);
    EXPECT_TRUE(Find()->text().isEmpty());
    // Newest first, the reverse of the order a search uses.
    EXPECT_EQ(Pictures(), (std::vector<QString>{"d2005.jpg", "b2004.jpg", "c2001.jpg", "a2000.jpg"}));
    EXPECT_EQ(Rows()[0].date, "2/28/2005");
    // The years in the title run the other way from the rows, oldest first.
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("28 February \u2014 2000, 2001, 2004, 2005"));
    auto* today = Part<QRadioButton>(*view, "rbToday");
    auto* entry = Part<QRadioButton>(*view, "rbShownEntry");
    EXPECT_TRUE(today->isVisible());
    EXPECT_TRUE(today->isChecked());
    EXPECT_EQ(today->accessibleName(), "Today (2/28/2005)");
    EXPECT_EQ(entry->accessibleName(), "The shown entry's day (3/1/2003)");

    // The shown entry's day, its own year with the others.
    QTest::mouseClick(entry, Qt::LeftButton);
    WaitForResults();
    EXPECT_EQ(Pictures(), (std::vector<QString>{"f2005.jpg", "e2003.jpg"}));
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("1 March \u2014 2003, 2005"));
    QTest::mouseClick(today, Qt::LeftButton);
    WaitForResults();
    EXPECT_EQ(Pictures().size(), 4u);
    // Left on the shown entry's day on purpose, so that the next opening has something to reset.
    QTest::mouseClick(entry, Qt::LeftButton);
    WaitForResults();

    // Typing goes back to searching the whole diary.
    Type("eve");
    EXPECT_EQ(view->Mode(), TciFindView::TMode::Find);
    EXPECT_EQ(view->windowTitle(), "Find in Diary");
    EXPECT_FALSE(today->isVisible());
    EXPECT_EQ(Pictures(), std::vector<QString>{"b2004.jpg"});

    // Each opening starts from today; without a dated entry shown there is
    // no other day to choose.
    view->ShowOnThisDay(Day(2008, 2, 28));
    EXPECT_TRUE(today->isChecked());
    EXPECT_FALSE(entry->isEnabled());
    // 2008 has a 29 February of its own, so a2000.jpg is no longer counted under the 28th and its
    // year leaves the title.
    EXPECT_EQ(Pictures(), (std::vector<QString>{"d2005.jpg", "b2004.jpg", "c2001.jpg"}));
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("28 February \u2014 2001, 2004, 2005"));
    view->ShowOnThisDay(Day(2008, 7, 4));
    EXPECT_TRUE(Pictures().empty());
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("4 July \u2014 no entries"));
    view->ShowFind();
    EXPECT_EQ(view->windowTitle(), "Find in Diary");
    EXPECT_EQ(Pictures().size(), 6u) << "an empty search lists every entry";
}

// The date range and weather set for a search stay with the search: On
// This Day starts without them, takes its own, and the search gets its
// own back.
TEST_F(FindView, FiltersOfTheSearchDoNotCarryOverIntoOnThisDay)
{
    // The same day in three years, each with other weather, so every combination of filters yields
    // a list of its own.
    Entry("a.jpg", Day(2001, 5, 1), TWeather::Rain, "walk");
    Entry("b.jpg", Day(2002, 5, 1), TWeather::Sun, "walk");
    Entry("c.jpg", Day(2003, 5, 1), TWeather::Overcast, "walk");
    Open();
    auto* weather = Part<QComboBox>(*view, "cboWeather");
    auto* chkFrom = Part<QCheckBox>(*view, "chkFrom");
    auto* dtpFrom = Part<QDateEdit>(*view, "dtpFrom");
    Type("walk");
    weather->setCurrentIndex(1);  // Sun
    WaitForResults();
    dtpFrom->setDate(QDate(2002, 1, 1));
    chkFrom->setChecked(true);
    WaitForResults();
    EXPECT_EQ(Pictures(), std::vector<QString>{"b.jpg"});

    // All three years appear, although the search was limited to sunny entries from 2002 on.
    view->ShowOnThisDay(Day(2004, 5, 1));
    shown->clear();
    EXPECT_EQ(Pictures(), (std::vector<QString>{"c.jpg", "b.jpg", "a.jpg"}));
    EXPECT_EQ(weather->currentText(), "Any");
    EXPECT_FALSE(chkFrom->isChecked());
    EXPECT_FALSE(dtpFrom->isEnabled());
    weather->setCurrentIndex(3);  // Rain, set here
    WaitForResults();
    EXPECT_EQ(Pictures(), std::vector<QString>{"a.jpg"});

    // Typing returns to the search, and the one search it leads to already uses the restored
    // filters. Had Rain stayed set, a.jpg would be found instead of b.jpg.
    Type("walk");
    EXPECT_EQ(weather->currentText(), "Sun");
    EXPECT_TRUE(chkFrom->isChecked());
    EXPECT_TRUE(dtpFrom->isEnabled());
    EXPECT_EQ(dtpFrom->date(), QDate(2002, 1, 1));
    EXPECT_EQ(Pictures(), std::vector<QString>{"b.jpg"});
}

TEST_F(FindView, MarkupInAnEntryIsShownAsText)
{
    // Tags, an entity and an unclosed tag, all of which have to reach the list as the characters
    // they are.
    Entry("a.jpg", Day(2002, 1, 1), TWeather::Sun, "<b>x</b> &amp; <i>y");
    Open();
    Type("x");
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].entry, "<b>x</b> &amp; <i>y");
    // Here the match lies inside the entity, so the cell has to be painted with a stressed part in
    // the middle of "&amp;". Some ink shows that the line was drawn at all.
    Type("amp");
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_GT(Ink(0), 0);
}

TEST_F(FindView, ResultsFollowTheIndexWhileShown)
{
    Entry("a.jpg", Day(2002, 1, 1), TWeather::Sun, "walk");
    Open();
    Type("walk");
    ASSERT_EQ(Pictures(), std::vector<QString>{"a.jpg"});
    const std::string b = Entry("b.jpg", Day(2002, 1, 2), TWeather::Sun, "walk again");
    // Tells the keeper about one new entry. The window is not touched, so the search waited for
    // next comes from the change of the index.
    keeper->Update(ChangeFileExt(b, ".doc"), b);
    WaitForResults();
    EXPECT_EQ(Pictures(), (std::vector<QString>{"a.jpg", "b.jpg"}));

    // Hidden, it asks again only when shown.
    view->hide();
    const std::string c = Entry("c.jpg", Day(2002, 1, 3), TWeather::Sun, "walk on");
    // Proves that the index did change while the window was hidden. Otherwise the missing search
    // below would mean nothing.
    QSignalSpy changed(keeper.get(), &TDiaryIndexKeeper::IndexChanged);
    keeper->Update(ChangeFileExt(c, ".doc"), c);
    ASSERT_TRUE(changed.wait(5000));
    // Gives a search that should not start enough time to appear.
    QTest::qWait(2 * Part<QTimer>(*view, "tmrFind")->interval());
    EXPECT_EQ(shown->size(), 0);
    view->ShowFind();
    EXPECT_EQ(Pictures(), (std::vector<QString>{"a.jpg", "b.jpg", "c.jpg"}));
}

TEST_F(FindView, SaysWhenTheIndexIsKeptForTheRunAndWhenTheSearchWasShortened)
{
    std::string text;
    // 800 different words, "word0" to "word799", come to 6,290 characters. With 41 such entries
    // the texts alone take about 258,000 characters, far more than empty tables need.
    for (int i = 0; i < 800; ++i)
        text += "word" + std::to_string(i) + " ";
    Entry("a.jpg", Day(2002, 1, 1), TWeather::Sun, text + "walk");
    for (int i = 0; i < 40; ++i)
        Entry("p" + std::to_string(i) + ".jpg", Day(2003, 1, 1), TWeather::Sun, text);
    // The cache fills up during the first build: room for the empty tables,
    // not for the entries.
    TDiaryIndex::SimulateFullDiskAt(40);
    Open();
    // Set through a static member, so it would outlast this test's objects and reach later tests
    // if it were not put back. It stays on until Open has finished building the index.
    TDiaryIndex::SimulateFullDiskAt(0);
    Type("walk");
    EXPECT_EQ(Pictures(), std::vector<QString>{"a.jpg"});
    EXPECT_EQ(Count(), "1 entry");
    const QLabel* note = Part<QLabel>(*view, "lbNote");
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains("kept in memory for this run")) << note->text().toStdString();
    // A single word is not shortened, so the note must not speak of the first words yet.
    EXPECT_FALSE(note->text().contains("first")) << note->text().toStdString();
    // Qt takes a non-const object here; the label is only read.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(const_cast<QLabel*>(note));
    EXPECT_EQ(accessible->text(QAccessible::Name), note->text());

    QString many;
    // 100 words, well over the 64 named in the note. The entry is still found, as the repeated
    // word is in it.
    for (int i = 0; i < 100; ++i)
        many += QStringLiteral("walk ");
    Find()->setText(many);
    QTest::keyClick(Find(), Qt::Key_Return);
    EXPECT_EQ(Pictures(), std::vector<QString>{"a.jpg"});
    EXPECT_TRUE(note->text().contains("Only the first 64 words")) << note->text().toStdString();
    // Both messages have to stand in the note together; the later one must not push out the
    // earlier.
    EXPECT_TRUE(note->text().contains("kept in memory for this run")) << note->text().toStdString();
    EXPECT_EQ(accessible->text(QAccessible::Name), note->text());
}

TEST_F(FindView, EveryControlHasAnAccessibleNameAndTheCountReadsItsValue)
{
    Entry("a.jpg", Day(2002, 1, 1), TWeather::Sun, "walk");
    Open();
    Type("walk");
    // The names are looked up as plain widgets, since findChild also accepts a base class and the
    // controls here are of several types.
    for (const char* name : {"txtFind", "chkFrom", "dtpFrom", "chkTo", "dtpTo", "cboWeather", "lvResults", "lbCount",
                             "btnSlideShow", "btnExport"}) {
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(Part<QWidget>(*view, name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_FALSE(control->text(QAccessible::Name).isEmpty()) << name;
    }
    // The field's clear button is a child tool button of the line edit. The list must not be
    // empty, or the loop would pass without checking anything.
    const auto clear = Find()->findChildren<QToolButton*>();
    ASSERT_FALSE(clear.isEmpty());
    for (QToolButton* button : clear)
        EXPECT_EQ(button->accessibleName(), "Clear");
    QAccessibleInterface* count = QAccessible::queryAccessibleInterface(Part<QLabel>(*view, "lbCount"));
    // A screen reader gets the current count as the name and the fixed caption as the description,
    // so the name has to change with each search.
    EXPECT_EQ(count->text(QAccessible::Name), "1 entry");
    EXPECT_EQ(count->text(QAccessible::Description), "Results");
    Find()->setText("nowhere");
    QTest::keyClick(Find(), Qt::Key_Return);
    EXPECT_EQ(count->text(QAccessible::Name), "No entry found");
}

TEST_F(FindView, IsAModelessToolWindowThatEscapeAndTheCloseBoxHideAndThatKeepsItsPlace)
{
    // Opened without any entries: the refresh of an empty list has to finish like any other.
    Open();
    EXPECT_FALSE(view->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(view->windowType(), Qt::Tool);
    EXPECT_TRUE(main.isEnabled());

    view->move(130, 170);
    // Read back rather than taken as 130, 170, because the window system may place the window a
    // little differently.
    const QPoint place = view->pos();
    QTest::keyClick(Find(), Qt::Key_Escape);
    EXPECT_FALSE(view->isVisible());
    view->ShowFind();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->pos(), place);
    // Closing only hides the window. The same object is shown again below, so it must not be
    // deleted on close.
    EXPECT_TRUE(view->close());
    EXPECT_FALSE(view->isVisible());
    view->ShowFind();
    EXPECT_EQ(view->pos(), place);
    // Neither way of leaving the window counts as accepting it.
    EXPECT_EQ(view->result(), QDialog::Rejected);
}

}  // namespace

#include "CalendarYear.h"
#include "DiaryFixtures.h"
#include "DiaryIndexKeeper.h"
#include "ModalDriver.h"
#include "Paths.h"
#include "TempDir.h"
#include "ViewerFixture.h"
#include "caDiaryFile.h"
#include "frmCalendarView.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using namespace std::chrono;

// A calendar window over a real archive index of diary files in a
// temporary folder, beside a stand-in main window, in a locale whose
// formats the expectations spell out.
class CalendarView : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        std::filesystem::create_directories(dir.File("cache"));
        main.setGeometry(100, 100, 900, 700);
        main.show();
        // 4 July 2004 has two entries, listed by path: b (rain), then c (sun).
        Entry("2004/a.jpg", Day(2004, 1, 1), TWeather::Sun);
        Entry("2004/c.jpg", Day(2004, 7, 4), TWeather::Sun);
        Entry("2004/b.jpg", Day(2004, 7, 4), TWeather::Rain);
        Entry("2004/d.jpg", Day(2004, 12, 31), TWeather::Overcast);
        Entry("2003/e.jpg", Day(2003, 5, 1), TWeather::Sun);
        Entry("2005/f.jpg", Day(2005, 7, 4), TWeather::Rain);
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    std::string Entry(const std::string& picture, year_month_day date, TWeather weather)
    {
        const std::string path = dir.File(picture);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteDiaryFile(ChangeFileExt(path, ".doc"), ComposeDiary(date, weather, Body("an entry"), "/"));
        pictures.push_back(path);
        return path;
    }

    // Indexes the entries and opens the window on day, waiting for its marks.
    void Open(QDate day)
    {
        keeper = std::make_unique<TDiaryIndexKeeper>(dir.File("cache/index.sqlite"), "/");
        QSignalSpy finished(keeper.get(), &TDiaryIndexKeeper::RefreshFinished);
        keeper->Refresh(pictures);
        ASSERT_TRUE(finished.wait(10000));
        view = std::make_unique<TciCalendarView>(*keeper, &main);
        marks = std::make_unique<QSignalSpy>(view.get(), &TciCalendarView::MarksShown);
        QObject::connect(view.get(), &TciCalendarView::OpenPicture,
                         [this](const std::string& path) { opened.push_back(path); });
        view->ShowCalendar(day);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        WaitForMarks(day.year());
    }
    // Waits until year's marks are shown (at once when they are already).
    void WaitForMarks(int year)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return Year()->HasMarks() && Year()->Year() == year; }, 5000));
        for (const QList<QVariant>& shown : *marks)
            EXPECT_EQ(shown.at(0).toInt(), year);
        marks->clear();
    }

    TCalendarYear* Year() const { return view->findChild<TCalendarYear*>(QStringLiteral("calYear")); }
    QString Summary() const { return view->findChild<QLabel*>(QStringLiteral("lbSummary"))->text(); }
    QAccessibleInterface* Days() const { return QAccessible::queryAccessibleInterface(Year()); }
    QString DayName(QDate date) const { return Days()->child(date.dayOfYear() - 1)->text(QAccessible::Name); }
    std::string OpenedPath() const { return opened.empty() ? std::string() : opened.back(); }

    // The colour at the middle of the left half of a day's cell, painted as
    // the person sees it; and whether its lower right corner (the weather
    // mark's place) holds anything but the cell's background.
    QColor Fill(const QImage& image, QDate date) const
    {
        const QRect cell = Year()->DayRect(date);
        return image.pixelColor(cell.left() + 2, cell.center().y());
    }
    bool MarkedCorner(const QImage& image, QDate date) const
    {
        const QRect cell = Year()->DayRect(date);
        const QColor ground = Fill(image, date);
        const int side = cell.height() / 2;
        for (int y = cell.bottom() - side; y < cell.bottom() - 1; ++y)
            for (int x = cell.right() - side; x < cell.right() - 1; ++x)
                if (image.pixelColor(x, y) != ground)
                    return true;
        return false;
    }

    TempDir dir;
    QWidget main;
    std::vector<std::string> pictures;
    std::unique_ptr<TDiaryIndexKeeper> keeper;
    std::unique_ptr<TciCalendarView> view;
    std::unique_ptr<QSignalSpy> marks;
    std::vector<std::string> opened;  // the pictures asked for, in order
};

TEST_F(CalendarView, MarksTheDaysWithEntriesWithTheirWeatherAndCountsEachMonth)
{
    Open(QDate(2004, 3, 10));
    EXPECT_EQ(view->windowTitle(), "Calendar");
    EXPECT_EQ(view->findChild<QSpinBox*>("spnYear")->value(), 2004);
    EXPECT_EQ(Summary(), "4 entries in 2004");
    const std::array<int, 12> counts{1, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    for (int month = 1; month <= 12; ++month)
        EXPECT_EQ(Year()->EntriesInMonth(month), counts[static_cast<std::size_t>(month - 1)]) << month;
    EXPECT_EQ(Year()->EntriesOn(QDate(2004, 7, 4)).size(), 2u);
    EXPECT_EQ(Year()->EntriesOn(QDate(2004, 7, 4)).front().picturePath, dir.File("2004/b.jpg"));

    // Painted: a day with an entry is tinted and carries its weather mark;
    // a day without is neither; each weather has a mark of its own.
    const QImage image = Year()->grab().toImage();
    const QColor plain = Fill(image, QDate(2004, 1, 2));
    EXPECT_NE(Fill(image, QDate(2004, 1, 1)), plain);
    EXPECT_NE(Fill(image, QDate(2004, 12, 31)), plain);
    EXPECT_TRUE(MarkedCorner(image, QDate(2004, 1, 1)));
    EXPECT_FALSE(MarkedCorner(image, QDate(2004, 1, 2)));
    const auto corner = [&](QDate date) {
        const QRect cell = Year()->DayRect(date);
        return image.copy(cell.right() - cell.height() / 2, cell.bottom() - cell.height() / 2, cell.height() / 2,
                          cell.height() / 2);
    };
    EXPECT_NE(corner(QDate(2004, 1, 1)), corner(QDate(2004, 12, 31)));  // sun, overcast

    // Another year has marks of its own.
    QTest::keyClick(Year(), Qt::Key_PageDown, Qt::ControlModifier);
    WaitForMarks(2005);
    EXPECT_EQ(Summary(), "1 entry in 2005");
    EXPECT_EQ(Year()->EntriesInMonth(7), 1);
    EXPECT_TRUE(Year()->EntriesOn(QDate(2005, 1, 1)).empty());
}

// Each day reads as its date, whether it has entries, and their weather;
// the current day is the list's focused child.
TEST_F(CalendarView, EachDayIsReadByItsDateEntriesAndWeather)
{
    Open(QDate(2004, 7, 4));
    ASSERT_NE(Days(), nullptr);
    EXPECT_EQ(Days()->text(QAccessible::Name), "Days of the year");
    EXPECT_EQ(Days()->childCount(), 366);  // a leap year
    EXPECT_EQ(DayName(QDate(2004, 1, 1)), "Thursday, January 1, 2004, entry, Sun");
    EXPECT_EQ(DayName(QDate(2004, 1, 2)), "Friday, January 2, 2004, no entry");
    EXPECT_EQ(DayName(QDate(2004, 7, 4)), "Sunday, July 4, 2004, 2 entries, Rain, Sun");
    EXPECT_EQ(DayName(QDate(2004, 12, 31)), "Friday, December 31, 2004, entry, Overcast");
    QAccessibleInterface* july4 = Days()->child(QDate(2004, 7, 4).dayOfYear() - 1);
    EXPECT_EQ(july4->text(QAccessible::Description), "July: 2 entries");
    EXPECT_EQ(july4->role(), QAccessible::ListItem);
    EXPECT_EQ(Days()->indexOfChild(july4), QDate(2004, 7, 4).dayOfYear() - 1);
    EXPECT_EQ(july4->rect(), QRect(Year()->mapToGlobal(Year()->DayRect(QDate(2004, 7, 4)).topLeft()),
                                   Year()->DayRect(QDate(2004, 7, 4)).size()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Year()->hasFocus(); }, 2000));
    EXPECT_EQ(Days()->focusChild(), july4);
    EXPECT_TRUE(july4->state().focused);

    // Every control has a name; the summary reads its value, the year
    // switcher holds the year as its value.
    auto* year = view->findChild<QSpinBox*>("spnYear");
    QAccessibleInterface* spin = QAccessible::queryAccessibleInterface(year);
    EXPECT_EQ(spin->text(QAccessible::Name), "Year");
    ASSERT_NE(spin->valueInterface(), nullptr);
    EXPECT_EQ(spin->valueInterface()->currentValue().toInt(), 2004);
    auto* summary = view->findChild<QLabel*>("lbSummary");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(summary)->text(QAccessible::Name), "4 entries in 2004");
    for (const char* name : {"btnPrevYear", "btnNextYear"})
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(view->findChild<QWidget*>(name))
                         ->text(QAccessible::Name)
                         .isEmpty())
            << name;

    // 2005 has one day fewer.
    QTest::keyClick(Year(), Qt::Key_PageDown, Qt::ControlModifier);
    WaitForMarks(2005);
    EXPECT_EQ(Days()->childCount(), 365);
    EXPECT_EQ(DayName(QDate(2005, 7, 4)), "Monday, July 4, 2005, entry, Rain");
}

struct KeyCase {
    QDate from;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QDate to;
};

// Arrows by day and week, Page Up/Down by month, Ctrl+Page Up/Down by year,
// Home/End to the month's ends, Ctrl+Home/End to the year's.
TEST_F(CalendarView, KeysMoveTheCurrentDay)
{
    Open(QDate(2004, 7, 4));
    const KeyCase cases[] = {
        {QDate(2004, 7, 4), Qt::Key_Right, {}, QDate(2004, 7, 5)},
        {QDate(2004, 7, 4), Qt::Key_Left, {}, QDate(2004, 7, 3)},
        {QDate(2004, 7, 4), Qt::Key_Down, {}, QDate(2004, 7, 11)},
        {QDate(2004, 7, 4), Qt::Key_Up, {}, QDate(2004, 6, 27)},
        {QDate(2004, 7, 4), Qt::Key_PageDown, {}, QDate(2004, 8, 4)},
        {QDate(2004, 7, 4), Qt::Key_PageUp, {}, QDate(2004, 6, 4)},
        {QDate(2004, 1, 31), Qt::Key_PageDown, {}, QDate(2004, 2, 29)},
        {QDate(2004, 7, 4), Qt::Key_Home, {}, QDate(2004, 7, 1)},
        {QDate(2004, 7, 4), Qt::Key_End, {}, QDate(2004, 7, 31)},
        {QDate(2004, 7, 4), Qt::Key_Home, Qt::ControlModifier, QDate(2004, 1, 1)},
        {QDate(2004, 7, 4), Qt::Key_End, Qt::ControlModifier, QDate(2004, 12, 31)},
        {QDate(2004, 7, 4), Qt::Key_PageDown, Qt::ControlModifier, QDate(2005, 7, 4)},
        {QDate(2004, 2, 29), Qt::Key_PageUp, Qt::ControlModifier, QDate(2003, 2, 28)},
        {QDate(2004, 1, 1), Qt::Key_Left, {}, QDate(2003, 12, 31)},
        {QDate(2004, 12, 28), Qt::Key_Down, {}, QDate(2005, 1, 4)},
    };
    for (const KeyCase& c : cases) {
        view->ShowCalendar(c.from);
        WaitForMarks(c.from.year());
        QTest::keyClick(Year(), c.key, c.modifiers);
        const std::string label = c.from.toString(Qt::ISODate).toStdString() + " key " + std::to_string(c.key);
        EXPECT_EQ(Year()->Current(), c.to) << label;
        EXPECT_EQ(view->findChild<QSpinBox*>("spnYear")->value(), c.to.year()) << label;
        WaitForMarks(c.to.year());
    }
    // The year switcher keeps the day, and the buttons step the year.
    view->findChild<QSpinBox*>("spnYear")->setValue(2003);
    EXPECT_EQ(Year()->Current(), QDate(2003, 1, 4));
    WaitForMarks(2003);
    QTest::mouseClick(view->findChild<QWidget*>("btnNextYear"), Qt::LeftButton);
    EXPECT_EQ(Year()->Current(), QDate(2004, 1, 4));
    WaitForMarks(2004);
    EXPECT_TRUE(opened.empty());
}

// Enter (or a click) on a day with one entry shows its picture; a day with
// several offers them in a list, chosen by key; a day without does nothing.
TEST_F(CalendarView, EnterOpensTheDaysPictureOrOffersTheDaysEntries)
{
    Open(QDate(2004, 1, 1));
    QTest::keyClick(Year(), Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(OpenedPath(), dir.File("2004/a.jpg"));

    QTest::keyClick(Year(), Qt::Key_Right);
    QTest::keyClick(Year(), Qt::Key_Return);
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    QTest::mouseClick(Year(), Qt::LeftButton, {}, Year()->DayRect(QDate(2004, 12, 31)).center());
    EXPECT_EQ(Year()->Current(), QDate(2004, 12, 31));
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(OpenedPath(), dir.File("2004/d.jpg"));

    view->ShowCalendar(QDate(2004, 7, 4));
    QTest::keyClick(Year(), Qt::Key_Return);
    auto* list = view->findChild<QMenu*>("mnuDay");
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000));
    EXPECT_EQ(opened.size(), 2u) << "nothing opened before a choice";
    ASSERT_EQ(list->actions().size(), 2);
    EXPECT_EQ(list->actions()[0]->text(), QString::fromUtf8("b.jpg \u2014 Rain"));
    EXPECT_EQ(list->actions()[1]->text(), QString::fromUtf8("c.jpg \u2014 Sun"));
    EXPECT_EQ(list->activeAction(), list->actions()[0]);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(OpenedPath(), dir.File("2004/c.jpg"));
    EXPECT_FALSE(list->isVisible());
}

// An answer is applied only to the year it was asked for: one that lands
// after the year was switched is dropped, and quick switches end with the
// last year's marks alone.
TEST_F(CalendarView, AnAnswerForAYearNoLongerShownIsDropped)
{
    Open(QDate(2004, 7, 4));
    FindResult stale;
    stale.entries.push_back(FoundEntry{dir.File("2004/b.doc"), dir.File("2004/b.jpg"), Day(2004, 7, 4),
                                       TWeather::Rain, EntryText::Read, {}});
    QTest::keyClick(Year(), Qt::Key_PageDown, Qt::ControlModifier);  // 2005 asked for
    emit keeper->YearAnswered(2004, stale);
    EXPECT_FALSE(Year()->HasMarks());
    EXPECT_TRUE(Year()->EntriesOn(QDate(2005, 7, 4)).empty());
    EXPECT_EQ(Summary(), QString::fromUtf8("Reading the diary\u2026"));
    WaitForMarks(2005);
    EXPECT_EQ(Year()->EntriesInMonth(7), 1);

    marks->clear();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(Year(), Qt::Key_PageUp, Qt::ControlModifier);  // 2004, 2003, 2002
    ASSERT_TRUE(QTest::qWaitFor([&] { return Year()->HasMarks(); }, 5000));
    QTest::qWait(100);
    ASSERT_EQ(marks->size(), 1);
    EXPECT_EQ(marks->at(0).at(0).toInt(), 2002);
    EXPECT_EQ(Summary(), "No entry in 2002");
}

// An answer that lands while a modal question is open waits for its end.
TEST_F(CalendarView, AnAnswerWaitsWhileAModalQuestionIsOpen)
{
    Open(QDate(2004, 7, 4));
    ModalWatchdog watchdog;
    bool markedUnderTheQuestion = true;
    WhenModal<QDialog>([&](QDialog* question) {
        bool answered = false;
        const QMetaObject::Connection watch =
            QObject::connect(keeper.get(), &TDiaryIndexKeeper::YearAnswered, [&] { answered = true; });
        view->ShowCalendar(QDate(2005, 7, 4));  // as a later command would
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
        QTest::qWait(10);
        QObject::disconnect(watch);
        markedUnderTheQuestion = Year()->HasMarks();
        question->reject();
    });
    QDialog question(&main);
    question.exec();
    EXPECT_FALSE(markedUnderTheQuestion);
    WaitForMarks(2005);
}

// The calendar from the main window: Ctrl+D from the entry opens it on the
// shown entry's day, and a day's picture is shown as a find result is, the
// entry left keeping its unsaved words.
class CalendarWindow : public ViewerFixture {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        Defaults(true, 1000);
        a = Picture("a.jpg", year{2001} / 6 / 2, "a walk by the sea");
        b = Picture("b.jpg", year{2003} / 6 / 2, "hills and fog");
        List({a, b});
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    std::string Picture(const std::string& name, year_month_day date, const std::string& text)
    {
        const std::string path = Jpeg(name, 40, 30);
        WriteDiaryFile(ChangeFileExt(path, ".doc"), ComposeDiary(date, TWeather::Sun, Body(text), "/"));
        return path;
    }

    std::string a, b;
};

TEST_F(CalendarWindow, CtrlDOpensTheCalendarAndADayShowsItsPictureAsAFindResultDoes)
{
    auto window = Start();
    auto* archive = window->findChild<TDiaryIndexKeeper*>(QStringLiteral("Archive"));
    ASSERT_NE(archive, nullptr);
    QTest::qWait(10);  // the refresh is asked after the first paint
    archive->WaitForIdle();

    Editor(*window)->setFocus();
    TypeAtEnd(*window, " and back");
    QTest::keyClick(Editor(*window), Qt::Key_D, Qt::ControlModifier);
    auto* view = window->findChild<TciCalendarView*>(QStringLiteral("ciCalendarView"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(Editor(*window)->toPlainText(), "a walk by the sea and back") << "the key was typed into the entry";
    auto* days = view->findChild<TCalendarYear*>(QStringLiteral("calYear"));
    EXPECT_EQ(days->Current(), QDate(2001, 6, 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return days->HasMarks(); }, 5000));
    EXPECT_EQ(days->EntriesOn(QDate(2001, 6, 2)).size(), 1u);

    QTest::keyClick(days, Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(days, Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return days->HasMarks() && days->Year() == 2003; }, 5000));
    QTest::keyClick(days, Qt::Key_Return);
    EXPECT_EQ(window->Session().List().GetIndex(), 1);
    EXPECT_EQ(Editor(*window)->toPlainText(), "hills and fog");
    EXPECT_TRUE(boxes.Calls().empty());

    // Back to a's day: its words were kept, not dropped.
    QTest::keyClick(days, Qt::Key_PageUp, Qt::ControlModifier);
    QTest::keyClick(days, Qt::Key_PageUp, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return days->HasMarks() && days->Year() == 2001; }, 5000));
    QTest::keyClick(days, Qt::Key_Return);
    EXPECT_EQ(window->Session().List().GetIndex(), 0);
    EXPECT_EQ(Editor(*window)->toPlainText(), "a walk by the sea and back");
}

}  // namespace

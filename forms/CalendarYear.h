#pragma once
#include "DiaryEntry.h"
#include "DiaryIndex.h"

#include <QDate>
#include <QPixmap>
#include <QStaticText>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

// One year of the diary as twelve month grids, painted by this one widget:
// each day with an entry is tinted and carries its weather mark, each month
// names how many entries it holds. One day is current; the keys move it
// (arrows by day and week, Page Up/Down by month, Ctrl+Page Up/Down by year,
// Home/End to the month's ends, Ctrl+Home/End to the year's) and Enter or a
// click asks for that day's entries. Moving past the year's ends brings the
// next or previous year, empty until SetEntries gives its marks.
//
// For assistive software each day is a child of the widget's accessible
// interface, named by its date, whether it has entries and their weather.
// The widget knows nothing of the index; its window hands it the entries.
class TCalendarYear : public QWidget {
    Q_OBJECT
public:
    explicit TCalendarYear(QWidget* parent = nullptr);
    ~TCalendarYear() override;

    int Year() const { return FCurrent.year(); }
    QDate Current() const { return FCurrent; }
    // Makes date current; another year is shown without marks until
    // SetEntries brings them.
    void SetCurrent(QDate date);
    // The year's entries by date (those of other dates are ignored); an
    // answer for a year no longer shown is dropped.
    void SetEntries(int year, const std::vector<FoundEntry>& entries);
    // Whether the shown year's marks have come.
    bool HasMarks() const { return FMarked; }

    const std::vector<FoundEntry>& EntriesOn(QDate date) const;
    int EntriesInMonth(int month) const { return FMonthCounts[static_cast<std::size_t>(month - 1)]; }

    // What a screen reader says for date: "Sunday, 4 July 2004, 2 entries,
    // Sun, Rain", or "..., no entry".
    QString DayName(QDate date) const;
    // The cell of date in widget coordinates; empty for a day of another year.
    QRect DayRect(QDate date) const;
    int DayCount() const { return QDate(Year(), 1, 1).daysInYear(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The current day moved; yearChanged when it moved into another year.
    void CurrentChanged(QDate date, bool yearChanged);
    // Enter or a click on date.
    void DayActivated(QDate date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct TGeometry {
        int cellWidth = 0;
        int cellHeight = 0;
        int titleHeight = 0;
        int headerHeight = 0;
        int gapX = 0;
        int gapY = 0;
        int margin = 0;
        int left = 0;  // of the first column of months
        int columns = 4;
        int MonthWidth() const { return 7 * cellWidth; }
        int MonthHeight() const { return titleHeight + headerHeight + 6 * cellHeight; }
    };

    TGeometry Measure(QSize size) const;
    QPoint MonthOrigin(int month) const;
    std::optional<QDate> DayAt(QPoint point) const;
    int Column(QDate date) const;  // 0..6 in the locale's week
    void MakeTexts();
    void MakeIcons();
    void AnnounceCurrent();

    QDate FCurrent;
    QDate FToday;
    bool FMarked = false;
    // Entries by day of the year (0-based); the months' counts.
    std::vector<std::vector<FoundEntry>> FDays;
    std::array<int, 12> FMonthCounts{};
    TGeometry FGeometry;
    Qt::DayOfWeek FFirstDay = Qt::Monday;
    // Painted texts made once per font and locale, and per year.
    std::array<QStaticText, 31> FNumbers;
    std::array<QStaticText, 31> FBoldNumbers;
    std::array<QStaticText, 7> FWeekdays;
    std::array<QStaticText, 12> FMonthNames;
    std::array<QStaticText, 12> FCountTexts;
    std::array<QPixmap, 3> FWeatherPixmaps;
};

/*
 * Shows one year as twelve month blocks, lets keyboard and mouse move a current day through it,
 * and presents the days to assistive software as a list. Measure computes the layout held in
 * FGeometry, which painting, DayRect and DayAt share, so what is drawn and what is clicked agree.
 * Entries lie in FDays by day of the year, counted from zero. SetCurrent empties them when the
 * year changes and emits CurrentChanged; the marks return once SetEntries is called for the year
 * then shown. Texts and weather pixmaps are prepared outside painting and must be remade when the
 * font or locale changes.
 */
#include "CalendarYear.h"

#include "Icons.h"
#include "UserDates.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace {

// The weathers for which MakeIcons renders a pixmap.
constexpr std::array<TWeather, 3> kWeathers{TWeather::Sun, TWeather::Overcast, TWeather::Rain};

// The weather mark's side for a font whose lines are line pixels high.
int IconSide(int line)
{
    // A line of 20 pixels gives a mark of 16; a line of 10 would give 8 and is raised to 10.
    return std::max(10, line * 4 / 5);
}

QString EntriesText(int count)
{
    if (count == 1)
        return QCoreApplication::translate("TCalendarYear", "1 entry");
    return QCoreApplication::translate("TCalendarYear", "%1 entries").arg(count);
}

// One day of the year for assistive software: a list item of the year
// widget, named as the day is read.
class TCalendarDayAccessible : public QAccessibleInterface {
public:
    // The index counts from zero at 1 January. It is kept instead of a date, so the same object
    // stands for the matching day of whichever year the widget shows.
    TCalendarDayAccessible(TCalendarYear* year, int index) : FYear(year), FIndex(index) {}

    // FYear turns null when the widget is destroyed. Index 365 exists only in a leap year, so that
    // item becomes invalid when a shorter year is shown and valid again later.
    bool isValid() const override { return FYear && FIndex < FYear->DayCount(); }
    // A day is painted, not a QObject of its own, so it has to be registered with Qt by id, as the
    // list's child() does.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FYear ? FYear->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FYear.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name)
            return FYear->DayName(Date());
        if (kind == QAccessible::Description) {
            const int month = Date().month();
            return QStringLiteral("%1: %2").arg(QLocale().standaloneMonthName(month),
                                                EntriesText(FYear->EntriesInMonth(month)));
        }
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect cell = FYear->DayRect(Date());
        // Assistive software works in screen coordinates, while DayRect answers in the widget's.
        return QRect(FYear->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        state.selectable = true;
        // The current day stays selected when the widget loses the keyboard focus, but it is
        // reported as focused only while the widget has it.
        if (isValid() && FYear->Current() == Date()) {
            state.selected = true;
            state.focused = FYear->hasFocus();
        }
        return state;
    }

    int Index() const { return FIndex; }

private:
    QDate Date() const { return QDate(FYear->Year(), 1, 1).addDays(FIndex); }

    QPointer<TCalendarYear> FYear;
    int FIndex;
};

// The year widget as a list of its days.
class TCalendarYearAccessible : public QAccessibleWidget {
public:
    explicit TCalendarYearAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::List) {}
    ~TCalendarYearAccessible() override
    {
        // The list owns the day items it registered, and deleting them by id also takes them out
        // of Qt's registry. An id of 0 marks a day nobody asked for.
        for (const QAccessible::Id id : FChildren) {
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
        }
    }

    int childCount() const override { return Year()->DayCount(); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Items are made on first request and then reused, so asking twice for a day yields the
        // same interface. The reference writes the new id straight into FChildren.
        QAccessible::Id& id = FChildren[static_cast<std::size_t>(index)];
        if (id == 0)
            id = QAccessible::registerAccessibleInterface(new TCalendarDayAccessible(Year(), index));
        return QAccessible::accessibleInterface(id);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The child may be any interface, hence the checked cast. Comparing the parents' objects
        // keeps a day of another calendar from being taken for one of this list.
        const auto* day = dynamic_cast<const TCalendarDayAccessible*>(child);
        return day && day->parent() && day->parent()->object() == object() ? day->Index() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        // Tries the day cells one by one; a point on a title, a weekday name or a gap matches none
        // and gives null.
        const QPoint at = Year()->mapFromGlobal(QPoint(x, y));
        for (int index = 0; index < childCount(); ++index) {
            if (Year()->DayRect(QDate(Year()->Year(), 1, 1).addDays(index)).contains(at))
                return child(index);
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        // dayOfYear counts from 1, the list's children from 0.
        return Year()->hasFocus() ? child(Year()->Current().dayOfYear() - 1) : nullptr;
    }

private:
    TCalendarYear* Year() const { return static_cast<TCalendarYear*>(widget()); }

    // Sized for a leap year, zero where no item has been made yet. It is mutable because child()
    // is const but fills it on demand.
    mutable std::array<QAccessible::Id, 366> FChildren{};
};

// Qt offers class names to each installed factory; null leaves other classes to the remaining
// factories or to Qt's own handling.
QAccessibleInterface* CalendarAccessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("TCalendarYear") && object && object->isWidgetType())
        return new TCalendarYearAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

}  // namespace

TCalendarYear::TCalendarYear(QWidget* parent) : QWidget(parent)
{
    // The static local makes the installation happen once per process, however many calendars are
    // created.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(CalendarAccessibleFactory);
        return true;
    }();
    (void)factoryInstalled;
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background with this set, so paintEvent has to fill the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FToday = QDate::currentDate();
    FCurrent = FToday;
    // Room for a leap year, so that any day of any year has a slot; later code clears the slots
    // but never shrinks the list.
    FDays.resize(366);
    MakeTexts();
    MakeIcons();
    FGeometry = Measure(size());
}

TCalendarYear::~TCalendarYear() = default;

// Makes date the current day, moving to another year if needed. An invalid date or the day already
// current changes nothing and emits nothing.
void TCalendarYear::SetCurrent(QDate date)
{
    if (!date.isValid() || date == FCurrent)
        return;
    const bool yearChanged = date.year() != FCurrent.year();
    // The old cell is marked for repainting while FCurrent still names it.
    update(DayRect(FCurrent));
    FCurrent = date;
    if (yearChanged) {
        // The old year's entries would otherwise show up on the same days of the new one. With
        // FMarked off, DayName says that the days are not read yet instead of claiming they have
        // no entry.
        for (std::vector<FoundEntry>& day : FDays)
            day.clear();
        FMonthCounts.fill(0);
        FMarked = false;
        MakeTexts();
        update();
    } else {
        update(DayRect(FCurrent));
    }
    AnnounceCurrent();
    // Emitted last, when the old entries are already gone, so a receiver may call SetEntries for
    // the new year at once without having its entries cleared afterwards.
    emit CurrentChanged(FCurrent, yearChanged);
}

void TCalendarYear::SetEntries(int year, const std::vector<FoundEntry>& entries)
{
    // A result for a year that has been left in the meantime is dropped, so it cannot mark the
    // wrong days.
    if (year != Year())
        return;
    for (std::vector<FoundEntry>& day : FDays)
        day.clear();
    FMonthCounts.fill(0);
    for (const FoundEntry& entry : entries) {
        // Entries without a date, with an impossible one or from another year are skipped; the
        // indexes below rely on a valid date in this year.
        if (!entry.date || !entry.date->ok() || static_cast<int>(entry.date->year()) != year)
            continue;
        const QDate date = ToQDate(*entry.date);
        // 1 February is day 32 of the year and lands at index 31. Several entries on one day keep
        // the order in which they were passed.
        FDays[static_cast<std::size_t>(date.dayOfYear() - 1)].push_back(entry);
        ++FMonthCounts[static_cast<std::size_t>(date.month() - 1)];
    }
    // Set even when entries is empty, since a year that was read and holds nothing differs from
    // one not read yet.
    FMarked = true;
    FToday = QDate::currentDate();  // the window may have stayed open past midnight
    // The entry counts beside the month names are prepared texts, so new counts need them remade
    // before the repaint.
    MakeTexts();
    update();
    // The current day may have been announced as not read yet, so its name is reported as changed.
    // The other days are not reported.
    if (QAccessible::isActive() && hasFocus()) {
        QAccessibleEvent event(this, QAccessible::NameChanged);
        event.setChild(FCurrent.dayOfYear() - 1);
        QAccessible::updateAccessibility(&event);
    }
}

// The result refers to the calendar's own list, or to a shared empty one for a date outside the
// year. Its contents change with the next SetEntries or change of year, so copy what must last.
const std::vector<FoundEntry>& TCalendarYear::EntriesOn(QDate date) const
{
    static const std::vector<FoundEntry> none;
    if (!date.isValid() || date.year() != Year())
        return none;
    return FDays[static_cast<std::size_t>(date.dayOfYear() - 1)];
}

// Joins the long date, the state of the day and its weathers with commas. Each weather is named
// once, in order of first appearance, so two entries with the same weather do not repeat it.
QString TCalendarYear::DayName(QDate date) const
{
    const std::vector<FoundEntry>& entries = EntriesOn(date);
    QStringList parts{QLocale().toString(date, QLocale::LongFormat)};
    if (!FMarked) {
        parts << tr("not read yet");
    } else if (entries.empty()) {
        parts << tr("no entry");
    } else {
        parts << (entries.size() == 1 ? tr("entry") : EntriesText(static_cast<int>(entries.size())));
        QStringList weathers;
        for (const FoundEntry& entry : entries) {
            if (entry.weather && !weathers.contains(WeatherWord(*entry.weather)))
                weathers << WeatherWord(*entry.weather);
        }
        parts << weathers;
    }
    return parts.join(QStringLiteral(", "));
}

int TCalendarYear::Column(QDate date) const
{
    // Qt numbers Monday 1 to Sunday 7. With weeks starting on Sunday, a Monday gives (1 - 7 + 7) %
    // 7 = 1; adding 7 keeps the remainder from going negative.
    return (date.dayOfWeek() - static_cast<int>(FFirstDay) + 7) % 7;
}

QPoint TCalendarYear::MonthOrigin(int month) const
{
    const TGeometry& g = FGeometry;
    // Months fill the rows from left to right: with four columns, June (6) would stand in column 1
    // of row 1, both counted from zero.
    const int column = (month - 1) % g.columns;
    const int row = (month - 1) / g.columns;
    return {g.left + column * (g.MonthWidth() + g.gapX), g.margin + row * (g.MonthHeight() + g.gapY)};
}

QRect TCalendarYear::DayRect(QDate date) const
{
    if (!date.isValid() || date.year() != Year())
        return {};
    const TGeometry& g = FGeometry;
    // Counts cells from the grid's top left, including the blank ones before the first. If the
    // month starts in column 3, the 10th is cell 3 + 10 - 1 = 12, which is row 1, column 5.
    const int at = Column(QDate(date.year(), date.month(), 1)) + date.day() - 1;
    const QPoint origin = MonthOrigin(date.month());
    return {origin.x() + at % 7 * g.cellWidth, origin.y() + g.titleHeight + g.headerHeight + at / 7 * g.cellHeight,
            g.cellWidth, g.cellHeight};
}

// The reverse of DayRect; both have to follow the same layout. Titles, weekday names, gaps and
// blank cells give no day.
std::optional<QDate> TCalendarYear::DayAt(QPoint point) const
{
    const TGeometry& g = FGeometry;
    for (int month = 1; month <= 12; ++month) {
        const QPoint origin = MonthOrigin(month);
        const QPoint in = point - origin - QPoint(0, g.titleHeight + g.headerHeight);
        // Negative offsets must be ruled out before the division, which rounds towards zero and
        // would put a point just left of the grid into column 0.
        if (in.x() < 0 || in.y() < 0 || in.x() >= g.MonthWidth() || in.y() >= 6 * g.cellHeight)
            continue;
        const QDate first(Year(), month, 1);
        // Row 1, column 5 in a month that starts in column 3 gives 7 + 5 - 3 + 1 = 10. Blank cells
        // come out below 1 or above the month's length.
        const int day = in.y() / g.cellHeight * 7 + in.x() / g.cellWidth - Column(first) + 1;
        if (day >= 1 && day <= first.daysInMonth())
            return QDate(Year(), month, day);
        // The month grids do not overlap, so a point on a blank cell of this one need not be
        // looked for in the others.
        return std::nullopt;
    }
    return std::nullopt;
}

// The cells grow with the window; below their smallest size the widget
// asks for room instead.
TCalendarYear::TGeometry TCalendarYear::Measure(QSize size) const
{
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    TGeometry g;
    g.margin = 6;
    g.gapX = line;
    g.gapY = line / 2;
    g.titleHeight = line + line / 2;
    g.headerHeight = line + 2;
    const int iconSize = IconSide(line);
    QFont bold = font();
    bold.setBold(true);
    // Room for the widest case, a bold two-digit number beside the weather mark; the extra pixels
    // cover the margins paintEvent leaves around them.
    const int minWidth = QFontMetrics(bold).horizontalAdvance(QStringLiteral("00")) + iconSize + 10;
    const int minHeight = line + 6;
    // Rounds up, so that twelve months fit even when the columns do not divide them evenly: five
    // columns would need three rows.
    const int rows = (12 + g.columns - 1) / g.columns;
    g.cellWidth = std::max(minWidth, (size.width() - 2 * g.margin - (g.columns - 1) * g.gapX) / (7 * g.columns));
    // Six week rows are reserved for every month, because 31 days starting in the last column
    // reach cell 37. Blocks thus have equal height and the rows of months line up.
    g.cellHeight = std::max(minHeight, (size.height() - 2 * g.margin - (rows - 1) * g.gapY -
                                        rows * (g.titleHeight + g.headerHeight)) /
                                           (6 * rows));
    // What whole cells leave over goes to both sides alike.
    const int width = g.columns * g.MonthWidth() + (g.columns - 1) * g.gapX;
    // In a window too narrow for the smallest cells the remainder is negative, and the margin is
    // used instead.
    g.left = std::max(g.margin, (size.width() - width) / 2);
    return g;
}

QSize TCalendarYear::minimumSizeHint() const
{
    // A size of zero leaves no room to share out, so Measure falls back to its smallest cells.
    const TGeometry g = Measure({0, 0});
    const int rows = (12 + g.columns - 1) / g.columns;
    return {2 * g.margin + g.columns * g.MonthWidth() + (g.columns - 1) * g.gapX,
            2 * g.margin + rows * g.MonthHeight() + (rows - 1) * g.gapY};
}

QSize TCalendarYear::sizeHint() const
{
    const QSize least = minimumSizeHint();
    return {least.width() * 11 / 10, least.height() * 11 / 10};
}

// Lays out the texts paintEvent draws, so that painting need not do it each time. They depend on
// font, locale, month counts and, for the weekday names, cell width; a change in any of these
// calls for another run.
void TCalendarYear::MakeTexts()
{
    const QLocale locale;
    FFirstDay = locale.firstDayOfWeek();
    QFont bold = font();
    bold.setBold(true);
    for (int day = 1; day <= 31; ++day) {
        const std::size_t at = static_cast<std::size_t>(day - 1);
        FNumbers[at] = QStaticText(locale.toString(day));
        FNumbers[at].prepare(QTransform(), font());
        // A prepared text is laid out for one font, so the bold numbers are separate copies;
        // drawing one text in both fonts would lay it out again at each switch.
        FBoldNumbers[at] = FNumbers[at];
        FBoldNumbers[at].prepare(QTransform(), bold);
    }
    // The short weekday names when they fit a cell, else the narrow ones.
    const QFontMetrics metrics(font());
    // Measured afresh instead of read from FGeometry, which the constructor sets only after the
    // first call.
    const int room = Measure(size()).cellWidth - 2;
    // One name that is too wide switches all seven to the narrow form, so the header never mixes
    // the two.
    bool shortFits = true;
    for (int day = 1; day <= 7; ++day)
        shortFits = shortFits && metrics.horizontalAdvance(locale.dayName(day, QLocale::ShortFormat)) <= room;
    for (int column = 0; column < 7; ++column) {
        // Turns a column into Qt's weekday number. With Sunday (7) first, column 0 gives 6 % 7 + 1
        // = 7 and column 1 gives 7 % 7 + 1 = 1, Monday.
        const int day = (static_cast<int>(FFirstDay) - 1 + column) % 7 + 1;
        FWeekdays[static_cast<std::size_t>(column)] =
            QStaticText(locale.dayName(day, shortFits ? QLocale::ShortFormat : QLocale::NarrowFormat));
        FWeekdays[static_cast<std::size_t>(column)].prepare(QTransform(), font());
    }
    for (int month = 1; month <= 12; ++month) {
        const std::size_t at = static_cast<std::size_t>(month - 1);
        FMonthNames[at] = QStaticText(locale.standaloneMonthName(month));
        FMonthNames[at].prepare(QTransform(), bold);
        const int count = FMonthCounts[at];
        // A month without entries gets an empty text, so no zero is shown beside its name.
        FCountTexts[at] = QStaticText(count > 0 ? EntriesText(count) : QString());
        FCountTexts[at].prepare(QTransform(), font());
    }
}

// Renders the marks for the current font and the screen's pixel ratio. They are stored under
// StoredWeather's number, the same index paintEvent looks them up by.
void TCalendarYear::MakeIcons()
{
    const int side = IconSide(QFontMetrics(font()).height());
    for (const TWeather weather : kWeathers)
        FWeatherPixmaps[static_cast<std::size_t>(StoredWeather(weather))] =
            WeatherIcon(weather).pixmap(QSize(side, side), devicePixelRatioF());
}

// Draws the months that touch the exposed area, so a change of the current day costs little more
// than the blocks of the two cells involved. Entries, texts and pixmaps are taken as prepared;
// nothing is loaded here.
void TCalendarYear::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(event->rect(), colours.color(QPalette::Base));
    const TGeometry& g = FGeometry;
    const QFontMetrics metrics(font());
    QFont bold = font();
    bold.setBold(true);
    const QColor text = colours.color(QPalette::Text);
    const QColor muted = colours.color(QPalette::PlaceholderText);
    const QColor highlight = colours.color(QPalette::Highlight);
    const QColor highlightedText = colours.color(QPalette::HighlightedText);
    QColor entryTint = highlight;
    entryTint.setAlpha(70);
    const int textTop = (g.cellHeight - metrics.height()) / 2;
    // Converts the pixmap's width back to logical pixels: 32 at a ratio of 2 is 16. The first
    // pixmap stands for all, as MakeIcons asks for one size; without it the numbers get the mark's
    // room too.
    const int iconSide = FWeatherPixmaps[0].isNull()
                             ? 0
                             : static_cast<int>(FWeatherPixmaps[0].width() / FWeatherPixmaps[0].devicePixelRatio());

    // The number of days before the month at hand, which is the index of its first day in FDays.
    int dayOfYear = 0;
    for (int month = 1; month <= 12; ++month) {
        const QDate first(Year(), month, 1);
        const int days = first.daysInMonth();
        const QPoint origin = MonthOrigin(month);
        const QRect block(origin, QSize(g.MonthWidth(), g.MonthHeight()));
        if (!block.intersects(event->rect())) {
            // A skipped month still has to be counted, or later months would show the entries of
            // the wrong days.
            dayOfYear += days;
            continue;
        }
        const std::size_t at = static_cast<std::size_t>(month - 1);
        const int titleTop = origin.y() + (g.titleHeight - metrics.height()) / 2;
        painter.setFont(bold);
        painter.setPen(text);
        painter.drawStaticText(origin.x() + 2, titleTop, FMonthNames[at]);
        painter.setFont(font());
        painter.setPen(muted);
        const int countWidth = static_cast<int>(FCountTexts[at].size().width());
        painter.drawStaticText(origin.x() + g.MonthWidth() - countWidth - 2, titleTop, FCountTexts[at]);
        const int headerTop = origin.y() + g.titleHeight;
        // Names and numbers are centred over the part of the cell the
        // weather mark leaves free, so that the columns line up.
        const int textRoom = g.cellWidth - iconSide - 4;
        // In a cell 50 wide with a mark of 16, the room is 30; a text 14 wide then starts 2 + 8 =
        // 10 pixels from the cell's left edge.
        const auto textLeft = [textRoom](int cellLeft, const QStaticText& shown) {
            return cellLeft + 2 + (textRoom - static_cast<int>(shown.size().width())) / 2;
        };
        for (int column = 0; column < 7; ++column) {
            const QStaticText& name = FWeekdays[static_cast<std::size_t>(column)];
            painter.drawStaticText(textLeft(origin.x() + column * g.cellWidth, name), headerTop, name);
        }
        painter.setPen(muted);
        painter.drawLine(origin.x(), headerTop + g.headerHeight - 1, origin.x() + g.MonthWidth() - 1,
                         headerTop + g.headerHeight - 1);

        const int gridTop = headerTop + g.headerHeight;
        const int offset = Column(first);
        // Must place the days exactly as DayRect does, since repaints of single days and clicks go
        // by that one.
        const auto cellOf = [&](int day) {
            const int cellAt = offset + day - 1;
            return QRect(origin.x() + cellAt % 7 * g.cellWidth, gridTop + cellAt / 7 * g.cellHeight, g.cellWidth,
                         g.cellHeight);
        };
        const int monthStart = dayOfYear;
        // Grounds, marks and plain numbers first, then the numbers of the
        // days with entries in bold (the mark reads without colour too):
        // one change of font a month rather than two a day.
        for (int day = 1; day <= days; ++day) {
            const QRect cell = cellOf(day);
            const std::vector<FoundEntry>& entries = FDays[static_cast<std::size_t>(monthStart + day - 1)];
            const bool current = month == FCurrent.month() && day == FCurrent.day();
            const QRect inner = cell.adjusted(1, 1, -1, -1);
            // The current day's ground takes the place of the entry tint; its number is still bold
            // when there are entries.
            if (current)
                painter.fillRect(inner, highlight);
            else if (!entries.empty())
                painter.fillRect(inner, entryTint);
            // The focus frame takes precedence, so today's frame shows on the current day only
            // while the calendar lacks the focus.
            if (current && hasFocus()) {
                painter.setPen(QPen(highlightedText, 1, Qt::DotLine));
                // drawRect with a one-pixel pen reaches one pixel beyond the rectangle's width and
                // height, hence one more taken off at the right and bottom.
                painter.drawRect(inner.adjusted(1, 1, -2, -2));
            } else if (day == FToday.day() && month == FToday.month() && Year() == FToday.year()) {
                painter.setPen(QPen(text, 1));
                painter.drawRect(inner.adjusted(0, 0, -1, -1));
            }
            if (entries.empty()) {
                const QStaticText& number = FNumbers[static_cast<std::size_t>(day - 1)];
                // Set for each number because the frames above may have changed the pen.
                painter.setPen(current ? highlightedText : text);
                // The number is drawn now only for days without entries; the bold pass below draws
                // the rest.
                painter.drawStaticText(textLeft(cell.left(), number), cell.top() + textTop, number);
            } else if (const std::optional<TWeather>& weather = entries.front().weather;
                       weather && IsKnownWeather(*weather)) {
                // The mark comes from the day's first entry alone; later entries with another
                // weather appear only in DayName. A first entry without a known weather leaves the
                // place empty.
                painter.drawPixmap(cell.right() - iconSide - 2, cell.top() + (g.cellHeight - iconSide) / 2,
                                   FWeatherPixmaps[static_cast<std::size_t>(StoredWeather(*weather))]);
            }
        }
        painter.setFont(bold);
        for (int day = 1; day <= days; ++day) {
            if (FDays[static_cast<std::size_t>(monthStart + day - 1)].empty())
                continue;
            const QRect cell = cellOf(day);
            const bool current = month == FCurrent.month() && day == FCurrent.day();
            const QStaticText& number = FBoldNumbers[static_cast<std::size_t>(day - 1)];
            painter.setPen(current ? highlightedText : text);
            painter.drawStaticText(textLeft(cell.left(), number), cell.top() + textTop, number);
        }
        painter.setFont(font());
        dayOfYear += days;
    }
}

void TCalendarYear::keyPressEvent(QKeyEvent* event)
{
    // Qt flags keys of the numeric keypad with a modifier of their own; without removing it, the
    // arrows there would count as a combination and be passed on.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    // Ctrl goes with the keys that leap (a year, the year's ends); other
    // combinations are not the calendar's.
    const bool leap = key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End;
    const bool ctrl = modifiers == Qt::ControlModifier && leap;
    if (modifiers != Qt::NoModifier && !ctrl) {
        // The base class ignores the event, which lets it travel on to the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    QDate target;
    switch (key) {
    case Qt::Key_Left:
        // Steps may cross the year's edge: left from 1 January reaches 31 December of the year
        // before, and SetCurrent then changes the year.
        target = FCurrent.addDays(-1);
        break;
    case Qt::Key_Right:
        target = FCurrent.addDays(1);
        break;
    case Qt::Key_Up:
        target = FCurrent.addDays(-7);
        break;
    case Qt::Key_Down:
        target = FCurrent.addDays(7);
        break;
    case Qt::Key_PageUp:
        // Qt shortens the day where the target month lacks it: a month back from 31 March is the
        // last day of February, and a year back from 29 February is the 28th.
        target = ctrl ? FCurrent.addYears(-1) : FCurrent.addMonths(-1);
        break;
    case Qt::Key_PageDown:
        target = ctrl ? FCurrent.addYears(1) : FCurrent.addMonths(1);
        break;
    case Qt::Key_Home:
        target = ctrl ? QDate(Year(), 1, 1) : QDate(Year(), FCurrent.month(), 1);
        break;
    case Qt::Key_End:
        target = ctrl ? QDate(Year(), 12, 31) : QDate(Year(), FCurrent.month(), FCurrent.daysInMonth());
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Activates the current day without moving, so SetCurrent is not called.
        emit DayActivated(FCurrent);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    SetCurrent(target);
}

void TCalendarYear::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Comes before SetCurrent, because AnnounceCurrent stays silent while the widget lacks the
    // focus.
    setFocus(Qt::MouseFocusReason);
    const std::optional<QDate> day = DayAt(event->position().toPoint());
    // A click beside the days still gives the calendar the focus but leaves the current day as it
    // is.
    if (!day)
        return;
    SetCurrent(*day);
    // Also sent for a click on the day already current, where SetCurrent does nothing.
    emit DayActivated(*day);
}

void TCalendarYear::resizeEvent(QResizeEvent* event)
{
    FGeometry = Measure(size());
    // A new cell width can switch the weekday names between their short and narrow forms.
    MakeTexts();
    QWidget::resizeEvent(event);
}

void TCalendarYear::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LocaleChange) {
        // Line height sets the gaps, the smallest cells and the size of the marks, so layout,
        // texts and pixmaps are all renewed before the repaint. updateGeometry tells the
        // surrounding layout that the size hints have changed.
        FGeometry = Measure(size());
        MakeTexts();
        MakeIcons();
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

void TCalendarYear::focusInEvent(QFocusEvent* event)
{
    // The dotted focus frame is on the current day's cell only, so repainting that cell is enough.
    update(DayRect(FCurrent));
    QWidget::focusInEvent(event);
    AnnounceCurrent();
}

void TCalendarYear::focusOutEvent(QFocusEvent* event)
{
    update(DayRect(FCurrent));
    QWidget::focusOutEvent(event);
}

// Tells a screen reader which day is current now, as a list tells its
// current item.
void TCalendarYear::AnnounceCurrent()
{
    // Without the focus, a change of day made elsewhere in the program must not draw the screen
    // reader to the calendar; focusInEvent announces the day once the focus arrives.
    if (!QAccessible::isActive() || !hasFocus())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    // The child number is the zero-based index that the list's child() takes, so the reader finds
    // the matching day.
    event.setChild(FCurrent.dayOfYear() - 1);
    QAccessible::updateAccessibility(&event);
}

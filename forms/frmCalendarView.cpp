#include "frmCalendarView.h"

#include "CalendarYear.h"
#include "CentreOverOwner.h"
#include "DiaryIndexKeeper.h"
#include "ErrorGuard.h"
#include "Icons.h"
#include "Paths.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The pause after a change of the index before the year is asked again: a
// refresh reports its changes in bursts.
constexpr int kAskDelayMs = 150;
// How often an answer held back by a modal question looks again.
constexpr int kPendingPollMs = 200;

// The same day in another year; 29 February becomes the 28th.
QDate SameDayIn(QDate date, int year)
{
    const QDate first(year, date.month(), 1);
    return QDate(year, date.month(), std::min(date.day(), first.daysInMonth()));
}

}  // namespace

TciCalendarView::TciCalendarView(TDiaryIndexKeeper& keeper, QWidget* parent) : QDialog(parent), FKeeper(keeper)
{
    setObjectName(QStringLiteral("ciCalendarView"));
    // A tool window, as the find window: above the main window without
    // blocking it, with only the close box.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);
    setSizeGripEnabled(true);
    setWindowTitle(tr("Calendar"));
    BuildControls();
    ConnectHandlers();
    ShowYearState();
    resize(sizeHint());
}

TciCalendarView::~TciCalendarView() = default;

int TciCalendarView::Year() const
{
    return calYear->Year();
}

void TciCalendarView::BuildControls()
{
    const auto yearButton = [this](const char* name, Qt::ArrowType arrow, const QString& hint) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setArrowType(arrow);
        button->setToolTip(hint);
        button->setAccessibleName(hint);
        button->setAutoRaise(true);
        return button;
    };
    btnPrevYear = yearButton("btnPrevYear", Qt::LeftArrow, tr("Previous year (Ctrl+Page Up)"));
    btnNextYear = yearButton("btnNextYear", Qt::RightArrow, tr("Next year (Ctrl+Page Down)"));

    spnYear = new QSpinBox(this);
    spnYear->setObjectName(QStringLiteral("spnYear"));
    spnYear->setAccessibleName(tr("Year"));
    spnYear->setToolTip(tr("Year"));
    spnYear->setRange(1, 9999);
    // A year reads as a year, not as a number with a group separator.
    spnYear->setGroupSeparatorShown(false);
    spnYear->setKeyboardTracking(false);

    lbSummary = new QLabel(this);
    lbSummary->setObjectName(QStringLiteral("lbSummary"));
    lbSummary->setTextFormat(Qt::PlainText);
    lbSummary->setAccessibleDescription(tr("Entries in the year"));

    calYear = new TCalendarYear(this);
    calYear->setObjectName(QStringLiteral("calYear"));
    calYear->setAccessibleName(tr("Days of the year"));

    // Why the marks may be missing or few: the index could not be read, or
    // it is kept for this run only. Hidden when there is nothing to say.
    lbNote = new QLabel(this);
    lbNote->setObjectName(QStringLiteral("lbNote"));
    lbNote->setTextFormat(Qt::PlainText);
    lbNote->setWordWrap(true);
    lbNote->setAccessibleDescription(tr("Note on the calendar"));
    lbNote->hide();

    mnuDay = new QMenu(this);
    mnuDay->setObjectName(QStringLiteral("mnuDay"));

    tmrAsk = new QTimer(this);
    tmrAsk->setObjectName(QStringLiteral("tmrAsk"));
    tmrAsk->setSingleShot(true);
    tmrAsk->setInterval(kAskDelayMs);
    tmrPending = new QTimer(this);
    tmrPending->setObjectName(QStringLiteral("tmrPending"));
    tmrPending->setSingleShot(true);
    tmrPending->setInterval(kPendingPollMs);

    auto* top = new QHBoxLayout;
    top->addWidget(btnPrevYear);
    top->addWidget(spnYear);
    top->addWidget(btnNextYear);
    top->addSpacing(12);
    top->addWidget(lbSummary, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(calYear, 1);
    layout->addWidget(lbNote);

    setTabOrder(btnPrevYear, spnYear);
    setTabOrder(spnYear, btnNextYear);
    setTabOrder(btnNextYear, calYear);
    {
        const QSignalBlocker quiet(spnYear);
        spnYear->setValue(calYear->Year());
    }
}

void TciCalendarView::ConnectHandlers()
{
    ConnectGuarded(calYear, &TCalendarYear::CurrentChanged, this,
                   [this](QDate date, bool yearChanged) { calYearCurrentChanged(date, yearChanged); });
    ConnectGuarded(calYear, &TCalendarYear::DayActivated, this, [this](QDate date) { calYearDayActivated(date); });
    ConnectGuarded(spnYear, &QSpinBox::valueChanged, this, [this](int year) { spnYearChanged(year); });
    ConnectGuarded(btnPrevYear, &QToolButton::clicked, this, [this] { spnYear->stepBy(-1); });
    ConnectGuarded(btnNextYear, &QToolButton::clicked, this, [this] { spnYear->stepBy(1); });
    ConnectGuarded(&FKeeper, &TDiaryIndexKeeper::YearAnswered, this,
                   [this](int year, const FindResult& result) { keeperYearAnswered(year, result); });
    ConnectGuarded(&FKeeper, &TDiaryIndexKeeper::IndexChanged, this, [this] { keeperIndexChanged(); });
    ConnectGuarded(tmrAsk, &QTimer::timeout, this, [this] { AskYear(); });
    ConnectGuarded(tmrPending, &QTimer::timeout, this, [this] { tmrPendingTimer(); });
}

void TciCalendarView::ShowCalendar(QDate day)
{
    if (!day.isValid())
        day = QDate::currentDate();
    const bool sameYear = day.year() == calYear->Year();
    calYear->SetCurrent(day);
    // Another year asked for itself through the current day's change.
    if (sameYear && (FStale || !calYear->HasMarks()))
        AskYear();
    show();
    raise();
    activateWindow();
    calYear->setFocus();
}

void TciCalendarView::calYearCurrentChanged(QDate date, bool yearChanged)
{
    if (!yearChanged)
        return;
    {
        const QSignalBlocker quiet(spnYear);
        spnYear->setValue(date.year());
    }
    AskYear();
}

void TciCalendarView::spnYearChanged(int year)
{
    calYear->SetCurrent(SameDayIn(calYear->Current(), year));
}

// One entry shows its picture at once; several are offered by their
// pictures' names, in the order of their paths.
void TciCalendarView::calYearDayActivated(QDate date)
{
    const std::vector<FoundEntry>& entries = calYear->EntriesOn(date);
    if (entries.empty())
        return;
    if (entries.size() == 1) {
        emit OpenPicture(entries.front().picturePath);
        return;
    }
    mnuDay->clear();
    mnuDay->setTitle(QLocale().toString(date, QLocale::LongFormat));
    mnuDay->setAccessibleName(tr("Entries of %1").arg(QLocale().toString(date, QLocale::LongFormat)));
    for (const FoundEntry& entry : entries) {
        const QString weather = entry.weather ? WeatherWord(*entry.weather) : QString();
        QString text = QStringFromPath(FileNamePart(entry.picturePath));
        if (!weather.isEmpty())
            text += QStringLiteral(" \u2014 ") + weather;
        QAction* item = mnuDay->addAction(text);
        if (entry.weather && IsKnownWeather(*entry.weather))
            item->setIcon(WeatherIcon(*entry.weather));
        item->setToolTip(QStringFromPath(entry.picturePath));
        ConnectGuarded(item, &QAction::triggered, this, [this, path = entry.picturePath] { emit OpenPicture(path); });
    }
    const QRect cell = calYear->DayRect(date);
    mnuDay->popup(calYear->mapToGlobal(cell.bottomLeft()));
    // The first entry is chosen already: Enter takes it, arrows go on.
    mnuDay->setActiveAction(mnuDay->actions().constFirst());
}

void TciCalendarView::AskYear()
{
    tmrAsk->stop();
    FStale = false;
    FPending.reset();
    ShowYearState();
    FKeeper.AskYear(calYear->Year());
}

// An answer is for what is on screen only: a year switched away from in
// the meantime has asked again, and its answer is the one to wait for.
void TciCalendarView::keeperYearAnswered(int year, const FindResult& result)
{
    if (year != calYear->Year())
        return;
    if (QApplication::activeModalWidget()) {
        FPending.emplace(year, result);
        tmrPending->start();
        return;
    }
    ShowMarks(year, result);
}

void TciCalendarView::tmrPendingTimer()
{
    if (!FPending)
        return;
    if (QApplication::activeModalWidget()) {
        tmrPending->start();
        return;
    }
    const auto [year, result] = std::move(*FPending);
    FPending.reset();
    if (year == calYear->Year())
        ShowMarks(year, result);
}

void TciCalendarView::keeperIndexChanged()
{
    if (isVisible())
        tmrAsk->start();
    else
        FStale = true;
}

void TciCalendarView::ShowMarks(int year, const FindResult& result)
{
    calYear->SetEntries(year, result.entries);
    ShowYearState();
    QStringList notes;
    if (!result.note.empty())
        notes << QString::fromStdString(result.note);
    if (!result.indexNote.empty())
        notes << QString::fromStdString(result.indexNote);
    const QString note = notes.join(QLatin1Char(' '));
    lbNote->setText(note);
    lbNote->setAccessibleName(note);
    lbNote->setVisible(!note.isEmpty());
    emit MarksShown(year);
}

void TciCalendarView::ShowYearState()
{
    QString text;
    if (!calYear->HasMarks()) {
        text = tr("Reading the diary\u2026");
    } else {
        int count = 0;
        for (int month = 1; month <= 12; ++month)
            count += calYear->EntriesInMonth(month);
        text = count == 0   ? tr("No entry in %1").arg(calYear->Year())
               : count == 1 ? tr("1 entry in %1").arg(calYear->Year())
                            : tr("%1 entries in %2").arg(count).arg(calYear->Year());
    }
    lbSummary->setText(text);
    lbSummary->setAccessibleName(text);
}

// The first showing is centred over the main window; later ones come back
// where the window was left.
void TciCalendarView::showEvent(QShowEvent* event)
{
    if (!FPlaced) {
        FPlaced = true;
        CentreOverOwner(this);
    }
    QDialog::showEvent(event);
}

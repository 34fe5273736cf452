#pragma once
#include "DiaryIndex.h"

#include <QDate>
#include <QDialog>

#include <optional>
#include <string>
#include <utility>

class QLabel;
class QMenu;
class QSpinBox;
class QTimer;
class QToolButton;
class TCalendarYear;
class TDiaryIndexKeeper;

// The "Calendar" window: one year of the diary as twelve month grids, the
// days with an entry marked with their weather, each month's count, and a
// year switcher. Enter or a click on a day with one entry shows its
// picture; a day with several offers them in a small list first.
//
// The year's entries come from the archive index keeper, which answers on a
// worker of its own; an answer is applied only while its year is still the
// one shown, and not while a modal question is open. The window asks again
// when the index changes. Like the find window it never touches the main
// window: a chosen picture goes out as a signal, which the main window
// answers the way it answers a find result. It does not own the keeper.
// Modeless and above its owner; Escape and the close box hide it.
class TciCalendarView : public QDialog {
    Q_OBJECT
public:
    explicit TciCalendarView(TDiaryIndexKeeper& keeper, QWidget* parent = nullptr);
    ~TciCalendarView() override;

    // Shows the window, or brings it to the front, with day current.
    void ShowCalendar(QDate day);

    int Year() const;

signals:
    // A day's entry chosen: its picture becomes current.
    void OpenPicture(const std::string& picturePath);
    // A year's marks have been painted.
    void MarksShown(int year);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void ConnectHandlers();
    void calYearCurrentChanged(QDate date, bool yearChanged);
    void calYearDayActivated(QDate date);
    void spnYearChanged(int year);
    void keeperYearAnswered(int year, const FindResult& result);
    void keeperIndexChanged();
    void tmrPendingTimer();
    void AskYear();
    void ShowMarks(int year, const FindResult& result);
    void ShowYearState();

    TDiaryIndexKeeper& FKeeper;
    bool FStale = true;  // the index changed while hidden
    bool FPlaced = false;
    // An answer that came while a modal question was open.
    std::optional<std::pair<int, FindResult>> FPending;

    QToolButton* btnPrevYear = nullptr;
    QSpinBox* spnYear = nullptr;
    QToolButton* btnNextYear = nullptr;
    QLabel* lbSummary = nullptr;
    TCalendarYear* calYear = nullptr;
    QLabel* lbNote = nullptr;
    QMenu* mnuDay = nullptr;
    QTimer* tmrAsk = nullptr;
    QTimer* tmrPending = nullptr;
};

#pragma once
#include "DiaryIndex.h"

#include <QDate>
#include <QDialog>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QRadioButton;
class QTimer;
class QTreeView;
class TDiaryIndexKeeper;
class TFindResultModel;

// Today by the local clock.
std::chrono::year_month_day LocalToday();

// The "Find in Diary" window: a text, an optional date range and weather,
// and the entries of the archive index that match, in the order of their
// dates, each with its date, picture, weather and one line of its text with
// the matches in bold. The same window lists On This Day: the entries of one
// month and day in every year, newest first, today's day or the shown
// entry's as the person chooses there. Each of the two keeps its own date
// range and weather: those set for a search do not narrow On This Day.
//
// It asks the archive index keeper for results on the window's thread,
// a short while after the last change (the index answers in milliseconds;
// the pause keeps a fast typist from searching every letter), and again when
// the index changes while it is shown. It never touches the main window: a
// chosen result and the slide show over the results go out as signals, which
// the main window answers. It does not own the keeper; the keeper must
// outlive it. Modeless and above its owner; Escape and the close box hide it
// and it keeps its place for the next showing.
class TciFindView : public QDialog {
    Q_OBJECT
public:
    enum class TMode { Find, OnThisDay };

    explicit TciFindView(TDiaryIndexKeeper& keeper, QWidget* parent = nullptr);
    ~TciFindView() override;

    // "Find in Diary" (tool button, menu item, Ctrl+F): shows the window in
    // find mode, or brings it to the front, with the typed text selected.
    void ShowFind();
    // "On This Day": lists the entries of today's month and day in every
    // year, with the text field cleared, and shows the window. The window
    // offers the shown entry's day instead when there is one.
    void ShowOnThisDay(std::chrono::year_month_day today,
                       std::optional<std::chrono::year_month_day> shownEntryDay = std::nullopt);
    // The main window shows picturePath; showRunning, whether a slide show
    // steps. While the slide show over the results runs, the list follows
    // it: the shown picture's row becomes the current one.
    void PictureShown(const std::string& picturePath, bool showRunning);

    TMode Mode() const { return FMode; }

    // Tells which entries have a draft: the index holds the saved files, so
    // a result whose entry has changes not yet saved says so.
    void SetDraftMark(std::function<bool(const std::string& docPath)> hasDraft);

signals:
    // Enter or a double click on a result: that picture becomes current.
    void OpenPicture(const std::string& picturePath);
    // The Slide Show button: a slide show over the results' pictures, in the
    // order listed.
    void SlideShowOver(std::vector<std::string> picturePaths);
    // The Export button: the results, in the order listed, as one book.
    void ExportOver(std::vector<FoundEntry> entries);
    // The list has been filled with a new answer of the index.
    void ResultsShown();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What narrows the results besides the text, as the controls hold it.
    struct TFilters {
        bool from = false;
        QDate fromDate;
        bool to = false;
        QDate toDate;
        int weather = 0;  // the item of the weather list
    };

    void BuildControls();
    void SetMode(TMode mode);
    TFilters Filters() const;
    void SetFilters(const TFilters& filters);
    void ShowDayChoice();
    void rbDayClick();
    void ConnectHandlers();
    void FiltersChanged();
    void txtFindEdited();
    void chkFromClick();
    void chkToClick();
    void keeperIndexChanged();
    void tmrFindTimer();
    void Search();
    void ShowResult(FindResult result);
    void ShowTitle();
    void OpenResult(const QModelIndex& index);
    void btnSlideShowClick();
    void btnExportClick();

    TDiaryIndexKeeper& FKeeper;
    TFindResultModel* FModel = nullptr;
    TMode FMode = TMode::Find;
    std::chrono::year_month_day FDay{};  // On This Day's day, as chosen
    std::chrono::year_month_day FToday{};
    std::optional<std::chrono::year_month_day> FShownEntryDay;
    QString FFoundYears;       // On This Day's years, for the title
    TFilters FOtherFilters;    // those of the mode not shown
    bool FFollowShow = false;  // the slide show over the results runs
    bool FStale = false;       // the index changed while hidden
    bool FPlaced = false;

    QLineEdit* txtFind = nullptr;
    QWidget* pnlDay = nullptr;
    QRadioButton* rbToday = nullptr;
    QRadioButton* rbShownEntry = nullptr;
    QCheckBox* chkFrom = nullptr;
    QDateEdit* dtpFrom = nullptr;
    QCheckBox* chkTo = nullptr;
    QDateEdit* dtpTo = nullptr;
    QComboBox* cboWeather = nullptr;
    QTreeView* lvResults = nullptr;
    QLabel* lbCount = nullptr;
    QLabel* lbNote = nullptr;
    QPushButton* btnSlideShow = nullptr;
    QPushButton* btnExport = nullptr;
    QTimer* tmrFind = nullptr;
};

#include "frmMain.h"

#include "DiaryEntry.h"
#include "DiaryExport.h"
#include "DiaryIndexKeeper.h"
#include "Drafts.h"
#include "ErrorGuard.h"
#include "MessageBox.h"
#include "Paths.h"
#include "UserDates.h"
#include "caDiaryFile.h"
#include "frmCalendarView.h"
#include "frmExportView.h"
#include "frmFindView.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QLocale>
#include <QTimer>

#include <chrono>
#include <optional>
#include <utility>

// The diary as an archive: the session keeps its index in line with the
// picture list; these are its windows. The window never waits for the index,
// except Export Diary, which needs every entry's date before it can put the
// book in order.

TciFindView& TciMain::FindView()
{
    if (!FFindView) {
        FFindView = new TciFindView(FSession->Archive(), this);
        FFindView->setObjectName(QStringLiteral("ciFindView"));
        FFindView->SetDraftMark([this](const std::string& docPath) { return EntryUnsaved(docPath); });
        ConnectGuarded(FFindView, &TciFindView::OpenPicture, this,
                       [this](const std::string& path) { OpenArchivePicture(path); });
        ConnectGuarded(FFindView, &TciFindView::SlideShowOver, this,
                       [this](const std::vector<std::string>& paths) { FSession->StartRouteShow(paths); });
        ConnectGuarded(FFindView, &TciFindView::ExportOver, this,
                       [this](const std::vector<FoundEntry>& entries) { ExportBook(entries); });
    }
    return *FFindView;
}

TciCalendarView& TciMain::CalendarView()
{
    if (!FCalendarView) {
        FCalendarView = new TciCalendarView(FSession->Archive(), this);
        ConnectGuarded(FCalendarView, &TciCalendarView::OpenPicture, this,
                       [this](const std::string& path) { OpenArchivePicture(path); });
    }
    return *FCalendarView;
}

// Every archive window shows its pictures this one way: the picture becomes
// the session's current one as any step makes it, so the entry left keeps
// its changes as a draft.
void TciMain::OpenArchivePicture(const std::string& picturePath)
{
    FSession->GoToPath(picturePath);
}

void TciMain::tbnFindClick()
{
    FindView().ShowFind();
}

// Today's day in every year; the window offers the shown entry's day when
// the picture shown has a diary entry.
void TciMain::ppmOnThisDayClick()
{
    std::optional<std::chrono::year_month_day> shown;
    const TView& list = FSession->List();
    if (list.IsValidIndex() && FileExists(list.GetCurrentDocPath())) {
        shown = ToYearMonthDay(dtpDate->date());
    }
    FindView().ShowOnThisDay(LocalToday(), shown);
}

// The find window's list follows the slide show over its results.
void TciMain::FindViewFollows(const TCurrentPicture& current)
{
    if (FFindView)
        FFindView->PictureShown(current.picturePath, FSession->ShowRunning());
}

// The year of the shown entry's day, that day current; else this year and
// today.
void TciMain::ppmCalendarClick()
{
    std::optional<std::chrono::year_month_day> shown;
    const TView& list = FSession->List();
    if (list.IsValidIndex() && FileExists(list.GetCurrentDocPath()))
        shown = ToYearMonthDay(dtpDate->date());
    CalendarView().ShowCalendar(ToQDate(shown ? *shown : LocalToday()));
}

// Every entry of the list, in the order of their dates. The book needs each
// entry's date, so the index first finishes what it is reading; the window
// goes on meanwhile, with the command off so that it is not asked twice.
void TciMain::ppmExportClick()
{
    ppmExport->setEnabled(false);
    FSession->Archive().AfterPending([this] {
        ppmExport->setEnabled(true);
        Guarded([this] {
            FindQuery all;
            all.limit = 1 << 30;
            FindResult found = FSession->Archive().Find(all);
            if (!found.note.empty()) {
                ShowStatusMessage(QString::fromStdString(found.note));
                return;
            }
            ExportBook(std::move(found.entries));
        });
    });
}

// Asks where the book goes, in which form and how laid out, then writes it
// with its progress dialog. A folder chosen for HTML receives index.html and
// pictures/. The dialog opens where the last book went (kept in the
// settings), else in the user's documents, never in the scan folder by
// itself: an HTML book there would put its reduced pictures into the next
// scan, so that place is asked about.
void TciMain::ExportBook(std::vector<FoundEntry> entries)
{
    if (entries.empty()) {
        ShowStatusMessage(tr("No diary entry to export"));
        return;
    }
    const std::optional<ExportChoice> choice = AskExportTarget(this, FSession->Settings());
    if (!choice)
        return;
    const bool html = choice->format == TExportFormat::Html;
    // A PDF replaces a file only when the user agrees; an HTML folder is
    // replaced only when it is empty or an earlier book (the exporter's rule).
    if (!html && !ConfirmOverwrite(choice->target))
        return;
    const std::string scanFolder = FSession->Settings().GetScanPath();
    if (html && LiesWithinFolder(choice->target, scanFolder) &&
        MessageBox(tr("The folder \"%1\" is inside the scan folder \"%2\": the next scan would list "
                      "the book's pictures with your own. Export there anyway?")
                       .arg(QStringFromPath(choice->target), QStringFromPath(scanFolder)),
                   tr("Warning"), kWarningQuestion) != MessageBoxResult::Yes)
        return;
    TEnvironment settings = FSession->Settings();
    KeepExportChoice(settings, *choice);
    FSession->ApplyOptions(settings);

    ExportOptions options = DefaultExportOptions(choice->target, choice->format, settings.GetAutoRotate());
    options.entryPerPage = choice->entryPerPage;
    const ExportResult result = RunExport(this, ExportEntriesOf(entries), std::move(options));
    if (result.outcome == ExportResult::Outcome::Written)
        ShowStatusMessage(tr("Exported %1 entries").arg(result.entries));
    else if (result.outcome == ExportResult::Outcome::Cancelled)
        ShowStatusMessage(tr("Export cancelled"));
}

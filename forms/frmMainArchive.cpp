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
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>
#include <optional>
#include <utility>

// The diary as an archive: the session keeps its index in line with the
// picture list; these are its windows. The window never waits for the index,
// except Export Diary, which needs every entry's date before it can put the
// book in order.

namespace {

// Where Export Diary first looks: the user's documents, or the home folder
// when there is no such folder.
QString DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

}  // namespace

TciFindView& TciMain::FindView()
{
    if (!FFindView) {
        FFindView = new TciFindView(FSession->Archive(), this);
        FFindView->setObjectName(QStringLiteral("ciFindView"));
        FFindView->SetDraftMark([this](const std::string& docPath) {
            return FDrafts->Has(docPath) || (FDiary->Path() == docPath && FDiary->IsModified());
        });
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

// Other years of the shown entry's day, or of today when the picture shown
// has no diary entry.
void TciMain::ppmOnThisDayClick()
{
    std::optional<std::chrono::year_month_day> shown;
    const TView& list = FSession->List();
    if (list.IsValidIndex() && FileExists(list.GetCurrentDocPath())) {
        shown = ToYearMonthDay(dtpDate->date());
    }
    FindView().ShowOnThisDay(OnThisDayDate(shown, LocalToday()));
}

// The year of the shown entry's day, that day current; else this year and
// today.
void TciMain::ppmCalendarClick()
{
    std::optional<std::chrono::year_month_day> shown;
    const TView& list = FSession->List();
    if (list.IsValidIndex() && FileExists(list.GetCurrentDocPath()))
        shown = ToYearMonthDay(dtpDate->date());
    CalendarView().ShowCalendar(ToQDate(OnThisDayDate(shown, LocalToday())));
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

// Asks where the book goes and in which form, then writes it with its
// progress dialog. A folder chosen for HTML receives index.html and pictures/.
// The dialog opens where the last book went, else in the user's documents,
// never in the scan folder by itself: an HTML book there would put its
// reduced pictures into the next scan, so that place is asked about.
void TciMain::ExportBook(std::vector<FoundEntry> entries)
{
    if (entries.empty()) {
        ShowStatusMessage(QStringLiteral("No diary entry to export"));
        return;
    }
    const QString pdfFilter = QStringLiteral("PDF book (*.pdf)");
    const QString htmlFilter = QStringLiteral("HTML folder (*)");
    QFileDialog dialog(this, QStringLiteral("Export Diary"));
    dialog.setObjectName(QStringLiteral("ExportDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the window asks, as Save Picture As does
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({pdfFilter, htmlFilter});
    dialog.setDirectory(FExportFolder.isEmpty() ? DocumentsFolder() : FExportFolder);
    dialog.selectFile(QStringLiteral("Diary.pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const bool html = dialog.selectedNameFilter() == htmlFilter;
    QString target = dialog.selectedFiles().constFirst();
    if (!html && !target.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        target += QStringLiteral(".pdf");
    const std::string path = PathFromQString(target);
    // A PDF replaces a file only when the user agrees; an HTML folder is
    // replaced only when it is empty or an earlier book (the exporter's rule).
    if (!html && !ConfirmOverwrite(path))
        return;
    const std::string scanFolder = FSession->Settings().GetScanPath();
    if (html && LiesWithinFolder(path, scanFolder) &&
        MessageBox(QStringLiteral("The folder \"%1\" is inside the scan folder \"%2\": the next scan would list "
                                  "the book's pictures with your own. Export there anyway?")
                       .arg(target, QStringFromPath(scanFolder)),
                   QStringLiteral("Warning"), kWarningQuestion) != MessageBoxResult::Yes)
        return;
    FExportFolder = QFileInfo(target).absolutePath();
    const ExportResult result =
        RunExport(this, ExportEntriesOf(entries), path, html ? TExportFormat::Html : TExportFormat::Pdf,
                  FSession->Settings().GetAutoRotate());
    if (result.outcome == ExportResult::Outcome::Written)
        ShowStatusMessage(QStringLiteral("Exported %1 entries").arg(result.entries));
    else if (result.outcome == ExportResult::Outcome::Cancelled)
        ShowStatusMessage(QStringLiteral("Export cancelled"));
}

#include "frmMain.h"

#include "DiaryEntry.h"
#include "DiaryExport.h"
#include "DiaryIndexKeeper.h"
#include "ErrorGuard.h"
#include "MessageBox.h"
#include "Paths.h"
#include "UserDates.h"
#include "caDiaryFile.h"
#include "frmExportView.h"
#include "frmFindView.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>
#include <optional>
#include <utility>

// The diary as an archive. The index is a cache of what the diary files
// say, kept in the user's cache folder and brought in line with the picture
// list after start-up and after every walk of the scan folder; Save Doc and
// Delete update it at once. The window never waits for it, except Export
// Diary, which needs every entry's date before it can put the book in order.

namespace {

// A refresh that reads this many diary files is a first build (or one after
// the index was thrown away): long enough to be worth a progress message.
constexpr int kShownRefresh = 200;

std::string ArchiveDatabasePath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // A folder that cannot be made leaves the index in memory for the run,
    // which the keeper says in the message panel.
    QDir().mkpath(folder);
    return QFile::encodeName(folder + QStringLiteral("/diary-index.sqlite")).toStdString();
}

// Where Export Diary first looks: the user's documents, or the home folder
// when there is no such folder.
QString DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

}  // namespace

void TciMain::ConnectArchive()
{
    FArchive = new TDiaryIndexKeeper(ArchiveDatabasePath(), UserDateSeparator(), this);
    FArchive->setObjectName(QStringLiteral("Archive"));
    ConnectGuarded(FArchive, &TDiaryIndexKeeper::ProgressChanged, this,
                   [this](int done, int total) { ArchiveProgress(done, total); });
    ConnectGuarded(FArchive, &TDiaryIndexKeeper::RefreshFinished, this,
                   [this](bool completed, int, int) { ArchiveRefreshed(completed); });
    ConnectGuarded(FArchive, &TDiaryIndexKeeper::NoteRaised, this,
                   [this](const QString& note) { ShowStatusMessage(note); });
}

// A snapshot of the list: the index follows what the list held at this
// moment, while the list itself may change again.
void TciMain::RefreshArchive()
{
    FArchive->Refresh(static_cast<const TStringList&>(*FView));
}

void TciMain::ArchiveProgress(int done, int total)
{
    if (total < kShownRefresh)
        return;
    FArchiveProgressShown = true;
    ShowStatusMessage(QStringLiteral("Indexing diary %1/%2").arg(done).arg(total));
}

void TciMain::ArchiveRefreshed(bool completed)
{
    if (!std::exchange(FArchiveProgressShown, false))
        return;
    ShowStatusMessage(completed ? QStringLiteral("Diary indexed") : QStringLiteral("Diary index not complete"));
}

TciFindView& TciMain::FindView()
{
    if (!FFindView) {
        FFindView = new TciFindView(*FArchive, this);
        FFindView->setObjectName(QStringLiteral("ciFindView"));
        ConnectGuarded(FFindView, &TciFindView::OpenPicture, this,
                       [this](const std::string& path) { FindViewOpenPicture(path); });
        ConnectGuarded(FFindView, &TciFindView::SlideShowOver, this,
                       [this](const std::vector<std::string>& paths) { FindViewSlideShow(paths); });
        ConnectGuarded(FFindView, &TciFindView::ExportOver, this,
                       [this](const std::vector<FoundEntry>& entries) { ExportBook(entries); });
    }
    return *FFindView;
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
    if (FView->IsValidIndex() && FileExists(FView->GetCurrentDocPath())) {
        shown = ToYearMonthDay(dtpDate->date());
    }
    FindView().ShowOnThisDay(OnThisDayDate(shown, LocalToday()));
}

// Every entry of the list, in the order of their dates. The book needs each
// entry's date, so the index first finishes what it is reading; the window
// goes on meanwhile, with the command off so that it is not asked twice.
void TciMain::ppmExportClick()
{
    ppmExport->setEnabled(false);
    FArchive->AfterPending([this] {
        ppmExport->setEnabled(true);
        Guarded([this] {
            FindQuery all;
            all.limit = 1 << 30;
            FindResult found = FArchive->Find(all);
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
    const std::string path = QFile::encodeName(target).toStdString();
    // A PDF replaces a file only when the user agrees; an HTML folder is
    // replaced only when it is empty or an earlier book (the exporter's rule).
    if (!html && !ConfirmOverwrite(path))
        return;
    const std::string scanFolder = FView->GetScanPath();
    if (html && LiesWithinFolder(path, scanFolder) &&
        MessageBox(QStringLiteral("The folder \"%1\" is inside the scan folder \"%2\": the next scan would list "
                                  "the book's pictures with your own. Export there anyway?")
                       .arg(target, QFile::decodeName(QByteArray::fromStdString(scanFolder))),
                   QStringLiteral("Warning"), kWarningQuestion) != MessageBoxResult::Yes)
        return;
    FExportFolder = QFileInfo(target).absolutePath();
    const ExportResult result =
        RunExport(this, ExportEntriesOf(entries), path, html ? TExportFormat::Html : TExportFormat::Pdf,
                  FEnvironment->GetAutoRotate());
    if (result.outcome == ExportResult::Outcome::Written)
        ShowStatusMessage(QStringLiteral("Exported %1 entries").arg(result.entries));
    else if (result.outcome == ExportResult::Outcome::Cancelled)
        ShowStatusMessage(QStringLiteral("Export cancelled"));
}

// A result becomes the current picture as a step would make it; a picture the
// list no longer holds is looked for by a new walk of the scan folder first.
void TciMain::FindViewOpenPicture(const std::string& picturePath)
{
    const int index = FView->IndexOf(picturePath);
    if (index >= 0) {
        FView->SetIndex(index);
        ShowStep();
        return;
    }
    StartScan(FView->GetScanPath(), {[this, picturePath] {
                                         const int found = FView->IndexOf(picturePath);
                                         if (found >= 0)
                                             FView->SetIndex(found);
                                     },
                                     {}});
}

// The usual show with the usual delay and direction, over the results in
// their order, starting with the first at once.
void TciMain::FindViewSlideShow(std::vector<std::string> picturePaths)
{
    FSlideShow->StartRoute(std::move(picturePaths), FEnvironment->GetSlideDelay());
    if (FEnvironment->GetSequenceType() == TStep::Previous)
        tbnPreviousClick();
    else
        tbnNextClick();
}

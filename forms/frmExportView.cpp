/*
 * Takes a diary export from the question of where it goes to its result. AskExportTarget turns the
 * file dialog's answer into a choice, KeepExportChoice stores that for the next time, and
 * DefaultExportOptions fills in what depends on the locale. RunExport then puts up a modal
 * progress dialog whose FExport does the work and reports back by signals. FRunning links the two
 * sides: while it is set, closing the dialog only asks for a cancel, and the export's end is what
 * clears it and closes the dialog.
 */
#include "frmExportView.h"

#include "CentreOverOwner.h"
#include "ErrorGuard.h"
#include "FixedDialog.h"
#include "MessageBox.h"
#include "Paths.h"
#include "UserDates.h"
#include "caDiaryFile.h"
#include "caEnvironment.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QStandardPaths>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

TciExportView::TciExportView(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ciExportView"));
    setWindowTitle(tr("Export Diary"));
    MakeFixedDialog(this, 320, 96);
    setModal(true);

    lbProgress = Place(new QLabel(this), "lbProgress", 12, 12, 296, 17);
    lbProgress->setTextFormat(Qt::PlainText);
    lbProgress->setAccessibleDescription(tr("Progress"));
    pgbProgress = Place(new QProgressBar(this), "pgbProgress", 12, 34, 296, 18);
    pgbProgress->setAccessibleName(tr("Export progress"));
    pgbProgress->setTextVisible(false);
    btnCancel = Place(new QPushButton(tr("Cancel"), this), "btnCancel", 233, 62, 75, 25);
    btnCancel->setAccessibleName(tr("Cancel"));
    // Keeps Enter from pressing Cancel by way of the dialog's default button.
    btnCancel->setAutoDefault(false);

    ConnectGuarded(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    ConnectGuarded(&FExport, &TDiaryExport::ProgressChanged, this,
                   [this](int done, int total) { ShowProgress(done, total); });
    ConnectGuarded(&FExport, &TDiaryExport::Finished, this,
                   [this](const ExportResult& result) { ExportFinished(result); });
}

// FExport's destructor cancels a worker still running and waits for it.
TciExportView::~TciExportView() = default;

// Resets what an earlier run left behind, starts the export and stays in exec() until
// ExportFinished closes the dialog. The result is returned by value, so it outlives the dialog.
ExportResult TciExportView::Run(std::vector<ExportEntry> entries, ExportOptions options)
{
    const int total = static_cast<int>(entries.size());
    FResult = ExportResult();
    FRunning = true;
    // Has to come before ShowProgress, which does nothing while the button is disabled.
    btnCancel->setEnabled(true);
    ShowProgress(0, total);
    FExport.Start(std::move(entries), std::move(options));
    CentreOverOwner(this);
    exec();
    if (FRunning) {
        // The loop was ended from outside, as when the application quits: the
        // worker's end will never be delivered, so it is waited for here.
        FRunning = false;
        // exec() leaves the dialog on screen when its loop is ended from outside, so it is hidden
        // before the wait.
        hide();
        FResult = FExport.Stop();
    }
    // Only a failure raises a box, and only now that the progress dialog is gone; any other
    // outcome is left to the caller to read from the result.
    if (FResult.outcome == ExportResult::Outcome::Failed)
        ShowErrorBox(QString::fromStdString(FResult.error));
    return FResult;
}

// Only requests the stop: the dialog stays open until Finished arrives. The disabled button also
// serves as the mark that a cancel is under way, which ShowProgress checks. Escape can lead here
// again meanwhile and merely repeats the request.
void TciExportView::btnCancelClick()
{
    if (!FRunning)
        return;
    FExport.Cancel();
    btnCancel->setEnabled(false);
    lbProgress->setText(tr("Cancelling\u2026"));
    lbProgress->setAccessibleName(lbProgress->text());
}

// While the export runs this does not close the dialog, because Run still needs the worker's
// result; ExportFinished closes it through done().
void TciExportView::reject()
{
    if (FRunning)
        btnCancelClick();
    else
        QDialog::reject();
}

void TciExportView::ShowProgress(int done, int total)
{
    if (!btnCancel->isEnabled())
        return;  // "Cancelling…" stays until the worker has ended
    // The upper end is at least 1, since QProgressBar shows a range of 0 to 0 as a busy indicator
    // instead of an empty bar.
    pgbProgress->setRange(0, std::max(total, 1));
    pgbProgress->setValue(std::min(done, total));
    // The text names the entry being worked on, one more than those done: with 5 entries, 0 done
    // reads "1 of 5", and 5 done is held at "5 of 5".
    lbProgress->setText(tr("Exporting %1 of %2").arg(std::min(done + 1, total)).arg(total));
    lbProgress->setAccessibleName(lbProgress->text());
}

void TciExportView::ExportFinished(const ExportResult& result)
{
    FResult = result;
    // Cleared before the dialog closes, because Run takes a flag still set after exec() to mean
    // that the loop was ended from outside.
    FRunning = false;
    done(result.outcome == ExportResult::Outcome::Written ? QDialog::Accepted : QDialog::Rejected);
}

namespace {

// Where Export Diary first looks: the user's documents, or the home folder
// when there is no such folder.
QString DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

}  // namespace

// Shows the file dialog with the stored answers filled in and reads the new ones back. The
// settings are only read here; the caller passes an accepted choice to KeepExportChoice.
std::optional<ExportChoice> AskExportTarget(QWidget* parent, const TEnvironment& settings)
{
    const QString pdfFilter = QCoreApplication::translate("ExportDialog", "PDF book (*.pdf)");
    const QString htmlFilter = QCoreApplication::translate("ExportDialog", "HTML folder (*)");
    QFileDialog dialog(parent, QCoreApplication::translate("ExportDialog", "Export Diary"));
    dialog.setObjectName(QStringLiteral("ExportDialog1"));
    // The check box is added to the dialog's own layout below, which works only with Qt's dialog
    // and not with the platform's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the window asks, as Save Picture As does
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({pdfFilter, htmlFilter});
    const QString last = QStringFromPath(settings.GetExportFolder());
    dialog.setDirectory(!last.isEmpty() && QDir(last).exists() ? last : DocumentsFolder());
    const bool html = settings.GetExportHtml();
    dialog.selectNameFilter(html ? htmlFilter : pdfFilter);
    //: The name first offered for the book's file or folder (".pdf" is added to a PDF book's)
    const QString name = QCoreApplication::translate("ExportDialog", "Diary");
    dialog.selectFile(html ? name : name + QStringLiteral(".pdf"));

    // Below the file type, across the dialog: the Qt dialog's own grid.
    auto* entryPerPage = new QCheckBox(QCoreApplication::translate("ExportDialog", "One entry per page"), &dialog);
    entryPerPage->setObjectName(QStringLiteral("chkEntryPerPage"));
    entryPerPage->setAccessibleName(entryPerPage->text());
    entryPerPage->setToolTip(QCoreApplication::translate(
        "ExportDialog", "Start every entry on a new page, as a printed book of single days"));
    entryPerPage->setChecked(settings.GetExportEntryPerPage());
    // rowCount() is the first row after those in use, so the box gets a new row of its own over
    // the full width.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(entryPerPage, grid->rowCount(), 0, 1, grid->columnCount());

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    ExportChoice choice;
    // The selected file type decides the format, not the ending of the typed name. The same
    // translated string was given to the dialog, so the comparison holds in each language.
    choice.format = dialog.selectedNameFilter() == htmlFilter ? TExportFormat::Html : TExportFormat::Pdf;
    QString target = dialog.selectedFiles().constFirst();
    // For a PDF, "Diary" becomes "Diary.pdf" and "notes.txt" becomes "notes.txt.pdf", while
    // "Book.PDF" stays as typed. An HTML folder's name is left alone.
    if (choice.format == TExportFormat::Pdf && !target.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        target += QStringLiteral(".pdf");
    choice.target = PathFromQString(target);
    choice.entryPerPage = entryPerPage->isChecked();
    return choice;
}

void KeepExportChoice(TEnvironment& settings, const ExportChoice& choice)
{
    // Keeps the folder that holds the book, for both formats: "/home/u/Diary.pdf" and the HTML
    // folder "/home/u/Diary" both give "/home/u", so the next dialog opens beside the last book.
    settings.SetExportFolder(PathFromQString(QFileInfo(QStringFromPath(choice.target)).absolutePath()));
    settings.SetExportHtml(choice.format == TExportFormat::Html);
    settings.SetExportEntryPerPage(choice.entryPerPage);
}

ExportOptions DefaultExportOptions(std::string target, TExportFormat format, bool autoRotate)
{
    const QLocale locale;
    ExportOptions options;
    options.format = format;
    options.target = std::move(target);
    options.dateSeparator = UserDateSeparator(locale);
    options.orientation = OrientationRuleFor(autoRotate);
    options.locale = locale;
    //: The title on a book's title page, and its name in the PDF file's properties
    options.title = QCoreApplication::translate("DiaryExport", "Diary");
    // Only the US system selects Letter; Qt has a separate value for UK imperial measures, so a
    // British locale gets A4.
    options.pageSize =
        QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter : QPageSize::A4);
    // The diary editor's own default, for text that names no font.
    QFont body(QStringLiteral("新細明體"));
    body.setPointSize(12);
    options.bodyFont = body;
    return options;
}

ExportResult RunExport(QWidget* parent, std::vector<ExportEntry> entries, ExportOptions options)
{
    // The dialog, and with it the export's worker, lives only for this call.
    TciExportView view(parent);
    return view.Run(std::move(entries), std::move(options));
}

ExportResult RunExport(QWidget* parent, std::vector<ExportEntry> entries, const std::string& target,
                       TExportFormat format, bool autoRotate)
{
    return RunExport(parent, std::move(entries), DefaultExportOptions(target, format, autoRotate));
}

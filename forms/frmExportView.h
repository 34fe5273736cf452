#pragma once
#include "DiaryExport.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class TEnvironment;

class QLabel;
class QProgressBar;
class QPushButton;

// The progress of "Export Diary…": "Exporting N of M", a progress bar and a
// Cancel button. It asks nothing itself; the main window chooses the entries
// and the target and calls RunExport. The dialog owns the export's worker for
// one run: Cancel, Escape and the close box ask the worker to stop, and the
// dialog closes itself once the worker has ended and removed what it wrote.
class TciExportView : public QDialog {
    Q_OBJECT
public:
    explicit TciExportView(QWidget* parent = nullptr);
    ~TciExportView() override;

    // Runs the export as a modal dialog and returns when the worker has
    // ended; when the application quits meanwhile, the worker is stopped and
    // waited for. A failed export's error has been shown in the error box by
    // then.
    ExportResult Run(std::vector<ExportEntry> entries, ExportOptions options);

    void btnCancelClick();
    // Escape and the close box: the export stops first, then the dialog closes.
    void reject() override;

    QLabel* lbProgress = nullptr;
    QProgressBar* pgbProgress = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void ShowProgress(int done, int total);
    void ExportFinished(const ExportResult& result);

    TDiaryExport FExport;
    ExportResult FResult;
    bool FRunning = false;
};

// What Export Diary's file dialog was answered with.
struct ExportChoice {
    std::string target;  // the PDF file (".pdf" added when missing) or the HTML folder
    TExportFormat format = TExportFormat::Pdf;
    bool entryPerPage = false;
};

// Export Diary's file dialog: a PDF book or an HTML folder, and a box for
// one entry a page. It opens where the last book went (else in the user's
// documents), with the kind and the box as they were answered then; nothing
// is written or asked beyond it. Empty when cancelled.
std::optional<ExportChoice> AskExportTarget(QWidget* parent, const TEnvironment& settings);
// Keeps the answer in settings, for the next time and the next run.
void KeepExportChoice(TEnvironment& settings, const ExportChoice& choice);

// The options of a book for the user's locale: long dates and the date
// separator of its short date format, Letter paper where US measures are
// used and A4 elsewhere, text without a font of its own in the editor's
// default font, pictures turned upright when autoRotate is on.
ExportOptions DefaultExportOptions(std::string target, TExportFormat format, bool autoRotate = true);

// What the main window calls: exports entries (in book order) to target
// with the progress dialog over parent, and returns the result. Nothing is
// asked; a failure is reported in the error box.
ExportResult RunExport(QWidget* parent, std::vector<ExportEntry> entries, ExportOptions options);
ExportResult RunExport(QWidget* parent, std::vector<ExportEntry> entries, const std::string& target,
                       TExportFormat format, bool autoRotate = true);

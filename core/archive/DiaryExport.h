#pragma once
#include "DiaryIndex.h"
#include "Picture.h"
#include "Worker.h"

#include <QFont>
#include <QLocale>
#include <QMetaType>
#include <QObject>
#include <QPageSize>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// "Export Diary…": the diary entries written as one book, either a PDF file
// or an HTML folder (index.html and a pictures/ folder of reduced JPEGs).
// Each entry becomes a heading (its date written long and its weather), its
// picture (never larger than its natural size) and its text with the
// formatting it was saved with. The book opens with a title page (the folder,
// the dates, the number of entries) and a contents list by year and month;
// the PDF numbers its pages and carries the contents as bookmarks as well.
// Entries are read one at a time when their turn comes, so memory stays flat
// however long the book is. The book is written under a temporary
// name beside the target and renamed into place at the end: a cancelled or
// failed export leaves no half-written book and any earlier book untouched.

enum class TExportFormat { Pdf, Html };

// One diary entry of the book.
struct ExportEntry {
    std::string docPath;
    std::string picturePath;  // empty: the entry has no picture
    // What the caller knows of the header (from the archive index); used only
    // when the diary file cannot be read, since the file's own header wins.
    std::optional<std::chrono::year_month_day> date;
    std::optional<TWeather> weather;
};

// The index's results as book entries, in the index's order (by date, entries
// without one last).
std::vector<ExportEntry> ExportEntriesOf(const std::vector<FoundEntry>& found);
// Puts entries in the book's order: by date, entries without a date last,
// then by diary path.
void SortIntoBookOrder(std::vector<ExportEntry>& entries);

// Whether path is folder or lies below it, both resolved on the disk (links
// followed, ".." taken after them; a part that does not exist yet is taken as
// written). An HTML book inside the scan folder would feed the next scan with
// its reduced copies of the pictures.
bool LiesWithinFolder(const std::string& path, const std::string& folder);

struct ExportOptions {
    TExportFormat format = TExportFormat::Pdf;
    // The PDF file, or the folder that receives index.html and pictures/. An
    // existing folder is replaced only when it is empty or an earlier book.
    std::string target;
    std::string dateSeparator = "/";  // of the diary headers
    TOrientationRule orientation = TOrientationRule::FollowExif;
    QLocale locale;  // for the long dates of the headings
    QFont bodyFont;  // for text that names no font of its own
    QPageSize pageSize{QPageSize::A4};
    QString title = QStringLiteral("Diary");
    // Every entry starts on a page of its own (in the HTML book, when
    // printed); otherwise an entry follows the one before it on its page.
    bool entryPerPage = false;
};

struct ExportResult {
    enum class Outcome { Written, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    int entries = 0;    // entries in the book
    int noted = 0;      // of them, entries with a note in place of what could not be exported
    int pages = 0;      // pages of a PDF book
    std::string error;  // why a failed export failed, naming the target
};
Q_DECLARE_METATYPE(ExportResult)

// Called after each entry with (entries done, entries in all).
using ExportProgress = std::function<void(int done, int total)>;
// Polled between entries and between pages; true ends the export, which then
// removes what it wrote.
using ExportCancelled = std::function<bool()>;

// Diary files larger than this keep only their header in the book: laying out
// hundreds of megabytes of text would take minutes and gigabytes.
inline constexpr std::int64_t kMaxExportedDiarySize = 16ll << 20;
// The resolution of the pictures in a PDF book: sharp in print and on screen,
// and a tenth of the size of a camera's full picture.
inline constexpr int kPdfPictureDpi = 150;
// A picture's natural size in a PDF book: one pixel a point (72 dpi), the
// size a screen shows it at. Files rarely state a resolution that means
// anything (cameras write 72 or 300 whatever the lens saw), so none is read.
inline constexpr double kPdfPointsPerPicturePixel = 1.0;
// The long side of the pictures of an HTML book, and their JPEG quality.
inline constexpr int kHtmlPictureSize = 1600;
inline constexpr int kHtmlPictureQuality = 85;

// Writes the book. Runs on any thread, and needs a QGuiApplication for fonts.
// A broken entry (a diary file that is missing, unreadable, binary, too large
// or whose header names an impossible date; a missing or damaged picture)
// never stops the export: what cannot be shown is replaced by a short note in
// the book. Never throws; failures come back in the result.
ExportResult ExportDiary(const std::vector<ExportEntry>& entries, const ExportOptions& options,
                         const ExportProgress& progress = {}, const ExportCancelled& cancelled = {});

// Runs ExportDiary on a worker thread of its own, so that the window stays
// responsive. One export at a time; the signals arrive through the event loop
// of the thread that created the object. Destroying it cancels a running
// export and waits for the worker, which removes what it wrote.
class TDiaryExport : public QObject {
    Q_OBJECT
public:
    explicit TDiaryExport(QObject* parent = nullptr);
    ~TDiaryExport() override;
    TDiaryExport(const TDiaryExport&) = delete;
    TDiaryExport& operator=(const TDiaryExport&) = delete;

    // Starts the export; throws std::logic_error while one is running.
    void Start(std::vector<ExportEntry> entries, ExportOptions options);
    // Asks a running export to stop at its next entry or page.
    void Cancel();
    // Cancels a running export and waits for its worker, for a caller that
    // can no longer wait for Finished (the application is quitting). Returns
    // the worker's result: a book finished meanwhile stays written. Signals
    // still queued from that export are not delivered.
    ExportResult Stop();
    bool Running() const { return FRunning; }

signals:
    void ProgressChanged(int done, int total);
    void Finished(const ExportResult& result);

private:
    bool FRunning = false;
    ExportResult FResult;   // the worker's, read after joining it
    TWorker FWorker{this};  // last: its run uses everything above
};

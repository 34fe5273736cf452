#include "DiaryExport.h"

#include "ArchiveText.h"
#include "AtomicFile.h"
#include "BinaryFile.h"
#include "DiaryExportBook.h"
#include "Exception.h"
#include "Files.h"
#include "Paths.h"
#include "RtfReader.h"
#include "caDiaryFile.h"

#include <QCoreApplication>
#include <QDate>
#include <QMetaObject>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

namespace {

// The same marker as the atomic writes of single files, so that the leftovers
// of an interrupted export look like those of an interrupted save.
constexpr std::string_view kTempMarker = ".tavrin-tmp-";
// The header is the first paragraph; no header runs past this.
constexpr std::uint64_t kHeaderPrefix = 64 << 10;

// The book's folder is its own business: the text of the failure is the
// same whichever format was asked for.
[[noreturn]] void CannotCreate(const std::string& target, const std::string& reason)
{
    throw Exception(CannotCreateText(target, reason));
}

// A reason of the export's own, in the language of the windows.
std::string Reason(const char* text)
{
    return QCoreApplication::translate("DiaryExport", text).toStdString();
}

[[noreturn]] void CannotCreate(const std::string& target, int error)
{
    CannotCreate(target, std::strerror(error));
}

std::string FolderOf(const std::string& path)
{
    const std::string folder = DirectoryPart(path);
    return folder.empty() ? std::string("./") : folder;
}

// A folder may be replaced by a new book when it holds nothing, or only what
// an earlier book holds: index.html and a pictures folder of plain files.
bool IsEmptyOrBook(const std::string& folder)
{
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = item.path().filename().string();
        if (name == "index.html" && item.is_regular_file(error) && !item.is_symlink(error))
            continue;
        if (name != "pictures" || item.is_symlink(error) || !item.is_directory(error))
            return false;
        for (const auto& picture : std::filesystem::directory_iterator(item.path(), error)) {
            if (picture.is_symlink(error) || !picture.is_regular_file(error))
                return false;
        }
        if (error)
            return false;
    }
    return !error;
}

// The temporary file or folder a book is written into, beside its target,
// and the rename that puts it in place. Until Commit the target is not
// touched; a target that is not committed has its temporary removed.
class TBookTarget {
public:
    TBookTarget(const std::string& target, TExportFormat format) : FTarget(target), FFormat(format)
    {
        if (target.empty() || target.back() == '/')
            CannotCreate(target, Reason(QT_TRANSLATE_NOOP("DiaryExport", "No file name was given")));
        FResolved = FFormat == TExportFormat::Pdf ? ResolveTarget(target) : target;
        FFolder = FolderOf(FResolved);
        FPrefix = "." + FileNamePart(FResolved) + std::string(kTempMarker);
        CheckTarget();

        const std::optional<TFileStatus> folder = StatusOf(FFolder);
        if (!folder)
            CannotCreate(FTarget, errno);
        if (folder->type != TFileType::Folder)
            CannotCreate(FTarget, ENOTDIR);
        if (IsWriteProtected(folder->mode))
            CannotCreate(FTarget, EACCES);

        std::string temp = FFolder + FPrefix + "XXXXXX";
        if (FFormat == TExportFormat::Pdf) {
            FFd = MakeTempFile(temp);
            if (FFd < 0)
                CannotCreate(FTarget, errno);
            FTemp = temp;
            if (!ChangeMode(FFd, FMode))
                CannotCreate(FTarget, errno);
        } else {
            if (!MakeTempFolder(temp))
                CannotCreate(FTarget, errno);
            FTemp = temp;
        }
    }

    ~TBookTarget()
    {
        if (FFd >= 0)
            CloseDescriptor(FFd);
        if (!FTemp.empty() && !FCommitted) {
            std::error_code ignored;
            std::filesystem::remove_all(FTemp, ignored);
        }
    }

    TBookTarget(const TBookTarget&) = delete;
    TBookTarget& operator=(const TBookTarget&) = delete;

    const std::string& Temp() const { return FTemp; }
    // The open temporary PDF file, handed over to its writer.
    int TakeFd() { return std::exchange(FFd, -1); }

    void Commit()
    {
        if (FFormat == TExportFormat::Pdf)
            CommitFile();
        else
            CommitFolder();
        FCommitted = true;
        SyncFolder(FFolder);
        RemoveStaleTemps();
    }

private:
    // What is at the target now, and whether a book may take its place. An
    // existing file or folder without write permission bits is the user's
    // protection and is honoured even for root.
    void CheckTarget()
    {
        const std::optional<TFileStatus> status = LinkStatusOf(FResolved);
        if (!status) {
            if (errno != ENOENT)
                CannotCreate(FTarget, errno);
            FMode = CreationMode(FFormat == TExportFormat::Pdf ? 0666 : 0777);
            FExists = false;
            return;
        }
        FExists = true;
        if (FFormat == TExportFormat::Pdf) {
            if (status->type == TFileType::Folder)
                CannotCreate(FTarget, EISDIR);
            if (status->type != TFileType::Regular)
                CannotCreate(FTarget, Reason(QT_TRANSLATE_NOOP("DiaryExport", "It is not a regular file")));
        } else {
            if (status->type != TFileType::Folder)
                CannotCreate(FTarget, Reason(QT_TRANSLATE_NOOP("DiaryExport", "It is not a folder")));
            if (!IsEmptyOrBook(FResolved))
                CannotCreate(FTarget,
                             Reason(QT_TRANSLATE_NOOP("DiaryExport",
                                                      "The folder holds other files; choose a new or empty folder")));
        }
        if (IsWriteProtected(status->mode))
            CannotCreate(FTarget, EACCES);
        FMode = status->mode;
    }

    void CommitFile()
    {
        CheckTarget();  // it may have changed while the book was written
        if (rename(FTemp.c_str(), FResolved.c_str()) != 0)
            CannotCreate(FTarget, errno);
    }

    void CommitFolder()
    {
        if (!ChangeMode(FTemp, CreationMode(0777)))
            CannotCreate(FTarget, errno);
        // One flush of the file system instead of one per picture: the book
        // is complete on disk before it takes the target's name.
        SyncFileSystemOf(FTemp);
        CheckTarget();
        if (!FExists || IsEmpty(FResolved)) {
            if (rename(FTemp.c_str(), FResolved.c_str()) != 0)
                CannotCreate(FTarget, errno);
            return;
        }
        // An earlier book: the two folders swap names in one step, and the
        // old book, now under the temporary name, goes.
        if (!ExchangePaths(FTemp, FResolved)) {
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                CannotCreate(FTarget, errno);
            // A file system without the exchange: the old book steps aside
            // first, and comes back when the new one cannot move in.
            const std::string aside = FTemp + "-old";
            if (rename(FResolved.c_str(), aside.c_str()) != 0)
                CannotCreate(FTarget, errno);
            if (rename(FTemp.c_str(), FResolved.c_str()) != 0) {
                const int error = errno;
                rename(aside.c_str(), FResolved.c_str());
                CannotCreate(FTarget, error);
            }
            FTemp = aside;
        }
        std::error_code ignored;
        std::filesystem::remove_all(FTemp, ignored);
    }

    static bool IsEmpty(const std::string& folder)
    {
        std::error_code error;
        return std::filesystem::is_empty(folder, error) && !error;
    }

    // Leftovers of exports of the same target that were killed.
    void RemoveStaleTemps() const
    {
        std::error_code error;
        for (const auto& item : std::filesystem::directory_iterator(FFolder, error)) {
            const std::string name = item.path().filename().string();
            if (name.size() != FPrefix.size() + 6 || name.compare(0, FPrefix.size(), FPrefix) != 0)
                continue;
            std::error_code ignored;
            if (FFormat == TExportFormat::Pdf ? item.is_regular_file(ignored) : item.is_directory(ignored))
                std::filesystem::remove_all(item.path(), ignored);
        }
    }

    std::string FTarget;    // as given, for messages
    std::string FResolved;  // what is replaced: a link to a PDF is written through
    TExportFormat FFormat;
    std::string FFolder;
    std::string FPrefix;
    std::string FTemp;
    int FFd = -1;
    unsigned FMode = 0;
    bool FExists = false;
    bool FCommitted = false;
};

QDate ToQDate(std::chrono::year_month_day date)
{
    return QDate(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                 static_cast<int>(static_cast<unsigned>(date.day())));
}

// A weather the program has no word for adds nothing. The heading is the
// book's, in the language of the windows: the weather word is the one the
// weather button shows.
// The weather comes as its stored number, -1 for none: GCC 12 warns of an
// uninitialised read of an optional weather here.
QString Heading(const std::optional<std::chrono::year_month_day>& date, int storedWeather, const QLocale& locale)
{
    QString text = QCoreApplication::translate("DiaryExport", "No date");
    if (date && date->ok()) {
        text = locale.toString(ToQDate(*date), QLocale::LongFormat);
    }
    // Without a weather, one that has no name either.
    const std::string name(WeatherName(WeatherFromStored(storedWeather)));
    if (!name.empty())
        text += QStringLiteral(" \u2013 ") + QCoreApplication::translate("TciMain", name.c_str(), "weather");
    return text;
}

QString ErrorText(const std::exception& error)
{
    return QString::fromStdString(EndedSentence(error.what()));
}

}  // namespace

std::string CannotCreateText(const std::string& target, const std::string& reason)
{
    return ArchiveText("MessageBox", "Cannot create file \"%1\". %2", {target, reason});
}

QString BookDate(std::chrono::year_month_day date, const QLocale& locale)
{
    // The long format without its day of the week, and without the comma or
    // blank that joined it to the rest ("dddd, d MMMM yyyy", "yyyy年M月d日dddd").
    QString format = locale.dateFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("dddd[,\\s]*")));
    format = format.trimmed();
    while (format.endsWith(u','))
        format.chop(1);
    return locale.toString(ToQDate(date), format);
}

bool TBookContents::Add(const BookEntry& entry, int page, double top)
{
    ++FEntries;
    const std::string folder = DirectoryPart(entry.docPath);
    if (!FFolder) {
        FFolder = folder;
    } else {
        // The common part, cut back to a whole folder name.
        size_t same = 0;
        while (same < FFolder->size() && same < folder.size() && (*FFolder)[same] == folder[same])
            ++same;
        if (same < FFolder->size() || same < folder.size()) {
            const size_t slash = FFolder->rfind('/', same == 0 ? 0 : same - 1);
            FFolder->resize(slash == std::string::npos ? 0 : slash + 1);
        }
    }

    const bool dated = entry.date && entry.date->ok();
    if (dated) {
        if (!FFirst || *entry.date < *FFirst)
            FFirst = entry.date;
        if (!FLast || *FLast < *entry.date)
            FLast = entry.date;
    }
    const int year = dated ? static_cast<int>(entry.date->year()) : 0;
    const unsigned month = dated ? static_cast<unsigned>(entry.date->month()) : 0;
    const bool opens = FMonths.empty() || FMonths.back().year != year || FMonths.back().month != month;
    if (opens) {
        Month next{year, month, {}, {}};
        const QString base = dated ? QStringLiteral("d%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10,
                                                                                                       QLatin1Char('0'))
                                   : QStringLiteral("undated");
        int repeat = 1;
        for (const Month& earlier : FMonths)
            repeat += earlier.year == year && earlier.month == month;
        next.anchor = repeat == 1 ? base : QStringLiteral("%1-%2").arg(base).arg(repeat);
        FMonths.push_back(std::move(next));
    }
    FMonths.back().entries.push_back(Mark{entry.heading, page, top});
    return opens;
}

QString TBookContents::Folder() const
{
    std::string folder = FFolder.value_or(std::string());
    if (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return QStringFromPath(folder);
}

QString TBookContents::DateRange(const QLocale& locale) const
{
    if (!FFirst)
        return {};
    if (*FFirst == *FLast)
        return BookDate(*FFirst, locale);
    return BookDate(*FFirst, locale) + QStringLiteral(" \u2013 ") + BookDate(*FLast, locale);
}

QString TBookContents::Count() const
{
    return QCoreApplication::translate("DiaryExport", "%n entries", nullptr, FEntries);
}

QString TBookContents::YearName(const Month& month)
{
    return month.month == 0 ? QCoreApplication::translate("DiaryExport", "No date") : QString::number(month.year);
}

QString TBookContents::MonthName(const Month& month, const QLocale& locale)
{
    return month.month == 0 ? QCoreApplication::translate("DiaryExport", "No date")
                            : locale.standaloneMonthName(static_cast<int>(month.month));
}

std::vector<ExportEntry> ExportEntriesOf(const std::vector<FoundEntry>& found)
{
    std::vector<ExportEntry> entries;
    entries.reserve(found.size());
    for (const FoundEntry& entry : found)
        entries.push_back(ExportEntry{entry.docPath, entry.picturePath, entry.date, entry.weather});
    return entries;
}

void SortIntoBookOrder(std::vector<ExportEntry>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const ExportEntry& a, const ExportEntry& b) {
        if (a.date.has_value() != b.date.has_value())
            return a.date.has_value();
        if (a.date && *a.date != *b.date)
            return *a.date < *b.date;
        return a.docPath < b.docPath;
    });
}

bool LiesWithinFolder(const std::string& path, const std::string& folder)
{
    namespace fs = std::filesystem;
    if (path.empty() || folder.empty())
        return false;
    // A part that cannot be resolved (no access) is compared as written.
    const auto resolved = [](const std::string& name) {
        std::error_code error;
        const fs::path absolute = fs::absolute(name, error);
        fs::path real = fs::weakly_canonical(absolute, error);
        if (error)
            real = absolute.lexically_normal();
        // "a/b/" and "a/b" are the same folder.
        return real.has_filename() ? real : real.parent_path();
    };
    const fs::path inner = resolved(path);
    const fs::path outer = resolved(folder);
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

QString BookText(const std::string& utf8)
{
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    for (QChar& ch : text) {
        const char16_t code = ch.unicode();
        if (code == u'\n' || code == u'\r' || code == QChar::ParagraphSeparator)
            ch = QChar::LineSeparator;
        else if ((code < 0x20 && code != u'\t') || code == 0x7F)
            ch = QChar::ReplacementCharacter;
    }
    return text;
}

std::optional<QImage> BookEntry::Picture(QSize size)
{
    if (!picture)
        return std::nullopt;
    try {
        const QSize natural = picture->NaturalSize();
        QSize fit = natural.scaled(size, Qt::KeepAspectRatio);
        if (fit.width() > natural.width() || fit.height() > natural.height())
            fit = natural;
        fit = fit.expandedTo(QSize(1, 1));
        QImage image = picture->Decode(fit);
        picture.reset();  // its bytes are not needed any more
        if (image.isNull())
            throw Exception(QCoreApplication::translate("DiaryExport", "Cannot load the picture").toStdString());
        if (image.size() != fit)
            image = image.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return image;
    } catch (const std::exception& error) {
        picture.reset();
        pictureNote =
            QCoreApplication::translate("DiaryExport", "The picture could not be shown: %1").arg(ErrorText(error));
        return std::nullopt;
    }
}

BookEntry LoadBookEntry(const ExportEntry& entry, const ExportOptions& options)
{
    BookEntry book;
    book.docPath = entry.docPath;
    std::optional<std::chrono::year_month_day> date = entry.date;
    int weather = entry.weather ? StoredWeather(*entry.weather) : -1;

    const auto takeHeader = [&](DiaryEntry parsed) {
        date = parsed.date;
        weather = parsed.weather ? StoredWeather(*parsed.weather) : -1;
        if (parsed.conversionError)
            book.headerNote = QCoreApplication::translate("DiaryExport", "The header could not be read in full: %1")
                                  .arg(ErrorText(*parsed.conversionError));
        return std::move(parsed.body);
    };
    try {
        const std::optional<TFileStatus> status = StatusOf(entry.docPath);
        if (status && status->type == TFileType::Regular && status->size > kMaxExportedDiarySize) {
            const BinaryFile file(entry.docPath);
            const auto prefix =
                file.IsOpen() ? file.Read(0, std::min<std::uint64_t>(file.Size(), kHeaderPrefix)) : std::nullopt;
            if (!prefix)
                throw Exception("Cannot open file \"" + entry.docPath + "\". " + std::strerror(EACCES));
            takeHeader(ParseDiary(ReadRtf(*prefix), options.dateSeparator));
            book.textNote =
                QCoreApplication::translate("DiaryExport",
                                            "The text is left out: at %1 MiB the diary file is too large for the book.")
                    .arg((status->size + (1 << 20) - 1) >> 20);
        } else {
            const std::string bytes =
                ReadWholeFile(entry.docPath, static_cast<unsigned long long>(kMaxExportedDiarySize));
            if (bytes.empty()) {
                date.reset();
                weather = -1;
                book.textNote = QCoreApplication::translate("DiaryExport", "The diary file is empty.");
            } else if (bytes.rfind("{\\rtf", 0) != 0 && bytes.find('\0') != std::string::npos) {
                date.reset();
                weather = -1;
                book.textNote = QCoreApplication::translate(
                    "DiaryExport", "The text is left out: the diary file holds binary data, not text.");
            } else {
                book.body = takeHeader(ParseDiary(ReadRtf(bytes), options.dateSeparator));
            }
        }
    } catch (const std::exception& error) {
        book.body = RichDocument();
        book.textNote =
            QCoreApplication::translate("DiaryExport", "The text could not be read: %1").arg(ErrorText(error));
    }
    book.heading = Heading(date, weather, options.locale);
    book.date = date;

    if (!entry.picturePath.empty()) {
        try {
            book.picture = TPictureFile::Open(entry.picturePath, options.orientation);
        } catch (const std::exception& error) {
            book.pictureNote =
                QCoreApplication::translate("DiaryExport", "The picture could not be shown: %1").arg(ErrorText(error));
        }
    }
    return book;
}

ExportResult ExportDiary(const std::vector<ExportEntry>& entries, const ExportOptions& options,
                         const ExportProgress& progress, const ExportCancelled& cancelled)
{
    ExportResult result;
    const auto stop = [&] { return cancelled && cancelled(); };
    try {
        TBookTarget target(options.target, options.format);
        const int total = static_cast<int>(entries.size());
        // Declared after the target, so that it is closed before a cancelled
        // or failed target removes its temporary.
        std::unique_ptr<TBookWriter> book = options.format == TExportFormat::Pdf
                                                ? MakePdfBook(target.TakeFd(), options.target, options, total)
                                                : MakeHtmlBook(target.Temp(), options, total);
        for (int number = 0; number < total; ++number) {
            if (stop()) {
                result.outcome = ExportResult::Outcome::Cancelled;
                return result;
            }
            BookEntry entry = LoadBookEntry(entries[static_cast<size_t>(number)], options);
            if (!book->Add(entry, number, cancelled)) {
                result.outcome = ExportResult::Outcome::Cancelled;
                return result;
            }
            ++result.entries;
            if (entry.Noted())
                ++result.noted;
            if (progress)
                progress(number + 1, total);
        }
        if (stop()) {
            result.outcome = ExportResult::Outcome::Cancelled;
            return result;
        }
        book->Finish();
        result.pages = book->Pages();
        book.reset();
        target.Commit();
        result.outcome = ExportResult::Outcome::Written;
    } catch (const std::exception& error) {
        result.outcome = ExportResult::Outcome::Failed;
        result.error = error.what();
    } catch (...) {
        result.outcome = ExportResult::Outcome::Failed;
        result.error =
            CannotCreateText(options.target, QCoreApplication::translate("MessageBox", "Unknown error").toStdString());
    }
    return result;
}

TDiaryExport::TDiaryExport(QObject* parent) : QObject(parent)
{
    qRegisterMetaType<ExportResult>();
}

TDiaryExport::~TDiaryExport()
{
    // The worker stops at its next entry or page and removes what it wrote.
    // Deliveries still queued for this object are dropped with it.
    FWorker.RequestStop();
    FWorker.Wait();
}

void TDiaryExport::Start(std::vector<ExportEntry> entries, ExportOptions options)
{
    if (FRunning)
        throw std::logic_error("An export is already running");
    FRunning = true;
    FWorker.Start([this, entries = std::move(entries), options = std::move(options)](std::stop_token stop, TRun run) {
        FResult = ExportDiary(
            entries, options,
            [this, run](int done, int total) {
                FWorker.Deliver(run, [this, done, total] { emit ProgressChanged(done, total); });
            },
            [stop] { return stop.stop_requested(); });
        FWorker.Deliver(run, [this, result = FResult] {
            FRunning = false;
            emit Finished(result);
        });
    });
}

void TDiaryExport::Cancel()
{
    FWorker.RequestStop();
}

ExportResult TDiaryExport::Stop()
{
    FWorker.RequestStop();
    FWorker.Wait();
    // Signals still queued from this export are dropped.
    if (std::exchange(FRunning, false))
        FWorker.Supersede();
    return FResult;
}

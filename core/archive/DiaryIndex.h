#pragma once
#include "DiarySearch.h"
#include "PictureFingerprint.h"
#include "ReattachOffer.h"
#include "Weather.h"

#include <QString>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// How much of a diary file the index could take in.
enum class EntryText {
    Read,        // header and text indexed
    TooLarge,    // above kMaxIndexedDiarySize: header only, no text
    Binary,      // not RTF and not text: no text
    Unreadable,  // could not be opened or read: no header, no text; tried again at every refresh
};

// Diary files above this size keep their header in the index but not their
// text: no person writes 16 MiB of diary, and reading hundreds of megabytes
// at every change would stall the refresh.
inline constexpr std::int64_t kMaxIndexedDiarySize = 16ll << 20;

struct FindQuery {
    std::string text;                                 // as typed; empty finds every entry
    std::optional<std::chrono::year_month_day> from;  // inclusive
    std::optional<std::chrono::year_month_day> to;    // inclusive
    std::optional<TWeather> weather;                  // none = any
    int limit = 500;                                  // the most entries returned
};

struct FoundEntry {
    std::string docPath;
    std::string picturePath;
    std::optional<std::chrono::year_month_day> date;
    std::optional<TWeather> weather;
    EntryText text = EntryText::Read;
    Snippet snippet;  // one line; its marks are byte ranges (Utf16Spans converts them)
};

struct FindResult {
    std::vector<FoundEntry> entries;  // by date (entries without one last), then by path
    bool truncated = false;           // more entries matched than the limit
    bool shortened = false;           // the text was cut to kMaxSearchTerms terms of kMaxTermLength characters
    std::string note;                 // why the search could not run; empty when it did
    // Why the answer may lack entries although the search ran: the index is
    // kept for this run only and starts empty each run. Empty when not.
    std::string indexNote;
};

struct RefreshSummary {
    int candidates = 0;  // pictures looked at
    int found = 0;       // diary files among them
    int read = 0;        // diary files read because they were new or changed
    int removed = 0;     // rows of diary files that are gone
    int unreadable = 0;
    bool cancelled = false;
    bool failed = false;  // the database could not be brought up to date
    std::string note;     // for the message panel; empty when all went well
};

// Called with (files read, files to read) while a refresh reads diary files.
using RefreshProgress = std::function<void(int done, int total)>;
// Polled every thousand pictures while looking and before each file read;
// true ends the refresh early. What was read so far stays in the index.
using RefreshCancelled = std::function<bool()>;

// The archive index over one database connection: a cache of every diary
// file's header and plain text, kept in SQLite with two FTS5 indexes (whole
// words with case and accents folded, and pairs of characters for
// substrings of Chinese, Japanese and other text written without spaces).
// The diary files stay the only store of the user's words; nothing here
// writes to them, and the database may be thrown away and rebuilt at any
// time.
//
// Opening never fails: a missing, corrupt or foreign database is rebuilt,
// and a path where no database can live (a folder, a read-only folder), a
// database another connection or process holds, and a disk that fills up or
// fails while a refresh writes give a database for this run only, in a
// private temporary folder removed with the object; Note() says which. A
// database another process holds is never deleted. No method throws;
// failures come back as notes.
//
// A connection belongs to the thread that created the object. One object
// writes (the refresh worker); others may read the same database at the same
// time through OpenForReading.
class TDiaryIndex {
public:
    // Opens the database at path for writing, repairing it as needed.
    // dateSeparator is the user's date separator for reading diary headers.
    TDiaryIndex(const std::string& path, std::string dateSeparator);
    ~TDiaryIndex();
    TDiaryIndex(const TDiaryIndex&) = delete;
    TDiaryIndex& operator=(const TDiaryIndex&) = delete;

    // A second connection to the database a writer opened (its
    // DatabaseName()), for queries only; it never repairs or rebuilds.
    static std::unique_ptr<TDiaryIndex> OpenForReading(const QString& databaseName);

    // What opening had to do, for the message panel; empty when nothing.
    const std::string& Note() const { return FNote; }
    // The database actually used: the path given, or the one kept for this
    // run after a fall-back.
    const QString& DatabaseName() const { return FDatabaseName; }
    // Whether the index is kept for this run only (in $XDG_RUNTIME_DIR,
    // memory on most systems, or else the temporary folder).
    bool InMemory() const { return FInMemory; }
    // Whether the connection can be used at all.
    bool IsOpen() const { return FOpen; }
    // Raised each time the database is thrown away and made anew, so that
    // readers know to reconnect.
    int Generation() const { return FGeneration; }

    // Brings the index in line with the diary files of the pictures, in list
    // order: a picture's diary file is its path with the extension replaced
    // by ".doc", and a diary file two pictures share belongs to the first.
    // Looks at each candidate once (one stat) and reads only new and changed
    // files; rows of diary files no picture leads to any more are removed.
    RefreshSummary Refresh(const std::vector<std::string>& picturePaths, const RefreshProgress& progress = {},
                           const RefreshCancelled& cancelled = {});

    // Reads one diary file again at once (after Save Doc); a file that does
    // not exist is forgotten. Returns a note, empty when all went well.
    std::string Update(const std::string& docPath, const std::string& picturePath);
    // Drops one diary file's row (after Delete).
    std::string Forget(const std::string& docPath);

    // After a refresh with the list of a walk of scanFolder: the diary files
    // inside scanFolder that no picture leads to any more, whose picture is
    // gone and whose picture's fingerprint is that of exactly one picture of
    // the list without an entry (and no other such diary file matches that
    // picture), leaving out the pairs the person declined. Costs one query
    // when no diary file was left behind; else a stat of each picture
    // without an entry and a fingerprint of those of a matching size. The
    // fingerprints of diary files that are gone are dropped on the way.
    std::vector<TReattachOffer> FindMovedPictures(const std::vector<std::string>& picturePaths,
                                                  const std::string& scanFolder,
                                                  const RefreshCancelled& cancelled = {});
    // The diary file was moved from oldDocPath to newDocPath beside
    // picturePath: the old row and fingerprint go, the new ones are taken.
    std::string Reattached(const std::string& oldDocPath, const std::string& newDocPath,
                           const std::string& picturePath);
    // The person declined these moves: FindMovedPictures leaves them out
    // from now on.
    std::string Decline(const std::vector<TReattachOffer>& offers);
    // The fingerprint kept for a diary file's picture, for tests.
    std::optional<TPictureFingerprint> PrintOf(const std::string& docPath);

    FindResult Find(const FindQuery& query);
    // Entries whose header date falls on month/day in any year, year itself
    // included, newest first. On 28 February of a year (year) without
    // 29 February, the entries of 29 February show too.
    FindResult OnThisDay(unsigned month, unsigned day, int year);
    // Every entry whose header date falls in year, by date and then by path:
    // the calendar's marks. Entries carry no snippet.
    FindResult EntriesOfYear(int year);

    // Rows in the index, for tests and figures.
    int Count();

    // Gives a connection opened elsewhere the tokenizers the index's
    // full-text tables are made with (the benchmarks feed such tables
    // directly); false when they cannot be added.
    static bool AddTokenizers(const QString& connectionName);

    // From now on, databases opened at a path fail to grow beyond pages
    // pages, as on a full disk; 0 lifts the limit. Databases kept for the run
    // are never limited. For tests: a full disk cannot be had on demand.
    static void SimulateFullDiskAt(int pages);

private:
    struct RunFolder;

    TDiaryIndex();
    bool OpenConnection(const QString& databaseName);
    void CloseConnection();
    void CreateSchema();
    std::string SchemaProblem(bool& empty);
    void OpenForWriting();
    void Rebuild(const std::string& why);
    void FallBackToMemory(const std::string& why);
    void OpenRunDatabase();
    void LimitPages();
    void LoadKnownRows();
    RefreshSummary RefreshOnce(const std::vector<std::string>& picturePaths, const RefreshProgress& progress,
                               const RefreshCancelled& cancelled);
    FindResult Select(const QString& sql, const std::vector<QVariant>& values, int limit,
                      const std::vector<SearchTerm>& terms);

    std::unique_ptr<RunFolder> FRunFolder;  // of the database kept for this run
    QString FConnection;
    QString FDatabaseName;
    std::string FPath;
    std::string FDateSeparator;
    std::string FNote;
    bool FOpen = false;
    bool FInMemory = false;
    bool FReader = false;
    int FGeneration = 0;

    // The rows by stamp, kept by the writer between refreshes.
    struct KnownRow {
        long long id = 0;
        long long pictureHash = 0;
        bool seen = false;
    };
    std::unordered_map<long long, KnownRow> FKnown;
    bool FKnownValid = false;
    long long FDataVersion = -1;
};

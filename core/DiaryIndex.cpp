#include "DiaryIndex.h"

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "Exception.h"
#include "FileStamp.h"
#include "RtfReader.h"
#include "Utf8.h"
#include "caDiaryFile.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "TvDx": tells our databases from any other SQLite file at the same path.
constexpr int kApplicationId = 0x54764478;
// Raised whenever the tables change; a database of another version is rebuilt.
constexpr int kSchemaVersion = 2;

// Enough of a huge diary file to read its header.
constexpr std::int64_t kHeaderPrefix = 64 << 10;

// A refresh commits at least this often, so that readers see its progress and
// a cancelled refresh keeps what it read.
constexpr auto kCommitInterval = std::chrono::seconds(2);
constexpr auto kProgressInterval = std::chrono::milliseconds(250);

// SQLite's primary result codes that mean the database itself is unusable.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteIoErr = 10;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADb = 26;

const char* const kSchema[] = {
    // One row per diary file. date is yyyymmdd and monthDay mmdd of the
    // header's date, NULL without one; mtime is in nanoseconds.
    "CREATE TABLE entries("
    " id INTEGER PRIMARY KEY,"
    " docPath BLOB NOT NULL UNIQUE,"
    " picturePath BLOB NOT NULL,"
    " date INTEGER,"
    " monthDay INTEGER,"
    " weather INTEGER,"
    " size INTEGER NOT NULL,"
    " mtime INTEGER NOT NULL,"
    " text INTEGER NOT NULL,"
    // Hashes that let a refresh compare rows without reading their paths:
    // of docPath, size and mtime, and of picturePath.
    " stamp INTEGER NOT NULL,"
    " pictureHash INTEGER NOT NULL)",
    "CREATE INDEX entries_order ON entries(date IS NULL, date, docPath)",
    "CREATE INDEX entries_monthDay ON entries(monthDay)",
    // The refresh reads every row's stamp: from this index it reads a few
    // pages instead of the whole table.
    "CREATE INDEX entries_stamp ON entries(stamp, pictureHash)",
    // The plain text apart from the small columns, so that filtering and
    // ordering read compact pages. grams marks texts with characters of a
    // spaceless script: only they enter the trigram index.
    "CREATE TABLE texts(id INTEGER PRIMARY KEY, body TEXT NOT NULL, grams INTEGER NOT NULL)",
    "CREATE VIRTUAL TABLE words USING fts5(body, content='texts', content_rowid='id',"
    " tokenize='unicode61 remove_diacritics 2', columnsize=0)",
    "CREATE VIRTUAL TABLE grams USING fts5(body, content='texts', content_rowid='id',"
    " tokenize='trigram', columnsize=0)",
    // Each character of the text begins a trigram, thanks to two blanks
    // after the text: substrings of one and two characters are then the
    // trigrams that begin with them, listed by grams_instances.
    "CREATE VIRTUAL TABLE grams_instances USING fts5vocab(grams, 'instance')",
    "CREATE TRIGGER texts_insert AFTER INSERT ON texts BEGIN"
    " INSERT INTO words(rowid, body) VALUES(new.id, new.body);"
    " INSERT INTO grams(rowid, body) SELECT new.id, new.body || '  ' WHERE new.grams;"
    " END",
    "CREATE TRIGGER texts_delete AFTER DELETE ON texts BEGIN"
    " INSERT INTO words(words, rowid, body) VALUES('delete', old.id, old.body);"
    " INSERT INTO grams(grams, rowid, body) SELECT 'delete', old.id, old.body || '  ' WHERE old.grams;"
    " END",
    "CREATE TRIGGER entries_delete AFTER DELETE ON entries BEGIN"
    " DELETE FROM texts WHERE id = old.id;"
    " END",
};

// A failed statement; caught before it reaches the caller.
struct SqlFailure {
    int code = 0;
    std::string message;
};

[[noreturn]] void Fail(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    std::string message = error.databaseText().toStdString();
    if (message.empty())
        message = error.text().toStdString();
    throw SqlFailure{ok ? code & 0xFF : 0, message};
}

QSqlQuery Prepare(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        Fail(query.lastError());
    return query;
}

void Exec(QSqlQuery& query)
{
    if (!query.exec())
        Fail(query.lastError());
}

QSqlQuery Exec(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        Fail(query.lastError());
    return query;
}

QString Text(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Paths are stored as the bytes the file system knows them by: a name that
// is not valid UTF-8 (copied from an old FAT drive, say) still leads back
// to its file.
QByteArray Bytes(const std::string& path)
{
    return QByteArray(path.data(), static_cast<qsizetype>(path.size()));
}

// A text column read as bytes (CAST AS BLOB) or as text.
std::string Utf8(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return value.toString().toStdString();
}

int DateKey(std::chrono::year_month_day date)
{
    return static_cast<int>(date.year()) * 10000 + static_cast<int>(static_cast<unsigned>(date.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(date.day()));
}

std::optional<std::chrono::year_month_day> DateOfKey(const QVariant& value)
{
    if (value.isNull())
        return std::nullopt;
    const int key = value.toInt();
    const std::chrono::year_month_day date{std::chrono::year(key / 10000),
                                           std::chrono::month(static_cast<unsigned>(key / 100 % 100)),
                                           std::chrono::day(static_cast<unsigned>(key % 100))};
    return date.ok() ? std::optional(date) : std::nullopt;
}

// Pages read through a mapping instead of a read call each, and a cache that
// holds the small tables and the index pages a query walks.
void ApplySpeedSettings(const QSqlDatabase& db)
{
    Exec(db, "PRAGMA mmap_size = 1073741824");
    Exec(db, "PRAGMA cache_size = -32768");
}

bool IsDamage(int code)
{
    return code == kSqliteCorrupt || code == kSqliteNotADb || code == kSqliteReadOnly || code == kSqliteCantOpen;
}

// Still busy after the busy timeout: another connection is writing the
// database, which is in use, not damaged.
bool IsInUse(int code)
{
    return code == kSqliteBusy || code == kSqliteLocked;
}

bool IsOutOfSpace(int code)
{
    return code == kSqliteFull || code == kSqliteIoErr;
}

const char* const kInUse = "it is locked, in use by another copy of Tavrin or another program";

// Set by tests only; see SimulateFullDiskAt.
std::atomic<int> gPageLimit{0};

// Whether another process holds a lock on the database or on its shared
// memory file, as SQLite does for as long as it has a write-ahead-logged
// database open, and for a transaction otherwise. Locks of this process do
// not count: F_GETLK never reports them. Closing the probe drops this
// process's own locks on the file, which is why it runs only before the
// files are deleted anyway.
bool HeldByAnotherProcess(const std::string& path)
{
    for (const char* suffix : {"", "-shm"}) {
        const int handle = open((path + suffix).c_str(), O_RDONLY | O_CLOEXEC);
        if (handle < 0)
            continue;
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        const bool held = fcntl(handle, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
        close(handle);
        if (held)
            return true;
    }
    return false;
}

// Deletes the database at path and SQLite's companions of it, only our own
// files and only when no other process holds them; false when one does.
bool RemoveDatabaseFiles(const std::string& path)
{
    if (HeldByAnotherProcess(path))
        return false;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const std::string file = path + suffix;
        struct stat st {};
        if (lstat(file.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            unlink(file.c_str());
    }
    return true;
}

// The folders of indexes kept for one run are named so, and hold a file
// their run keeps locked while it lasts.
constexpr std::string_view kRunFolderPrefix = "tavrin-index-";
constexpr const char* kRunLockName = "/owner.lock";

// Removes the run folders under base that no running process holds: a run
// that crashed left them behind. A folder without its lock file is being
// made and stays.
void ClearAbandonedRunFolders(const std::string& base)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kRunFolderPrefix, 0) != 0)
            continue;
        const std::string folder = entry.path().string();
        struct stat st {};
        if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
            continue;
        const int lock = open((folder + kRunLockName).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (lock < 0)
            continue;
        if (flock(lock, LOCK_EX | LOCK_NB) == 0)
            std::filesystem::remove_all(folder, error);
        close(lock);
    }
}

bool HasSpacelessScript(std::string_view text)
{
    // Every such script lies at U+0E00 or above: three bytes or more in UTF-8.
    for (std::size_t pos = 0; pos < text.size();) {
        if (static_cast<unsigned char>(text[pos]) < 0xE0) {
            ++pos;
            continue;
        }
        if (IsSpacelessScript(NextCodePoint(text, pos)))
            return true;
    }
    return false;
}

// FNV-1a: stable from build to build, unlike std::hash, since the hashes
// are stored.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 0xcbf29ce484222325ull)
{
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

qlonglong HashOf(std::string_view text)
{
    return static_cast<qlonglong>(Fnv1a(text));
}

qlonglong StampKey(std::string_view docPath, std::int64_t size, std::int64_t mtime)
{
    char numbers[16];
    std::memcpy(numbers, &size, 8);
    std::memcpy(numbers + 8, &mtime, 8);
    return static_cast<qlonglong>(Fnv1a(std::string_view(numbers, sizeof numbers), Fnv1a(docPath)));
}

// What the index keeps of one diary file.
struct IndexedFile {
    bool gone = false;
    TFileStamp stamp;
    EntryText text = EntryText::Read;
    std::optional<std::chrono::year_month_day> date;
    std::optional<int> weather;
    std::string body;
};

void TakeHeader(IndexedFile& file, std::string_view bytes, const std::string& dateSeparator, bool keepText)
{
    DiaryEntry entry = ParseDiary(ReadRtf(bytes), dateSeparator);
    file.date = entry.date;
    file.weather = entry.weather;
    if (keepText)
        file.body = entry.body.PlainText();
}

// Reads one diary file whose stat gave stamp. Never throws.
IndexedFile ReadIndexedFile(const std::string& path, TFileStamp stamp, const std::string& dateSeparator)
{
    IndexedFile file;
    file.stamp = stamp;
    try {
        if (stamp.size > kMaxIndexedDiarySize) {
            file.text = EntryText::TooLarge;
            const BinaryFile handle(path);
            if (!handle.IsOpen()) {
                file.text = EntryText::Unreadable;
            } else if (const auto prefix = handle.Read(0, std::min<std::uint64_t>(handle.Size(), kHeaderPrefix))) {
                TakeHeader(file, *prefix, dateSeparator, false);
            }
        } else {
            const std::string bytes = ReadWholeFile(path, static_cast<unsigned long long>(kMaxIndexedDiarySize));
            if (bytes.rfind("{\\rtf", 0) != 0 && bytes.find('\0') != std::string::npos)
                file.text = EntryText::Binary;
            else
                TakeHeader(file, bytes, dateSeparator, true);
        }
    } catch (const std::exception&) {
        file.text = EntryText::Unreadable;
    }
    if (file.text == EntryText::Unreadable) {
        struct stat st {};
        file.gone = stat(path.c_str(), &st) != 0 && errno == ENOENT;
    }
    return file;
}

// Writes rows of the entries and texts tables with statements prepared once.
class RowWriter {
public:
    explicit RowWriter(const QSqlDatabase& db)
        : FDelete(Prepare(db, "DELETE FROM entries WHERE docPath = ?")),
          FInsert(Prepare(db, "INSERT INTO entries(docPath, picturePath, date, monthDay, weather, size, mtime, text,"
                              " stamp, pictureHash) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
          FInsertText(Prepare(db, "INSERT INTO texts(id, body, grams) VALUES(?, ?, ?)"))
    {
    }

    // Returns whether there was a row.
    bool Forget(const std::string& docPath)
    {
        FDelete.bindValue(0, Bytes(docPath));
        Exec(FDelete);
        return FDelete.numRowsAffected() > 0;
    }

    // known: the index may have a row for docPath already.
    // Returns the row's id.
    qlonglong Put(const std::string& docPath, const std::string& picturePath, const IndexedFile& file,
                  bool known = true)
    {
        if (known)
            Forget(docPath);
        const QVariant noInt = QVariant(QMetaType::fromType<int>());
        FInsert.bindValue(0, Bytes(docPath));
        FInsert.bindValue(1, Bytes(picturePath));
        FInsert.bindValue(2, file.date ? QVariant(DateKey(*file.date)) : noInt);
        FInsert.bindValue(3, file.date ? QVariant(DateKey(*file.date) % 10000) : noInt);
        FInsert.bindValue(4, file.weather ? QVariant(*file.weather) : noInt);
        // An unreadable file gets a size no file has, so that the next
        // refresh tries it again.
        const std::int64_t size = file.text == EntryText::Unreadable ? -1 : file.stamp.size;
        FInsert.bindValue(5, QVariant(static_cast<qlonglong>(size)));
        FInsert.bindValue(6, QVariant(static_cast<qlonglong>(file.stamp.modifiedNs)));
        FInsert.bindValue(7, static_cast<int>(file.text));
        FInsert.bindValue(8, StampKey(docPath, size, file.stamp.modifiedNs));
        FInsert.bindValue(9, HashOf(picturePath));
        Exec(FInsert);
        const qlonglong id = FInsert.lastInsertId().toLongLong();
        FInsertText.bindValue(0, id);
        FInsertText.bindValue(1, Text(file.body));
        FInsertText.bindValue(2, HasSpacelessScript(file.body) ? 1 : 0);
        Exec(FInsertText);
        return id;
    }

private:
    QSqlQuery FDelete;
    QSqlQuery FInsert;
    QSqlQuery FInsertText;
};

// A transaction that rolls back unless committed.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db) : FDb(std::move(db))
    {
        if (!FDb.transaction())
            Fail(FDb.lastError());
    }
    ~Transaction()
    {
        if (FOpen)
            FDb.rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit()
    {
        if (!FDb.commit())
            Fail(FDb.lastError());
        FOpen = false;
    }
    // Commits and opens the next transaction.
    void Renew()
    {
        Commit();
        if (!FDb.transaction())
            Fail(FDb.lastError());
        FOpen = true;
    }

private:
    QSqlDatabase FDb;
    bool FOpen = true;
};

// One folder at a time stays open, so that each candidate costs one
// fstatat of a bare name instead of a walk down its whole path.
class FolderStat {
public:
    ~FolderStat() { Close(); }
    // stat of folder + name; false when there is no regular file.
    bool Stat(std::string_view folder, const std::string& name, const std::string& fullPath, struct stat& st)
    {
        if (folder != FFolder) {
            Close();
            FFolder = std::string(folder);
            FHandle = open(FFolder.empty() ? "." : FFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        }
        const int result = FHandle >= 0 ? fstatat(FHandle, name.c_str(), &st, 0) : stat(fullPath.c_str(), &st);
        return result == 0 && S_ISREG(st.st_mode);
    }

private:
    void Close()
    {
        if (FHandle >= 0)
            close(FHandle);
        FHandle = -1;
    }
    std::string FFolder;
    int FHandle = -1;
};

std::atomic<unsigned> gConnectionNumber{0};

QString NewConnectionName()
{
    return QStringLiteral("tavrin-index-%1").arg(++gConnectionNumber);
}

std::string Plural(int count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

}  // namespace

// The private folder of an index kept for one run. $XDG_RUNTIME_DIR is
// memory on most systems and is the user's own; the temporary folder serves
// where there is none.
struct TDiaryIndex::RunFolder {
    std::string path;
    int lock = -1;  // held while the folder is in use

    RunFolder() = default;
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    ~RunFolder()
    {
        std::error_code error;
        if (!path.empty())
            std::filesystem::remove_all(path, error);
        if (lock >= 0)
            close(lock);
    }

    static std::unique_ptr<RunFolder> Make()
    {
        std::vector<std::string> bases;
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
            bases.emplace_back(runtime);
        bases.push_back(QDir::tempPath().toStdString());
        for (const std::string& base : bases) {
            ClearAbandonedRunFolders(base);
            std::string pattern = base + "/" + std::string(kRunFolderPrefix) + "XXXXXX";
            if (!mkdtemp(pattern.data()))  // readable by the user alone
                continue;
            auto folder = std::make_unique<RunFolder>();
            folder->path = pattern;
            folder->lock = open((pattern + kRunLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (folder->lock >= 0 && flock(folder->lock, LOCK_EX | LOCK_NB) == 0)
                return folder;
        }
        return nullptr;
    }
};

TDiaryIndex::TDiaryIndex() = default;

TDiaryIndex::TDiaryIndex(const std::string& path, std::string dateSeparator)
    : FPath(path), FDateSeparator(std::move(dateSeparator))
{
    OpenForWriting();
}

TDiaryIndex::~TDiaryIndex()
{
    CloseConnection();
}

std::unique_ptr<TDiaryIndex> TDiaryIndex::OpenForReading(const QString& databaseName)
{
    std::unique_ptr<TDiaryIndex> index(new TDiaryIndex());
    index->FReader = true;
    index->FDatabaseName = databaseName;
    try {
        if (!index->OpenConnection(databaseName))
            throw SqlFailure{0, "the database cannot be opened"};
        const QSqlDatabase db = QSqlDatabase::database(index->FConnection, false);
        Exec(db, "PRAGMA query_only = 1");
        ApplySpeedSettings(db);
        bool empty = false;
        const std::string problem = index->SchemaProblem(empty);
        if (!problem.empty() || empty)
            throw SqlFailure{0, empty ? "it is not built yet" : problem};
    } catch (const SqlFailure& failure) {
        index->FOpen = false;
        index->FNote = "The archive cannot be searched: " + failure.message + ".";
    }
    return index;
}

bool TDiaryIndex::OpenConnection(const QString& databaseName)
{
    CloseConnection();
    FConnection = NewConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
    if (!db.isValid()) {
        FNote = "The archive index is not available: Qt's SQLite driver is missing.";
        return FOpen = false;
    }
    db.setDatabaseName(databaseName);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
    FOpen = db.open();
    return FOpen;
}

void TDiaryIndex::CloseConnection()
{
    FKnownValid = false;
    FKnown.clear();
    if (FConnection.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(FConnection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FConnection);
    FConnection.clear();
    FOpen = false;
}

// Why the open database cannot be used as it is, or "" when it can; empty
// is set for a database with nothing in it yet. Throws the failure when
// another connection holds the database: it is in use, not unusable.
std::string TDiaryIndex::SchemaProblem(bool& empty)
{
    empty = false;
    const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
    try {
        QSqlQuery id = Exec(db, "PRAGMA application_id");
        const int applicationId = id.next() ? id.value(0).toInt() : 0;
        QSqlQuery version = Exec(db, "PRAGMA user_version");
        const int userVersion = version.next() ? version.value(0).toInt() : 0;
        QSqlQuery objects = Exec(db, "SELECT count(*) FROM sqlite_master");
        const int objectCount = objects.next() ? objects.value(0).toInt() : 0;
        if (applicationId == 0 && userVersion == 0 && objectCount == 0) {
            empty = true;
            return {};
        }
        if (applicationId != kApplicationId)
            return "belongs to another program";
        if (userVersion != kSchemaVersion)
            return "is of another version";
        for (const char* table : {"entries", "texts", "words", "grams", "grams_instances"})
            Exec(db, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(QLatin1String(table)));
        return {};
    } catch (const SqlFailure& failure) {
        if (IsInUse(failure.code))
            throw;
        if (failure.code == kSqliteCorrupt || failure.code == kSqliteNotADb)
            return "is damaged";
        return "cannot be read (" + failure.message + ")";
    }
}

void TDiaryIndex::CreateSchema()
{
    const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
    ApplySpeedSettings(db);
    // Write-ahead logging lets readers on other connections read while a
    // refresh writes, the database kept for the run included.
    Exec(db, "PRAGMA journal_mode = WAL");
    // The database kept for the run need not outlive a crash.
    Exec(db, FInMemory ? "PRAGMA synchronous = OFF" : "PRAGMA synchronous = NORMAL");
    Transaction transaction(db);
    for (const char* statement : kSchema)
        Exec(db, QString::fromLatin1(statement));
    Exec(db, QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
    Exec(db, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    transaction.Commit();
}

void TDiaryIndex::OpenForWriting()
{
    FDatabaseName = Text(FPath);
    FInMemory = false;
    struct stat st {};
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        FNote = "The archive index is not available: Qt's SQLite driver (libqt6sql6-sqlite) is missing.";
        return;
    }
    if (FPath.empty())
        return FallBackToMemory("no path was given");
    if (stat(FPath.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return FallBackToMemory(S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file");
    if (!OpenConnection(FDatabaseName))
        return FallBackToMemory("it cannot be created there");
    bool empty = false;
    std::string problem;
    try {
        LimitPages();
        problem = SchemaProblem(empty);
    } catch (const SqlFailure& failure) {
        return FallBackToMemory(IsInUse(failure.code) ? kInUse : "it cannot be read (" + failure.message + ")");
    }
    if (!problem.empty())
        return Rebuild(problem);
    try {
        const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
        if (empty) {
            CreateSchema();
        } else {
            Exec(db, "PRAGMA journal_mode = WAL");
            Exec(db, "PRAGMA synchronous = NORMAL");
            ApplySpeedSettings(db);
            // Proves the file can be written before a refresh depends on it,
            // without a commit that would make other connections reload.
            Exec(db, "BEGIN IMMEDIATE");
            Exec(db, "ROLLBACK");
        }
    } catch (const SqlFailure& failure) {
        if (IsInUse(failure.code))
            return FallBackToMemory(kInUse);
        if (empty) {
            // What little was written is of no use.
            CloseConnection();
            if (IsOutOfSpace(failure.code))
                RemoveDatabaseFiles(FPath);
            return FallBackToMemory("it cannot be written there");
        }
        return Rebuild(failure.code == kSqliteReadOnly ? "cannot be written"
                                                       : "cannot be used (" + failure.message + ")");
    }
}

void TDiaryIndex::Rebuild(const std::string& why)
{
    // The database kept for the run was damaged: it starts again the same
    // way, and the note that told why it exists still holds.
    if (FInMemory)
        return OpenRunDatabase();
    CloseConnection();
    if (!RemoveDatabaseFiles(FPath))
        return FallBackToMemory(kInUse);
    ++FGeneration;
    FDatabaseName = Text(FPath);
    FNote = "The archive index " + why + "; it is rebuilt from the diary files.";
    try {
        if (!OpenConnection(FDatabaseName))
            throw SqlFailure{0, "it cannot be created there"};
        LimitPages();
        CreateSchema();
    } catch (const SqlFailure& failure) {
        CloseConnection();
        if (IsOutOfSpace(failure.code))
            RemoveDatabaseFiles(FPath);
        FallBackToMemory(IsInUse(failure.code) ? kInUse : failure.message);
    }
}

void TDiaryIndex::FallBackToMemory(const std::string& why)
{
    FNote = "The archive index cannot be kept at \"" + FPath + "\" (" + why + "); it is kept in memory for this run.";
    OpenRunDatabase();
}

// A new, empty database for this run in a private folder of its own; the
// folder of the one before goes.
void TDiaryIndex::OpenRunDatabase()
{
    CloseConnection();
    FRunFolder.reset();
    ++FGeneration;
    FInMemory = true;
    FDatabaseName.clear();
    FRunFolder = RunFolder::Make();
    if (!FRunFolder) {
        FNote = "The archive index is not available: no temporary folder can be written.";
        return;
    }
    FDatabaseName = Text(FRunFolder->path + "/index.sqlite");
    try {
        if (!OpenConnection(FDatabaseName))
            throw SqlFailure{0, "its database for this run cannot be opened"};
        CreateSchema();
    } catch (const SqlFailure& failure) {
        CloseConnection();
        FRunFolder.reset();
        FNote = "The archive index is not available: " + failure.message + ".";
    }
}

void TDiaryIndex::LimitPages()
{
    if (const int pages = gPageLimit)
        Exec(QSqlDatabase::database(FConnection, false), QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
}

RefreshSummary TDiaryIndex::Refresh(const std::vector<std::string>& picturePaths, const RefreshProgress& progress,
                                    const RefreshCancelled& cancelled)
{
    RefreshSummary summary;
    const auto fail = [&summary](const std::string& why) {
        summary.failed = true;
        summary.note = "The archive index could not be brought up to date: " + why + ".";
    };
    if (!FOpen || FReader) {
        summary.failed = true;
        summary.note = FNote.empty() ? "The archive index is not available." : FNote;
        return summary;
    }
    try {
        try {
            return RefreshOnce(picturePaths, progress, cancelled);
        } catch (const SqlFailure& failure) {
            FKnownValid = false;
            if (IsDamage(failure.code)) {
                // Damaged under our feet: start again from an empty database.
                Rebuild("is damaged or cannot be written");
            } else if (IsInUse(failure.code) && !FInMemory) {
                // Another copy writes it: this run keeps an index of its own.
                FallBackToMemory(kInUse);
            } else if (IsOutOfSpace(failure.code) && !FInMemory) {
                // A full or failing disk: what was written only takes room,
                // and a database that cannot grow would answer every search
                // with nothing.
                CloseConnection();
                RemoveDatabaseFiles(FPath);
                FallBackToMemory(failure.code == kSqliteFull ? "the disk is full"
                                                             : "the disk cannot be written: " + failure.message);
            } else {
                fail(failure.message);
                return summary;
            }
        }
        if (!FOpen) {
            summary.failed = true;
            summary.note = FNote;
            return summary;
        }
        const std::string rebuilt = FNote;
        try {
            summary = RefreshOnce(picturePaths, progress, cancelled);
            summary.note = rebuilt + (summary.note.empty() ? "" : " " + summary.note);
        } catch (const SqlFailure& failure) {
            FKnownValid = false;
            fail(failure.message);
        }
    } catch (const std::exception& error) {
        FKnownValid = false;
        fail(error.what());
    }
    return summary;
}

// The rows' stamps as this connection last saw them, read again only when
// another connection changed the database.
void TDiaryIndex::LoadKnownRows()
{
    const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
    QSqlQuery version = Exec(db, "PRAGMA data_version");
    const qlonglong dataVersion = version.next() ? version.value(0).toLongLong() : -1;
    if (FKnownValid && dataVersion == FDataVersion)
        return;
    FKnownValid = false;
    FKnown.clear();
    QSqlQuery count = Exec(db, "SELECT max(id) FROM entries");
    FKnown.reserve(count.next() ? static_cast<std::size_t>(count.value(0).toLongLong()) : 0);
    QSqlQuery rows = Exec(db, "SELECT stamp, id, pictureHash FROM entries INDEXED BY entries_stamp");
    while (rows.next())
        FKnown.emplace(rows.value(0).toLongLong(), KnownRow{rows.value(1).toLongLong(), rows.value(2).toLongLong()});
    FDataVersion = dataVersion;
    FKnownValid = true;
}

RefreshSummary TDiaryIndex::RefreshOnce(const std::vector<std::string>& picturePaths, const RefreshProgress& progress,
                                        const RefreshCancelled& cancelled)
{
    RefreshSummary summary;
    summary.candidates = static_cast<int>(picturePaths.size());
    const auto stop = [&] { return cancelled && cancelled(); };
    LoadKnownRows();
    const bool emptyIndex = FKnown.empty();
    for (auto& [stamp, row] : FKnown)
        row.seen = false;

    // Every picture's diary file, one stat each, compared with the rows at
    // once through the stamp; the first picture of a shared diary file
    // keeps it. A row no stamp meets belongs to a file that changed or is
    // gone: changed files are read and replace their rows, the rest go.
    struct Change {
        std::string docPath;
        std::size_t picture;
        TFileStamp stamp;
    };
    std::vector<Change> toRead;
    std::vector<std::pair<qlonglong, std::size_t>> moved;  // rows whose diary file now belongs to another picture
    std::unordered_set<std::string> changed;
    int found = 0;
    {
        FolderStat folders;
        std::string name;
        std::string docPath;
        for (std::size_t i = 0; i < picturePaths.size(); ++i) {
            if ((i & 1023) == 0 && stop()) {
                summary.cancelled = true;
                return summary;
            }
            const std::string_view picture = picturePaths[i];
            const std::size_t slash = picture.rfind('/');
            const std::string_view folder =
                slash == std::string_view::npos ? std::string_view() : picture.substr(0, slash + 1);
            const std::string_view file = picture.substr(folder.size());
            name.assign(file.substr(0, file.rfind('.')));
            name += ".doc";
            docPath.assign(folder);
            docPath += name;
            struct stat st {};
            if (!folders.Stat(folder, name, docPath, st))
                continue;
            const TFileStamp stamp = StampOf(st);
            const auto known = FKnown.find(StampKey(docPath, stamp.size, stamp.modifiedNs));
            if (known == FKnown.end()) {
                if (changed.insert(docPath).second) {
                    toRead.push_back(Change{docPath, i, stamp});
                    ++found;
                }
                continue;
            }
            KnownRow& row = known->second;
            if (row.seen)
                continue;
            row.seen = true;
            ++found;
            if (row.pictureHash != HashOf(picture))
                moved.emplace_back(row.id, i);
        }
    }
    summary.found = found;
    std::vector<qlonglong> unmet;
    for (const auto& [stamp, row] : FKnown) {
        if (!row.seen)
            unmet.push_back(row.id);
    }
    if (unmet.empty() && moved.empty() && toRead.empty())
        return summary;

    // From here on the rows change; the next refresh reads them again.
    FKnownValid = false;
    const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
    Transaction transaction(db);
    {
        QSqlQuery move = Prepare(db, "UPDATE entries SET picturePath = ?, pictureHash = ? WHERE id = ?");
        for (const auto& [id, picture] : moved) {
            move.bindValue(0, Bytes(picturePaths[picture]));
            move.bindValue(1, HashOf(picturePaths[picture]));
            move.bindValue(2, id);
            Exec(move);
        }
    }

    RowWriter writer(db);
    const int total = static_cast<int>(toRead.size());
    auto lastCommit = std::chrono::steady_clock::now();
    auto lastProgress = lastCommit;
    if (progress)
        progress(0, total);
    for (int done = 0; done < total; ++done) {
        if (stop()) {
            summary.cancelled = true;
            break;
        }
        const Change& change = toRead[static_cast<std::size_t>(done)];
        const IndexedFile file = ReadIndexedFile(change.docPath, change.stamp, FDateSeparator);
        if (file.gone) {
            if (!emptyIndex && writer.Forget(change.docPath))
                ++summary.removed;
            continue;
        }
        writer.Put(change.docPath, picturePaths[change.picture], file, !emptyIndex);
        ++summary.read;
        if (file.text == EntryText::Unreadable)
            ++summary.unreadable;

        const auto now = std::chrono::steady_clock::now();
        if (now - lastCommit >= kCommitInterval) {
            transaction.Renew();
            lastCommit = now;
        }
        if (progress && now - lastProgress >= kProgressInterval) {
            progress(done + 1, total);
            lastProgress = now;
        }
    }
    // Rows of changed files were replaced above; what is left of the unmet
    // ones belongs to files that are gone. A cancelled refresh keeps them,
    // since some may belong to changed files it did not read.
    if (!summary.cancelled) {
        QSqlQuery remove = Prepare(db, "DELETE FROM entries WHERE id = ?");
        for (const qlonglong id : unmet) {
            remove.bindValue(0, id);
            Exec(remove);
            summary.removed += remove.numRowsAffected() > 0 ? 1 : 0;
        }
    }
    transaction.Commit();
    if (progress && !summary.cancelled)
        progress(total, total);
    if (summary.unreadable > 0)
        summary.note = Plural(summary.unreadable, "diary file", "diary files") + " could not be read for the archive.";
    return summary;
}

std::string TDiaryIndex::Update(const std::string& docPath, const std::string& picturePath)
{
    if (!FOpen || FReader)
        return FNote.empty() ? "The archive index is not available." : FNote;
    try {
        const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
        struct stat st {};
        const bool exists = stat(docPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        IndexedFile file;
        if (exists)
            file = ReadIndexedFile(docPath, StampOf(st), FDateSeparator);
        else
            file.gone = true;
        Transaction transaction(db);
        RowWriter writer(db);
        FKnownValid = false;
        if (file.gone)
            writer.Forget(docPath);
        else
            writer.Put(docPath, picturePath, file);
        transaction.Commit();
        if (file.text == EntryText::Unreadable && !file.gone)
            return "The diary file \"" + docPath + "\" could not be read for the archive.";
        return {};
    } catch (const SqlFailure& failure) {
        FKnownValid = false;
        return "The archive index could not be updated: " + failure.message + ".";
    } catch (const std::exception& error) {
        FKnownValid = false;
        return "The archive index could not be updated: " + std::string(error.what()) + ".";
    }
}

std::string TDiaryIndex::Forget(const std::string& docPath)
{
    if (!FOpen || FReader)
        return FNote.empty() ? "The archive index is not available." : FNote;
    try {
        const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
        RowWriter writer(db);
        FKnownValid = false;
        writer.Forget(docPath);
        return {};
    } catch (const SqlFailure& failure) {
        FKnownValid = false;
        return "The archive index could not be updated: " + failure.message + ".";
    } catch (const std::exception& error) {
        FKnownValid = false;
        return "The archive index could not be updated: " + std::string(error.what()) + ".";
    }
}

FindResult TDiaryIndex::Find(const FindQuery& query)
{
    bool shortened = false;
    const std::vector<SearchTerm> terms = ParseSearchText(query.text, &shortened);
    std::string words;
    std::string grams;
    QString where;
    std::vector<QVariant> values;
    std::vector<QVariant> later;
    for (const SearchTerm& term : terms) {
        if (term.kind == TermKind::Words) {
            words += (words.empty() ? "" : " ") + Fts5String(term.text);
        } else if (term.kind == TermKind::Substring && term.folded.size() >= 3) {
            grams += (grams.empty() ? "" : " ") + Fts5String(term.text);
        } else if (term.kind == TermKind::Substring) {
            // Texts holding a trigram that begins with the one or two characters.
            where += QStringLiteral(" AND id IN (SELECT doc FROM grams_instances WHERE term >= ? AND term <= ?)");
            const QString folded = QString::fromUcs4(term.folded.data(), static_cast<qsizetype>(term.folded.size()));
            later.emplace_back(folded);
            later.emplace_back(folded + QString::fromUcs4(U"\U0010FFFF", 1));
        } else {
            where += QStringLiteral(" AND id IN (SELECT id FROM texts WHERE body LIKE ? ESCAPE '\\')");
            later.emplace_back(Text(LikeSubstringPattern(term.text)));
        }
    }
    values = std::move(later);  // bound in the order of the clauses above
    if (!words.empty()) {
        where += QStringLiteral(" AND id IN (SELECT rowid FROM words WHERE words MATCH ?)");
        values.emplace_back(Text(words));
    }
    if (!grams.empty()) {
        where += QStringLiteral(" AND id IN (SELECT rowid FROM grams WHERE grams MATCH ?)");
        values.emplace_back(Text(grams));
    }
    if (query.from) {
        where += QStringLiteral(" AND date >= ?");
        values.emplace_back(DateKey(*query.from));
    }
    if (query.to) {
        where += QStringLiteral(" AND date <= ?");
        values.emplace_back(DateKey(*query.to));
    }
    if (query.weather) {
        where += QStringLiteral(" AND weather = ?");
        values.emplace_back(*query.weather);
    }
    // Two ways to the first rows in date order: look up every matching row
    // and sort them, or walk the date index and keep the rows that match.
    // The first wins for rare words, the second for common ones; the number
    // of texts the full-text part finds tells which.
    QString from = QStringLiteral("entries");
    if (!words.empty() || !grams.empty()) {
        try {
            const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
            QSqlQuery count =
                Prepare(db, !words.empty() ? QStringLiteral("SELECT count(*) FROM words WHERE words MATCH ?")
                                           : QStringLiteral("SELECT count(*) FROM grams WHERE grams MATCH ?"));
            count.bindValue(0, Text(!words.empty() ? words : grams));
            Exec(count);
            const double hits = count.next() ? count.value(0).toDouble() : 0;
            QSqlQuery rows = Exec(db, QStringLiteral("SELECT max(id) FROM entries"));
            const double total = rows.next() ? rows.value(0).toDouble() : 0;
            if (hits * hits * 5 >= (std::max(query.limit, 1) + 1.0) * total)
                from = QStringLiteral("entries INDEXED BY entries_order");
        } catch (const SqlFailure&) {
            // Select reports the failure.
        }
    }
    // The texts join only the rows shown, not every row that matched. Texts
    // come as bytes: they are UTF-8 in the database and in the result.
    const QString body = terms.empty() ? QStringLiteral("CAST(substr(t.body, 1, 4096) AS BLOB)")
                                       : QStringLiteral("CAST(t.body AS BLOB)");
    const QString sql = QStringLiteral("SELECT e.id, CAST(e.docPath AS BLOB), CAST(e.picturePath AS BLOB), e.date,"
                                       " e.weather, e.text, %1"
                                       " FROM (SELECT * FROM %2 WHERE 1%3"
                                       " ORDER BY date IS NULL, date, docPath LIMIT ?) AS e"
                                       " JOIN texts AS t ON t.id = e.id"
                                       " ORDER BY e.date IS NULL, e.date, e.docPath")
                            .arg(body, from, where);
    FindResult result = Select(sql, values, query.limit, terms);
    result.shortened = shortened;
    return result;
}

FindResult TDiaryIndex::OnThisDay(unsigned month, unsigned day, int year)
{
    const int monthDay = static_cast<int>(month * 100 + day);
    const bool leapYear = std::chrono::year(year).is_leap();
    // 29 February is remembered on the 28th in the years that lack it.
    const int alsoMonthDay = month == 2 && day == 28 && !leapYear ? 229 : monthDay;
    const QString sql = QStringLiteral("SELECT e.id, CAST(e.docPath AS BLOB), CAST(e.picturePath AS BLOB), e.date,"
                                       " e.weather, e.text, CAST(substr(t.body, 1, 4096) AS BLOB)"
                                       " FROM (SELECT * FROM entries WHERE monthDay IN (?, ?) AND date / 10000 <> ?"
                                       " ORDER BY date DESC, docPath LIMIT ?) AS e"
                                       " JOIN texts AS t ON t.id = e.id"
                                       " ORDER BY e.date DESC, e.docPath");
    return Select(sql, {monthDay, alsoMonthDay, year}, 100000, {});
}

FindResult TDiaryIndex::Select(const QString& sql, const std::vector<QVariant>& values, int limit,
                               const std::vector<SearchTerm>& terms)
{
    FindResult result;
    if (!FOpen) {
        result.note = FNote.empty() ? "The archive index is not available." : FNote;
        return result;
    }
    limit = std::max(limit, 1);
    try {
        const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
        QSqlQuery select = Prepare(db, sql);
        int at = 0;
        for (const QVariant& value : values)
            select.bindValue(at++, value);
        select.bindValue(at, limit + 1);
        Exec(select);
        while (select.next()) {
            if (static_cast<int>(result.entries.size()) == limit) {
                result.truncated = true;
                break;
            }
            FoundEntry entry;
            entry.docPath = Utf8(select.value(1));
            entry.picturePath = Utf8(select.value(2));
            entry.date = DateOfKey(select.value(3));
            if (!select.value(4).isNull())
                entry.weather = select.value(4).toInt();
            entry.text = static_cast<EntryText>(select.value(5).toInt());
            entry.snippet = MakeSnippet(Utf8(select.value(6)), terms);
            result.entries.push_back(std::move(entry));
        }
    } catch (const SqlFailure& failure) {
        result.entries.clear();
        result.truncated = false;
        result.note = "The archive cannot be searched: " + failure.message + ".";
    } catch (const std::exception& error) {
        result.entries.clear();
        result.truncated = false;
        result.note = "The archive cannot be searched: " + std::string(error.what()) + ".";
    }
    return result;
}

void TDiaryIndex::SimulateFullDiskAt(int pages)
{
    gPageLimit = pages;
}

int TDiaryIndex::Count()
{
    if (!FOpen)
        return 0;
    try {
        QSqlQuery count = Exec(QSqlDatabase::database(FConnection, false), "SELECT count(*) FROM entries");
        return count.next() ? count.value(0).toInt() : 0;
    } catch (const SqlFailure&) {
        return 0;
    }
}

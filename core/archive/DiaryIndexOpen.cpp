#include "DiaryIndex.h"
#include "DiaryIndexSql.h"

#include "Files.h"
#include "Paths.h"

#include <QDir>

#include <atomic>
#include <cstdlib>
#include <filesystem>

// Opening the database, checking it and making it anew, and the fall-back
// to a database kept for this run.

using namespace DiaryIndexInternal;

namespace {

// "TvDx": tells our databases from any other SQLite file at the same path.
constexpr int kApplicationId = 0x54764478;
// Raised whenever the tables change; a database of another version is
// rebuilt.
constexpr int kSchemaVersion = 6;

// What user_version holds: the schema's version and the version of the
// Unicode tables the pair tokenizer folds and parts text by. A row must be
// deleted with the very tokens it was indexed with, so a database indexed
// under other tables is rebuilt too.
int StoredVersion()
{
    return kSchemaVersion * 256 + static_cast<int>(QChar::currentUnicodeVersion());
}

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
    // spaceless script: only they enter the pair index.
    "CREATE TABLE texts(id INTEGER PRIMARY KEY, body TEXT NOT NULL, grams INTEGER NOT NULL)",
    // Both full-text indexes read their text from texts, where it is kept
    // once; positions stay, since every term is a phrase. The word being
    // typed is searched as a prefix: words of one and two letters are kept
    // as their own index, since a query of "m" would otherwise merge the
    // lists of every word that begins with m at each key (from three
    // letters on the words are few enough).
    "CREATE VIRTUAL TABLE words USING fts5(body, content='texts', content_rowid='id',"
    " tokenize='tavrin_words', columnsize=0, prefix='1 2')",
    "CREATE VIRTUAL TABLE grams USING fts5(body, content='texts', content_rowid='id',"
    " tokenize='tavrin_pairs', columnsize=0)",
    // No triggers: the writer keeps texts and both indexes in step with
    // entries itself (see RowWriter).
    // The fingerprint of each entry's picture, taken when the entry is
    // indexed. Kept apart from entries and outliving their rows: when a
    // picture is renamed its diary file is left without one, and the
    // fingerprint is what finds the picture again after the walk.
    "CREATE TABLE prints(docPath BLOB PRIMARY KEY, picturePath BLOB NOT NULL, size INTEGER NOT NULL,"
    " hash INTEGER NOT NULL) WITHOUT ROWID",
    // Moves of diary files the person declined: not offered again.
    "CREATE TABLE declined(docPath BLOB NOT NULL, picturePath BLOB NOT NULL, PRIMARY KEY(docPath, picturePath))"
    " WITHOUT ROWID",
};

// Pages read through a mapping instead of a read call each, and a cache that
// holds the small tables and the index pages a query walks.
void ApplySpeedSettings(const QSqlDatabase& db)
{
    Exec(db, "PRAGMA mmap_size = 1073741824");
    Exec(db, "PRAGMA cache_size = -32768");
}

// Set by tests only; see SimulateFullDiskAt.
std::atomic<int> gPageLimit{0};

// Whether another process holds a lock on the database or on its shared
// memory file, as SQLite does for as long as it has a write-ahead-logged
// database open, and for a transaction otherwise. The probe drops this
// process's own locks on the files, which is why it runs only before the
// files are deleted anyway.
bool HeldByAnotherProcess(const std::string& path)
{
    for (const char* suffix : {"", "-shm"}) {
        if (LockedByAnotherProcess(path + suffix))
            return true;
    }
    return false;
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
        const std::optional<TFileStatus> status = LinkStatusOf(folder);
        if (!status || status->type != TFileType::Folder || !status->ownedByUser)
            continue;
        if (const std::optional<TFileLock> lock = TFileLock::LockExisting(folder + kRunLockName))
            std::filesystem::remove_all(folder, error);
    }
}

std::atomic<unsigned> gConnectionNumber{0};

QString NewConnectionName()
{
    return QStringLiteral("tavrin-index-%1").arg(++gConnectionNumber);
}

}  // namespace

bool DiaryIndexInternal::RemoveDatabaseFiles(const std::string& path)
{
    if (HeldByAnotherProcess(path))
        return false;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        RemoveUnlessFolder(path + suffix);
    return true;
}

// The private folder of an index kept for one run. $XDG_RUNTIME_DIR is
// memory on most systems and is the user's own; the temporary folder serves
// where there is none.
struct TDiaryIndex::RunFolder {
    std::string path;
    std::optional<TFileLock> lock;  // held while the folder is in use

    RunFolder() = default;
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    ~RunFolder()
    {
        std::error_code error;
        if (!path.empty())
            std::filesystem::remove_all(path, error);
    }

    static std::unique_ptr<RunFolder> Make()
    {
        std::vector<std::string> bases;
        if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
            bases.emplace_back(runtime);
        bases.push_back(PathFromQString(QDir::tempPath()));
        for (const std::string& base : bases) {
            ClearAbandonedRunFolders(base);
            std::string pattern = base + "/" + std::string(kRunFolderPrefix) + "XXXXXX";
            if (!MakeTempFolder(pattern))  // readable by the user alone
                continue;
            auto folder = std::make_unique<RunFolder>();
            folder->path = pattern;
            folder->lock = TFileLock::CreateLocked(pattern + kRunLockName);
            if (folder->lock)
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
            throw SqlFailure{0, IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "the database cannot be opened"))};
        const QSqlDatabase db = QSqlDatabase::database(index->FConnection, false);
        Exec(db, "PRAGMA query_only = 1");
        ApplySpeedSettings(db);
        bool empty = false;
        const std::string problem = index->SchemaProblem(empty);
        if (!problem.empty() || empty)
            throw SqlFailure{0, empty ? IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "it is not built yet")) : problem};
    } catch (const SqlFailure& failure) {
        index->FOpen = false;
        index->FNote =
            IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "The archive cannot be searched: %1."), {failure.message});
    }
    return index;
}

bool TDiaryIndex::OpenConnection(const QString& databaseName)
{
    CloseConnection();
    FConnection = NewConnectionName();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FConnection);
    if (!db.isValid()) {
        FNote = IndexText(
            QT_TRANSLATE_NOOP("DiaryIndex", "The archive index is not available: Qt's SQLite driver is missing."));
        return FOpen = false;
    }
    db.setDatabaseName(databaseName);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=1000"));
    FOpen = db.open() && DiaryIndexInternal::AddTokenizers(db);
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
            //: Why the archive index is rebuilt: fills "The archive index %1; it is rebuilt from the diary files."
            return IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "belongs to another program"));
        if (userVersion != StoredVersion())
            return IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "is of another version"));
        for (const char* table : {"entries", "texts", "words", "grams", "prints", "declined"})
            Exec(db, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(QLatin1String(table)));
        return {};
    } catch (const SqlFailure& failure) {
        if (IsInUse(failure.code))
            throw;
        if (failure.code == kSqliteCorrupt || failure.code == kSqliteNotADb)
            return IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "is damaged"));
        return IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "cannot be read (%1)"), {failure.message});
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
    Exec(db, QStringLiteral("PRAGMA user_version = %1").arg(StoredVersion()));
    transaction.Commit();
}

void TDiaryIndex::OpenForWriting()
{
    FDatabaseName = QStringFromPath(FPath);
    FInMemory = false;
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        FNote = IndexText(QT_TRANSLATE_NOOP(
            "DiaryIndex", "The archive index is not available: Qt's SQLite driver (libqt6sql6-sqlite) is missing."));
        return;
    }
    if (FPath.empty())
        return FallBackToMemory(IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "no path was given")));
    if (const std::optional<TFileStatus> status = StatusOf(FPath); status && status->type != TFileType::Regular)
        return FallBackToMemory(status->type == TFileType::Folder
                                    ? IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "it is a folder"))
                                    : IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "it is not a regular file")));
    if (!OpenConnection(FDatabaseName))
        return FallBackToMemory(IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "it cannot be created there")));
    bool empty = false;
    std::string problem;
    try {
        LimitPages();
        problem = SchemaProblem(empty);
    } catch (const SqlFailure& failure) {
        return FallBackToMemory(
            IsInUse(failure.code)
                ? IndexText(kInUse)
                : IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "it cannot be read (%1)"), {failure.message}));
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
            return FallBackToMemory(IndexText(kInUse));
        if (empty) {
            // What little was written is of no use.
            CloseConnection();
            if (IsOutOfSpace(failure.code))
                RemoveDatabaseFiles(FPath);
            return FallBackToMemory(IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "it cannot be written there")));
        }
        return Rebuild(failure.code == kSqliteReadOnly
                           ? IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "cannot be written"))
                           : IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "cannot be used (%1)"), {failure.message}));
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
        return FallBackToMemory(IndexText(kInUse));
    ++FGeneration;
    FDatabaseName = QStringFromPath(FPath);
    //: %1 says what is wrong with the index ("is damaged")
    FNote =
        IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "The archive index %1; it is rebuilt from the diary files."), {why});
    try {
        if (!OpenConnection(FDatabaseName))
            throw SqlFailure{0, IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "it cannot be created there"))};
        LimitPages();
        CreateSchema();
    } catch (const SqlFailure& failure) {
        CloseConnection();
        if (IsOutOfSpace(failure.code))
            RemoveDatabaseFiles(FPath);
        FallBackToMemory(IsInUse(failure.code) ? IndexText(kInUse) : failure.message);
    }
}

void TDiaryIndex::FallBackToMemory(const std::string& why)
{
    //: %1 is the index's file, %2 says why it cannot be kept there ("it is a folder")
    FNote = IndexText(
        QT_TRANSLATE_NOOP("DiaryIndex",
                          "The archive index cannot be kept at \"%1\" (%2); it is kept in memory for this run."),
        {FPath, why});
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
        FNote = IndexText(
            QT_TRANSLATE_NOOP("DiaryIndex", "The archive index is not available: no temporary folder can be written."));
        return;
    }
    FDatabaseName = QStringFromPath(FRunFolder->path + "/index.sqlite");
    try {
        if (!OpenConnection(FDatabaseName))
            throw SqlFailure{0,
                             IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "its database for this run cannot be opened"))};
        CreateSchema();
    } catch (const SqlFailure& failure) {
        CloseConnection();
        FRunFolder.reset();
        FNote =
            IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "The archive index is not available: %1."), {failure.message});
    }
}

void TDiaryIndex::LimitPages()
{
    if (const int pages = gPageLimit)
        Exec(QSqlDatabase::database(FConnection, false), QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
}

bool TDiaryIndex::AddTokenizers(const QString& connectionName)
{
    return DiaryIndexInternal::AddTokenizers(QSqlDatabase::database(connectionName, false));
}

void TDiaryIndex::SimulateFullDiskAt(int pages)
{
    gPageLimit = pages;
}

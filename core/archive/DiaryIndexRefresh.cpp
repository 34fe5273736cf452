#include "DiaryIndex.h"
#include "DiaryIndexSql.h"

#include "AtomicFile.h"
#include "BinaryFile.h"
#include "FileStamp.h"
#include "Files.h"
#include "PictureFingerprint.h"
#include "RtfReader.h"
#include "Utf8.h"
#include "caDiaryFile.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

// Bringing the index in line with the diary files: the refresh over the
// whole picture list, and the update and removal of single files.

using namespace DiaryIndexInternal;

namespace {

// Enough of a huge diary file to read its header.
constexpr std::int64_t kHeaderPrefix = 64 << 10;

// A refresh commits at least this often, so that readers see its progress and
// a cancelled refresh keeps what it read.
constexpr auto kCommitInterval = std::chrono::seconds(2);
constexpr auto kProgressInterval = std::chrono::milliseconds(250);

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
    std::optional<TWeather> weather;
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
    if (file.text == EntryText::Unreadable)
        file.gone = NothingAt(path);
    return file;
}

// The text as UTF-8 bytes for a TEXT column, bound without a detour through
// UTF-16; a malformed sequence becomes U+FFFD, as Qt's own conversion makes it.
QByteArray TextBytes(const std::string& text)
{
    return IsValidUtf8(text) ? Bytes(text) : Text(text).toUtf8();
}

// Writes and removes rows of the entries and texts tables and keeps both
// full-text indexes in step, with statements prepared once. The indexes are
// fed here, one row a statement, rather than by triggers: a statement that
// fires a trigger opens a savepoint, and at every savepoint FTS5 writes out
// the terms it holds as a segment of their own, so a build that triggers fed
// wrote a segment per entry and spent most of its time merging them.
class RowWriter {
public:
    explicit RowWriter(const QSqlDatabase& db)
        : FFind(Prepare(db, "SELECT id FROM entries WHERE docPath = ?")),
          FFindText(Prepare(db, "SELECT CAST(body AS BLOB), grams FROM texts WHERE id = ?")),
          FDelete(Prepare(db, "DELETE FROM entries WHERE id = ?")),
          FDeleteText(Prepare(db, "DELETE FROM texts WHERE id = ?")),
          FDeleteWords(Prepare(db, "INSERT INTO words(words, rowid, body) VALUES('delete', ?, CAST(? AS TEXT))")),
          FDeleteGrams(Prepare(db, "INSERT INTO grams(grams, rowid, body) VALUES('delete', ?, CAST(? AS TEXT))")),
          FInsert(Prepare(db, "INSERT INTO entries(id, docPath, picturePath, date, monthDay, weather, size, mtime,"
                              " text, stamp, pictureHash) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
          FInsertText(Prepare(db, "INSERT INTO texts(id, body, grams) VALUES(?, CAST(? AS TEXT), ?)")),
          FInsertWords(Prepare(db, "INSERT INTO words(rowid, body) VALUES(?, CAST(? AS TEXT))")),
          FInsertGrams(Prepare(db, "INSERT INTO grams(rowid, body) VALUES(?, CAST(? AS TEXT))")),
          FPutPrint(Prepare(db, "INSERT OR REPLACE INTO prints(docPath, picturePath, size, hash) VALUES(?, ?, ?, ?)")),
          FDropPrint(Prepare(db, "DELETE FROM prints WHERE docPath = ?"))
    {
    }

    // The diary file is gone: its row and its picture's fingerprint go.
    // Returns whether there was a row.
    bool Forget(const std::string& docPath)
    {
        DropPrint(docPath);
        const std::optional<qlonglong> id = IdOf(docPath);
        return id && Remove(*id);
    }

    // Takes the fingerprint of the entry's picture; one that cannot be read
    // leaves none, so that nothing is matched against an old one. known: the
    // index may hold one already.
    void TakePrint(const std::string& docPath, const std::string& picturePath, bool known = true)
    {
        const std::optional<TPictureFingerprint> print = FingerprintOf(picturePath);
        if (!print) {
            if (known)
                DropPrint(docPath);
            return;
        }
        FPutPrint.bindValue(0, Bytes(docPath));
        FPutPrint.bindValue(1, Bytes(picturePath));
        FPutPrint.bindValue(2, static_cast<qlonglong>(print->size));
        FPutPrint.bindValue(3, static_cast<qlonglong>(print->hash));
        Exec(FPutPrint);
    }

    void DropPrint(const std::string& docPath)
    {
        FDropPrint.bindValue(0, Bytes(docPath));
        Exec(FDropPrint);
    }

    // Removes the row id from the tables and the indexes; returns whether
    // there was one.
    bool Remove(qlonglong id)
    {
        // An external-content index forgets a text only when handed the
        // very text it took in.
        FFindText.bindValue(0, id);
        Exec(FFindText);
        if (FFindText.next()) {
            const QByteArray body = FFindText.value(0).toByteArray();
            const bool grams = FFindText.value(1).toInt() != 0;
            FFindText.finish();
            Feed(FDeleteWords, id, body);
            if (grams)
                Feed(FDeleteGrams, id, body);
            FDeleteText.bindValue(0, id);
            Exec(FDeleteText);
        }
        FDelete.bindValue(0, id);
        Exec(FDelete);
        return FDelete.numRowsAffected() > 0;
    }

    // known: the index may have a row for docPath already.
    // Returns the row's id.
    qlonglong Put(const std::string& docPath, const std::string& picturePath, const IndexedFile& file,
                  bool known = true)
    {
        // A changed file keeps its row's id. The rows of a refresh then reach
        // FTS5 in the order of their ids, as the list gave them out, instead
        // of a new largest id after each smaller one deleted, at which it
        // would write out the terms it holds every time.
        std::optional<qlonglong> old;
        if (known && (old = IdOf(docPath)))
            Remove(*old);
        const QVariant noInt = QVariant(QMetaType::fromType<int>());
        FInsert.bindValue(0, old ? QVariant(*old) : QVariant(QMetaType::fromType<qlonglong>()));
        FInsert.bindValue(1, Bytes(docPath));
        FInsert.bindValue(2, Bytes(picturePath));
        FInsert.bindValue(3, file.date ? QVariant(DateKey(*file.date)) : noInt);
        FInsert.bindValue(4, file.date ? QVariant(DateKey(*file.date) % 10000) : noInt);
        FInsert.bindValue(5, file.weather ? QVariant(StoredWeather(*file.weather)) : noInt);
        // An unreadable file gets a size no file has, so that the next
        // refresh tries it again.
        const std::int64_t size = file.text == EntryText::Unreadable ? -1 : file.stamp.size;
        FInsert.bindValue(6, QVariant(static_cast<qlonglong>(size)));
        FInsert.bindValue(7, QVariant(static_cast<qlonglong>(file.stamp.modifiedNs)));
        FInsert.bindValue(8, static_cast<int>(file.text));
        FInsert.bindValue(9, StampKey(docPath, size, file.stamp.modifiedNs));
        FInsert.bindValue(10, HashOf(picturePath));
        Exec(FInsert);
        const qlonglong id = FInsert.lastInsertId().toLongLong();
        const QByteArray body = TextBytes(file.body);
        const bool grams = HasSpacelessScript(file.body);
        FInsertText.bindValue(0, id);
        FInsertText.bindValue(1, body);
        FInsertText.bindValue(2, grams ? 1 : 0);
        Exec(FInsertText);
        Feed(FInsertWords, id, body);
        if (grams)
            Feed(FInsertGrams, id, body);
        TakePrint(docPath, picturePath, known);
        return id;
    }

private:
    std::optional<qlonglong> IdOf(const std::string& docPath)
    {
        FFind.bindValue(0, Bytes(docPath));
        Exec(FFind);
        if (!FFind.next())
            return std::nullopt;
        const qlonglong id = FFind.value(0).toLongLong();
        FFind.finish();
        return id;
    }

    static void Feed(QSqlQuery& statement, qlonglong id, const QByteArray& body)
    {
        statement.bindValue(0, id);
        statement.bindValue(1, body);
        Exec(statement);
    }

    QSqlQuery FFind;
    QSqlQuery FFindText;
    QSqlQuery FDelete;
    QSqlQuery FDeleteText;
    QSqlQuery FDeleteWords;
    QSqlQuery FDeleteGrams;
    QSqlQuery FInsert;
    QSqlQuery FInsertText;
    QSqlQuery FInsertWords;
    QSqlQuery FInsertGrams;
    QSqlQuery FPutPrint;
    QSqlQuery FDropPrint;
};

}  // namespace

RefreshSummary TDiaryIndex::Refresh(const std::vector<std::string>& picturePaths, const RefreshProgress& progress,
                                    const RefreshCancelled& cancelled)
{
    RefreshSummary summary;
    const auto fail = [&summary](const std::string& why) {
        summary.failed = true;
        summary.note =
            IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "The archive index could not be brought up to date: %1."), {why});
    };
    if (!FOpen || FReader) {
        summary.failed = true;
        summary.note =
            FNote.empty() ? IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "The archive index is not available.")) : FNote;
        return summary;
    }
    try {
        try {
            return RefreshOnce(picturePaths, progress, cancelled);
        } catch (const SqlFailure& failure) {
            FKnownValid = false;
            if (IsDamage(failure.code)) {
                // Damaged under our feet: start again from an empty database.
                Rebuild(IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "is damaged or cannot be written")));
            } else if (IsInUse(failure.code) && !FInMemory) {
                // Another copy writes it: this run keeps an index of its own.
                FallBackToMemory(kInUse);
            } else if (IsOutOfSpace(failure.code) && !FInMemory) {
                // A full or failing disk: what was written only takes room,
                // and a database that cannot grow would answer every search
                // with nothing.
                CloseConnection();
                RemoveDatabaseFiles(FPath);
                FallBackToMemory(failure.code == kSqliteFull
                                     ? IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "the disk is full"))
                                     : IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "the disk cannot be written: %1"),
                                                 {failure.message}));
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
        TFolderStamps folders;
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
            const std::optional<TFileStamp> onDisk = folders.StampOf(folder, name, docPath);
            if (!onDisk)
                continue;
            const TFileStamp stamp = *onDisk;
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
    RowWriter writer(db);
    if (!moved.empty()) {
        QSqlQuery move = Prepare(db, "UPDATE entries SET picturePath = ?, pictureHash = ? WHERE id = ?");
        QSqlQuery docOf = Prepare(db, "SELECT docPath FROM entries WHERE id = ?");
        for (const auto& [id, picture] : moved) {
            move.bindValue(0, Bytes(picturePaths[picture]));
            move.bindValue(1, HashOf(picturePaths[picture]));
            move.bindValue(2, id);
            Exec(move);
            docOf.bindValue(0, id);
            Exec(docOf);
            if (docOf.next()) {
                const QByteArray docPath = docOf.value(0).toByteArray();
                docOf.finish();
                writer.TakePrint(docPath.toStdString(), picturePaths[picture]);
            }
        }
    }

    std::unordered_set<qlonglong> written;  // rows put, some under unmet ids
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
        const qlonglong id = writer.Put(change.docPath, picturePaths[change.picture], file, !emptyIndex);
        if (!unmet.empty())
            written.insert(id);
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
    // Rows of changed files were replaced above, under the ids they had or
    // ids set free; what is left of the unmet ones belongs to files that are
    // gone. A cancelled refresh keeps them, since some may belong to changed
    // files it did not read.
    if (!summary.cancelled) {
        // In rowid order: FTS5 writes out the terms it holds whenever a
        // rowid comes below the one before, which in hash order is at
        // nearly every row.
        std::sort(unmet.begin(), unmet.end());
        for (const qlonglong id : unmet) {
            if (!written.contains(id))
                summary.removed += writer.Remove(id) ? 1 : 0;
        }
    }
    transaction.Commit();
    if (progress && !summary.cancelled)
        progress(total, total);
    if (summary.unreadable > 0)
        summary.note =
            summary.unreadable == 1
                ? IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "1 diary file could not be read for the archive."))
                : IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "%1 diary files could not be read for the archive."),
                            {std::to_string(summary.unreadable)});
    return summary;
}

std::string TDiaryIndex::Update(const std::string& docPath, const std::string& picturePath)
{
    if (!FOpen || FReader)
        return FNote.empty() ? IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "The archive index is not available."))
                             : FNote;
    try {
        const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
        const std::optional<TFileStamp> stamp = StampOf(docPath);
        IndexedFile file;
        if (stamp)
            file = ReadIndexedFile(docPath, *stamp, FDateSeparator);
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
            return IndexText(
                QT_TRANSLATE_NOOP("DiaryIndex", "The diary file \"%1\" could not be read for the archive."), {docPath});
        return {};
    } catch (const SqlFailure& failure) {
        FKnownValid = false;
        return IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "The archive index could not be updated: %1."),
                         {failure.message});
    } catch (const std::exception& error) {
        FKnownValid = false;
        return IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "The archive index could not be updated: %1."),
                         {error.what()});
    }
}

std::string TDiaryIndex::Forget(const std::string& docPath)
{
    if (!FOpen || FReader)
        return FNote.empty() ? IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "The archive index is not available."))
                             : FNote;
    try {
        const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
        Transaction transaction(db);
        RowWriter writer(db);
        FKnownValid = false;
        writer.Forget(docPath);
        transaction.Commit();
        return {};
    } catch (const SqlFailure& failure) {
        FKnownValid = false;
        return IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "The archive index could not be updated: %1."),
                         {failure.message});
    } catch (const std::exception& error) {
        FKnownValid = false;
        return IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "The archive index could not be updated: %1."),
                         {error.what()});
    }
}

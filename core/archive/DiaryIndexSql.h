#pragma once
// What the files of the archive index share: SQLite's result codes,
// the failure a statement throws, the few statement helpers, and how paths
// and dates are stored. Not for use outside TDiaryIndex.
#include "ArchiveText.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

#include <chrono>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace DiaryIndexInternal {

// SQLite's primary result codes that mean the database itself is unusable.
inline constexpr int kSqliteBusy = 5;
inline constexpr int kSqliteLocked = 6;
inline constexpr int kSqliteReadOnly = 8;
inline constexpr int kSqliteIoErr = 10;
inline constexpr int kSqliteCorrupt = 11;
inline constexpr int kSqliteFull = 13;
inline constexpr int kSqliteCantOpen = 14;
inline constexpr int kSqliteNotADb = 26;

// A failed statement; caught before it reaches the caller.
struct SqlFailure {
    int code = 0;
    std::string message;
};

[[noreturn]] inline void Fail(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    std::string message = error.databaseText().toStdString();
    if (message.empty())
        message = error.text().toStdString();
    throw SqlFailure{ok ? code & 0xFF : 0, message};
}

inline QSqlQuery Prepare(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        Fail(query.lastError());
    return query;
}

inline void Exec(QSqlQuery& query)
{
    if (!query.exec())
        Fail(query.lastError());
}

inline QSqlQuery Exec(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        Fail(query.lastError());
    return query;
}

inline QString Text(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Paths are stored as the bytes the file system knows them by: a name that
// is not valid UTF-8 (copied from an old FAT drive, say) still leads back
// to its file.
inline QByteArray Bytes(const std::string& path)
{
    return QByteArray(path.data(), static_cast<qsizetype>(path.size()));
}

inline int DateKey(std::chrono::year_month_day date)
{
    return static_cast<int>(date.year()) * 10000 + static_cast<int>(static_cast<unsigned>(date.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(date.day()));
}

inline bool IsDamage(int code)
{
    return code == kSqliteCorrupt || code == kSqliteNotADb || code == kSqliteReadOnly || code == kSqliteCantOpen;
}

// Still busy after the busy timeout: another connection is writing the
// database, which is in use, not damaged.
inline bool IsInUse(int code)
{
    return code == kSqliteBusy || code == kSqliteLocked;
}

inline bool IsOutOfSpace(int code)
{
    return code == kSqliteFull || code == kSqliteIoErr;
}

// The index's notes reach the Find window and the message panel, in the
// language of the windows.
inline std::string IndexText(const char* text, std::initializer_list<std::string_view> values = {})
{
    return ArchiveText("DiaryIndex", text, values);
}

//: Why the archive index is not used: fills "The archive index cannot be kept at "%1" (%2); ..."
inline constexpr const char* kInUse =
    QT_TRANSLATE_NOOP("DiaryIndex", "it is locked, in use by another copy of Tavrin or another program");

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

// Adds the index's own full-text tokenizers to an open connection, before
// anything reads or changes the full-text tables; false when they cannot be
// added.
bool AddTokenizers(const QSqlDatabase& db);

// Deletes the database at path and SQLite's companions of it, only our own
// files and only when no other process holds them; false when one does.
bool RemoveDatabaseFiles(const std::string& path);

}  // namespace DiaryIndexInternal

#include "DiaryIndex.h"
#include "DiaryIndexSql.h"

#include <algorithm>
#include <cmath>

// The searches: Find with its text, dates and weather, and On This Day.

using namespace DiaryIndexInternal;

namespace {

// A text column read as bytes (CAST AS BLOB) or as text.
std::string Utf8(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }
    return value.toString().toStdString();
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

}  // namespace

FindResult TDiaryIndex::Find(const FindQuery& query)
{
    bool shortened = false;
    const std::vector<SearchTerm> terms = ParseSearchText(query.text, &shortened);
    std::string words;
    std::string grams;
    bool prefix = false;
    QString where;
    std::vector<QVariant> values;
    for (const SearchTerm& term : terms) {
        if (term.kind == TermKind::Words) {
            words += (words.empty() ? "" : " ") + Fts5String(term.text, term.prefix);
        } else if (term.kind == TermKind::Substring) {
            // The phrase of the term's pairs; one character begins a token.
            grams += (grams.empty() ? "" : " ") + Fts5String(term.text) + (term.folded.size() == 1 ? "*" : "");
            prefix = prefix || term.folded.size() == 1;
        } else {
            where += QStringLiteral(" AND id IN (SELECT id FROM texts WHERE body LIKE ? ESCAPE '\\')");
            values.emplace_back(Text(LikeSubstringPattern(term.text)));
        }
    }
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
        values.emplace_back(StoredWeather(*query.weather));
    }
    // Two ways to the first rows in date order: look up every matching row
    // and sort them, or walk the date index and keep the rows that match.
    // The first wins for rare words, the second for common ones; the number
    // of texts the full-text part finds tells which. The count stops where
    // the answer is known: a word being typed may begin half the words of
    // the diary ("m"), and counting them all would cost more than the
    // search. A one-character Substring term is a prefix that may stand for
    // hundreds of pairs: such a search looks them up once only, and sorts.
    QString from = QStringLiteral("entries");
    if (!words.empty() || (!grams.empty() && !prefix)) {
        try {
            const QSqlDatabase db = QSqlDatabase::database(FConnection, false);
            QSqlQuery rows = Exec(db, QStringLiteral("SELECT max(id) FROM entries"));
            const double total = rows.next() ? rows.value(0).toDouble() : 0;
            const double common = std::max(1.0, std::ceil(std::sqrt((std::max(query.limit, 1) + 1.0) * total / 5)));
            QSqlQuery count = Prepare(
                db, !words.empty()
                        ? QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM words WHERE words MATCH ? LIMIT ?)")
                        : QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM grams WHERE grams MATCH ? LIMIT ?)"));
            count.bindValue(0, Text(!words.empty() ? words : grams));
            count.bindValue(1, static_cast<qlonglong>(common));
            Exec(count);
            const double hits = count.next() ? count.value(0).toDouble() : 0;
            if (hits >= common)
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
                                       " FROM (SELECT * FROM entries WHERE monthDay IN (?, ?)"
                                       " ORDER BY date DESC, docPath LIMIT ?) AS e"
                                       " JOIN texts AS t ON t.id = e.id"
                                       " ORDER BY e.date DESC, e.docPath");
    return Select(sql, {monthDay, alsoMonthDay}, 100000, {});
}

FindResult TDiaryIndex::EntriesOfYear(int year)
{
    // No text: a year of marks needs the small columns alone.
    const QString sql = QStringLiteral("SELECT id, CAST(docPath AS BLOB), CAST(picturePath AS BLOB), date, weather, text,"
                                       " CAST('' AS BLOB) FROM entries WHERE date >= ? AND date <= ?"
                                       " ORDER BY date IS NULL, date, docPath LIMIT ?");
    return Select(sql, {year * 10000 + 101, year * 10000 + 1231}, 100000, {});
}

FindResult TDiaryIndex::Select(const QString& sql, const std::vector<QVariant>& values, int limit,
                               const std::vector<SearchTerm>& terms)
{
    FindResult result;
    if (!FOpen) {
        result.note =
            FNote.empty() ? IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "The archive index is not available.")) : FNote;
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
                entry.weather = WeatherFromStored(select.value(4).toInt());
            entry.text = static_cast<EntryText>(select.value(5).toInt());
            entry.snippet = MakeSnippet(Utf8(select.value(6)), terms);
            result.entries.push_back(std::move(entry));
        }
    } catch (const SqlFailure& failure) {
        result.entries.clear();
        result.truncated = false;
        result.note =
            IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "The archive cannot be searched: %1."), {failure.message});
    } catch (const std::exception& error) {
        result.entries.clear();
        result.truncated = false;
        result.note = IndexText(QT_TRANSLATE_NOOP("DiaryIndex", "The archive cannot be searched: %1."), {error.what()});
    }
    return result;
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

// The archive index against the work it cannot avoid, in one process.
//
//   bench_index [WORK_FOLDER]
//
// 1. First build of an index of 10,000 diary entries of about 1 KB of text
//    (half Western text with accents, half Chinese), against reading and
//    parsing the same files with the RTF reader alone. Target: at most 4x.
//    The database's size follows. A second line feeds the same plain texts
//    from memory straight into the same two FTS5 indexes: the floor that
//    SQLite's full-text indexing sets.
// 2. Refresh of that index with nothing changed, against a stat of every
//    diary file. Target: at most 1.2x. Measured on an open index (as after
//    Scan Files) and as the first refresh of a freshly opened one (as at
//    start-up, when the rows' stamps are read from the database).
// 3. Queries over an index of 100,000 such entries: a Latin word, a
//    three-character Chinese phrase (target: median at most 20 ms each), a
//    two- and a one-character Chinese query, a very common word and the
//    empty query.
//
// The diary files are made once in WORK_FOLDER (default: a folder in the
// temporary folder) and kept for the next run. Each figure is the median of
// runs that alternate with its reference, on a warm cache; both wall time and
// the process's CPU time are printed, since a busy machine stretches wall
// times. The exit status is 1 when a target is missed.

#include "BenchSupport.h"
#include "DiaryIndex.h"
#include "DiaryMaker.h"
#include "Paths.h"
#include "caDiaryFile.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

void WarmCache(const std::vector<std::string>& pictures)
{
    for (const std::string& picture : pictures)
        ReadDiaryFile(ChangeFileExt(picture, ".doc"));
}

// The archive's two full-text indexes over a table of texts, as TDiaryIndex
// makes them, fed straight from memory in one transaction.
void FeedFts5(const std::string& path, const std::vector<std::pair<QByteArray, bool>>& texts)
{
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(path + suffix);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "floor");
        db.setDatabaseName(QString::fromStdString(path));
        db.open();
        if (!TDiaryIndex::AddTokenizers("floor"))
            std::printf("the floor's connection lacks the index's tokenizers\n");
        QSqlQuery q(db);
        q.exec("PRAGMA journal_mode = WAL");
        q.exec("PRAGMA synchronous = NORMAL");
        q.exec("PRAGMA cache_size = -32768");
        q.exec("CREATE TABLE texts(id INTEGER PRIMARY KEY, body TEXT NOT NULL, grams INTEGER NOT NULL)");
        q.exec("CREATE VIRTUAL TABLE words USING fts5(body, content='texts', content_rowid='id',"
               " tokenize='tavrin_words', columnsize=0, prefix='1 2')");
        q.exec("CREATE VIRTUAL TABLE grams USING fts5(body, content='texts', content_rowid='id',"
               " tokenize='tavrin_pairs', columnsize=0)");
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare("INSERT INTO texts(body, grams) VALUES(CAST(? AS TEXT), ?)");
        QSqlQuery words(db);
        words.prepare("INSERT INTO words(rowid, body) VALUES(?, CAST(? AS TEXT))");
        QSqlQuery grams(db);
        grams.prepare("INSERT INTO grams(rowid, body) VALUES(?, CAST(? AS TEXT))");
        for (const auto& [text, spaceless] : texts) {
            insert.bindValue(0, text);
            insert.bindValue(1, spaceless ? 1 : 0);
            insert.exec();
            const QVariant id = insert.lastInsertId();
            words.bindValue(0, id);
            words.bindValue(1, text);
            words.exec();
            if (spaceless) {
                grams.bindValue(0, id);
                grams.bindValue(1, text);
                grams.exec();
            }
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase("floor");
}

// Prints the figure against its reference; target 0 prints the ratio alone.
bool Report(const char* what, Timing figure, Timing reference, double target)
{
    const double wallRatio = figure.wall / reference.wall;
    const double cpuRatio = figure.cpu / reference.cpu;
    const bool met = target <= 0 || wallRatio <= target || cpuRatio <= target;
    std::printf("%-44s %9.1f ms (cpu %9.1f)   reference %9.1f ms (cpu %9.1f)   ratio %.2f x (cpu %.2f x)", what,
                figure.wall, figure.cpu, reference.wall, reference.cpu, wallRatio, cpuRatio);
    if (target > 0)
        std::printf("   target <= %.1f x %s", target, met ? "met" : "MISSED");
    std::printf("\n");
    return met;
}

double Megabytes(const std::string& path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return error ? 0 : static_cast<double>(size) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "tavrin-bench-index";
    // A second argument runs one part alone: build, refresh or query.
    const std::string only = argc > 2 ? argv[2] : "";
    fs::create_directories(work);
    bool allMet = true;

    // 1. First build of 10,000 entries against reading and parsing them.
    std::string chinese;
    const std::vector<std::string> small = MakeDiaries(work / "small", 10000, chinese);
    WarmCache(small);
    const std::string smallDb = (work / "small.sqlite").string();
    std::vector<Timing> builds;
    std::vector<Timing> parses;
    for (int run = 0; run < 3 && (only.empty() || only == "build"); ++run) {
        parses.push_back(Time([&] {
            for (const std::string& picture : small)
                ParseDiary(ReadDiaryFile(ChangeFileExt(picture, ".doc")), "/");
        }));
        for (const char* suffix : {"", "-wal", "-shm"})
            fs::remove(smallDb + suffix);
        builds.push_back(Time([&] {
            TDiaryIndex index(smallDb, "/");
            const RefreshSummary summary = index.Refresh(small);
            if (summary.read != 10000)
                std::printf("build read %d files\n", summary.read);
        }));
    }
    if (!builds.empty()) {
        allMet &= Report("first build, 10,000 entries", Median(builds), Median(parses), 4.0);
        std::printf("  database %.1f MB\n", Megabytes(smallDb));
        // What SQLite's FTS5 alone costs for the same texts: both indexes of
        // the archive, fed from memory, no files, one transaction.
        std::vector<std::pair<QByteArray, bool>> texts;
        for (const std::string& picture : small) {
            const std::string body = ParseDiary(ReadDiaryFile(ChangeFileExt(picture, ".doc")), "/").body.PlainText();
            texts.emplace_back(QByteArray::fromStdString(body), HasSpacelessScript(body));
        }
        std::vector<Timing> floors;
        for (int run = 0; run < 3; ++run)
            floors.push_back(Time([&] { FeedFts5((work / "floor.sqlite").string(), texts); }));
        Report("  FTS5 alone, same texts from memory", Median(floors), Median(parses), 0);
    }
    if (!fs::exists(smallDb)) {
        TDiaryIndex index(smallDb, "/");
        index.Refresh(small);
    }

    // 2. Refresh with nothing changed against a stat of every diary file.
    if (only.empty() || only == "refresh") {
        TDiaryIndex index(smallDb, "/");
        std::vector<std::string> docs;
        for (const std::string& picture : small)
            docs.push_back(ChangeFileExt(picture, ".doc"));
        std::vector<Timing> refreshes;
        std::vector<Timing> firstRefreshes;
        std::vector<Timing> stats;
        const auto check = [](const RefreshSummary& summary) {
            if (summary.read != 0 || summary.found != 10000)
                std::printf("refresh read %d of %d files\n", summary.read, summary.found);
        };
        index.Refresh(small);
        for (int run = 0; run < 15; ++run) {
            stats.push_back(Time([&] {
                int found = 0;
                for (const std::string& doc : docs) {
                    struct stat st {};
                    found += stat(doc.c_str(), &st) == 0 ? 1 : 0;
                }
                if (found != 10000)
                    std::printf("stat found %d files\n", found);
            }));
            refreshes.push_back(Time([&] { check(index.Refresh(small)); }));
            // The refresh at start-up also reads the rows from the database.
            TDiaryIndex opened(smallDb, "/");
            firstRefreshes.push_back(Time([&] { check(opened.Refresh(small)); }));
        }
        allMet &= Report("refresh, 10,000 unchanged entries", Median(refreshes), Median(stats), 1.2);
        allMet &= Report("  the first one after opening the index", Median(firstRefreshes), Median(stats), 1.2);
    }

    // 3. Queries over 100,000 entries.
    if (!only.empty() && only != "query")
        return allMet ? 0 : 1;
    std::string unused;
    const std::vector<std::string> large = MakeDiaries(work / "large", 100000, unused);
    const std::string largeDb = (work / "large.sqlite").string();
    {
        TDiaryIndex writer(largeDb, "/");
        const auto built = Time([&] { writer.Refresh(large); });
        std::printf("index of 100,000 entries ready in %.1f s (%.1f MB)\n", built.wall / 1000, Megabytes(largeDb));
        const std::unique_ptr<TDiaryIndex> reader = TDiaryIndex::OpenForReading(writer.DatabaseName());
        TextMaker maker(42);
        struct QueryCase {
            const char* what;
            std::string text;
            bool targeted;
        };
        const QueryCase cases[] = {
            {"Latin word", maker.Word(200), true},
            {"Latin word, no accents typed", "", true},
            {"three Chinese characters", chinese.substr(30, 9), true},
            {"two Chinese characters", chinese.substr(30, 6), false},
            {"one Chinese character", chinese.substr(30, 3), false},
            {"very common Latin word", maker.Word(1), false},
            {"no text (every entry, first lines)", "", false},
        };
        for (const QueryCase& c : cases) {
            std::string text = c.text;
            if (std::string(c.what) == "Latin word, no accents typed") {
                // The same word with its accents left off: a word that has one.
                for (std::size_t rank = 100; rank < 1000 && text.empty(); ++rank) {
                    const std::string& word = maker.Word(rank);
                    if (word.find("\xC3\xA9") != std::string::npos) {
                        text = word;
                        for (const auto& [accented, plain] :
                             {std::pair{"\xC3\xA9", "e"}, std::pair{"\xC3\xA7", "c"}, std::pair{"\xC3\xBC", "u"}}) {
                            for (std::size_t at; (at = text.find(accented)) != std::string::npos;)
                                text.replace(at, 2, plain);
                        }
                    }
                }
            }
            FindQuery query;
            query.text = text;
            FindResult result;
            std::vector<Timing> runs;
            for (int run = 0; run < 31; ++run)
                runs.push_back(Time([&] { result = reader->Find(query); }));
            const Timing median = Median(runs);
            const bool met = !c.targeted || median.wall <= 20 || median.cpu <= 20;
            allMet &= met;
            std::printf("query %-38s %-14s %8.2f ms (cpu %8.2f)  %4zu shown%s  %s\n", c.what,
                        ("\"" + text + "\"").c_str(), median.wall, median.cpu, result.entries.size(),
                        result.truncated ? "+" : " ",
                        c.targeted ? (met ? "target <= 20 ms met" : "target <= 20 ms MISSED") : "");
        }
    }
    return allMet ? 0 : 1;
}

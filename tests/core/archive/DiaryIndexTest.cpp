/*
 * Tests a SQLite full-text index of diary entries, the search helpers behind it, and the keeper
 * that runs it on a thread. The usual path is to write small diary files into a temporary folder,
 * hand their picture paths to Refresh, and compare the file names, marked texts and counters that
 * come back with literal expectations. Pictures and diary files are tied together by their path
 * alone, so the helpers below must derive the one from the other as the index does. Tests that
 * inspect or disturb the stored database open it through a separately named Qt connection, whose
 * objects must be gone before that name is removed. Later groups cover damaged, foreign, locked
 * and full databases, where the index is rebuilt or moves to memory, and refreshes that run while
 * queries are answered.
 */
#include "DiaryIndex.h"
#include "DiaryFixtures.h"
#include "DiaryIndexKeeper.h"
#include "Paths.h"
#include "RtfWriter.h"
#include "TempDir.h"
#include "caDiaryFile.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono;
using namespace std::string_literals;

// A picture path whose diary file holds the entry; the picture itself need
// not exist, the index only looks at diary files.
std::string WriteEntry(const TempDir& dir, const std::string& picture, year_month_day date, TWeather weather,
                       std::string_view text)
{
    // The bytes WriteDiaryFile writes, without its flush to disk: the bigger
    // fixtures write hundreds of entries.
    const std::string picturePath = dir.File(picture);
    // Only the extension differs between the two names: "pics/a.jpg" is written as "pics/a.doc".
    // Two pictures that differ in nothing but their extension therefore share one diary file,
    // which the test on shared files relies on.
    dir.Write(ChangeFileExt(picture, ".doc"), WriteRtf(ComposeDiary(date, weather, Body(text), "/")));
    return picturePath;
}

// Applies the same change of extension as WriteEntry, but to the full path that WriteEntry
// returned, so the result names the file on disk and can be passed to stat, unlink, Update and
// Forget.
std::string DocOf(const std::string& picture)
{
    return ChangeFileExt(picture, ".doc");
}

// Moves a file's modification time, so that a rewrite within the same clock
// tick still counts as a change.
void Touch(const std::string& path, int secondsAhead)
{
    // An ASSERT in a helper returns from the helper only. If stat fails here, the failure is
    // recorded but the calling test goes on with the old modification time.
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The access time is passed back unchanged and the modification time moves by whole seconds
    // with its nanoseconds kept: with 10 seconds, a file stamped 100.5 ends up at 110.5.
    const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + secondsAhead, st.st_mtim.tv_nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Keeps the order of the result, so comparing with a vector checks the sorting as well as the
// contents. Folders are dropped, which means that fixtures need distinct file names to be told
// apart.
std::vector<std::string> Docs(const FindResult& result)
{
    std::vector<std::string> docs;
    for (const FoundEntry& entry : result.entries)
        docs.push_back(FileNamePart(entry.docPath));
    return docs;
}

// Cuts the marks out by bytes, since a span counts UTF-8 bytes and not characters: the mark for
// "été" has length 5. A start beyond the end of the text would make substr throw, which fails the
// test.
std::vector<std::string> Marked(const Snippet& snippet)
{
    std::vector<std::string> marked;
    for (const TextSpan& span : snippet.marks)
        marked.push_back(
            snippet.text.substr(static_cast<std::size_t>(span.start), static_cast<std::size_t>(span.length)));
    return marked;
}

// Sets the text and leaves dates, weather and limit at their defaults. Tests that filter or that
// need a particular limit build a FindQuery of their own.
FindResult Find(TDiaryIndex& index, std::string text)
{
    FindQuery query;
    query.text = std::move(text);
    return index.Find(query);
}

// googletest makes a new fixture object for each test, so every test gets its own folder. SetUp
// creates the folder for the database but not the database, and so the first TDiaryIndex of a test
// starts without a file.
class DiaryIndexTest : public ::testing::Test {
protected:
    TempDir FDir;
    std::string DatabasePath() const { return FDir.File("cache/index.sqlite"); }
    void SetUp() override { std::filesystem::create_directories(FDir.File("cache")); }
};

// The list names the later entry first, so the date order of the answer cannot come from the list.
// The picture without a diary file counts as a candidate but not as found, hence 3 against 2.
TEST_F(DiaryIndexTest, BuildsFromThePictureListAndFindsEveryEntryInDateOrder)
{
    const std::string a = WriteEntry(FDir, "pics/2003/a.jpg", Day(2003, 5, 1), TWeather::Rain, "Second\nmore");
    const std::string b =
        WriteEntry(FDir, "pics/2002/b.jpg", Day(2002, 12, 14), TWeather::Overcast, "\n  \nFirst entry");
    const std::string none = FDir.File("pics/c.jpg");  // no diary file

    TDiaryIndex index(DatabasePath(), "/");
    EXPECT_EQ(index.Note(), "");
    EXPECT_FALSE(index.InMemory());
    const RefreshSummary summary = index.Refresh({a, b, none});
    EXPECT_EQ(summary.candidates, 3);
    EXPECT_EQ(summary.found, 2);
    EXPECT_EQ(summary.read, 2);
    EXPECT_EQ(summary.note, "");

    // An empty search text filters nothing. Both entries come back, the one of 2002 before the one
    // of 2003, and with nothing searched for there is nothing to mark.
    const FindResult all = Find(index, "");
    ASSERT_EQ(all.entries.size(), 2u);
    EXPECT_EQ(all.note, "");
    const FoundEntry& first = all.entries[0];
    EXPECT_EQ(first.docPath, DocOf(b));
    EXPECT_EQ(first.picturePath, b);
    EXPECT_EQ(first.date, Day(2002, 12, 14));
    EXPECT_EQ(first.weather, TWeather::Overcast);
    EXPECT_EQ(first.text, EntryText::Read);
    EXPECT_EQ(first.snippet.text, "First entry");  // the first line with something on it
    EXPECT_TRUE(first.snippet.marks.empty());
    EXPECT_EQ(all.entries[1].docPath, DocOf(a));
    EXPECT_EQ(all.entries[1].weather, TWeather::Rain);
    EXPECT_EQ(all.entries[1].snippet.text, "Second");

    // The index survives its connection: a new one finds the same rows.
    TDiaryIndex again(DatabasePath(), "/");
    EXPECT_EQ(again.Note(), "");
    // No Refresh ran on this connection, so the two rows were read from the database file. The
    // first index is still open at this point, which means the rows must already be visible to
    // other connections.
    EXPECT_EQ(again.Count(), 2);
}

// Takes one index through the states a diary file can have between two refreshes: new, unchanged,
// rewritten, deleted, and still there but no longer listed.
TEST_F(DiaryIndexTest, RefreshReadsOnlyNewAndChangedFilesAndDropsGoneOnes)
{
    const std::string a = WriteEntry(FDir, "a.jpg", Day(2001, 1, 1), TWeather::Sun, "apple");
    const std::string b = WriteEntry(FDir, "b.jpg", Day(2001, 1, 2), TWeather::Sun, "banana");
    const std::string c = WriteEntry(FDir, "c.jpg", Day(2001, 1, 3), TWeather::Sun, "cherry");
    TDiaryIndex index(DatabasePath(), "/");
    ASSERT_EQ(index.Refresh({a, b, c}).read, 3);

    // The same list with untouched files: each is found, but none has to be opened. found counts
    // the diary files that exist, read counts those whose contents were taken in.
    RefreshSummary same = index.Refresh({a, b, c});
    EXPECT_EQ(same.found, 3);
    EXPECT_EQ(same.read, 0);
    EXPECT_EQ(same.removed, 0);

    WriteEntry(FDir, "b.jpg", Day(2001, 1, 2), TWeather::Sun, "blueberry");
    Touch(DocOf(b), 10);
    ASSERT_EQ(unlink(DocOf(c).c_str()), 0);
    const RefreshSummary changed = index.Refresh({a, b, c});
    // Only b is read: a did not change, and c no longer exists, so it counts as removed and not as
    // read. The searches below show that b's old text went with the change and c's text with its
    // row.
    EXPECT_EQ(changed.read, 1);
    EXPECT_EQ(changed.removed, 1);
    EXPECT_TRUE(Find(index, "banana").entries.empty());
    EXPECT_EQ(Docs(Find(index, "blueberry")), std::vector<std::string>{"b.doc"});
    EXPECT_TRUE(Find(index, "cherry").entries.empty());

    // A picture taken off the list takes its entry along, though the file stays.
    EXPECT_EQ(index.Refresh({b}).removed, 1);
    EXPECT_EQ(Docs(Find(index, "")), std::vector<std::string>{"b.doc"});
    // An empty list is a valid list. It clears the one row that was left and is not taken as
    // "nothing to do".
    EXPECT_EQ(index.Refresh({}).removed, 1);
    EXPECT_EQ(index.Count(), 0);
}

// The byte E9 followed by a slash is not valid UTF-8. Storing the path as decoded text would
// replace that byte, and the path that Find returns would no longer name the file.
TEST_F(DiaryIndexTest, PathsThatAreNotUtf8LeadBackToTheirFiles)
{
    // "café" in Windows-1252, as an old FAT drive may have left it.
    const std::string picture = WriteEntry(FDir, "caf\xE9/img.jpg", Day(2001, 1, 1), TWeather::Sun, "latin one");
    TDiaryIndex index(DatabasePath(), "/");
    ASSERT_EQ(index.Refresh({picture}).read, 1);
    const FindResult result = Find(index, "latin");
    ASSERT_EQ(result.entries.size(), 1u);
    EXPECT_EQ(result.entries[0].picturePath, picture);
    EXPECT_EQ(result.entries[0].docPath, DocOf(picture));
    // Nothing is read because the stored path still matches the listed one byte for byte. A lossy
    // conversion would make the same file look new at each refresh.
    EXPECT_EQ(index.Refresh({picture}).read, 0);
    EXPECT_EQ(index.Forget(DocOf(picture)), "");
    EXPECT_EQ(index.Count(), 0);
}

// Guards against trusting a list of known files remembered from the previous refresh. Such a list
// would still name a.doc after the row had been dropped, and the entry would stay missing.
TEST_F(DiaryIndexTest, RefreshSeesWhatAnotherConnectionChanged)
{
    const std::string a = WriteEntry(FDir, "a.jpg", Day(2001, 1, 1), TWeather::Sun, "apple");
    TDiaryIndex index(DatabasePath(), "/");
    ASSERT_EQ(index.Refresh({a}).read, 1);
    {
        // The second index lives in this block only, so its change is made and its connection gone
        // before the first index refreshes again.
        TDiaryIndex other(DatabasePath(), "/");
        EXPECT_EQ(other.Forget(DocOf(a)), "");
    }
    // The row the other connection dropped is read again, not taken as known.
    EXPECT_EQ(index.Refresh({a}).read, 1);
    EXPECT_EQ(Docs(Find(index, "apple")), std::vector<std::string>{"a.doc"});
}

// Both a.jpg and a.bmp lead to a.doc. found counts diary files and not pictures, so a list of two
// gives 1, and the row carries the path of whichever picture is listed first.
TEST_F(DiaryIndexTest, SharedDiaryFileBelongsToTheFirstPictureInListOrder)
{
    const std::string jpg = WriteEntry(FDir, "a.jpg", Day(2001, 1, 1), TWeather::Sun, "shared");
    const std::string bmp = FDir.File("a.bmp");
    TDiaryIndex index(DatabasePath(), "/");
    EXPECT_EQ(index.Refresh({jpg, bmp}).found, 1);
    ASSERT_EQ(Find(index, "shared").entries.size(), 1u);
    EXPECT_EQ(Find(index, "shared").entries[0].picturePath, jpg);

    // An unchanged file is not enough reason to leave its row alone: the picture path in the row
    // has to move from a.jpg to a.bmp although the text is not read again.
    const RefreshSummary reordered = index.Refresh({bmp, jpg});
    EXPECT_EQ(reordered.read, 0);  // the file did not change, only its owner
    EXPECT_EQ(Find(index, "shared").entries[0].picturePath, bmp);
}

// After the first refresh the rows change through Update and Forget alone. The rewritten file is
// not given a later time with Touch, so Update has to take in the new text even when the
// modification time did not move.
TEST_F(DiaryIndexTest, UpdateAndForgetChangeOneRowAtOnce)
{
    const std::string a = WriteEntry(FDir, "a.jpg", Day(2001, 1, 1), TWeather::Sun, "before");
    TDiaryIndex index(DatabasePath(), "/");
    index.Refresh({a});

    WriteEntry(FDir, "a.jpg", Day(2004, 2, 3), TWeather::Overcast, "after");
    EXPECT_EQ(index.Update(DocOf(a), a), "");
    const FindResult updated = Find(index, "after");
    ASSERT_EQ(updated.entries.size(), 1u);
    EXPECT_EQ(updated.entries[0].date, Day(2004, 2, 3));
    EXPECT_TRUE(Find(index, "before").entries.empty());

    const std::string b = WriteEntry(FDir, "b.jpg", Day(2001, 1, 1), TWeather::Sun, "new entry");
    // Update also adds a row for a file the index has not met before, so one call serves for new
    // entries and for changed ones.
    EXPECT_EQ(index.Update(DocOf(b), b), "");
    EXPECT_EQ(index.Count(), 2);

    EXPECT_EQ(index.Forget(DocOf(a)), "");
    EXPECT_EQ(Docs(Find(index, "")), std::vector<std::string>{"b.doc"});
    // Updating a file that is gone forgets it too.
    ASSERT_EQ(unlink(DocOf(b).c_str()), 0);
    EXPECT_EQ(index.Update(DocOf(b), b), "");
    EXPECT_EQ(index.Count(), 0);
}

// Rows replaced, removed, updated and forgotten leave both full-text indexes
// exactly as the stored texts would make them, which FTS5 checks itself.
TEST_F(DiaryIndexTest, ChangedAndRemovedRowsLeaveTheFullTextIndexesInStep)
{
    // Five texts hold Chinese, and the first and fifth do not. In the steps below p0 and p4 go
    // from Western to Chinese, p1 goes the other way, and p2, p3 and p5 lose their rows with
    // Chinese in them. p6 is never touched and shows that its neighbours' changes leave it alone.
    const char* const texts[] = {"plain walk", "今天去公园 walk", "今天 walk",      "今天 walk",
                                 "plain walk", "今天 walk",       "今天去公园 walk"};
    std::vector<std::string> pictures;
    for (int i = 0; i < 7; ++i)
        pictures.push_back(
            WriteEntry(FDir, "p" + std::to_string(i) + ".jpg", Day(2001, 1, 1 + i), TWeather::Sun, texts[i]));
    TDiaryIndex index(DatabasePath(), "/");
    ASSERT_EQ(index.Refresh(pictures).read, 7);

    // Chinese becomes Western and the other way round; one file goes, one
    // picture leaves the list; then Save Doc and Delete.
    WriteEntry(FDir, "p0.jpg", Day(2001, 1, 1), TWeather::Sun, "换了 text");
    Touch(DocOf(pictures[0]), 10);
    WriteEntry(FDir, "p1.jpg", Day(2001, 1, 2), TWeather::Sun, "changed");
    Touch(DocOf(pictures[1]), 10);
    ASSERT_EQ(unlink(DocOf(pictures[2]).c_str()), 0);
    const RefreshSummary summary =
        index.Refresh({pictures[0], pictures[1], pictures[2], pictures[4], pictures[5], pictures[6]});
    // p0 and p1 are the two files read. The two removed are p2, whose file is gone, and p3, whose
    // file still exists but whose picture is missing from this list.
    EXPECT_EQ(summary.read, 2);
    EXPECT_EQ(summary.removed, 2);
    WriteEntry(FDir, "p4.jpg", Day(2001, 1, 5), TWeather::Sun, "updated 公园");
    EXPECT_EQ(index.Update(DocOf(pictures[4]), pictures[4]), "");
    EXPECT_EQ(index.Forget(DocOf(pictures[5])), "");

    // p1, p2, p3 and p5 held this word too, so a token left behind by any of them would show up
    // here. p6 alone still has its first text.
    EXPECT_EQ(Docs(Find(index, "今天")), std::vector<std::string>{"p6.doc"});
    // p4 gained the word through Update, p6 had it from the start. They come by date, 5 January
    // before 7 January.
    EXPECT_EQ(Docs(Find(index, "公园")), (std::vector<std::string>{"p4.doc", "p6.doc"}));
    EXPECT_EQ(Docs(Find(index, "walk")), std::vector<std::string>{"p6.doc"});
    EXPECT_EQ(Docs(Find(index, "换了")), std::vector<std::string>{"p0.doc"});
    EXPECT_EQ(Docs(Find(index, "changed")), std::vector<std::string>{"p1.doc"});

    // The check uses a connection of its own. Qt wants no QSqlDatabase or QSqlQuery of a
    // connection left when removeDatabase is called, so they live in the inner block and the name
    // is removed after it.
    const QString name = QStringLiteral("integrity");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QString::fromStdString(DatabasePath()));
        ASSERT_TRUE(db.open());
        // FTS5 tokenizers are registered for each connection separately. The two full-text tables
        // use the index's own, so this fresh connection could not work with them without this
        // call.
        ASSERT_TRUE(TDiaryIndex::AddTokenizers(name));
        QSqlQuery query(db);
        for (const char* table : {"words", "grams"}) {
            // Rank 1: against the stored texts as well.
            EXPECT_TRUE(query.exec(
                QStringLiteral("INSERT INTO %1(%1, rank) VALUES('integrity-check', 1)").arg(QLatin1String(table))))
                << table << ": " << query.lastError().text().toStdString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// What a paste or a key held down can put into the search box: the search
// runs on what makes sense of it and never ends in an error.
TEST_F(DiaryIndexTest, NastySearchTextFindsWhatMakesSenseAndNeverFails)
{
    // One entry each for accented Latin text, FTS5 operators, Chinese, and bare punctuation, so
    // the file names in an answer tell which part of a query took effect. The dates rise in this
    // order, and so do the results.
    const std::vector<std::string> pictures{
        WriteEntry(FDir, "cafe.jpg", Day(2001, 1, 1), TWeather::Sun, "Un café au lait"),
        WriteEntry(FDir, "syntax.jpg", Day(2001, 1, 2), TWeather::Sun, "He said \"NEAR\" AND x*y: col:umn"),
        WriteEntry(FDir, "cjk.jpg", Day(2001, 1, 3), TWeather::Sun, "今天天气很好"),
        WriteEntry(FDir, "punct.jpg", Day(2001, 1, 4), TWeather::Sun, "*** ))) 100%"),
    };
    TDiaryIndex index(DatabasePath(), "/");
    ASSERT_EQ(index.Refresh(pictures).read, 4);
    // Each copy is followed by a space, so the last copy is a finished word and more text can be
    // appended as a term of its own: five copies of "cafe" plus "zebra" make six terms.
    const auto repeat = [](std::string_view term, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text.append(term).append(" ");
        return text;
    };
    // shortened is compared exactly, in both directions: a query that lost terms must say so, and
    // one that just fits the limit must not.
    struct Case {
        std::string typed;
        std::vector<std::string> docs;
        bool shortened;
    };
    std::string chain;  // one term of twenty thousand words
    // Gives 40,000 bytes without a space. Like the equally long run of percent signs, it is
    // expected to find nothing and to be reported as shortened, but not to raise an error.
    for (int i = 0; i < 20000; ++i)
        chain += "a-";
    const std::vector<std::string> every{"cafe.doc", "syntax.doc", "cjk.doc", "punct.doc"};
    // The s suffix keeps embedded zero bytes, at which a plain literal would end. Some literals
    // are split after \x7F or \xFE because c, a, f and e are hex digits and would be drawn into
    // the escape. In the case that ends in "zebra" the first kMaxSearchTerms terms are searched
    // and zebra is dropped: had it been searched, no entry would match. Without it the same text
    // fits exactly and is not shortened.
    const std::vector<Case> cases{
        // Control characters part terms like spaces.
        {"cafe\0au"s, {"cafe.doc"}, false},
        {"\0"s, every, false},
        {"\x01\x1B\x7F"
         "cafe\x1F\r\n\tlait\xC2\x85"s,
         {"cafe.doc"},
         false},
        {"今天\0很好"s, {"cjk.doc"}, false},
        {"*\0)"s, {"punct.doc"}, false},
        // Too many terms: the first ones are searched, and the answer says so.
        {repeat("* )", 600), {"punct.doc"}, true},
        {repeat("cafe au lait", 400), {"cafe.doc"}, true},
        {repeat("cafe", kMaxSearchTerms) + "zebra", {"cafe.doc"}, true},
        {repeat("cafe", kMaxSearchTerms), {"cafe.doc"}, false},
        {repeat("今天", 1200), {"cjk.doc"}, true},
        // Quotes and FTS5 syntax are text.
        {"\"\"", {}, false},
        {"\"near\"", {"syntax.doc"}, false},
        {"NEAR(cafe au)", {}, false},
        {"x*y: AND", {"syntax.doc"}, false},
        {"col:umn", {"syntax.doc"}, false},
        {"body:cafe", {}, false},
        {"{body}", {}, false},
        {"cafe*", {"cafe.doc"}, false},
        {"\"*\"", {}, false},
        {"- ^ + :", {}, false},
        {"100%", {"punct.doc"}, false},
        // Bytes that are not UTF-8, and terms longer than anyone types.
        {"\xFF\xFE"
         "cafe",
         {"cafe.doc"},
         false},
        {std::string(40000, '%'), {}, true},
        {chain, {}, true},
    };
    for (const Case& c : cases) {
        // Names the query in a failure message by its first 40 bytes and its size, since some of
        // the queries run to tens of thousands of bytes.
        SCOPED_TRACE("query \"" + c.typed.substr(0, 40) + "\" of " + std::to_string(c.typed.size()) + " bytes");
        const FindResult result = Find(index, c.typed);
        // An empty note means that the search ran without an error. It is checked apart from the
        // documents because a failed search could also return an empty list.
        EXPECT_EQ(result.note, "");
        EXPECT_EQ(Docs(result), c.docs);
        EXPECT_EQ(result.shortened, c.shortened);
    }
}

// An empty docs list means that the query must find nothing. In that case there is no first result
// and marked is not looked at.
struct FindCase {
    const char* query;
    std::vector<std::string> docs;    // file names, in result order
    std::vector<std::string> marked;  // the marked texts of the first result's snippet
};

// googletest finds this overload through the argument's namespace and uses it in its messages.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const FindCase& c, std::ostream* out)
{
    *out << "query \"" << c.query << "\"";
}

// The files are written and indexed once for the whole suite and shared through static pointers,
// since the cases only search. A case that changed the index would alter the answers of the cases
// after it.
class DiaryIndexFind : public ::testing::TestWithParam<FindCase> {
protected:
    static void SetUpTestSuite()
    {
        FSuiteDir = new TempDir();
        // The dates rise by one day in the order of this list, so the expected documents of a case
        // stand in this order too: cafe, then syntax, then other. "cafeteria" in the fifth text
        // tells a match on the beginning of a word from a match on the whole word.
        std::vector<std::string> pictures{
            WriteEntry(*FSuiteDir, "cafe.jpg", Day(2001, 1, 1), TWeather::Sun,
                       "Un Café au lait en été.\nOn the Rue de l'Église"),
            WriteEntry(*FSuiteDir, "cjk.jpg", Day(2001, 1, 2), TWeather::Sun, "我们今天去公园散步。\n天气很好，ＡＢＣ"),
            WriteEntry(*FSuiteDir, "jp.jpg", Day(2001, 1, 3), TWeather::Sun, "東京タワーに行きました"),
            WriteEntry(*FSuiteDir, "syntax.jpg", Day(2001, 1, 4), TWeather::Sun,
                       "He said \"NEAR\" AND (maybe) OR NOT x*y: a-b ^start col:umn 100%_done"),
            WriteEntry(*FSuiteDir, "other.jpg", Day(2001, 1, 5), TWeather::Sun, "Nothing to see, near a cafeteria"),
            WriteEntry(*FSuiteDir, "emoji.jpg", Day(2001, 1, 6), TWeather::Sun, "\U0001F600 smile 今天"),
            WriteEntry(*FSuiteDir, "mixed.jpg", Day(2001, 1, 7), TWeather::Sun, "Osaka,大阪城,Kyoto"),
        };
        FIndex = new TDiaryIndex(FSuiteDir->File("index.sqlite"), "/");
        FIndex->Refresh(pictures);
    }
    static void TearDownTestSuite()
    {
        // The index goes first because its database lies inside the folder that FSuiteDir stands
        // for.
        delete FIndex;
        delete FSuiteDir;
    }
    static TempDir* FSuiteDir;
    static TDiaryIndex* FIndex;
};

TempDir* DiaryIndexFind::FSuiteDir = nullptr;
TDiaryIndex* DiaryIndexFind::FIndex = nullptr;

TEST_P(DiaryIndexFind, FindsTheTypedTextAndMarksIt)
{
    const FindCase& c = GetParam();
    const FindResult result = Find(*FIndex, c.query);
    EXPECT_EQ(result.note, "");
    EXPECT_EQ(Docs(result), c.docs);
    // Keeps entries[0] from being read on an empty answer. Where a result was expected, the
    // comparison above has already failed the case.
    if (!result.entries.empty()) {
        EXPECT_EQ(Marked(result.entries[0].snippet), c.marked) << result.entries[0].snippet.text;
    }
}

// Marks come in the order of the text and not of the query: "au caf" marks "Café" before "au".
// They also keep the text's own case and accents. Which word is last decides how it matches: "caf
// au" finds nothing, because "caf" must then be a whole word, while "au caf" finds "Un Café au
// lait".
INSTANTIATE_TEST_SUITE_P(
    Queries, DiaryIndexFind,
    ::testing::Values(
        // Western words regardless of case and accents; the word being typed,
        // last in the text, begins a word, and the words before it are whole.
        FindCase{"cafe", {"cafe.doc", "other.doc"}, {"Café"}}, FindCase{"ÉTÉ", {"cafe.doc"}, {"été"}},
        FindCase{"CAFÉ   au", {"cafe.doc"}, {"Café", "au"}}, FindCase{"eglise", {"cafe.doc"}, {"Église"}},
        FindCase{"l'église", {"cafe.doc"}, {"l'Église"}}, FindCase{"cafe missing", {}, {}},
        FindCase{"c", {"cafe.doc", "syntax.doc", "other.doc"}, {"Café"}},
        FindCase{"CAF", {"cafe.doc", "other.doc"}, {"Café"}}, FindCase{"l'égl", {"cafe.doc"}, {"l'Église"}},
        FindCase{"RUE DE L'", {"cafe.doc"}, {"Rue", "de", "l"}}, FindCase{"caf au", {}, {}},
        FindCase{"cafeteria caf", {"other.doc"}, {"cafeteria"}}, FindCase{"au caf", {"cafe.doc"}, {"Café", "au"}},
        // A space or punctuation after the last word says it is complete.
        FindCase{"cafe ", {"cafe.doc"}, {"Café"}}, FindCase{"caf ", {}, {}}, FindCase{"cafe.", {"cafe.doc"}, {"Café"}},
        FindCase{"cafe,", {"cafe.doc"}, {"Café"}}, FindCase{"caf*", {}, {}}, FindCase{"caf\t", {}, {}},
        // Chinese and Japanese substrings of two and of three or more characters.
        FindCase{"今天", {"cjk.doc", "emoji.doc"}, {"今天"}}, FindCase{"今天去", {"cjk.doc"}, {"今天去"}},
        FindCase{"公园散步", {"cjk.doc"}, {"公园散步"}}, FindCase{"天气", {"cjk.doc"}, {"天气"}},
        FindCase{"タワー", {"jp.doc"}, {"タワー"}}, FindCase{"京", {"jp.doc"}, {"京"}},
        FindCase{"今天 公园", {"cjk.doc"}, {"今天", "公园"}}, FindCase{"去今天", {}, {}},
        // Being typed or not, they stay substrings, and a Western word after
        // them begins a word.
        FindCase{"公园散", {"cjk.doc"}, {"公园散"}}, FindCase{"公园散 ", {"cjk.doc"}, {"公园散"}},
        FindCase{"今天 sm", {"emoji.doc"}, {"smile", "今天"}}, FindCase{"大阪城,ky", {"mixed.doc"}, {"大阪城,Ky"}},
        // A run of Chinese between Western words without a space: its words
        // are words, the run is a substring with what touches it, the last
        // character of the run included, and a phrase of words does not
        // leap over the run.
        FindCase{"osaka", {"mixed.doc"}, {"Osaka"}}, FindCase{"kyoto", {"mixed.doc"}, {"Kyoto"}},
        FindCase{"a,大阪", {"mixed.doc"}, {"a,大阪"}}, FindCase{"阪城,k", {"mixed.doc"}, {"阪城,K"}},
        FindCase{"城", {"mixed.doc"}, {"城"}}, FindCase{"osaka-kyoto", {}, {}},
        // Query syntax is text.
        FindCase{"\"NEAR\"", {"syntax.doc", "other.doc"}, {"NEAR"}}, FindCase{"AND", {"syntax.doc"}, {"AND"}},
        FindCase{"OR NOT", {"syntax.doc"}, {"OR", "NOT"}}, FindCase{"x*y:", {"syntax.doc"}, {"x*y"}},
        FindCase{"(maybe", {"syntax.doc"}, {"maybe"}}, FindCase{"^start", {"syntax.doc"}, {"start"}},
        FindCase{"a-b", {"syntax.doc"}, {"a-b"}}, FindCase{"col:umn", {"syntax.doc"}, {"col:umn"}},
        FindCase{"*", {"syntax.doc"}, {"*"}}, FindCase{"\"", {"syntax.doc"}, {"\"", "\""}},
        FindCase{"%_", {"syntax.doc"}, {"%_"}}, FindCase{"%", {"syntax.doc"}, {"%"}},
        FindCase{"_", {"syntax.doc"}, {"_"}}, FindCase{")", {"syntax.doc"}, {")"}},
        FindCase{"\U0001F600", {"emoji.doc"}, {"\U0001F600"}}));

// An FTS5 string doubles a quote inside it, so a"b becomes "a""b", and an operator between the
// quotes is plain text. The LIKE pattern has a percent sign at each end and a backslash before %,
// _ and the backslash itself. SQLite's LIKE has no escape character by default, so such a pattern
// needs an ESCAPE clause naming the backslash.
TEST(DiarySearch, QuotesTermsForFts5AndEscapesLikePatterns)
{
    EXPECT_EQ(Fts5String("a\"b"), "\"a\"\"b\"");
    EXPECT_EQ(Fts5String("NEAR(x"), "\"NEAR(x\"");
    EXPECT_EQ(LikeSubstringPattern("5%_\\"), "%5\\%\\_\\\\%");
}

// Counts code points, the unit of the length checks below: 天气 counts 2, where its std::string has
// 6 bytes, and an emoji counts 1, where a QString has two units.
int Chars(std::string_view text)
{
    return static_cast<int>(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toUcs4().size());
}

// A long line is cut with its first match in the middle, at word boundaries
// (any two characters of a spaceless script part), with "…" where text was
// left out; a word too long to reach a boundary in is cut all the same.
TEST(DiarySearch, SnippetIsCutAtWordBoundariesWithTheFirstMatchInTheMiddle)
{
    // Takes three bytes in UTF-8, which is the 3 that the check at the end of the snippet counts
    // back.
    const std::string ellipsis = "\u2026";
    // Forty words make 270 characters: ten of 6 and thirty of 7, each with its space. A side
    // filled with this text is therefore longer than a whole snippet may be, and has to be cut.
    std::string words;
    for (int i = 0; i < 40; ++i)
        words += "word" + std::to_string(i) + " ";
    std::string hanzi;
    for (int i = 0; i < 100; ++i)
        hanzi += "天气很好";
    struct Case {
        std::string line;
        const char* typed;
        std::string match;  // the first match, marked
        bool cutBefore, cutAfter;
        bool atWords;  // the cuts fall between words
    };
    // The match stands in the middle, at the start and at the end of a long line, inside Chinese
    // without spaces, between two runs with no boundary in reach, and in a line short enough to be
    // shown whole.
    const std::vector<Case> cases{
        {words + "Résumé at the end " + words, "resume", "Résumé", true, true, true},
        {"Résumé first, " + words, "résumé", "Résumé", false, true, true},
        {words + "and résumé.", "RESUME", "résumé", true, false, true},
        {hanzi + "公园" + hanzi, "公园", "公园", true, true, true},
        {std::string(300, 'x') + " résumé " + std::string(300, 'y'), "resume", "résumé", true, true, false},
        {"a short line with résumé in it", "resume", "résumé", false, false, true},
        // The word being typed is marked whole.
        {words + "harbourmaster " + words, "harb", "harbourmaster", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 30) + " / " + c.typed);
        // The lines around the tested one must not reach the snippet. If they did, the shown text
        // would not be found in c.line further down.
        const std::string body = "first line\n" + c.line + "\nlast";
        const Snippet snippet = MakeSnippet(body, ParseSearchText(c.typed));
        // Has to be an ASSERT, because the next line reads the first mark.
        ASSERT_FALSE(Marked(snippet).empty()) << snippet.text;
        EXPECT_EQ(Marked(snippet)[0], c.match);
        std::string shown = snippet.text;
        // A backward search that starts at position 0 can only match there, so this asks whether
        // the text begins with the ellipsis without searching the rest.
        EXPECT_EQ(shown.rfind(ellipsis, 0) == 0, c.cutBefore) << shown;
        EXPECT_EQ(shown.size() >= 3 && shown.compare(shown.size() - 3, 3, ellipsis) == 0, c.cutAfter) << shown;
        // With the ellipses taken off, what is left has to be one unbroken piece of the line, cut
        // but not altered. The find below checks that.
        if (c.cutBefore)
            shown.erase(0, ellipsis.size());
        if (c.cutAfter)
            shown.erase(shown.size() - ellipsis.size());
        const std::size_t at = c.line.find(shown);
        ASSERT_NE(at, std::string::npos) << shown;
        // The limit holds for the text taken from the line, without the ellipses.
        EXPECT_LE(Chars(shown), 100);
        // A match close to one end of the line leaves room unused on that side. The snippet must
        // then still show 80 characters, or the whole line if it is shorter: for the line of 30
        // characters the minimum is 30.
        if (!c.cutBefore || !c.cutAfter) {
            EXPECT_GE(Chars(shown), std::min(Chars(c.line), 80)) << "room one side cannot use goes to the other";
        }
        if (c.atWords) {
            // The checks on single characters work on UTF-16, where é and the Chinese characters
            // used here are one unit each, and not on UTF-8, where an index could land inside a
            // character.
            const QString line = QString::fromStdString(c.line);
            const QString piece = QString::fromStdString(shown);
            // The piece contains the match, and the match occurs once in each of these lines, so
            // the first place found is the right one even though the filler text repeats.
            const qsizetype from = line.indexOf(piece);
            const qsizetype to = from + piece.size();
            if (c.cutBefore) {
                // A cut is at a boundary if no letter or digit stands before it, or if the
                // character after it is at U+3000 or above. 天 is U+5929, so the second half
                // accepts a cut between any two characters of the Chinese line.
                EXPECT_TRUE(!line[from - 1].isLetterOrNumber() || line[from].unicode() >= 0x3000) << shown;
            }
            if (c.cutAfter) {
                EXPECT_TRUE(!line[to].isLetterOrNumber() || line[to].unicode() >= 0x3000) << shown;
            }
            // The space at a cut belongs to neither side, so none may be left between the ellipsis
            // and the first or last word.
            EXPECT_FALSE(piece.startsWith(' ') || piece.endsWith(' ')) << shown;
        }
        if (c.cutBefore && c.cutAfter) {
            // In the middle: the two sides differ by no more than the cuts took.
            const std::size_t match = shown.find(c.match);
            // The sides are counted in characters from the edges of the match. Counting bytes
            // would make a side with accented or Chinese text look longer than it is shown.
            const int before = Chars(shown.substr(0, match));
            const int after = Chars(shown.substr(match + c.match.size()));
            EXPECT_LE(std::abs(before - after), 16) << shown;
        }
    }

    // Tabs and other control characters turn into spaces, keeping the marks in place.
    const Snippet tabs = MakeSnippet("a\tb\x01 café", ParseSearchText("CAFE"));
    // Each control character becomes one space: \x01 gives one next to the space that is already
    // there, hence the two before the word. Merging them would shift the marks that follow.
    EXPECT_EQ(tabs.text, "a b  café");
    EXPECT_EQ(Marked(tabs), std::vector<std::string>{"café"});
}

// Collects the tokens of ForEachPair in order. The vector travels through the void pointer, so the
// lambda captures nothing. It returns 0 for each token, which is how FTS5's own token callbacks
// say that all went well.
std::vector<std::string> Pairs(std::string_view text, bool query)
{
    std::vector<std::string> tokens;
    ForEachPair(text, query, &tokens, [](void* to, std::string_view token, int, int) {
        // Makes a string of its own from the view, so the result does not depend on how long the
        // token's memory stays valid.
        static_cast<std::vector<std::string>*>(to)->emplace_back(token);
        return 0;
    });
    return tokens;
}

// A text gives each pair of neighbours plus the last character of the run alone, so that a single
// character at the end of a run can be found too. A query leaves that last one out unless it is
// the only one: the lone 去 exists only where a run ends, so asking for it would keep 今天去 from
// matching inside 今天去公园.
TEST(DiarySearch, PairsCoverTheRunsThatHoldASpacelessScript)
{
    struct Case {
        std::string text;
        bool query;
        std::vector<std::string> tokens;
    };
    // A comma does not part a run, so "Tokyo,東京" is one run of eight characters and gives seven
    // pairs and the last character alone. Spaces, the tab, the zero byte and the wide space U+3000
    // do part runs, which is why 今, 天, 去 and 子 come out singly.
    const std::vector<Case> cases{
        {"今天去", false, {"今天", "天去", "去"}},
        {"今天去", true, {"今天", "天去"}},
        {"京", false, {"京"}},
        {"京", true, {"京"}},
        // Runs without such a script give nothing; the run that has one is
        // paired whole, folded as a Substring term is.
        {"walk 今天 Tokyo,東京 park", false, {"今天", "天", "to", "ok", "ky", "yo", "o,", ",東", "東京", "京"}},
        {"plain words only", false, {}},
        {"ＡＢ今", false, {"ａｂ", "ｂ今", "今"}},
        // A query is a Substring term: its run is paired whatever it holds.
        {"Tokyo", true, {"to", "ok", "ky", "yo"}},
        // Term breaks part runs; a malformed byte is a character of its own.
        {"今\t天\0去\u3000子"s, false, {"今", "天", "去", "子"}},
        {"\xFF今", false, {"\uFFFD今", "今"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.query ? "query " : "text ") + c.text);
        EXPECT_EQ(Pairs(c.text, c.query), c.tokens);
    }
}

// A term of several words marks each run of them in order, after false
// starts and across words that fold to nothing.
TEST(DiarySearch, PhraseMarksEveryRunOfItsWords)
{
    struct Case {
        const char* body;
        const char* typed;
        std::vector<std::string> marked;
    };
    const std::vector<Case> cases{
        {"the the the cat sat", "the-the-cat", {"the the cat"}},
        {"un café café au lait", "cafe-au-lait", {"café au lait"}},
        {"a b a b a b c", "a-b-c", {"a b c"}},
        {"x y x y", "x-y", {"x y", "x y"}},
        {"x \u0301 y", "x-y", {"x \u0301 y"}},
        {"Ab\u0301c abc", "abc", {"Ab\u0301c", "abc"}},
        {"y x y x", "x-y-x", {"x y x"}},
        {"x y z", "y-x", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " in " + c.body);
        EXPECT_EQ(Marked(MakeSnippet(c.body, ParseSearchText(c.typed))), c.marked);
    }
}

// Marks count UTF-8 bytes while Qt counts UTF-16 units. The emoji takes 4 bytes but 2 units, so
// "été" starts at byte 5 with length 5, and at unit 3 with length 3. 今天 starts at byte 11 and at
// unit 7. Passing the byte positions to Qt would select the wrong text.
TEST(DiarySearch, MarksConvertToUtf16Positions)
{
    const std::string text = "\U0001F600 été 今天";
    const Snippet snippet = MakeSnippet(text, ParseSearchText("ete 今天"));
    ASSERT_EQ(Marked(snippet), (std::vector<std::string>{"été", "今天"}));
    const std::vector<TextSpan> spans = Utf16Spans(snippet.text, snippet.marks);
    const QString shown = QString::fromStdString(snippet.text);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(shown.mid(spans[0].start, spans[0].length), QStringLiteral("été"));
    EXPECT_EQ(shown.mid(spans[1].start, spans[1].length), QString::fromUtf8("今天"));
}

TEST_F(DiaryIndexTest, FiltersByDateRangeAndWeatherAndOrdersTiesByPath)
{
    // The paths run backwards from z to v, so an answer sorted by path among equal dates cannot
    // come from the order of the list. "run" in the last text keeps that entry out of searches for
    // "walk".
    const std::vector<std::string> pictures{WriteEntry(FDir, "d/z.jpg", Day(2002, 3, 1), TWeather::Sun, "walk"),
                                            WriteEntry(FDir, "d/y.jpg", Day(2002, 3, 1), TWeather::Overcast, "walk"),
                                            WriteEntry(FDir, "d/x.jpg", Day(2002, 2, 28), TWeather::Rain, "walk"),
                                            WriteEntry(FDir, "d/w.jpg", Day(2002, 3, 2), TWeather::Overcast, "walk"),
                                            WriteEntry(FDir, "d/v.jpg", Day(2001, 1, 1), TWeather::Sun, "run")};
    // A header whose date cannot be read: the text counts, the date does not.
    WriteDiaryFile(FDir.File("d/u.doc"), Body("2002/02/30||1||\nwalk"));
    std::vector<std::string> all = pictures;
    all.push_back(FDir.File("d/u.jpg"));
    TDiaryIndex index(DatabasePath(), "/");
    index.Refresh(all);

    FindQuery query;
    query.text = "walk";
    // x is of 28 February, y and z share 1 March and are ordered by path, w is of 2 March. u has
    // no readable date and comes after the dated ones.
    EXPECT_EQ(Docs(index.Find(query)), (std::vector<std::string>{"x.doc", "y.doc", "z.doc", "w.doc", "u.doc"}));
    // Both ends of the range belong to it, so the same day twice selects that day. The undated
    // entry matches the text but drops out once a range is set.
    query.from = Day(2002, 3, 1);
    query.to = Day(2002, 3, 1);
    EXPECT_EQ(Docs(index.Find(query)), (std::vector<std::string>{"y.doc", "z.doc"}));
    query.weather = TWeather::Overcast;
    EXPECT_EQ(Docs(index.Find(query)), std::vector<std::string>{"y.doc"});
    // A new FindQuery clears the text, the range and the weather together, so the filters of one
    // step do not add up with those of the next.
    query = FindQuery{};
    query.weather = TWeather::Rain;
    EXPECT_EQ(Docs(index.Find(query)), std::vector<std::string>{"x.doc"});
    query = FindQuery{};
    query.to = Day(2002, 2, 28);
    // With an upper end alone an undated entry is still left out, and is not taken for a very old
    // one. The last day, 28 February, is included.
    EXPECT_EQ(Docs(index.Find(query)), (std::vector<std::string>{"v.doc", "x.doc"}));
    query.limit = 1;
    const FindResult limited = index.Find(query);
    EXPECT_EQ(Docs(limited), std::vector<std::string>{"v.doc"});
    // Two entries match and the limit lets one through. truncated tells the caller that the list
    // was cut and is not the full answer.
    EXPECT_TRUE(limited.truncated);

    // Few rows wanted of a word most entries hold: the rows are taken in date
    // order from the date index instead of being sorted.
    query = FindQuery{};
    query.text = "walk";
    query.limit = 2;
    const FindResult common = index.Find(query);
    EXPECT_EQ(Docs(common), (std::vector<std::string>{"x.doc", "y.doc"}));
    EXPECT_TRUE(common.truncated);

    const FindResult undated = Find(index, "walk");
    ASSERT_EQ(undated.entries.size(), 5u);
    // The header does name a weather, but it is dropped along with the date that cannot be read.
    // The text after the header is still indexed and shown.
    EXPECT_FALSE(undated.entries.back().date.has_value());
    EXPECT_FALSE(undated.entries.back().weather.has_value());
    EXPECT_EQ(undated.entries.back().snippet.text, "walk");
}

// A header may hold any number for the weather: the index keeps it as the
// header wrote it, finds it when asked for, and gives it back unchanged.
TEST_F(DiaryIndexTest, WeatherOutsideTheThreeIsKeptAsTheHeaderWroteIt)
{
    const std::vector<std::string> pictures{
        WriteEntry(FDir, "five.jpg", Day(2002, 3, 1), WeatherFromStored(5), "walk"),
        WriteEntry(FDir, "minus.jpg", Day(2002, 3, 2), WeatherFromStored(-2), "walk"),
        WriteEntry(FDir, "rain.jpg", Day(2002, 3, 3), TWeather::Rain, "walk")};
    {
        // The index is destroyed at the end of this block, before the plain connection below reads
        // the same file.
        TDiaryIndex index(DatabasePath(), "/");
        index.Refresh(pictures);
        const FindResult all = Find(index, "");
        ASSERT_EQ(all.entries.size(), 3u);
        EXPECT_EQ(all.entries[0].weather, WeatherFromStored(5));
        EXPECT_EQ(all.entries[1].weather, WeatherFromStored(-2));
        EXPECT_EQ(all.entries[2].weather, TWeather::Rain);
        FindQuery query;
        // The filter compares the number itself, so 5 and -2 can be asked for like the named kinds
        // and select only their own entry.
        query.weather = WeatherFromStored(5);
        EXPECT_EQ(Docs(index.Find(query)), std::vector<std::string>{"five.doc"});
        query.weather = WeatherFromStored(-2);
        EXPECT_EQ(Docs(index.Find(query)), std::vector<std::string>{"minus.doc"});
    }
    const QString name = QStringLiteral("weather-reader");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QString::fromStdString(DatabasePath()));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // Reads the stored column directly, past any conversion that Find does on the way out.
        // entries is an ordinary table, so this connection gets by without the index's tokenizers.
        // In date order the numbers are 5, -2 and 2, the last being Rain.
        ASSERT_TRUE(query.exec("SELECT weather FROM entries ORDER BY date"));
        std::vector<int> stored;
        while (query.next())
            stored.push_back(query.value(0).toInt());
        EXPECT_EQ(stored, (std::vector<int>{5, -2, 2}));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The fields stand in the order of the arguments of OnThisDay: month, day, then the year from
// which one looks back. docs is in result order, newest first.
struct DayCase {
    unsigned month;
    unsigned day;
    int year;
    std::vector<std::string> docs;
};

void PrintTo(const DayCase& c, std::ostream* out)
{
    *out << c.year << "-" << c.month << "-" << c.day;
}

// The fixture brings a fresh folder for each case, and WithParamInterface brings the parameter.
// TestWithParam would add a second ::testing::Test base beside the one inherited through
// DiaryIndexTest.
class DiaryIndexOnThisDay : public DiaryIndexTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DiaryIndexOnThisDay, ShowsEveryYearNewestFirst)
{
    const std::vector<std::string> pictures{
        WriteEntry(FDir, "a2000.jpg", Day(2000, 2, 29), TWeather::Sun, "leap"),
        WriteEntry(FDir, "b2004.jpg", Day(2004, 2, 29), TWeather::Sun, "leap"),
        WriteEntry(FDir, "c2004.jpg", Day(2004, 2, 28), TWeather::Sun, "eve"),
        WriteEntry(FDir, "d2001.jpg", Day(2001, 2, 28), TWeather::Sun, "plain"),
        WriteEntry(FDir, "e2003.jpg", Day(2003, 3, 1), TWeather::Sun, "march"),
        WriteEntry(FDir, "f2005.jpg", Day(2005, 2, 28), TWeather::Sun, "this year"),
    };
    TDiaryIndex index(DatabasePath(), "/");
    index.Refresh(pictures);
    const DayCase& c = GetParam();
    EXPECT_EQ(Docs(index.OnThisDay(c.month, c.day, c.year)), c.docs);
}

// The year decides where entries of 29 February go. Seen from 2005, which has no such day, they
// are listed on the 28th. Seen from 2008, which has one, they are not. In the first case the entry
// of 29 February 2004 stands before the one of the 28th, because the order is newest first within
// a year too.
INSTANTIATE_TEST_SUITE_P(
    LeapDays, DiaryIndexOnThisDay,
    ::testing::Values(
        // The day's own year is listed too.
        DayCase{2, 28, 2005, {"f2005.doc", "b2004.doc", "c2004.doc", "d2001.doc", "a2000.doc"}},  // no 29th in 2005
        DayCase{2, 28, 2008, {"f2005.doc", "c2004.doc", "d2001.doc"}},                            // 2008 has one
        DayCase{2, 29, 2008, {"b2004.doc", "a2000.doc"}}, DayCase{2, 29, 2004, {"b2004.doc", "a2000.doc"}},
        DayCase{3, 1, 2005, {"e2003.doc"}}, DayCase{3, 1, 2003, {"e2003.doc"}}, DayCase{3, 2, 2003, {}}));

// The calendar's year: the first and last day belong to it, the days just
// outside do not, and two entries of one day come by path.
TEST_F(DiaryIndexTest, EntriesOfYearAreThatYearsDatedEntriesInDateOrder)
{
    // The list is neither in date nor in path order, so the expected order has to come from the
    // query. z.jpg and a.jpg share a day and are listed against their path order.
    const std::vector<std::string> pictures{
        WriteEntry(FDir, "eve.jpg", Day(2003, 12, 31), TWeather::Overcast, "new year's eve"),
        WriteEntry(FDir, "z.jpg", Day(2004, 7, 4), TWeather::Rain, "second of the day"),
        WriteEntry(FDir, "a.jpg", Day(2004, 7, 4), TWeather::Sun, "first of the day"),
        WriteEntry(FDir, "first.jpg", Day(2004, 1, 1), TWeather::Sun, "new year"),
        WriteEntry(FDir, "last.jpg", Day(2004, 12, 31), TWeather::Sun, "the year's last"),
        WriteEntry(FDir, "next.jpg", Day(2005, 1, 1), TWeather::Sun, "next year"),
    };
    TDiaryIndex index(DatabasePath(), "/");
    index.Refresh(pictures);
    const FindResult year = index.EntriesOfYear(2004);
    EXPECT_EQ(year.note, "");
    EXPECT_EQ(Docs(year), (std::vector<std::string>{"first.doc", "a.doc", "z.doc", "last.doc"}));
    // Index 2 in the list is a.jpg, which comes second in the answer because the path settles the
    // order within 4 July.
    EXPECT_EQ(year.entries[1].picturePath, pictures[2]);
    EXPECT_EQ(year.entries[2].weather, TWeather::Rain);
    EXPECT_EQ(year.entries[2].date, Day(2004, 7, 4));
    // A year without entries gives an empty answer.
    EXPECT_TRUE(index.EntriesOfYear(1999).entries.empty());
}

TEST_F(DiaryIndexTest, BadDiaryFilesGiveRowsWithoutTextAndNeverStopTheRefresh)
{
    std::vector<std::string> pictures;
    // Writes the bytes as they are, without composing a header or RTF around them, and puts the
    // matching picture on the list. The picture itself is never created.
    const auto add = [&](const std::string& name, std::string_view bytes) {
        FDir.Write(name + ".doc", bytes);
        pictures.push_back(FDir.File(name + ".jpg"));
    };
    add("plain", "2003/04/05||2||\nJust typed text, no RTF at all\n");
    add("empty", "");
    // The explicit length keeps the zero bytes, at the first of which the string would otherwise
    // end; 24 is the whole literal with its closing zero. The literal is split after \x7F because
    // E is a hex digit and would be read as part of the escape.
    add("binary", std::string("\x7F"
                              "ELF\x02\x01\x01\0\0\0 binary words",
                              24));
    add("nohead", "{\\rtf1\\ansi no header here\\par the zebra}");
    const std::string good = WriteEntry(FDir, "good.jpg", Day(2001, 1, 1), TWeather::Sun, "fine");
    pictures.push_back(good);
    // Enormous: a sparse file of RTF whose header is still read, its text not.
    const std::string huge = WriteEntry(FDir, "huge.jpg", Day(2009, 9, 9), TWeather::Overcast, "hidden words");
    // Lengthens the file to one byte past the limit without writing the new part, which then reads
    // as zeros. The original RTF stays at the front, so the size is what keeps its text out.
    ASSERT_EQ(truncate(DocOf(huge).c_str(), kMaxIndexedDiarySize + 1), 0);
    pictures.push_back(huge);

    TDiaryIndex index(DatabasePath(), "/");
    const RefreshSummary summary = index.Refresh(pictures);
    // A file counts as read even when its text is not taken. That is why all six count here, the
    // binary and the oversized one included.
    EXPECT_EQ(summary.found, 6);
    EXPECT_EQ(summary.read, 6);
    EXPECT_EQ(summary.note, "");

    EXPECT_EQ(Docs(Find(index, "typed")), std::vector<std::string>{"plain.doc"});
    // The header is understood in plain text as well as in RTF, so this file has its date although
    // it holds no RTF at all.
    EXPECT_EQ(Find(index, "typed").entries[0].date, Day(2003, 4, 5));
    EXPECT_TRUE(Find(index, "binary").entries.empty());
    EXPECT_TRUE(Find(index, "hidden").entries.empty());
    EXPECT_EQ(Docs(Find(index, "zebra")), std::vector<std::string>{"nohead.doc"});

    std::map<std::string, FoundEntry> rows;
    // The loop binds to a member of the returned result, which keeps the whole temporary alive
    // until the loop ends.
    for (FoundEntry& entry : Find(index, "").entries)
        rows[FileNamePart(entry.docPath)] = entry;
    // Checked before the lookups below, because operator[] on a missing name would quietly add an
    // empty row.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows["binary.doc"].text, EntryText::Binary);
    EXPECT_EQ(rows["huge.doc"].text, EntryText::TooLarge);
    EXPECT_EQ(rows["huge.doc"].date, Day(2009, 9, 9));
    EXPECT_EQ(rows["huge.doc"].weather, TWeather::Overcast);
    // An empty file is not an error: its text was read and there is nothing in it, so the row has
    // neither date nor snippet.
    EXPECT_EQ(rows["empty.doc"].text, EntryText::Read);
    EXPECT_FALSE(rows["empty.doc"].date.has_value());
    EXPECT_EQ(rows["empty.doc"].snippet.text, "");

    // None of them is read again while it stays as it is.
    EXPECT_EQ(index.Refresh(pictures).read, 0);
}

TEST_F(DiaryIndexTest, UnreadableFileKeepsItsRowAndIsTriedAgain)
{
    // A regular file whose read fails with EIO, for root too: the process's
    // own memory, read at address 0.
    const std::string a = FDir.File("a.jpg");
    // The diary path is a symbolic link, so looking at it leads to a file that exists and can be
    // opened, and the failure comes only with the first read.
    ASSERT_EQ(symlink("/proc/self/mem", DocOf(a).c_str()), 0);
    TDiaryIndex index(DatabasePath(), "/");
    const RefreshSummary summary = index.Refresh({a});
    EXPECT_EQ(summary.unreadable, 1);
    EXPECT_EQ(summary.note, "1 diary file could not be read for the archive.");
    ASSERT_EQ(Find(index, "").entries.size(), 1u);
    EXPECT_EQ(Find(index, "").entries[0].text, EntryText::Unreadable);
    // The row remembers that the read failed, and such a row is not taken as known. Otherwise a
    // passing read error would hide the entry until the file changed.
    EXPECT_EQ(index.Refresh({a}).read, 1);  // tried again though nothing changed

    // Takes the link away first, so that the next write creates a regular file and does not go
    // through the link.
    ASSERT_EQ(unlink(DocOf(a).c_str()), 0);
    WriteEntry(FDir, "a.jpg", Day(2001, 1, 1), TWeather::Sun, "secret");
    const RefreshSummary readable = index.Refresh({a});
    EXPECT_EQ(readable.read, 1);
    EXPECT_EQ(readable.note, "");
    EXPECT_EQ(Docs(Find(index, "secret")), std::vector<std::string>{"a.doc"});
    // The readable file filled the existing row and did not add a second one beside it.
    EXPECT_EQ(index.Count(), 1);
}

TEST_F(DiaryIndexTest, FileThatDisappearsWhileIndexedLeavesNoRow)
{
    const std::string a = WriteEntry(FDir, "a.jpg", Day(2001, 1, 1), TWeather::Sun, "first");
    const std::string b = WriteEntry(FDir, "b.jpg", Day(2001, 1, 2), TWeather::Sun, "second");
    TDiaryIndex index(DatabasePath(), "/");
    // The cancel poll runs once in the stat loop, then before each read:
    // the second poll comes after b's stat and before its read.
    int polls = 0;
    bool removed = false;
    // The poll returns false each time, so nothing is cancelled. It serves as a hook that runs at
    // a known point inside Refresh, which makes the race repeatable.
    const RefreshSummary summary = index.Refresh({a, b}, {}, [&] {
        if (++polls == 2)
            removed = unlink(DocOf(b).c_str()) == 0;
        return false;
    });
    EXPECT_TRUE(removed);
    // found was counted while the files were looked at, before b went away, so it stays 2. A file
    // lost in between is no error either, and the note stays empty.
    EXPECT_EQ(summary.found, 2);
    EXPECT_EQ(summary.note, "");
    EXPECT_EQ(Docs(Find(index, "")), std::vector<std::string>{"a.doc"});
}

// A changed file that vanishes before it is read frees the id of its row;
// a new file read after it may take that id, and keeps its row.
TEST_F(DiaryIndexTest, NewFileUnderTheIdOfAVanishedOneKeepsItsRow)
{
    const std::string a = WriteEntry(FDir, "a.jpg", Day(2001, 1, 1), TWeather::Sun, "first");
    const std::string b = WriteEntry(FDir, "b.jpg", Day(2001, 1, 2), TWeather::Sun, "second");
    TDiaryIndex index(DatabasePath(), "/");
    ASSERT_EQ(index.Refresh({a, b}).read, 2);
    WriteEntry(FDir, "b.jpg", Day(2001, 1, 2), TWeather::Sun, "second, changed");
    Touch(DocOf(b), 10);
    const std::string c = WriteEntry(FDir, "c.jpg", Day(2001, 1, 3), TWeather::Sun, "third");
    // As above: the second poll comes after the stat loop, before b's read.
    int polls = 0;
    // a is unchanged and not read, so the second poll is the one before b. b's old row goes and
    // frees its id, and then c is inserted and may get that id. A removal by id that ran after
    // that insert would take c's row instead.
    const RefreshSummary summary = index.Refresh({a, b, c}, {}, [&] {
        if (++polls == 2)
            unlink(DocOf(b).c_str());
        return false;
    });
    // c is the one file read. b was due for reading but vanished, so it counts as removed.
    EXPECT_EQ(summary.read, 1);
    EXPECT_EQ(summary.removed, 1);
    EXPECT_EQ(Docs(Find(index, "")), (std::vector<std::string>{"a.doc", "c.doc"}));
    EXPECT_EQ(Docs(Find(index, "third")), std::vector<std::string>{"c.doc"});
}

TEST_F(DiaryIndexTest, CancelKeepsWhatWasReadAndTheNextRefreshGoesOn)
{
    std::vector<std::string> pictures;
    for (int i = 0; i < 5; ++i)
        pictures.push_back(WriteEntry(FDir, "p" + std::to_string(i) + ".jpg", Day(2001, 1, 1), TWeather::Sun, "text"));
    TDiaryIndex index(DatabasePath(), "/");
    int polls = 0;
    // The condition first holds at the fourth poll. The first poll belongs to the stat loop, the
    // second and third let two files through, and the fourth stops the refresh before the third
    // file.
    const RefreshSummary cancelled = index.Refresh(pictures, {}, [&] { return ++polls > 3; });
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_EQ(cancelled.read, 2);  // one poll in the stat loop, then one before each read
    EXPECT_EQ(index.Count(), 2);
    // The two rows of the cancelled refresh were kept, so 5 - 2 = 3 files are left to read.
    EXPECT_EQ(index.Refresh(pictures).read, 3);
}

TEST_F(DiaryIndexTest, AMillionPicturesWithoutEntriesCostOneStatEach)
{
    std::vector<std::string> pictures;
    pictures.reserve(1000000);
    for (int folder = 0; folder < 100; ++folder) {
        // The folders exist and are empty, so each path leads to a real folder and fails only at
        // the file name.
        const std::string dir = FDir.MakeDir("f" + std::to_string(folder));
        for (int i = 0; i < 10000; ++i)
            pictures.push_back(dir + "/IMG_" + std::to_string(i) + ".jpg");
    }
    TDiaryIndex index(DatabasePath(), "/");
    int progressCalls = 0;
    // The callback counts calls only. Progress is about files to be read, so a list in which no
    // picture has a diary file reports none.
    const RefreshSummary summary = index.Refresh(pictures, [&](int, int) { ++progressCalls; });
    EXPECT_EQ(summary.candidates, 1000000);
    EXPECT_EQ(summary.found, 0);
    EXPECT_EQ(progressCalls, 0);
    EXPECT_EQ(index.Count(), 0);
}

TEST_F(DiaryIndexTest, ProgressIsReportedAFewTimesASecondAtMost)
{
    std::vector<std::string> pictures;
    for (int i = 0; i < 200; ++i)
        pictures.push_back(WriteEntry(FDir, "p" + std::to_string(i) + ".jpg", Day(2001, 1, 1), TWeather::Sun, "text"));
    TDiaryIndex index(DatabasePath(), "/");
    std::vector<std::pair<int, int>> calls;
    // A steady clock does not jump when the system time is set, so the measured time can serve as
    // a bound for the number of calls.
    const auto start = steady_clock::now();
    index.Refresh(pictures, [&](int done, int total) { calls.emplace_back(done, total); });
    const auto seconds = duration<double>(steady_clock::now() - start).count();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front(), std::make_pair(0, 200));
    EXPECT_EQ(calls.back(), std::make_pair(200, 200));
    // Allows for the first and the last call, four calls a second between them, and one more for
    // rounding. A refresh of half a second may make 2 + 2 + 1 = 5 calls, and a slow machine gets
    // more in proportion.
    EXPECT_LE(static_cast<double>(calls.size()), 2 + seconds * 4 + 1);
}

// Database files the index must throw away or avoid.
struct DatabaseCase {
    // Also becomes the end of the test's name, so it has to be unique among the cases and made of
    // letters, digits or underscores.
    const char* name;
    std::function<std::string(const TempDir&)> prepare;  // returns the database path
    bool inMemory;
    const char* note;  // a part of the expected note; "" when none
};

// Makes a sound SQLite database that carries the given application id and user version in its
// header. With the default statement it holds one unrelated table. The ASSERTs end this helper
// only, and the case goes on with whatever file was made.
void WriteForeignDatabase(const std::string& path, int applicationId, int userVersion,
                          const std::vector<const char*>& statements = {"CREATE TABLE notes(x)"})
{
    const QString name = QStringLiteral("foreign");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QString::fromStdString(path));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        for (const char* statement : statements)
            ASSERT_TRUE(query.exec(QString::fromUtf8(statement))) << statement;
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA application_id = %1").arg(applicationId)));
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA user_version = %1").arg(userVersion)));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void PrintTo(const DatabaseCase& c, std::ostream* out)
{
    *out << c.name;
}

class DiaryIndexDatabase : public ::testing::TestWithParam<DatabaseCase> {};

TEST_P(DiaryIndexDatabase, IsRebuiltOrReplacedAndTheIndexWorks)
{
    TempDir dir;
    const std::string path = GetParam().prepare(dir);
    const std::string picture = WriteEntry(dir, "pics/a.jpg", Day(2001, 1, 1), TWeather::Sun, "still found");
    TDiaryIndex index(path, "/");
    // Holds for each case, including those where no file can be opened: the index then works in
    // memory.
    EXPECT_TRUE(index.IsOpen());
    EXPECT_EQ(index.InMemory(), GetParam().inMemory);
    if (*GetParam().note)
        EXPECT_NE(index.Note().find(GetParam().note), std::string::npos) << index.Note();
    else
        EXPECT_EQ(index.Note(), "");
    // The picture has to be read in each case, which shows that nothing of the old contents was
    // taken over. In the case of the previous version the old table also holds the word "found",
    // and the search below must not return it.
    const RefreshSummary summary = index.Refresh({picture});
    EXPECT_EQ(summary.read, 1);
    EXPECT_EQ(Docs(Find(index, "found")), std::vector<std::string>{"a.doc"});
    // A reader sees what the writer wrote, whichever database it became.
    const std::unique_ptr<TDiaryIndex> reader = TDiaryIndex::OpenForReading(index.DatabaseName());
    // The reader was opened by the name the index gives, not by path: an index kept for the run
    // lives elsewhere, and path may then name a folder.
    EXPECT_EQ(reader->Note(), "");
    EXPECT_EQ(Docs(Find(*reader, "found")), std::vector<std::string>{"a.doc"});
}

// A missing file and an empty one give no note, since nothing is lost. The application id tells
// whose database it is: with 0x54764478 and another user_version it is another version of this
// index, with 0 it belongs to another program. inMemory is true only for the two paths where no
// database can be created, a folder of that name and a path below a plain file.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiaryIndexDatabase,
    ::testing::Values(
        DatabaseCase{"Missing", [](const TempDir& d) { return d.File("index.sqlite"); }, false, ""},
        DatabaseCase{"Garbage", [](const TempDir& d) { return d.Write("index.sqlite", std::string(10000, 'x')); },
                     false, "is damaged; it is rebuilt"},
        DatabaseCase{"Empty", [](const TempDir& d) { return d.Write("index.sqlite", ""); }, false, ""},
        DatabaseCase{"ForeignVersion",
                     [](const TempDir& d) {
                         WriteForeignDatabase(d.File("index.sqlite"), 0x54764478, 99);
                         return d.File("index.sqlite");
                     },
                     false, "is of another version; it is rebuilt"},
        // The tables of the version before, whose full-text indexes were
        // made with SQLite's own tokenizers.
        DatabaseCase{"PreviousVersion",
                     [](const TempDir& d) {
                         WriteForeignDatabase(
                             d.File("index.sqlite"), 0x54764478, 2,
                             {"CREATE TABLE texts(id INTEGER PRIMARY KEY, body TEXT NOT NULL, grams INTEGER NOT NULL)",
                              "CREATE VIRTUAL TABLE words USING fts5(body, content='texts', content_rowid='id',"
                              " tokenize='unicode61 remove_diacritics 2', columnsize=0)",
                              "CREATE VIRTUAL TABLE grams USING fts5(body, content='texts', content_rowid='id',"
                              " tokenize='trigram', columnsize=0)",
                              "INSERT INTO texts VALUES(1, 'still found in the old one', 0)",
                              "INSERT INTO words(rowid, body) VALUES(1, 'still found in the old one')"});
                         return d.File("index.sqlite");
                     },
                     false, "is of another version; it is rebuilt"},
        DatabaseCase{"OtherProgram",
                     [](const TempDir& d) {
                         WriteForeignDatabase(d.File("index.sqlite"), 0, 1);
                         return d.File("index.sqlite");
                     },
                     false, "belongs to another program"},
        DatabaseCase{"DamagedPages",
                     [](const TempDir& d) {
                         const std::string path = d.File("index.sqlite");
                         {
                             // Creates a sound database and closes it at the end of the block,
                             // before its bytes are read.
                             TDiaryIndex index(path, "/");
                         }
                         // Keep the header page, wreck the rest.
                         std::string bytes = ReadFileBytes(path);
                         // Starts after the first 4096 bytes, SQLite's default page size, so the
                         // header with its ids is intact. The file still looks like this index,
                         // and the damage shows only when the other pages are read.
                         for (std::size_t i = 4096; i < bytes.size(); ++i)
                             bytes[i] = static_cast<char>(i * 7);
                         return d.Write("index.sqlite", bytes);
                     },
                     false, "rebuilt"},
        DatabaseCase{"Folder", [](const TempDir& d) { return d.MakeDir("index.sqlite"); }, true, "it is a folder"},
        DatabaseCase{"UnderAFile", [](const TempDir& d) { return d.Write("file", "x") + "/index.sqlite"; }, true,
                     "kept in memory for this run"}),
    [](const ::testing::TestParamInfo<DatabaseCase>& info) { return std::string(info.param.name); });

TEST(DiaryIndexStore, LockedDatabaseIsLeftAloneAndTheIndexStillWorks)
{
    TempDir dir;
    const std::string path = dir.File("index.sqlite");
    {
        // Creates the tables and closes again, so that the connection below has an entries table
        // to work on.
        TDiaryIndex first(path, "/");
    }
    // Another process's exclusive lock, as a rollback-journal connection holds
    // it. Without the index's tokenizers it can change the plain tables only.
    const QString name = QStringLiteral("locker");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QString::fromStdString(path));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // Under write-ahead logging a writer does not keep readers out. Going back to a rollback
        // journal makes BEGIN EXCLUSIVE shut out every other connection.
        ASSERT_TRUE(query.exec("PRAGMA journal_mode = DELETE"));
        ASSERT_TRUE(query.exec("PRAGMA locking_mode = EXCLUSIVE"));
        ASSERT_TRUE(query.exec("BEGIN EXCLUSIVE"));
        ASSERT_TRUE(query.exec("UPDATE entries SET weather = 2"));

        const std::string picture = WriteEntry(dir, "a.jpg", Day(2001, 1, 1), TWeather::Sun, "words");
        TDiaryIndex index(path, "/");
        EXPECT_NE(index.Note().find("is locked"), std::string::npos) << index.Note();
        // The locked file cannot be written, so a file read and counted here must have gone into a
        // database elsewhere.
        EXPECT_EQ(index.Refresh({picture}).read, 1);
        EXPECT_EQ(index.Count(), 1);
        // Only lets go of the lock. Its result does not matter to the test, since the change made
        // above was there to hold the transaction open.
        query.exec("ROLLBACK");
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Another program holding the database at path: the returned function lets go.
using Holder = std::function<std::function<void()>(const TempDir&, const std::string& path)>;

// A connection in the middle of a write, as another copy of the program
// refreshing its index. rollbackJournal: with an exclusive lock that keeps
// readers out too, as connections outside write-ahead logging take it.
Holder WritingConnection(bool rollbackJournal)
{
    return [rollbackJournal](const TempDir& dir, const std::string& path) -> std::function<void()> {
        {
            // Puts one row into the database and closes the index again. The UPDATE below needs a
            // row whose new value can be read back after the release.
            TDiaryIndex theirs(path, "/");
            theirs.Refresh({WriteEntry(dir, "theirs.jpg", Day(2001, 1, 1), TWeather::Sun, "theirs")});
        }
        const QString name = QStringLiteral("holder");
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QString::fromStdString(path));
        // EXPECT and not ASSERT, because an ASSERT returns without a value and this lambda has to
        // return the release function.
        EXPECT_TRUE(db.open());
        QSqlQuery query(db);
        if (rollbackJournal) {
            EXPECT_TRUE(query.exec("PRAGMA journal_mode = DELETE"));
            EXPECT_TRUE(query.exec("PRAGMA locking_mode = EXCLUSIVE"));
        }
        // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the
        // first write. Readers may still get in under write-ahead logging, unlike in the exclusive
        // variant.
        EXPECT_TRUE(query.exec(rollbackJournal ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE"));
        EXPECT_TRUE(query.exec("UPDATE entries SET weather = 2"));
        // Qt keeps the connection under its name after the local objects are gone, so capturing
        // the name is enough to find it again with its transaction still open.
        return [name] {
            {
                // The false asks for the connection as it is, without an attempt to open it. The
                // inner block drops the object before the name is removed.
                QSqlDatabase db = QSqlDatabase::database(name, false);
                EXPECT_TRUE(QSqlQuery(db).exec("COMMIT"));
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        };
    };
}

// A database of another version of the program, open in another process
// (a child holding a read lock on it, as SQLite does while it reads).
std::function<void()> OtherVersionOpenElsewhere(const TempDir&, const std::string& path)
{
    WriteForeignDatabase(path, 0x54764478, 99);
    // Two pipes keep the processes in step: through the first the child reports whether it holds
    // the lock, and the second keeps the child waiting until the parent closes its end.
    int ready[2];
    int release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) {
        ADD_FAILURE() << "no pipe";
        return [] {};
    }
    // POSIX record locks belong to a process, so a lock taken here would not conflict with
    // SQLite's own locks in the same process. It takes a second process to hold the file against
    // the index.
    const pid_t child = fork();
    if (child == 0) {
        // Only calls that are safe after fork in a threaded process.
        close(ready[0]);
        // The child's copy of the writing end has to go. While it is open, the read below never
        // meets the end of the pipe, and the child would wait for ever.
        close(release[1]);
        const int fd = open(path.c_str(), O_RDONLY);
        // Zeroed, so the start and length stay 0. A length of 0 reaches to the end of the file
        // however far it grows, which covers whatever bytes SQLite locks.
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        const char held = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 1 : 0;
        if (write(ready[1], &held, 1) != 1)
            _exit(1);
        char byte = 0;
        // Blocks until the parent closes its end and read returns 0. If the test process dies, the
        // pipe closes as well and the child does not stay behind.
        while (read(release[0], &byte, 1) > 0) {
        }
        // Leaves without running the exit handlers or flushing the stream buffers that were copied
        // from the test process.
        _exit(0);
    }
    // The parent drops its copies of the child's ends. If the child dies before it reports, the
    // read below then gets the end of the pipe and fails the check, where it would otherwise
    // block.
    close(ready[1]);
    close(release[0]);
    char held = 0;
    EXPECT_EQ(read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 1) << "the child could not lock the database";
    close(ready[0]);
    return [child, fd = release[1]] {
        // Has to come before waitpid: the child ends only when this pipe closes, so the other
        // order would wait for ever.
        close(fd);
        waitpid(child, nullptr, 0);
    };
}

struct InUseCase {
    const char* name;
    Holder hold;
    const char* theirs;  // reads back what the holder wrote
    // The value that theirs must give once the holder has let go. A database replaced by a fresh
    // one would not give it.
    int expected;
};

void PrintTo(const InUseCase& c, std::ostream* out)
{
    *out << c.name;
}

class DiaryIndexInUse : public ::testing::TestWithParam<InUseCase> {};

// A database another connection or process holds is never thrown away under
// it: this run keeps its index in memory and says why.
TEST_P(DiaryIndexInUse, IsLeftAloneAndThisRunKeepsItsOwnIndex)
{
    TempDir dir;
    const std::string path = dir.File("index.sqlite");
    const std::function<void()> release = GetParam().hold(dir, path);
    // The inode number is taken while the holder has the file. A file deleted and made again under
    // the same path would be another file, so comparing the numbers later shows whether this one
    // was left in place.
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const std::string mine = WriteEntry(dir, "mine.jpg", Day(2002, 2, 2), TWeather::Overcast, "mine");
    {
        TDiaryIndex index(path, "/");
        EXPECT_TRUE(index.InMemory());
        EXPECT_NE(index.Note().find("in use"), std::string::npos) << index.Note();
        EXPECT_NE(index.Note().find("kept in memory for this run"), std::string::npos) << index.Note();
        EXPECT_EQ(index.Refresh({mine}).read, 1);
        // The index in memory is a full one: it takes in this run's entry and answers searches
        // although the file on disk stays with its holder.
        EXPECT_EQ(Docs(Find(index, "mine")), std::vector<std::string>{"mine.doc"});
        const std::unique_ptr<TDiaryIndex> reader = TDiaryIndex::OpenForReading(index.DatabaseName());
        EXPECT_EQ(Docs(Find(*reader, "mine")), std::vector<std::string>{"mine.doc"});
    }
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    // Comes before the check below, because the writers commit only here. Until then their change
    // is invisible to others, and the exclusive lock would keep the check out altogether.
    release();

    // What the holder wrote landed in its own, live file.
    const QString name = QStringLiteral("check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QString::fromStdString(path));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec(QString::fromLatin1(GetParam().theirs)));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), GetParam().expected);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Both writers set the weather of their one row to 2. On an empty table min gives NULL, which
// reads as 0, so a database that had been replaced would fail. The third case reads back the
// version number 99 that its file was made with.
INSTANTIATE_TEST_SUITE_P(Holders, DiaryIndexInUse,
                         ::testing::Values(InUseCase{"WritingWithWriteAheadLog", WritingConnection(false),
                                                     "SELECT min(weather) FROM entries", 2},
                                           InUseCase{"WritingWithExclusiveLock", WritingConnection(true),
                                                     "SELECT min(weather) FROM entries", 2},
                                           InUseCase{"OtherVersionOpenInAnotherProcess", OtherVersionOpenElsewhere,
                                                     "PRAGMA user_version", 99}),
                         [](const ::testing::TestParamInfo<InUseCase>& info) { return std::string(info.param.name); });

TEST(DiaryIndexStore, RefreshThatFillsTheDiskMovesTheIndexToMemoryAndRemovesTheFile)
{
    TempDir dir;
    const std::string path = dir.File("index.sqlite");
    std::vector<std::string> pictures;
    std::string text;
    for (int i = 0; i < 800; ++i)
        text += "word" + std::to_string(i) + " ";
    for (int i = 0; i < 40; ++i)
        pictures.push_back(WriteEntry(dir, "p" + std::to_string(i) + ".jpg", Day(2001, 1, 1 + i % 28), TWeather::Sun,
                                      text + std::to_string(i)));
    // Room for the empty tables, not for the entries.
    TDiaryIndex::SimulateFullDiskAt(40);
    TDiaryIndex index(path, "/");
    // Set back before the refresh starts, so that the database the index moves to has no such
    // limit. The refresh still runs into the old one, so an index takes the limit when it is
    // opened.
    TDiaryIndex::SimulateFullDiskAt(0);
    ASSERT_EQ(index.Note(), "");
    ASSERT_FALSE(index.InMemory());

    const RefreshSummary summary = index.Refresh(pictures);
    // A full disk is not a failed refresh. The move happens inside Refresh, and the counter below
    // covers all 40 files, those already read before the disk filled up included.
    EXPECT_FALSE(summary.failed) << summary.note;
    EXPECT_EQ(summary.read, 40);
    EXPECT_TRUE(index.InMemory());
    EXPECT_NE(summary.note.find("full"), std::string::npos) << summary.note;
    EXPECT_NE(summary.note.find("kept in memory for this run"), std::string::npos) << summary.note;
    EXPECT_EQ(index.Note(), summary.note);
    // The empty suffix is the database itself. SQLite keeps -wal and -shm beside it for
    // write-ahead logging and -journal for a rollback journal, and any of them left behind would
    // go on taking up space.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        EXPECT_FALSE(std::filesystem::exists(path + suffix)) << suffix;
    // "word7" is in each text. "39" is last and so matches the beginning of a word, but "word39"
    // does not begin with it, and only the number at the end of p39 does.
    EXPECT_EQ(Docs(Find(index, "word7 39")), std::vector<std::string>{"p39.doc"});
    // The index in memory knows each file by now, so going over the list again reads nothing.
    EXPECT_EQ(index.Refresh(pictures).read, 0);
}

TEST(DiaryIndexStore, ReadOnlyFolderFallsBackToMemory)
{
    TempDir dir;
    std::string folder = dir.MakeDir("ro");
    // Allows reading and entering but not writing, so SQLite can create neither the database nor
    // the files beside it.
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    // Root writes into read-only folders; no one creates files in /proc.
    if (geteuid() == 0)
        folder = "/proc/self";
    TDiaryIndex index(folder + "/index.sqlite", "/");
    EXPECT_TRUE(index.InMemory());
    EXPECT_NE(index.Note().find("kept in memory"), std::string::npos) << index.Note();
}

class DiaryIndexKeeperTest : public DiaryIndexTest {};

TEST_F(DiaryIndexKeeperTest, RefreshesOnItsThreadAndAnswersQueriesOnTheCallers)
{
    std::vector<std::string> pictures;
    for (int i = 0; i < 50; ++i)
        pictures.push_back(WriteEntry(FDir, "p" + std::to_string(i) + ".jpg", Day(2001, 1, 1 + i % 28), TWeather::Sun,
                                      i == 7 ? "needle" : "hay"));
    TDiaryIndexKeeper keeper(DatabasePath(), "/");
    // The spies are connected before the refresh is asked for, so that no signal can be missed
    // however fast the refresh runs.
    QSignalSpy finished(&keeper, &TDiaryIndexKeeper::RefreshFinished);
    QSignalSpy changed(&keeper, &TDiaryIndexKeeper::IndexChanged);
    QSignalSpy notes(&keeper, &TDiaryIndexKeeper::NoteRaised);
    keeper.Refresh(pictures);
    // Runs the event loop, through which signals from the keeper's thread arrive, and gives up
    // after ten seconds.
    ASSERT_TRUE(finished.wait(10000));
    // The first argument tells whether the refresh ran to its end, the second how many files it
    // read.
    EXPECT_EQ(finished.at(0).at(0).toBool(), true);
    EXPECT_EQ(finished.at(0).at(1).toInt(), 50);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(notes.size(), 0);

    FindQuery query;
    query.text = "needle";
    EXPECT_EQ(Docs(keeper.Find(query)), std::vector<std::string>{"p7.doc"});

    WriteEntry(FDir, "p8.jpg", Day(2001, 1, 1), TWeather::Sun, "needle too");
    keeper.Update(DocOf(pictures[8]), pictures[8]);
    keeper.Forget(DocOf(pictures[7]));
    // Update and Forget hand their work to the keeper's thread. Without this wait the search could
    // run before either had taken effect.
    keeper.WaitForIdle();
    EXPECT_EQ(Docs(keeper.Find(query)), std::vector<std::string>{"p8.doc"});
    // p8 and p36 were both written for 9 January, since 1 + 36 % 28 = 9. The rewrite moved p8 to 1
    // January, so p36 alone is left.
    EXPECT_EQ(Docs(keeper.OnThisDay(1, 9, 2002)), std::vector<std::string>{"p36.doc"});
}

TEST_F(DiaryIndexKeeperTest, NewRefreshSupersedesARunningOneAndClosingCancels)
{
    std::vector<std::string> pictures;
    for (int i = 0; i < 300; ++i)
        pictures.push_back(WriteEntry(FDir, "p" + std::to_string(i) + ".jpg", Day(2001, 1, 1), TWeather::Sun, "text"));
    {
        TDiaryIndexKeeper keeper(DatabasePath(), "/");
        QSignalSpy finished(&keeper, &TDiaryIndexKeeper::RefreshFinished);
        keeper.Refresh(pictures);
        keeper.Refresh(pictures);
        keeper.WaitForIdle();
        // WaitForIdle waits for the work but does not run the event loop, so the queued signals
        // reach the spy only here.
        QCoreApplication::processEvents();
        ASSERT_EQ(finished.size(), 2);
        // The first gave way (at once or part way); the second finished the job.
        EXPECT_EQ(finished.at(1).at(0).toBool(), true);
        // How far the first refresh came is left open. What it read was kept, so the two counts
        // add up to 300 wherever it was stopped.
        EXPECT_EQ(finished.at(0).at(1).toInt() + finished.at(1).at(1).toInt(), 300);
        FindQuery query;
        // Well above the 300 entries, so that the limit cannot be what decides the count.
        query.limit = 1000;
        EXPECT_EQ(keeper.Find(query).entries.size(), 300u);
    }
    {
        // Closing in the middle of a first build leaves a usable database.
        std::filesystem::remove(DatabasePath());
        TDiaryIndexKeeper keeper(DatabasePath(), "/");
        // The keeper is destroyed right after the request, while the build is waiting or under
        // way.
        keeper.Refresh(pictures);
    }
    TDiaryIndex index(DatabasePath(), "/");
    EXPECT_EQ(index.Note(), "");
    // Checks found and not read, because some files may have been read before the keeper was
    // closed.
    EXPECT_EQ(index.Refresh(pictures).found, 300);
    EXPECT_EQ(index.Count(), 300);
}

TEST_F(DiaryIndexKeeperTest, IndexKeptForTheRunAnswersEveryQueryWhileItIsBuilt)
{
    // Enough text that the build writes full-text pages all the while the
    // queries read them.
    std::string text;
    // Takes 97 different words in turn, with a line break after every twentieth, so word5 and
    // word17 are in each entry and a search for both has to go through long lists.
    for (int i = 0; i < 400; ++i)
        text += "word" + std::to_string(i % 97) + (i % 20 == 19 ? "\n" : " ");
    std::vector<std::string> pictures;
    for (int i = 0; i < 1500; ++i)
        pictures.push_back(WriteEntry(FDir, "p/" + std::to_string(i) + ".jpg",
                                      Day(2001 + i % 5, 1 + i % 12, 1 + i % 28), WeatherFromStored(i % 3),
                                      text + "今天 entry" + std::to_string(i)));
    FDir.MakeDir("cache/index.sqlite");  // no database can be kept there
    TDiaryIndexKeeper keeper(DatabasePath(), "/");
    QSignalSpy finished(&keeper, &TDiaryIndexKeeper::RefreshFinished);
    keeper.Refresh(pictures);
    // The fourth query keeps its empty text and so asks for every entry. It runs with the default
    // limit during the build and gets a larger one afterwards.
    std::vector<FindQuery> queries(4);
    queries[0].text = "word5 word17";
    queries[1].text = "今天";
    queries[2].text = "entry7 ";  // complete: not entry70 and on
    int rounds = 0;
    while (finished.isEmpty()) {
        // Only the note is checked here, because the number of rows depends on how far the build
        // has come. An error such as a locked table would show in the note.
        for (const FindQuery& query : queries)
            ASSERT_EQ(keeper.Find(query).note, "") << "query \"" << query.text << "\" in round " << rounds;
        ASSERT_EQ(keeper.OnThisDay(1, 1, 1999).note, "") << "round " << rounds;
        ++rounds;
        // Delivers the signal that ends the loop. Without it finished would stay empty and the
        // loop would never stop.
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    queries[3].limit = 2000;
    EXPECT_EQ(keeper.Find(queries[3]).entries.size(), 1500u);
    EXPECT_EQ(Docs(keeper.Find(queries[2])), std::vector<std::string>{"7.doc"});
}

TEST_F(DiaryIndexKeeperTest, IndexKeptForTheRunLivesInAPrivateFolderThatGoesWithIt)
{
    // The run's folders go under $XDG_RUNTIME_DIR; this test's own.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const std::string run = FDir.MakeDir("run");
    // Has to be set before the first index is made, as that is when the folder for the run is
    // created.
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(run));
    FDir.MakeDir("cache/index.sqlite");
    // Sorted, because a directory iterator promises no order and the result is compared with a
    // vector.
    const auto folders = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(run))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    {
        auto first = std::make_unique<TDiaryIndex>(DatabasePath(), "/");
        ASSERT_TRUE(first->InMemory());
        const std::string database = first->DatabaseName().toStdString();
        const std::filesystem::path folder = std::filesystem::path(database).parent_path();
        ASSERT_EQ(folder.parent_path().string(), run);
        struct stat st {};
        ASSERT_EQ(stat(folder.c_str(), &st), 0);
        // The mask leaves the permission bits without the file type. 0700 lets the owner in and no
        // one else, since the database holds the text of the diary.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(first->Refresh({WriteEntry(FDir, "a.jpg", Day(2001, 1, 1), TWeather::Sun, "kept")}).read, 1);

        // A run that crashed left its folder behind: the next run clears it,
        // and leaves the folder of a run still going.
        const std::string crashed = folder.filename().string() + "-crashed";
        // The copy has the same files as the live folder, but no running index holds it. It stands
        // for a crashed run, and its name is derived from a real folder's name, so it looks like
        // one of the run's own.
        std::filesystem::copy(folder, run + "/" + crashed, std::filesystem::copy_options::recursive);
        ASSERT_EQ(folders().size(), 2u);
        {
            TDiaryIndex second(DatabasePath(), "/");
            ASSERT_TRUE(second.InMemory());
            EXPECT_EQ(folders().size(), 2u);  // first's and second's
            EXPECT_FALSE(std::filesystem::exists(run + "/" + crashed));
            // The first index still answers after the second has cleared up, so the folder it is
            // using was not taken for a leftover.
            EXPECT_EQ(Docs(Find(*first, "kept")), std::vector<std::string>{"a.doc"});
        }
        // The second index took its folder along when it was destroyed, and the first one's is
        // still there.
        EXPECT_EQ(folders(), std::vector<std::string>{folder.filename().string()});
    }
    EXPECT_TRUE(folders().empty());
    // A null array means that the variable was not set before, which is not the same as set to
    // nothing, so it is removed again in that case.
    if (runtime.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtime);
}

TEST_F(DiaryIndexKeeperTest, ADatabaseThatIsAFolderGivesANoteAndStillWorks)
{
    FDir.MakeDir("cache/index.sqlite");
    const std::string picture = WriteEntry(FDir, "a.jpg", Day(2001, 1, 1), TWeather::Sun, "memory");
    TDiaryIndexKeeper keeper(DatabasePath(), "/");
    QSignalSpy notes(&keeper, &TDiaryIndexKeeper::NoteRaised);
    keeper.Refresh({picture});
    keeper.WaitForIdle();
    QCoreApplication::processEvents();
    // One note for the run: it reports once that the index is kept in memory, and the refresh does
    // not repeat it.
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes.at(0).at(0).toString().contains("in memory"));
    FindQuery query;
    query.text = "memory";
    EXPECT_EQ(Docs(keeper.Find(query)), std::vector<std::string>{"a.doc"});
}

}  // namespace

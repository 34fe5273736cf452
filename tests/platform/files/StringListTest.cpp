/*
 * Tests a list of text entries and its file form from three sides: loading a whole file, picking a
 * single entry out of a file, and changing the list in memory. The same byte patterns run through
 * three tests, so the plain load, EntryOfFile and the load with a watched entry have to agree on
 * where an entry begins and ends. The in-memory cases are scripts of steps, replayed on one list
 * and then compared through its readers and through a save and reload. The remaining tests cover
 * the exact bytes saved, a very long file, and errors.
 */
#include "StringList.h"
#include "Exception.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Copies the entries out through Count and Strings, so a whole list can be compared in one check
// and a failure prints both sides.
std::vector<std::string> Lines(const TStringList& list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i)
        lines.push_back(list.Strings(i));
    return lines;
}

struct ReadCase {
    // Becomes part of the test's name, so it has to be unique within the suite and made of
    // letters, digits or underscores.
    const char* name;
    // A std::string, not a C string, because some cases carry a NUL in the middle.
    std::string bytes;
    std::vector<std::string> lines;
};

class StringListRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(StringListRead, SplitsLinesAsTheListFileRules)
{
    TempDir dir;
    TStringList list;
    list.LoadFromFile(dir.Write("list", GetParam().bytes));
    EXPECT_EQ(Lines(list), GetParam().lines);
}

// Reading one entry alone stops at it, so every entry is asked for: the
// pieces before it, a CR ending one piece, a NUL after it all play their part.
TEST_P(StringListRead, EachEntryReadAloneIsTheEntryTheListGets)
{
    TempDir dir;
    const std::string path = dir.Write("list", GetParam().bytes);
    const auto& lines = GetParam().lines;
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(TStringList::EntryOfFile(path, static_cast<int>(i)), lines[i]) << "entry " << i;
    // The index just past the end gives nothing rather than an empty entry, also when the file
    // ends in a break: "a\nb\n" has entries 0 and 1 and no entry 2.
    EXPECT_EQ(TStringList::EntryOfFile(path, static_cast<int>(lines.size())), std::nullopt);
    EXPECT_EQ(TStringList::EntryOfFile(path, -1), std::nullopt);
}

// The list loaded while one entry is watched is the list loaded plainly, and
// the watched entry is handed over once, as it is, or not at all when the
// file has no such entry.
TEST_P(StringListRead, AWatchedEntryIsHandedOverOnceWithTheWholeList)
{
    TempDir dir;
    const std::string path = dir.Write("list", GetParam().bytes);
    const auto& lines = GetParam().lines;
    // Both ends of this range lie outside the file's entries. For two lines the values are -1, 0,
    // 1 and 2, and for -1 and 2 the callback must stay silent.
    for (int watched = -1; watched <= static_cast<int>(lines.size()); ++watched) {
        std::vector<std::string> reached;
        TStringList list;
        // The callback copies the entry into a string of its own, so the view is not needed once
        // the call returns.
        list.LoadFromFile(path, watched, [&reached](std::string_view entry) { reached.emplace_back(entry); });
        EXPECT_EQ(Lines(list), lines) << "watching " << watched;
        // Holds one entry or none, so comparing the vectors catches a second call as well as a
        // missing or wrong one.
        std::vector<std::string> expected;
        if (const std::optional<std::string> entry = TStringList::EntryOfFile(path, watched))
            expected.push_back(*entry);
        EXPECT_EQ(reached, expected) << "watching " << watched;
    }
}

// Cases with a NUL pass their length, since building from a plain literal would stop at the NUL:
// a, CR, LF, b, NUL, c, CR, LF, d, CR, LF make 11 bytes. In the piece cases 65535 letters and a CR
// fill the 65536 bytes of the first piece exactly, so a following LF opens the second and must not
// count as another break.
INSTANTIATE_TEST_SUITE_P(
    Bytes, StringListRead,
    ::testing::Values(
        ReadCase{"Empty", "", {}}, ReadCase{"Crlf", "/p/a.jpg\r\n/p/b.jpg\r\n", {"/p/a.jpg", "/p/b.jpg"}},
        ReadCase{"LfOnly", "a\nb\n", {"a", "b"}}, ReadCase{"CrOnly", "a\rb\r", {"a", "b"}},
        ReadCase{"MixedEndings", "a\r\nb\nc\rd", {"a", "b", "c", "d"}}, ReadCase{"NoFinalBreak", "a\r\nb", {"a", "b"}},
        ReadCase{"BlankLinesAreEntries", "a\r\n\r\n\nb\r\n", {"a", "", "", "b"}},
        ReadCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
        ReadCase{"NulEndsReading", std::string("a\r\nb\0c\r\nd\r\n", 11), {"a", "b"}},
        ReadCase{"LeadingNul", std::string("\0a\r\n", 4), {}},
        // The file is read in pieces of 64 KiB: a line and a CR LF may be cut between two.
        ReadCase{"CrLfAcrossPieces", std::string(65535, 'a') + "\r\nb\r\n", {std::string(65535, 'a'), "b"}},
        ReadCase{"CrEndsFileAtPieceEnd", std::string(65535, 'a') + "\r", {std::string(65535, 'a')}},
        ReadCase{"LineAcrossPieces", "x\n" + std::string(200000, 'c') + "\nd", {"x", std::string(200000, 'c'), "d"}},
        ReadCase{"NulInALaterPiece", std::string(70000, 'e') + std::string("\0f\n", 3), {std::string(70000, 'e')}},
        ReadCase{"EightBitKept", "/p/\xe4\xb8\xad\xff.jpg\r\n", {"/p/\xe4\xb8\xad\xff.jpg"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The list's own operations, one script of steps per case, checked through
// every reader: Count, Strings, StringView and Text, and again after a round
// trip through the list file.
struct Step {
    // Add and SetText use the text, Delete uses the index, and Clear, Copy and Move use neither.
    enum Kind { Add, Delete, Clear, SetText, Copy, Move } kind;
    std::string text;
    // The default lets a step be written without an index; a Delete has to give an empty text
    // first to reach this field.
    int index = 0;
};

struct OpsCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> lines;
};

class StringListOps : public ::testing::TestWithParam<OpsCase> {};

TEST_P(StringListOps, EveryReaderSeesTheSameEntries)
{
    TStringList list;
    for (const auto& step : GetParam().steps) {
        switch (step.kind) {
        case Step::Add:
            list.Add(step.text);
            break;
        case Step::Delete:
            list.Delete(step.index);
            break;
        case Step::Clear:
            list.Clear();
            break;
        case Step::SetText:
            list.SetText(step.text);
            break;
        case Step::Copy: {
            // Goes through copy construction and copy assignment and ends where it began: from a,
            // b the copy becomes a, b, extra, the list takes all three, and deleting index 2
            // leaves a, b.
            TStringList copy(list);
            copy.Add("only in the copy");
            list = copy;
            list.Delete(list.Count() - 1);
            break;
        }
        case Step::Move: {
            // Goes through move construction and move assignment. The emptied list is given its
            // entries back before any later step reads it.
            TStringList moved(std::move(list));
            list = std::move(moved);
            break;
        }
        }
    }
    const auto& lines = GetParam().lines;
    // Stops the test on a wrong count, because the loop below runs to the list's count and would
    // index past the expected lines.
    ASSERT_EQ(list.Count(), static_cast<int>(lines.size()));
    // Built from the expected lines, with CR LF after the last one too; it serves for Text and for
    // the bytes of the saved file.
    std::string text;
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.Strings(i), lines[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(list.StringView(i), lines[static_cast<size_t>(i)]) << i;
        text += lines[static_cast<size_t>(i)] + "\r\n";
    }
    EXPECT_EQ(list.Text(), text);
    // Valid indexes run from 0 to Count() - 1, so the count itself is the first one too high; for
    // an empty list that is 0.
    EXPECT_THROW(list.Strings(list.Count()), Exception);
    EXPECT_THROW(list.StringView(-1), Exception);

    TempDir dir;
    list.SaveToFile(dir.File("list"));
    EXPECT_EQ(ReadFileBytes(dir.File("list")), text);
    TStringList back;
    // Loading must replace the contents, not append to them, or this entry would show up in front
    // of the others.
    back.Add("replaced by loading");
    back.LoadFromFile(dir.File("list"));
    EXPECT_EQ(Lines(back), lines);
}

// Deleting shifts later entries down by one, which is why DeleteAllThenAdd removes index 1 before
// index 0. Several scripts add an entry after a delete, clear, copy or move, to show that the list
// still grows correctly from that state.
INSTANTIATE_TEST_SUITE_P(
    Scripts, StringListOps,
    ::testing::Values(
        OpsCase{"Empty", {}, {}},
        OpsCase{"Adds",
                {{Step::Add, "/p/a.jpg"}, {Step::Add, "b"}, {Step::Add, "/p/c.jpg"}},
                {"/p/a.jpg", "b", "/p/c.jpg"}},
        OpsCase{"EmptyEntries", {{Step::Add, ""}, {Step::Add, "x"}, {Step::Add, ""}}, {"", "x", ""}},
        OpsCase{"DeleteFirst",
                {{Step::Add, "aa"}, {Step::Add, "b"}, {Step::Add, "ccc"}, {Step::Delete, "", 0}},
                {"b", "ccc"}},
        OpsCase{"DeleteMiddle",
                {{Step::Add, "aa"}, {Step::Add, "b"}, {Step::Add, "ccc"}, {Step::Delete, "", 1}},
                {"aa", "ccc"}},
        OpsCase{"DeleteLast",
                {{Step::Add, "aa"}, {Step::Add, "b"}, {Step::Add, "ccc"}, {Step::Delete, "", 2}},
                {"aa", "b"}},
        OpsCase{"DeleteEmptyEntry", {{Step::Add, ""}, {Step::Add, ""}, {Step::Delete, "", 0}}, {""}},
        OpsCase{"DeleteAllThenAdd",
                {{Step::Add, "a"}, {Step::Add, "b"}, {Step::Delete, "", 1}, {Step::Delete, "", 0}, {Step::Add, "c"}},
                {"c"}},
        OpsCase{"ClearThenAdd", {{Step::Add, "a"}, {Step::Clear, ""}, {Step::Add, "b"}}, {"b"}},
        OpsCase{"SetTextReplaces",
                {{Step::Add, "old"}, {Step::SetText, "x\r\ny\nz"}, {Step::Add, "w"}},
                {"x", "y", "z", "w"}},
        OpsCase{"SetTextEndsAtNul", {{Step::SetText, std::string("x\0y", 3)}, {Step::Add, "w"}}, {"x", "w"}},
        OpsCase{"CopiesAreIndependent",
                {{Step::Add, "a"}, {Step::Add, "b"}, {Step::Copy, ""}, {Step::Add, "c"}},
                {"a", "b", "c"}},
        OpsCase{"MovedListKeepsEntries",
                {{Step::Add, "a"}, {Step::Move, ""}, {Step::Delete, "", 0}, {Step::Add, "d"}},
                {"d"}},
        OpsCase{"ManyEntriesGrowTheBlocks",
                [] {
                    std::vector<Step> steps;
                    // Lengths run from 0 to 299 and the letter changes with the index, so a
                    // mixed-up entry shows: entry 301 is a single p, and entries 0, 300, 600 and
                    // so on are empty.
                    for (int i = 0; i < 5000; ++i)
                        steps.push_back(
                            {Step::Add, std::string(static_cast<size_t>(i % 300), 'a' + static_cast<char>(i % 26))});
                    // Removes the odd entries from the top down, 4999, 4997 and so on to 1. A
                    // deletion moves only the entries above it, so the indexes still to come stay
                    // right.
                    for (int i = 4999; i >= 0; i -= 2)
                        steps.push_back({Step::Delete, "", i});
                    return steps;
                }(),
                [] {
                    std::vector<std::string> lines;
                    // The 2500 even entries are left, in their old order and with the text built
                    // from their old index.
                    for (int i = 0; i < 5000; i += 2)
                        lines.push_back(std::string(static_cast<size_t>(i % 300), 'a' + static_cast<char>(i % 26)));
                    return lines;
                }()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StringList, WritesCrlfAfterEveryLineAndNothingForAnEmptyList)
{
    TempDir dir;
    TStringList list;
    // Saving an empty list still makes the file, with no bytes in it.
    list.SaveToFile(dir.File("list"));
    EXPECT_EQ(ReadFileBytes(dir.File("list")), "");

    list.Add("/p/a.jpg");
    // An empty entry in the middle is saved as a line break alone and has to come back as an
    // entry.
    list.Add("");
    list.Add("/p/b.jpg");
    list.SaveToFile(dir.File("list"));
    EXPECT_EQ(ReadFileBytes(dir.File("list")), "/p/a.jpg\r\n\r\n/p/b.jpg\r\n");

    TStringList back;
    back.LoadFromFile(dir.File("list"));
    EXPECT_EQ(Lines(back), Lines(list));
}

TEST(StringList, MillionLinesLoad)
{
    TempDir dir;
    std::string text;
    for (int i = 0; i < 1000000; ++i)
        text += "/pictures/folder/IMG_" + std::to_string(i) + ".jpg\n";
    TStringList list;
    const std::string path = dir.Write("list", text);
    list.LoadFromFile(path);
    // Numbering starts at 0, so the last of the million lines is entry 999999.
    ASSERT_EQ(list.Count(), 1000000);
    EXPECT_EQ(list.Strings(999999), "/pictures/folder/IMG_999999.jpg");
    // Picks a line from deep inside the file, without a list, and expects the number in the name
    // to match the index.
    EXPECT_EQ(TStringList::EntryOfFile(path, 618034), "/pictures/folder/IMG_618034.jpg");
}

TEST(StringList, ErrorsNameTheFileAndIndex)
{
    TempDir dir;
    TStringList list;
    try {
        list.LoadFromFile(dir.File("missing"));
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find(dir.File("missing")), std::string::npos);
    }
    try {
        // A file that cannot be read is an error, whereas a file that merely lacks the entry gives
        // nothing.
        TStringList::EntryOfFile(dir.File("missing"), 0);
        FAIL() << "no error reading one entry";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find(dir.File("missing")), std::string::npos);
    }
    // A pipe would block a reader: refused at once, as by LoadFromFile.
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0644), 0);
    EXPECT_THROW(TStringList::EntryOfFile(dir.File("pipe"), 0), Exception);
    // The failed load has left the list empty, so even index 0 is out of range.
    EXPECT_THROW(list.Strings(0), Exception);
    EXPECT_THROW(list.Delete(-1), Exception);
    // After the refused calls the list must still work: with a gone, b is its only entry.
    list.Add("a");
    list.Add("b");
    list.Delete(0);
    EXPECT_EQ(Lines(list), std::vector<std::string>{"b"});
}

}  // namespace

/*
 * Checks TView as a list of picture paths with a current index: stepping, repair of the index, the
 * names derived from the current entry, and loading, saving and rescanning the list. Entries and
 * index change separately, so the tests fill the list first and set the index afterwards: SetIndex
 * judges its value against the entries present at that moment, giving -1 on an empty list and 0
 * for a value that does not fit a filled one. Tests that need files work in a TempDir, whose path
 * plus a slash is the program folder holding ScanFiles.ini.
 */
#include "Exception.h"
#include "TempDir.h"
#include "caView.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {

struct StepCase {
    int count;
    // Index before the step; -1 stands for a view whose index was never set.
    int start;
    bool next;
    bool repeat;
    // Index expected after the step. A step that returns false can still move it: Next from 7 of 5
    // without repeat ends at 4.
    int index;
    bool result;
};

class ViewStep : public ::testing::TestWithParam<StepCase> {};

// Start indexes outside the list come from a list that shrank under the index.
TEST_P(ViewStep, FollowsTheOutcomeTable)
{
    const auto& c = GetParam();
    TView view("/app/");
    // A start of -1 must skip SetIndex, which would turn it into 0 on a filled list. For start 7
    // and count 5 the loop adds eight entries, so that 7 is valid when it is set; the deletions
    // below then leave five entries with the index still at 7.
    if (c.start >= 0) {
        for (int i = 0; i <= std::max(c.start, c.count - 1); ++i)
            view.Add("x");
        view.SetIndex(c.start);
    }
    while (view.Count() > c.count)
        view.Delete(view.Count() - 1);
    // Fills the list only for a start of -1, as the other cases already have at least count
    // entries.
    while (view.Count() < c.count)
        view.Add("x");
    // Adding and deleting must not have moved the index, or the step would be tested from the
    // wrong place.
    ASSERT_EQ(view.GetIndex(), c.start);
    EXPECT_EQ(c.next ? view.Next(c.repeat) : view.Previous(c.repeat), c.result);
    EXPECT_EQ(view.GetIndex(), c.index);
}

// count 5: n-1 = 4.
INSTANTIATE_TEST_SUITE_P(Table, ViewStep,
                         ::testing::Values(StepCase{5, 2, true, false, 3, true}, StepCase{5, 2, true, true, 3, true},
                                           StepCase{5, 4, true, false, 4, false}, StepCase{5, 4, true, true, 0, true},
                                           StepCase{5, -1, true, false, 0, true}, StepCase{5, -1, true, true, 0, true},
                                           StepCase{5, 7, true, false, 4, false}, StepCase{5, 7, true, true, 0, true},
                                           StepCase{5, 3, false, false, 2, true}, StepCase{5, 3, false, true, 2, true},
                                           StepCase{5, 0, false, false, 0, false}, StepCase{5, 0, false, true, 4, true},
                                           StepCase{5, -1, false, false, 0, false},
                                           StepCase{5, -1, false, true, 4, true}, StepCase{5, 5, false, false, 4, true},
                                           StepCase{5, 5, false, true, 4, true}, StepCase{5, 8, false, false, 0, false},
                                           StepCase{5, 8, false, true, 4, true}, StepCase{1, 0, true, true, 0, true},
                                           StepCase{1, 0, false, true, 0, true}, StepCase{0, -1, true, true, -1, false},
                                           StepCase{0, -1, false, false, -1, false}),
                         [](const auto& info) {
                             const auto& c = info.param;
                             // GoogleTest allows no minus sign in a test name, so -1 is spelled
                             // out, as in NextFromMinus1Of5Repeat. Start, count, direction and
                             // repeat all go into the name because names must be unique within the
                             // suite.
                             auto index = [](int i) {
                                 return i < 0 ? "Minus" + std::to_string(-i) : std::to_string(i);
                             };
                             return std::string(c.next ? "Next" : "Previous") + "From" + index(c.start) + "Of" +
                                    std::to_string(c.count) + (c.repeat ? "Repeat" : "");
                         });

TEST(View, SetIndexReplacesWhatDoesNotFit)
{
    TView view("/app/");
    // Nothing fits an empty list, not even 0, so the result is -1 here.
    view.SetIndex(2);
    EXPECT_EQ(view.GetIndex(), -1);
    for (int i = 0; i < 3; ++i)
        view.Add("x");
    // The valid 2 comes before INT_MIN so that the last 0 has to come from a real reset and not
    // from an index that was 0 already.
    for (const auto& [given, expected] : std::vector<std::pair<int, int>>{{5, 0}, {-1, 0}, {2, 2}, {INT_MIN, 0}}) {
        view.SetIndex(given);
        EXPECT_EQ(view.GetIndex(), expected) << given;
    }
}

TEST(View, CurrentNamesAndZoom)
{
    TView view("/app/");
    EXPECT_EQ(view.GetCurrentDir(), "");
    EXPECT_EQ(view.GetCurrentFileName(), "");
    EXPECT_EQ(view.GetCurrentDocName(), "");
    EXPECT_EQ(view.GetCurrentPath(), "");
    EXPECT_EQ(view.GetCurrentDocPath(), "");
    // Only the last extension gives way to .doc, and a name without one gets it appended. The dot
    // in the folder /p.d is no extension, and its double slash survives unchanged. An empty entry
    // gives an empty document name, not a bare .doc.
    for (const auto& [entry, dir, name, doc, docPath] :
         std::vector<std::tuple<std::string, std::string, std::string, std::string, std::string>>{
             {"/p/2002/IMG_0012.jpg", "/p/2002/", "IMG_0012.jpg", "IMG_0012.doc", "/p/2002/IMG_0012.doc"},
             {"/p/a.b.jpg", "/p/", "a.b.jpg", "a.b.doc", "/p/a.b.doc"},
             {"/p/README", "/p/", "README", "README.doc", "/p/README.doc"},
             {"/p.d//x.JPG", "/p.d//", "x.JPG", "x.doc", "/p.d//x.doc"},
             {"", "", "", "", ""}}) {
        view.Clear();
        view.Add(entry);
        view.SetIndex(0);
        EXPECT_EQ(view.GetCurrentDir(), dir);
        EXPECT_EQ(view.GetCurrentFileName(), name);
        // Folder and file name split the entry without loss, which is why the folder keeps its
        // trailing slash.
        EXPECT_EQ(view.GetCurrentDir() + view.GetCurrentFileName(), entry);
        EXPECT_EQ(view.GetCurrentDocName(), doc);
        EXPECT_EQ(view.GetCurrentPath(), entry);
        EXPECT_EQ(view.PathAt(0), entry);
        EXPECT_EQ(view.GetCurrentDocPath(), docPath);
    }
}

TEST(View, ListFileLivesInTheProgramFolder)
{
    TempDir dir;
    TView view(dir.Path() + "/");
    view.LoadList();  // none there: nothing happens
    EXPECT_EQ(view.Count(), 0);
    view.SaveList();
    EXPECT_EQ(ReadFileBytes(dir.File("ScanFiles.ini")), "");

    // The blank line is an entry of its own, and the last line counts although no line break ends
    // it: three entries in all. Saving ends each entry with CR LF, so the file read back below is
    // one line break longer than this one.
    dir.Write("ScanFiles.ini", "/p/a.jpg\r\n\r\n/p/b.jpg");
    view.SetIndex(0);
    view.LoadList();
    EXPECT_EQ(view.Count(), 3);
    EXPECT_EQ(view.GetIndex(), -1);  // loading leaves the index alone
    EXPECT_EQ(view.Strings(1), "");
    view.SaveList();
    EXPECT_EQ(ReadFileBytes(dir.File("ScanFiles.ini")), "/p/a.jpg\r\n\r\n/p/b.jpg\r\n");
}

TEST(View, OnlyAFileOfTheListsNameIsAList)
{
    TempDir dir;
    TView view(dir.Path() + "/");
    const std::string list = dir.File("ScanFiles.ini");
    // A marker entry: a count that stays at 1 shows that a load which found no list left the old
    // entries in place.
    view.Add("kept");

    dir.MakeDir("ScanFiles.ini");
    view.LoadList();  // a folder is no list
    EXPECT_EQ(view.Count(), 1);
    // The folder has to go before the link can be made under the same name; symlink fails on a
    // name that exists.
    rmdir(list.c_str());

    ASSERT_EQ(symlink(dir.File("gone").c_str(), list.c_str()), 0);
    view.LoadList();  // nor is a link to nothing
    EXPECT_EQ(view.Count(), 1);
    unlink(list.c_str());

    // A file that exists but cannot be read (a pipe would block) is an error.
    ASSERT_EQ(mkfifo(list.c_str(), 0644), 0);
    EXPECT_THROW(view.LoadList(), Exception);
    EXPECT_EQ(view.Count(), 1);
}

// Start-up reads its first picture's entry ahead from the file alone; it
// must be the entry that loading the list and applying the index then give.
TEST(View, CurrentAfterLoadIsTheEntryLoadingAndSetIndexGive)
{
    struct Case {
        std::optional<std::string> list;  // nothing: no list file
        int index;
    };
    const std::string three = "/p/a.jpg\r\n/p/b.jpg\r\n/p/c.jpg\r\n";
    // Index 1000 of three entries falls back to 0 and so to /p/a.jpg. A blank first line makes the
    // current entry an empty string, which is not the same as having none. In the last case a lone
    // CR and a lone LF each end a line, so index 2 is c.
    const Case cases[] = {{std::nullopt, 0}, {"", 0},       {"", 3},     {three, 0},          {three, 2},
                          {three, 3},        {three, 1000}, {three, -1}, {"\r\n/p/b.jpg", 0}, {"a\rb\nc", 2}};
    for (const Case& c : cases) {
        TempDir dir;
        if (c.list)
            dir.Write("ScanFiles.ini", *c.list);
        TView view(dir.Path() + "/");
        view.LoadList();
        view.SetIndex(c.index);
        const std::optional<std::string> expected =
            view.IsValidIndex() ? std::optional(view.Strings(view.GetIndex())) : std::nullopt;
        EXPECT_EQ(TView::CurrentAfterLoad(view.ListPath(), c.index), expected)
            << (c.list ? *c.list : "no list") << ", index " << c.index;

        // The same entry from the read of the whole list, which is the list
        // ReadList gives.
        std::vector<std::string> told;
        const std::optional<TStringList> list =
            TView::ReadList(view.ListPath(), c.index, [&told](const std::string& entry) { told.push_back(entry); });
        // The callback runs once with the current entry, or not at all when there is none.
        EXPECT_EQ(told, expected ? std::vector{*expected} : std::vector<std::string>())
            << (c.list ? *c.list : "no list") << ", index " << c.index;
        const std::optional<TStringList> plain = TView::ReadList(view.ListPath());
        // Both reads must agree on whether a list exists before either result is dereferenced.
        ASSERT_EQ(list.has_value(), plain.has_value());
        if (list) {
            EXPECT_EQ(list->Text(), plain->Text());
        }
    }
    TempDir dir;
    dir.MakeDir("ScanFiles.ini");
    EXPECT_EQ(TView::CurrentAfterLoad(dir.File("ScanFiles.ini"), 0), std::nullopt);
    bool told = false;
    EXPECT_EQ(TView::ReadList(dir.File("ScanFiles.ini"), 0, [&told](const std::string&) { told = true; }),
              std::nullopt);
    EXPECT_FALSE(told);
}

TEST(View, RescanKeepsAValidIndexAndFixesOthers)
{
    TempDir dir;
    for (int i = 0; i < 10; ++i)
        dir.Write("p" + std::to_string(i) + ".jpg", "");
    TView view(dir.Path() + "/");
    for (int i = 0; i < 12; ++i)
        view.Add("old");
    // 7 fits both the twelve old entries and the ten files found, so the rescan has no reason to
    // change it.
    view.SetIndex(7);
    view.Rescan(dir.Path(), TScanFilter{});
    EXPECT_EQ(view.Count(), 10);
    EXPECT_EQ(view.GetIndex(), 7);

    view.SetIndex(9);
    // Scanning a folder that does not exist empties the list, and the index 9 that was valid until
    // then becomes -1.
    view.Rescan(dir.File("none"), TScanFilter{});
    EXPECT_EQ(view.Count(), 0);
    EXPECT_EQ(view.GetIndex(), -1);
}

// A walk done on a worker thread hands its list over in one step, with the
// index rule of Rescan.
TEST(View, ScanResultReplacesTheListAndFixesTheIndex)
{
    struct Case {
        int oldCount;
        int oldIndex;
        int newCount;
        int index;
    };
    // 7 still fits ten new entries and stays, 9 does not fit five and becomes 0, and an empty
    // result leaves -1.
    for (const auto& c :
         {Case{12, 7, 10, 7}, Case{12, 9, 5, 0}, Case{3, -1, 4, 0}, Case{3, 2, 0, -1}, Case{0, -1, 0, -1}}) {
        TView view("/app/");
        for (int i = 0; i < c.oldCount; ++i)
            view.Add("old");
        view.SetIndex(c.oldIndex);
        TStringList found;
        for (int i = 0; i < c.newCount; ++i)
            found.Add("/p/" + std::to_string(i) + ".jpg");
        view.SetScanResult(found);
        EXPECT_EQ(view.Count(), c.newCount);
        EXPECT_EQ(view.GetIndex(), c.index) << c.oldIndex << " in " << c.newCount;
        if (c.newCount > 0) {
            // The last entry shows that the new list replaced the old: for ten found it is
            // /p/9.jpg, where a leftover would read old.
            EXPECT_EQ(view.Strings(c.newCount - 1), "/p/" + std::to_string(c.newCount - 1) + ".jpg");
        }
    }
}

}  // namespace

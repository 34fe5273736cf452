#include "ListReadAhead.h"
#include "Exception.h"
#include "TempDir.h"
#include "caView.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// What a view holds, and what loading its list threw.
struct Outcome {
    std::vector<std::string> entries;
    int index;
    std::optional<std::string> error;

    bool operator==(const Outcome&) const = default;
};

// A view with an entry and an index of its own, so that a load that leaves
// it alone shows as well as one that replaces it.
Outcome Load(const std::string& folder, const std::function<void(TView&)>& load)
{
    TView view(folder);
    view.Add("kept");
    view.SetIndex(0);
    Outcome outcome{{}, 0, std::nullopt};
    try {
        load(view);
    } catch (const Exception& e) {
        outcome.error = e.what();
    }
    for (int i = 0; i < view.Count(); ++i)
        outcome.entries.push_back(view.Strings(i));
    outcome.index = view.GetIndex();
    return outcome;
}

// Read on a worker and handed over, the list is what LoadList gives on the
// spot, whatever lies under the list's name; an error reaches the caller when
// the list is handed over, never before.
TEST(ListReadAhead, HandsOverWhatLoadListGives)
{
    struct Case {
        const char* name;
        std::function<void(TempDir&, const std::string& list)> make;
        bool fails;
    } cases[] = {
        {"no file", [](TempDir&, const std::string&) {}, false},
        {"empty file", [](TempDir& dir, const std::string&) { dir.Write("ScanFiles.ini", ""); }, false},
        {"entries",
         [](TempDir& dir, const std::string&) { dir.Write("ScanFiles.ini", "/p/a.jpg\r\n\r\n/p/b.jpg\nc\rd"); }, false},
        {"a folder", [](TempDir& dir, const std::string&) { dir.MakeDir("ScanFiles.ini"); }, false},
        {"a dangling link",
         [](TempDir& dir, const std::string& list) { ASSERT_EQ(symlink(dir.File("gone").c_str(), list.c_str()), 0); },
         false},
        {"a pipe", [](TempDir&, const std::string& list) { ASSERT_EQ(mkfifo(list.c_str(), 0644), 0); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string folder = dir.Path() + "/";
        c.make(dir, folder + "ScanFiles.ini");

        const Outcome direct = Load(folder, [](TView& view) { view.LoadList(); });
        std::optional<TListReadAhead> ahead;
        ASSERT_NO_THROW(ahead.emplace(folder + "ScanFiles.ini"));
        const Outcome handed = Load(folder, [&ahead](TView& view) { ahead->HandTo(view); });
        EXPECT_EQ(handed, direct);
        EXPECT_EQ(handed.error.has_value(), c.fails);

        // Once only: a second hand-over neither throws nor touches the view.
        const Outcome again = Load(folder, [&ahead](TView& view) { ahead->HandTo(view); });
        EXPECT_EQ(again, (Outcome{{"kept"}, 0, std::nullopt}));
    }
}

// A window closed before it was shown lets go of a read still running: the
// destructor waits for it, and nothing is left behind.
TEST(ListReadAhead, LetGoUntakenWhileReading)
{
    TempDir dir;
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += "/pictures/2024/a rather long folder name/picture number " + std::to_string(i) + ".jpg\r\n";
    const std::string list = dir.Write("ScanFiles.ini", text);
    for (int i = 0; i < 3; ++i)
        TListReadAhead ahead(list);

    TListReadAhead ahead(list);
    TView view(dir.Path() + "/");
    ahead.HandTo(view);
    ASSERT_EQ(view.Count(), 200000);
    EXPECT_EQ(view.Strings(199999), "/pictures/2024/a rather long folder name/picture number 199999.jpg");
}

}  // namespace

#include "StartupReadAhead.h"

#include "Exception.h"
#include "JpegFixtures.h"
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

const auto follow = TOrientationRule::FollowExif;
const auto asStored = TOrientationRule::AsStored;

// A program folder with three pictures and a list naming them.
class StartupReadAhead : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
            paths.push_back(dir.Write(name, EncodeJpeg(PhotoLike(800, 600))));
        List(paths[0] + "\r\n" + paths[1] + "\r\n" + paths[2] + "\r\n");
    }
    void List(const std::string& text) { dir.Write("ScanFiles.ini", text); }
    std::string ListPath() const { return dir.File("ScanFiles.ini"); }

    TempDir dir;
    std::vector<std::string> paths;
};

// The stored entry comes decoded as the window decodes a picture it reads
// itself, for whatever preview it turns out to show it in: the picture read
// ahead where that preview's pixels decode alike, else decoded again.
TEST_F(StartupReadAhead, HandsOverTheStoredEntryDecodedAsTheWindowWould)
{
    const TPictureFile fresh = TPictureFile::Open(paths[1]);
    const struct {
        const char* name;
        qreal guessedRatio;  // the preview guessed is 300 x 300
        TPreviewTarget shown;
        QSize decoded;  // the DCT scale the pixels shown choose
    } cases[] = {
        // 800 x 600 fitted into 300 x 300 shows 300 x 225: decoded at 3/8.
        {"as guessed", 1.0, {{300, 300}, 1.0, follow}, {300, 225}},
        // A high-density screen needs twice the pixels.
        {"as guessed, twice the pixels", 2.0, {{300, 300}, 2.0, follow}, {600, 450}},
        {"another size decoding alike", 1.0, {{290, 290}, 1.0, follow}, {300, 225}},
        {"a larger preview", 1.0, {{700, 700}, 1.0, follow}, {700, 525}},
        {"a smaller preview", 1.0, {{100, 100}, 1.0, follow}, {100, 75}},
        {"the guess on a high-density screen", 1.0, {{300, 300}, 2.0, follow}, {600, 450}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStartupReadAhead ahead(ListPath(), 1, "", follow, QSize(300, 300), c.guessedRatio);
        std::optional<TShownPicture> shown = ahead.TakePicture(paths[1], c.shown);
        ASSERT_TRUE(shown);
        ASSERT_TRUE(shown->file);
        EXPECT_EQ(shown->file->Path(), paths[1]);
        EXPECT_EQ(shown->file->Bytes(), fresh.Bytes());
        EXPECT_EQ(shown->picture.size(), c.decoded);
        EXPECT_EQ(shown->picture, fresh.Decode(DisplayPixels(fresh.NaturalSize(), c.shown)));
        // Once only.
        EXPECT_FALSE(ahead.TakePicture(paths[1], c.shown));
    }
}

// Anything but the picture asked for, read the way asked for, is not handed
// over; nothing the picture's worker meets is thrown at the window.
TEST_F(StartupReadAhead, NothingButThePictureAskedFor)
{
    const std::string three = ReadFileBytes(ListPath());
    const std::string broken = dir.Write("broken.jpg", "no picture");
    struct Case {
        const char* name;
        std::optional<std::string> list;  // nothing: no list file
        int index;
        TOrientationRule made, asked;
        std::string path;  // asked for
        bool handed;
    } cases[] = {
        {"another picture", three, 1, follow, follow, paths[2], false},
        {"another rule", three, 1, follow, asStored, paths[1], false},
        {"index beyond the list gives the first", three, 7, asStored, asStored, paths[0], true},
        {"negative index gives the first", three, -1, follow, follow, paths[0], true},
        {"no list file", std::nullopt, 0, follow, follow, paths[0], false},
        {"empty list", "", 0, follow, follow, paths[0], false},
        {"broken picture", broken + "\r\n", 0, follow, follow, broken, false},
        {"missing picture", dir.File("gone.jpg") + "\n", 0, follow, follow, dir.File("gone.jpg"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(ListPath().c_str());
        if (c.list)
            List(*c.list);
        TStartupReadAhead ahead(ListPath(), c.index, "", c.made, QSize(300, 300), 1.0);
        EXPECT_EQ(ahead.TakePicture(c.path, {{300, 300}, 1.0, c.asked}).has_value(), c.handed);
    }
    // A list file that is a pipe is refused, not waited on: no picture, and
    // the list's error when the list is handed over.
    unlink(ListPath().c_str());
    ASSERT_EQ(mkfifo(ListPath().c_str(), 0644), 0);
    TStartupReadAhead ahead(ListPath(), 0, "", follow, QSize(300, 300), 1.0);
    EXPECT_FALSE(ahead.TakePicture(paths[0], {{300, 300}, 1.0, follow}));
    TView view(dir.Path() + "/");
    EXPECT_THROW(ahead.HandListTo(view), Exception);
}

// The path the settings keep for the stored index is decoded without
// waiting for the list; the list's own entry decides what is handed over.
TEST_F(StartupReadAhead, TheStoredPathIsReadAtOnceAndTheListDecides)
{
    const std::string broken = dir.Write("broken.jpg", "no picture");
    const struct {
        const char* name;
        std::string stored;
        bool list;
    } cases[] = {
        {"the entry itself", paths[1], true},
        {"another picture: the list names another there now", paths[2], true},
        {"a picture that is gone", dir.File("gone.jpg"), true},
        {"a broken picture", broken, true},
        {"no list file", paths[1], false},
    };
    const std::string three = ReadFileBytes(ListPath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        unlink(ListPath().c_str());
        if (c.list)
            List(three);
        TStartupReadAhead ahead(ListPath(), 1, c.stored, follow, QSize(300, 300), 1.0);
        const std::optional<TShownPicture> shown = ahead.TakePicture(paths[1], {{300, 300}, 1.0, follow});
        ASSERT_EQ(shown.has_value(), c.list);
        if (shown) {
            EXPECT_EQ(shown->file->Path(), paths[1]);
            EXPECT_EQ(shown->picture, TPictureFile::Open(paths[1]).Decode({300, 225}));
        }
    }
}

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
TEST(StartupReadAheadList, HandsOverWhatLoadListGives)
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
        std::optional<TStartupReadAhead> ahead;
        ASSERT_NO_THROW(ahead.emplace(folder + "ScanFiles.ini", 2, "", follow, QSize(300, 300), 1.0));
        const Outcome handed = Load(folder, [&ahead](TView& view) { ahead->HandListTo(view); });
        EXPECT_EQ(handed, direct);
        EXPECT_EQ(handed.error.has_value(), c.fails);

        // Once only: a second hand-over neither throws nor touches the view.
        const Outcome again = Load(folder, [&ahead](TView& view) { ahead->HandListTo(view); });
        EXPECT_EQ(again, (Outcome{{"kept"}, 0, std::nullopt}));
    }
}

// A long list whose stored entry comes early: the picture and the whole list
// come from the one read. A window closed before it was shown lets go of a
// read still running: the destructor waits for it, and nothing is left behind.
TEST_F(StartupReadAhead, ALongListGivesBothAndIsLetGoUntakenWhileReading)
{
    std::string text = paths[0] + "\r\n" + paths[2] + "\r\n";
    for (int i = 0; i < 200000; ++i)
        text += "/pictures/2024/a rather long folder name/picture number " + std::to_string(i) + ".jpg\r\n";
    List(text);
    for (int i = 0; i < 3; ++i)
        TStartupReadAhead ahead(ListPath(), 1, "", follow, QSize(300, 300), 1.0);

    TStartupReadAhead ahead(ListPath(), 1, "", follow, QSize(300, 300), 1.0);
    const std::optional<TShownPicture> shown = ahead.TakePicture(paths[2], {{300, 300}, 1.0, follow});
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->file->Path(), paths[2]);
    TView view(dir.Path() + "/");
    ahead.HandListTo(view);
    ASSERT_EQ(view.Count(), 200002);
    EXPECT_EQ(view.Strings(1), paths[2]);
    EXPECT_EQ(view.Strings(200001), "/pictures/2024/a rather long folder name/picture number 199999.jpg");

    // Either may be asked for first.
    TStartupReadAhead listFirst(ListPath(), 0, "", follow, QSize(300, 300), 1.0);
    TView other(dir.Path() + "/");
    listFirst.HandListTo(other);
    EXPECT_EQ(other.Count(), 200002);
    EXPECT_TRUE(listFirst.TakePicture(paths[0], {{300, 300}, 1.0, follow}));
}

}  // namespace

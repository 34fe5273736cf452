#include "Preloader.h"

#include "TempDir.h"
#include "caView.h"

#include <QImage>
#include <QImageWriter>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The real decoder, watched: which paths it decoded on which thread, and,
// while held, worker decodes wait at the door until it is opened. Shared with
// the preloader's copy of the decoder, so it outlives whichever goes last.
struct Watch {
    std::mutex mutex;
    std::condition_variable_any changed;
    std::vector<std::string> ahead;  // decoded on the worker
    std::vector<std::string> here;   // decoded on the test's thread
    std::vector<std::string> started;
    bool held = false;
    bool finished = false;
    int cancelled = 0;
    std::chrono::milliseconds delay{0};
    std::thread::id caller = std::this_thread::get_id();

    void Hold()
    {
        const std::lock_guard lock(mutex);
        held = true;
    }
    void Open()
    {
        {
            const std::lock_guard lock(mutex);
            held = false;
        }
        changed.notify_all();
    }
    bool WaitStarted(const std::string& path)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, 5s,
                                [&] { return std::find(started.begin(), started.end(), path) != started.end(); });
    }
    std::vector<std::string> Ahead()
    {
        const std::lock_guard lock(mutex);
        return ahead;
    }
    std::vector<std::string> Here()
    {
        const std::lock_guard lock(mutex);
        return here;
    }
};

TPreloader::TDecoder Watched(const std::shared_ptr<Watch>& watch)
{
    return [watch](const std::string& path, const TPreviewTarget& target, std::stop_token cancel) {
        const bool worker = std::this_thread::get_id() != watch->caller;
        {
            std::unique_lock lock(watch->mutex);
            (worker ? watch->ahead : watch->here).push_back(path);
            if (worker) {
                watch->started.push_back(path);
                watch->changed.notify_all();
                watch->changed.wait(lock, cancel, [&] { return !watch->held; });
            }
        }
        if (worker)
            std::this_thread::sleep_for(watch->delay);
        TShownPicture shown;
        try {
            shown = DecodeForDisplay(path, target, TDisplayFit::Exact, cancel);
        } catch (const EDecodeCancelled&) {
            const std::lock_guard lock(watch->mutex);
            ++watch->cancelled;
            throw;
        }
        {
            const std::lock_guard lock(watch->mutex);
            if (worker)
                watch->finished = true;
        }
        return shown;
    };
}

class Preloader : public ::testing::Test {
protected:
    // A JPEG of the given size; shade tells pictures of one size apart.
    std::string Jpeg(const std::string& name, int width, int height, int shade = 128)
    {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = qRgb(x * 255 / width, y * 255 / height, shade);
        }
        const std::string path = dir.File(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "JPG"));
        return path;
    }
    // One worker unless told: the order of its decodes is known.
    std::unique_ptr<TPreloader> Make(int workers = 1)
    {
        return std::make_unique<TPreloader>(nullptr, Watched(watch), workers);
    }
    // A progressive JPEG, whose decode for target is worth a stand-in.
    std::string ProgressiveJpeg(const std::string& name, int width, int height, int shade = 128)
    {
        const std::string baseline = Jpeg(name + ".tmp.jpg", width, height, shade);
        QImageWriter writer(QString::fromStdString(dir.File(name)), "jpeg");
        writer.setProgressiveScanWrite(true);
        EXPECT_TRUE(writer.write(QImage(QString::fromStdString(baseline))));
        std::remove(baseline.c_str());
        return dir.File(name);
    }

    TempDir dir;
    std::shared_ptr<Watch> watch = std::make_shared<Watch>();
    const TPreviewTarget target{{600, 300}, 1.0, TOrientationRule::FollowExif};
};

void SetModified(const std::string& path, time_t seconds)
{
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(Preloader, DecodesTheNeighboursAheadAndHandsThemOver)
{
    const std::string a = Jpeg("a.jpg", 1600, 1200), b = Jpeg("b.jpg", 1000, 750), c = Jpeg("c.jpg", 200, 100);
    auto preloader = Make();
    preloader->Prepare(a, {b, c}, target);
    ASSERT_TRUE(preloader->WaitIdle(5000));
    EXPECT_EQ(watch->Ahead(), (std::vector<std::string>{b, c}));
    EXPECT_EQ(preloader->HeldCount(), 2);

    preloader->Prepare(b, {c, a}, target);
    const TShownPicture shown = preloader->Load(b, target);
    EXPECT_EQ(preloader->Counts().ready, 1);
    EXPECT_TRUE(watch->Here().empty());
    ASSERT_TRUE(shown.file);
    EXPECT_EQ(shown.file->Path(), b);
    // Exactly what decoding it now would give: scaled to the shown pixels.
    EXPECT_EQ(shown.picture.size(), QSize(400, 300));
    EXPECT_EQ(shown.picture, DecodeForDisplay(b, target).picture);
}

// A held picture is used only while its file is the one that was decoded.
TEST_F(Preloader, APictureChangedOnDiskIsDecodedAgain)
{
    const struct {
        const char* name;
        std::function<void(const std::string& path)> change;
        QSize natural;
    } cases[] = {
        {"rewritten with another size", [this](const std::string&) { Jpeg("b.jpg", 300, 200); }, {300, 200}},
        {"same bytes, another modification time",
         [](const std::string& path) { SetModified(path, 1000000000); },
         {1000, 750}},
        {"replaced by a copy with the same size and times",
         [](const std::string& path) {
             struct stat st {};
             ASSERT_EQ(stat(path.c_str(), &st), 0);
             const std::string copy = path + ".new";
             std::FILE* out = std::fopen(copy.c_str(), "wb");
             const std::string bytes = ReadFileBytes(path);
             std::fwrite(bytes.data(), 1, bytes.size(), out);
             std::fclose(out);
             const timespec times[2] = {st.st_atim, st.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, copy.c_str(), times, 0), 0);
             ASSERT_EQ(std::rename(copy.c_str(), path.c_str()), 0);
         },
         {1000, 750}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string a = Jpeg("a.jpg", 1600, 1200), b = Jpeg("b.jpg", 1000, 750);
        watch = std::make_shared<Watch>();
        auto preloader = Make();
        preloader->Prepare(a, {b}, target);
        ASSERT_TRUE(preloader->WaitIdle(5000));
        c.change(b);
        preloader->Prepare(b, {a}, target);
        const TShownPicture shown = preloader->Load(b, target);
        EXPECT_EQ(preloader->Counts().ready, 0);
        EXPECT_EQ(watch->Here(), std::vector<std::string>{b});
        EXPECT_EQ(shown.file->NaturalSize(), c.natural);
    }
}

// A held picture serves a preview it would be decoded at the same pixels
// for, and no other.
TEST_F(Preloader, APictureIsUsedOnlyAtThePixelsItWasDecodedFor)
{
    const struct {
        const char* name;
        TPreviewTarget target;
        bool used;
    } cases[] = {
        {"same preview", target, true},
        {"wider preview, picture still height-limited", {{700, 300}, 1.0, TOrientationRule::FollowExif}, true},
        {"larger preview", {{800, 600}, 1.0, TOrientationRule::FollowExif}, false},
        {"other pixel ratio", {{600, 300}, 2.0, TOrientationRule::FollowExif}, false},
        {"other orientation rule", {{600, 300}, 1.0, TOrientationRule::AsStored}, false},
    };
    const std::string a = Jpeg("a.jpg", 200, 100), b = Jpeg("b.jpg", 1000, 750);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        watch = std::make_shared<Watch>();
        auto preloader = Make();
        preloader->Prepare(a, {b}, target);
        ASSERT_TRUE(preloader->WaitIdle(5000));
        preloader->Prepare(b, {}, c.target);
        EXPECT_EQ(preloader->HeldCount(), c.used ? 1 : 0);
        const TShownPicture shown = preloader->Load(b, c.target);
        EXPECT_EQ(preloader->Counts().ready, c.used ? 1 : 0);
        EXPECT_EQ(watch->Here().size(), c.used ? 0u : 1u);
        EXPECT_EQ(shown.picture.size(), DisplayPixels({1000, 750}, c.target));
    }
}

TEST_F(Preloader, DropForgetsTheHeldPicturesAndTheDecodeInFlight)
{
    const std::string a = Jpeg("a.jpg", 200, 100), b = Jpeg("b.jpg", 400, 200), c = Jpeg("c.jpg", 300, 100);
    auto preloader = Make();
    preloader->Prepare(a, {b}, target);
    ASSERT_TRUE(preloader->WaitIdle(5000));
    preloader->Load(a, target);
    ASSERT_EQ(preloader->HeldCount(), 2);

    watch->Hold();
    preloader->Prepare(a, {c, b}, target);
    ASSERT_TRUE(watch->WaitStarted(c));
    preloader->Drop();
    EXPECT_EQ(preloader->HeldCount(), 0);
    watch->Open();
    ASSERT_TRUE(preloader->WaitIdle(5000));
    EXPECT_EQ(preloader->HeldCount(), 0) << "the decode that ended after the drop was kept";
    EXPECT_EQ(watch->Ahead(), (std::vector<std::string>{b, c}));
    preloader->Prepare(c, {}, target);
    preloader->Load(c, target);
    EXPECT_EQ(preloader->Counts().ready, 0);

    // Switched off, it decodes nothing ahead and holds nothing.
    preloader->SetEnabled(false);
    preloader->Prepare(a, {b, c}, target);
    ASSERT_TRUE(preloader->WaitIdle(5000));
    preloader->Load(a, target);
    EXPECT_EQ(watch->Ahead().size(), 2u);
    EXPECT_EQ(preloader->HeldCount(), 0);
}

// Steps faster than the decoder: requests that were never started are
// replaced, not queued, and what the older ones wanted is let go.
TEST_F(Preloader, TheNewestRequestWinsAndNothingPilesUp)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i)
        paths.push_back(Jpeg("p" + std::to_string(i) + ".jpg", 400, 200, i * 20));
    auto preloader = Make();
    watch->Hold();
    preloader->Prepare(paths[0], {paths[1]}, target);
    ASSERT_TRUE(watch->WaitStarted(paths[1]));
    for (int i = 1; i < 9; ++i)
        preloader->Prepare(paths[i], {paths[i + 1], paths[i - 1]}, target);
    watch->Open();
    ASSERT_TRUE(preloader->WaitIdle(5000));
    EXPECT_EQ(watch->Ahead(), (std::vector<std::string>{paths[1], paths[9], paths[7]}));
    EXPECT_EQ(preloader->Counts().cancelled, 1);
    EXPECT_EQ(preloader->HeldCount(), 2);
    EXPECT_LE(preloader->Counts().peakHeld, TPreloader::kMaxHeld);
}

// The step that wants the picture being decoded waits for that decode
// rather than starting a second one.
TEST_F(Preloader, ALoadOfThePictureInFlightWaitsForIt)
{
    const std::string a = Jpeg("a.jpg", 200, 100), b = Jpeg("b.jpg", 1000, 750);
    auto preloader = Make();
    watch->Hold();
    preloader->Prepare(a, {b}, target);
    ASSERT_TRUE(watch->WaitStarted(b));
    preloader->Prepare(b, {a}, target);
    std::thread opener([&] {
        std::this_thread::sleep_for(100ms);
        watch->Open();
    });
    const TShownPicture shown = preloader->Load(b, target);
    opener.join();
    EXPECT_EQ(shown.file->Path(), b);
    EXPECT_EQ(preloader->Counts().waited, 1);
    EXPECT_TRUE(watch->Here().empty());
}

TEST_F(Preloader, ABrokenNeighbourFailsOnlyForTheStepThatReachesIt)
{
    const std::string a = Jpeg("a.jpg", 200, 100);
    const std::string broken = dir.Write("broken.jpg", "no picture here");
    auto preloader = Make();
    preloader->Prepare(a, {broken}, target);
    ASSERT_TRUE(preloader->WaitIdle(5000));
    EXPECT_EQ(watch->Ahead(), std::vector<std::string>{broken});
    // Not tried again while it is unchanged.
    preloader->Prepare(a, {broken}, target);
    ASSERT_TRUE(preloader->WaitIdle(5000));
    EXPECT_EQ(watch->Ahead().size(), 1u);

    preloader->Prepare(broken, {a}, target);
    try {
        preloader->Load(broken, target);
        ADD_FAILURE() << "no error for a broken picture";
    } catch (const EInvalidGraphic& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Cannot load " + broken + ": ", 0), 0u) << error.what();
    }
    EXPECT_EQ(watch->Here(), std::vector<std::string>{broken});
}

// Destruction cancels the decode in flight and joins the worker, so that
// nothing runs on after the preloader is gone.
TEST_F(Preloader, DestructionCancelsTheDecodeInFlight)
{
    const std::string a = Jpeg("a.jpg", 200, 100), b = Jpeg("b.jpg", 1600, 1200);
    auto preloader = Make();
    watch->Hold();
    preloader->Prepare(a, {b}, target);
    ASSERT_TRUE(watch->WaitStarted(b));
    preloader.reset();
    const std::lock_guard lock(watch->mutex);
    EXPECT_EQ(watch->cancelled, 1);
    EXPECT_FALSE(watch->finished);
}

// Stepping through a list as the window does, two ahead: never more than
// the shown picture and its three neighbours held, and each step after the
// first finds its picture ready.
TEST_F(Preloader, HoldsAtMostTheShownPictureAndItsNeighbours)
{
    TView view(dir.Path() + "/");
    for (int i = 0; i < 8; ++i)
        view.Add(Jpeg("p" + std::to_string(i) + ".jpg", 400, 200, i * 30));
    view.SetIndex(0);
    auto preloader = Make(2);
    for (int step = 0; step < 12; ++step) {
        const std::string shown = view.Strings(view.GetIndex());
        const TStep direction = step < 6 ? TStep::Next : TStep::Previous;
        const TNeighbours next = NeighbourPaths(view, direction, true, true);
        preloader->Prepare(shown, next.decode, target, next.keep);
        preloader->Load(shown, target);
        ASSERT_TRUE(preloader->WaitIdle(5000));
        EXPECT_LE(preloader->HeldCount(), TPreloader::kMaxHeld);
        if (direction == TStep::Next)
            view.Next(true);
        else
            view.Previous(true);
    }
    EXPECT_EQ(preloader->Counts().peakHeld, TPreloader::kMaxHeld);
    EXPECT_EQ(watch->Here().size(), 1u);
}

// Two workers decode the two pictures ahead side by side; a step to either
// finds it ready.
TEST_F(Preloader, TwoWorkersDecodeTwoPicturesAtOnce)
{
    const std::string a = Jpeg("a.jpg", 200, 100), b = Jpeg("b.jpg", 800, 400), c = Jpeg("c.jpg", 600, 400);
    auto preloader = Make(2);
    ASSERT_EQ(preloader->Workers(), 2);
    watch->Hold();
    preloader->Prepare(a, {b, c}, target);
    ASSERT_TRUE(watch->WaitStarted(b));
    ASSERT_TRUE(watch->WaitStarted(c)) << "the second worker did not start while the first was busy";
    EXPECT_EQ(preloader->Counts().peakInFlight, 2);
    watch->Open();
    ASSERT_TRUE(preloader->WaitIdle(5000));
    preloader->Prepare(c, {b, a}, target);
    EXPECT_EQ(preloader->Load(c, target).picture, DecodeForDisplay(c, target).picture);
    EXPECT_EQ(preloader->Counts().ready, 1);
    EXPECT_TRUE(watch->Here().empty());
}

// A decode in flight that the newest request no longer wants, or only
// wants to keep if it were there (the picture behind while the steps go
// on), gives up at once rather than keep a worker (and its memory) for
// nothing; what it leaves is neither kept nor marked as failed.
TEST_F(Preloader, ADecodeNoLongerWantedIsCancelled)
{
    const std::string a = Jpeg("a.jpg", 200, 100), b = Jpeg("b.jpg", 1600, 1200), c = Jpeg("c.jpg", 300, 100);
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "only kept" : "not wanted");
        watch = std::make_shared<Watch>();
        auto preloader = Make();
        watch->Hold();
        preloader->Prepare(a, {b}, target);
        ASSERT_TRUE(watch->WaitStarted(b));
        preloader->Prepare(c, {}, target, kept ? std::vector<std::string>{b} : std::vector<std::string>{});
        ASSERT_TRUE(preloader->WaitIdle(5000)) << "the worker still decodes what nobody wants";
        EXPECT_EQ(preloader->Counts().cancelled, 1);
        {
            const std::lock_guard lock(watch->mutex);
            EXPECT_EQ(watch->cancelled, 1);
        }
        EXPECT_EQ(preloader->HeldCount(), 0);
        EXPECT_EQ(watch->Ahead(), std::vector<std::string>{b}) << "a picture only kept was decoded";
        // Wanted again, it is decoded again.
        watch->Open();
        preloader->Prepare(a, {b}, target);
        ASSERT_TRUE(preloader->WaitIdle(5000));
        EXPECT_EQ(watch->Ahead(), (std::vector<std::string>{b, b}));
        EXPECT_EQ(preloader->HeldCount(), 1);
    }
}

// A progressive picture a step reaches before its decode has ended shows
// its stand-in at once, made on the caller's thread; the decode goes on,
// says when it has landed, and the next Load hands over the picture itself.
// A picture nobody was decoding yet gets a stand-in the same way, and a
// worker decodes it first, even if a neighbour has to give its worker up.
TEST_F(Preloader, AProgressivePictureNotReadyShowsAStandInUntilItsDecodeLands)
{
    const std::string a = Jpeg("a.jpg", 200, 100), d = Jpeg("d.jpg", 300, 100);
    const std::string b = ProgressiveJpeg("b.jpg", 1600, 1200), c = ProgressiveJpeg("c.jpg", 1200, 1600, 40);
    enum class Before { DecodingIt, Idle, DecodingNeighbours };
    const struct {
        const char* name;
        Before before;
    } cases[] = {
        {"being decoded ahead", Before::DecodingIt},
        {"not decoded yet, the workers idle", Before::Idle},
        {"not decoded yet, both workers busy with neighbours", Before::DecodingNeighbours},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        watch = std::make_shared<Watch>();
        auto preloader = Make(2);
        QSignalSpy landed(preloader.get(), &TPreloader::ShownDecoded);
        watch->Hold();
        std::string path = c;
        std::vector<std::string> neighbours;
        if (k.before == Before::DecodingIt) {
            preloader->Prepare(a, {b}, target);
            ASSERT_TRUE(watch->WaitStarted(b));
            path = b;
            neighbours = {a};
        } else if (k.before == Before::DecodingNeighbours) {
            preloader->Prepare(a, {b, d}, target);
            ASSERT_TRUE(watch->WaitStarted(b));
            ASSERT_TRUE(watch->WaitStarted(d));
            neighbours = {b, d};
        }
        preloader->Prepare(path, neighbours, target);
        const TShownPicture standIn = preloader->Load(path, target);
        EXPECT_TRUE(standIn.standIn);
        EXPECT_EQ(standIn.file->Path(), path);
        EXPECT_EQ(standIn.picture.size(), DisplayPixels(standIn.file->NaturalSize(), target));
        EXPECT_EQ(preloader->Counts().standIns, 1);
        EXPECT_TRUE(watch->Here().empty()) << "the caller decoded the picture itself";
        ASSERT_TRUE(watch->WaitStarted(path)) << "nobody decodes the picture shown";
        // d, the neighbour least likely to come next, gave its worker up.
        EXPECT_EQ(preloader->Counts().cancelled, k.before == Before::DecodingNeighbours ? 1 : 0);
        EXPECT_TRUE(landed.isEmpty());

        watch->Open();
        ASSERT_TRUE(landed.wait(5000));
        EXPECT_EQ(landed.first().first().value<std::string>(), path);
        const TShownPicture shown = preloader->Load(path, target);
        EXPECT_FALSE(shown.standIn);
        EXPECT_EQ(shown.picture, DecodeForDisplay(path, target).picture);
    }
}

// With a single worker (a single processor core) a stand-in would take the
// time of the very decode it stands in for: the picture is decoded here.
TEST_F(Preloader, OneWorkerMakesNoStandIn)
{
    const std::string c = ProgressiveJpeg("c.jpg", 1600, 1200);
    auto preloader = Make(1);
    preloader->Prepare(c, {}, target);
    const TShownPicture shown = preloader->Load(c, target);
    EXPECT_FALSE(shown.standIn);
    EXPECT_EQ(preloader->Counts().standIns, 0);
    EXPECT_EQ(watch->Here(), std::vector<std::string>{c});
}

// Shown at an eighth of its size or less, a progressive picture decodes as
// fast as its stand-in would: it is decoded, not stood in for.
TEST_F(Preloader, AProgressivePictureShownSmallNeedsNoStandIn)
{
    const std::string b = ProgressiveJpeg("b.jpg", 4800, 2400);
    auto preloader = Make(2);
    preloader->Prepare(b, {}, target);
    const TShownPicture shown = preloader->Load(b, target);
    EXPECT_FALSE(shown.standIn);
    EXPECT_EQ(preloader->Counts().standIns, 0);
    EXPECT_EQ(watch->Here(), std::vector<std::string>{b});
}

TEST(NeighbourPaths, FollowTheStepsOfTheList)
{
    const struct {
        int count;
        int index;
        bool repeat;
        TStep direction;
        bool travelling;
        std::vector<int> decode;
        std::vector<int> keep;
    } cases[] = {
        {5, 2, false, TStep::Next, false, {3, 1}, {}},
        {5, 2, false, TStep::Previous, false, {1, 3}, {}},
        {5, 4, false, TStep::Next, false, {3}, {}},
        {5, 0, false, TStep::Previous, false, {1}, {}},
        {5, 4, true, TStep::Next, false, {0, 3}, {}},
        {5, 0, true, TStep::Previous, false, {4, 1}, {}},
        {2, 0, true, TStep::Next, false, {1}, {}},
        {1, 0, true, TStep::Next, false, {}, {}},
        {0, -1, true, TStep::Next, false, {}, {}},
        {6, 2, false, TStep::Next, true, {3, 4}, {1}},
        {6, 2, false, TStep::Previous, true, {1, 0}, {3}},
        {6, 4, false, TStep::Next, true, {5}, {3}},
        {6, 5, true, TStep::Next, true, {0, 1}, {4}},
        {6, 0, true, TStep::Previous, true, {5, 4}, {1}},
        {3, 0, true, TStep::Next, true, {1, 2}, {}},
        {2, 1, true, TStep::Next, true, {0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " pictures at " + std::to_string(c.index) +
                     (c.travelling ? ", travelling" : ""));
        TView view("/app/");
        for (int i = 0; i < c.count; ++i)
            view.Add("/pictures/p" + std::to_string(i) + ".jpg");
        view.SetIndex(c.index);
        const auto paths = [](const std::vector<int>& indexes) {
            std::vector<std::string> result;
            for (int i : indexes)
                result.push_back("/pictures/p" + std::to_string(i) + ".jpg");
            return result;
        };
        const TNeighbours neighbours = NeighbourPaths(view, c.direction, c.repeat, c.travelling);
        EXPECT_EQ(neighbours.decode, paths(c.decode));
        EXPECT_EQ(neighbours.keep, paths(c.keep));
    }
}

}  // namespace

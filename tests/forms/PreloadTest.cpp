#include "MainWindowParts.h"
#include "Preloader.h"
#include "ViewerFixture.h"
#include "WorkDoor.h"

#include <QAction>
#include <QImageWriter>
#include <QLabel>
#include <QTimer>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The decodes the preloader's worker starts held at a door, then done for
// real; the window's own decodes pass.
TPreloader::TDecoder DecoderBehind(const WorkDoor& door)
{
    return [pass = door.Pass(), gui = std::this_thread::get_id()](
               const std::string& path, const TPreviewTarget& target, std::stop_token cancel) {
        if (std::this_thread::get_id() != gui)
            pass(path, cancel);
        return DecodeForDisplay(path, target, TDisplayFit::Exact, cancel);
    };
}

class Preload : public ViewerFixture {
protected:
    // The diary panel hidden, so that Enter and Backspace step.
    void SetUp() override { Defaults(false); }

    std::unique_ptr<TciMain> StartWith(const std::vector<std::string>& paths)
    {
        List(paths);
        auto window = Start();
        PreviewOf(*window, kPreview);
        return window;
    }
    static TPreloader& PreloaderOf(TciMain& window) { return *Part<TPreloader>(window, "Preloader"); }
    // A progressive JPEG, which is worth a stand-in in the preview.
    std::string ProgressiveJpeg(const std::string& name, int width, int height)
    {
        const QImage picture(QString::fromStdString(Jpeg(name, width, height)));
        QImageWriter writer(QString::fromStdString(dir.File(name)), "jpeg");
        writer.setProgressiveScanWrite(true);
        EXPECT_TRUE(writer.write(picture));
        return dir.File(name);
    }
    // Six pictures, stepped through twice forwards with all decoded ahead,
    // then the preview resized behind door: the shown picture is decoded
    // again at once, the two ahead by the workers, which wait at the door.
    std::unique_ptr<TciMain> TwoDecodesAtTheDoor(WorkDoor& door, std::vector<std::string>& paths)
    {
        for (int i = 0; i < 6; ++i)
            paths.push_back(Jpeg("p" + std::to_string(i) + ".jpg", 1600, 1200));
        auto window = StartWith(paths);
        TPreloader& preloader = PreloaderOf(*window);
        for (int step = 0; step < 2; ++step) {
            EXPECT_TRUE(preloader.WaitIdle(5000));
            PressKey(*window, Qt::Key_Return);
        }
        EXPECT_TRUE(preloader.WaitIdle(5000));
        preloader.SetDecoder(DecoderBehind(door));
        PreviewOf(*window, {500, 250});
        EXPECT_TRUE(door.WaitStarted(paths[3]));
        if (preloader.Workers() > 1)
            EXPECT_TRUE(door.WaitStarted(paths[4]));
        else
            std::cout << "[   NOTE   ] one worker on this machine: one decode in flight, not two\n";
        return window;
    }
    // What the preview shows, as painted.
    static QImage Painted(TciMain& window)
    {
        return Picture(window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QImage Expected(const std::string& path)
    {
        return DecodeForDisplay(path, {kPreview, 1.0}).picture.convertToFormat(QImage::Format_RGB32);
    }

    static constexpr QSize kPreview{600, 300};
};

// Forwards and back: each step paints the picture decoded ahead, with the
// whole status of the step.
TEST_F(Preload, AStepPaintsThePictureDecodedAheadWithItsStatus)
{
    const std::string a = Jpeg("a.jpg", 1600, 1200), b = Jpeg("b.jpg", 800, 400), c = Jpeg("c.jpg", 200, 100);
    auto window = StartWith({a, b, c});
    TPreloader& preloader = PreloaderOf(*window);
    ASSERT_TRUE(preloader.WaitIdle(5000));
    const TPreloader::TCounts before = preloader.Counts();

    PressKey(*window, Qt::Key_Return);
    EXPECT_EQ(preloader.Counts().ready, before.ready + 1);
    EXPECT_EQ(preloader.Counts().decodedHere, before.decodedHere);
    EXPECT_EQ(StatusText(*window, 0), QStringLiteral("2/3"));
    EXPECT_EQ(StatusText(*window, 1), QStringLiteral(" b.jpg"));
    EXPECT_EQ(StatusText(*window, 3), QStringLiteral("800x400"));
    EXPECT_EQ(StatusText(*window, 4), QStringLiteral("75.0%"));
    EXPECT_EQ(Picture(*window)->geometry(), QRect(0, 0, 600, 300));
    EXPECT_EQ(Picture(*window)->PictureFile()->Path(), b);
    EXPECT_EQ(Painted(*window), Expected(b));

    // The picture shown before is still held for the way back.
    ASSERT_TRUE(preloader.WaitIdle(5000));
    PressKey(*window, Qt::Key_Backspace);
    EXPECT_EQ(preloader.Counts().ready, before.ready + 2);
    EXPECT_EQ(preloader.Counts().decodedHere, before.decodedHere);
    EXPECT_EQ(StatusText(*window, 0), QStringLiteral("1/3"));
    EXPECT_EQ(StatusText(*window, 3), QStringLiteral("1600x1200"));
    EXPECT_EQ(StatusText(*window, 4), QStringLiteral("25.0%"));
    EXPECT_EQ(Painted(*window), Expected(a));
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(Preload, APictureChangedOnDiskAfterItWasDecodedShowsItsNewContent)
{
    const std::string a = Jpeg("a.jpg", 1600, 1200), b = Jpeg("b.jpg", 800, 400);
    auto window = StartWith({a, b});
    TPreloader& preloader = PreloaderOf(*window);
    ASSERT_TRUE(preloader.WaitIdle(5000));
    Jpeg("b.jpg", 300, 200);
    const TPreloader::TCounts before = preloader.Counts();

    PressKey(*window, Qt::Key_Return);
    EXPECT_EQ(preloader.Counts().ready, before.ready);
    EXPECT_EQ(preloader.Counts().decodedHere, before.decodedHere + 1);
    EXPECT_EQ(StatusText(*window, 3), QStringLiteral("300x200"));
    EXPECT_EQ(StatusText(*window, 4), QStringLiteral("100.0%"));
    EXPECT_EQ(Painted(*window), Expected(b));
}

// Delete while the worker is decoding the picture that then becomes
// current: the window decodes it itself rather than wait for a decode the
// delete made stale, and the list, status and picture follow the delete.
TEST_F(Preload, DeleteWhileTheNextPictureIsDecoding)
{
    const std::string b = Jpeg("pics/b.jpg", 800, 400), c = Jpeg("pics/c.jpg", 200, 100);
    TIniFile ini = Settings();
    ini.WriteString("View", "ScanPath", dir.File("pics"));
    ini.UpdateFile();
    List({b, c});
    auto window = Start();
    TPreloader& preloader = PreloaderOf(*window);
    WorkDoor door;
    preloader.SetDecoder(DecoderBehind(door));
    // The resize decodes b again, and the worker c, behind the door.
    PreviewOf(*window, kPreview);
    ASSERT_TRUE(door.WaitStarted(c));

    boxes.Queue(MessageBoxResult::Yes);
    Command(*window, "btnDelete")->trigger();
    ASSERT_TRUE(WaitForScan(*window));
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(b));
    ASSERT_EQ(window->Session().List().Count(), 1);
    EXPECT_EQ(StatusText(*window, 0), QStringLiteral("1/1"));
    EXPECT_EQ(StatusText(*window, 1), QStringLiteral(" c.jpg"));
    EXPECT_EQ(StatusText(*window, 3), QStringLiteral("200x100"));
    EXPECT_EQ(StatusText(*window, 5), QStringLiteral("Deleted"));
    EXPECT_EQ(Picture(*window)->PictureFile()->Path(), c);
    EXPECT_EQ(Painted(*window), Expected(c));

    // The stale decode is thrown away; the picture shown is held.
    door.Open();
    ASSERT_TRUE(preloader.WaitIdle(5000));
    EXPECT_EQ(preloader.HeldCount(), 1);
    const TPreloader::TCounts before = preloader.Counts();
    PressKey(*window, Qt::Key_Return);
    EXPECT_EQ(preloader.Counts().ready, before.ready + 1);
    EXPECT_EQ(Painted(*window), Expected(c));
    EXPECT_EQ(boxes.Calls().size(), 1u);
}

// The window goes while its workers are in the middle of decodes: they are
// cancelled, the files are written as always, and nothing runs on.
TEST_F(Preload, ClosingDuringDecodesIsClean)
{
    WorkDoor door;
    std::vector<std::string> paths;
    auto window = TwoDecodesAtTheDoor(door, paths);
    std::remove(dir.File("ScanFiles.ini").c_str());
    window->close();
    window.reset();
    EXPECT_TRUE(std::filesystem::exists(dir.File("ScanFiles.ini")));
    EXPECT_TRUE(boxes.Calls().empty());
}

// The preview changes size while the pictures ahead are being decoded for
// the old one: those decodes are given up, and the pictures are decoded
// for the new size, which the next step shows at once.
TEST_F(Preload, AResizeDuringTheDecodesAheadDecodesForTheNewSize)
{
    WorkDoor door;
    std::vector<std::string> paths;
    auto window = TwoDecodesAtTheDoor(door, paths);
    TPreloader& preloader = PreloaderOf(*window);
    const int inFlight = std::min(preloader.Workers(), 2);
    const TPreloader::TCounts before = preloader.Counts();
    PreviewOf(*window, kPreview);
    EXPECT_TRUE(WaitUntil([&] { return preloader.Counts().cancelled == before.cancelled + inFlight; }));
    EXPECT_EQ(Painted(*window), Expected(paths[2]));
    door.Open();
    ASSERT_TRUE(preloader.WaitIdle(5000));
    // The shown picture and the two ahead; the one behind was only kept.
    EXPECT_EQ(preloader.HeldCount(), 3);
    PressKey(*window, Qt::Key_Return);
    EXPECT_EQ(preloader.Counts().ready, before.ready + 1);
    EXPECT_EQ(Painted(*window), Expected(paths[3]));
}

// A progressive picture whose decode the step outruns shows its stand-in at
// once with the whole status of the step; the picture itself replaces it
// when its decode lands, but not while a question is open.
TEST_F(Preload, AProgressivePictureShowsAStandInUntilItsDecodeLands)
{
    const std::string a = Jpeg("a.jpg", 800, 400), p = ProgressiveJpeg("p.jpg", 1600, 1200);
    auto window = StartWith({a, p});
    TPreloader& preloader = PreloaderOf(*window);
    if (preloader.Workers() < 2)
        GTEST_SKIP() << "a single processor core: no stand-ins to show";
    ASSERT_TRUE(preloader.WaitIdle(5000));
    WorkDoor door;
    preloader.SetDecoder(DecoderBehind(door));
    preloader.Drop();

    PressKey(*window, Qt::Key_Return);
    EXPECT_TRUE(window->Session().ShowsStandIn());
    EXPECT_EQ(preloader.Counts().standIns, 1);
    EXPECT_EQ(StatusText(*window, 0), QStringLiteral("2/2"));
    EXPECT_EQ(StatusText(*window, 1), QStringLiteral(" p.jpg"));
    EXPECT_EQ(StatusText(*window, 3), QStringLiteral("1600x1200"));
    EXPECT_EQ(Picture(*window)->PictureFile()->Path(), p);
    EXPECT_EQ(Picture(*window)->Picture().size(), QSize(400, 300));
    ASSERT_TRUE(door.WaitStarted(p));

    // Delete asks first; its question is answered No after the decode has
    // landed behind it.
    bool standInAtBox = false;
    boxes.WhileOpen([&] {
        door.Open();
        EXPECT_TRUE(preloader.WaitIdle(5000));
        QTest::qWait(200);
        standInAtBox = window->Session().ShowsStandIn();
    });
    boxes.Queue(MessageBoxResult::No);
    Command(*window, "btnDelete")->trigger();
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_TRUE(standInAtBox) << "the picture changed under an open question";
    EXPECT_TRUE(WaitUntil([&] { return !window->Session().ShowsStandIn(); }));
    EXPECT_EQ(Painted(*window), Expected(p));
    EXPECT_EQ(StatusText(*window, 0), QStringLiteral("2/2"));
    EXPECT_EQ(boxes.Calls().size(), 1u);
}

// A progressive picture whose stand-in shows but whose decode fails: the
// error comes when the decode lands, and a running show stops before the
// box opens.
TEST_F(Preload, AStandInWhosePictureFailsReportsTheErrorWhenItLands)
{
    const std::string a = Jpeg("a.jpg", 800, 400), p = ProgressiveJpeg("p.jpg", 1600, 1200);
    auto window = StartWith({a, p, Jpeg("c.jpg", 200, 100)});
    TPreloader& preloader = PreloaderOf(*window);
    if (preloader.Workers() < 2)
        GTEST_SKIP() << "a single processor core: no stand-ins to show";
    ASSERT_TRUE(preloader.WaitIdle(5000));
    preloader.SetDecoder([p](const std::string& path, const TPreviewTarget& target, std::stop_token cancel) {
        if (path == p)
            throw EInvalidGraphic(p, "damaged further on");
        return DecodeForDisplay(path, target, TDisplayFit::Exact, cancel);
    });
    preloader.Drop();

    Command(*window, "tbnSlideShow")->trigger();
    bool runningAtBox = true;
    boxes.WhileOpen([&] { runningAtBox = Command(*window, "tbnSlideShow")->isChecked(); });
    QMetaObject::invokeMethod(Part<QTimer>(*window, "tmrSlide"), "timeout");
    EXPECT_EQ(StatusText(*window, 1), QStringLiteral(" p.jpg"));
    EXPECT_TRUE(window->Session().ShowsStandIn());
    EXPECT_TRUE(boxes.Calls().empty());
    ASSERT_TRUE(WaitUntil([&] { return !boxes.Calls().empty(); }, 5000));
    EXPECT_EQ(boxes.Calls()[0].text.toStdString(), "Cannot load " + p + ": damaged further on.");
    EXPECT_FALSE(runningAtBox);
    EXPECT_FALSE(window->Session().ShowsStandIn());
    EXPECT_FALSE(Picture(*window)->HasPicture());
    EXPECT_EQ(StatusText(*window, 1), QStringLiteral(" p.jpg"));
}

// The worker meets the broken picture first and says nothing; the box comes
// with the step that reaches it, and a running show stops before it opens.
TEST_F(Preload, TheErrorOfABrokenPictureComesWithTheStepThatReachesIt)
{
    const std::string broken = dir.Write("broken.jpg", "no picture here");
    auto window = StartWith({Jpeg("a.jpg", 800, 400), broken, Jpeg("c.jpg", 200, 100)});
    TPreloader& preloader = PreloaderOf(*window);
    ASSERT_TRUE(preloader.WaitIdle(5000));
    EXPECT_GE(preloader.Counts().decodedAhead, 1);
    EXPECT_TRUE(boxes.Calls().empty());

    Command(*window, "tbnSlideShow")->trigger();
    bool runningAtBox = true;
    boxes.WhileOpen([&] { runningAtBox = Command(*window, "tbnSlideShow")->isChecked(); });
    QMetaObject::invokeMethod(Part<QTimer>(*window, "tmrSlide"), "timeout");
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_TRUE(boxes.Calls()[0].text.startsWith(QString::fromStdString("Cannot load " + broken + ": ")))
        << boxes.Calls()[0].text.toStdString();
    EXPECT_FALSE(runningAtBox);
    EXPECT_EQ(StatusText(*window, 0), QStringLiteral("2/3"));
    EXPECT_EQ(StatusText(*window, 1), QStringLiteral(" broken.jpg"));
    EXPECT_FALSE(Picture(*window)->HasPicture());
    EXPECT_EQ(StatusText(*window, 3), QString());

    PressKey(*window, Qt::Key_Return);
    EXPECT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(StatusText(*window, 1), QStringLiteral(" c.jpg"));
    EXPECT_EQ(Painted(*window), Expected(dir.File("c.jpg")));
}

}  // namespace

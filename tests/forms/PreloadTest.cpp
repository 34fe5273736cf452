#include "MainWindowParts.h"
#include "Preloader.h"
#include "ViewerFixture.h"
#include "WorkDoor.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The decodes the preloader's worker starts held at a door, then done for
// real; the window's own decodes pass.
TPreloader::TDecoder DecoderBehind(const WorkDoor& door)
{
    return [pass = door.Pass(), gui = std::this_thread::get_id()](const std::string& path,
                                                                  const TPreviewTarget& target) {
        if (std::this_thread::get_id() != gui)
            pass(path);
        return DecodeForDisplay(path, target);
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

// The window goes while its worker is in the middle of a decode: it waits
// for that decode, writes its files as always, and leaves nothing running.
TEST_F(Preload, ClosingDuringADecodeIsClean)
{
    auto window = StartWith({Jpeg("a.jpg", 1600, 1200), Jpeg("b.jpg", 1600, 1200), Jpeg("c.jpg", 1600, 1200)});
    TPreloader& preloader = PreloaderOf(*window);
    ASSERT_TRUE(preloader.WaitIdle(5000));
    WorkDoor door;
    preloader.SetDecoder(DecoderBehind(door));
    PressKey(*window, Qt::Key_Return);
    ASSERT_TRUE(door.WaitStarted(dir.File("c.jpg")));
    std::remove(dir.File("ScanFiles.ini").c_str());

    std::thread opener([&door] {
        std::this_thread::sleep_for(100ms);
        door.Open();
    });
    window->close();
    window.reset();
    opener.join();
    EXPECT_TRUE(std::filesystem::exists(dir.File("ScanFiles.ini")));
    EXPECT_TRUE(boxes.Calls().empty());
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

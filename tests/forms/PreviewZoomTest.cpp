#include "DetailDecoder.h"
#include "Fitting.h"
#include "MainWindowParts.h"
#include "ViewerFixture.h"
#include "WorkDoor.h"

#include <QAction>
#include <QTextEdit>
#include <QWheelEvent>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// The detail decodes held at a door, then done for real.
TDetailDecoder::TDecoder DecoderBehind(const WorkDoor& door)
{
    return [pass = door.Pass()](const TPictureFile& file, QSize pixels) {
        pass("detail", {});
        return file.Decode(pixels);
    };
}

class PreviewZoom : public ViewerFixture {
protected:
    // The diary panel hidden: the preview has the window to itself.
    void SetUp() override { Defaults(false); }

    std::unique_ptr<TciMain> StartWith(const std::vector<std::string>& paths)
    {
        List(paths);
        auto window = Start();
        PreviewOf(*window, kPreview);
        Preview(*window)->setFocus();
        return window;
    }
    static QWidget* Preview(TciMain& window) { return Part<QWidget>(window, "pbPreview"); }
    static QRect Shown(TciMain& window) { return Picture(window)->geometry(); }
    static TDetailDecoder& DetailDecoderOf(TciMain& window) { return *Part<TDetailDecoder>(window, "DetailDecoder"); }

    // A bitmap, decoded whole and so shown exactly at 1:1: grey, with a
    // block of kBlock in the middle.
    std::string Bmp(const std::string& name, QSize size)
    {
        const std::string path = dir.Write(name, "");
        QImage image(size, QImage::Format_RGB32);
        image.fill(qRgb(90, 90, 90));
        const QRect block(QPoint((size.width() - kBlockSize.width()) / 2, (size.height() - kBlockSize.height()) / 2),
                          kBlockSize);
        for (int y = block.top(); y <= block.bottom(); ++y)
            for (int x = block.left(); x <= block.right(); ++x)
                image.setPixel(x, y, kBlock);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        return path;
    }
    static void Wheel(QWidget* preview, QPointF at, int delta, Qt::KeyboardModifiers modifiers)
    {
        QWheelEvent wheel(at, preview->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(preview, &wheel);
    }
    // Where a point of the preview falls in the picture shown, as a share of
    // each side.
    static QPointF ShareUnder(TciMain& window, QPointF at)
    {
        const QRect shown = Shown(window);
        return {(at.x() - shown.x()) / shown.width(), (at.y() - shown.y()) / shown.height()};
    }

    static constexpr QSize kPreview{600, 300};
    static constexpr QSize kBlockSize{40, 30};
    static constexpr QRgb kBlock = 0xffc81e3c;
};

// The length of the run of colour through at, along (dx, dy) both ways.
int RunThrough(const QImage& image, QPoint at, int dx, int dy, QRgb colour)
{
    int run = 0;
    for (QPoint p = at; image.rect().contains(p) && image.pixel(p) == colour; p += QPoint(dx, dy))
        ++run;
    for (QPoint p = at - QPoint(dx, dy); image.rect().contains(p) && image.pixel(p) == colour; p -= QPoint(dx, dy))
        ++run;
    return run;
}

// The key and the menu item alike: the picture's own pixels, one for one,
// around the preview's centre.
TEST_F(PreviewZoom, ActualSizeShowsThePicturesOwnPixels)
{
    for (const bool byMenu : {false, true}) {
        SCOPED_TRACE(byMenu ? "menu" : "key");
        auto window = StartWith({Bmp("p.bmp", {1000, 800})});
        EXPECT_EQ(StatusText(*window, 4), QStringLiteral("37.5%"));
        ASSERT_TRUE(Command(*window, "ppmActualSize")->isEnabled());
        EXPECT_EQ(Command(*window, "ppmActualSize")->text(), QStringLiteral("Actual Size"));
        if (byMenu)
            Command(*window, "ppmActualSize")->trigger();
        else
            PressKey(*window, Qt::Key_1);

        EXPECT_EQ(Shown(*window).size(), QSize(1000, 800));
        EXPECT_EQ(StatusText(*window, 3), QStringLiteral("1000x800"));
        EXPECT_EQ(StatusText(*window, 4), QStringLiteral("100.0%"));
        // Fitted, the bitmap was scaled down; the whole of it comes back.
        ASSERT_TRUE(WaitUntil([&] { return Picture(*window)->Picture().size() == QSize(1000, 800); }, 10000));
        const QImage painted = Preview(*window)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint centre(kPreview.width() / 2, kPreview.height() / 2);
        ASSERT_EQ(painted.pixel(centre), kBlock);
        EXPECT_EQ(RunThrough(painted, centre, 1, 0, kBlock), kBlockSize.width());
        EXPECT_EQ(RunThrough(painted, centre, 0, 1, kBlock), kBlockSize.height());
        EXPECT_EQ(Picture(*window)->accessibleName(), QStringLiteral("Picture"));
    }
}

// The plus, equal and minus keys zoom about the preview's centre; F and 0
// fit again, and so does zooming out as far as the fit.
TEST_F(PreviewZoom, KeysZoomAboutTheCentreAndFitAgain)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QSize shown;
    } steps[] = {
        {Qt::Key_Plus, Qt::ShiftModifier, {500, 375}}, {Qt::Key_Equal, Qt::NoModifier, {625, 469}},
        {Qt::Key_Minus, Qt::NoModifier, {500, 375}},   {Qt::Key_Plus, Qt::KeypadModifier, {625, 469}},
        {Qt::Key_F, Qt::NoModifier, {400, 300}},       {Qt::Key_1, Qt::NoModifier, {1600, 1200}},
        {Qt::Key_0, Qt::NoModifier, {400, 300}},       {Qt::Key_Plus, Qt::ShiftModifier, {500, 375}},
        {Qt::Key_Minus, Qt::NoModifier, {400, 300}},   {Qt::Key_Minus, Qt::NoModifier, {400, 300}},
    };
    auto window = StartWith({Jpeg("p.jpg", 1600, 1200)});
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
        PressKey(*window, step.key, step.modifiers);
        EXPECT_EQ(Shown(*window).size(), step.shown);
        // The picture's centre stays at the preview's centre.
        EXPECT_NEAR(Shown(*window).center().x(), kPreview.width() / 2, 1);
        EXPECT_EQ(StatusText(*window, 4), ZoomText(ZoomRatio({1600, 1200}, step.shown)));
    }
    EXPECT_EQ(Shown(*window), FitRect({1600, 1200}, kPreview));
    EXPECT_EQ(StatusText(*window, 4), QStringLiteral("25.0%"));
    EXPECT_TRUE(boxes.Calls().empty());
}

// The point of the picture under the pointer stays under it; a wheel
// without Ctrl is not the zoom's.
TEST_F(PreviewZoom, CtrlWheelZoomsAboutThePointer)
{
    auto window = StartWith({Jpeg("p.jpg", 1600, 1200)});
    QWidget* preview = Preview(*window);
    const QPointF pointer(250, 120);
    const QRect fitted = Shown(*window);
    const QPointF under = ShareUnder(*window, pointer);

    Wheel(preview, pointer, 120, Qt::NoModifier);
    EXPECT_EQ(Shown(*window), fitted);

    Wheel(preview, pointer, 3 * 120, Qt::ControlModifier);
    EXPECT_EQ(Shown(*window).size(), QSize(781, 586));
    EXPECT_LT(Shown(*window).left(), 0);
    EXPECT_LT(Shown(*window).top(), 0);
    const QPointF after = ShareUnder(*window, pointer);
    EXPECT_NEAR(after.x(), under.x(), 1.0 / 781);
    EXPECT_NEAR(after.y(), under.y(), 1.0 / 586);
    EXPECT_EQ(StatusText(*window, 4), ZoomText(586.0 / 1200));

    // Half notches add up.
    Wheel(preview, pointer, -60, Qt::ControlModifier);
    EXPECT_EQ(Shown(*window).size(), QSize(781, 586));
    Wheel(preview, pointer, -60, Qt::ControlModifier);
    EXPECT_EQ(Shown(*window).size(), QSize(625, 469));

    Wheel(preview, pointer, -10 * 120, Qt::ControlModifier);
    EXPECT_EQ(Shown(*window), fitted);
    EXPECT_EQ(StatusText(*window, 4), QStringLiteral("25.0%"));
}

// A picture larger than the preview follows the pointer, never leaving a
// gap; a fitted one stays where it is.
TEST_F(PreviewZoom, DraggingPansAZoomedPictureWithinItsEdges)
{
    auto window = StartWith({Jpeg("p.jpg", 1600, 1200)});
    QWidget* preview = Preview(*window);
    const QRect fitted = Shown(*window);
    QTest::mousePress(preview, Qt::LeftButton, {}, {300, 150});
    QTest::mouseMove(preview, {350, 120});
    QTest::mouseRelease(preview, Qt::LeftButton, {}, {350, 120});
    EXPECT_EQ(Shown(*window), fitted);
    EXPECT_NE(preview->cursor().shape(), Qt::OpenHandCursor);

    PressKey(*window, Qt::Key_1);
    ASSERT_EQ(Shown(*window), QRect(-500, -450, 1600, 1200));
    EXPECT_EQ(preview->cursor().shape(), Qt::OpenHandCursor);
    const struct {
        QPoint to;
        QPoint topLeft;
    } drags[] = {{{350, 120}, {-450, -480}}, {{5000, 5000}, {0, 0}}, {{-5000, -5000}, {-1000, -900}}};
    for (const auto& drag : drags) {
        const QPoint from = Shown(*window).topLeft() == QPoint(0, 0) ? QPoint(500, 250) : QPoint(300, 150);
        QTest::mousePress(preview, Qt::LeftButton, {}, from);
        EXPECT_EQ(preview->cursor().shape(), Qt::ClosedHandCursor);
        QTest::mouseMove(preview, drag.to);
        QTest::mouseRelease(preview, Qt::LeftButton, {}, drag.to);
        EXPECT_EQ(Shown(*window).topLeft(), drag.topLeft);
        EXPECT_EQ(preview->cursor().shape(), Qt::OpenHandCursor);
    }
    EXPECT_EQ(StatusText(*window, 4), QStringLiteral("100.0%"));
}

// Shift and an arrow move the view a tenth of the preview along a side the
// picture reaches past; otherwise the key is left alone, and the plain
// arrows still step.
TEST_F(PreviewZoom, ShiftArrowsPanOnlyWhereThePictureReachesPast)
{
    const std::string wide = Jpeg("wide.jpg", 2400, 300), next = Jpeg("next.jpg", 200, 100);
    auto window = StartWith({wide, next});
    PressKey(*window, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Shown(*window), FitRect({2400, 300}, kPreview));

    PressKey(*window, Qt::Key_1);
    ASSERT_EQ(Shown(*window), QRect(-900, 0, 2400, 300));
    const struct {
        Qt::Key key;
        QPoint topLeft;
    } presses[] = {
        {Qt::Key_Left, {-840, 0}}, {Qt::Key_Right, {-900, 0}}, {Qt::Key_Right, {-960, 0}},
        {Qt::Key_Down, {-960, 0}}, {Qt::Key_Up, {-960, 0}},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(QKeySequence(press.key).toString().toStdString());
        PressKey(*window, press.key, Qt::ShiftModifier);
        EXPECT_EQ(Shown(*window).topLeft(), press.topLeft);
        EXPECT_EQ(window->Session().List().GetIndex(), 0);
    }
    for (int i = 0; i < 30; ++i)
        PressKey(*window, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Shown(*window).topLeft(), QPoint(-1800, 0));

    // The next picture comes fitted.
    PressKey(*window, Qt::Key_Right);
    EXPECT_EQ(window->Session().List().GetIndex(), 1);
    EXPECT_EQ(Shown(*window), FitRect({200, 100}, kPreview));
    EXPECT_EQ(StatusText(*window, 4), QStringLiteral("100.0%"));
}

// A zoomed view keeps its zoom through a resize, placed anew within the
// preview's edges, and the zoom panel reads it at once.
TEST_F(PreviewZoom, AResizeKeepsTheZoomAndItsPanelTrue)
{
    auto window = StartWith({Jpeg("p.jpg", 1600, 1200)});
    PressKey(*window, Qt::Key_1);
    PressKey(*window, Qt::Key_Right, Qt::ShiftModifier);
    PressKey(*window, Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(Shown(*window), QRect(-560, -480, 1600, 1200));

    const struct {
        QSize preview;
        QRect shown;
    } sizes[] = {{{500, 250}, {-560, -480, 1600, 1200}}, {{1200, 1000}, {-400, -200, 1600, 1200}}};
    for (const auto& size : sizes) {
        window->resize(size.preview);
        ASSERT_EQ(Preview(*window)->size(), size.preview);
        EXPECT_EQ(Shown(*window), size.shown);
        EXPECT_EQ(StatusText(*window, 4), QStringLiteral("100.0%"));
    }
    PressKey(*window, Qt::Key_F);
    EXPECT_EQ(Shown(*window), FitRect({1600, 1200}, {1200, 1000}));
    EXPECT_EQ(StatusText(*window, 4), QStringLiteral("75.0%"));
}

// Where one types, the zoom's keys are typed.
TEST_F(PreviewZoom, TheKeysTypeIntoTheDiaryEntry)
{
    Defaults(true);
    List({Jpeg("p.jpg", 1600, 1200)});
    auto window = Start();
    const QRect fitted = Shown(*window);
    const QString zoom = StatusText(*window, 4);
    QTextEdit* editor = Editor(*window);
    editor->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), editor);
    QTest::keyClicks(editor, QStringLiteral("1+=-F0"));
    PressKey(*window, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(editor->toPlainText().contains(QStringLiteral("1+=-F0"))) << editor->toPlainText().toStdString();
    EXPECT_EQ(Shown(*window), fitted);
    EXPECT_EQ(StatusText(*window, 4), zoom);
    // Taken back, so that no draft outlives the test.
    editor->document()->setModified(false);
}

// A zoomed view shows the picture it has at once, scaled, and a sharper one
// once it is decoded: at the DCT scale the zoom needs, and at 1:1 the whole
// picture, never more.
TEST_F(PreviewZoom, AZoomedViewDecodesTheScaleItNeeds)
{
    auto window = StartWith({Jpeg("p.jpg", 2400, 1800)});
    const QSize fitted = Picture(*window)->Picture().size();
    ASSERT_EQ(fitted, QSize(400, 300));

    PressKey(*window, Qt::Key_Plus, Qt::ShiftModifier);
    EXPECT_EQ(Shown(*window).size(), QSize(500, 375));
    EXPECT_EQ(Picture(*window)->Picture().size(), fitted);
    EXPECT_TRUE(WaitUntil([&] { return Picture(*window)->Picture().size() == QSize(600, 450); }, 10000));

    PressKey(*window, Qt::Key_1);
    EXPECT_EQ(Shown(*window).size(), QSize(2400, 1800));
    EXPECT_EQ(Picture(*window)->Picture().size(), QSize(600, 450));
    EXPECT_TRUE(WaitUntil([&] { return Picture(*window)->Picture().size() == QSize(2400, 1800); }, 10000));
    EXPECT_EQ(Picture(*window)->PictureFile()->Path(), dir.File("p.jpg"));

    // Zoomed further, the whole picture serves.
    PressKey(*window, Qt::Key_Plus, Qt::ShiftModifier);
    ASSERT_TRUE(DetailDecoderOf(*window).WaitIdle(5000));
    QApplication::processEvents();
    EXPECT_EQ(Picture(*window)->Picture().size(), QSize(2400, 1800));
    EXPECT_TRUE(boxes.Calls().empty());
}

// A decode that lands after the person stepped on or fitted the picture
// again is not what the screen shows: it is dropped.
TEST_F(PreviewZoom, ADecodeThatLandsTooLateIsDropped)
{
    const std::string a = Jpeg("a.jpg", 2400, 1800), b = Jpeg("b.jpg", 1600, 1200);
    const struct {
        const char* name;
        Qt::Key key;
        std::string shown;
        QSize picture;
    } cases[] = {{"stepped on", Qt::Key_Right, b, {400, 300}}, {"fitted again", Qt::Key_F, a, {400, 300}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = StartWith({a, b});
        WorkDoor door;
        DetailDecoderOf(*window).SetDecoder(DecoderBehind(door));
        PressKey(*window, Qt::Key_1);
        ASSERT_TRUE(door.WaitStarted());
        PressKey(*window, c.key);
        door.Open();
        ASSERT_TRUE(DetailDecoderOf(*window).WaitIdle(10000));
        QApplication::processEvents();
        EXPECT_EQ(Picture(*window)->PictureFile()->Path(), c.shown);
        EXPECT_EQ(Picture(*window)->Picture().size(), c.picture);
        EXPECT_EQ(Shown(*window).size(), c.picture);
    }
}

// The window goes while a decode for it runs: the decode ends, and what it
// gives is dropped with the window.
TEST_F(PreviewZoom, ClosingTheWindowDuringADecodeIsClean)
{
    auto window = StartWith({Jpeg("p.jpg", 2400, 1800)});
    WorkDoor door;
    DetailDecoderOf(*window).SetDecoder(DecoderBehind(door));
    PressKey(*window, Qt::Key_1);
    ASSERT_TRUE(door.WaitStarted());
    window->close();
    std::thread opener([&door] { door.Open(); });
    window.reset();
    opener.join();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.Calls().empty()) << boxes.Calls().front().text.toStdString();
}

}  // namespace

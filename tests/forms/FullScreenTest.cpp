/*
 * Drives a viewer window into and out of full screen through its keys, its menu command and double
 * clicks, and checks what a person would see. StartWith builds a window over three equal-sized
 * pictures, and the tests reach its parts by object name. ExpectFull waits until the window has
 * the screen's geometry, so checks that depend on the final size come after it. ExpectFitted and
 * ExpectPlace then compare the picture's rectangle and the overlay's text with values computed
 * here. Message boxes are recorded by the fixture's boxes, which several tests expect to stay
 * empty.
 */
#include "FullScreen.h"
#include "Fitting.h"
#include "GatedFolderCalls.h"
#include "MainWindowParts.h"
#include "Preloader.h"
#include "ViewerFixture.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QSplitterHandle>
#include <QTimer>
#include <QToolBar>

namespace {

class FullScreen : public ViewerFixture {
protected:
    // Must stay wider than the fitted picture in device pixels on the test screen: the decoding
    // test expects a decoded width below 1600, which tells a picture scaled for the screen from
    // one decoded in full.
    static constexpr QSize kNatural{1600, 1200};

    // Three files give a first, a middle and a last place, so a step right (2/3) and a jump to the
    // end (3/3) can be told apart. Settings and list are prepared before Start makes the window.
    std::unique_ptr<TciMain> StartWith(bool docVisible, int slideDelay = 3000)
    {
        Defaults(docVisible, slideDelay);
        List({Jpeg("a.jpg", kNatural.width(), kNatural.height()), Jpeg("b.jpg", kNatural.width(), kNatural.height()),
              Jpeg("c.jpg", kNatural.width(), kNatural.height())});
        return Start();
    }
    static QWidget* Preview(const TciMain& window) { return Part<QWidget>(window, "pbPreview"); }
    static QWidget* Panel(const TciMain& window) { return Part<QWidget>(window, "Panel1"); }
    static QLabel* Overlay(const TciMain& window) { return Part<QLabel>(window, "FullScreenOverlay"); }
    static bool IsFull(const TciMain& window) { return window.windowState().testFlag(Qt::WindowFullScreen); }
    // Full screen as it must look once the window has the screen's size:
    // only the preview, filling the window, on black.
    static void ExpectFull(const TciMain& window)
    {
        EXPECT_TRUE(IsFull(window));
        EXPECT_TRUE(Command(window, "ppmFullScreen")->isChecked());
        EXPECT_TRUE(Panel(window)->isHidden());
        // A splitter's handle 0 is never shown; handle 1 is the one between the first two widgets,
        // the bar a person drags.
        EXPECT_TRUE(Part<QSplitter>(window, "Splitter1")->handle(1)->isHidden());
        EXPECT_FALSE(Part<QToolBar>(window, "tbrTool")->isVisible());
        // The window system answers in its own time.
        EXPECT_TRUE(WaitUntil([&] { return window.geometry() == window.screen()->geometry(); }));
        // Compared only after the wait above, since until then the window may still have its old
        // size.
        EXPECT_EQ(Preview(window)->size(), window.size());
        EXPECT_EQ(Preview(window)->palette().color(QPalette::Window), QColor(Qt::black));
        EXPECT_TRUE(Preview(window)->autoFillBackground());
        EXPECT_TRUE(Preview(window)->hasFocus());
        ExpectFitted(window);
    }
    // The picture fills the preview area as it is now.
    static void ExpectFitted(const TciMain& window)
    {
        // Worked out from the natural size, not the decoded one, so the expected rectangle is the
        // same whatever size the picture was decoded at.
        EXPECT_EQ(Picture(window)->geometry(), FitRect(kNatural, Preview(window)->size()));
    }
    // What the overlay says, to the eye and to a screen reader.
    static void ExpectPlace(const TciMain& window, const QString& place)
    {
        EXPECT_TRUE(Overlay(window)->isVisible());
        EXPECT_EQ(Overlay(window)->text(), place);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Overlay(window));
        // A failed ASSERT returns from this helper only; the calling test goes on. It is here to
        // keep the next two lines from using a null pointer.
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), place);
        EXPECT_EQ(accessible->text(QAccessible::Description), QStringLiteral("Position"));
    }
};

// The window before and after: state, geometry, the diary panel, the split
// and the focus, left by either key, from a normal or a maximized window or
// one already as large as the screen (which the window system does not
// resize).
TEST_F(FullScreen, F11EntersAndF11OrEscapeRestoreTheWindow)
{
    enum class Kind { Normal, Maximized, ScreenSized };
    const struct {
        const char* name;
        bool docVisible;
        bool focusInEditor;
        Kind window;
        Qt::Key leave;
    } cases[] = {
        {"panel shown, editor focused, F11", true, true, Kind::Normal, Qt::Key_F11},
        {"panel shown, preview focused, Escape", true, false, Kind::Normal, Qt::Key_Escape},
        {"panel hidden, F11", false, false, Kind::Normal, Qt::Key_F11},
        {"panel hidden, Escape", false, false, Kind::Normal, Qt::Key_Escape},
        {"maximized, editor focused, Escape", true, true, Kind::Maximized, Qt::Key_Escape},
        {"as large as the screen, F11", true, false, Kind::ScreenSized, Qt::Key_F11},
    };
    // Each round makes its own window, destroyed at the end of the round, so no state carries over
    // from one way of leaving to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = StartWith(c.docVisible);
        const QRect normal = window->geometry();
        if (c.window == Kind::Maximized) {
            window->showMaximized();
            // Both conditions are needed: the maximized state can be set before the new geometry
            // arrives, and a geometry read too early would be the wrong one to compare with after
            // leaving.
            ASSERT_TRUE(WaitUntil([&] { return window->isMaximized() && window->geometry() != normal; }));
        } else if (c.window == Kind::ScreenSized) {
            window->setGeometry(window->screen()->geometry());
            ASSERT_TRUE(WaitUntil([&] { return window->geometry() == window->screen()->geometry(); }));
        }
        QWidget* focus = c.focusInEditor ? static_cast<QWidget*>(Editor(*window)) : Preview(*window);
        focus->setFocus();
        ASSERT_TRUE(focus->hasFocus());
        // The active flag follows the window system's activation and not full screen, so it is
        // masked out here and in the comparison after leaving.
        const Qt::WindowStates state = window->windowState() & ~Qt::WindowActive;
        const QRect geometry = window->geometry();
        // Stands for the position of the split: the same height after leaving means that the
        // preview and the panel share the window as before.
        const int previewHeight = Preview(*window)->height();
        ASSERT_EQ(Panel(*window)->isHidden(), !c.docVisible);

        PressKey(*window, Qt::Key_F11);
        ExpectFull(*window);

        PressKey(*window, c.leave);
        EXPECT_FALSE(IsFull(*window));
        EXPECT_FALSE(Command(*window, "ppmFullScreen")->isChecked());
        EXPECT_TRUE(WaitUntil([&] { return window->geometry() == geometry; }));
        EXPECT_EQ(window->windowState() & ~Qt::WindowActive, state);
        EXPECT_EQ(Panel(*window)->isHidden(), !c.docVisible);
        EXPECT_EQ(Command(*window, "ppmVisableDoc")->isChecked(), c.docVisible);
        EXPECT_EQ(Preview(*window)->height(), previewHeight);
        ExpectFitted(*window);
        // Full screen moves the focus to the preview, so the cases that began in the editor show
        // that it is really given back.
        EXPECT_TRUE(focus->hasFocus());
        EXPECT_FALSE(Overlay(*window)->isVisible());
        EXPECT_FALSE(Preview(*window)->autoFillBackground());
        EXPECT_TRUE(boxes.Calls().empty());
    }
}

TEST_F(FullScreen, DoubleClickOnThePreviewAndTheMenuItemToggleIt)
{
    auto window = StartWith(true);
    const QRect geometry = window->geometry();
    QTest::mouseDClick(Preview(*window), Qt::LeftButton, {}, Preview(*window)->rect().center());
    ExpectFull(*window);
    QTest::mouseDClick(Preview(*window), Qt::LeftButton, {}, Preview(*window)->rect().center());
    EXPECT_FALSE(IsFull(*window));
    EXPECT_TRUE(WaitUntil([&] { return window->geometry() == geometry; }));
    EXPECT_FALSE(Panel(*window)->isHidden());

    Command(*window, "ppmFullScreen")->trigger();
    ExpectFull(*window);
    // The pop-up menu still opens on a right click on the picture.
    auto* menu = Part<QMenu>(*window, "PopupMenu1");
    bool opened = false;
    // The menu runs its own event loop inside the sendEvent below, so the check is queued
    // beforehand. It fires in that loop, notes that the menu is visible and closes it, which lets
    // sendEvent return. Without the close the test would hang there.
    QTimer::singleShot(0, menu, [&] {
        opened = menu->isVisible();
        menu->close();
    });
    const QPoint at = Preview(*window)->rect().center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, Preview(*window)->mapToGlobal(at));
    QApplication::sendEvent(Preview(*window), &rightClick);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(IsFull(*window));
    Command(*window, "ppmFullScreen")->trigger();
    EXPECT_FALSE(IsFull(*window));
    EXPECT_FALSE(Command(*window, "ppmFullScreen")->isChecked());
}

// The picture is decoded for the screen's device pixels, once, and the
// preloader works for that size: a step finds its picture ready. Every key
// steps as it does with the diary panel hidden, and the overlay says where
// the step went.
TEST_F(FullScreen, KeysStepWithPicturesDecodedForTheScreenAndTheOverlaySaysWhere)
{
    auto window = StartWith(true);
    auto& preloader = *Part<TPreloader>(*window, "Preloader");
    // Background decoding has to be over before the counters are read, or the difference taken
    // later would not belong to the key press alone.
    ASSERT_TRUE(preloader.WaitIdle(5000));
    // The sum counts every picture asked for, whether it was ready, had to be waited for or was
    // decoded on the spot. That makes it a count of loads however each one was served.
    const auto loads = [&] {
        const TPreloader::TCounts counts = preloader.Counts();
        return counts.ready + counts.waited + counts.decodedHere;
    };
    const int before = loads();
    PressKey(*window, Qt::Key_F11);
    ExpectFull(*window);
    EXPECT_EQ(loads(), before + 1);  // not once for the hidden panel and again for the screen
    const QRect screen = window->screen()->geometry();
    const QRect shown = FitRect(kNatural, screen.size());
    EXPECT_EQ(Picture(*window)->geometry(), shown);
    const qreal ratio = Picture(*window)->devicePixelRatioF();
    // The cast drops a fraction of a pixel: a shown width of 801 at a ratio of 1.5 gives 1201.5,
    // and a decoded width of 1201 is accepted.
    EXPECT_GE(Picture(*window)->Picture().width(), static_cast<int>(shown.width() * ratio));
    EXPECT_LT(Picture(*window)->Picture().width(), kNatural.width());
    ExpectPlace(*window, QStringLiteral("1/3  a.jpg"));

    // The keys come in pairs that start and end at 1/3, such as End to 3/3 and Home back, so every
    // forward key is tried from the first picture.
    const struct {
        Qt::Key key;
        const char* place;
    } steps[] = {
        {Qt::Key_Right, "2/3  b.jpg"},  {Qt::Key_Left, "1/3  a.jpg"},      {Qt::Key_PageDown, "2/3  b.jpg"},
        {Qt::Key_PageUp, "1/3  a.jpg"}, {Qt::Key_End, "3/3  c.jpg"},       {Qt::Key_Home, "1/3  a.jpg"},
        {Qt::Key_Return, "2/3  b.jpg"}, {Qt::Key_Backspace, "1/3  a.jpg"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.place);
        // The preloader gets time to finish the neighbours before each step; otherwise the step
        // could find its picture still being decoded and not count as ready.
        ASSERT_TRUE(preloader.WaitIdle(5000));
        const TPreloader::TCounts counts = preloader.Counts();
        PressKey(*window, step.key);
        // The status panes must agree with the overlay. Pane 0 holds the place and pane 1 the name
        // after one leading character, which mid(1) drops: "2/3", two spaces and "b.jpg" make "2/3
        // b.jpg".
        EXPECT_EQ(StatusText(*window, 0) + QStringLiteral("  ") + StatusText(*window, 1).mid(1),
                  QString::fromLatin1(step.place));
        ExpectPlace(*window, QString::fromLatin1(step.place));
        EXPECT_EQ(Picture(*window)->geometry(), shown);
        // Only the steps to a direct neighbour are held to the preloader's promise: one more ready
        // picture and none decoded on the spot.
        if (step.key == Qt::Key_Right || step.key == Qt::Key_Left) {
            EXPECT_EQ(preloader.Counts().ready, counts.ready + 1);
            EXPECT_EQ(preloader.Counts().decodedHere, counts.decodedHere);
        }
    }
    EXPECT_TRUE(IsFull(*window));
    EXPECT_TRUE(boxes.Calls().empty());
}

// A show started in full screen runs there, and its end leaves the window
// in full screen.
TEST_F(FullScreen, SlideShowRunsAndStopsInside)
{
    auto window = StartWith(true);
    PressKey(*window, Qt::Key_F11);
    PressKey(*window, Qt::Key_F5);
    ASSERT_TRUE(Command(*window, "tbnSlideShow")->isChecked());
    // Fires the timer's signal directly, so the show advances by one picture at once and the test
    // need not wait for the delay.
    QMetaObject::invokeMethod(Part<QTimer>(*window, "tmrSlide"), "timeout");
    ExpectPlace(*window, QStringLiteral("2/3  b.jpg"));
    PressKey(*window, Qt::Key_F5);
    EXPECT_FALSE(Command(*window, "tbnSlideShow")->isChecked());
    ExpectFull(*window);
    PressKey(*window, Qt::Key_Escape);
    EXPECT_FALSE(IsFull(*window));
    EXPECT_FALSE(Panel(*window)->isHidden());
}

// Escape stops a running walk first; only the next one leaves full screen.
TEST_F(FullScreen, EscapeStopsAWalkBeforeItLeaves)
{
    GatedFolderCalls gate;  // outlives the window, which joins the stopped walk
    auto window = StartWith(false);
    PressKey(*window, Qt::Key_F11);
    // Set only after the window has started, so that the reload below is the walk meant to be
    // held.
    window->Session().List().SetFolderCalls(&gate);
    Command(*window, "tbnReloadFiles")->trigger();
    // From here the walk is known to be inside the gate and cannot end by itself, so the first
    // Escape surely finds it running.
    ASSERT_TRUE(gate.WaitEntered());
    PressKey(*window, Qt::Key_Escape);
    EXPECT_EQ(StatusText(*window, 5), QStringLiteral("Scan cancelled"));
    EXPECT_TRUE(IsFull(*window));
    PressKey(*window, Qt::Key_Escape);
    EXPECT_FALSE(IsFull(*window));
    // The cancelled walk is still held in the gate; it has to be let go before waiting for its
    // end, and the gate is taken off the list only after that.
    gate.Open();
    EXPECT_TRUE(WaitForScan(*window));
    window->Session().List().SetFolderCalls(nullptr);
}

// Goes through the whole cycle: hidden when idle, back on motion, hidden again, which shows that
// motion starts the idle delay anew, and back on leaving without any motion.
TEST_F(FullScreen, PointerHidesWhenIdleAndReturnsOnMotion)
{
    auto window = StartWith(false);
    Part<TFullScreen>(*window, "FullScreen")->SetIdleDelay(20);
    QWidget* preview = Preview(*window);
    PressKey(*window, Qt::Key_F11);
    ExpectFull(*window);
    QTRY_COMPARE(preview->cursor().shape(), Qt::BlankCursor);
    QTest::mouseMove(preview, preview->rect().center());
    EXPECT_NE(preview->cursor().shape(), Qt::BlankCursor);
    QTRY_COMPARE(preview->cursor().shape(), Qt::BlankCursor);
    PressKey(*window, Qt::Key_F11);
    EXPECT_NE(preview->cursor().shape(), Qt::BlankCursor);
    // Tracking delivers mouse moves with no button held. Leaving must switch it off again on the
    // preview.
    EXPECT_FALSE(preview->hasMouseTracking());
}

// The settings keep the window's place before full screen, not the screen.
TEST_F(FullScreen, ClosingInsideStoresThePlaceBefore)
{
    auto window = StartWith(true);
    const QRect geometry = window->geometry();
    const int previewHeight = Preview(*window)->height();
    PressKey(*window, Qt::Key_F11);
    ExpectFull(*window);
    // If both places were equal, the comparisons below would pass even when the screen's geometry
    // had been stored.
    ASSERT_NE(window->geometry(), geometry);
    window->close();
    // The window is destroyed before the settings are read, so anything it writes on closing or in
    // its destructor is already in the file.
    window.reset();
    const TIniFile ini = Settings();
    EXPECT_EQ(ini.ReadInteger("Form", "Left", -1), geometry.left());
    EXPECT_EQ(ini.ReadInteger("Form", "Top", -1), geometry.top());
    // The fallback of -1 can never equal a real width or height, and false below differs from the
    // expected true, so a key that was not written fails the test.
    EXPECT_EQ(ini.ReadInteger("Form", "Width", -1), geometry.width());
    EXPECT_EQ(ini.ReadInteger("Form", "Height", -1), geometry.height());
    EXPECT_EQ(ini.ReadInteger("Form", "PreviewHeight", -1), previewHeight);
    EXPECT_TRUE(ini.ReadBool("Form", "DocVisible", false));
    EXPECT_TRUE(boxes.Calls().empty());
}

}  // namespace

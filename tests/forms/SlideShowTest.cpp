#include "MainWindowParts.h"
#include "ViewerFixture.h"

#include <QAction>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>

namespace {

class SlideShow : public ViewerFixture {
protected:
    std::unique_ptr<TciMain> StartWith(int pictures, bool docVisible, int delay = 3000, int sequence = 1,
                                       bool repeat = false)
    {
        Defaults(docVisible, delay, sequence, repeat);
        std::vector<std::string> paths;
        for (int i = 0; i < pictures; ++i)
            paths.push_back(Jpeg("p" + std::to_string(i) + ".jpg", 40, 30));
        List(paths);
        return Start();
    }

    // The whole visible state of the slide show: timer, button, menu item
    // and the eleven commands it disables.
    static void ExpectRunning(const TciMain& w, bool running)
    {
        EXPECT_EQ(Command(w, "tbnSlideShow")->isChecked(), running);
        EXPECT_EQ(Command(w, "ppmSlideShow")->isChecked(), running);
        for (const char* name : {"tbnPrevious", "ppmPrevious", "tbnNext", "ppmNext", "tbnSaveDoc", "tbnSavePicAs",
                                 "ppmSavePicAs", "tbnOption", "tbnReloadFiles", "btnDelete", "btnVisibleDoc"})
            EXPECT_EQ(Command(w, name)->isEnabled(), !running) << name;
        // Never disabled: the ways to stop the show, and the rest.
        for (const char* name : {"tbnSlideShow", "ppmSlideShow", "tbnScanDir", "btnAbout", "ppmVisableDoc"})
            EXPECT_TRUE(Command(w, name)->isEnabled()) << name;
    }
};

// The window answers each tick with its Next or Previous step: the picture
// and status of every step, the stopping one included, and the buttons and
// commands back when the show ends. (The show's own rules have their table.)
TEST_F(SlideShow, TicksShowEachStepAndTheEndRestoresTheCommands)
{
    auto window = StartWith(3, true, 3000, 2);
    window->Session().List().SetIndex(2);
    Command(*window, "tbnSlideShow")->trigger();
    ExpectRunning(*window, true);
    auto* timer = Part<QTimer>(*window, "tmrSlide");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 3000);
    for (const char* shown : {"2/3", "1/3", "1/3"}) {
        QMetaObject::invokeMethod(timer, "timeout");
        EXPECT_EQ(StatusText(*window, 0), QString::fromLatin1(shown));
    }
    ExpectRunning(*window, false);
    EXPECT_FALSE(timer->isActive());
    EXPECT_TRUE(boxes.Calls().empty());
}

TEST_F(SlideShow, RealTimerSteps)
{
    auto window = StartWith(3, true, 10);
    Command(*window, "tbnSlideShow")->trigger();
    EXPECT_TRUE(WaitUntil([&] { return !Command(*window, "tbnSlideShow")->isChecked(); }));
    EXPECT_EQ(window->Session().List().GetIndex(), 2);
}

TEST_F(SlideShow, ButtonAndMenuItemStartAndStopItTogether)
{
    auto window = StartWith(3, true);
    ExpectRunning(*window, false);  // off at start, whatever the form declares
    Command(*window, "ppmSlideShow")->trigger();
    ExpectRunning(*window, true);
    Command(*window, "ppmSlideShow")->trigger();
    ExpectRunning(*window, false);
    Command(*window, "tbnSlideShow")->trigger();
    ExpectRunning(*window, true);
    Command(*window, "ppmSlideShow")->trigger();
    ExpectRunning(*window, false);
    Command(*window, "ppmSlideShow")->trigger();
    Command(*window, "tbnSlideShow")->trigger();
    ExpectRunning(*window, false);
    EXPECT_FALSE(Part<QTimer>(*window, "tmrSlide")->isActive());
}

TEST_F(SlideShow, ZeroDelayNeverTicksButCanBeStopped)
{
    for (const int delay : {0, -5}) {
        SCOPED_TRACE(delay);
        auto window = StartWith(3, true, delay);
        Command(*window, "tbnSlideShow")->trigger();
        ExpectRunning(*window, true);
        EXPECT_FALSE(Part<QTimer>(*window, "tmrSlide")->isActive());
        QTest::qWait(30);
        EXPECT_EQ(window->Session().List().GetIndex(), 0);
        Command(*window, "tbnSlideShow")->trigger();
        ExpectRunning(*window, false);
    }
}

TEST_F(SlideShow, ManualStepsStopAtTheEndsWithoutRepeat)
{
    auto window = StartWith(2, true);
    Command(*window, "tbnPrevious")->trigger();
    EXPECT_EQ(window->Session().List().GetIndex(), 0);
    Command(*window, "tbnNext")->trigger();
    Command(*window, "ppmNext")->trigger();
    EXPECT_EQ(window->Session().List().GetIndex(), 1);
    EXPECT_EQ(StatusPanel(*window, 0)->text(), QStringLiteral("2/2"));
    ExpectRunning(*window, false);
    Command(*window, "ppmPrevious")->trigger();
    EXPECT_EQ(window->Session().List().GetIndex(), 0);
}

TEST_F(SlideShow, EnterAndBackspaceStepWhileTheDiaryPanelIsHidden)
{
    // The panel is hidden while the editor has the focus, as Ctrl+V does.
    auto window = StartWith(3, true);
    Editor(*window)->setFocus();
    Command(*window, "ppmVisableDoc")->trigger();
    // Typed where a person types: into whatever has the focus. A key steps
    // and goes no further (no line break in the hidden editor's new entry).
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), key, modifiers);
    };
    press(Qt::Key_Return);
    EXPECT_EQ(window->Session().List().GetIndex(), 1);
    EXPECT_EQ(Editor(*window)->toPlainText(), "");
    press(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(window->Session().List().GetIndex(), 2);
    press(Qt::Key_Backspace);
    EXPECT_EQ(window->Session().List().GetIndex(), 1);
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(window->Session().List().GetIndex(), 2);
    press(Qt::Key_Escape);
    EXPECT_EQ(window->Session().List().GetIndex(), 2);
    EXPECT_EQ(Editor(*window)->toPlainText(), "");
}

TEST_F(SlideShow, KeysStepDuringTheShowAndStopItAtTheEnd)
{
    auto window = StartWith(3, false);
    Command(*window, "tbnSlideShow")->trigger();
    PressKey(*window, Qt::Key_Return);
    EXPECT_EQ(window->Session().List().GetIndex(), 1);
    ExpectRunning(*window, true);
    PressKey(*window, Qt::Key_Return);
    PressKey(*window, Qt::Key_Return);
    EXPECT_EQ(window->Session().List().GetIndex(), 2);
    ExpectRunning(*window, false);
}

TEST_F(SlideShow, KeysBelongToTheEditorWhileTheDiaryPanelIsShown)
{
    auto window = StartWith(3, true);
    Editor(*window)->setFocus();
    QTest::keyClicks(Editor(*window), QStringLiteral("ab"));
    QTest::keyClick(Editor(*window), Qt::Key_Return);
    QTest::keyClick(Editor(*window), Qt::Key_Backspace);
    QTest::keyClick(Editor(*window), Qt::Key_Backspace);
    EXPECT_EQ(window->Session().List().GetIndex(), 0);
    EXPECT_EQ(Editor(*window)->toPlainText(), QStringLiteral("a"));
}

// Away from the editor, the keys every picture viewer has: the steps (and
// their rules while a show runs), the ends of the list, F5 for the show.
TEST_F(SlideShow, ViewerKeysStepWhereverTheFocusIsNotInAField)
{
    auto window = StartWith(4, true);
    QTest::mouseClick(Part<QWidget>(*window, "pbPreview"), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), Part<QWidget>(*window, "pbPreview"));
    const struct {
        Qt::Key key;
        int index;
    } steps[] = {{Qt::Key_Right, 1}, {Qt::Key_PageDown, 2}, {Qt::Key_Left, 1}, {Qt::Key_PageUp, 0},
                 {Qt::Key_End, 3},   {Qt::Key_Home, 0}};
    for (const auto& step : steps) {
        PressKey(*window, step.key);
        EXPECT_EQ(window->Session().List().GetIndex(), step.index) << QKeySequence(step.key).toString().toStdString();
        EXPECT_EQ(StatusText(*window, 0), QStringLiteral("%1/4").arg(step.index + 1));
    }
    PressKey(*window, Qt::Key_F5);
    ExpectRunning(*window, true);
    PressKey(*window, Qt::Key_Right);
    PressKey(*window, Qt::Key_End);
    EXPECT_EQ(window->Session().List().GetIndex(), 0);
    PressKey(*window, Qt::Key_F5);
    ExpectRunning(*window, false);

    // In the entry the keys stay the editor's.
    Editor(*window)->setFocus();
    QTest::keyClicks(Editor(*window), QStringLiteral("ab"));
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_End})
        PressKey(*window, key);
    QTest::keyClicks(Editor(*window), QStringLiteral("c"));
    EXPECT_EQ(window->Session().List().GetIndex(), 0);
    EXPECT_EQ(Editor(*window)->toPlainText(), QStringLiteral("abc"));
}

// Ctrl+S is Save Doc from anywhere in the window, the entry included.
TEST_F(SlideShow, CtrlSSavesTheEntryFromTheEditor)
{
    auto window = StartWith(2, true);
    Editor(*window)->setFocus();
    QTest::keyClicks(Editor(*window), QStringLiteral("saved by key"));
    PressKey(*window, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(boxes.Calls().empty());
    EXPECT_EQ(StatusText(*window, 5), QStringLiteral("Saved"));
    EXPECT_TRUE(ReadFileBytes(window->Session().List().GetCurrentDocPath()).find("saved by key") != std::string::npos);
}

TEST_F(SlideShow, ClosingTheWindowStopsTheShowBeforeAnythingIsReleased)
{
    auto window = StartWith(3, true, 5, 1, true);
    Command(*window, "tbnSlideShow")->trigger();
    ASSERT_TRUE(Part<QTimer>(*window, "tmrSlide")->isActive());
    // The list file cannot be written (a folder stands in its place), so the
    // error box opens while the window is destroyed; ticks due meanwhile must
    // find no show running.
    std::remove(dir.File("ScanFiles.ini").c_str());
    dir.MakeDir("ScanFiles.ini");
    boxes.WhileOpen([] { QTest::qWait(50); });
    window->close();
    EXPECT_FALSE(Part<QTimer>(*window, "tmrSlide")->isActive());
    EXPECT_FALSE(Command(*window, "tbnSlideShow")->isChecked());
    window.reset();
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_TRUE(boxes.Calls()[0].text.contains("ScanFiles.ini"));
}

}  // namespace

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
        EXPECT_EQ(w.tbnSlideShow->isChecked(), running);
        EXPECT_EQ(w.ppmSlideShow->isChecked(), running);
        for (const QAction* command : {w.tbnPrevious, w.ppmPrevious, w.tbnNext, w.ppmNext, w.tbnSaveDoc,
                                       w.tbnSavePicAs, w.ppmSavePicAs, w.tbnOption, w.tbnReloadFiles, w.btnDelete,
                                       w.btnVisibleDoc})
            EXPECT_EQ(command->isEnabled(), !running) << command->objectName().toStdString();
        // Never disabled: the ways to stop the show, and the rest.
        for (const QAction* command : {w.tbnSlideShow, w.ppmSlideShow, w.tbnScanDir, w.btnAbout, w.ppmVisableDoc})
            EXPECT_TRUE(command->isEnabled()) << command->objectName().toStdString();
    }
};

struct TickCase {
    const char* name;
    int pictures;
    int sequence;
    bool repeat;
    int startIndex;
    int ticks;
    int index;
    bool running;
};

const TickCase kTickCases[] = {
    {"forwards up to the last", 3, 1, false, 0, 2, 2, true},
    {"forwards past the last stops", 3, 1, false, 0, 3, 2, false},
    {"backwards past the first stops", 3, 2, false, 2, 3, 0, false},
    {"forwards wraps with repeat", 3, 1, true, 0, 4, 1, true},
    {"backwards wraps with repeat", 3, 2, true, 0, 2, 1, true},
    {"empty list stops at the first tick", 0, 1, false, -1, 1, -1, false},
};

TEST_F(SlideShow, TicksStepInTheSettingsDirectionAndStopAtTheEnds)
{
    for (const TickCase& c : kTickCases) {
        SCOPED_TRACE(c.name);
        auto window = StartWith(c.pictures, true, 3000, c.sequence, c.repeat);
        if (c.pictures == 0)
            window->View().Clear(); // the start-up scan would find the other cases' pictures
        window->View().SetIndex(c.startIndex);
        window->tbnSlideShow->trigger();
        ExpectRunning(*window, true);
        EXPECT_TRUE(window->tmrSlide->isActive());
        EXPECT_EQ(window->tmrSlide->interval(), 3000);
        for (int i = 0; i < c.ticks; ++i)
            window->tmrSlideTimer();
        EXPECT_EQ(window->View().GetIndex(), c.index);
        ExpectRunning(*window, c.running);
        EXPECT_EQ(window->tmrSlide->isActive(), c.running);
        // Every step shows its picture, the stopping one included.
        EXPECT_EQ(window->StatusPanels[0]->text(), QStringLiteral("%1/%2").arg(c.index + 1).arg(c.pictures));
        EXPECT_TRUE(boxes.Calls().empty());
    }
}

TEST_F(SlideShow, RealTimerSteps)
{
    auto window = StartWith(3, true, 10);
    window->tbnSlideShow->trigger();
    EXPECT_TRUE(WaitUntil([&] { return !window->tbnSlideShow->isChecked(); }));
    EXPECT_EQ(window->View().GetIndex(), 2);
}

TEST_F(SlideShow, ButtonAndMenuItemStartAndStopItTogether)
{
    auto window = StartWith(3, true);
    ExpectRunning(*window, false); // off at start, whatever the form declares
    window->ppmSlideShow->trigger();
    ExpectRunning(*window, true);
    window->ppmSlideShow->trigger();
    ExpectRunning(*window, false);
    window->tbnSlideShow->trigger();
    ExpectRunning(*window, true);
    window->ppmSlideShow->trigger();
    ExpectRunning(*window, false);
    window->ppmSlideShow->trigger();
    window->tbnSlideShow->trigger();
    ExpectRunning(*window, false);
    EXPECT_FALSE(window->tmrSlide->isActive());
}

TEST_F(SlideShow, ZeroDelayNeverTicksButCanBeStopped)
{
    for (const int delay : {0, -5}) {
        SCOPED_TRACE(delay);
        auto window = StartWith(3, true, delay);
        window->tbnSlideShow->trigger();
        ExpectRunning(*window, true);
        EXPECT_FALSE(window->tmrSlide->isActive());
        QTest::qWait(30);
        EXPECT_EQ(window->View().GetIndex(), 0);
        window->tbnSlideShow->trigger();
        ExpectRunning(*window, false);
    }
}

TEST_F(SlideShow, ManualStepsStopAtTheEndsWithoutRepeat)
{
    auto window = StartWith(2, true);
    window->tbnPrevious->trigger();
    EXPECT_EQ(window->View().GetIndex(), 0);
    window->tbnNext->trigger();
    window->ppmNext->trigger();
    EXPECT_EQ(window->View().GetIndex(), 1);
    EXPECT_EQ(window->StatusPanels[0]->text(), QStringLiteral("2/2"));
    ExpectRunning(*window, false);
    window->ppmPrevious->trigger();
    EXPECT_EQ(window->View().GetIndex(), 0);
}

TEST_F(SlideShow, EnterAndBackspaceStepWhileTheDiaryPanelIsHidden)
{
    auto window = StartWith(3, false);
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(window->View().GetIndex(), 1);
    QTest::keyClick(window.get(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(window->View().GetIndex(), 2);
    QTest::keyClick(window.get(), Qt::Key_Backspace);
    EXPECT_EQ(window->View().GetIndex(), 1);
    QTest::keyClick(window.get(), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(window->View().GetIndex(), 2);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(window->View().GetIndex(), 2);
}

TEST_F(SlideShow, KeysStepDuringTheShowAndStopItAtTheEnd)
{
    auto window = StartWith(3, false);
    window->tbnSlideShow->trigger();
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(window->View().GetIndex(), 1);
    ExpectRunning(*window, true);
    QTest::keyClick(window.get(), Qt::Key_Return);
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(window->View().GetIndex(), 2);
    ExpectRunning(*window, false);
}

TEST_F(SlideShow, KeysBelongToTheEditorWhileTheDiaryPanelIsShown)
{
    auto window = StartWith(3, true);
    window->rcEdit->setFocus();
    QTest::keyClicks(window->rcEdit, QStringLiteral("ab"));
    QTest::keyClick(window->rcEdit, Qt::Key_Return);
    QTest::keyClick(window->rcEdit, Qt::Key_Backspace);
    QTest::keyClick(window->rcEdit, Qt::Key_Backspace);
    EXPECT_EQ(window->View().GetIndex(), 0);
    EXPECT_EQ(window->rcEdit->toPlainText(), QStringLiteral("a"));
}

TEST_F(SlideShow, ClosingTheWindowStopsTheShowBeforeAnythingIsReleased)
{
    auto window = StartWith(3, true, 5, 1, true);
    window->tbnSlideShow->trigger();
    ASSERT_TRUE(window->tmrSlide->isActive());
    // The list file cannot be written (a folder stands in its place), so the
    // error box opens while the window is destroyed; ticks due meanwhile must
    // find no show running.
    std::remove(dir.File("ScanFiles.ini").c_str());
    dir.MakeDir("ScanFiles.ini");
    boxes.WhileOpen([] { QTest::qWait(50); });
    window->close();
    EXPECT_FALSE(window->tmrSlide->isActive());
    EXPECT_FALSE(window->tbnSlideShow->isChecked());
    window.reset();
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_TRUE(boxes.Calls()[0].text.contains("ScanFiles.ini"));
}

} // namespace

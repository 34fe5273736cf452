#include "GatedFolderCalls.h"
#include "ViewerFixture.h"

#include <QAction>
#include <QLabel>

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace {

// Scan Files walks the scan folder on a worker thread: the window goes on
// handling events, and a walk can be stopped without touching the list.
class ScanWindow : public ViewerFixture {
protected:
    void SetUp() override
    {
        Defaults(false);
        List({Jpeg("a.jpg", 40, 30)});
    }
    static QString Message(TciMain& window) { return StatusPanel(window, 5)->text(); }
    static void PressEscape(TciMain& window)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, Qt::Key_Escape);
    }
};

TEST_F(ScanWindow, EscapeOrScanFilesAgainStopsAWalkAndKeepsTheList)
{
    // Before the window, whose end joins a stopped walk still on its way out.
    std::array<GatedFolderCalls, 2> gates;
    auto window = Start();
    Jpeg("b.jpg", 40, 30);

    for (const bool byEscape : {true, false}) {
        SCOPED_TRACE(byEscape ? "Escape" : "Scan Files");
        GatedFolderCalls& gate = gates[byEscape ? 0 : 1];
        window->Session().List().SetFolderCalls(&gate);
        Command(*window, "tbnReloadFiles")->trigger();
        ASSERT_TRUE(gate.WaitEntered());
        EXPECT_EQ(Message(*window), "Scaning");
        // The window still answers while the walk waits.
        Command(*window, "ppmVisableDoc")->trigger();
        EXPECT_FALSE(Part<QWidget>(*window, "Panel1")->isHidden());
        Command(*window, "ppmVisableDoc")->trigger();

        if (byEscape)
            PressEscape(*window);
        else
            Command(*window, "tbnReloadFiles")->trigger();
        EXPECT_EQ(Message(*window), "Scan cancelled");
        gate.Open();
        ASSERT_TRUE(WaitForScan(*window));
        QTest::qWait(50);
        window->Session().List().SetFolderCalls(nullptr);
        ASSERT_EQ(window->Session().List().Count(), 1);
        EXPECT_EQ(window->Session().List().Strings(0), dir.File("a.jpg"));
        EXPECT_EQ(StatusPanel(*window, 0)->text(), "1/1");
    }

    Command(*window, "tbnReloadFiles")->trigger();
    ASSERT_TRUE(WaitForScan(*window));
    EXPECT_EQ(window->Session().List().Count(), 2);
    EXPECT_EQ(Message(*window), "Scaned");
    EXPECT_TRUE(boxes.Calls().empty());
}

// A walk stopped while a folder call stalls (a network mount that does not
// answer) is left to return in its own time: Scan Files at once starts a new
// walk without waiting for it.
TEST_F(ScanWindow, ScanFilesRightAfterEscapeDoesNotWaitForTheStoppedWalk)
{
    GatedFolderCalls stalled;  // outlives the window, which joins the stopped walk
    auto window = Start();
    Jpeg("b.jpg", 40, 30);
    window->Session().List().SetFolderCalls(&stalled);
    Command(*window, "tbnReloadFiles")->trigger();
    ASSERT_TRUE(stalled.WaitEntered());
    PressEscape(*window);
    window->Session().List().SetFolderCalls(nullptr);

    // Should Scan Files wait for the stalled walk, the stall ends after a
    // while all the same, so that the test fails instead of hanging.
    std::promise<void> started;
    std::atomic<bool> endedByWatchdog = false;
    std::thread watchdog([&, startedNow = started.get_future()] {
        if (startedNow.wait_for(std::chrono::seconds(10)) == std::future_status::timeout)
            endedByWatchdog = true;
        stalled.Open();
    });
    Command(*window, "tbnReloadFiles")->trigger();
    started.set_value();
    watchdog.join();
    EXPECT_FALSE(endedByWatchdog) << "Scan Files waited for the stopped walk";

    ASSERT_TRUE(WaitForScan(*window));
    EXPECT_EQ(window->Session().List().Count(), 2);
    EXPECT_EQ(Message(*window), "Scaned");
}

// A path given on the command line: a folder is scanned, a picture's folder
// is scanned and the picture shown; a path that leads nowhere is reported and
// nothing changes. The start-up walk still running is replaced, not obeyed.
TEST_F(ScanWindow, OpenPathScansTheFolderAndShowsThePictureGiven)
{
    Jpeg("trip/one.jpg", 40, 30);
    const std::string two = Jpeg("trip/two.jpg", 50, 20);
    std::remove(dir.File("ScanFiles.ini").c_str());
    auto window = std::make_unique<TciMain>(dir.File("tavrin"));
    window->show();
    window->OpenPath(two);
    ASSERT_TRUE(WaitForScan(*window));
    EXPECT_EQ(window->Session().Settings().GetScanPath(), dir.File("trip"));
    ASSERT_EQ(window->Session().List().Count(), 2);
    EXPECT_EQ(window->Session().List().Strings(window->Session().List().GetIndex()), two);
    EXPECT_EQ(StatusPanel(*window, 3)->text(), "50x20");

    window->OpenPath(dir.Path());
    ASSERT_TRUE(WaitForScan(*window));
    EXPECT_EQ(window->Session().List().Count(), 3);
    EXPECT_EQ(window->Session().List().GetIndex(), 0);
    EXPECT_TRUE(boxes.Calls().empty());

    window->OpenPath(dir.File("nowhere"));
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_TRUE(boxes.Calls()[0].text.contains("nowhere"));
    EXPECT_FALSE(window->findChild<QObject*>("ScanJob")->property("running").toBool());
    EXPECT_EQ(window->Session().List().Count(), 3);
    EXPECT_EQ(window->Session().Settings().GetScanPath(), dir.Path());
}

}  // namespace

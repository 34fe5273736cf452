#include "BackgroundScan.h"
#include "GatedFolderCalls.h"
#include "TempDir.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace {

std::shared_ptr<TStringList> FoundBy(const QSignalSpy& finished)
{
    return finished.isEmpty() ? nullptr : finished.last().at(0).value<std::shared_ptr<TStringList>>();
}

class BackgroundScan : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.Write("a.jpg", "");
        dir.Write("sub/b.jpg", "");
        dir.Write("sub/notes.txt", "");
    }
    TempDir dir;
    TScanFilter filter;
    // A folder-call gate for walks caught while they run. It goes after the
    // worker's owner, whose end joins a stopped walk still on its way out.
    GatedFolderCalls gate;
    TBackgroundScan scan;
    QSignalSpy finished{&scan, &TBackgroundScan::Finished};
    QSignalSpy cancelled{&scan, &TBackgroundScan::Cancelled};
    QSignalSpy progress{&scan, &TBackgroundScan::Progress};
};

TEST_F(BackgroundScan, DeliversTheWholeWalkOnTheOwnersThread)
{
    scan.Start(dir.Path(), filter);
    EXPECT_TRUE(scan.IsRunning());
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(scan.IsRunning());
    const auto found = FoundBy(finished);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Count(), 2);
    EXPECT_TRUE(cancelled.isEmpty());
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last().at(0).toInt(), 2);
}

// Cancel, or a second Start, drops what the walk it stops would have found,
// even when the worker had already finished it.
TEST_F(BackgroundScan, AStoppedWalkDeliversNothing)
{
    scan.Start(dir.Path(), filter, &gate);
    ASSERT_TRUE(gate.WaitEntered());
    scan.Cancel();
    EXPECT_FALSE(scan.IsRunning());
    EXPECT_EQ(cancelled.count(), 1);
    gate.Open();
    QTest::qWait(100);
    EXPECT_TRUE(finished.isEmpty());

    // A walk that ended on the worker but not yet on this thread.
    scan.Start(dir.Path(), filter);
    QTest::qSleep(200);
    dir.Write("c.jpg", "");
    scan.Start(dir.Path(), filter);
    ASSERT_TRUE(finished.wait(20000));
    QTest::qWait(100);
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(FoundBy(finished)->Count(), 3);
    EXPECT_EQ(cancelled.count(), 2);
}

// The window may close while a walk waits on a slow folder: destruction
// stops it and waits for the thread, and nothing arrives afterwards.
TEST(BackgroundScanLifetime, DestructionStopsAndJoinsTheWorker)
{
    TempDir dir;
    dir.Write("a.jpg", "");
    GatedFolderCalls gate;
    auto scan = std::make_unique<TBackgroundScan>();
    scan->Start(dir.Path(), TScanFilter(), &gate);
    ASSERT_TRUE(gate.WaitEntered());
    std::jthread opener([&gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate.Open();
    });
    scan.reset();
    QTest::qWait(50);
}

}  // namespace

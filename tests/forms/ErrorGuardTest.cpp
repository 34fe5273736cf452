/*
 * Checks that an exception thrown in a guarded call becomes one error box and does not reach the
 * caller, for direct calls and for signal handlers.
 */
#include "ErrorGuard.h"
#include "MessageBoxRecorder.h"

#include <QAction>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The first text gains a full stop and the second, which has one, stays as it is. The thrown 42 is
// no std::exception, yet its box must still have some text.
TEST(ErrorGuard, ShowsTheStandardErrorBoxAndGoesOn)
{
    MessageBoxRecorder boxes;
    bool after = false;
    Guarded([] { throw std::runtime_error("Cannot open file \"/x\""); });
    Guarded([] { throw std::runtime_error("Already a sentence."); });
    Guarded([] { throw 42; });
    Guarded([&] { after = true; });
    ASSERT_EQ(boxes.Calls().size(), 3u);
    EXPECT_EQ(boxes.Calls()[0].text, "Cannot open file \"/x\".");
    EXPECT_EQ(boxes.Calls()[0].caption, "Tavrin");
    EXPECT_EQ(boxes.Calls()[0].flags, MessageBoxFlag::Ok | MessageBoxFlag::IconStop);
    EXPECT_EQ(boxes.Calls()[1].text, "Already a sentence.");
    EXPECT_FALSE(boxes.Calls()[2].text.isEmpty());
    EXPECT_TRUE(after);
}

TEST(ErrorGuard, ConnectedHandlersRunGuardedWithOrWithoutArguments)
{
    MessageBoxRecorder boxes;
    QAction action;
    // Without this, triggered would pass false and seen could not show that the argument arrived.
    action.setCheckable(true);
    bool seen = false;
    ConnectGuarded(&action, &QAction::triggered, &action, [&](bool checked) { seen = checked; });
    ConnectGuarded(&action, &QAction::triggered, &action, [] { throw std::runtime_error("boom"); });
    action.trigger();
    EXPECT_TRUE(seen);
    ASSERT_EQ(boxes.Calls().size(), 1u);
    EXPECT_EQ(boxes.Calls()[0].text, "boom.");
}

}  // namespace

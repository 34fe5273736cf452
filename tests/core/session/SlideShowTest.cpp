#include "SlideShow.h"
#include "caView.h"

#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <ostream>

namespace {

// A show over a list of n entries, answering its ticks as the main window
// does: with a step of the list.
class SlideShowObject : public ::testing::Test {
protected:
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i)
            view.Add("/p/" + std::to_string(i) + ".jpg");
        view.SetIndex(0);
    }
    void Tick() { QMetaObject::invokeMethod(show.findChild<QTimer*>(QStringLiteral("tmrSlide")), "timeout"); }

    TView view{"/app/"};
    TStep direction = TStep::Next;
    bool repeat = false;
    TSlideShow show{view, [this] { return direction; }, [this] { return repeat; }};
    QMetaObject::Connection answer =
        QObject::connect(&show, &TSlideShow::StepRequested, [this](TStep step) { show.Step(step); });
};

struct TickCase {
    const char* name;
    int pictures;
    TStep direction;
    bool repeat;
    int startIndex;
    int ticks;
    int index;
    bool running;
};

void PrintTo(const TickCase& c, std::ostream* out)
{
    *out << c.name;
}

class SlideShowTicks : public SlideShowObject, public ::testing::WithParamInterface<TickCase> {};

TEST_P(SlideShowTicks, StepInTheSettingsDirectionAndStopAtTheEnds)
{
    const TickCase& c = GetParam();
    Fill(c.pictures);
    view.SetIndex(c.startIndex);
    repeat = c.repeat;
    direction = c.direction;
    show.Start(3000);
    EXPECT_TRUE(show.IsRunning());
    EXPECT_TRUE(show.IsTicking());
    EXPECT_EQ(show.Interval(), 3000);
    for (int i = 0; i < c.ticks; ++i)
        Tick();
    EXPECT_EQ(view.GetIndex(), c.index);
    EXPECT_EQ(show.IsRunning(), c.running);
    EXPECT_EQ(show.IsTicking(), c.running);
}

INSTANTIATE_TEST_SUITE_P(
    Ticks, SlideShowTicks,
    ::testing::Values(TickCase{"ForwardsUpToTheLast", 3, TStep::Next, false, 0, 2, 2, true},
                      TickCase{"ForwardsPastTheLastStops", 3, TStep::Next, false, 0, 3, 2, false},
                      TickCase{"BackwardsPastTheFirstStops", 3, TStep::Previous, false, 2, 3, 0, false},
                      TickCase{"ForwardsWrapsWithRepeat", 3, TStep::Next, true, 0, 4, 1, true},
                      TickCase{"BackwardsWrapsWithRepeat", 3, TStep::Previous, true, 0, 2, 1, true},
                      TickCase{"EmptyListStopsAtTheFirstTick", 0, TStep::Next, false, -1, 1, -1, false},
                      TickCase{"OtherDirectionsDoNothing", 3, static_cast<TStep>(7), false, 1, 2, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlideShowObject, TheDirectionIsReadAtEveryTick)
{
    Fill(5);
    view.SetIndex(2);
    show.Start(3000);
    Tick();
    direction = TStep::Previous;
    Tick();
    Tick();
    EXPECT_EQ(view.GetIndex(), 1);
}

TEST_F(SlideShowObject, ADelayOfNothingNeverTicksButStops)
{
    Fill(3);
    for (const int delay : {0, -5}) {
        show.Start(delay);
        EXPECT_TRUE(show.IsRunning());
        EXPECT_FALSE(show.IsTicking()) << delay;
        show.Stop();
        EXPECT_FALSE(show.IsRunning());
    }
}

// A hold keeps the picture just shown for longer: the next tick comes after
// the hold, the ones after it at the delay again; a show that never ticks
// is not made to tick by a hold.
TEST_F(SlideShowObject, AHoldLastsForOnePicture)
{
    Fill(3);
    show.Start(3000);
    show.Hold(15000);
    EXPECT_EQ(show.Interval(), 15000);
    EXPECT_TRUE(show.IsTicking());
    Tick();
    EXPECT_EQ(view.GetIndex(), 1);
    EXPECT_EQ(show.Interval(), 3000);
    EXPECT_TRUE(show.IsTicking());
    EXPECT_EQ(show.Delay(), 3000);

    show.Start(0);
    show.Hold(15000);
    EXPECT_FALSE(show.IsTicking());
    show.Stop();
    show.Hold(15000);
    EXPECT_FALSE(show.IsTicking());
}

// A step of the user's at an end stops a running show; every start and stop
// is announced, changed or not, so the window's buttons always follow.
TEST_F(SlideShowObject, StepsAtAnEndStopTheShowAndEveryChangeIsAnnounced)
{
    Fill(2);
    QSignalSpy running(&show, &TSlideShow::RunningChanged);
    show.Start(3000);
    EXPECT_TRUE(show.Step(TStep::Next));
    EXPECT_TRUE(show.IsRunning());
    EXPECT_FALSE(show.Step(TStep::Next));
    EXPECT_FALSE(show.IsRunning());
    EXPECT_FALSE(show.Step(TStep::Next));  // already stopped: stopped again
    ASSERT_EQ(running.count(), 3);
    EXPECT_EQ(running[0][0].toBool(), true);
    EXPECT_EQ(running[1][0].toBool(), false);
    EXPECT_EQ(running[2][0].toBool(), false);
}

}  // namespace

namespace {

// A show over find results follows their order, skips what the list does
// not hold, wraps only when the list repeats, and forgets its route when it
// stops.
TEST_F(SlideShowObject, ARouteIsFollowedInItsOrderInsteadOfTheList)
{
    Fill(5);
    view.SetIndex(3);
    show.StartRoute({"/p/3.jpg", "/gone.jpg", "/p/0.jpg", "/p/4.jpg"}, 1000);
    std::vector<int> seen;
    for (int i = 0; i < 4 && show.IsRunning(); ++i) {
        Tick();
        seen.push_back(view.GetIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 0, 4, 4}));
    EXPECT_FALSE(show.IsRunning());

    // Backwards from the route's end, wrapping with Repeat on.
    repeat = true;
    direction = TStep::Previous;
    view.SetIndex(1);
    show.StartRoute({"/p/2.jpg", "/p/4.jpg"}, 1000);
    seen.clear();
    for (int i = 0; i < 3; ++i) {
        Tick();
        seen.push_back(view.GetIndex());
    }
    EXPECT_EQ(seen, (std::vector<int>{4, 2, 4}));
    show.Stop();
    direction = TStep::Next;
    show.Start(1000);
    Tick();
    EXPECT_EQ(view.GetIndex(), 0);  // the list again: 4 wraps to 0

    // A route with nothing in the list ends at once.
    show.StartRoute({"/elsewhere.jpg"}, 1000);
    Tick();
    EXPECT_FALSE(show.IsRunning());
}

}  // namespace

/*
 * Checks the arithmetic behind the picture zoom without opening a window: each call takes plain
 * numbers, sizes and points and returns a value, so the cases share no state. StepZoom and
 * ZoomAbout run over the tables below, one test per row, while ClampView, ZoomedSize and
 * DetailPixels have their cases written out.
 */
#include "Zooming.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct StepCase {
    const char* name;
    double zoom;
    int steps;
    QSize natural;
    QSize preview;
    double expected;
};

// GoogleTest finds this by argument lookup and describes a row by its name instead of dumping the
// struct's bytes.
void PrintTo(const StepCase& c, std::ostream* out)
{
    *out << c.name;
}

// 1600 x 1200 fits a 600 x 300 preview at 25%.
const StepCase kStepCases[] = {
    {"in from the fit", 0.25, 1, {1600, 1200}, {600, 300}, 0.3125},
    {"two out", 0.5, -2, {1600, 1200}, {600, 300}, 0.32},
    {"stops at 1:1 going in", 0.9, 1, {1600, 1200}, {600, 300}, 1.0},
    {"stops at 1:1 going out", 1.2, -1, {1600, 1200}, {600, 300}, 1.0},
    {"leaves 1:1", 1.0, 1, {1600, 1200}, {600, 300}, 1.25},
    {"no further in than 1600%", 16.0, 1, {1600, 1200}, {600, 300}, 16.0},
    {"no further out than the fit", 0.3, -2, {1600, 1200}, {600, 300}, 0.25},
    {"a small picture no smaller than 1:1", 1.25, -3, {200, 100}, {600, 300}, 1.0},
    {"a picture fitted to nothing stops at 1%", 0.02, -10, {100000, 10}, {600, 300}, 0.01},
    {"no wider than a widget can be", 8.0, 1, {2000000, 10}, {600, 300}, 16777215.0 / 2000000},
};

class ZoomSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(ZoomSteps, StayWithinTheBounds)
{
    const StepCase& c = GetParam();
    EXPECT_DOUBLE_EQ(StepZoom(c.zoom, c.steps, c.natural, c.preview), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Zooming, ZoomSteps, ::testing::ValuesIn(kStepCases));

// The expected corner is the anchor less its share of the new size: (200, 100) lies a quarter
// across, and 200 - 0.25 * 1600 = -200. For (500, 300) the same sum gives x = -1100, which would
// bare the right edge, so x stops at 600 - 1600 = -1000.
struct ViewCase {
    const char* name;
    QRect from;
    QSize to;
    QPointF anchor;
    QRect expected;
};

void PrintTo(const ViewCase& c, std::ostream* out)
{
    *out << c.name;
}

// A 1600 x 1200 picture fitted at (100, 0, 400, 300) into 600 x 300, zoomed
// to 1:1 about a point; the point of the picture under it stays there
// unless that would leave a gap.
const ViewCase kViewCases[] = {
    {"about the centre", {100, 0, 400, 300}, {1600, 1200}, {300, 150}, {-500, -450, 1600, 1200}},
    {"about a point off the centre", {100, 0, 400, 300}, {1600, 1200}, {200, 100}, {-200, -300, 1600, 1200}},
    {"about the corner: no gap", {100, 0, 400, 300}, {1600, 1200}, {100, 0}, {0, 0, 1600, 1200}},
    {"about the far corner: no gap", {100, 0, 400, 300}, {1600, 1200}, {500, 300}, {-1000, -900, 1600, 1200}},
    {"a side that fits stays centred", {100, 0, 400, 300}, {500, 375}, {150, 30}, {50, -8, 500, 375}},
};

class ZoomView : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ZoomView, KeepsThePointUnderTheAnchor)
{
    const ViewCase& c = GetParam();
    EXPECT_EQ(ZoomAbout(c.from, c.to, c.anchor, {600, 300}), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Zooming, ZoomView, ::testing::ValuesIn(kViewCases));

TEST(ClampView, CoversAPreviewItExceedsAndCentresOnASideItDoesNot)
{
    const QSize preview(600, 300);
    EXPECT_EQ(ClampView({50, 40}, {1600, 1200}, preview), QRect(0, 0, 1600, 1200));
    EXPECT_EQ(ClampView({-5000, -5000}, {1600, 1200}, preview), QRect(-1000, -900, 1600, 1200));
    EXPECT_EQ(ClampView({-20, -30}, {1600, 1200}, preview), QRect(-20, -30, 1600, 1200));
    EXPECT_EQ(ClampView({-20, -30}, {2400, 200}, preview), QRect(-20, 50, 2400, 200));
    // Only one pixel of play is left across, so -20 stops at 600 - 601 = -1; the exact fit in
    // height leaves none.
    EXPECT_EQ(ClampView({-20, -30}, {601, 300}, preview), QRect(-1, 0, 601, 300));
}

TEST(ZoomedSize, RoundsToWholePixelsOfAtLeastOne)
{
    // 1800 * 0.3125 = 562.5, which rounds up to 563.
    EXPECT_EQ(ZoomedSize({2400, 1800}, 0.3125), QSize(750, 563));
    EXPECT_EQ(ZoomedSize({1600, 1200}, 1.0), QSize(1600, 1200));
    EXPECT_EQ(ZoomedSize({10, 10}, 0.01), QSize(1, 1));
}

// A sharper decode is never asked larger than the picture itself.
TEST(DetailPixels, AreTheShownDevicePixelsUpToTheNaturalSize)
{
    EXPECT_EQ(DetailPixels({2400, 1800}, {500, 375}, 1.0), QSize(500, 375));
    EXPECT_EQ(DetailPixels({2400, 1800}, {1000, 750}, 2.0), QSize(2000, 1500));
    EXPECT_EQ(DetailPixels({2400, 1800}, {38400, 28800}, 1.0), QSize(2400, 1800));
    // Twice 1600 x 1200 is 3200 x 2400, more than the picture has, so its natural size is the
    // limit.
    EXPECT_EQ(DetailPixels({2400, 1800}, {1600, 1200}, 2.0), QSize(2400, 1800));
}

}  // namespace

#include "Fitting.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct FitCase {
    const char* name;
    QSize natural;
    QSize preview;
    QRect shown;
    const char* zoom;
};

void PrintTo(const FitCase& c, std::ostream* out)
{
    *out << c.name;
}

// The worked examples for a 600 x 300 preview area, then the edges: an
// exact fit, one dimension over, a height truncated to nothing, odd
// centring, and a preview area without width or height.
const FitCase kFitCases[] = {
    {"fits", {200, 100}, {600, 300}, {200, 100, 200, 100}, "100.0%"},
    {"height limits", {1600, 1200}, {600, 300}, {100, 0, 400, 300}, "25.0%"},
    {"width limits", {1200, 300}, {600, 300}, {0, 75, 600, 150}, "50.0%"},
    {"equal ratios", {1200, 600}, {600, 300}, {0, 0, 600, 300}, "50.0%"},
    {"height truncated", {700, 100}, {600, 300}, {0, 107, 600, 85}, "85.0%"},
    {"exact fit", {600, 300}, {600, 300}, {0, 0, 600, 300}, "100.0%"},
    {"only width over", {601, 100}, {600, 300}, {0, 100, 600, 99}, "99.0%"},
    {"only height over", {100, 301}, {600, 300}, {250, 0, 99, 300}, "99.7%"},
    {"flat to nothing", {10000, 1}, {600, 300}, {0, 150, 600, 0}, "0.0%"},
    {"odd free space", {200, 100}, {601, 300}, {200, 100, 200, 100}, "100.0%"},
    {"no preview height", {200, 100}, {600, 0}, {300, 0, 0, 0}, "0.0%"},
    {"no preview width", {200, 100}, {0, 300}, {0, 150, 0, 0}, "0.0%"},
};

class Fitting : public ::testing::TestWithParam<FitCase> {};

// The zoom is the ratio of the heights, as the status bar shows it.
TEST_P(Fitting, PlacesThePictureAndNamesTheZoom)
{
    const FitCase& c = GetParam();
    const QRect shown = FitRect(c.natural, c.preview);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(ZoomText(ZoomRatio(c.natural, shown.size()), QLocale::c()), QString::fromLatin1(c.zoom));
}

INSTANTIATE_TEST_SUITE_P(Preview, Fitting, ::testing::ValuesIn(kFitCases));

// The height decides; before any picture was measured there is no zoom.
TEST(ZoomRatio, DisplayedOverNaturalHeight)
{
    EXPECT_DOUBLE_EQ(ZoomRatio({999, 1200}, {5, 300}), 0.25);
    EXPECT_DOUBLE_EQ(ZoomRatio({0, 0}, {5, 300}), 0.0);
}

TEST(ZoomText, UsesTheLocalesDecimalSeparator)
{
    EXPECT_EQ(ZoomText(0.25, QLocale(QLocale::German, QLocale::Germany)), "25,0%");
    EXPECT_EQ(ZoomText(0.25, QLocale(QLocale::English, QLocale::UnitedStates)), "25.0%");
    EXPECT_EQ(ZoomText(1.0 / 3, QLocale::c()), "33.3%");
}

}  // namespace

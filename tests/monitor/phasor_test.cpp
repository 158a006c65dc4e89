#include "monitor/PhasorGeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace monitor;

TEST(PhasorGeometry, TriadsScaleToTheirOwnLargestPhasor)
{
    const std::array<PhasorValue, 3> triad{{{1.0, 0.0}, {0.5, 120.0}, {0.5, 240.0}}};
    const double max = MaxMagnitude(triad);
    EXPECT_EQ(max, 1.0);
    const PhasorFrame first = FrameOf(QSize(140, 140), max, 1.0);
    EXPECT_EQ(ToPoint(first, 1.0, 0.0), QPoint(140, 70));         // the rim
    EXPECT_EQ(ToPoint(first, 0.5, 120.0), QPoint(70 - 17, 70 - 30));  // halfway out
    const PhasorFrame second = FrameOf(QSize(140, 140), max, 0.7);
    EXPECT_EQ(ToPoint(second, 1.0, 0.0), QPoint(70 + 49, 70));    // 0.7 of the rim
    // A non-square control draws an ellipse.
    const PhasorFrame wide = FrameOf(QSize(200, 100), 1.0, 1.0);
    EXPECT_EQ(ToPoint(wide, 1.0, 90.0), QPoint(100, 0));
    EXPECT_EQ(ToPoint(wide, 1.0, 0.0), QPoint(200, 50));
}

TEST(PhasorGeometry, ZeroTriadHasNoScaleAndStaysAtTheCentre)
{
    const std::array<PhasorValue, 3> zero{};
    EXPECT_EQ(MaxMagnitude(zero), 0.0);
    EXPECT_EQ(ToPoint(FrameOf(QSize(140, 140), 0.0, 1.0), 0.0, 45.0), QPoint(70, 70));
}

TEST(PhasorGeometry, BarbsAndLevelInsets)
{
    const auto b = Barbs(QPoint(100, 50), 0.0, 10.0);
    EXPECT_EQ(b[0], QPoint(100 - 8, 50 - 5));
    EXPECT_EQ(b[1], QPoint(100 - 8, 50 + 4));
    EXPECT_EQ(LevelInset(QSize(200, 200), 0.8).x(), 30);
    EXPECT_EQ(LevelInset(QSize(200, 200), 1.1 + 0.0001).x(), 0);
    EXPECT_EQ(DiscInset(QSize(200, 100)), QPoint(10, 5));
}

// A phasor that is not finite is neither drawn nor counted in the scale.
TEST(PhasorGeometry, PhasorsThatAreNotFiniteAreLeftOut)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(Drawable(1.0, -120.0));
    EXPECT_FALSE(Drawable(inf, 0.0));
    EXPECT_FALSE(Drawable(nan, 0.0));
    EXPECT_FALSE(Drawable(1.0, -inf));
    const std::array<PhasorValue, 3> triad{{{inf, 0.0}, {0.5, nan}, {0.25, 240.0}}};
    EXPECT_EQ(MaxMagnitude(triad), 0.25);
}

} // namespace

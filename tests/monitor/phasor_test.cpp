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

// Text boxes near those of the diagram's fonts: "0", "90", "180", "270".
const std::vector<QSize> kAxisBoxes{{10, 17}, {19, 17}, {28, 17}, {28, 17}};

// With nothing in their way the axis labels stand where they always did:
// "0" under the axis at the right, "90" right of it at the top, "180"
// above it at the left, "270" left of it at the bottom. A head in the
// way moves a label only as far as it must.
TEST(PhasorLayout, AxisLabelsMoveOnlyForAnArrowhead)
{
    const QSize size(210, 210);
    const DiagramLayout empty = LayOutDiagram(size, {}, kAxisBoxes);
    ASSERT_EQ(empty.axisLabels.size(), 4u);
    EXPECT_EQ(empty.axisLabels[0], QRect(209 - 10 - 5, 105 + 5, 10, 17));
    EXPECT_EQ(empty.axisLabels[1], QRect(105 + 10 - 9, 5, 19, 17));
    EXPECT_EQ(empty.axisLabels[2], QRect(15 - 14, 105 - 15, 28, 17));
    EXPECT_EQ(empty.axisLabels[3], QRect(105 - 15 - 14, 209 - 20, 28, 17));

    // A full-length phasor on each axis.
    const PhasorFrame frame = FrameOf(size, 1.0, 1.0);
    std::vector<PhasorInput> onAxes;
    for (double a : {0.0, 90.0, 180.0, 270.0})
        onAxes.push_back({frame, 1.0, a, 10.0, {}});
    const DiagramLayout moved = LayOutDiagram(size, onAxes, kAxisBoxes);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QRect& r = moved.axisLabels[i];
        for (const PhasorPlace& p : moved.phasors)
            EXPECT_FALSE(r.intersects(p.headBox));
        EXPECT_TRUE(QRect(QPoint(0, 0), size).contains(r));
        // Still beside its own axis end, not wandered off.
        const QPoint shift = r.center() - empty.axisLabels[i].center();
        EXPECT_LE(shift.manhattanLength(), 40);
    }
}

// The head and the label go with a shaft at least as long as the head; a
// shorter phasor is a bare shaft, and one without length or without a
// finite value is nothing at all.
TEST(PhasorLayout, PhasorsShorterThanTheirHeadHaveNeitherHeadNorLabel)
{
    const QSize size(210, 210);
    const PhasorFrame frame = FrameOf(size, 1.0, 0.7);  // the rim of 0.7 is 73 pixels out
    struct Case {
        double magnitude;
        double barb;
        bool shaft;
        bool head;
    };
    const Case cases[] = {
        {1.0, 10.0, true, true},
        {10.0 / 73.0, 10.0, true, true},
        {9.5 / 73.0, 10.0, true, false},
        {1.5 / 73.0, 10.0, true, false},
        {0.5 / 73.0, 10.0, false, false},
        {0.0, 10.0, false, false},
        {0.25, 20.0, true, false},  // 18 pixels, head of 20
        {0.3, 20.0, true, true},
        {std::numeric_limits<double>::quiet_NaN(), 10.0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magnitude);
        const DiagramLayout l = LayOutDiagram(size, {{frame, c.magnitude, 0.0, c.barb, QSize(12, 17)}}, {});
        ASSERT_EQ(l.phasors.size(), 1u);
        const PhasorPlace& p = l.phasors[0];
        EXPECT_EQ(p.shaft, c.shaft);
        EXPECT_EQ(p.head, c.head);
        EXPECT_EQ(!p.label.isNull(), c.head);
        EXPECT_EQ(p.headBox.isNull(), !c.head);
    }
}

} // namespace

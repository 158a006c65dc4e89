#include "settings/protect/LogChartGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace protect;

namespace {

// The curve window's chart: 400 x 600 from the origin.
const PlotRect kChart{0, 0, 400, 600};

std::vector<double> values(const std::vector<GridLine>& lines)
{
    std::vector<double> out;
    for (const GridLine& l : lines)
        out.push_back(l.value);
    return out;
}

} // namespace

TEST(LogChartGeometry, PlotRectangleByParts)
{
    struct Case {
        int flags;
        PlotRect plot;
    };
    const Case cases[] = {
        {kChartAllParts, {50, 22, 387, 546}},   // title 18, labels 32, X title 18
        {0, {50, 4, 387, 596}},
        {kChartTitle, {50, 22, 387, 596}},
        {kChartXLabels | kChartXTitle, {50, 4, 387, 546}},
        {kChartYTitle | kChartYTitleVertical, {50, 4, 387, 596}},   // the left edge is fixed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(calcPlotRect(kChart, c.flags), c.plot);
    }
    EXPECT_EQ(calcPlotRect({10, 20, 410, 620}, kChartAllParts), (PlotRect{60, 42, 397, 566}));
}

TEST(LogChartGeometry, PointMapping)
{
    const LogAxes axes({50, 22, 350, 522}, 10.0, 100000.0, 0.01, 100.0);
    ASSERT_TRUE(axes.valid());
    // Limits land on the plot's edges, one decade is a quarter of each side.
    EXPECT_EQ(axes.map(10.0, 0.01), (DevicePoint{50, 522}));
    EXPECT_EQ(axes.map(100000.0, 100.0), (DevicePoint{350, 22}));
    EXPECT_EQ(axes.map(1000.0, 1.0), (DevicePoint{200, 272}));
    EXPECT_EQ(axes.px(100.0), 125);
    // Truncated, not rounded: 10^1.999 lies just left of 125.
    EXPECT_EQ(axes.px(std::pow(10.0, 1.999)), 124);
    // Values a log axis cannot take have no place.
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {0.0, -5.0, std::nan(""), inf}) {
        EXPECT_FALSE(axes.px(bad));
        EXPECT_FALSE(axes.py(bad));
    }
    // Far outside after a zoom: still an int the painter clips.
    EXPECT_LT(*axes.px(1e300), 2'000'000);
    EXPECT_GT(*axes.py(1e-300), 0);

    // Limits that are not positive and increasing make no axes.
    EXPECT_FALSE(LogAxes({0, 0, 100, 100}, 0.0, 10.0, 1.0, 10.0).valid());
    EXPECT_FALSE(LogAxes({0, 0, 100, 100}, 10.0, 10.0, 1.0, 10.0).valid());
    EXPECT_FALSE(LogAxes({0, 0, 100, 100}, 1.0, 10.0, -1.0, 10.0).valid());
    EXPECT_FALSE(LogAxes({0, 0, 100, 100}, 1.0, 10.0, 1.0, inf).valid());
    EXPECT_FALSE(LogAxes({0, 0, 100, 100}, 1.0, 10.0, 1.0, 10.0).map(0.0, 1.0));
}

TEST(LogChartGeometry, GridLinesAndLabels)
{
    const PlotRect plot = calcPlotRect(kChart, kChartAllParts);
    // X 100 .. 3000: lines up to 3000 itself.
    {
        const LogAxes axes(plot, 100.0, 3000.0, 1.0, 300.0);
        const auto lines = xGridLines(axes);
        EXPECT_EQ(values(lines),
                  (std::vector<double>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 2000, 3000}));
        EXPECT_EQ(lines.front().mantissa, 1);
        EXPECT_EQ(lines.front().exponent, 2);
        EXPECT_EQ(lines.front().pos, plot.left);
        EXPECT_EQ(lines[9].mantissa, 1);
        EXPECT_EQ(lines[9].exponent, 3);
        EXPECT_EQ(lines.back().pos, plot.right);
    }
    // X max 1000: the bound is exclusive, the last line is 900.
    {
        const LogAxes axes(plot, 100.0, 1000.0, 1.0, 300.0);
        EXPECT_EQ(values(xGridLines(axes)).back(), 900.0);
    }
    // Y 0.01 .. 100: negative exponents, the last line is 90.
    {
        const LogAxes axes(plot, 100.0, 3000.0, 0.01, 100.0);
        const auto lines = yGridLines(axes);
        ASSERT_EQ(lines.size(), 36u);
        EXPECT_DOUBLE_EQ(lines.front().value, 0.01);
        EXPECT_EQ(lines.front().exponent, -2);
        EXPECT_EQ(lines.front().pos, plot.bottom);
        EXPECT_NEAR(lines.back().value, 90.0, 1e-9);
        std::vector<int> decades;
        for (const GridLine& l : lines)
            if (l.mantissa == 1)
                decades.push_back(l.exponent);
        EXPECT_EQ(decades, (std::vector<int>{-2, -1, 0, 1}));
    }
    EXPECT_TRUE(xGridLines(LogAxes(plot, -1.0, 10.0, 1.0, 10.0)).empty());
}

TEST(LogChartGeometry, SeriesSkipsPointsWithoutPlace)
{
    const LogAxes axes({50, 22, 350, 522}, 1.0, 100.0, 7.0, 60.0);
    // The undervoltage curve starts at 0 %: that point has no place.
    const std::vector<CurvePoint> points = curvePoints(CurveTable::Single, kUndervoltageRecord, 1.0);
    const auto mapped = mapSeries(axes, points);
    EXPECT_EQ(mapped.size(), points.size() - 1);
    const std::vector<CurvePoint> odd{{100.0, 0.0}, {std::nan(""), 1.0}, {10.0, -1.0}, {10.0, 10.0}};
    EXPECT_EQ(mapSeries(axes, odd).size(), 1u);
}

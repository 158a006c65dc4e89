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

namespace {

// Glyphs as boxes: 8 x 10 pixels of ink in the text font, 6 x 7 in the
// exponent font, standing on the baseline.
TextBox boxes(const QString& text, LabelFont font)
{
    const int w = font == LabelFont::Text ? 8 : 6;
    const int h = font == LabelFont::Text ? 10 : 7;
    const int n = int(text.size());
    return TextBox{{0, -h, n * w, 0}, n * w + 1, h + 2, 3};
}

std::vector<QString> texts(const ChartLayout& layout, ChartLabel::Kind kind)
{
    std::vector<QString> out;
    for (const ChartLabel& l : layout.labels)
        if (l.kind == kind)
            out.push_back(l.text);
    return out;
}

} // namespace

TEST(LogChartLabels, DecadesStayAndCrowdedDigitsGo)
{
    const ChartTexts titles{"T-C Curve", "Current [%]", "Time [sec]"};
    // Wide: every digit 2 to 6 of both axes is labelled.
    const ChartLayout wide =
        layoutChart({0, 0, 1600, 1600}, kChartAllParts, 10.0, 1000.0, 1.0, 100.0, titles, boxes);
    EXPECT_EQ(texts(wide, ChartLabel::Kind::Decade).size(), 4u);
    EXPECT_EQ(texts(wide, ChartLabel::Kind::Tick).size(), 20u);
    // Narrow: four decades on 200 pixels keep every decade and drop digits.
    const ChartLayout narrow =
        layoutChart({0, 0, 280, 420}, kChartAllParts, 10.0, 100000.0, 0.01, 100.0, titles, boxes);
    EXPECT_EQ(texts(narrow, ChartLabel::Kind::Exponent),
              (std::vector<QString>{"-2", "-1", "0", "1", "1", "2", "3", "4"}));
    const auto ticks = texts(narrow, ChartLabel::Kind::Tick);
    EXPECT_LT(ticks.size(), 40u);
    EXPECT_GT(ticks.size(), 0u);
    for (const ChartLayout* layout : {&wide, &narrow}) {
        const auto& labels = layout->labels;
        for (size_t i = 0; i < labels.size(); ++i) {
            EXPECT_FALSE(closerThan(labels[i].ink, layout->plot, 1)) << labels[i].text.toStdString();
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(closerThan(labels[i].ink, labels[j].ink, 1))
                    << labels[i].text.toStdString() << " / " << labels[j].text.toStdString();
            // An exponent stands right of its "10", its foot halfway up it.
            if (labels[i].kind == ChartLabel::Kind::Decade) {
                const ChartLabel& base = labels[i];
                const ChartLabel& e = labels[i + 1];
                EXPECT_EQ(e.ink.left, base.ink.right + 1);
                EXPECT_EQ(e.ink.bottom, base.ink.top + 5);
            }
        }
    }
}

TEST(LogChartLabels, WideYLabelsMoveThePlotRight)
{
    // A Y title and decades of two-digit exponents need more than the 50
    // pixels the plot usually leaves.
    const ChartTexts titles{"", "", "Time [sec]"};
    const ChartLayout layout = layoutChart({0, 0, 400, 600}, kChartYTitle | kChartYTitleVertical, 10.0, 100.0,
                                           1e-12, 1e-10, titles, boxes);
    // Title 2 + 12 + 0 + gap 2, "10" 16, gap 1, "-12" 18, gap to the axis 2.
    EXPECT_EQ(layout.plot.left, 2 + 12 + 2 + 16 + 1 + 18 + 2);
    const ChartLayout usual = layoutChart({0, 0, 400, 600}, kChartAllParts, 10.0, 100.0, 1.0, 10.0,
                                          ChartTexts{"", "", "Y"}, boxes);
    EXPECT_EQ(usual.plot, calcPlotRect({0, 0, 400, 600}, kChartAllParts));
}

/*
 * Exercises a chart container in memory: ownership of the charts, the vertical layout, the shared
 * sample window, cursor positions and the limits for trackers. Charts are handed over as
 * unique_ptr and then reached through GetChart by index, where hidden charts keep their place.
 * Calls on the container pass their result down into chart fields such as m_rectChart,
 * m_nWindowStart and m_rectLeftLine, and the tests read it back there.
 */
#include "chart/Glyndt.h"
#include "common/Archive.h"
#include "common/UserMessages.h"
#include "support/UiRecorder.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// A chart that reports its deletion.
struct ProbeChart : CMLineChart {
    // The counter belongs to the test and has to outlive the chart, so it is declared before the
    // container.
    explicit ProbeChart(int* deleted) : m_deleted(deleted) {}
    ~ProbeChart() override { ++*m_deleted; }
    int* m_deleted;
};

std::unique_ptr<CMLineChart> chart(int weight, bool visible = true, int samples = 100)
{
    auto c = std::make_unique<CMLineChart>();
    c->m_nHeightWeight = weight;
    c->m_bVisible = visible;
    c->m_nSampNum = samples;
    return c;
}

} // namespace

TEST(ChartContainer, OwnsAndDeletesItsCharts)
{
    int deleted = 0;
    {
        CGlyndtChart c;
        for (int i = 0; i < 3; ++i)
            c.AddChart(std::make_unique<ProbeChart>(&deleted));
        // A null chart is ignored and not stored, so the count stays at 3.
        c.AddChart(nullptr);
        EXPECT_EQ(c.GetChartCount(), 3);
        CMLineChart* last = c.GetChart(2);
        c.RemoveChart(1);
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(c.GetChartCount(), 2);
        EXPECT_EQ(c.GetChart(1), last);  // the gap closes
        // An index outside the list removes nothing, and GetChart answers it with null.
        c.RemoveChart(5);
        c.RemoveChart(-1);
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(c.GetChart(2), nullptr);
    }
    EXPECT_EQ(deleted, 3);
}

TEST(ChartContainer, LoadReplacesAndDeletesTheChartsItHeld)
{
    CGlyndtChart src;
    src.AddChart(std::make_unique<CMLineChart>());
    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    Archive out(&buf, Archive::Store);
    src.Serialize(out);
    // Both archives share the buffer's position, so it has to go back to the start before loading.
    buf.seek(0);

    int deleted = 0;
    CGlyndtChart c;
    c.AddChart(std::make_unique<ProbeChart>(&deleted));
    c.AddChart(std::make_unique<ProbeChart>(&deleted));
    Archive in(&buf, Archive::Load);
    c.Serialize(in);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(c.GetChartCount(), 1);
}

TEST(ChartContainer, LayoutStacksVisibleChartsByWeight)
{
    CGlyndtChart c;
    c.AddChart(chart(100));
    c.AddChart(chart(100, false));
    c.AddChart(chart(100));
    c.AddChart(chart(100));
    // The height 318 grows by one for each of the three visible charts, giving 321. The bands are
    // 101, 101 and 119 high, the last one taking what is left. They start at 0 and not at the
    // given top of 50; the hidden chart gets no band.
    EXPECT_EQ(c.Move(CRect(10, 50, 410, 368)), 321u);
    EXPECT_EQ(c.GetChart(0)->m_rectChart, CRect(10, 0, 410, 101));
    EXPECT_EQ(c.GetChart(2)->m_rectChart, CRect(10, 101, 410, 202));
    EXPECT_EQ(c.GetChart(3)->m_rectChart, CRect(10, 202, 410, 321));
    EXPECT_EQ(c.m_rectWork, CRect(10, 202, 410, 321));
    // The returned rectangle is the band of the last visible chart, as in m_rectWork.
    EXPECT_EQ(c.MoveRect(CRect(10, 50, 410, 368)), CRect(10, 202, 410, 321));
    // The plot follows the band.
    // Title above, sample numbers and X-axis title below.
    EXPECT_EQ(c.GetPlotRect(3), CRect(45, 202 + 4 + 18, 410 - 3, 321 - 4 - 18 - 18));
}

// Without charts the layout calls return zero or an empty rectangle. If charts exist but none is
// visible, Move shows the first one again together with its series, so that something can be
// drawn; the second stays hidden.
TEST(ChartContainer, NoVisibleChartBringsBackTheFirst)
{
    CGlyndtChart empty;
    EXPECT_EQ(empty.Move(CRect(0, 0, 100, 100)), 0u);
    EXPECT_EQ(empty.MoveRect(CRect(0, 0, 100, 100)), CRect());
    EXPECT_EQ(empty.GetSampNum(), 0);
    EXPECT_EQ(empty.CalcPlotRect(), CRect());

    CGlyndtChart c;
    c.AddChart(chart(30, false));
    c.AddChart(chart(30, false));
    c.GetChart(0)->m_bSeriesVisible.fill(false);
    EXPECT_EQ(c.CalcPlotRect(), CRect());
    EXPECT_EQ(c.Move(CRect(0, 0, 200, 80)), 81u);
    EXPECT_TRUE(c.GetChart(0)->m_bVisible);
    EXPECT_TRUE(c.GetChart(0)->m_bSeriesVisible[39]);
    EXPECT_FALSE(c.GetChart(1)->m_bVisible);
    EXPECT_EQ(c.CalcPlotRect(), c.GetChart(0)->m_rectPlot);
}

TEST(ChartContainer, WindowIsSharedAndBounded)
{
    CGlyndtChart c;
    c.AddChart(chart(10, true, 5400));
    c.AddChart(chart(10, false, 99));
    // SetWindow clamps to 0..5400; the hidden chart's 99 samples do not lower the limit.
    c.SetWindow(-5, 9999);
    EXPECT_EQ(c.GetPos(), 0);
    EXPECT_EQ(c.m_nWindowEnd, 5400);
    // Both ends count, so 0 to 5400 is 5401 wide.
    EXPECT_EQ(c.GetWindowWidth(), 5401);
    c.SetWindow(5371, 5399);
    // Moving keeps the width: 5371..5399 spans 29 samples, the end stops at 5400 and the start
    // follows to 5372.
    c.MoveWindow(50);
    EXPECT_EQ(c.GetPos(), 5372);
    EXPECT_EQ(c.m_nWindowEnd, 5400);
    c.SetWindow(5, 104);
    // To the left the start stops at 1, not at 0 as in SetWindow, and the width of 100 is kept.
    c.MoveWindow(-10);
    EXPECT_EQ(c.GetPos(), 1);
    EXPECT_EQ(c.m_nWindowEnd, 100);
    // The hidden chart receives the window too.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(c.GetChart(i)->m_nWindowStart, 1);
        EXPECT_EQ(c.GetChart(i)->m_nWindowEnd, 100);
    }
    c.SetWindow(300, 200);  // taken as given
    // A reversed window is not swapped: 200 - 300 + 1 is -99.
    EXPECT_EQ(c.GetWindowWidth(), -99);
}

TEST(ChartContainer, PresetContainer)
{
    CFRChart c;
    ASSERT_EQ(c.GetChartCount(), 1);
    const CMLineChart& p = *c.GetChart(0);
    EXPECT_EQ(c.GetPos(), 0);
    // The last index of 5400 samples, counted from 0.
    EXPECT_EQ(c.m_nWindowEnd, 5399);
    EXPECT_EQ(p.m_nWindowEnd, 5399);
    EXPECT_EQ(c.GetSampNum(), 5400);
    EXPECT_EQ(p.m_nFlags, 1u | 2u | 16u);
    EXPECT_EQ(p.m_strYTitle, "Voltage");
    EXPECT_EQ(p.m_dYMin, -32767.0);
    EXPECT_EQ(p.m_dYMax, 32767.0);
    EXPECT_EQ(p.m_crSeries[0], RGB(255, 0, 0));
    EXPECT_EQ(p.m_nYGrid, 1);
    EXPECT_EQ(p.m_nDecimals, 0);
    EXPECT_EQ(p.m_nHeightWeight, 50);
    EXPECT_EQ(p.m_nXLabels, 9);
}

TEST(ChartContainer, CursorLinesReachOnlyVisibleCharts)
{
    CGlyndtChart c;
    c.AddChart(chart(10));
    c.AddChart(chart(10, false));
    c.SetLeftLinePos(CRect(120, 0, 120, 0));
    c.SetRightLinePos(CRect(300, 0, 301, 0));
    EXPECT_EQ(c.GetChart(0)->m_rectLeftLine, CRect(120, 0, 120, 0));
    EXPECT_EQ(c.GetChart(0)->m_rectRightLine, CRect(300, 0, 301, 0));
    // The hidden chart keeps its empty rectangle.
    EXPECT_EQ(c.GetChart(1)->m_rectLeftLine, CRect());
}

TEST(ChartContainer, PositionData)
{
    CGlyndtChart c;
    c.AddChart(chart(10));
    c.AddChart(chart(10));
    c.GetChart(0)->m_Series[0] = {1.0, 2.0, 3.0};
    c.GetChart(1)->m_Series[1] = {4.0, 5.0};
    const CMLineChart& a = *c.GetChart(0);
    EXPECT_EQ(a.GetPositionData(0, 0), 1.0);
    EXPECT_EQ(a.GetPositionData(2, 0), 3.0);
    EXPECT_EQ(a.GetPositionData(3, 0), 3.0);  // the size reads the last element
    EXPECT_EQ(a.GetPositionData(0, 1), 0.0);  // empty series
    // Only a position equal to the size falls back to the last element; one beyond it gives 0.0,
    // as does a series index of 40.
    EXPECT_EQ(a.GetPositionData(4, 0), 0.0);
    EXPECT_EQ(a.GetPositionData(0, 40), 0.0);
    EXPECT_EQ(c.SetLeftLinePos(1, 1), 5.0);  // series n of chart n
    // There is no chart 7, so the result is 0.0.
    EXPECT_EQ(c.SetLeftLinePos(1, 7), 0.0);
}

// Only left and right are adjusted; top and bottom pass through. A tracker that leaves the plot is
// set to a strip one pixel wide at the edge it crossed. In the last case both edges are crossed,
// and the right one decides: 499 to 500.
TEST(ChartContainer, TrackerRangeStaysInsideThePlot)
{
    CGlyndtChart none;
    EXPECT_EQ(none.LimitTrackerRange(CRect(1, 2, 3, 4)), CRect(1, 2, 3, 4));

    CGlyndtChart c;
    c.AddChart(chart(10));
    c.GetChart(0)->m_rectPlot = CRect(45, 10, 500, 90);
    struct Case {
        CRect in, out;
    } cases[] = {
        {CRect(100, 0, 101, 300), CRect(100, 0, 101, 300)},
        {CRect(20, 0, 21, 300), CRect(45, 0, 46, 300)},
        {CRect(600, 5, 601, 6), CRect(499, 5, 500, 6)},
        {CRect(10, 0, 900, 1), CRect(499, 0, 500, 1)},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c.LimitTrackerRange(k.in), k.out) << k.in.left;
}

TEST(ChartContainer, TrackerReportsTheRectangleItIsGiven)
{
    UiRecorder ui;
    CHTrendTracker t;
    t.m_rect = CRect(1, 2, 3, 4);
    CHTrendTracker copy(t);
    EXPECT_EQ(copy.m_rect, t.m_rect);
    // Calling through the base class checks that OnChangedRect is overridden. The box shows the
    // rectangle passed in, not the 1, 2, 3, 4 held in m_rect.
    CRectTracker& base = copy;
    base.OnChangedRect(CRect(10, 20, 30, 40));
    EXPECT_EQ(ui.boxTexts(), QStringList{"rect.top : 20,\n rect.left : 10, \n rect.right: 30,\n rect.bottom : 40"});
}

/*
 * Checks the chart geometry helpers with plain numbers: pixel truncation, sample-to-pixel mapping,
 * grid, tick and label positions, the stacking of bands and the moving of windows. Apart from the
 * last one, the tests compare returned values with worked-out ones, often from a table of cases
 * whose streamed suffix tells which row failed. The last test compares pictures instead: it draws
 * a raw polyline and its reduced form and expects identical images.
 */
#include "chart/ChartMath.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace glyndt;

TEST(ChartMath, ToPixelTruncatesAndStaysDefined)
{
    struct Case {
        double in;
        int out;
    } cases[] = {
        {2.9, 2}, {-2.9, -2}, {0.0, 0}, {1e300, 1 << 24}, {-1e300, -(1 << 24)},
        {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 1 << 24},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toPixel(c.in), c.out) << c.in;
}

TEST(ChartMath, ScaleMapMapsSamplesAndValues)
{
    // Plot 100..300 wide 200, 10..110 high 100; 5 samples, range -10..10.
    const ScaleMap map(CRect(100, 10, 300, 110), 5, -10.0, 10.0);
    // Five samples leave four gaps, so dx is 200 / 4 = 50; the factor is 100 pixels / 20 units =
    // 5.
    EXPECT_DOUBLE_EQ(map.dx(), 50.0);
    EXPECT_DOUBLE_EQ(map.factor(), 5.0);
    // y counts up from the bottom edge: 0.39 lies 10.39 above the minimum, 10.39 * 5 = 51.95 is
    // cut to 51, and 110 - 51 = 59.
    struct Case {
        int i;
        double v;
        int x, y;
    } cases[] = {
        {0, -10.0, 100, 110}, {4, 10.0, 300, 10}, {1, 0.0, 150, 60}, {2, 0.39, 200, 59},
        {3, -10.5, 250, 112},  // below the minimum: truncated toward zero, not down
        {2, 30.0, 200, -90},  // off the plot is left to the clipping
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.x(c.i), c.x) << c.i;
        EXPECT_EQ(map.y(c.v), c.y) << c.v;
    }
}

TEST(ChartMath, ScaleMapDegenerateWindowAndRange)
{
    const ScaleMap one(CRect(10, 0, 110, 50), 1, 5.0, 5.0);
    EXPECT_EQ(one.x(0), 10);
    EXPECT_EQ(one.x(1), 110);  // a single sample spans the plot
    EXPECT_EQ(one.y(5.0), 50);  // no range: every value on the bottom
    EXPECT_EQ(one.y(1e9), 50);
    EXPECT_EQ(ScaleMap::verticalFactor(100, 0.0, 0.0), 0.0);
    EXPECT_EQ(ScaleMap::verticalFactor(100, 0.0, 4.0), 25.0);
}

TEST(ChartMath, GridPositionsDivideIntoEqualParts)
{
    // count lines make count + 1 parts: 100 / 4 = 25 gives 45 + 25, 45 + 50 and 45 + 75. The edges
    // themselves get no line.
    struct Case {
        int origin, extent, count;
        std::vector<int> out;
    } cases[] = {
        {0, 100, 1, {50}},
        {45, 100, 3, {70, 95, 120}},
        {10, 10, 2, {13, 16}},  // trunc(10/3)=3, trunc(20/3)=6
        {0, 100, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gridPositions(c.origin, c.extent, c.count), c.out) << c.count;
}

TEST(ChartMath, TickMarksMajorAndMinor)
{
    // The extent is cut into 2 * 3 = 6 parts of 20 pixels. Every third inner mark is a major one,
    // 6 long, the others are 3 long, and both ends are left out.
    EXPECT_EQ(tickMarks(0, 120, 2, 3),
              (std::vector<Tick>{{20, 3}, {40, 3}, {60, 6}, {80, 3}, {100, 3}}));
    EXPECT_EQ(tickMarks(10, 100, 4, 1), (std::vector<Tick>{{35, 6}, {60, 6}, {85, 6}}));
    EXPECT_TRUE(tickMarks(0, 100, 3, 0).empty());
    EXPECT_TRUE(tickMarks(0, 100, 0, 5).empty());
}

TEST(ChartMath, XLabelsFollowTheWindow)
{
    // Labels stand 900 / 9 = 100 pixels apart, beginning at the window's start; its end gets no
    // label of its own.
    struct Case {
        int start, end, labels, width;
        std::vector<XLabel> out;
    } cases[] = {
        {1, 5400, 9, 900, {{1, 0}, {600, 100}, {1200, 200}, {1800, 300}, {2400, 400}, {3000, 500},
                           {3600, 600}, {4200, 700}, {4800, 800}}},
        {10, 13, 9, 300, {{10, 0}, {11, 100}, {12, 200}}},  // fewer samples than labels
        {7, 7, 9, 300, {{7, 0}}},                           // one-sample window: one label
        {1, 100, 0, 300, {}},
        {20, 10, 9, 300, {}},  // start above end draws no intermediate label
    };
    for (const Case& c : cases)
        EXPECT_EQ(xLabels(c.start, c.end, c.labels, c.width), c.out) << c.start << ".." << c.end;
}

TEST(ChartMath, YLabelsBetweenTheEnds)
{
    const auto labels = yLabels(-10.0, 10.0, 3, 100);
    // Stops the test here on a wrong count, since the loop below indexes three entries.
    ASSERT_EQ(labels.size(), 3u);
    const double values[] = {-5.0, 0.0, 5.0};
    const int offsets[] = {25, 50, 75};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(labels[i].value, values[i]);
        EXPECT_EQ(labels[i].offset, offsets[i]);
    }
    EXPECT_TRUE(yLabels(0, 1, 0, 100).empty());
}

TEST(ChartMath, StackBands)
{
    // Bands begin at y 0 whatever the top of r is. With several charts the last one also gets the
    // 18 reserved pixels: for weights 10 and 30 in 418, 400 * 30 / 40 = 300, plus 1, plus 18,
    // makes 319, from 101 to 420.
    struct Case {
        std::vector<int> weights;
        CRect r;
        std::vector<CRect> bands;
    } cases[] = {
        // Three of weight 100 in 318 pixels: 100 each, the last 18 taller.
        {{100, 100, 100}, CRect(0, 0, 500, 318),
         {CRect(0, 0, 500, 101), CRect(0, 101, 500, 202), CRect(0, 202, 500, 321)}},
        // One chart below the height takes it all, plus one pixel.
        {{50}, CRect(5, 40, 300, 240), {CRect(5, 0, 300, 201)}},
        // Weights reaching the height: each its weight plus one.
        {{150, 60}, CRect(0, 0, 100, 200), {CRect(0, 0, 100, 151), CRect(0, 151, 100, 230)}},
        // Unequal weights share the height less 18 pixels.
        {{10, 30}, CRect(0, 0, 10, 418), {CRect(0, 0, 10, 101), CRect(0, 101, 10, 420)}},
        // Weights of zero never divide by zero.
        {{0, 0}, CRect(0, 0, 10, 100), {CRect(0, 0, 10, 1), CRect(0, 1, 10, 20)}},
        {{}, CRect(0, 0, 10, 100), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stackBands(c.weights, c.r), c.bands) << c.weights.size() << " charts";
}

TEST(ChartMath, Windows)
{
    EXPECT_EQ(clampWindow(-5, 9999, 5400), (Window{0, 5400}));
    EXPECT_EQ(clampWindow(20, 10, 5400), (Window{20, 10}));  // not reordered
    // A shift keeps the window's width and stops at sample 1 or at the last sample: 5371..5399
    // moved by 50 advances only by 1, because 5400 is the limit.
    struct Case {
        Window w;
        int delta, samples;
        Window out;
    } cases[] = {
        {{5, 104}, -10, 5400, {1, 100}},
        {{5371, 5399}, 50, 5400, {5372, 5400}},
        {{1, 1000}, 250, 5400, {251, 1250}},
        {{4000, 5000}, 0, 5400, {4000, 5000}},
        {{1, 100}, -50, 5400, {1, 100}},
        {{1, 5400}, 10, 5400, {1, 5400}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shiftWindow(c.w, c.delta, c.samples), c.out) << c.w.start << " by " << c.delta;
}

namespace {

QImage drawPolyline(const std::vector<QPoint>& pts)
{
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    // Width 0 is a cosmetic pen, one pixel wide under any transform.
    p.setPen(QPen(Qt::white, 0));
    p.drawPolyline(pts.data(), int(pts.size()));
    return img;
}

} // namespace

TEST(ChartMath, ColumnReducerDrawsTheSamePixels)
{
    // Many samples per column, some columns with one sample, jumps between columns.
    std::vector<QPoint> raw;
    // Nine samples share each column, and the sign flips every 40 samples. Values stay within
    // 7..57, inside the 64-pixel image.
    for (int i = 0; i < 400; ++i)
        raw.emplace_back(5 + i / 9, 32 + int(25 * std::sin(i * 0.37)) * ((i / 40) % 2 ? 1 : -1));
    raw.emplace_back(60, 3);
    raw.emplace_back(61, 60);
    glyndt::ColumnReducer r;
    for (QPoint p : raw)
        r.add(p);
    const std::vector<QPoint> reduced = r.finish();
    // The samples fill columns 5..49, and 60 and 61 make 47; a column may keep at most four
    // points.
    EXPECT_LE(reduced.size(), 4u * 47u);
    EXPECT_EQ(reduced.front(), raw.front());
    EXPECT_EQ(reduced.back(), raw.back());
    EXPECT_EQ(drawPolyline(reduced), drawPolyline(raw));
}

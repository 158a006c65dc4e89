/*
 * Draws charts into memory images and judges them by their pixels. A test sets up a chart, draw()
 * paints it on a magenta canvas, and the helpers then report the colours in an area, the bounding
 * box of a colour or the value at one point. Expected positions are worked out by hand from the
 * plot rectangle, the sample window and the value range, so a change to margins or rounding moves
 * them. The last test does the same for a whole stack of charts.
 */
#include "chart/Glyndt.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

namespace {

// qRgb gives full alpha, as pixel() does for an RGB32 image, so plain equality is enough to
// compare them.
const QRgb Black = qRgb(0, 0, 0);
const QRgb Grey = qRgb(150, 150, 150);
const QRgb Orange = qRgb(255, 160, 0);
const QRgb Green = qRgb(0, 217, 0);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Yellow = qRgb(255, 255, 0);

QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // Magenta marks the pixels that a chart has not painted.
    img.fill(qRgb(255, 0, 255));
    return img;
}

QImage draw(CMLineChart& chart, int w, int h)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    chart.Draw(p);
    return img;
}

QRgb at(const QImage& img, int x, int y)
{
    return img.pixel(x, y);  // opaque: the images are RGB32
}

std::set<QRgb> colours(const QImage& img, QRect area)
{
    std::set<QRgb> out;
    // bottom() and right() of a QRect are inclusive, 199 and 399 for a 400x200 image, hence the <=
    // in both loops.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            out.insert(at(img, x, y));
    return out;
}

// Bounding box of the pixels that match.
template <typename Pred>
QRect extentWhere(const QImage& img, Pred match)
{
    // Starts as a null rectangle, which the union ignores, so the box grows from the first match.
    // Without a match it stays null, and isEmpty() tells that case.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (match(at(img, x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

QRect extent(const QImage& img, QRgb c)
{
    return extentWhere(img, [c](QRgb p) { return p == c; });
}

// Text in pure blue on black stays (0, 0, b) however it is smoothed.
const COLORREF TextBlue = RGB(0, 0, 255);
QRect textExtent(const QImage& img)
{
    // Zero red and green rule out the magenta canvas and the grey frame, and a blue above zero
    // rules out the black background.
    return extentWhere(img, [](QRgb p) { return qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) > 0; });
}

void saveForViewing(const QImage& img, const char* name)
{
    // Without the environment variable nothing is written. The images are only for looking at; no
    // check depends on them.
    if (const char* dir = std::getenv("GLYNDT_PNG_DIR"))
        img.save(QString::fromLocal8Bit(dir) + "/" + name);
}

// A chart without labels: the plot is x 45..397, y 4..196 in a 400x200 band.
std::unique_ptr<CMLineChart> bareChart()
{
    auto c = std::make_unique<CMLineChart>();
    // With no flags the plot is 352 wide and 192 high, the two numbers that the expected positions
    // in the tests using this chart come from.
    c->m_nFlags = 0;
    c->Move(CRect(0, 0, 400, 200));
    return c;
}

} // namespace

TEST(ChartRender, DefaultChartDrawsBackgroundFrameAndCursorLinesOnly)
{
    CMLineChart c;
    c.Move(CRect(0, 0, 400, 200));
    c.SetLeftLinePos(CRect(100, 0, 100, 0));
    c.SetRightLinePos(CRect(200, 0, 200, 0));
    // Samples are present but m_bDrawPlot keeps its default, so the colour set below must not gain
    // a series colour.
    c.m_Series[0] = {1, 2, 3};
    const QImage img = draw(c, 400, 200);
    saveForViewing(img, "default.png");
    // Title, sample numbers and X-axis title leave the plot 45..397 x 22..160.
    EXPECT_EQ(c.GetPlotRect(), CRect(45, 22, 397, 160));
    // The missing magenta shows that the background covers the whole image.
    EXPECT_EQ(colours(img, img.rect()), (std::set<QRgb>{Black, Grey, Orange, Green}));
    // A QRect built from two points includes both corners, so these are the first and last painted
    // pixels. The cursor lines are two pixels wide: position 100 paints columns 99 and 100.
    EXPECT_EQ(extent(img, Grey), QRect(QPoint(44, 18), QPoint(397, 163)));
    EXPECT_EQ(extent(img, Orange), QRect(QPoint(99, 20), QPoint(100, 161)));
    EXPECT_EQ(extent(img, Green), QRect(QPoint(199, 20), QPoint(200, 161)));
    EXPECT_EQ(at(img, 150, 100), Black);
}

TEST(ChartRender, LineFollowsTheScaledSamples)
{
    auto c = bareChart();
    c->m_bDrawPlot = true;
    c->m_crSeries[0] = RGB(255, 0, 0);
    // Window 1..5 has four gaps of 352 / 4 = 88 pixels, and the range 0..10 gives 192 / 10 = 19.2
    // pixels per unit. The value 5 therefore lies at 196 - 96 = 100.
    c->m_Series[0] = {0, 10, 5, 5, 0};
    c->m_nWindowStart = 1;
    c->m_nWindowEnd = 5;
    c->m_dYMin = 0;
    c->m_dYMax = 10;
    const QImage img = draw(*c, 400, 200);
    saveForViewing(img, "line.png");
    // x = 45 + i * 88, y = 196 - trunc(19.2 * v)
    for (QPoint p : {QPoint(45, 196), QPoint(133, 4), QPoint(221, 100), QPoint(265, 100),
                     QPoint(309, 100), QPoint(397, 196), QPoint(89, 100)})
        EXPECT_EQ(at(img, p.x(), p.y()), Red) << p.x() << "," << p.y();
    // x 265 is halfway along the flat stretch from 221 to 309, so black above and below means the
    // line is one pixel thick.
    EXPECT_EQ(at(img, 265, 99), Black);
    EXPECT_EQ(at(img, 265, 101), Black);
    EXPECT_EQ(extent(img, Red), QRect(QPoint(45, 4), QPoint(397, 196)));
}

TEST(ChartRender, LineStopsAtTheLastSample)
{
    auto c = bareChart();
    c->m_bDrawPlot = true;
    c->m_crSeries[0] = RGB(255, 0, 0);
    // The spacing follows the window, not the number of samples: three samples in a window of five
    // end at 45 + 2 * 88 = 221 instead of stretching to 397.
    c->m_Series[0] = {5, 5, 5};
    c->m_nWindowStart = 1;
    c->m_nWindowEnd = 5;
    c->m_dYMin = 0;
    c->m_dYMax = 10;
    const QImage img = draw(*c, 400, 200);
    EXPECT_EQ(extent(img, Red), QRect(QPoint(45, 100), QPoint(221, 100)));
}

TEST(ChartRender, LongSeriesDrawsEveryExtreme)
{
    // 200000 samples on a 352-pixel plot: single-sample spikes must still show.
    auto c = bareChart();
    c->m_bDrawPlot = true;
    c->m_crSeries[0] = RGB(255, 0, 0);
    // About 568 samples share each pixel column, so a line that took only some of them would lose
    // a spike. The flat zeros lie at y 100, and the spikes reach the plot's edges at 4 and 196.
    c->m_Series[0].assign(200000, 0.0);
    c->m_Series[0][100000] = 10.0;
    c->m_Series[0][150001] = -10.0;
    c->m_nWindowStart = 1;
    c->m_nWindowEnd = 200000;
    const QImage img = draw(*c, 400, 200);
    const QRect red = extent(img, Red);
    EXPECT_EQ(red.top(), 4);
    EXPECT_EQ(red.bottom(), 196);
    // The spike falls at 45 + 176 = 221. Row 20 lies between its tip at 4 and the zero line at
    // 100, so the stroke must cross it.
    EXPECT_EQ(at(img, 45 + int(100000 * (352.0 / 199999)), 20), Red);
}

TEST(ChartRender, StepModeDrawsAdjacentBarsAndNoLine)
{
    auto c = bareChart();
    c->m_bDrawPlot = true;
    c->m_bStepMode = true;
    c->m_crSeries[0] = RGB(255, 255, 0);
    // The gaps are 352 / 3 = 117.33 pixels, so the two ones start at 45 + 117 = 162 and 45 + 234 =
    // 279. Each bar reaches to the next sample, and the zeros draw nothing.
    c->m_Series[0] = {0, 1, 1, 0};
    c->m_nWindowStart = 1;
    c->m_nWindowEnd = 4;
    c->m_dYMin = -1;
    c->m_dYMax = 1;
    const QImage img = draw(*c, 400, 200);
    saveForViewing(img, "step.png");
    // Bars from x(1) = 162 to x(3) = 279 and on to x(4) = 397; margin trunc(0.2 * 192) = 38.
    EXPECT_EQ(extent(img, Yellow), QRect(QPoint(162, 42), QPoint(396, 157)));
    // A single colour in the whole box means no gap or outline between neighbouring bars.
    EXPECT_EQ(colours(img, QRect(QPoint(162, 42), QPoint(396, 157))), std::set<QRgb>{Yellow});
}

TEST(ChartRender, DoubleBufferDrawsTheSamePicture)
{
    // Both charts come from one recipe and differ only in the buffering flag, so any difference in
    // the images comes from the buffer.
    auto make = [](bool buffered) {
        auto c = std::make_unique<CMLineChart>();
        c->m_bDoubleBuffer = buffered;
        c->m_bDrawTitles = c->m_bDrawTicks = c->m_bDrawPlot = c->m_bDrawGridLines = true;
        c->m_bDrawGridTicks = true;
        c->m_nXGrid = 4;
        c->m_nYGrid = 3;
        c->m_nXMinorTicks = 2;
        c->m_nYMinorTicks = 2;
        c->m_nXLabels = 5;
        c->m_nYLabels = 1;
        for (int i = 0; i < 300; ++i)
            c->m_Series[0].push_back(8 * std::sin(i / 20.0));
        c->m_crSeries[0] = RGB(0, 200, 255);
        c->m_nWindowStart = 1;
        c->m_nWindowEnd = 300;
        // The chart sits away from the canvas origin, so a buffer copied back to the wrong place
        // would show.
        c->Move(CRect(20, 50, 420, 250));
        c->SetLeftLinePos(CRect(200, 0, 200, 0));
        c->SetRightLinePos(CRect(300, 0, 300, 0));
        return c;
    };
    auto direct = make(false);
    auto buffered = make(true);
    const QImage a = draw(*direct, 440, 300);
    const QImage b = draw(*buffered, 440, 300);
    saveForViewing(b, "buffered.png");
    EXPECT_EQ(a, b);
    EXPECT_EQ(at(b, 10, 10), qRgb(255, 0, 255));  // nothing outside the chart
    // The buffer's drawing context must not outlive the call to Draw.
    EXPECT_EQ(buffered->m_pMemDC, nullptr);
}

TEST(ChartRender, YLabelsRaiseASmallMaximum)
{
    auto c = bareChart();
    c->m_nFlags = CMLineChart::FlagYLabels;
    c->m_bDrawTicks = true;
    c->m_dYMax = 0.3;
    draw(*c, 400, 200);
    // Drawing changes the chart itself here: a maximum of 0.3 becomes 0.5, and a second draw must
    // leave it there.
    EXPECT_EQ(c->m_dYMax, 0.5);
    draw(*c, 400, 200);
    EXPECT_EQ(c->m_dYMax, 0.5);

    c->m_dYMax = 0.3;
    c->m_nFlags = 0;
    draw(*c, 400, 200);
    EXPECT_EQ(c->m_dYMax, 0.3);  // only drawn labels move it
}

TEST(ChartRender, LowPlotJoinsTheYLabels)
{
    // A plot of 20 pixels or less shows "min~max" as one label, so it reaches
    // further left than the separate labels of a taller plot.
    auto leftmostText = [](int bandHeight) {
        auto c = std::make_unique<CMLineChart>();
        c->m_nFlags = CMLineChart::FlagYLabels;
        c->m_bDrawTicks = true;
        c->m_bDrawTitles = true;  // plot from x = 110, room for the labels
        c->m_crText = TextBlue;
        c->Move(CRect(0, 0, 400, bandHeight));
        const QImage img = draw(*c, 400, 200);
        return textExtent(img);
    };
    const QRect low = leftmostText(28);   // plot 20 high
    const QRect tall = leftmostText(29);  // plot 21 high
    // The joined label has to begin more than ten pixels further left, not just differ by a pixel
    // or so.
    EXPECT_LT(low.left(), tall.left() - 10);
    EXPECT_LE(low.bottom(), 4 + 20 + 4);
}

TEST(ChartRender, FixedLeftLabelStaysInItsOwnBand)
{
    auto c = std::make_unique<CMLineChart>();
    c->m_nFlags = CMLineChart::FlagYLabels;
    c->m_bDrawTicks = true;
    c->m_bFixedLeft = true;
    c->m_nFixedLeft = 60;
    c->m_crText = TextBlue;
    c->Move(CRect(0, 200, 400, 300));
    EXPECT_EQ(c->GetPlotRect().left, 60);
    const QImage img = draw(*c, 400, 300);
    const QRect text = textExtent(img);
    // A null box has its right edge at -1 and would pass the last check below, so missing text
    // must stop the test first.
    ASSERT_FALSE(text.isEmpty());
    EXPECT_GE(text.top(), 200);
    EXPECT_GE(text.left(), 44);
    EXPECT_LT(text.right(), 60);
}

TEST(ChartRender, StackOfAnalogAndDigitalCharts)
{
    // The shape Ondrix builds: analog charts with titles and labels, then
    // stepped digital charts, sample numbers under the last one only.
    CFRChart stack;
    // Empties the new stack, so that the charts added below get the indices 0 to 4.
    stack.RemoveChart(0);
    const int n = 1200;
    const COLORREF colours[] = {RGB(255, 80, 80), RGB(80, 255, 80), RGB(80, 160, 255)};
    for (int ch = 0; ch < 3; ++ch) {
        auto c = std::make_unique<CMLineChart>();
        c->m_nFlags &= ~unsigned(1 | 4 | 8 | 32);
        c->m_strYTitle = QString("I%1").arg(QChar('A' + ch));
        c->m_crSeries[0] = colours[ch];
        c->m_nYGrid = 2;
        c->m_nDecimals = 0;
        c->m_nSampNum = n;
        c->m_nXLabels = 9;
        c->m_nHeightWeight = 100;
        c->m_bDrawPlot = c->m_bDrawTitles = c->m_bDrawTicks = c->m_bDrawGridLines = true;
        // Three sines with a period of 64 samples, a third of a turn apart. Their amplitude grows
        // from 100 to 300 after sample 600, which just fits the range set below.
        for (int i = 0; i < n; ++i)
            c->m_Series[0].push_back(100 * std::sin(2 * M_PI * i / 64.0 - ch * 2 * M_PI / 3) *
                                     (i > 600 ? 3.0 : 1.0));
        c->m_dYMin = -300;
        c->m_dYMax = 300;
        stack.AddChart(std::move(c));
    }
    for (int d = 0; d < 2; ++d) {
        auto c = std::make_unique<CMLineChart>();
        c->m_nFlags = 16;
        c->m_strYTitle = d ? "TRIP" : "PICKUP";
        c->m_crSeries[0] = RGB(255, 255, 0);
        c->m_dYMin = -1;
        c->m_dYMax = 1;
        c->m_nSampNum = n;
        c->m_nHeightWeight = 10;
        c->m_bStepMode = true;
        c->m_bDrawPlot = c->m_bDrawTitles = c->m_bDrawTicks = true;
        // The first digital chart is on for indices 621..899, the second starts 40 later, at 661.
        for (int i = 0; i < n; ++i)
            c->m_Series[0].push_back(i > 620 + 40 * d && i < 900 ? 1.0 : 0.0);
        stack.AddChart(std::move(c));
    }
    stack.GetChart(4)->m_nFlags |= CMLineChart::FlagXLabels;
    stack.SetWindow(1, n);
    const unsigned bottom = stack.Move(CRect(0, 0, 800, 500));
    // The cursor positions are taken from the common plot, so this has to follow Move.
    const CRect plot = stack.CalcPlotRect();
    const int mid = (plot.left + plot.right) / 2;
    stack.SetLeftLinePos(CRect(mid, 0, mid, 0));
    stack.SetRightLinePos(CRect(mid + 100, 0, mid + 100, 0));

    // The image takes its height from what Move returned, not from the 500 pixels asked for.
    QImage img = canvas(800, int(bottom));
    {
        // The block ends the painter before the image is saved and read.
        QPainter p(&img);
        stack.Draw(p);
    }
    saveForViewing(img, "stack.png");
    for (int ch = 0; ch < 3; ++ch) {
        const CMLineChart& c = *stack.GetChart(ch);
        const QRect band = c.m_rectChart.toQRect();
        // The leading :: is needed because the local array of the same name hides the function.
        const std::set<QRgb> seen = ::colours(img, band);
        EXPECT_TRUE(seen.count(toQColor(colours[ch]).rgb())) << ch;
        // The other phases' colours must be absent too, which shows that no line spills into a
        // neighbouring band.
        for (int other = 0; other < 3; ++other) {
            if (other != ch) {
                EXPECT_FALSE(seen.count(toQColor(colours[other]).rgb())) << ch << " " << other;
            }
        }
    }
    EXPECT_TRUE(::colours(img, stack.GetChart(4)->m_rectChart.toQRect()).count(Yellow));
    // The left cursor line has to run through the middle chart as well.
    EXPECT_EQ(at(img, mid, stack.GetChart(1)->m_rectPlot.top + 5), Orange);
}

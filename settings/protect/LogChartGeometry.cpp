/*
 * Works out where a log-log chart draws its frame, grid lines, curve points and labels, in whole
 * device pixels and without painting. LogAxes turns values into pixels, and the grid and series
 * functions go through it, so lines and curves agree. layoutChart runs in two passes: it measures
 * the Y labels on a provisional plot, widens the left margin if they need it, then builds the
 * final axes and places the labels. Text sizes come only from the caller's measure function, so
 * that must use the fonts later used for drawing.
 */
#include "settings/protect/LogChartGeometry.h"

#include <algorithm>
#include <cmath>

namespace protect {

namespace {

// Guards log10: zero, negative numbers, NaN and infinities are turned away.
bool positive(double v)
{
    return std::isfinite(v) && v > 0.0;
}

// Far outside any window, still safe for the painter.
constexpr double kFar = 1.0e6;

int toDevice(double v)
{
    // The clamp comes before the cast because converting a double outside int's range is
    // undefined.
    return int(std::trunc(std::clamp(v, -kFar, kFar)));
}

// Grid values from trunc(10 L0) while below trunc(10 L1), in tenths of a decade.
template <class Pos>
std::vector<GridLine> gridLines(double l0, double l1, int lo, int hi, Pos pos)
{
    std::vector<GridLine> lines;
    // The clamp keeps the cast defined and bounds the loop, at 300 decades either way, close to
    // the range of a double.
    const int first = int(std::clamp(std::trunc(10.0 * l0), -3000.0, 3000.0));
    const int last = int(std::clamp(std::trunc(10.0 * l1), -3000.0, 3000.0));
    for (int k = first; k < last; ++k) {
        // Index k stands for digit m of decade d, not for a logarithm. Floor is needed below 1: k
        // = -9 gives d = -1, m = 1 and the value 0.1, where integer division would give d = 0 and
        // m = -9. Multiples of 10 have m = 0 and stand for no line.
        const int d = int(std::floor(k / 10.0));
        const int m = k - 10 * d;
        if (m == 0)
            continue;
        const double value = m * std::pow(10.0, d);
        const std::optional<int> p = pos(value);
        // The index range is only a rough cut. With l1 = 1.5 the limit is about 31.6, yet k = 14
        // gives 40, which is dropped here by its pixel.
        if (!p || *p < lo || *p > hi)
            continue;
        lines.push_back({*p, m, d, value});
    }
    return lines;
}

} // namespace

PlotRect calcPlotRect(const PlotRect& chart, int flags, int h)
{
    // With a chart of 0, 0, 400, 300, h = 14 and title, X labels and X title on, the plot becomes
    // left 50, top 22, right 387, bottom 246. The left margin is a fixed 50 whatever the flags;
    // layoutChart may move it further right.
    PlotRect p{chart.left + 3, chart.top + 4, chart.right - 3, chart.bottom - 4};
    if (flags & kChartTitle)
        p.top += h + 4;
    if (flags & kChartXLabels)
        p.bottom -= 2 * h + 4;
    p.right -= 10;
    if (flags & kChartXTitle)
        p.bottom -= h + 4;
    p.left = chart.left + 50;
    return p;
}

LogAxes::LogAxes(const PlotRect& plot, double xMin, double xMax, double yMin, double yMax) : m_plot(plot)
{
    if (!positive(xMin) || !positive(xMax) || !positive(yMin) || !positive(yMax))
        return;
    m_lx0 = std::log10(xMin);
    m_lx1 = std::log10(xMax);
    m_ly0 = std::log10(yMin);
    m_ly1 = std::log10(yMax);
    // Equal limits would make px or py divide by zero, and reversed ones would mirror the axis, so
    // both count as invalid.
    m_valid = m_lx1 > m_lx0 && m_ly1 > m_ly0;
}

std::optional<int> LogAxes::px(double x) const
{
    if (!m_valid || !positive(x))
        return std::nullopt;
    // With limits 0.1 to 1000 and a plot from 50 to 450, a decade takes 100 pixels and x = 1 lands
    // on 150. Values beyond the limits are not cut off: 0.01 gives -50, so the painter has to
    // clip.
    const double v = (std::log10(x) - m_lx0) * (m_plot.right - m_plot.left) / (m_lx1 - m_lx0) + m_plot.left;
    return toDevice(v);
}

std::optional<int> LogAxes::py(double y) const
{
    if (!m_valid || !positive(y))
        return std::nullopt;
    // Device y grows downwards, so the distance is taken off the bottom and yMin lies on the lower
    // edge.
    const double v = m_plot.bottom - (std::log10(y) - m_ly0) * (m_plot.bottom - m_plot.top) / (m_ly1 - m_ly0);
    return toDevice(v);
}

std::optional<DevicePoint> LogAxes::map(double x, double y) const
{
    const auto dx = px(x);
    const auto dy = py(y);
    if (!dx || !dy)
        return std::nullopt;
    return DevicePoint{*dx, *dy};
}

std::vector<GridLine> xGridLines(const LogAxes& axes)
{
    if (!axes.valid())
        return {};
    return gridLines(axes.lx0(), axes.lx1(), axes.plot().left, axes.plot().right,
                     [&](double v) { return axes.px(v); });
}

std::vector<GridLine> yGridLines(const LogAxes& axes)
{
    if (!axes.valid())
        return {};
    return gridLines(axes.ly0(), axes.ly1(), axes.plot().top, axes.plot().bottom,
                     [&](double v) { return axes.py(v); });
}

// Points without a logarithm are left out and the order is kept. The result can be shorter than
// the input, so indexes do not correspond, and the neighbours of a dropped point become adjacent.
std::vector<DevicePoint> mapSeries(const LogAxes& axes, std::span<const CurvePoint> points)
{
    std::vector<DevicePoint> out;
    out.reserve(points.size());
    for (const CurvePoint& p : points)
        if (const auto d = axes.map(p.x, p.y))
            out.push_back(*d);
    return out;
}

} // namespace protect

// --- Labels -------------------------------------------------------------

namespace protect {

namespace {

PlotRect moved(const PlotRect& r, int dx, int dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

PlotRect united(const PlotRect& a, const PlotRect& b)
{
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

bool inside(const PlotRect& outer, const PlotRect& r)
{
    return r.left >= outer.left && r.top >= outer.top && r.right <= outer.right && r.bottom <= outer.bottom;
}

// The measured ink is relative to a pen at (0, 0); moving it by the pen position gives the chart
// coordinates that the overlap tests compare.
ChartLabel labelAt(ChartLabel::Kind kind, const QString& text, LabelFont font, const TextBox& box, int x, int y)
{
    return ChartLabel{kind, text, font, x, y, false, moved(box.ink, x, y)};
}

// A decade's "10" and its exponent, the "10" set with its pen at (0, 0).
struct Decade {
    ChartLabel base, exponent;
    PlotRect ink() const { return united(base.ink, exponent.ink); }
    // Moves pen and ink together; moving only the pen would leave the overlap tests with an
    // outdated box.
    void shift(int dx, int dy)
    {
        for (ChartLabel* l : {&base, &exponent}) {
            l->x += dx;
            l->y += dy;
            l->ink = moved(l->ink, dx, dy);
        }
    }
};

Decade decadeLabel(int exponent, const MeasureText& measure)
{
    const QString ten = QStringLiteral("10");
    const TextBox b = measure(ten, LabelFont::Text);
    const QString digits = QString::number(exponent);
    const TextBox e = measure(digits, LabelFont::Exponent);
    // Raised so that its foot stands at half the height of the "10", one
    // pixel clear to the right of it.
    const int height = b.ink.bottom - b.ink.top;
    // For a "10" with ink from -10 to 0 and right edge 14, and an exponent with ink left 1 and
    // bottom 0, the exponent's pen goes to (14, -5): its ink starts at 15 and its foot stands at
    // -5.
    const int x = b.ink.right + 1 - e.ink.left;
    const int y = b.ink.top + height / 2 - e.ink.bottom;
    return Decade{labelAt(ChartLabel::Kind::Decade, ten, LabelFont::Text, b, 0, 0),
                  labelAt(ChartLabel::Kind::Exponent, digits, LabelFont::Exponent, e, x, y)};
}

int width(const PlotRect& r)
{
    return r.right - r.left;
}

// Ink of a label kept this far from the plot's frame.
constexpr int kAxisGap = 2;

} // namespace

bool closerThan(const PlotRect& a, const PlotRect& b, int gap)
{
    // True only if the boxes come within the gap on both axes. With gap 2, a right edge at 10 and
    // a left edge at 11 are too close, while 12 is just clear.
    return a.left < b.right + gap && b.left < a.right + gap && a.top < b.bottom + gap && b.top < a.bottom + gap;
}

ChartLayout layoutChart(const PlotRect& chart, int flags, double xMin, double xMax, double yMin, double yMax,
                        const ChartTexts& texts, const MeasureText& measure)
{
    ChartLayout out;
    PlotRect plot = calcPlotRect(chart, flags);
    const PlotRect room{chart.left + 1, chart.top + 1, chart.right - 1, chart.bottom - 1};

    // The Y title and the Y labels share the room left of the plot.
    const TextBox yTitle = measure(texts.yTitle, LabelFont::Text);
    int labelsFrom = chart.left + 1;
    if ((flags & kChartYTitle) && (flags & kChartYTitleVertical))
        labelsFrom = chart.left + 2 + yTitle.ascent + yTitle.ink.bottom + kLabelGap;
    // Moving the left edge later does not disturb this measurement, since Y grid lines depend only
    // on the plot's top and bottom.
    const LogAxes probe(plot, xMin, xMax, yMin, yMax);
    int widest = 0;
    for (const GridLine& g : yGridLines(probe)) {
        if (g.mantissa == 1)
            widest = std::max(widest, width(decadeLabel(g.exponent, measure).ink()));
        else if (g.mantissa <= 6)
            widest = std::max(widest, width(measure(QString::number(g.mantissa), LabelFont::Text).ink));
    }
    // Only ever moves the edge right. With the chart at 0 and labels starting at 20, a widest
    // label of 24 needs 46 and the edge stays at 50; one of 35 moves it to 57.
    plot.left = std::max(plot.left, labelsFrom + widest + kAxisGap);
    out.plot = plot;
    // Taken after the left edge is final, so titles are centred on the plot rather than on the
    // whole chart.
    const int midX = (plot.left + plot.right) / 2;
    const int midY = (plot.top + plot.bottom) / 2;

    std::vector<ChartLabel> titles;
    if (flags & kChartTitle) {
        const TextBox b = measure(texts.title, LabelFont::Text);
        titles.push_back(labelAt(ChartLabel::Kind::Title, texts.title, LabelFont::Text, b, midX - b.advance / 2,
                                 chart.top + 2 + b.ascent));
    }
    if (flags & kChartXTitle) {
        const TextBox b = measure(texts.xTitle, LabelFont::Text);
        titles.push_back(labelAt(ChartLabel::Kind::XTitle, texts.xTitle, LabelFont::Text, b, midX - b.advance / 2,
                                 chart.bottom - 2 - b.descent));
    }
    if (flags & kChartYTitle) {
        if (flags & kChartYTitleVertical) {
            // Read upwards, centred on the plot's middle; the pen turns
            // with the text, so its ink runs from the pen to the right and up.
            const int x = chart.left + 2 + yTitle.ascent;
            const int y = midY + yTitle.advance / 2;
            // The quarter turn takes an ink point (u, v) to (x + v, y - u), so the text's top
            // becomes the left edge of the box and its right end the top edge.
            ChartLabel l{ChartLabel::Kind::YTitle, texts.yTitle, LabelFont::Text, x, y, true,
                         PlotRect{x + yTitle.ink.top, y - yTitle.ink.right, x + yTitle.ink.bottom, y - yTitle.ink.left}};
            titles.push_back(l);
        } else {
            titles.push_back(labelAt(ChartLabel::Kind::YTitle, texts.yTitle, LabelFont::Text, yTitle,
                                     chart.left + 2, midY - 7 + yTitle.ascent));
        }
    }

    const LogAxes axes(plot, xMin, xMax, yMin, yMax);
    const TextBox ten = measure(QStringLiteral("10"), LabelFont::Text);
    // Titles go in first and decade labels follow without an overlap test; only the digits
    // collected in ticks have to give way.
    std::vector<ChartLabel> placed = titles;
    struct Tick {
        ChartLabel label;
        int mantissa;
    };
    std::vector<Tick> ticks;

    // Y: right-aligned short of the axis, centred on their lines.
    const int yRight = plot.left - kAxisGap;
    for (const GridLine& g : yGridLines(axes)) {
        if (g.mantissa == 1) {
            Decade d = decadeLabel(g.exponent, measure);
            // Right-aligned by the ink of both parts but centred by the "10" alone, so the raised
            // exponent does not push the number off its line.
            d.shift(yRight - d.ink().right, g.pos - (d.base.ink.top + d.base.ink.bottom) / 2);
            if (d.ink().top < room.top)
                d.shift(0, room.top - d.ink().top);
            placed.push_back(d.base);
            placed.push_back(d.exponent);
        } else if (g.mantissa <= 6) {
            const QString text = QString::number(g.mantissa);
            const TextBox b = measure(text, LabelFont::Text);
            ticks.push_back({labelAt(ChartLabel::Kind::Tick, text, LabelFont::Text, b, yRight - b.ink.right,
                                     g.pos - (b.ink.top + b.ink.bottom) / 2),
                             g.mantissa});
        }
    }

    // X: one row under the axis, centred on their lines, low enough that a
    // raised exponent clears the axis and the lowest Y label clears the row.
    if (flags & kChartXLabels) {
        const Decade probeDecade = decadeLabel(0, measure);
        const int raise = probeDecade.base.ink.top - probeDecade.ink().top;
        const int yBelow = ten.ink.bottom - (ten.ink.top + ten.ink.bottom) / 2;
        // The larger need wins: the axis gap plus the exponent's rise above the "10", or the lower
        // half of a Y label sitting on the bottom line plus the label gap.
        const int rowTop = plot.bottom + std::max(kAxisGap + raise, yBelow + kLabelGap + 1);
        for (const GridLine& g : xGridLines(axes)) {
            if (g.mantissa == 1) {
                Decade d = decadeLabel(g.exponent, measure);
                d.shift(g.pos - (d.base.ink.left + d.base.ink.right) / 2, rowTop - d.base.ink.top);
                // Labels at the ends are pushed back into the chart. The left check runs last, so
                // a label wider than the room lines up with the left edge.
                if (d.ink().right > room.right)
                    d.shift(room.right - d.ink().right, 0);
                if (d.ink().left < room.left)
                    d.shift(room.left - d.ink().left, 0);
                placed.push_back(d.base);
                placed.push_back(d.exponent);
            } else if (g.mantissa <= 6) {
                const QString text = QString::number(g.mantissa);
                const TextBox b = measure(text, LabelFont::Text);
                ticks.push_back({labelAt(ChartLabel::Kind::Tick, text, LabelFont::Text, b,
                                         g.pos - (b.ink.left + b.ink.right) / 2, rowTop - b.ink.top),
                                 g.mantissa});
            }
        }
    }

    // The digits by rank: 2 and 5 before 3, 4 and 6, each only where it
    // stays clear of every label already set.
    for (const int rank : {2, 5, 3, 4, 6})
        for (const Tick& t : ticks) {
            if (t.mantissa != rank || !inside(room, t.label.ink))
                continue;
            const bool clear = std::none_of(placed.begin(), placed.end(), [&](const ChartLabel& other) {
                return closerThan(t.label.ink, other.ink, kLabelGap);
            });
            if (clear)
                placed.push_back(t.label);
        }
    out.labels = std::move(placed);
    return out;
}

} // namespace protect

#include "settings/protect/LogChartGeometry.h"

#include <algorithm>
#include <cmath>

namespace protect {

namespace {

bool positive(double v)
{
    return std::isfinite(v) && v > 0.0;
}

// Far outside any window, still safe for the painter.
constexpr double kFar = 1.0e6;

int toDevice(double v)
{
    return int(std::trunc(std::clamp(v, -kFar, kFar)));
}

// Grid values from trunc(10 L0) while below trunc(10 L1), in tenths of a decade.
template <class Pos>
std::vector<GridLine> gridLines(double l0, double l1, int lo, int hi, Pos pos)
{
    std::vector<GridLine> lines;
    const int first = int(std::clamp(std::trunc(10.0 * l0), -3000.0, 3000.0));
    const int last = int(std::clamp(std::trunc(10.0 * l1), -3000.0, 3000.0));
    for (int k = first; k < last; ++k) {
        const int d = int(std::floor(k / 10.0));
        const int m = k - 10 * d;
        if (m == 0)
            continue;
        const double value = m * std::pow(10.0, d);
        const std::optional<int> p = pos(value);
        if (!p || *p < lo || *p > hi)
            continue;
        lines.push_back({*p, m, d, value});
    }
    return lines;
}

} // namespace

PlotRect calcPlotRect(const PlotRect& chart, int flags, int h)
{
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
    m_valid = m_lx1 > m_lx0 && m_ly1 > m_ly0;
}

std::optional<int> LogAxes::px(double x) const
{
    if (!m_valid || !positive(x))
        return std::nullopt;
    const double v = (std::log10(x) - m_lx0) * (m_plot.right - m_plot.left) / (m_lx1 - m_lx0) + m_plot.left;
    return toDevice(v);
}

std::optional<int> LogAxes::py(double y) const
{
    if (!m_valid || !positive(y))
        return std::nullopt;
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

/*
 * Turns sample numbers and values into pixels, and divides plots into grid lines, ticks, labels
 * and stacked bands. The free functions keep no state: they take ranges and sizes and return
 * positions. ScaleMap fixes its scale when built, while ColumnReducer gathers points call by call
 * and gives up its polyline in finish().
 */
#include "chart/ChartMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace glyndt {

int toPixel(double v)
{
    constexpr double limit = 1 << 24;
    // Must come before the clamp: NaN passes through std::clamp unchanged, and converting it to
    // int is undefined.
    if (std::isnan(v))
        return 0;
    return int(std::trunc(std::clamp(v, -limit, limit)));
}

double ScaleMap::verticalFactor(int height, double yMin, double yMax)
{
    const double range = yMax - yMin;
    const double f = double(height) / range;
    return (range == 0.0 || !std::isfinite(f)) ? 0.0 : f;
}

// Dividing by n - 1 puts the first sample on the left edge and the last on the right: 5 samples
// over 100 pixels lie 25 apart.
ScaleMap::ScaleMap(const CRect& plot, int n, double yMin, double yMax)
    : m_left(plot.left),
      m_dx(n > 1 ? double(plot.Width()) / double(n - 1) : double(plot.Width())),
      m_bottom(plot.bottom),
      m_factor(verticalFactor(plot.Height(), yMin, yMax)),
      m_yMin(yMin)
{
}

std::vector<int> gridPositions(int origin, int extent, int count)
{
    std::vector<int> out;
    for (int i = 1; i <= count; ++i)
        out.push_back(origin + int(std::int64_t(i) * extent / (count + 1)));
    return out;
}

std::vector<Tick> tickMarks(int origin, int extent, int intervals, int minor)
{
    std::vector<Tick> out;
    if (intervals <= 0 || minor <= 0)
        return out;
    const std::int64_t total = std::int64_t(intervals) * minor;
    // Both ends are left out: 2 intervals of 5 parts over 100 pixels give marks at 10 to 90, the
    // one at 50 long.
    for (std::int64_t p = 1; p < total; ++p)
        out.push_back({origin + int(p * extent / total), p % minor == 0 ? 6 : 3});
    return out;
}

std::vector<XLabel> xLabels(int start, int end, int labels, int width)
{
    const int w = end - start;
    int n = labels;
    if (w < n) {
        // The steps between samples cap the label count, but equal ends still get one label; a
        // reversed window gets none.
        n = w;
        if (n == 0)
            n = 1;
    }
    std::vector<XLabel> out;
    for (int j = 0; j < n; ++j)
        out.push_back({int(std::int64_t(j) * w / n) + start, int(std::int64_t(j) * width / n)});
    return out;
}

std::vector<YLabel> yLabels(double yMin, double yMax, int labels, int height)
{
    std::vector<YLabel> out;
    for (int g = 1; g <= labels; ++g)
        out.push_back({yMin + g * (yMax - yMin) / (labels + 1),
                       int(std::int64_t(g) * height / (labels + 1))});
    return out;
}

std::vector<CRect> stackBands(const std::vector<int>& weights, const CRect& r)
{
    const int n = int(weights.size());
    long long total = 0;
    for (int w : weights)
        total += w;
    const int H = r.Height();
    std::vector<CRect> out;
    int top = 0;
    for (int i = 0; i < n; ++i) {
        double h;
        // Weights that fill the height are used as pixel heights. Smaller sums are scaled: 1 and 3
        // in a height of 218 share the 200 left after the 18 as 50 and 150.
        if (total >= H)
            h = weights[i];
        else if (n < 2)
            h = H;
        else
            h = double(H - 18) * weights[i] / double(total);
        CRect band(r.left, top, r.right, top + toPixel(h) + 1);
        if (n > 1 && i == n - 1)
            band.bottom += 18;
        out.push_back(band);
        top = band.bottom;
    }
    return out;
}

void ColumnReducer::add(QPoint p)
{
    if (m_open && p.x() == m_x) {
        m_min = std::min(m_min, p.y());
        m_max = std::max(m_max, p.y());
        m_last = p.y();
        return;
    }
    flush();
    m_open = true;
    m_x = p.x();
    m_first = m_min = m_max = m_last = p.y();
}

void ColumnReducer::flush()
{
    if (!m_open)
        return;
    // First, then the extremes in the order that keeps the path short, then last.
    m_out.emplace_back(m_x, m_first);
    if (m_min != m_max) {
        // With first 5, min 2, max 9 and last 4 the column becomes 5, 2, 9, 4, since 2 is the
        // nearer extreme.
        const bool downFirst = std::abs(m_first - m_min) <= std::abs(m_first - m_max);
        const int a = downFirst ? m_min : m_max;
        const int b = downFirst ? m_max : m_min;
        if (a != m_first)
            m_out.emplace_back(m_x, a);
        m_out.emplace_back(m_x, b);
    }
    if (m_last != m_out.back().y())
        m_out.emplace_back(m_x, m_last);
    m_open = false;
}

std::vector<QPoint> ColumnReducer::finish()
{
    flush();
    return std::move(m_out);
}

} // namespace glyndt

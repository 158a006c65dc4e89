#pragma once

#include "settings/protect/CurveTables.h"

#include <optional>
#include <span>
#include <vector>

// Geometry of the log-log chart: the plot rectangle inside the chart, the
// mapping of values to device pixels, and the decade grid with its labels.
// No widgets, so a chart's layout is checked without a display.
namespace protect {

// A rectangle in device units with exclusive right and bottom edges.
struct PlotRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PlotRect&) const = default;
};

// Parts of the chart that are drawn.
enum ChartFlag {
    kChartXLabels = 1,
    kChartTitle = 4,
    kChartXTitle = 8,
    kChartYTitle = 16,
    kChartYTitleVertical = 32,
};
constexpr int kChartAllParts = 63;
constexpr int kChartFontHeight = 14;

PlotRect calcPlotRect(const PlotRect& chart, int flags, int fontHeight = kChartFontHeight);

struct DevicePoint {
    int x = 0, y = 0;
    bool operator==(const DevicePoint&) const = default;
};

// Values to pixels on log axes between the given limits. Limits that are
// not positive and finite, or not increasing, make no axes.
class LogAxes {
public:
    LogAxes(const PlotRect& plot, double xMin, double xMax, double yMin, double yMax);

    bool valid() const { return m_valid; }
    const PlotRect& plot() const { return m_plot; }
    double lx0() const { return m_lx0; }
    double lx1() const { return m_lx1; }
    double ly0() const { return m_ly0; }
    double ly1() const { return m_ly1; }

    // None for a value that has no place on a log axis (not positive, not finite).
    std::optional<int> px(double x) const;
    std::optional<int> py(double y) const;
    std::optional<DevicePoint> map(double x, double y) const;

private:
    PlotRect m_plot;
    double m_lx0 = 0, m_lx1 = 1, m_ly0 = 0, m_ly1 = 1;
    bool m_valid = false;
};

// One grid line: value = mantissa x 10^exponent at device coordinate pos.
// Mantissa 1 is labelled "10" with the exponent raised, 2 to 6 with the
// digit, 7 to 9 not at all.
struct GridLine {
    int pos = 0;
    int mantissa = 0;
    int exponent = 0;
    double value = 0;
};
// Lines inside the plot rectangle, from the lower limit up.
std::vector<GridLine> xGridLines(const LogAxes& axes);
std::vector<GridLine> yGridLines(const LogAxes& axes);

// The device points of a series; points with no place on the axes are left out.
std::vector<DevicePoint> mapSeries(const LogAxes& axes, std::span<const CurvePoint> points);

} // namespace protect

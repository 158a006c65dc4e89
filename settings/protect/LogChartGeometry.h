#pragma once

#include "settings/protect/CurveTables.h"

#include <QString>

#include <functional>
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
// The decade exponents are set smaller, raised beside their "10".
constexpr int kChartExponentHeight = 10;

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

// --- Labels -------------------------------------------------------------

enum class LabelFont { Text, Exponent };

// A text as a font sets it with its pen at (0, 0) on the baseline: the box
// its ink covers (exclusive right and bottom), its advance and the font's
// ascent and descent.
struct TextBox {
    PlotRect ink;
    int advance = 0;
    int ascent = 0;
    int descent = 0;
};
using MeasureText = std::function<TextBox(const QString& text, LabelFont font)>;

struct ChartLabel {
    enum class Kind { Title, XTitle, YTitle, Decade, Exponent, Tick };
    Kind kind = Kind::Tick;
    QString text;
    LabelFont font = LabelFont::Text;
    // The pen on the baseline; the Y title turns a quarter left about it.
    int x = 0, y = 0;
    bool vertical = false;
    // Where its ink lies on the chart.
    PlotRect ink;
};

struct ChartTexts {
    QString title, xTitle, yTitle;
};

// The plot rectangle and every text of a chart. The plot stands where
// calcPlotRect puts it unless the widest Y label needs more room on the
// left. A decade reads "10" with its exponent raised clear to the right of
// it; every decade of both axes is labelled. A digit 2 to 6 is labelled only
// where its ink keeps kLabelGap pixels from every other label and stays
// inside the chart. No label touches the plot rectangle.
struct ChartLayout {
    PlotRect plot;
    std::vector<ChartLabel> labels;
};
constexpr int kLabelGap = 2;
ChartLayout layoutChart(const PlotRect& chart, int flags, double xMin, double xMax, double yMin, double yMax,
                        const ChartTexts& texts, const MeasureText& measure);

// The two boxes share a pixel, or come closer than gap pixels.
bool closerThan(const PlotRect& a, const PlotRect& b, int gap);

} // namespace protect

#pragma once

// Pure layout, scale and tick arithmetic of the charts, kept apart from the
// drawing so that it can be checked in tables.

#include "chart/GlyndtGlobal.h"
#include "common/SampleWindow.h"

#include <QPoint>

#include <vector>

namespace glyndt {

// Truncates toward zero; NaN gives 0 and values beyond the pixel range are
// clamped, so that far-off samples never overflow an int.
GLYNDT_EXPORT int toPixel(double v);

// Sample index <-> x and value <-> y of one plot.
struct GLYNDT_EXPORT ScaleMap {
    // n samples over the plot's width; a window of one sample spans the plot.
    ScaleMap(const CRect& plot, int n, double yMin, double yMax);

    int x(double i) const { return toPixel(m_left + i * m_dx); }
    int y(double v) const { return m_bottom - toPixel(m_factor * (v - m_yMin)); }
    double dx() const { return m_dx; }
    double factor() const { return m_factor; }

    // Plot height per unit; 0 when the range has no height.
    static double verticalFactor(int height, double yMin, double yMax);

private:
    double m_left;
    double m_dx;
    int m_bottom;
    double m_factor;
    double m_yMin;
};

// Positions of n lines dividing an extent into n + 1 parts.
GLYNDT_EXPORT std::vector<int> gridPositions(int origin, int extent, int count);

struct Tick {
    int pos;
    int length;
    bool operator==(const Tick&) const = default;
};
// Tick marks of `intervals` major intervals each split into `minor` parts;
// major ticks are 6 pixels long, minor ones 3.
GLYNDT_EXPORT std::vector<Tick> tickMarks(int origin, int extent, int intervals, int minor);

struct XLabel {
    int value;   // sample number
    int offset;  // pixels from the plot's left
    bool operator==(const XLabel&) const = default;
};
// Sample-number labels between the window's ends.
GLYNDT_EXPORT std::vector<XLabel> xLabels(int start, int end, int labels, int width);

struct YLabel {
    double value;
    int offset;  // pixels above the plot's bottom
};
// Intermediate Y labels between the range's ends.
GLYNDT_EXPORT std::vector<YLabel> yLabels(double yMin, double yMax, int labels, int height);

// Bands of the visible charts stacked in r, top at 0; the last one is 18
// pixels taller when there are several.
GLYNDT_EXPORT std::vector<CRect> stackBands(const std::vector<int>& weights, const CRect& r);

// The window arithmetic Ondrix's cursors share.
using samplewindow::Window;
using samplewindow::clampWindow;
using samplewindow::shiftWindow;

// Collects a polyline so that the points falling into one pixel column come
// down to first, min, max and last: the same pixels at a cost that follows
// the plot's width rather than the sample count.
class GLYNDT_EXPORT ColumnReducer {
public:
    void add(QPoint p);
    std::vector<QPoint> finish();

private:
    void flush();
    std::vector<QPoint> m_out;
    bool m_open = false;
    int m_x = 0, m_first = 0, m_min = 0, m_max = 0, m_last = 0;
};

} // namespace glyndt

#pragma once

#include "settings/protect/CurveTables.h"

#include <QString>

class CInfoProtection;

// What the protection page's curve window shows: the curve record chosen by
// the element on the active tab, and the zoom and pan of the two axes. No
// widgets.
namespace protect {

// The curve in use, with the time multiplier and Function of its element.
struct CurveState {
    int curve = 0;
    double timeDial = 10.0;
    int enabled = 0;
};

// The curve of the element `key` shows in group g on a page with `table`
// (feeder 1: the second page of the dual-feeder models, whose curve list is
// mapped). An element without a curve, a missing record, a curve index
// outside the page's list or an unknown mode gives definite time; an
// element without a record keeps the previous multiplier and Function.
CurveState selectCurve(const CInfoProtection& g, const QString& key, int feeder, CurveTable table,
                       bool dualFeeder, const CurveState& previous);

// A zoom scroll bar: range min..max, the page is the zoom, the position the pan.
struct ScrollState {
    int min = 1;
    int max = 100;
    int page = 100;
    int pos = 1;

    void zoomIn();    // page halved, not below 25
    void zoomOut();   // page doubled, not above max
    void lineUp() { setPos(pos - 1); }
    void lineDown() { setPos(pos + 1); }
    // Kept within min..max - page + 1, as a scroll bar keeps it.
    void setPos(int p);
    void reset() { *this = ScrollState{}; }
};

// log10 of the full view's limits; a limit that is not positive has none,
// and the full view of the definite-time record stands in.
struct LogLimits {
    double xMin, xMax, yMin, yMax;
};
LogLimits logLimitsOf(const AxisLimits& full);

// The axis limits shown for the scroll bars: position 1 of the vertical bar
// shows the top (the longest times).
AxisLimits zoomedLimits(const LogLimits& full, const ScrollState& x, const ScrollState& y);

} // namespace protect

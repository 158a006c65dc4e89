#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// Where a phasor diagram puts its axis labels and phasor labels so that
// none covers another, an arrowhead or an axis label: pure arithmetic on
// pixel boxes, shared by KVZSet's monitor diagrams and Ondrix's.
namespace diagramlabels {

// The value of pi the diagrams work with.
constexpr double kPi = 3.1415926535;

// A phasor as drawn.
struct Phasor {
    QPoint centre;
    QPoint tip;          // at the centre: no shaft
    double angle = 0.0;  // degrees, counter-clockwise from the right
    QRect head;          // bounding box of the arrowhead; null: no head
    QSize label;         // the label's text box; empty: no label
};

// An axis label: its usual place beside an axis end, and the ways it may
// move from there.
struct AxisLabel {
    QRect usual;
    QPoint inward;  // one pixel along its axis toward the centre
    QPoint away;    // one pixel off its axis, on the side it stands
};

struct Placement {
    std::vector<QRect> axisLabels;    // as asked
    std::vector<QRect> phasorLabels;  // as asked; null: left out
};

// Places the labels of a diagram whose axes cross at centre. Each axis label
// keeps its usual place unless an arrowhead (or, where it can, a shaft) is
// there, and then moves the least it can, along its axis toward the centre,
// off the axis, or to its mirror place across the axis; with no free place it
// stays where it usually is. Each phasor label then takes the place nearest
// its tip, preferably beyond it, that stays inside the client and clears
// every arrowhead, axis label and earlier label, avoiding shafts where it
// can. A label with no such place is left out.
Placement LayOut(QSize client, QPoint centre, const std::vector<Phasor>& phasors,
                 const std::vector<AxisLabel>& axisLabels);

} // namespace diagramlabels

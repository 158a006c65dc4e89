#pragma once

#include "common/DiagramLabels.h"
#include "monitor/MonitorModel.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <vector>

// Where the phasor diagrams put things: pure arithmetic on the control's
// size, shared by the two diagram widgets and tested without a display.
namespace monitor {

// The value of pi the diagrams work with.
constexpr double kDiagramPi = diagramlabels::kPi;

struct PhasorFrame {
    int centerX = 0;
    int centerY = 0;
    double maxMagnitude = 0.0;  // of the triad being drawn; > 0
    double scale = 1.0;         // fraction of the radius its largest phasor reaches
};

// Centre of a client area of the given size (halves rounded down).
PhasorFrame FrameOf(QSize client, double maxMagnitude, double scale);
// A phasor the diagrams draw: finite magnitude and angle. Anything else
// (what no relay means) is left out, never turned into a pixel.
bool Drawable(double magnitude, double angleDeg);
// The largest of start and the triad's drawable magnitudes.
double MaxMagnitude(const std::array<PhasorValue, 3>& triad, double start = 0.0);
// Tip of a phasor; each axis scales to its half of the client, so a
// non-square control draws an ellipse. Cuts toward zero.
QPoint ToPoint(const PhasorFrame& frame, double magnitude, double angleDeg);
// (trunc(cos a * length), -trunc(sin a * length)).
QPoint PolarOffset(double length, double angleDeg);
// The two barbs of an arrow head of length barb at the tip of a phasor.
std::array<QPoint, 2> Barbs(QPoint tip, double angleDeg, double barb);
// Inset on each side of a level circle: (trunc(w f / 2), trunc(h f / 2))
// with f = 1.1 - level + 0.0001.
QPoint LevelInset(QSize client, double level);
// Inset of the grey disc of the synchro-check diagram (f = 1.1 - 1.0).
QPoint DiscInset(QSize client);

// One phasor a diagram is asked to draw.
struct PhasorInput {
    PhasorFrame frame;
    double magnitude = 0.0;
    double angle = 0.0;
    double barb = 10.0;  // length of the arrowhead's sides
    QSize label;         // the label's text box; empty: no label
};

// Where a phasor goes. A phasor shorter than its arrowhead is a bare shaft:
// no head and no label.
struct PhasorPlace {
    bool shaft = false;  // finite and at least a pixel long
    bool head = false;
    QPoint centre;
    QPoint tip;
    std::array<QPoint, 2> barbs{};
    QRect headBox;       // bounding box of the arrowhead
    QRect label;         // null: no label
};

struct DiagramLayout {
    std::vector<PhasorPlace> phasors;  // in the order asked
    std::vector<QRect> axisLabels;     // "0", "90", "180", "270", as asked
};

// The axis labels a diagram has: "0", "90", "180", "270".
constexpr int kAxisLabelCount = 4;

// Lays out a diagram of the given client size, its labels placed by
// diagramlabels::LayOut. Each axis label keeps its usual place beside its
// axis unless an arrowhead (or, where it can, a shaft) is there, and then
// moves the least it can. Each phasor label then takes the place nearest its
// tip, preferably beyond it, that stays inside the client and clears every
// arrowhead, axis label and earlier label, avoiding shafts where it can.
// A label with no such place is left out.
DiagramLayout LayOutDiagram(QSize client, const std::vector<PhasorInput>& phasors,
                            const std::vector<QSize>& axisLabels);

} // namespace monitor

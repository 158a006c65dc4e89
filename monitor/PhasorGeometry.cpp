/*
 * Turns phasor magnitudes and angles into pixel positions and works out arrowheads and label
 * boxes, drawing nothing itself. A PhasorFrame carries the centre, the triad's maximum and the
 * scale that ToPoint needs to find a tip. LayOutDiagram builds tips, shafts and heads first,
 * because diagramlabels::LayOut needs that geometry to place the labels. No state is kept between
 * calls.
 */
#include "monitor/PhasorGeometry.h"

#include <algorithm>
#include <cmath>

namespace monitor {

namespace {

int trunc(double x)
{
    // Cutting toward zero keeps opposite offsets symmetric: 8.66 gives 8 and -8.66 gives -8, where
    // floor would give -9.
    return int(std::trunc(x));
}

double radians(double deg)
{
    return deg * kDiagramPi / 180.0;
}

QPoint inset(QSize client, double f)
{
    return {trunc(client.width() * f * 0.5), trunc(client.height() * f * 0.5)};
}

// An axis label's usual place: "0" under the axis at the right, "90" right
// of it at the top, "180" above it at the left, "270" left of it at the bottom.
diagramlabels::AxisLabel axisMark(QSize client, int index, QSize box)
{
    const int cx = client.width() / 2, cy = client.height() / 2;
    const int right = client.width() - 1, bottom = client.height() - 1;
    const int w = box.width();
    // Subtracting w / 2 centres the box on its anchor: in a client 200 wide, a 20 wide "0" starts
    // at 199 - 10 - 10 = 179.
    switch (index) {
    case 0:
        return {QRect(right - 10 - w / 2, cy + 5, w, box.height()), {-1, 0}, {0, 1}};
    case 1:
        return {QRect(cx + 10 - w / 2, 5, w, box.height()), {0, 1}, {1, 0}};
    case 2:
        return {QRect(15 - w / 2, cy - 15, w, box.height()), {1, 0}, {0, -1}};
    default:
        return {QRect(cx - 15 - w / 2, bottom - 20, w, box.height()), {0, -1}, {-1, 0}};
    }
}

} // namespace

PhasorFrame FrameOf(QSize client, double maxMagnitude, double scale)
{
    return PhasorFrame{client.width() / 2, client.height() / 2, maxMagnitude, scale};
}

bool Drawable(double magnitude, double angleDeg)
{
    return std::isfinite(magnitude) && std::isfinite(angleDeg);
}

double MaxMagnitude(const std::array<PhasorValue, 3>& triad, double start)
{
    double m = start;
    // An infinite magnitude taken as the maximum would shrink every finite phasor to the centre.
    for (const PhasorValue& p : triad)
        if (Drawable(p.magnitude, p.angle) && p.magnitude > m)
            m = p.magnitude;
    return m;
}

QPoint ToPoint(const PhasorFrame& f, double magnitude, double angleDeg)
{
    const double a = radians(angleDeg);
    // A maximum of zero puts the tip at the centre instead of dividing by zero. In a 200 by 100
    // client, magnitude 5 of 10 at scale 1 and 0 degrees lands at (150, 50).
    const double k = f.maxMagnitude > 0.0 ? magnitude / f.maxMagnitude * f.scale : 0.0;
    return {f.centerX + trunc(std::cos(a) * k * f.centerX), f.centerY - trunc(std::sin(a) * k * f.centerY)};
}

QPoint PolarOffset(double length, double angleDeg)
{
    const double a = radians(angleDeg);
    return {trunc(std::cos(a) * length), -trunc(std::sin(a) * length)};
}

std::array<QPoint, 2> Barbs(QPoint tip, double angleDeg, double barb)
{
    // 180 degrees points back along the shaft, so 150 and 210 open the head 30 degrees to each
    // side.
    return {tip + PolarOffset(barb, angleDeg + 150.0), tip + PolarOffset(barb, angleDeg + 210.0)};
}

QPoint LevelInset(QSize client, double level)
{
    // Level 0.5 in a width of 200 gives f = 0.6001, and 60.01 is cut to 60.
    return inset(client, 1.1 - level + 0.0001);
}

QPoint DiscInset(QSize client)
{
    return inset(client, 1.1 - 1.0);
}

DiagramLayout LayOutDiagram(QSize client, const std::vector<PhasorInput>& phasors,
                            const std::vector<QSize>& axisLabels)
{
    DiagramLayout layout;
    std::vector<diagramlabels::Phasor> marks;
    for (const PhasorInput& in : phasors) {
        PhasorPlace p;
        p.centre = QPoint(in.frame.centerX, in.frame.centerY);
        if (Drawable(in.magnitude, in.angle)) {
            p.tip = ToPoint(in.frame, in.magnitude, in.angle);
            const QPoint d = p.tip - p.centre;
            // Measured between whole-pixel points, so a small phasor cut to the centre has length
            // 0 and gets no shaft.
            const double length = std::hypot(double(d.x()), double(d.y()));
            p.shaft = length >= 1.0;
            p.head = length >= in.barb;
        }
        if (p.head) {
            p.barbs = Barbs(p.tip, in.angle, in.barb);
            const int left = std::min({p.tip.x(), p.barbs[0].x(), p.barbs[1].x()});
            const int top = std::min({p.tip.y(), p.barbs[0].y(), p.barbs[1].y()});
            const int right = std::max({p.tip.x(), p.barbs[0].x(), p.barbs[1].x()});
            const int bottom = std::max({p.tip.y(), p.barbs[0].y(), p.barbs[1].y()});
            p.headBox = QRect(QPoint(left, top), QPoint(right, bottom));
        }
        layout.phasors.push_back(p);
        // Undrawable phasors get a mark too, keeping indexes aligned with layout.phasors for the
        // label copy below.
        marks.push_back({p.centre, p.shaft ? p.tip : p.centre, in.angle, p.headBox, p.head ? in.label : QSize()});
    }
    std::vector<diagramlabels::AxisLabel> axes;
    // Sizes past the fourth are ignored; axisMark would put them at the "270" place.
    for (int i = 0; i < int(axisLabels.size()) && i < kAxisLabelCount; ++i)
        axes.push_back(axisMark(client, i, axisLabels[size_t(i)]));
    const diagramlabels::Placement placed =
        diagramlabels::LayOut(client, QPoint(client.width() / 2, client.height() / 2), marks, axes);
    layout.axisLabels = placed.axisLabels;
    for (std::size_t i = 0; i < layout.phasors.size(); ++i)
        layout.phasors[i].label = placed.phasorLabels[i];
    return layout;
}

} // namespace monitor

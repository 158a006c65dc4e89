#include "monitor/PhasorGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace monitor {

namespace {

int trunc(double x)
{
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

// Gap kept between a label and what it must not touch.
constexpr int kClearance = 1;

bool touches(const QRect& a, const QRect& b)
{
    return !a.isNull() && !b.isNull() &&
           a.adjusted(-kClearance, -kClearance, kClearance, kClearance).intersects(b);
}

// Whether the segment from a to b passes through the pixels of r.
bool crosses(QPointF a, QPointF b, const QRect& r)
{
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - r.left(), r.right() + 1.0 - a.x(), a.y() - r.top(), r.bottom() + 1.0 - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}

struct Segment {
    QPointF a;
    QPointF b;
};

// What labels are placed among.
struct Obstacles {
    QRect client;
    std::vector<QRect> hard;       // must not be touched
    std::vector<Segment> shafts;   // better not crossed
    std::vector<Segment> axes;     // crossed only at a small cost
};

// The cost of a free spot (its own cost plus what it crosses); < 0 when
// it is not free.
double costAt(const QRect& r, double own, const Obstacles& o)
{
    if (!o.client.contains(r))
        return -1.0;
    for (const QRect& h : o.hard)
        if (touches(r, h))
            return -1.0;
    double cost = own;
    for (const Segment& s : o.shafts)
        if (crosses(s.a, s.b, r))
            cost += 25.0;
    for (const Segment& s : o.axes)
        if (crosses(s.a, s.b, r))
            cost += 4.0;
    return cost;
}

// A way of placing a label (two distances or angles, and a side) and what
// it costs before anything it crosses.
struct Spot {
    int first = 0;
    int second = 0;
    bool mirrored = false;
    double cost = 0.0;
};

std::vector<Spot> cheapestFirst(std::vector<Spot> spots)
{
    std::stable_sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) { return a.cost < b.cost; });
    return spots;
}

// The free spot of least cost; null when none is free.
template <typename Place>
QRect pickCheapest(const std::vector<Spot>& spots, Place place, const Obstacles& o)
{
    QRect best;
    double bestCost = 0.0;
    for (const Spot& s : spots) {
        if (!best.isNull() && s.cost >= bestCost)
            break;  // what it crosses only adds to its cost
        const QRect r = place(s);
        const double cost = costAt(r, s.cost, o);
        if (cost >= 0.0 && (best.isNull() || cost < bestCost)) {
            best = r;
            bestCost = cost;
        }
    }
    return best;
}

QRect centredAt(double x, double y, QSize box)
{
    return QRect(int(std::lround(x - box.width() / 2.0)), int(std::lround(y - box.height() / 2.0)), box.width(),
                 box.height());
}

// Around a tip: a gap from the arrowhead's tip and a turn from the
// phasor's direction; beyond the tip first, then turning to either side.
const std::vector<Spot>& tipSpots()
{
    static const std::vector<Spot> spots = [] {
        std::vector<Spot> out;
        for (int gap : {1, 3, 5, 8, 11, 14, 18, 22, 27, 33, 40, 48, 58})
            for (int turn = -180; turn < 180; turn += 15)
                out.push_back({gap, turn, false, gap + 0.12 * std::abs(turn)});
        return cheapestFirst(out);
    }();
    return spots;
}

QRect besideTip(QPoint tip, double angleDeg, QSize box, const Spot& s)
{
    const double a = radians(angleDeg + s.second);
    const double ux = std::cos(a), uy = -std::sin(a);
    const double reach = std::abs(ux) * box.width() / 2.0 + std::abs(uy) * box.height() / 2.0 + s.first;
    return centredAt(tip.x() + ux * reach, tip.y() + uy * reach, box);
}

// Near an axis label's usual place, or that place mirrored across its
// axis: moved along the axis toward the centre and away from the axis.
const std::vector<Spot>& axisSpots()
{
    static const std::vector<Spot> spots = [] {
        std::vector<Spot> out;
        for (int along = 0; along <= 40; along += 2)
            for (int off = 0; off <= 20; off += 2) {
                out.push_back({along, off, false, double(along + off)});
                out.push_back({along, off, true, along + off + 3.0});
            }
        return cheapestFirst(out);
    }();
    return spots;
}

// The usual places: "0" under the axis at the right, "90" right of it at
// the top, "180" above it at the left, "270" left of it at the bottom.
QRect nearAxisMark(QSize client, int index, QSize box, const Spot& s)
{
    const int cx = client.width() / 2, cy = client.height() / 2;
    const int right = client.width() - 1, bottom = client.height() - 1;
    const int w = box.width();
    QRect usual;
    QPoint inward, away;
    bool horizontalAxis = true;
    switch (index) {
    case 0:
        usual = QRect(right - 10 - w / 2, cy + 5, w, box.height());
        inward = {-1, 0};
        away = {0, 1};
        break;
    case 1:
        usual = QRect(cx + 10 - w / 2, 5, w, box.height());
        inward = {0, 1};
        away = {1, 0};
        horizontalAxis = false;
        break;
    case 2:
        usual = QRect(15 - w / 2, cy - 15, w, box.height());
        inward = {1, 0};
        away = {0, -1};
        break;
    default:
        usual = QRect(cx - 15 - w / 2, bottom - 20, w, box.height());
        inward = {0, -1};
        away = {-1, 0};
        horizontalAxis = false;
        break;
    }
    if (s.mirrored) {
        usual = horizontalAxis ? usual.translated(0, 2 * cy - usual.top() - usual.bottom())
                               : usual.translated(2 * cx - usual.left() - usual.right(), 0);
        away = -away;
    }
    return usual.translated(inward * s.first + away * s.second);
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
    for (const PhasorValue& p : triad)
        if (Drawable(p.magnitude, p.angle) && p.magnitude > m)
            m = p.magnitude;
    return m;
}

QPoint ToPoint(const PhasorFrame& f, double magnitude, double angleDeg)
{
    const double a = radians(angleDeg);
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
    return {tip + PolarOffset(barb, angleDeg + 150.0), tip + PolarOffset(barb, angleDeg + 210.0)};
}

QPoint LevelInset(QSize client, double level)
{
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
    Obstacles o;
    o.client = QRect(QPoint(0, 0), client);
    for (const PhasorInput& in : phasors) {
        PhasorPlace p;
        p.centre = QPoint(in.frame.centerX, in.frame.centerY);
        if (Drawable(in.magnitude, in.angle)) {
            p.tip = ToPoint(in.frame, in.magnitude, in.angle);
            const QPoint d = p.tip - p.centre;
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
            o.hard.push_back(p.headBox);
        }
        if (p.shaft)
            o.shafts.push_back({QPointF(p.centre), QPointF(p.tip)});
        layout.phasors.push_back(p);
    }
    for (int i = 0; i < int(axisLabels.size()) && i < kAxisLabelCount; ++i) {
        const auto place = [&](const Spot& s) { return nearAxisMark(client, i, axisLabels[i], s); };
        QRect r = pickCheapest(axisSpots(), place, o);
        if (r.isNull())
            r = place(axisSpots().front());
        layout.axisLabels.push_back(r);
        o.hard.push_back(r);
    }
    // The axis labels stand beside their axes; phasor labels keep off them.
    const int cx = client.width() / 2, cy = client.height() / 2;
    o.axes = {{QPointF(0, cy), QPointF(client.width() - 1, cy)}, {QPointF(cx, 0), QPointF(cx, client.height() - 1)}};
    for (std::size_t i = 0; i < phasors.size(); ++i) {
        PhasorPlace& p = layout.phasors[i];
        if (!p.head || phasors[i].label.isEmpty())
            continue;
        const auto place = [&](const Spot& s) { return besideTip(p.tip, phasors[i].angle, phasors[i].label, s); };
        p.label = pickCheapest(tipSpots(), place, o);
        if (!p.label.isNull())
            o.hard.push_back(p.label);
    }
    return layout;
}

} // namespace monitor

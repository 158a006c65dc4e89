#include "common/DiagramLabels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace diagramlabels {

namespace {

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
    const double a = (angleDeg + s.second) * kPi / 180.0;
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

QRect nearAxisMark(QPoint centre, const AxisLabel& label, const Spot& s)
{
    QRect r = label.usual;
    QPoint away = label.away;
    if (s.mirrored) {
        const bool horizontalAxis = label.inward.y() == 0;
        r = horizontalAxis ? r.translated(0, 2 * centre.y() - r.top() - r.bottom())
                           : r.translated(2 * centre.x() - r.left() - r.right(), 0);
        away = -away;
    }
    return r.translated(label.inward * s.first + away * s.second);
}

} // namespace

Placement LayOut(QSize client, QPoint centre, const std::vector<Phasor>& phasors,
                 const std::vector<AxisLabel>& axisLabels)
{
    Placement out;
    Obstacles o;
    o.client = QRect(QPoint(0, 0), client);
    for (const Phasor& p : phasors) {
        if (!p.head.isNull())
            o.hard.push_back(p.head);
        if (p.tip != p.centre)
            o.shafts.push_back({QPointF(p.centre), QPointF(p.tip)});
    }
    for (const AxisLabel& a : axisLabels) {
        const auto place = [&](const Spot& s) { return nearAxisMark(centre, a, s); };
        QRect r = pickCheapest(axisSpots(), place, o);
        if (r.isNull())
            r = a.usual;
        out.axisLabels.push_back(r);
        o.hard.push_back(r);
    }
    // The axis labels stand beside their axes; phasor labels keep off them.
    o.axes = {{QPointF(0, centre.y()), QPointF(client.width() - 1, centre.y())},
              {QPointF(centre.x(), 0), QPointF(centre.x(), client.height() - 1)}};
    for (const Phasor& p : phasors) {
        QRect r;
        if (!p.label.isEmpty()) {
            const auto place = [&](const Spot& s) { return besideTip(p.tip, p.angle, p.label, s); };
            r = pickCheapest(tipSpots(), place, o);
            if (!r.isNull())
                o.hard.push_back(r);
        }
        out.phasorLabels.push_back(r);
    }
    return out;
}

} // namespace diagramlabels

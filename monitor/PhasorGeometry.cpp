#include "monitor/PhasorGeometry.h"

#include <cmath>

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

} // namespace monitor

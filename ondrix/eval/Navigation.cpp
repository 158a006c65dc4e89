/*
 * Converts between pixel columns of the plot and sample positions in the window shown, and works
 * out the window after a zoom or a move. The functions keep no state: the caller passes the
 * Geometry and stores what comes back. Pixel to position runs through Clamp and PixelOffset and is
 * scaled by (W - 1) / P; XFromPosition applies the inverse scale. Zoom and move ranges are not
 * limited to the record here.
 */
#include "ondrix/eval/Navigation.h"

#include <algorithm>
#include <cmath>

namespace ondrix::nav {

namespace {

// Pixel coordinates far off the plot are all alike: limiting them keeps the
// conversion defined for any step and scale.
int toPixel(double x)
{
    if (std::isnan(x))
        return 0;
    return x > 1e9 ? 1000000000 : x < -1e9 ? -1000000000 : int(std::trunc(x));
}

} // namespace

int Clamp(int x, const Geometry& g)
{
    return std::clamp(x, g.L, std::max(g.L, g.R));
}

int PixelOffset(int x, const Geometry& g)
{
    const int d = Clamp(x, g) - g.L;
    return d == 0 ? 1 : d;
}

double Cursor1Offset(int x, const Geometry& g)
{
    // A plot without width has no scale; leave before the division by P.
    if (g.P() <= 0)
        return 0.0;
    // The integer division drops the fraction: 10 pixels with W = 101 and P = 300 give 1000 / 300
    // = 3 samples. long long keeps the product from overflowing int.
    return double((long long)PixelOffset(x, g) * (g.W - 1) / g.P());
}

double Cursor1Position(int S, double offset)
{
    const double pos = std::floor((double(S) + offset) * 100.0) * 0.01;
    return std::max(pos, 1.0);
}

double CursorPosition(int x, const Geometry& g)
{
    if (g.P() <= 0)
        return std::max(double(g.S), 1.0);
    const double s = double(g.S) + double(PixelOffset(x, g)) * double(g.W - 1) / double(g.P());
    return std::max(std::floor(s * 100.0) * 0.01, 1.0);
}

double LimitToRecord(double pos, int samples)
{
    return pos >= double(samples) ? double(samples - 1) : pos;
}

int XFromPosition(double pos, const Geometry& g)
{
    if (g.W <= 1)
        return g.L;
    int px = toPixel((pos - double(g.S)) * double(g.P()) / double(g.W - 1));
    if (px == 0)
        px = 1;
    return Clamp(g.L + px, g);
}

int ZoomCentre(int anchorX, const Geometry& g)
{
    if (g.P() <= 0)
        return g.S;
    const double s = double(g.S) + double(PixelOffset(anchorX, g)) * double(g.W - 1) / double(g.P());
    return int(std::trunc(std::floor(s * 100.0) * 0.01));
}

Range ZoomIn(const Geometry& g, int m, bool cursorsPlaced)
{
    // A quarter of the span goes to either side of m: W = 101 and m = 60 give q = 25 and the range
    // 35 .. 85. For W from 1 to 4, q is 0 and the window stays.
    const int q = (g.W - 1) / 4;
    if (q == 0)
        return {};
    if (cursorsPlaced)
        return {true, m - q, m + q};
    return {true, g.S, g.S + (g.W - 1) / 2 - 1};
}

Range ZoomOut(const Geometry& g, int m, bool cursorsPlaced, int samples)
{
    if (g.W - 1 == samples)
        return {};
    if (cursorsPlaced) {
        // r is one and a quarter spans: W = 101 gives 125, a range 2.5 spans wide around m.
        const int r = 5 * (g.W - 1) / 4;
        return {true, m - r, m + r};
    }
    return {true, g.S, g.S + 2 * (g.W - 1) - 1};
}

MoveTarget MoveWindow(Move m, int W, int samples)
{
    switch (m) {
    case Move::First: return {true, 1, W, 0};
    case Move::End: return {true, samples - W + 1, samples, 0};
    case Move::All: return {true, 1, samples, 0};
    case Move::DoubleLeft: return {false, 0, 0, -(W / 2)};
    case Move::DoubleRight: return {false, 0, 0, W / 2};
    case Move::Left: return {false, 0, 0, -(W / 4)};
    case Move::Right: return {false, 0, 0, W / 4};
    }
    return {};
}

double SamplesPerPixel(const Geometry& g)
{
    return g.P() > 0 ? double(g.W - 1) / double(g.P()) : 1.0;
}

StepResult StepLine(int x, double g, double fraction, bool forward)
{
    StepResult r{x, fraction};
    if (!(g > 0.0) || !std::isfinite(g))
        return r;
    if (g >= 1.0) {
        r.x = toPixel(forward ? x + g : x - g);
        return r;
    }
    // With g = 0.4 the fraction runs 0.4, 0.8, 1.2; the third call moves one pixel and starts
    // again from 0.
    r.fraction += g;
    const double whole = std::floor(r.fraction);
    r.x = toPixel(forward ? x + whole : x - whole);
    if (r.fraction >= 1.0)
        r.fraction = 0.0;
    return r;
}

double CursorTime(double pos, TimeBase base, int sampleRate, double stampMicros)
{
    switch (base) {
    case TimeBase::TimeStamps: return stampMicros * 0.001;
    case TimeBase::DataLogger: return double(sampleRate) * pos;
    case TimeBase::Rate: return sampleRate > 0 ? pos * 1000.0 / double(sampleRate) : 0.0;
    }
    return 0.0;
}

double PositionFromTime(double time, TimeBase base, int sampleRate)
{
    if (base == TimeBase::DataLogger)
        return sampleRate > 0 ? time / double(sampleRate) : 0.0;
    return double(sampleRate) * time * 0.001;
}

} // namespace ondrix::nav

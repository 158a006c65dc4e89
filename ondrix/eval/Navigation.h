#pragma once

// Pixel and sample arithmetic of the waveform view's window and cursors.
// The plot spans x = L .. R (P = R - L pixels); the window starts at sample
// S (chart numbering from 1) and is W samples wide.

#include "common/SampleWindow.h"

namespace ondrix::nav {

struct Geometry {
    int L = 0;
    int R = 0;
    int S = 1;
    int W = 1;
    int P() const { return R - L; }
};

struct Range {
    bool change = false;  // false: the window stays
    int start = 0;
    int end = 0;
};

// The sample window, as the charts keep it.
using samplewindow::Window;
using samplewindow::clampWindow;
using samplewindow::shiftWindow;

int Clamp(int x, const Geometry& g);
// Pixels from the plot's left edge to x (limited to the plot), 0 counted as 1.
int PixelOffset(int x, const Geometry& g);

// Cursor 1's offset from the window start, whole samples.
double Cursor1Offset(int x, const Geometry& g);
// Sample position S + offset to two decimals, at least 1.
double Cursor1Position(int S, double offset);
// Cursor 2's sample position under x, two decimals, at least 1.
double CursorPosition(int x, const Geometry& g);
// A position at or past the record's end becomes the last sample index.
double LimitToRecord(double pos, int samples);
// x of a sample position, limited to the plot.
int XFromPosition(double pos, const Geometry& g);

// Sample under x for the zoom's centre (whole samples).
int ZoomCentre(int anchorX, const Geometry& g);
Range ZoomIn(const Geometry& g, int centre, bool cursorsPlaced);
Range ZoomOut(const Geometry& g, int centre, bool cursorsPlaced, int samples);

enum class Move { First, DoubleLeft, Left, Right, DoubleRight, End, All };
// A move either sets a window (change) or shifts it by delta.
struct MoveTarget {
    bool set = false;
    int start = 0;
    int end = 0;
    int delta = 0;
};
MoveTarget MoveWindow(Move m, int W, int samples);

// One step of cursor 1's line by step samples; g = step / samples-per-pixel.
// Moves below a pixel are gathered in fraction until they make one.
struct StepResult {
    int x = 0;
    double fraction = 0.0;
};
StepResult StepLine(int x, double g, double fraction, bool forward);
double SamplesPerPixel(const Geometry& g);

enum class TimeBase { Rate, TimeStamps, DataLogger };
// Time of a sample position in milliseconds (data logger: rate x position).
// stampMicros is the time stamp of the position's sample (TimeStamps only).
double CursorTime(double pos, TimeBase base, int sampleRate, double stampMicros);
// Position of a time, the inverse of CursorTime for the rate bases.
double PositionFromTime(double time, TimeBase base, int sampleRate);

} // namespace ondrix::nav

#pragma once

// The waveform view's cursors, sample window and play, without widgets.
// Cursor 1 is evaluated: a command that moves it returns the sample position
// to evaluate at; cursor 2 only marks a time. Pixels are those of the chart
// stack; positions count samples from 1 (two decimals).

#include "ondrix/eval/Navigation.h"

#include <cstddef>
#include <optional>

namespace ondrix::nav {

struct Point {
    int x = 0;
    int y = 0;
};

// The chart stack's rectangle; right and bottom lie outside it.
struct Area {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
};

// A cursor line's left and right edge in pixels.
struct LineSpan {
    int left = 0;
    int right = 0;
};

// A cursor's place in the record: its sample position and time (ms).
struct Mark {
    double sample = 0.0;
    double time = 0.0;
};

// What the cursors ask of the charts and the record, whenever they move.
class CursorContext {
public:
    virtual ~CursorContext() = default;
    // The plot's left and right edge as the charts are laid out now.
    virtual int PlotLeft() const = 0;
    virtual int PlotRight() const = 0;
    // A record is loaded: positions are limited to it, and kept as samples and times.
    virtual bool Loaded() const = 0;
    virtual TimeBase Base() const = 0;
    // Time stamp of sample index (from 0), microseconds.
    virtual double StampMicros(size_t index) const = 0;
};

class CursorState {
public:
    explicit CursorState(const CursorContext& context) : m_context(context) {}

    // The record's samples and rate (samples per second).
    void SetRecord(int samples, int sampleRate);
    int Samples() const { return m_samples; }
    int SampleRate() const { return m_sampleRate; }

    // The chart stack's rectangle, after each layout.
    void SetArea(const Area& area) { m_area = area; }
    const Area& GetArea() const { return m_area; }
    Geometry GetGeometry() const;

    // The window: samples start .. end, limited to 0 .. the charts' sample count.
    void SetChartSamples(int samples) { m_chartSamples = samples; }
    void SetWindow(int start, int end);
    int WindowStart() const { return m_start; }
    int WindowEnd() const { return m_end; }
    int WindowWidth() const { return m_end - m_start + 1; }
    // Moves the window; both cursors keep their samples. Play stops.
    void Move(nav::Move m);
    // Zooms around cursor 1's anchor; false when the window stays. Play stops.
    bool Zoom(bool in);
    // Both lines to the middle of the plot (no record shown).
    void CentreLines();
    // Both cursors back on their kept samples, after the window or the layout changed.
    void PlaceCursor1();
    void PlaceCursor2();

    // Cursor 1's line under p and its offset from the window start.
    void SetCursor1(Point p);
    // Cursor 1 at p, moved on by a step while stepping or playing; the position to evaluate at.
    double MoveCursor1(Point p, int step);
    // Cursor 2 under p.
    void SetCursor2(Point p);

    // Mouse: a press in the chart area takes a cursor, a drag moves it, a release lets it go.
    std::optional<double> Press1(Point p, int step);
    std::optional<double> Drag1(Point p, int step);
    void Release1();
    bool Press2(Point p);
    void Drag2(Point p);
    void Release2();
    bool Dragging1() const { return m_drag1; }
    bool Dragging2() const { return m_drag2; }
    // A point within grip pixels of either line.
    bool NearLine(int x, int grip) const;
    // The anchors the cursors are rebuilt from after the charts change.
    void SetAnchors(Point p) { m_anchor1 = m_anchor2 = p; }
    Point Anchor1() const { return m_anchor1; }
    Point Anchor2() const { return m_anchor2; }

    // One step of cursor 1's line by step samples; parts of a pixel carry to
    // the next step. Nothing when the line is at the plot's edge. Play stops.
    std::optional<double> Step(bool forward, int step);
    // A step of another size starts without a carried part.
    void ResetStepFraction() { m_fraction = 0.0; }

    // Play: a toggle per direction (the other one stops); a tick moves cursor 1
    // by a step and stops the play at the plot's edge.
    void TogglePlay(bool forward);
    void StopPlay();
    std::optional<double> Tick(bool forward, int step);
    bool PlayingNext() const { return m_playNext; }
    bool PlayingReverse() const { return m_playReverse; }
    bool Playing() const { return m_playNext || m_playReverse; }

    // The points the cursors were last set at, and their lines: cursor 1's
    // starts at its x, cursor 2's ends there.
    Point Cursor1() const { return m_cursor1; }
    Point Cursor2() const { return m_cursor2; }
    LineSpan Line1() const { return m_line1; }
    LineSpan Line2() const { return m_line2; }
    // Kept places in the record (set only while a record is loaded).
    const Mark& Mark1() const { return m_mark1; }
    const Mark& Mark2() const { return m_mark2; }
    double Cursor1Offset() const { return m_offset1; }

private:
    double keptPosition(const Mark& mark) const;
    double timeOf(double pos, size_t index) const;
    std::optional<double> press1(Point p, int step);
    int stepLineFrom(int x, const Geometry& g, bool forward, int step);
    std::optional<double> playTick(bool forward, int step);

    const CursorContext& m_context;
    int m_samples = 5400;
    int m_sampleRate = 3840;
    int m_chartSamples = 5400;
    int m_start = 1;
    int m_end = 5400;
    Area m_area;

    Point m_cursor1;
    Point m_cursor2;
    Point m_anchor1;
    Point m_anchor2;
    LineSpan m_line1;
    LineSpan m_line2;
    double m_sample1 = 0.0;  // where cursor 1 was last put, also without a record
    double m_sample2 = 0.0;
    double m_offset1 = 0.0;  // cursor 1's offset from the window start, samples
    Mark m_mark1;
    Mark m_mark2;
    bool m_drag1 = false;
    bool m_drag2 = false;
    bool m_stepNext = false;
    bool m_stepReverse = false;
    bool m_playNext = false;
    bool m_playReverse = false;
    double m_fraction = 0.0;  // part of a pixel carried to the next step
};

} // namespace ondrix::nav

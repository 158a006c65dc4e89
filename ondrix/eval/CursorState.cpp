/*
 * Holds the visible window and the two cursors over it, and turns presses, drags, steps and play
 * ticks into sample positions. Pixels and samples are converted through a Geometry built from the
 * current window, so the window has to be set before the cursors are placed again. Cursor 1 works
 * with an offset from the window's start: mouse input derives it from the pixel, stepping and
 * playing change it by the step. With a record loaded, each cursor's mark keeps its sample and
 * time, and the cursors are restored from the marks when the window changes.
 */
#include "ondrix/eval/CursorState.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ondrix::nav {

void CursorState::SetRecord(int samples, int sampleRate)
{
    m_samples = samples;
    m_sampleRate = sampleRate;
}

Geometry CursorState::GetGeometry() const
{
    return {m_context.PlotLeft(), m_context.PlotRight(), m_start, WindowWidth()};
}

// The limit is the chart's sample count, which is kept apart from the record's.
void CursorState::SetWindow(int start, int end)
{
    const Window w = clampWindow(start, end, m_chartSamples);
    m_start = w.start;
    m_end = w.end;
}

// ---------------------------------------------------------------------------
// Window

void CursorState::Move(nav::Move m)
{
    StopPlay();
    const MoveTarget t = MoveWindow(m, WindowWidth(), m == Move::All ? m_chartSamples : m_samples);
    if (t.set) {
        SetWindow(t.start, t.end);
    } else {
        // The shift works on both ends of the current window, while a set target goes through
        // SetWindow.
        const Window w = shiftWindow({m_start, m_end}, t.delta, m_chartSamples);
        m_start = w.start;
        m_end = w.end;
    }
    PlaceCursor1();
    PlaceCursor2();
}

bool CursorState::Zoom(bool in)
{
    // Play ends even when the zoom then finds nothing to change.
    StopPlay();
    const Geometry g = GetGeometry();
    const int m = ZoomCentre(m_anchor1.x, g);
    const bool bothCursors = m_sample1 > 0 && m_sample2 > 0;
    const Range r = in ? ZoomIn(g, m, bothCursors) : ZoomOut(g, m, bothCursors, m_samples);
    if (!r.change)
        return false;
    SetWindow(r.start, r.end);
    PlaceCursor1();
    PlaceCursor2();
    return true;
}

// Moves the drawn lines only; the samples, marks and offset stay as they are.
void CursorState::CentreLines()
{
    const int mid = (m_context.PlotLeft() + m_context.PlotRight()) / 2;
    m_line1 = m_line2 = {mid, mid};
}

// A cursor keeps its sample across window changes. Rebuilt from its time it
// would fall a hair below some samples and lose them to the flooring, and a
// record timed by its time stamps has no rate to rebuild it with.
double CursorState::keptPosition(const Mark& mark) const
{
    if (m_context.Loaded())
        return mark.sample;
    return PositionFromTime(mark.time, m_context.Base(), m_sampleRate);
}

double CursorState::timeOf(double pos, size_t index) const
{
    return CursorTime(pos, m_context.Base(), m_sampleRate, m_context.StampMicros(index));
}

void CursorState::PlaceCursor1()
{
    const Geometry g = GetGeometry();
    const double pos = keptPosition(m_mark1);
    m_sample1 = pos;
    const int x = XFromPosition(pos, g);
    m_line1 = {x, x + 1};
    m_cursor1 = {x, m_area.top};
    // The offset is rebuilt for the new window so that the next step goes on from the same sample:
    // position 120.5 in a window starting at 100 gives 20.5.
    m_offset1 = pos - std::max(g.S, 1);  // as the evaluation counts from it
}

void CursorState::PlaceCursor2()
{
    const Geometry g = GetGeometry();
    const double pos = keptPosition(m_mark2);
    m_sample2 = pos;
    const int x = XFromPosition(pos, g);
    m_line2 = {x - 1, x};
    m_cursor2 = {x, m_area.top};
}

// ---------------------------------------------------------------------------
// Cursors

void CursorState::SetCursor1(Point p)
{
    m_cursor1 = p;
    const Geometry g = GetGeometry();
    const int x = Clamp(p.x, g);
    m_line1 = {x, x + 1};
    m_offset1 = nav::Cursor1Offset(x, g);
}

double CursorState::MoveCursor1(Point p, int step)
{
    m_cursor1 = p;
    const Geometry g = GetGeometry();
    const int x = Clamp(p.x, g);
    m_line1 = {x, x + 1};
    // Without a step or play flag the offset stays as SetCursor1 left it, so a plain press or drag
    // lands on the pixel's own position. The flags choose the direction, not the sign of step.
    if (m_stepNext || m_playNext)
        m_offset1 += step;
    else if (m_stepReverse || m_playReverse)
        m_offset1 -= step;
    double pos = Cursor1Position(std::max(g.S, 1), m_offset1);
    m_sample1 = pos;
    if (m_context.Loaded()) {
        pos = LimitToRecord(pos, m_samples);
        m_sample1 = pos;
        m_mark1 = {pos, timeOf(pos, size_t(pos))};
    }
    return pos;
}

void CursorState::SetCursor2(Point p)
{
    m_cursor2 = p;
    const Geometry g = GetGeometry();
    const int x = Clamp(p.x, g);
    m_line2 = {x - 1, x};
    m_sample2 = CursorPosition(x, g);
    if (m_context.Loaded()) {
        const double pos = LimitToRecord(m_sample2, m_samples);
        // The index is held at 0 or above because a negative double has no valid conversion to
        // size_t.
        m_mark2 = {pos, timeOf(pos, size_t(std::max(pos, 0.0)))};
    }
}

// ---------------------------------------------------------------------------
// Mouse

std::optional<double> CursorState::Press1(Point p, int step)
{
    // Drops the part of a pixel carried over from earlier steps, even when the press misses the
    // plot area.
    m_fraction = 0.0;
    if (!m_area.Contains(p))
        return std::nullopt;
    m_anchor1 = p;
    m_drag1 = true;
    SetCursor1(p);
    return MoveCursor1(p, step);
}

std::optional<double> CursorState::Drag1(Point p, int step)
{
    m_anchor1 = p;
    SetCursor1(p);
    return MoveCursor1(p, step);
}

void CursorState::Release1()
{
    // During a drag m_cursor1 keeps the raw mouse point, which may lie outside the plot. Step and
    // playTick start from this x, so it is brought back here.
    m_cursor1.x = Clamp(m_cursor1.x, GetGeometry());
    m_drag1 = false;
}

bool CursorState::Press2(Point p)
{
    if (!m_area.Contains(p))
        return false;
    m_anchor2 = p;
    m_drag2 = true;
    SetCursor2(p);
    return true;
}

void CursorState::Drag2(Point p)
{
    m_anchor2 = p;
    SetCursor2(p);
}

void CursorState::Release2()
{
    m_cursor2.x = Clamp(m_cursor2.x, GetGeometry());
    m_drag2 = false;
}

bool CursorState::NearLine(int x, int grip) const
{
    // Cursor 1 stands on the left edge of its line and cursor 2 on the right edge of its own, so
    // these are the edges tested. With a grip of 3, a line at 200 is hit from 197 to 203.
    return std::abs(x - m_line1.left) <= grip || std::abs(x - m_line2.right) <= grip;
}

// ---------------------------------------------------------------------------
// Step and play

std::optional<double> CursorState::press1(Point p, int step)
{
    if (!m_area.Contains(p))
        return std::nullopt;
    m_anchor1 = p;
    m_drag1 = true;
    return MoveCursor1(p, step);
}

// Where one step moves line 1 from x; the part of a pixel left over carries
// to the next step.
int CursorState::stepLineFrom(int x, const Geometry& g, bool forward, int step)
{
    // With step 1 and 4 samples per pixel each call adds a quarter of a pixel, while m_offset1
    // moves by the full step. The position can therefore advance while the line stands still.
    const StepResult r = StepLine(x, step / SamplesPerPixel(g), m_fraction, forward);
    m_fraction = r.fraction;
    return r.x;
}

std::optional<double> CursorState::Step(bool forward, int step)
{
    StopPlay();
    const Geometry g = GetGeometry();
    const int x = std::max(m_cursor1.x, g.L);
    // With the left edge at 50, a step back is refused from x = 51 on down.
    if (forward ? x + 1 > g.R : x - 1 <= g.L)
        return std::nullopt;
    (forward ? m_stepNext : m_stepReverse) = true;
    const std::optional<double> pos = press1({stepLineFrom(x, g, forward, step), m_cursor1.y}, step);
    m_drag1 = false;
    // The step flags hold for this one move; left set, they would make a later mouse press shift
    // the offset too.
    m_stepNext = m_stepReverse = false;
    return pos;
}

void CursorState::TogglePlay(bool forward)
{
    bool& on = forward ? m_playNext : m_playReverse;
    bool& other = forward ? m_playReverse : m_playNext;
    // The other direction is cleared first, so at most one play flag is on; a second call for the
    // same direction stops the play.
    other = false;
    on = !on;
}

void CursorState::StopPlay()
{
    m_playNext = false;
    m_playReverse = false;
}

std::optional<double> CursorState::playTick(bool forward, int step)
{
    const Geometry g = GetGeometry();
    int x = std::max(m_cursor1.x, g.L);
    if (forward ? x >= g.R : x <= g.L) {
        StopPlay();
        return std::nullopt;
    }
    if (!forward)
        x = std::min(x, m_area.right);
    // The line stops at the plot's edge; the next tick ends the play there.
    const std::optional<double> pos = press1({Clamp(stepLineFrom(x, g, forward, step), g), m_cursor1.y}, step);
    m_drag1 = false;
    return pos;
}

std::optional<double> CursorState::Tick(bool forward, int step)
{
    // A tick that arrives after the play was stopped or turned round does nothing. It also ensures
    // that forward agrees with the flag MoveCursor1 reads.
    if (forward ? !m_playNext : !m_playReverse)
        return std::nullopt;
    return playTick(forward, step);
}

} // namespace ondrix::nav

// The waveform view's cursors, window and play without widgets: a plot from
// x 50 to 850 in a 900 x 400 chart area.

#include "ondrix/eval/CursorState.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace ondrix::nav;

namespace {

class FakeContext : public CursorContext {
public:
    int PlotLeft() const override { return left; }
    int PlotRight() const override { return right; }
    bool Loaded() const override { return loaded; }
    TimeBase Base() const override { return base; }
    double StampMicros(size_t index) const override { return double(index) * 260.0; }

    int left = 50;
    int right = 850;
    bool loaded = true;
    TimeBase base = TimeBase::Rate;
};

class CursorStateTest : public ::testing::Test {
protected:
    // A record of samples at rate; the window shows its first window samples.
    void record(int samples, int rate, int window)
    {
        state.SetRecord(samples, rate);
        state.SetChartSamples(samples);
        state.SetArea({0, 0, 900, 400});
        state.SetWindow(1, window);
    }

    FakeContext context;
    CursorState state{context};
};

TEST_F(CursorStateTest, MouseTakesMovesAndLetsGoOfTheCursors)
{
    record(5400, 3840, 801);  // one sample per pixel

    // Outside the chart area nothing is taken.
    EXPECT_FALSE(state.Press1({450, 400}, 1));
    EXPECT_FALSE(state.Dragging1());
    EXPECT_FALSE(state.Press2({900, 10}));

    // Cursor 1 is evaluated at its sample and keeps it with its time.
    EXPECT_EQ(state.Press1({450, 10}, 1), 401.0);
    EXPECT_TRUE(state.Dragging1());
    EXPECT_DOUBLE_EQ(state.Mark1().sample, 401.0);
    EXPECT_DOUBLE_EQ(state.Mark1().time, 401.0 * 1000.0 / 3840.0);
    EXPECT_EQ(state.Line1().left, 450);
    EXPECT_EQ(state.Line1().right, 451);

    // A drag past the plot stops the line at its edge; the release brings the point back to it.
    EXPECT_EQ(state.Drag1({2000, 10}, 1), 801.0);
    EXPECT_EQ(state.Line1().left, 850);
    EXPECT_EQ(state.Cursor1().x, 2000);
    state.Release1();
    EXPECT_EQ(state.Cursor1().x, 850);
    EXPECT_FALSE(state.Dragging1());

    // Cursor 2's line ends at its x; left of the plot it counts as the first pixel.
    EXPECT_TRUE(state.Press2({250, 10}));
    EXPECT_DOUBLE_EQ(state.Mark2().sample, 201.0);
    EXPECT_EQ(state.Line2().left, 249);
    EXPECT_EQ(state.Line2().right, 250);
    state.Drag2({-5, 10});
    EXPECT_DOUBLE_EQ(state.Mark2().sample, 2.0);
    state.Release2();
    EXPECT_EQ(state.Cursor2().x, 50);
    EXPECT_FALSE(state.Dragging2());

    // The grip: within 5 pixels of cursor 1's left or cursor 2's right edge.
    EXPECT_TRUE(state.NearLine(845, 5));
    EXPECT_TRUE(state.NearLine(55, 5));
    EXPECT_FALSE(state.NearLine(56, 5));

    // Without a loaded record a cursor is evaluated but keeps its last place.
    context.loaded = false;
    EXPECT_EQ(state.Press1({450, 10}, 1), 401.0);
    EXPECT_DOUBLE_EQ(state.Mark1().sample, 801.0);
}

TEST_F(CursorStateTest, WindowCommandsKeepTheCursorsSample)
{
    // At 1920 samples per second a position rebuilt from its time falls a hair
    // below some samples; a record timed by its time stamps has no rate at all.
    for (const TimeBase base : {TimeBase::Rate, TimeBase::TimeStamps}) {
        SCOPED_TRACE(base == TimeBase::Rate ? "1920 samples/s" : "time stamps");
        context.base = base;
        record(512, base == TimeBase::Rate ? 1920 : 0, 512);
        state.Press2({450, 10});
        int moved = 0;
        for (int x = 51; x < 850 && moved <= 3; x += 2) {
            state.Move(Move::All);
            state.Press1({x, 10}, 1);
            state.Release1();
            const Mark mark = state.Mark1();
            for (const Move m : {Move::First, Move::Right, Move::End, Move::Left}) {
                state.Move(m);
                // The view evaluates again where the cursor stands.
                const double pos = state.MoveCursor1(state.Cursor1(), 1);
                moved += pos != mark.sample || state.Mark1().sample != mark.sample || state.Mark1().time != mark.time;
            }
            state.Move(Move::All);
            state.Zoom(true);
            state.MoveCursor1(state.Cursor1(), 1);
            if (state.Mark1().sample != mark.sample || state.Mark1().time != mark.time) {
                ++moved;
                ADD_FAILURE() << "x " << x << ": sample " << mark.sample << " -> " << state.Mark1().sample
                              << ", time " << mark.time << " -> " << state.Mark1().time;
            }
            // A step goes on from the cursor's own sample.
            if (mark.sample + 1 < 512 && state.Cursor1().x + 1 <= 850)
                EXPECT_EQ(state.Step(true, 1), mark.sample + 1) << "x " << x;
        }
        EXPECT_EQ(moved, 0);
    }
}

TEST_F(CursorStateTest, ZoomInCanStartAtSampleZero)
{
    record(512, 3840, 512);
    const Geometry g = state.GetGeometry();
    state.Press2({450, 10});
    state.Press1({XFromPosition(20, g), 10}, 1);
    state.Release1();
    const double pos = state.Mark1().sample;
    ASSERT_NEAR(pos, 20.0, 1.0);

    // A quarter of the window either side of the centre reaches below sample 1.
    ASSERT_TRUE(state.Zoom(true));
    EXPECT_EQ(state.WindowStart(), 0);
    EXPECT_EQ(state.WindowEnd(), int(pos) + 511 / 4);
    // The cursor stays on its sample: its offset counts from sample 1, as the evaluation does.
    EXPECT_DOUBLE_EQ(state.Mark1().sample, pos);
    EXPECT_DOUBLE_EQ(state.Cursor1Offset(), pos - 1);
    EXPECT_EQ(state.MoveCursor1(state.Cursor1(), 1), pos);
    EXPECT_EQ(state.Step(true, 1), pos + 1);

    // Zoom In with a cursor not placed halves the window from its start.
    CursorState fresh(context);
    fresh.SetChartSamples(512);
    fresh.SetWindow(1, 512);
    ASSERT_TRUE(fresh.Zoom(true));
    EXPECT_EQ(fresh.WindowStart(), 1);
    EXPECT_EQ(fresh.WindowEnd(), 255);
}

TEST_F(CursorStateTest, MovesKeepTheWindowInsideTheRecord)
{
    record(5400, 3840, 1000);
    struct Case {
        Move move;
        int start;
        int end;
    } cases[] = {
        {Move::Right, 251, 1250},     {Move::End, 4401, 5400},  {Move::DoubleRight, 4401, 5400},
        {Move::DoubleLeft, 3901, 4900}, {Move::First, 1, 1000}, {Move::Left, 1, 1000},
        {Move::All, 1, 5400},
    };
    state.Press1({450, 10}, 1);
    const double pos = state.Mark1().sample;
    for (const Case& c : cases) {
        state.Move(c.move);
        EXPECT_EQ(state.WindowStart(), c.start) << int(c.move);
        EXPECT_EQ(state.WindowEnd(), c.end) << int(c.move);
        EXPECT_DOUBLE_EQ(state.Mark1().sample, pos) << int(c.move);
    }
    // Out of the window the line stands at the plot's edge.
    state.SetWindow(1000, 1999);
    state.PlaceCursor1();
    EXPECT_EQ(state.Line1().left, 50);
    // The window never reaches past the charts' samples.
    state.SetWindow(-5, 9000);
    EXPECT_EQ(state.WindowStart(), 0);
    EXPECT_EQ(state.WindowEnd(), 5400);
}

TEST_F(CursorStateTest, StepsMoveByTheStepAndGatherPixelParts)
{
    record(5400, 3840, 801);
    ASSERT_EQ(state.Press1({450, 10}, 1), 401.0);
    EXPECT_EQ(state.Step(true, 4), 405.0);
    EXPECT_EQ(state.Line1().left, 454);
    EXPECT_EQ(state.Step(false, 4), 401.0);
    EXPECT_EQ(state.Line1().left, 450);

    // Four samples per pixel: every step moves the cursor a sample, the line every fourth step.
    state.SetWindow(1, 3201);
    ASSERT_EQ(state.Press1({450, 10}, 1), 1601.0);
    std::vector<double> positions;
    std::vector<int> lines;
    for (int i = 0; i < 4; ++i) {
        positions.push_back(state.Step(true, 1).value_or(0.0));
        lines.push_back(state.Line1().left);
    }
    EXPECT_EQ(positions, (std::vector<double>{1602, 1603, 1604, 1605}));
    EXPECT_EQ(lines, (std::vector<int>{450, 450, 450, 451}));
    // A press starts the carried part afresh.
    for (int i = 0; i < 3; ++i)
        state.Step(true, 1);
    state.Press1({450, 10}, 1);
    state.Step(true, 1);
    EXPECT_EQ(state.Line1().left, 450);

    // No step past the plot's edges.
    state.Press1({850, 10}, 1);
    EXPECT_FALSE(state.Step(true, 1));
    state.Press1({51, 10}, 1);
    EXPECT_FALSE(state.Step(false, 1));
}

TEST_F(CursorStateTest, PlayMovesCursorOneUntilThePlotEdge)
{
    record(5400, 3840, 801);
    state.Press1({450, 10}, 1);
    state.Release1();
    state.TogglePlay(true);
    EXPECT_TRUE(state.PlayingNext());
    EXPECT_FALSE(state.Tick(false, 64));  // reverse is not playing
    EXPECT_EQ(state.Tick(true, 64), 465.0);
    int ticks = 1;
    while (state.Tick(true, 64))
        ++ticks;
    EXPECT_EQ(ticks, 7);  // the seventh reaches the edge, the next one stops
    EXPECT_FALSE(state.Playing());
    EXPECT_GE(state.Cursor1().x, 850);

    // One direction stops the other; a step, a move or a zoom stops both.
    state.TogglePlay(true);
    state.TogglePlay(false);
    EXPECT_FALSE(state.PlayingNext());
    EXPECT_TRUE(state.PlayingReverse());
    state.Step(false, 1);
    EXPECT_FALSE(state.Playing());
    state.TogglePlay(false);
    state.Move(Move::First);
    EXPECT_FALSE(state.Playing());
    state.TogglePlay(true);
    state.Zoom(false);
    EXPECT_FALSE(state.Playing());
    state.TogglePlay(true);
    state.TogglePlay(true);
    EXPECT_FALSE(state.Playing());
}

} // namespace

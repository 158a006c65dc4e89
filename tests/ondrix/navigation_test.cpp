#include "ondrix/eval/Navigation.h"

#include <gtest/gtest.h>

using namespace ondrix::nav;

TEST(Navigation, MoveCommands)
{
    struct Case {
        Move move;
        int W;
        MoveTarget expect;
    } cases[] = {
        {Move::Right, 1000, {false, 0, 0, 250}},      {Move::DoubleRight, 1000, {false, 0, 0, 500}},
        {Move::Left, 1000, {false, 0, 0, -250}},      {Move::DoubleLeft, 999, {false, 0, 0, -499}},
        {Move::End, 1000, {true, 4401, 5400, 0}},     {Move::First, 1000, {true, 1, 1000, 0}},
        {Move::All, 1000, {true, 1, 5400, 0}},
    };
    for (const Case& c : cases) {
        const MoveTarget t = MoveWindow(c.move, c.W, 5400);
        EXPECT_EQ(t.set, c.expect.set) << int(c.move);
        EXPECT_EQ(t.start, c.expect.start) << int(c.move);
        EXPECT_EQ(t.end, c.expect.end) << int(c.move);
        EXPECT_EQ(t.delta, c.expect.delta) << int(c.move);
    }
}

TEST(Navigation, WindowsStayInsideTheRecord)
{
    // Limits: samples 0 .. N; a zoom may start the window at 0.
    EXPECT_EQ(clampWindow(-108, 146, 512).start, 0);
    EXPECT_EQ(clampWindow(-108, 146, 512).end, 146);
    EXPECT_EQ(clampWindow(100, 9000, 5400).end, 5400);
    // A shift keeps the width where it meets sample 1 or N.
    struct Case {
        Window w;
        int delta;
        Window expect;
    } cases[] = {
        {{1, 1000}, 250, {251, 1250}},      {{4401, 5400}, 500, {4401, 5400}}, {{4201, 5200}, 500, {4401, 5400}},
        {{101, 1100}, -250, {1, 1000}},     {{1, 1000}, -250, {1, 1000}},      {{0, 146}, 36, {36, 182}},
        {{4201, 5200}, -300, {3901, 4900}},
    };
    for (const Case& c : cases) {
        const Window w = shiftWindow(c.w, c.delta, 5400);
        EXPECT_EQ(w.start, c.expect.start) << c.w.start << " " << c.delta;
        EXPECT_EQ(w.end, c.expect.end) << c.w.start << " " << c.delta;
    }
}

TEST(Navigation, Zoom)
{
    // Window 1001..3000 (W 2000) on a 1000-pixel plot; the press at sample 2000.
    Geometry g{100, 1100, 1001, 2000};
    const int centre = ZoomCentre(100 + 500, g);
    EXPECT_EQ(centre, 1001 + 500 * 1999 / 1000);
    struct Case {
        bool in;
        Geometry g;
        int m;
        bool placed;
        Range expect;
    } cases[] = {
        {true, {100, 1100, 1001, 2000}, 2000, true, {true, 1501, 2499}},
        {false, {100, 1100, 1501, 999}, 2000, true, {true, 753, 3247}},
        {true, {100, 1100, 1001, 2000}, 2000, false, {true, 1001, 1999}},
        {false, {100, 1100, 1001, 2000}, 2000, false, {true, 1001, 4998}},
        {true, {100, 1100, 1, 4}, 2, true, {false, 0, 0}},       // (W - 1) / 4 is 0
        {false, {100, 1100, 0, 5401}, 2, true, {false, 0, 0}},   // the window is 0..N already
    };
    for (const Case& c : cases) {
        const Range r = c.in ? ZoomIn(c.g, c.m, c.placed) : ZoomOut(c.g, c.m, c.placed, 5400);
        EXPECT_EQ(r.change, c.expect.change) << c.g.S << " " << c.g.W;
        EXPECT_EQ(r.start, c.expect.start) << c.g.S << " " << c.g.W;
        EXPECT_EQ(r.end, c.expect.end) << c.g.S << " " << c.g.W;
    }
}

TEST(Navigation, CursorPositions)
{
    const Geometry g{50, 850, 1, 801};  // one sample per pixel
    struct Case {
        int x;
        double cursor2;
        double offset1;
    } cases[] = {
        {50, 2.0, 1.0},      // at the left edge 0 counts as 1
        {20, 2.0, 1.0},      // left of the plot: limited
        {450, 401.0, 400.0},
        {900, 801.0, 800.0}, // right of the plot: limited
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(CursorPosition(c.x, g), c.cursor2) << c.x;
        EXPECT_DOUBLE_EQ(Cursor1Offset(c.x, g), c.offset1) << c.x;
    }
    // Fractions keep two decimals, never below 1.
    const Geometry wide{0, 300, 1, 101};
    EXPECT_DOUBLE_EQ(CursorPosition(1, wide), 1.33);
    EXPECT_DOUBLE_EQ(Cursor1Position(0, 0.0), 1.0);
    EXPECT_DOUBLE_EQ(Cursor1Position(100, 0.456), 100.45);
    EXPECT_DOUBLE_EQ(LimitToRecord(5400.0, 5400), 5399.0);
    EXPECT_DOUBLE_EQ(LimitToRecord(5399.5, 5400), 5399.5);

    // Back from a position to x, limited to the plot: a cursor whose time left the window stands at its edge.
    EXPECT_EQ(XFromPosition(401.0, g), 450);
    EXPECT_EQ(XFromPosition(-300.0, g), 50);
    EXPECT_EQ(XFromPosition(5000.0, g), 850);
    EXPECT_EQ(XFromPosition(1.0, g), 51);  // 0 counts as 1

    // A plot of no width never divides by zero.
    const Geometry none{10, 10, 1, 100};
    EXPECT_DOUBLE_EQ(CursorPosition(10, none), 1.0);
    EXPECT_DOUBLE_EQ(Cursor1Offset(10, none), 0.0);
}

TEST(Navigation, StepsBelowAPixelAccumulate)
{
    // 1 sample per step at 4 samples per pixel: the line moves every fourth step.
    int x = 100;
    double fraction = 0.0;
    std::vector<int> xs;
    for (int i = 0; i < 8; ++i) {
        const StepResult r = StepLine(x, 1.0 / 4.0, fraction, true);
        x = r.x;
        fraction = r.fraction;
        xs.push_back(x);
    }
    EXPECT_EQ(xs, (std::vector<int>{100, 100, 100, 101, 101, 101, 101, 102}));

    // 64 samples at 0.5 samples per pixel: 128 pixels at once, both ways.
    EXPECT_EQ(StepLine(100, 64 / 0.5, 0.0, true).x, 228);
    EXPECT_EQ(StepLine(300, 64 / 0.5, 0.0, false).x, 172);
    EXPECT_EQ(StepLine(300, 0.0, 0.3, false).x, 300);

    // Any step and scale give a pixel: far off the plot, never past an int.
    EXPECT_EQ(StepLine(100, 2147483647 / 0.5, 0.0, true).x, 1000000000);
    EXPECT_EQ(StepLine(100, 1e300, 0.0, false).x, -1000000000);
}

TEST(Navigation, CursorTimes)
{
    EXPECT_NEAR(CursorTime(960.5, TimeBase::Rate, 1920, 0), 500.2604166666667, 1e-9);
    EXPECT_DOUBLE_EQ(CursorTime(3, TimeBase::TimeStamps, 0, 2500.0), 2.5);
    EXPECT_DOUBLE_EQ(CursorTime(3, TimeBase::DataLogger, 60, 0), 180.0);
    EXPECT_DOUBLE_EQ(CursorTime(3, TimeBase::Rate, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(PositionFromTime(500.0, TimeBase::Rate, 1920), 960.0);
    EXPECT_DOUBLE_EQ(PositionFromTime(180.0, TimeBase::DataLogger, 60), 3.0);
}

#include "settings/protect/CurveTables.h"
#include "settings/protect/CurveView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace protect;

namespace {

constexpr CurveTable kSingle = CurveTable::Single;
constexpr CurveTable kFour = CurveTable::FourGroup;

struct WorkedCase {
    CurveTable table;
    int record;
    double input;   // percent of pickup
    double td;
    double seconds;
};

} // namespace

TEST(CurveFormula, WorkedValues)
{
    const WorkedCase cases[] = {
        {kSingle, 0, 200.0, 1.0, 10.02902},   // IEC normal inverse
        {kFour, 1, 200.0, 1.0, 10.02902},     // the same curve in the four-group table
        {kSingle, 18, 200.0, 1.0, 3.80325},   // IEEE moderately inverse
        {kSingle, 19, 200.0, 1.0, 7.02766},   // IEEE very inverse
        {kSingle, 15, 50.0, 1.0, 10.22544},   // undervoltage inverse
        {kSingle, 15, 0.0, 2.5, 20.0},        // no voltage: A x TD
        {kSingle, 0, 200.0, 0.5, 5.01451},
    };
    for (const WorkedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "record " << c.record << " at " << c.input << " %");
        const auto t = calcOperatingTime(c.table, c.record, c.input, c.td);
        ASSERT_TRUE(t.has_value());
        EXPECT_NEAR(*t, c.seconds, 1e-5);
    }
    EXPECT_DOUBLE_EQ(truncate3(*calcOperatingTime(kSingle, 0, 200.0, 1.0)), 10.029);
    EXPECT_DOUBLE_EQ(truncate3(7.02766), 7.027);   // cut, not rounded
}

// The standard characteristics, t = A / (M^p - 1) + B, checked at several
// multiples against the published constants.
TEST(CurveFormula, StandardConstants)
{
    struct Standard {
        const char* name;
        int single;   // record in the single-group table
        int four;     // and in the four-group table
        double a, p, b;
    };
    const Standard standards[] = {
        {"IEC 60255-151 NI", 0, 1, 0.14, 0.02, 0.0},
        {"IEC 60255-151 VI", 1, 2, 13.5, 1.0, 0.0},
        {"IEC 60255-151 EI", 2, 3, 80.0, 2.0, 0.0},
        {"IEC 60255-151 LI", 3, 4, 120.0, 1.0, 0.0},
        {"IEEE C37.112 MI", 18, 18, 0.0515, 0.02, 0.114},
        {"IEEE C37.112 VI", 19, 19, 19.61, 2.0, 0.491},
        {"IEEE C37.112 EI", 20, 20, 28.2, 2.0, 0.1217},
    };
    for (const Standard& s : standards)
        for (double m : {1.5, 2.0, 5.0, 10.0, 20.0}) {
            SCOPED_TRACE(testing::Message() << s.name << " M=" << m);
            const double expected = s.a / (std::pow(m, s.p) - 1.0) + s.b;
            EXPECT_NEAR(operatingTime(kSingle, s.single, m, 1.0), expected, 1e-9 * expected);
            EXPECT_NEAR(operatingTime(kFour, s.four, m, 1.0), expected, 1e-9 * expected);
            EXPECT_NEAR(operatingTime(kSingle, s.single, m, 0.3), 0.3 * expected, 1e-9 * expected);
        }
}

TEST(CurveFormula, CapsAndValidInputs)
{
    // Overvoltage is flat beyond 8 x pickup, the current curves beyond 20 x.
    EXPECT_DOUBLE_EQ(*calcOperatingTime(kSingle, kOvervoltageRecord, 1000.0, 1.0),
                     operatingTime(kSingle, kOvervoltageRecord, 8.0, 1.0));
    EXPECT_NE(*calcOperatingTime(kSingle, kOvervoltageRecord, 1000.0, 1.0), 10.5 / (std::pow(10.0, 1.75) - 1.0));
    EXPECT_DOUBLE_EQ(*calcOperatingTime(kSingle, 0, 3000.0, 1.0), *calcOperatingTime(kSingle, 0, 2000.0, 1.0));
    EXPECT_DOUBLE_EQ(*calcOperatingTime(kSingle, kGroundAlarmRecord, 900.0, 1.0),
                     operatingTime(kSingle, kGroundAlarmRecord, 8.0, 1.0));

    struct Bound {
        int record;
        double input;
        bool computed;
    };
    const Bound bounds[] = {
        {0, 100.05, false}, {0, 100.1, true},   {0, 5000.0, true},  {0, 5000.1, false},
        {14, 100.1, true},  {14, 1000.0, true}, {14, 1000.1, false}, {16, 1000.5, false},
        {15, 0.0, true},    {15, 99.9, true},   {15, 100.0, false}, {15, -1.0, false},
    };
    for (const Bound& b : bounds) {
        SCOPED_TRACE(testing::Message() << "record " << b.record << " at " << b.input);
        const auto t = calcOperatingTime(kSingle, b.record, b.input, 1.0);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(*t > 0.0, b.computed);
    }
    // Definite time computes nothing: 13 and 21 in the single table, 0 and 21 in the other.
    EXPECT_FALSE(calcOperatingTime(kSingle, 13, 200.0, 1.0));
    EXPECT_FALSE(calcOperatingTime(kSingle, 21, 200.0, 1.0));
    EXPECT_FALSE(calcOperatingTime(kFour, 0, 200.0, 1.0));
    EXPECT_TRUE(calcOperatingTime(kFour, 13, 200.0, 1.0));   // KVI there
    // A record outside either table reads nothing.
    EXPECT_FALSE(calcOperatingTime(kSingle, 22, 200.0, 1.0));
    EXPECT_FALSE(calcOperatingTime(kSingle, -1, 200.0, 1.0));
    EXPECT_EQ(operatingTime(kFour, 99, 2.0, 1.0), 0.0);
}

TEST(CurveFormula, AcceptedInputByCurve)
{
    EXPECT_EQ(acceptedInput(kSingle, 15).min, 0.0);
    EXPECT_EQ(acceptedInput(kSingle, 15).max, 99.9);
    EXPECT_EQ(acceptedInput(kSingle, 16).max, 1000.0);
    EXPECT_EQ(acceptedInput(kSingle, 13).min, 0.0);     // definite time
    EXPECT_EQ(acceptedInput(kFour, 0).max, 5000.0);
    EXPECT_EQ(acceptedInput(kFour, 13).min, 100.1);     // KVI, not definite time there
    EXPECT_EQ(acceptedInput(kSingle, 21).min, 100.1);
}

TEST(CurveSampling, PointCountsAndRange)
{
    struct Count {
        CurveTable table;
        int record;
        int points;
        double firstM, lastM;
    };
    const Count counts[] = {
        {kSingle, 0, 479, 1.05, 24.95},  {kSingle, 12, 479, 1.05, 24.95}, {kSingle, 20, 479, 1.05, 24.95},
        {kSingle, 14, 379, 1.05, 19.95}, {kSingle, 16, 379, 1.05, 19.95}, {kSingle, 17, 379, 1.05, 19.95},
        {kSingle, 15, 19, 0.0, 0.90},    {kFour, 13, 479, 1.05, 24.95},   {kFour, 15, 19, 0.0, 0.90},
    };
    for (const Count& c : counts) {
        SCOPED_TRACE(testing::Message() << "record " << c.record);
        const auto points = curvePoints(c.table, c.record, 1.0);
        ASSERT_EQ(int(points.size()), c.points);
        EXPECT_NEAR(points.front().x, 100.0 * c.firstM, 1e-9);
        EXPECT_NEAR(points.back().x, 100.0 * c.lastM, 1e-9);
        for (const CurvePoint& p : points)
            EXPECT_TRUE(std::isfinite(p.y) && p.y > 0.0);
    }
    EXPECT_TRUE(curvePoints(kSingle, 13, 1.0).empty());
    EXPECT_TRUE(curvePoints(kSingle, 21, 1.0).empty());
    EXPECT_TRUE(curvePoints(kFour, 0, 1.0).empty());
    EXPECT_TRUE(curvePoints(kFour, 40, 1.0).empty());
    // The time multiplier scales every point.
    const auto one = curvePoints(kSingle, 1, 1.0);
    const auto three = curvePoints(kSingle, 1, 3.0);
    EXPECT_NEAR(three[10].y, 3.0 * one[10].y, 1e-9);
}

TEST(CurveSampling, FullViewLimits)
{
    const AxisLimits at2 = fullViewLimits(kSingle, 9, 2.0);   // ANSI extremely inverse
    EXPECT_DOUBLE_EQ(at2.xMin, 100.0);
    EXPECT_DOUBLE_EQ(at2.xMax, 3000.0);
    EXPECT_DOUBLE_EQ(at2.yMin, 0.02);
    EXPECT_DOUBLE_EQ(at2.yMax, 200.0);
    // A multiplier that is not positive keeps the range of multiplier 1.
    for (double td : {0.0, -3.0, std::nan("")}) {
        const AxisLimits l = fullViewLimits(kSingle, 9, td);
        EXPECT_DOUBLE_EQ(l.yMin, 0.01);
        EXPECT_DOUBLE_EQ(l.yMax, 100.0);
    }
    // An index outside the table gives the definite-time view.
    EXPECT_DOUBLE_EQ(fullViewLimits(kSingle, 57, 1.0).yMax, 50.0);
}

TEST(CurveMapping, DualFeederList)
{
    const int expected[] = {18, 19, 20, 0, 1, 2, 3};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(MapTOVBCurve(i), expected[i]);
    for (int i : {-1, 7, 13, 65535})
        EXPECT_EQ(MapTOVBCurve(i), 13);
}

TEST(CurveZoom, PagesAndPositions)
{
    ScrollState s;
    s.zoomIn();
    EXPECT_EQ(s.page, 50);
    s.zoomIn();
    EXPECT_EQ(s.page, 25);
    s.zoomIn();
    EXPECT_EQ(s.page, 25);
    s.zoomOut();
    EXPECT_EQ(s.page, 50);
    s.zoomOut();
    EXPECT_EQ(s.page, 100);
    s.zoomOut();
    EXPECT_EQ(s.page, 100);

    // The position stays where the page still fits.
    s.zoomIn();
    s.setPos(80);
    EXPECT_EQ(s.pos, 51);
    s.lineDown();
    EXPECT_EQ(s.pos, 51);
    s.setPos(1);
    s.lineUp();
    EXPECT_EQ(s.pos, 1);
    s.setPos(60);
    s.zoomOut();
    EXPECT_EQ(s.pos, 1);   // full view: one position only
}

TEST(CurveZoom, ShownLimits)
{
    const LogLimits full = logLimitsOf({100.0, 10000.0, 0.1, 1000.0});
    ScrollState x, y;
    AxisLimits l = zoomedLimits(full, x, y);
    EXPECT_NEAR(l.xMin, 100.0, 1e-9);
    EXPECT_NEAR(l.xMax, 10000.0, 1e-7);
    EXPECT_NEAR(l.yMin, 0.1, 1e-12);
    EXPECT_NEAR(l.yMax, 1000.0, 1e-9);

    // Half the X decades from the left; the top half of the Y decades.
    x.zoomIn();
    y.zoomIn();
    l = zoomedLimits(full, x, y);
    EXPECT_NEAR(l.xMin, 100.0, 1e-9);
    EXPECT_NEAR(l.xMax, 1000.0, 1e-9);
    EXPECT_NEAR(l.yMin, 10.0, 1e-9);
    EXPECT_NEAR(l.yMax, 1000.0, 1e-9);
    // Panned to the end of both bars: the right and the bottom halves.
    x.setPos(51);
    y.setPos(51);
    l = zoomedLimits(full, x, y);
    EXPECT_NEAR(l.xMin, 1000.0, 1e-9);
    EXPECT_NEAR(l.xMax, 10000.0, 1e-7);
    EXPECT_NEAR(l.yMin, 0.1, 1e-12);
    EXPECT_NEAR(l.yMax, 10.0, 1e-9);
}

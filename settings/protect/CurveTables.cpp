/*
 * Holds the constants of the inverse-time curves and computes operating times from them, for
 * single inputs and for whole sampled curves. Two tables are put together from the same parts and
 * differ only in where definite time stands, so a record number has meaning only together with its
 * CurveTable. isCurveRecord guards both the chart path (curvePoints) and the calculator path
 * (calcOperatingTime) before they reach operatingTime. There is no changing state; results depend
 * on the arguments alone.
 */
#include "settings/protect/CurveTables.h"

#include <algorithm>
#include <cmath>

namespace protect {

namespace {

// Its formula constants are not used for a time, since isCurveRecord rejects the records that hold
// it. Its axis limits do matter: fullViewLimits falls back on them when no curve is selected.
constexpr CurveRecord kNoCurve{1.05, 25.0, 0.05, 1.0, 1.0, 0.0, 100.0, 3000.0, 0.1, 50.0};

// The current curves in list order (IEC NI .. KVI).
constexpr CurveRecord kCurrent[13] = {
    {1.05, 25.0, 0.05, 0.02, 0.14, 0.0, 100.0, 3000.0, 1.0, 300.0},         // IEC normal inverse
    {1.05, 25.0, 0.05, 1.0, 13.5, 0.0, 100.0, 3000.0, 0.4, 500.0},          // IEC very inverse
    {1.05, 25.0, 0.05, 2.0, 80.0, 0.0, 100.0, 3000.0, 0.1, 3000.0},         // IEC extremely inverse
    {1.05, 25.0, 0.05, 1.0, 120.0, 0.0, 100.0, 3000.0, 4.0, 5000.0},        // IEC long-time inverse
    {1.05, 25.0, 0.05, 2.0938, 8.9341, 0.17966, 100.0, 3000.0, 0.1, 200.0}, // ANSI inverse
    {1.05, 25.0, 0.05, 1.2969, 0.2663, 0.03393, 100.0, 3000.0, 0.02, 8.0},  // ANSI short-time inverse
    {1.05, 25.0, 0.05, 1.0, 5.6143, 2.18592, 100.0, 3000.0, 1.0, 300.0},    // ANSI long-time inverse
    {1.05, 25.0, 0.05, 0.02, 0.0103, 0.0228, 100.0, 3000.0, 0.1, 30.0},     // ANSI moderately inverse
    {1.05, 25.0, 0.05, 2.0, 3.922, 0.0982, 100.0, 3000.0, 0.06, 80.0},      // ANSI very inverse
    {1.05, 25.0, 0.05, 2.0, 5.64, 0.02434, 100.0, 3000.0, 0.01, 100.0},     // ANSI extremely inverse
    {1.05, 25.0, 0.05, 1.5625, 0.4797, 0.21359, 100.0, 3000.0, 0.1, 10.0},  // ANSI definite inverse
    {1.05, 25.0, 0.05, 0.02, 0.11, 0.42, 100.0, 3000.0, 1.0, 300.0},        // KNI
    {1.05, 25.0, 0.05, 1.95, 39.85, 1.084, 100.0, 3000.0, 0.5, 1000.0},     // KVI
};

// Records 14 to 21, the same in both tables.
constexpr CurveRecord kTail[8] = {
    {1.05, 20.0, 0.05, 1.75, 10.5, 0.0, 100.0, 2000.0, 0.1, 200.0},    // overvoltage inverse
    {0.0, 0.95, 0.05, 2.2, 8.0, 0.0, 1.0, 100.0, 7.0, 60.0},           // undervoltage inverse
    {1.05, 20.0, 0.05, 2.0, 12.15, 0.35, 100.0, 2000.0, 0.3, 300.0},   // ground overvoltage, trip
    {1.05, 20.0, 0.05, 2.23, 24.75, 4.15, 100.0, 2000.0, 3.0, 300.0},  // ground overvoltage, alarm
    {1.05, 25.0, 0.05, 0.02, 0.0515, 0.114, 100.0, 3000.0, 0.6, 100.0},// IEEE moderately inverse
    {1.05, 25.0, 0.05, 2.0, 19.61, 0.491, 100.0, 3000.0, 0.4, 300.0},  // IEEE very inverse
    {1.05, 25.0, 0.05, 2.0, 28.2, 0.1217, 100.0, 3000.0, 0.1, 400.0},  // IEEE extremely inverse
    kNoCurve,
};

// The parts add up to 13 + 1 + 8 = 22, which must equal kCurveRecordCount. Definite time goes
// either before or after the 13 current curves, so IEC normal inverse is record 0 or 1, but the
// tail starts at 14 both ways and its named record constants fit both tables.
constexpr CurveRecords makeTable(bool definiteFirst)
{
    CurveRecords t{};
    int i = 0;
    if (definiteFirst)
        t[size_t(i++)] = kNoCurve;
    for (const CurveRecord& r : kCurrent)
        t[size_t(i++)] = r;
    if (!definiteFirst)
        t[size_t(i++)] = kNoCurve;
    for (const CurveRecord& r : kTail)
        t[size_t(i++)] = r;
    return t;
}

bool inTable(int record)
{
    return record >= 0 && record < kCurveRecordCount;
}

// Finite and positive: what a log axis can take.
bool positive(double v)
{
    return std::isfinite(v) && v > 0.0;
}

} // namespace

const CurveRecords s_curveRecords = makeTable(false);
const CurveRecords s_curveRecordsTOVK = makeTable(true);

const CurveRecords& curveRecords(CurveTable table)
{
    return table == CurveTable::FourGroup ? s_curveRecordsTOVK : s_curveRecords;
}

int definiteTimeRecord(CurveTable table)
{
    return table == CurveTable::FourGroup ? 0 : 13;
}

// The table matters here: record 13 is definite time in the single table but KVI in the four-group
// one, and record 0 is the reverse case.
bool isCurveRecord(CurveTable table, int record)
{
    return inTable(record) && record != definiteTimeRecord(table) && record != kSecondDefiniteRecord;
}

// Example: IEC very inverse at m = 2 and td = 1 gives 13.5 / (2 - 1) = 13.5 s. The denominator is
// zero at m = 1, so callers must stay off pickup itself; the sampling starts at 1.05 and the
// calculator's range at 100.1 percent for this reason.
double operatingTime(CurveTable table, int record, double m, double td)
{
    if (!isCurveRecord(table, record))
        return 0.0;
    const CurveRecord& r = curveRecords(table)[size_t(record)];
    // Undervoltage operates below pickup, so the denominator is turned round to stay positive for
    // m under 1. At m = 0 the time is td * 8 s.
    if (record == kUndervoltageRecord) {
        const double mc = std::min(m, 1.0);
        return td * (r.a / (1.0 - std::pow(mc, r.p)) + r.b);
    }
    const bool voltage = record == kOvervoltageRecord || record == kGroundTripRecord || record == kGroundAlarmRecord;
    const double mc = std::min(m, voltage ? 8.0 : 20.0);
    return td * (r.a / (std::pow(mc, r.p) - 1.0) + r.b);
}

int curvePointCount(const CurveRecord& r)
{
    // Written as negated comparisons so that a NaN also ends in 0 points, and a zero step never
    // reaches the division.
    if (!(r.mStep > 0.0) || !(r.mEnd >= r.mStart))
        return 0;
    // The cast drops the fraction and the 1 counts the start point: a span of 2.5 steps gives 3
    // points, at 0, 1 and 2 steps.
    return int((r.mEnd - r.mStart) / r.mStep) + 1;
}

std::vector<CurvePoint> curvePoints(CurveTable table, int record, double td)
{
    std::vector<CurvePoint> points;
    if (!isCurveRecord(table, record))
        return points;
    const CurveRecord& r = curveRecords(table)[size_t(record)];
    const int n = curvePointCount(r);
    points.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        // Computed from the index instead of adding the step each time, so rounding errors do not
        // build up along the curve.
        const double m = i * r.mStep + r.mStart;
        points.push_back({100.0 * m, operatingTime(table, record, m, td)});
    }
    return points;
}

// The table is not needed because the voltage records have the same numbers in both. The bounds
// leave out 100 percent, where the formula divides by zero.
InputRange validInput(CurveTable, int record)
{
    if (record == kUndervoltageRecord)
        return {0.0, 99.9};
    if (record == kOvervoltageRecord || record == kGroundTripRecord || record == kGroundAlarmRecord)
        return {100.1, 1000.0};
    return {100.1, 5000.0};
}

InputRange acceptedInput(CurveTable table, int record)
{
    if (record == definiteTimeRecord(table))
        return {0.0, 5000.0};
    return validInput(table, record);
}

std::optional<double> calcOperatingTime(CurveTable table, int record, double x, double td)
{
    if (!isCurveRecord(table, record))
        return std::nullopt;
    if (!validInput(table, record).contains(x))
        return 0.0;
    // Percent becomes a multiple of pickup: 200 is m = 2.
    return operatingTime(table, record, x * 0.01, td);
}

double truncate3(double seconds)
{
    if (!std::isfinite(seconds))
        return 0.0;
    // 1.2345 becomes 1.234.
    return std::floor(seconds * 1000.0) / 1000.0;
}

// The results count in the single table. Used with the four-group table, 13 would be KVI and 0
// definite time.
int MapTOVBCurve(int index)
{
    static constexpr int kRecords[7] = {18, 19, 20, 0, 1, 2, 3};
    return index >= 0 && index < 7 ? kRecords[index] : 13;
}

AxisLimits fullViewLimits(CurveTable table, int record, double td)
{
    // A record outside the table is replaced before indexing, so any number is accepted.
    const CurveRecord& r = curveRecords(table)[size_t(inTable(record) ? record : definiteTimeRecord(table))];
    const double scale = positive(td) ? td : 1.0;
    // Operating times grow in proportion to td, so the Y axis is scaled with it: IEC normal
    // inverse runs from 1 to 300 s, and from 0.5 to 150 s at td = 0.5.
    AxisLimits l{r.xMin, r.xMax, r.yMin * scale, r.yMax * scale};
    // A product that overflows stays on the multiplier-1 range.
    if (!positive(l.yMin) || !positive(l.yMax))
        l.yMin = r.yMin, l.yMax = r.yMax;
    return l;
}

} // namespace protect

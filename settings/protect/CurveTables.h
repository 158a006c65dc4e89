#pragma once

#include <array>
#include <optional>
#include <vector>

// Inverse-time curves of the protection page: the two record tables, the
// operating-time formula, the sampling of a curve for the chart and the
// calculator's input ranges. No widgets.
namespace protect {

struct CurveRecord {
    double mStart;   // first multiple of pickup sampled
    double mEnd;     // bound of the sampling (never sampled itself)
    double mStep;
    double p;        // exponent
    double a;        // numerator constant, s
    double b;        // additive constant, s
    double xMin, xMax;   // X axis, percent of pickup
    double yMin, yMax;   // Y axis at time multiplier 1, s
};

constexpr int kCurveRecordCount = 22;
using CurveRecords = std::array<CurveRecord, kCurveRecordCount>;

// The single-group page's table, and the four-group page's (definite time
// first, so the index of its curve list is the record index).
extern const CurveRecords s_curveRecords;
extern const CurveRecords s_curveRecordsTOVK;

enum class CurveTable { Single, FourGroup };

const CurveRecords& curveRecords(CurveTable table);
// The definite-time record that stands for "no curve": 13, or 0 on the
// four-group table.
int definiteTimeRecord(CurveTable table);
// Records that are neither definite time nor outside the table.
bool isCurveRecord(CurveTable table, int record);

// Records by their place, the same in both tables.
constexpr int kOvervoltageRecord = 14;
constexpr int kUndervoltageRecord = 15;
constexpr int kGroundTripRecord = 16;
constexpr int kGroundAlarmRecord = 17;
constexpr int kSecondDefiniteRecord = 21;

// Operating time in seconds for a multiple m of pickup at time multiplier
// td. Flat beyond the cap (8 for the overvoltage records, 20 for the
// others, 1 for undervoltage). A record that is no curve gives 0.
double operatingTime(CurveTable table, int record, double m, double td);

struct CurvePoint {
    double x;   // percent of pickup
    double y;   // seconds
};
// The chart's points of a curve: M from M start in steps while below M end.
// Empty for a record that is no curve.
std::vector<CurvePoint> curvePoints(CurveTable table, int record, double td);
// How many points curvePoints gives for a record.
int curvePointCount(const CurveRecord& r);

struct InputRange {
    double min;
    double max;
    bool contains(double x) const { return x >= min && x <= max; }
};
// Inputs (percent of pickup) the calculator computes; others give 0.
InputRange validInput(CurveTable table, int record);
// Inputs the calculator's edit accepts at all.
InputRange acceptedInput(CurveTable table, int record);

// The calculator: the operating time for input x percent, 0 for an input
// outside the valid range; none for a record that is no curve.
std::optional<double> calcOperatingTime(CurveTable table, int record, double x, double td);

// The result as shown: cut (not rounded) to three decimals.
double truncate3(double seconds);

// The dual-feeder curve list index to its record: IEEE MI, VI, EI, then
// IEC NI, VI, EI, LI; any other index is definite time.
int MapTOVBCurve(int index);

// The axis limits of the full view: X in percent, Y in seconds. A time
// multiplier that is not positive gives the range of multiplier 1.
struct AxisLimits {
    double xMin, xMax, yMin, yMax;
};
AxisLimits fullViewLimits(CurveTable table, int record, double td);

} // namespace protect

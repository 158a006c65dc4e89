#pragma once

#include <QString>

// Snapping of setting values to the relay's resolution and the range checks
// of the page data exchange, without widgets. A setting is held by the relay
// as a whole number of counts (scale counts per unit), so values are compared
// and snapped as scaled integers: 0.29 at scale 100 is 29 counts, not 28.

// Snaps value toward zero to a multiple of step. value and step are first
// scaled; preRound rounds both to 4 decimals before they become counts
// (absorbing tails such as 28.99999999999999), without it only a
// floating-point representation error is absorbed. A step that scales to no
// whole count gives the value unsnapped, rounded to 4 decimals.
double RoundToStep(double value, double step, int scale, bool preRound);

namespace fw {

// Decimals shown for a scale: 10, 100, 1000 give 1, 2, 3; any other scale 0.
int decimalsOfScale(int scale);
// The value with the decimals of its scale ("%.1f", "%.2f", "%.3f", "%.0f").
QString formatScaled(double value, int scale);

// value lies within min..max, compared in whole counts of the scale; a count
// is the scaled value rounded to 4 decimals and then rounded down, so
// 50.004 passes a maximum of 50 (it snaps to 50.00) while -0.004 fails a
// minimum of 0. Not-a-number and infinities never pass.
bool inScaledRange(double value, double min, double max, int scale);

// The framework's range messages (string 61715 and 61714): limits printed in
// shortest form ("%.15g"), so 0.05 and 50, not 0.050000 and 50.000000.
QString realRangeMessage(double min, double max);
QString intRangeMessage(int min, int max);

// Outcome of taking an edit's text into a field: the value to store when ok,
// else the message to show; the field must then keep its value.
struct ScaledDouble {
    bool ok = false;
    double value = 0.0;
    QString message;
};
struct ScaledInt {
    bool ok = false;
    int value = 0;
    QString message;
};

// Text read like the C library's atof ("12abc" is 12, "abc" is 0), checked
// against min..max and snapped to the step. A value that snaps below the
// minimum (a minimum that is not a multiple of the step) is refused too.
ScaledDouble saveScaledDouble(const QString& text, double min, double max, double step, int scale);
// Text read like atoi, snapped to the step, then checked against min..max.
ScaledInt saveScaledInt(const QString& text, int min, int max, double step, int scale);

// The leading number of a text, as atof and atoi read it.
double textToDouble(const QString& text);
int textToInt(const QString& text);

// Numeric edit: display text of a value ("%.<p>f", six decimals when
// precision is 0) and its out-of-range message.
QString numericEditText(double value, int precision);
QString numericEditRangeMessage(double min, double max, int precision);

} // namespace fw

#pragma once

// Evaluation of a record's channels at one sample: a one-cycle DFT for the
// fundamental's RMS and angle, an FFT of the same cycle for the harmonics and
// the THD, and the angles referred to one channel.
//
// Conventions:
// - Samples are the channel's scaled values (a * x + b), one contiguous span
//   per channel, NaN where the record has no value (a gap).
// - Sample indexes are 0-based. The window is the N = cycleSamples samples
//   s .. s + N - 1 when s < N, else the N samples s - N .. s - 1 before the
//   cursor; with 0-based numbering the first full cycle before the cursor
//   exists exactly when s >= N.
// - A phasor's angle is arg(X_1) of the forward transform over the window,
//   in degrees: a cosine whose phase at the window's first sample is p has
//   the angle p. RMS values are peak / sqrt(2). Sums are in double.

#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace ondrix::eval {

constexpr double RadToDeg = 57.29577951308232;

// A result of a channel that has no value at the cursor (its window holds a
// gap, or the record holds no full cycle): never a number a view could draw.
inline constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();
inline bool HasValue(double v)
{
    return !std::isnan(v);
}

// Primary/secondary conversion of the values shown.
enum class Conversion { None, ToSecondary, ToPrimary };

struct ChannelParams {
    int cycleSamples = 64;      // N: samples per cycle of the line frequency
    double primary = 1.0;
    double secondary = 1.0;
    Conversion conversion = Conversion::None;
    bool voltUnit = false;      // unit text exactly "V": the higher noise threshold
    bool dataLogger = false;    // one value per sample, no transform
};

enum class PhasorStatus {
    Ok,
    Gap,          // the window holds a missing sample
    TooShort,     // the record holds fewer than one cycle
    NoCycle,      // fewer than two samples per cycle
};

// The result of one channel at one sample.
struct ACHEVAL {
    PhasorStatus status = PhasorStatus::Ok;
    double rms = 0.0;             // fundamental RMS; a data-logger record's scaled value
    double angle = 0.0;           // fundamental angle, degrees
    double thd = 0.0;             // percent
    bool harmonicsValid = false;  // the transform accepted the cycle length
    // Harmonic h = 1 .. N/2 - 1 at index h - 1: its share of the summed harmonic RMS, percent.
    std::vector<double> harm;
    double harm2Rms = 0.0;        // second harmonic's RMS
    double harm2Angle = 0.0;      // second harmonic's angle, degrees

    bool ok() const { return status == PhasorStatus::Ok; }
};

// Reusable buffers of one cycle; sized by the caller's first use.
struct PhasorWorkspace {
    std::vector<double> samples, imagIn, fftRe, fftIm;
    std::vector<double> cosTable, sinTable;  // of the cycle length last used
};

// First sample of the window at sample s, or -1 when the record cannot hold
// one: a cursor below N takes the cycle from the cursor on, pulled back so
// that it ends at the record's last sample.
long WindowStart(long s, int N, size_t size);

ACHEVAL ComputePhasor(std::span<const double> samples, long s, const ChannelParams& p, PhasorWorkspace& w);

// "%.02f ," per harmonic, the harmonic list's text.
std::string HarmonicText(const ACHEVAL& e);

// The inputs of one channel for the evaluation of all channels.
struct ChannelInput {
    std::span<const double> samples;
    ChannelParams params;
    int skew = 0;
};

struct ReferenceRules {
    std::string stationName;   // the record's station name
    std::string docStation;    // the station the document keeps
    int baseChannel = 0;
    int lineFrequency = 0;
};

struct CursorEvaluation {
    std::vector<ACHEVAL> channels;
    // Per channel, NoValue where the channel's status is not Ok; angle
    // referred and skew-corrected.
    std::vector<double> rms, angle, thd;
    int referenceChannel = -1;             // the channel whose angle is 0; -1 none
    bool referenceOutOfRange = false;      // the base channel asked for does not exist
};

// Evaluates every channel at sample s. For a data-logger record only rms is
// set; angle and thd are taken from previous (when it has as many entries).
CursorEvaluation EvaluateChannels(std::span<const ChannelInput> channels, long s, const ReferenceRules& rules,
                                  const CursorEvaluation* previous = nullptr);

// Wraps an angle once into 0..360 (below 0: +360; above 360: -360).
double WrapOnce(double a);

// An angle to print with the given decimals: one that would print as a full
// turn (360.00, -360.00) or as -0.00 is a zero angle and prints as 0.00.
double ShownAngle(double a, int decimals = 2);

} // namespace ondrix::eval

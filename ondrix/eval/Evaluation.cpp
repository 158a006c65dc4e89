/*
 * Evaluates channels at a cursor sample in two stages. Each channel's samples first go through a
 * one-cycle window, a direct sum for the fundamental and an FFT for the harmonics; a data-logger
 * channel just yields its sample. The angles are then referred to one channel, corrected for skew
 * and wrapped, which needs every phasor finished first. Failures travel as a status and become
 * NoValue only in the combined result. The workspace is shared between channels, so its contents
 * last only until the next call.
 */
#include "ondrix/eval/Evaluation.h"

#include "common/numtext/NumberText.h"
#include "ondrix/eval/Fft.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace ondrix::eval {

namespace {

constexpr double SkewFactor = 0.00036;  // degrees per microsecond of skew and hertz of line frequency
constexpr double FtuRmsLimit = 5000.0;

// A zero secondary or primary gives an infinite, NaN or zero quotient; 1 then leaves the values
// unconverted and keeps the later divisions by the ratio defined.
double conversionRatio(const ChannelParams& p)
{
    const double r = p.primary / p.secondary;
    return std::isfinite(r) && r != 0.0 ? r : 1.0;
}

} // namespace

// With N = 64 and 100 samples, s = 80 starts at 16 and s = 10 at 10, while s = 63 would run past
// the end and is pulled back to 36.
long WindowStart(long s, int N, size_t size)
{
    if (N < 1 || size < size_t(N))
        return -1;
    const long last = long(size) - N;
    long start = s < N ? s : s - N;
    return std::clamp(start, 0L, last);
}

ACHEVAL ComputePhasor(std::span<const double> samples, long s, const ChannelParams& p, PhasorWorkspace& w)
{
    ACHEVAL e;
    if (p.dataLogger) {
        if (s < 0 || size_t(s) >= samples.size()) {
            e.status = PhasorStatus::TooShort;
            return e;
        }
        e.rms = samples[size_t(s)];
        // The NaN is replaced by 0 here, so callers must look at the status to tell a gap from a
        // real zero.
        if (std::isnan(e.rms)) {
            e.rms = 0.0;
            e.status = PhasorStatus::Gap;
        }
        return e;
    }
    const int N = p.cycleSamples;
    if (N < 2) {
        e.status = PhasorStatus::NoCycle;
        return e;
    }
    const long start = WindowStart(s, N, samples.size());
    if (start < 0) {
        e.status = PhasorStatus::TooShort;
        return e;
    }
    const int half = N / 2;
    w.samples.resize(size_t(N));
    w.imagIn.assign(size_t(N), 0.0);
    w.fftRe.resize(size_t(N));
    w.fftIm.resize(size_t(N));

    const double ratio = conversionRatio(p);
    // The tables depend on N alone, so their size is enough to tell whether they still fit.
    if (w.cosTable.size() != size_t(N)) {
        const double step = 2.0 * std::numbers::pi / double(N);
        w.cosTable.resize(size_t(N));
        w.sinTable.resize(size_t(N));
        for (int k = 0; k < N; ++k) {
            w.cosTable[size_t(k)] = std::cos(step * double(k));
            w.sinTable[size_t(k)] = std::sin(step * double(k));
        }
    }
    double re = 0.0;
    double im = 0.0;
    for (int k = 0; k < N; ++k) {
        double x = samples[size_t(start) + size_t(k)];
        // One missing sample discards the whole cycle; rms and angle keep their zero defaults.
        if (std::isnan(x)) {
            e.status = PhasorStatus::Gap;
            return e;
        }
        if (p.conversion == Conversion::ToSecondary)
            x /= ratio;
        else if (p.conversion == Conversion::ToPrimary)
            x *= ratio;
        re += x * w.cosTable[size_t(k)];
        im += x * w.sinTable[size_t(k)];
        w.samples[size_t(k)] = x;
    }
    // For an even N the sums of a cosine come to its peak times N / 2, so this leaves the peak.
    // The forward transform is re - j im, hence the negated angle: a cosine advanced by 90 degrees
    // gives re = 0, im = -1 and an angle of +90.
    re /= half;
    im /= half;
    e.angle = std::atan2(im, re) * -RadToDeg;
    e.rms = std::sqrt((re * re + im * im) * 0.5);

    // A cycle length with too large a factor loses only the harmonics: the status stays Ok, rms
    // and angle stand, and harm remains empty.
    if (!Fft(N, w.samples.data(), w.imagIn.data(), w.fftRe.data(), w.fftIm.data()))
        return e;
    e.harmonicsValid = true;

    double r = 1.0;
    if (p.conversion == Conversion::ToPrimary)
        r = ratio;
    else if (p.conversion == Conversion::ToSecondary)
        r = 1.0 / ratio;
    // The samples are already converted, so the noise threshold is scaled alike: a ratio of 10 to
    // primary raises 2.95 to 29.5.
    const double thr = r * (p.voltUnit ? 2.95 : 0.01);

    auto mag = [&](int h) { return std::hypot(w.fftRe[size_t(h)], w.fftIm[size_t(h)]); };
    double sum = 0.0;
    for (int h = 2; h < half; ++h) {
        const double m = mag(h);
        if (m >= thr && e.rms > 0.0)
            sum += m * m;
    }
    // Both sum and x1 come from unscaled bins, so their common factor cancels in the quotient.
    const double x1 = N > 1 ? mag(1) : 0.0;
    e.thd = (x1 < thr || x1 == 0.0) ? 0.0 : std::sqrt(sum) / x1 * 100.0;

    std::vector<double> v(size_t(std::max(half - 1, 0)), 0.0);
    double total = 0.0;
    // Shares refer to the plain sum of the RMS values, fundamental included: 9 and 1 above the
    // threshold give 90 and 10 percent.
    for (int h = 1; h < half; ++h) {
        double vh = std::sqrt((w.fftRe[size_t(h)] * w.fftRe[size_t(h)] + w.fftIm[size_t(h)] * w.fftIm[size_t(h)]) * 0.5) /
                    half;
        if (vh < thr)
            vh = 0.0;
        v[size_t(h - 1)] = vh;
        total += vh;
    }
    if (total < thr || e.rms <= 0.0)
        total = 0.0;
    e.harm.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        e.harm[i] = total == 0.0 ? 0.0 : v[i] / total * 100.0;
    // Index 1 exists only from half = 3 on. The angle is not negated here because the FFT bins
    // already carry the forward transform's sign.
    if (half > 2) {
        e.harm2Rms = v[1];
        e.harm2Angle = std::atan2(w.fftIm[2], w.fftRe[2]) * RadToDeg;
    }
    return e;
}

std::string HarmonicText(const ACHEVAL& e)
{
    std::string s;
    for (double p : e.harm)
        s += num::formatText("%.02f ,", p);
    return s;
}

// Only one turn is applied: -400 gives -40, and exactly 360 stays 360.
double WrapOnce(double a)
{
    if (a < 0.0)
        return a + 360.0;
    if (a > 360.0)
        return a - 360.0;
    return a;
}

// With two decimals 359.996 prints as 360.00 and -0.004 as -0.00, so both return 0; 359.99 passes
// unchanged.
double ShownAngle(double a, int decimals)
{
    if (!std::isfinite(a))
        return a;
    // A negative count would become a huge length in the string of zeros below.
    decimals = std::clamp(decimals, 0, 9);
    // Decided on the printed digits, so that it agrees with the printing's
    // own rounding whatever the decimal point of the locale.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::abs(a));
    std::string digits;
    for (const char* p = buf; *p; ++p)
        if (*p >= '0' && *p <= '9')
            digits += *p;
    const std::string turn = "360" + std::string(size_t(decimals), '0');
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    return digits == turn || zero ? 0.0 : a;
}

CursorEvaluation EvaluateChannels(std::span<const ChannelInput> channels, long s, const ReferenceRules& rules,
                                  const CursorEvaluation* previous)
{
    CursorEvaluation out;
    const size_t nA = channels.size();
    out.channels.resize(nA);
    out.rms.assign(nA, 0.0);
    out.angle.assign(nA, 0.0);
    out.thd.assign(nA, 0.0);
    if (nA == 0)
        return out;

    thread_local PhasorWorkspace w;  // reused: its tables depend only on the cycle length
    for (size_t c = 0; c < nA; ++c)
        out.channels[c] = ComputePhasor(channels[c].samples, s, channels[c].params, w);

    // The first channel decides for the whole record. Without a matching previous result angle and
    // thd stay 0.
    if (channels.front().params.dataLogger) {
        for (size_t c = 0; c < nA; ++c)
            out.rms[c] = out.channels[c].ok() ? out.channels[c].rms : NoValue;
        if (previous && previous->angle.size() == nA && previous->thd.size() == nA) {
            out.angle = previous->angle;
            out.thd = previous->thd;
        }
        return out;
    }

    auto usable = [&](size_t c) { return c < nA && out.channels[c].ok(); };
    const bool ftu = rules.stationName.find("FTU") != std::string::npos && nA >= 2;
    size_t refChannel = 0;
    if (ftu) {
        refChannel = 0;
    } else if (rules.baseChannel >= 0 && size_t(rules.baseChannel) < nA) {
        refChannel = size_t(rules.baseChannel);
    } else {
        // Channel 0 still serves as the reference; the flag only reports the fallback.
        out.referenceOutOfRange = true;
    }
    // This comes last and so overrides both the FTU choice and the base channel.
    if (rules.docStation == "LUMZQ" && nA >= 2)
        refChannel = 1;
    // Without a usable reference the angles are left unreferred instead of being dropped.
    const double ref = usable(refChannel) ? out.channels[refChannel].angle : 0.0;
    out.referenceChannel = usable(refChannel) ? int(refChannel) : -1;
    const bool ftuRule = ftu && usable(0) && out.channels[0].rms < FtuRmsLimit;
    const double a1 = usable(1) ? out.channels[1].angle : 0.0;

    for (size_t c = 0; c < nA; ++c) {
        const ACHEVAL& e = out.channels[c];
        if (!e.ok()) {
            out.rms[c] = out.angle[c] = out.thd[c] = NoValue;
            continue;
        }
        out.rms[c] = e.rms;
        out.thd[c] = e.thd;
        // The product is formed in 64 bits because two ints could overflow. A skew of 10 at 60 Hz
        // gives 0.216 degrees.
        const double k = double(std::int64_t(channels[c].skew) * std::int64_t(rules.lineFrequency)) * SkewFactor;
        double A;
        if (ftuRule && c == 1) {
            A = 240.0;
        } else {
            // Under the FTU rule channel 1 is pinned to 240 and later channels turn with it: a1 =
            // 100 and an angle of -20 give -20 - (100 - 240) = 120 before skew. Channel 0 is
            // referred normally.
            A = (ftuRule && c != 0) ? e.angle - (a1 - 240.0) - k : e.angle - ref - k;
            // The reference against itself differs from 0 by rounding only: no turn.
            if (std::abs(A) < 1e-9)
                A = 0.0;
            A = WrapOnce(A);
        }
        // A channel without a fundamental has no meaningful direction, so its angle is set to 0.
        out.angle[c] = out.rms[c] > 0.0 ? A : 0.0;
    }
    return out;
}

} // namespace ondrix::eval

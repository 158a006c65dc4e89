#include "ondrix/eval/CsvWriter.h"
#include "ondrix/eval/Differential.h"
#include "ondrix/eval/Evaluation.h"
#include "ondrix/eval/Fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>

using namespace ondrix::eval;

namespace {

constexpr double Pi = std::numbers::pi;
using cplx = std::complex<double>;

// Reference DFT, straight from the definition.
std::vector<cplx> naiveDft(const std::vector<double>& x)
{
    const size_t n = x.size();
    std::vector<cplx> out(n);
    for (size_t k = 0; k < n; ++k) {
        cplx s = 0.0;
        for (size_t m = 0; m < n; ++m)
            s += x[m] * std::polar(1.0, -2.0 * Pi * double((m * k) % n) / double(n));
        out[k] = s;
    }
    return out;
}

struct Harmonic {
    int order;
    double peak;
    double phaseDeg;  // phase of the cosine at sample 0
};

// Samples of a sum of cosines, N samples per cycle, total samples long.
std::vector<double> wave(int N, size_t total, const std::vector<Harmonic>& hs, double offset = 0.0)
{
    std::vector<double> v(total, offset);
    for (size_t i = 0; i < total; ++i)
        for (const Harmonic& h : hs)
            v[i] += h.peak * std::cos(2.0 * Pi * h.order * double(i) / N + h.phaseDeg * Pi / 180.0);
    return v;
}

double angleDiff(double a, double b)
{
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0)
        d -= 360.0;
    if (d < -180.0)
        d += 360.0;
    return d;
}

} // namespace

TEST(Fft, FactorsAndLimit)
{
    struct Case {
        int n;
        std::vector<int> factors;
    } cases[] = {
        {1, {1}},          {16, {4, 4}},       {32, {4, 8}},   {48, {4, 3, 4}}, {60, {2, 3, 10}},
        {64, {8, 8}},      {128, {4, 4, 8}},   {166, {83, 2}}, {83, {83}},      {178, {89, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FftFactors(c.n), c.factors) << c.n;

    for (int n : {32, 60, 83, 166}) {
        std::vector<double> re(size_t(n), 1.0), im(size_t(n), 5.0), ore(static_cast<size_t>(n)), oim(static_cast<size_t>(n));
        EXPECT_TRUE(Fft(n, re.data(), im.data(), ore.data(), oim.data())) << n;
    }
    for (int n : {89, 178, 0}) {
        std::vector<double> re(size_t(std::max(n, 1)), 1.0), im(re.size()), ore(re.size(), -7.0), oim(re.size());
        EXPECT_FALSE(Fft(n, re.data(), im.data(), ore.data(), oim.data())) << n;
        EXPECT_EQ(ore[0], -7.0);  // nothing written
    }
}

TEST(Fft, MatchesTheDefinition)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<double> dist(-100.0, 100.0);
    for (int n : {1, 2, 3, 5, 7, 12, 16, 30, 32, 48, 60, 64, 83, 100, 128, 166, 256, 320}) {
        std::vector<double> x(static_cast<size_t>(n));
        for (double& v : x)
            v = dist(gen);
        std::vector<double> im(size_t(n), 3.0), re(static_cast<size_t>(n)), imOut(static_cast<size_t>(n));
        ASSERT_TRUE(Fft(n, x.data(), im.data(), re.data(), imOut.data())) << n;
        const std::vector<cplx> ref = naiveDft(x);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(re[size_t(k)], ref[size_t(k)].real(), 1e-8 * n * 100) << n << " bin " << k;
            EXPECT_NEAR(imOut[size_t(k)], ref[size_t(k)].imag(), 1e-8 * n * 100) << n << " bin " << k;
        }
    }
}

TEST(Phasor, SineWithKnownHarmonics)
{
    struct Case {
        int N;
        std::vector<Harmonic> hs;
    } cases[] = {
        {64, {{1, 100.0, 30.0}}},
        {32, {{1, 10.0, -120.0}}},
        {64, {{1, 100.0, 0.0}, {2, 20.0, 45.0}, {3, 10.0, -60.0}, {5, 5.0, 10.0}}},
        {60, {{1, 50.0, 200.0}, {2, 15.0, 90.0}, {7, 3.0, 0.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.N);
        const std::vector<double> v = wave(c.N, size_t(4 * c.N), c.hs);
        ChannelParams p;
        p.cycleSamples = c.N;
        PhasorWorkspace w;
        // At sample 0 the window starts at the cursor, at 2N it is the cycle before it;
        // both start at a whole cycle, so the phase at the window's start is the phase at 0.
        for (long s : {0L, long(2 * c.N)}) {
            const ACHEVAL e = ComputePhasor(v, s, p, w);
            ASSERT_TRUE(e.ok());
            ASSERT_TRUE(e.harmonicsValid);
            const Harmonic& f = c.hs[0];
            EXPECT_NEAR(e.rms, f.peak / std::sqrt(2.0), 1e-9);
            EXPECT_NEAR(angleDiff(e.angle, f.phaseDeg), 0.0, 1e-9);

            double sumSq = 0.0, sumRms = 0.0;
            for (const Harmonic& h : c.hs) {
                sumRms += h.peak / std::sqrt(2.0);
                if (h.order >= 2)
                    sumSq += h.peak * h.peak;
            }
            EXPECT_NEAR(e.thd, std::sqrt(sumSq) / f.peak * 100.0, 1e-9);
            ASSERT_EQ(e.harm.size(), size_t(c.N / 2 - 1));
            for (size_t i = 0; i < e.harm.size(); ++i) {
                double expected = 0.0;
                for (const Harmonic& h : c.hs)
                    if (h.order == int(i) + 1)
                        expected = h.peak / std::sqrt(2.0) / sumRms * 100.0;
                EXPECT_NEAR(e.harm[i], expected, 1e-9) << "harmonic " << i + 1;
            }
            double h2peak = 0.0, h2phase = 0.0;
            for (const Harmonic& h : c.hs)
                if (h.order == 2)
                    h2peak = h.peak, h2phase = h.phaseDeg;
            EXPECT_NEAR(e.harm2Rms, h2peak / std::sqrt(2.0), 1e-9);
            if (h2peak > 0)
                EXPECT_NEAR(angleDiff(e.harm2Angle, h2phase), 0.0, 1e-9);
        }
    }
}

TEST(Phasor, HarmonicText)
{
    ACHEVAL e;
    e.harm = {100.0, 0.0, 12.345};
    EXPECT_EQ(HarmonicText(e), "100.00 ,0.00 ,12.35 ,");
}

TEST(Phasor, WindowPlacement)
{
    // 0-based: a cursor below N starts the window at itself, else the cycle before it.
    struct Case {
        long s;
        int N;
        size_t size;
        long start;
    } cases[] = {
        {10, 32, 1000, 10}, {100, 32, 1000, 68}, {32, 32, 1000, 0}, {31, 32, 1000, 31},
        {20, 32, 40, 8},  // pulled back to end at the last sample
        {5, 32, 31, -1},  // shorter than one cycle
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowStart(c.s, c.N, c.size), c.start) << c.s;

    // The window's own phase: a cosine evaluated at cursor 10 shows its phase at sample 10.
    const int N = 32;
    const std::vector<double> v = wave(N, 200, {{1, 1.0, 0.0}});
    ChannelParams p;
    p.cycleSamples = N;
    PhasorWorkspace w;
    EXPECT_NEAR(angleDiff(ComputePhasor(v, 10, p, w).angle, 360.0 * 10 / N), 0.0, 1e-9);
    EXPECT_NEAR(angleDiff(ComputePhasor(v, 100, p, w).angle, 360.0 * 68 / N), 0.0, 1e-9);
}

TEST(Phasor, ConversionThresholdGapsAndShortRecords)
{
    const int N = 32;
    std::vector<double> v = wave(N, 128, {{1, 100.0, 0.0}, {3, 10.0, 0.0}});
    PhasorWorkspace w;
    ChannelParams p;
    p.cycleSamples = N;
    p.primary = 1000.0;
    p.secondary = 5.0;

    p.conversion = Conversion::ToSecondary;
    ACHEVAL e = ComputePhasor(v, 40, p, w);
    EXPECT_NEAR(e.rms, 100.0 / std::sqrt(2.0) / 200.0, 1e-9);
    EXPECT_NEAR(e.thd, 10.0, 1e-9);
    p.conversion = Conversion::ToPrimary;
    e = ComputePhasor(v, 40, p, w);
    EXPECT_NEAR(e.rms, 100.0 / std::sqrt(2.0) * 200.0, 1e-6);

    // A "V" channel's harmonic below 2.95 of transform magnitude counts as noise.
    p.conversion = Conversion::None;
    p.voltUnit = true;
    std::vector<double> small = wave(N, 128, {{1, 100.0, 0.0}, {3, 0.1, 0.0}});  // |X_3| = 1.6
    EXPECT_EQ(ComputePhasor(small, 40, p, w).thd, 0.0);
    p.voltUnit = false;
    EXPECT_NEAR(ComputePhasor(small, 40, p, w).thd, 0.1, 1e-9);

    // Zero signal: no angle, thd 0, every share 0.
    const std::vector<double> zero(128, 0.0);
    e = ComputePhasor(zero, 40, p, w);
    EXPECT_EQ(e.rms, 0.0);
    EXPECT_EQ(e.thd, 0.0);
    for (double h : e.harm)
        EXPECT_EQ(h, 0.0);

    // A missing sample inside the window is a gap; outside it is not.
    v[50] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(ComputePhasor(v, 60, p, w).status, PhasorStatus::Gap);
    EXPECT_EQ(ComputePhasor(v, 82, p, w).status, PhasorStatus::Gap);  // window 50..81
    EXPECT_TRUE(ComputePhasor(v, 83, p, w).ok());                      // window 51..82

    EXPECT_EQ(ComputePhasor(std::vector<double>(10, 1.0), 3, p, w).status, PhasorStatus::TooShort);
    p.cycleSamples = 1;
    EXPECT_EQ(ComputePhasor(v, 3, p, w).status, PhasorStatus::NoCycle);

    // A data-logger record reads the sample itself.
    p.dataLogger = true;
    const std::vector<double> logger{1.5, 2.5, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_EQ(ComputePhasor(logger, 1, p, w).rms, 2.5);
    EXPECT_EQ(ComputePhasor(logger, 2, p, w).status, PhasorStatus::Gap);
}

TEST(Channels, ReferenceAnglesSkewAndWrap)
{
    const int N = 64;
    const size_t total = 256;
    const std::vector<double> a = wave(N, total, {{1, 100.0, 10.0}});
    const std::vector<double> b = wave(N, total, {{1, 100.0, -110.0}});
    const std::vector<double> c = wave(N, total, {{1, 100.0, 130.0}});
    const std::vector<double> z(total, 0.0);
    ChannelParams p;
    p.cycleSamples = N;
    std::vector<ChannelInput> in{{a, p, 0}, {b, p, 0}, {c, p, 100}, {z, p, 0}};

    ReferenceRules rules;
    rules.lineFrequency = 60;
    CursorEvaluation r = EvaluateChannels(in, 100, rules);
    EXPECT_EQ(r.referenceChannel, 0);
    EXPECT_NEAR(r.angle[0], 0.0, 1e-9);
    EXPECT_NEAR(r.angle[1], 240.0, 1e-9);
    EXPECT_NEAR(r.angle[2], 120.0 - 100 * 60 * 0.00036, 1e-9);
    EXPECT_EQ(r.angle[3], 0.0);  // no signal, no angle
    EXPECT_NEAR(r.rms[0], 100.0 / std::sqrt(2.0), 1e-9);

    rules.baseChannel = 1;
    r = EvaluateChannels(in, 100, rules);
    EXPECT_NEAR(r.angle[0], 120.0, 1e-9);

    // A base channel the record does not have falls back to channel 0 and says so.
    rules.baseChannel = 9;
    r = EvaluateChannels(in, 100, rules);
    EXPECT_TRUE(r.referenceOutOfRange);
    EXPECT_NEAR(r.angle[1], 240.0, 1e-9);

    // "FTU" stations: channel 1 stands at 240, the others keep their phase to it.
    rules = {};
    rules.stationName = "XFTU1";
    r = EvaluateChannels(in, 100, rules);
    EXPECT_EQ(r.angle[1], 240.0);
    EXPECT_NEAR(r.angle[0], 0.0, 1e-9);
    EXPECT_NEAR(angleDiff(r.angle[2], 240.0 + 240.0), 0.0, 1e-9);

    EXPECT_EQ(WrapOnce(-400.0), -40.0);
    EXPECT_EQ(WrapOnce(360.0), 360.0);
    EXPECT_EQ(WrapOnce(-0.5), 359.5);
    EXPECT_EQ(WrapOnce(370.0), 10.0);

    // Values from a previous cursor never stay: a channel on a gap has no value.
    std::vector<double> gapped = a;
    gapped[90] = std::numeric_limits<double>::quiet_NaN();
    in[0].samples = gapped;
    rules = {};
    r = EvaluateChannels(in, 100, rules);
    EXPECT_EQ(r.channels[0].status, PhasorStatus::Gap);
    EXPECT_FALSE(HasValue(r.rms[0]));
    EXPECT_FALSE(HasValue(r.angle[0]));
    EXPECT_FALSE(HasValue(r.thd[0]));
    EXPECT_EQ(r.referenceChannel, -1);
}

TEST(Channels, NoAnglePrintsAsAFullTurn)
{
    // An angle a hair below 0 wraps to 359.99..., which would print as 360.00.
    const struct {
        double in;
        double shown;
    } cases[] = {
        {WrapOnce(-0.0007), 0.0}, {359.995, 0.0}, {360.0, 0.0},     {-360.0, 0.0},      {-0.004, 0.0},
        {359.994, 359.994},       {0.005, 0.005}, {-0.005, -0.005}, {180.0, 180.0},     {359.99, 359.99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ShownAngle(c.in), c.shown);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", ShownAngle(c.in));
        EXPECT_STRNE(buf, "360.00");
        EXPECT_STRNE(buf, "-0.00");
    }
    EXPECT_EQ(ShownAngle(359.96, 1), 0.0);
    EXPECT_EQ(ShownAngle(359.94, 1), 359.94);
}

TEST(Channels, DataLoggerKeepsAnglesAndThd)
{
    ChannelParams p;
    p.dataLogger = true;
    const std::vector<double> v{1.0, 2.0, 3.0};
    const std::vector<ChannelInput> in{{v, p, 0}};
    CursorEvaluation prev;
    prev.angle = {33.0};
    prev.thd = {4.0};
    const CursorEvaluation r = EvaluateChannels(in, 2, {}, &prev);
    EXPECT_EQ(r.rms[0], 3.0);
    EXPECT_EQ(r.angle[0], 33.0);
    EXPECT_EQ(r.thd[0], 4.0);
}

namespace {

DiffChannel cur(const char* name, double mag, double ang, double h2 = 0.0, double h2a = 0.0)
{
    DiffChannel c;
    c.name = name;
    c.difCur = true;
    c.color = 0xFF;
    c.rms = mag;
    c.angle = ang;
    c.harm2Rms = h2;
    c.harm2Angle = h2a;
    return c;
}

DiffChannel volt(const char* name, double mag, double ang)
{
    DiffChannel c;
    c.name = name;
    c.voltage = true;
    c.rms = mag;
    c.angle = ang;
    return c;
}

} // namespace

TEST(Differential, RatioAndAngles)
{
    EXPECT_DOUBLE_EQ(RatioFactor(DiffSettings{}), (2000.0 * 22.9) / (1200.0 * 154.0));
    EXPECT_NEAR(RatioFactor(DiffSettings{}), 0.24783549783549783, 1e-15);
    DiffSettings zero;
    zero.src1PhsCtPri = 0;
    EXPECT_EQ(RatioFactor(zero), 0.0);

    EXPECT_NEAR(CompAngle({-1, 1}), -225.0, 1e-12);
    EXPECT_NEAR(CompAngle({1, 1}), 45.0, 1e-12);
    EXPECT_NEAR(CompAngle({-1, 0}), 180.0, 1e-12);
    EXPECT_NEAR(CompAngle({0, -1}), -90.0, 1e-12);
}

TEST(Differential, WorkedCases)
{
    DiffSettings s;
    const double R = RatioFactor(s);

    // Y-Y, winding 2 carrying -1/R of winding 1: no differential, restraint twice the current.
    s.transType = 0;
    std::vector<DiffChannel> ch{cur("IA1", 2, 0),        cur("IB1", 2, 240),        cur("IC1", 2, 120),
                                cur("IA2", 2 / R, 180),  cur("IB2", 2 / R, 60),     cur("IC2", 2 / R, 300)};
    DiffResult r;
    ComputeDifferential(ch, s, r);
    ASSERT_TRUE(r.computed);
    for (int p = 0; p < 3; ++p) {
        EXPECT_NEAR(r.id1[p], 0.0, 1e-9);
        EXPECT_NEAR(r.ir1[p], 4.0, 1e-9);
    }

    // Yn-Yn removes the zero sequence: three equal phasors on winding 1 compensate to 0.
    s.transType = 1;
    ch = {cur("IA1", 5, 30), cur("IB1", 5, 30), cur("IC1", 5, 30), cur("IA2", 1, 0), cur("IB2", 1, 240), cur("IC2", 1, 120)};
    ComputeDifferential(ch, s, r);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(r.compMag1[size_t(k)], 0.0, 1e-9);
    // A balanced set passes unchanged, times R on winding 2.
    EXPECT_NEAR(r.compMag1[3], R, 1e-9);
    EXPECT_NEAR(r.compAng1[4], -120.0, 1e-9);

    // DY1: winding 2 phase A = (IA2 - IB2) R / sqrt 3, winding 1 as it is.
    s.transType = 2;
    ch = {cur("IA1", 1, 0), cur("IB1", 1, 240), cur("IC1", 1, 120), cur("IA2", 3, 0), cur("IB2", 3, 240), cur("IC2", 3, 120)};
    ComputeDifferential(ch, s, r);
    const cplx ia2 = std::polar(3.0, 0.0), ib2 = std::polar(3.0, 240.0 * Pi / 180.0);
    const cplx expect = (ia2 - ib2) * R / std::sqrt(3.0);
    EXPECT_NEAR(r.compMag1[3], std::abs(expect), 1e-9);
    EXPECT_NEAR(r.compAng1[3], CompAngle(expect), 1e-9);
    EXPECT_NEAR(r.compMag1[0], 1.0, 1e-12);
    EXPECT_NEAR(r.ir1[0], 1.0 + std::abs(expect), 1e-9);

    // Second harmonic: Id2 and its share of Id1, worked by hand for Y-Y with R = 1.
    DiffSettings one;
    one.transType = 0;
    one.src1PhsCtPri = 100;
    one.src2PhsCtPri = 100;
    one.w1RateVolt = 10;
    one.w2RateVolt = 10;
    ch = {cur("IA1", 4, 0, 1, 0), cur("IB1", 4, 240), cur("IC1", 4, 120),
          cur("IA2", 2, 0, 0.5, 0), cur("IB2", 2, 240), cur("IC2", 2, 120)};
    ComputeDifferential(ch, one, r);
    EXPECT_NEAR(r.id1[0], 6.0, 1e-9);
    EXPECT_NEAR(r.id2[0], 1.5, 1e-9);
    EXPECT_NEAR(r.id2Pct[0], 25.0, 1e-9);
    EXPECT_NEAR(r.id2Pct[1], 0.0, 1e-12);

    // An unknown type keeps the previous compensated results; fewer than six currents too.
    const auto before = r.compMag1;
    one.transType = 5;
    ComputeDifferential(ch, one, r);
    EXPECT_FALSE(r.computed);
    EXPECT_EQ(r.compMag1, before);
    ch.pop_back();
    ComputeDifferential(ch, s, r);
    EXPECT_EQ(r.nCurrent, 5);
    EXPECT_EQ(r.rows.size(), 5u);
    EXPECT_EQ(r.compMag1, before);
}

TEST(Differential, SequencesAndRows)
{
    // Balanced positive sequence: A 0, B 240, C 120.
    auto seq = Sequences(std::polar(10.0, 0.0), std::polar(10.0, 240.0 * Pi / 180), std::polar(10.0, 120.0 * Pi / 180));
    EXPECT_NEAR(std::abs(seq[0]), 10.0, 1e-9);
    EXPECT_NEAR(std::abs(seq[1]), 0.0, 1e-9);
    EXPECT_NEAR(std::abs(seq[2]), 0.0, 1e-9);
    // Negative sequence set: A 0, B 120, C 240.
    seq = Sequences(std::polar(10.0, 0.0), std::polar(10.0, 120.0 * Pi / 180), std::polar(10.0, 240.0 * Pi / 180));
    EXPECT_NEAR(std::abs(seq[0]), 0.0, 1e-9);
    EXPECT_NEAR(std::abs(seq[1]), 10.0, 1e-9);
    // Unbalanced: one phase only gives a third in each sequence, all at its angle.
    seq = Sequences(std::polar(9.0, 0.5), 0.0, 0.0);
    for (const cplx& z : seq) {
        EXPECT_NEAR(std::abs(z), 3.0, 1e-9);
        EXPECT_NEAR(std::arg(z), 0.5, 1e-9);
    }

    DiffSettings s;
    std::vector<DiffChannel> ch{cur("IA1", 1, 0), cur("IB1", 1, 240), cur("IC1", 1, 120),
                                cur("IA2", 1, 0), cur("IB2", 1, 120), cur("IC2", 1, 240),
                                volt("VA", 100, 0), volt("VB", 100, 240), volt("VC", 100, 120)};
    DiffResult r;
    ComputeDifferential(ch, s, r);
    EXPECT_EQ(r.nCurrent, 6);
    EXPECT_EQ(r.nVoltage, 3);
    ASSERT_EQ(r.seqMag.size(), 9u);
    EXPECT_NEAR(r.seqMag[0], 1.0, 1e-9);
    EXPECT_NEAR(r.seqMag[4], 1.0, 1e-9);  // winding 2 is negative sequence
    EXPECT_NEAR(r.seqMag[3], 0.0, 1e-9);
    EXPECT_NEAR(r.seqMag[6], 100.0, 1e-9);
    EXPECT_EQ(r.rows[6].color, 0);

    // Two voltages: the voltage group is not computed.
    ch.pop_back();
    ComputeDifferential(ch, s, r);
    ASSERT_EQ(r.seqMag.size(), 8u);
    EXPECT_EQ(r.seqMag[6], 0.0);
    EXPECT_EQ(r.seqMag[7], 0.0);

    // A DIF_CUR channel with a voltage unit counts twice but makes one row.
    ch = {cur("IA1", 1, 0)};
    ch[0].voltage = true;
    ComputeDifferential(ch, s, r);
    EXPECT_EQ(r.nCurrent, 1);
    EXPECT_EQ(r.nVoltage, 1);
    EXPECT_EQ(r.rows.size(), 1u);
}

TEST(Csv, HeaderAndRows)
{
    EXPECT_EQ(ondrix::csv::Header({"IA", "I_N"}), "Sampling,time,IA,I N,\n");
    std::string out;
    const std::vector<std::int32_t> stamps{0, 208};
    const std::vector<std::int16_t> a{12, 15}, b{-3, -32768};
    ondrix::csv::AppendRows(out, 0, 2, stamps, std::vector<std::span<const std::int16_t>>{a, b});
    EXPECT_EQ(out, "1,0,12,-3\n2,208,15,-32768\n");
    out.clear();
    const std::vector<double> v{1.5, -0.25};
    ondrix::csv::AppendRows(out, 1, 2, stamps, std::vector<std::span<const double>>{v});
    EXPECT_EQ(out, "2,208,-0.25\n");
}

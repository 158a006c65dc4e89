/*
 * Turns the evaluated phasors of flagged channels into transformer differential currents and
 * symmetrical components. Channels are gathered into rows in channel order; the first six rows
 * become complex phasors, are compensated onto winding 1's scale and are then added per phase. The
 * sequence groups use the same rows uncompensated. A missing value enters as NaN and spreads
 * through the arithmetic to every result built on it.
 */
#include "ondrix/eval/Differential.h"
#include "ondrix/eval/Evaluation.h"

#include <cmath>

namespace ondrix::eval {

namespace {

using cplx = std::complex<double>;
constexpr double DegToRad = 0.017453292519943295;

cplx phasor(double mag, double angleDeg)
{
    return {mag * std::cos(angleDeg * DegToRad), mag * std::sin(angleDeg * DegToRad)};
}

// Entries 0 to 2 are winding 1's phases, 3 to 5 winding 2's. Type 1 takes the mean of the three
// phases off each, so equal phasors 1, 1, 1 give 2/3 - 1/3 - 1/3 = 0. Type 2 uses phase
// differences for winding 2; dividing by the root of 3 keeps a balanced set's magnitude.
std::array<cplx, 6> compensate(const std::array<cplx, 6>& F, int type, double R)
{
    std::array<cplx, 6> C{};
    const double g = 1.0 / std::sqrt(3.0);
    constexpr double two = 0.6666666666666666;
    constexpr double one = 0.3333333333333333;
    switch (type) {
    case 0:
        for (int k = 0; k < 3; ++k) {
            C[k] = F[k];
            C[k + 3] = R * F[k + 3];
        }
        break;
    case 1:
        for (int w = 0; w < 6; w += 3) {
            const double f = w == 0 ? 1.0 : R;
            for (int k = 0; k < 3; ++k)
                C[w + k] = (two * F[w + k] - one * F[w + (k + 1) % 3] - one * F[w + (k + 2) % 3]) * f;
        }
        break;
    case 2:
        for (int k = 0; k < 3; ++k) {
            C[k] = F[k];
            C[k + 3] = (g * F[3 + k] - g * F[3 + (k + 1) % 3]) * R;
        }
        break;
    default:
        break;
    }
    return C;
}

} // namespace

// The 0.2 cancels; the default settings give 2000 x 22.9 / (1200 x 154), about 0.248.
double RatioFactor(const DiffSettings& s)
{
    const double den = double(s.src1PhsCtPri) * s.w1RateVolt * 0.2;
    const double r = (double(s.src2PhsCtPri) * s.w2RateVolt * 0.2) / den;
    return std::isfinite(r) ? r : 0.0;
}

// 150 degrees becomes -210, while exactly 180 stays.
double CompAngle(cplx z)
{
    double a = std::atan2(z.imag(), z.real()) * RadToDeg;
    if (z.real() < 0.0 && z.imag() > 0.0)
        a -= 360.0;
    return a;
}

std::array<cplx, 3> Sequences(cplx a, cplx b, cplx c)
{
    const cplx op = phasor(1.0, 120.0);
    const cplx op2 = phasor(1.0, 240.0);
    return {(a + op * b + op2 * c) / 3.0, (a + op2 * b + op * c) / 3.0, (a + b + c) / 3.0};
}

void ComputeDifferential(const std::vector<DiffChannel>& channels, const DiffSettings& s, DiffResult& r)
{
    r.nCurrent = 0;
    r.nVoltage = 0;
    r.rows.clear();
    for (const DiffChannel& ch : channels) {
        r.nCurrent += ch.difCur ? 1 : 0;
        r.nVoltage += ch.voltage ? 1 : 0;
        if (ch.difCur || ch.voltage)
            r.rows.push_back({ch.name, ch.difCur ? ch.color : 0, ch.rms, ch.angle, ch.harm2Rms, ch.harm2Angle});
    }
    r.computed = false;
    // This return leaves the sequence vectors as they were too, not only the compensated values.
    if (r.nCurrent < 6 || r.rows.size() < 6)
        return;

    std::array<cplx, 6> F{}, H{};
    for (size_t k = 0; k < 6; ++k) {
        F[k] = phasor(r.rows[k].mag, r.rows[k].angle);
        H[k] = phasor(r.rows[k].harm2Mag, r.rows[k].harm2Angle);
    }
    // An unknown type skips only this block; the sequence values below are still computed.
    if (s.transType >= 0 && s.transType <= 2) {
        const double R = RatioFactor(s);
        const std::array<cplx, 6> C = compensate(F, s.transType, R);
        const std::array<cplx, 6> D = compensate(H, s.transType, R);
        for (size_t k = 0; k < 6; ++k) {
            r.compMag1[k] = std::abs(C[k]);
            r.compAng1[k] = CompAngle(C[k]);
            r.compMag2[k] = std::abs(D[k]);
            r.compAng2[k] = CompAngle(D[k]);
        }
        for (size_t p = 0; p < 3; ++p) {
            r.id1[p] = std::abs(C[p] + C[p + 3]);
            r.ir1[p] = std::abs(C[p]) + std::abs(C[p + 3]);
            r.id2[p] = std::abs(D[p] + D[p + 3]);
            // NoValue is tested first because NaN > 0 is false and would turn a missing value into
            // 0 percent.
            r.id2Pct[p] = !HasValue(r.id1[p]) ? NoValue : r.id1[p] > 0.0 ? r.id2[p] / r.id1[p] * 100.0 : 0.0;
        }
        r.computed = true;
    }

    const size_t n = size_t(r.nCurrent + r.nVoltage);
    r.seqMag.assign(n, 0.0);
    r.seqAng.assign(n, 0.0);
    for (size_t b : {size_t(0), size_t(3), size_t(6)}) {
        if (b == 6 && r.nVoltage < 3)
            break;
        // A channel that is both current and voltage counts twice in n but has one row, so both
        // limits are needed.
        if (b + 3 > r.rows.size() || b + 3 > n)
            break;
        const auto seq = Sequences(phasor(r.rows[b].mag, r.rows[b].angle), phasor(r.rows[b + 1].mag, r.rows[b + 1].angle),
                                   phasor(r.rows[b + 2].mag, r.rows[b + 2].angle));
        for (size_t i = 0; i < 3; ++i) {
            r.seqMag[b + i] = std::abs(seq[i]);
            r.seqAng[b + i] = std::atan2(seq[i].imag(), seq[i].real()) * RadToDeg;
        }
    }
}

} // namespace ondrix::eval

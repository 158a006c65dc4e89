#pragma once

// Transformer differential (87) currents and symmetrical components from
// the phasors of the evaluation at the cursor. Angles in degrees.

#include <array>
#include <complex>
#include <string>
#include <vector>

namespace ondrix::eval {

struct DiffChannel {
    std::string name;
    bool difCur = false;      // a differential-current input
    bool voltage = false;     // its unit or name contains "V"
    int color = 0;
    double rms = 0.0;         // fundamental, referred angle; NoValue without a value at the cursor
    double angle = 0.0;
    double harm2Rms = 0.0;    // second harmonic with its own angle
    double harm2Angle = 0.0;
};

struct DiffSettings {
    int transType = 1;        // 0 Y-Y, 1 Yn-Yn, 2 DY1
    double w1RateVolt = 154.0;
    double w2RateVolt = 22.9;
    int src1PhsCtPri = 1200;
    int src2PhsCtPri = 2000;
};

struct DiffRow {
    std::string name;
    int color = 0;            // 0 for a voltage row
    double mag = 0.0, angle = 0.0;
    double harm2Mag = 0.0, harm2Angle = 0.0;
};

// A row without a value at the cursor carries NoValue, and so does every
// compensated, differential and sequence value computed from it.
struct DiffResult {
    int nCurrent = 0;         // channels marked DIF_CUR
    int nVoltage = 0;         // voltage channels
    std::vector<DiffRow> rows;   // DIF_CUR or voltage channels in channel order
    bool computed = false;    // six currents and a known transformer type
    std::array<double, 6> compMag1{}, compAng1{}, compMag2{}, compAng2{};
    std::array<double, 3> id1{}, ir1{}, id2{}, id2Pct{};
    std::vector<double> seqMag, seqAng;   // groups of positive, negative, zero sequence
};

// Winding 2 to winding 1 ratio: (CT2 pri x W2 volt) / (CT1 pri x W1 volt); 0 when undefined.
double RatioFactor(const DiffSettings& s);

// Angle of a compensated current: atan2 in degrees, 360 less when re < 0 and im > 0.
double CompAngle(std::complex<double> z);

// Symmetrical components of three phasors: positive, negative, zero sequence.
std::array<std::complex<double>, 3> Sequences(std::complex<double> a, std::complex<double> b, std::complex<double> c);

// Fills result from the channels. The compensated and per-phase values are
// computed only with at least six DIF_CUR channels and a transformer type of
// 0 to 2; otherwise they keep what result held.
void ComputeDifferential(const std::vector<DiffChannel>& channels, const DiffSettings& s, DiffResult& result);

} // namespace ondrix::eval

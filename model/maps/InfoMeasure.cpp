/*
 * Builds the live-measurement map of one model from reusable blocks of rows. The constructor
 * declares the blocks as local arrays tied to the object's fields, picks the blocks for the model
 * by device code or family, and passes them to AddRows in list order. Some blocks claim the same
 * registers for different quantities, so a list must not combine two that overlap.
 */
#include "model/maps/InfoMeasure.h"

#include <vector>

namespace {

// Scales by quantity.
constexpr double kVolt = 0.01;     // voltage magnitudes
// With this scale a word of 1234 reads as 1.234; with kVolt it would be 12.34.
constexpr double kCurr = 0.001;    // current magnitudes, harmonic currents
constexpr double kAngle = 0.1;     // every angle
// Equal to kAngle and kTenth in value but kept apart, so a change to this scale leaves the angles
// alone.
constexpr double kSensitive = 0.1; // sensitive ground current magnitude
constexpr double kTenth = 0.1;     // THD, thermal state, start-monitoring time, breaker wear
constexpr double kFreq = 0.01;     // frequency

using Rows = std::span<const MapRow>;

} // namespace

CInfoMeasure::CInfoMeasure(const ModelContext& ctx)
{
    // Building blocks; of a magnitude and angle pair the angle is on the
    // next register.
    const MapRow V[] = {
        {1000, "Volt_A_Mag", m_dVoltAMag, kVolt}, {1001, "Volt_A_Ang", m_dVoltAAng, kAngle},
        {1002, "Volt_B_Mag", m_dVoltBMag, kVolt}, {1003, "Volt_B_Ang", m_dVoltBAng, kAngle},
        {1004, "Volt_C_Mag", m_dVoltCMag, kVolt}, {1005, "Volt_C_Ang", m_dVoltCAng, kAngle},
        {1006, "Volt_G_Mag", m_dVoltGMag, kVolt}, {1007, "Volt_G_Ang", m_dVoltGAng, kAngle},
    };
    // Skips the six phase rows and keeps the Volt_G pair at 1006 and 1007.
    const Rows VG = Rows(V).subspan(6);
    const MapRow I[] = {
        {1008, "Curr_A_Mag", m_dCurrAMag, kCurr}, {1009, "Curr_A_Ang", m_dCurrAAng, kAngle},
        {1010, "Curr_B_Mag", m_dCurrBMag, kCurr}, {1011, "Curr_B_Ang", m_dCurrBAng, kAngle},
        {1012, "Curr_C_Mag", m_dCurrCMag, kCurr}, {1013, "Curr_C_Ang", m_dCurrCAng, kAngle},
        {1014, "Curr_N_Mag", m_dCurrNMag, kCurr}, {1015, "Curr_N_Ang", m_dCurrNAng, kAngle},
    };
    // Drops the N pair at 1014 and 1015; the lists that use I3 take the ISG rows at 1016 and 1017
    // as well.
    const Rows I3 = Rows(I).first(6);
    const Rows IA = Rows(I).first(2);
    // The magnitude counts in steps of 0.1, not 0.001 as in block I: a word of 250 is 25.0 here
    // and 0.25 there.
    const MapRow ISG[] = {
        {1016, "Curr_SG_Mag", m_dCurrSGMag, kSensitive},
        {1017, "Curr_SG_Ang", m_dCurrSGAng, kAngle},
    };
    // Overlaps ISG at 1016 and 1017. The keys repeat those of block I, so on the two-feeder model
    // a key alone does not tell the feeders apart.
    const MapRow I2[] = {
        {1016, "Curr_A_Mag", m_dCurr2AMag, kCurr}, {1017, "Curr_A_Ang", m_dCurr2AAng, kAngle},
        {1018, "Curr_B_Mag", m_dCurr2BMag, kCurr}, {1019, "Curr_B_Ang", m_dCurr2BAng, kAngle},
        {1020, "Curr_C_Mag", m_dCurr2CMag, kCurr}, {1021, "Curr_C_Ang", m_dCurr2CAng, kAngle},
        {1022, "Curr_N_Mag", m_dCurr2NMag, kCurr}, {1023, "Curr_N_Ang", m_dCurr2NAng, kAngle},
    };
    const MapRow SV[] = {
        {1034, "Pos_Seq_Volt_Mag", m_dPosSeqVoltMag, kVolt},
        {1035, "Pos_Seq_Volt_Ang", m_dPosSeqVoltAng, kAngle},
        {1036, "Neg_Seq_Volt_Mag", m_dNegSeqVoltMag, kVolt},
        {1037, "Neg_Seq_Volt_Ang", m_dNegSeqVoltAng, kAngle},
        {1038, "Zero_Seq_Volt_Mag", m_dZeroSeqVoltMag, kVolt},
        {1039, "Zero_Seq_Volt_Ang", m_dZeroSeqVoltAng, kAngle},
    };
    const MapRow SI[] = {
        {1040, "Pos_Seq_Curr_Mag", m_dPosSeqCurrMag, kCurr},
        {1041, "Pos_Seq_Curr_Ang", m_dPosSeqCurrAng, kAngle},
        {1042, "Neg_Seq_Curr_Mag", m_dNegSeqCurrMag, kCurr},
        {1043, "Neg_Seq_Curr_Ang", m_dNegSeqCurrAng, kAngle},
        {1044, "Zero_Seq_Curr_Mag", m_dZeroSeqCurrMag, kCurr},
        {1045, "Zero_Seq_Curr_Ang", m_dZeroSeqCurrAng, kAngle},
    };
    // Sits on 1046 to 1051, as LV does, so a list can hold one of the two. The keys are those of
    // SI, this time for feeder 2.
    const MapRow SI2[] = {
        {1046, "Pos_Seq_Curr_Mag", m_dPosSeqCurr2Mag, kCurr},
        {1047, "Pos_Seq_Curr_Ang", m_dPosSeqCurr2Ang, kAngle},
        {1048, "Neg_Seq_Curr_Mag", m_dNegSeqCurr2Mag, kCurr},
        {1049, "Neg_Seq_Curr_Ang", m_dNegSeqCurr2Ang, kAngle},
        {1050, "Zero_Seq_Curr_Mag", m_dZeroSeqCurr2Mag, kCurr},
        {1051, "Zero_Seq_Curr_Ang", m_dZeroSeqCurr2Ang, kAngle},
    };
    const MapRow LV[] = {
        {1046, "LinVolt_AB_Mag", m_dLineVoltABMag, kVolt},
        {1047, "LinVolt_AB_Ang", m_dLineVoltABAng, kAngle},
        {1048, "LinVolt_BC_Mag", m_dLineVoltBCMag, kVolt},
        {1049, "LinVolt_BC_Ang", m_dLineVoltBCAng, kAngle},
        {1050, "LinVolt_CA_Mag", m_dLineVoltCAMag, kVolt},
        {1051, "LinVolt_CA_Ang", m_dLineVoltCAAng, kAngle},
    };
    const MapRow VTHD[] = {
        {1052, "Volt_THD_A", m_dVoltTHDA, kTenth},
        {1053, "Volt_THD_B", m_dVoltTHDB, kTenth},
        {1054, "Volt_THD_C", m_dVoltTHDC, kTenth},
    };
    const MapRow ITHD[] = {
        {1055, "Curr_THD_A", m_dCurrTHDA, kTenth},
        {1056, "Curr_THD_B", m_dCurrTHDB, kTenth},
        {1057, "Curr_THD_C", m_dCurrTHDC, kTenth},
    };
    const MapRow T[] = {{1058, "AI_Thermal", m_dThermal, kTenth}};
    const MapRow F[] = {{1059, "AI_Frequency", m_dFrequency, kFreq}};
    const MapRow HN[] = {
        {1060, "Harmonic_Curr_A", m_dHarmonicCurrA, kCurr},
        {1061, "Harmonic_Curr_B", m_dHarmonicCurrB, kCurr},
        {1062, "Harmonic_Curr_C", m_dHarmonicCurrC, kCurr},
        {1063, "Harmonic_Curr_N", m_dHarmonicCurrN, kCurr},
    };
    // Without the N row at 1063, which would collide with H2 and CB; lists holding either of those
    // must take H and not HN.
    const Rows H = Rows(HN).first(3);
    const MapRow H2[] = {
        {1063, "Harmonic_Curr_A", m_dHarmonicCurr2A, kCurr},
        {1064, "Harmonic_Curr_B", m_dHarmonicCurr2B, kCurr},
        {1065, "Harmonic_Curr_C", m_dHarmonicCurr2C, kCurr},
    };
    // Takes the registers that H2 uses on the two-feeder model.
    const MapRow CB[] = {
        {1063, "CBMON_dA", m_dCbMonA, kTenth},
        {1064, "CBMON_dB", m_dCbMonB, kTenth},
        {1065, "CBMON_dC", m_dCbMonC, kTenth},
    };
    // Overlaps H2 and CB at 1064 and 1065. The time counts in tenths, so 125 is 12.5, while the
    // two start counts carry no scale.
    const MapRow M[] = {
        {1064, "Remain_mon_time", m_dRemainMonTime, kTenth},
        {1065, "Remain_cold_start", m_nRemainColdStart},
        {1066, "Remain_hot_start", m_nRemainHotStart},
    };
    const MapRow EC[] = {
        {2000, "Event Counter", m_nEventCounter},
        {2001, "Waveform Counter", m_nWaveformCounter},
    };
    // A block of its own, since lists such as MIRA's take the trip counter without EC or AR.
    const MapRow TC[] = {{2002, "Trip Counter", m_nTripCounter}};
    const MapRow AR[] = {{2003, "Auto Reclosing Counter", m_nAutoReclosingCounter}};

    // Lists per model, in transfer order.
    const int code = ctx.m_nDeviceCode;
    // Holds views into the local arrays above, not copies of the rows, so it must be used before
    // the constructor returns.
    std::vector<Rows> list;
    // The first match wins, so a new family test must stand before any broader test that would
    // also accept its models. A model that matches no branch leaves the list empty and gets no
    // rows.
    if (code == 0 || code == 1)
        list = {I, SI, ITHD, T, F};
    else if (code == 2 || code == 3)
        list = {VG, I3, ISG, SI, ITHD, T, F};
    else if (ctx.IsNEVA())
        list = {VG, I3, ISG, SI, T, F, H};
    else if (code == 4 || code == 5)
        list = {V, IA, SV, LV, VTHD, F};
    else if (ctx.IsDARO())
        list = {V, IA, SV, LV, F};
    else if ((code >= 6 && code <= 13) || ctx.IsTOVL() || ctx.IsTOVM() || ctx.IsRUNAI6())
        list = {I, SI, T, F, H, TC, AR};
    else if (ctx.IsTOVANew())
        list = {I, SI, T, F, HN, TC, AR};
    else if (ctx.IsMIRA())
        list = {I, SI, T, F, M, TC};
    else if (ctx.IsTOVB())
        list = {I, I2, SI, SI2, T, F, H, H2, TC};
    else if (ctx.IsTOVK())
        list = {I, SI, T, F, H, CB, EC, TC, AR};
    else if (ctx.IsVANTE())
        list = {IA, F, TC};

    // Moving a block within a list above changes the transfer order but not its register numbers.
    for (Rows rows : list)
        AddRows(rows);
}

std::unique_ptr<CInfoMeasure> createInfoMeasure(const ModelContext& ctx)
{
    // Callers must test for null, which is what an invalid device code gives.
    if (!model::isValidDeviceCode(ctx.m_nDeviceCode))
        return nullptr;
    return std::make_unique<CInfoMeasure>(ctx);
}

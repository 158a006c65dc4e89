/*
 * Binds the 19 consecutive registers of the block to its fields, one row for each. Status words
 * are bound whole; the flag arrays next to them get no row, so reading the registers does not fill
 * them.
 */
#include "model/maps/InfoMonitoring.h"

// Scales differ between neighbours: a word of 1100 in 3016 is 110.0, while 80 in 3018 is 0.8. As
// these two rows share a key, use the register to tell them apart.
CInfoMonitoring::CInfoMonitoring()
{
    // Two entries share the key "RatedVolt(Vn)"; keys are not unique.
    AddRows({
        {3000, "SelfDiagnosys", m_nSelfDiagnosis},
        {3001, "Async_Block", m_nAsyncBlock},
        {3002, "ContOut", m_nContOut},
        {3003, "ContIn", m_nContIn},
        {3004, "Vs1 Magnitude", m_dVs1Magnitude, 0.01},
        {3005, "Vs2 Magnitude", m_dVs2Magnitude, 0.01},
        {3006, "Vs12 Magnitude", m_dVs12Magnitude, 0.01},
        {3007, "Vs1_2_s12 Magnitude", m_dVs1_2_s12Magnitude, 0.01},
        {3008, "Vs1 Angle", m_dVs1Angle, 0.1},
        {3009, "Vs2 SYNC Angle", m_dVs2SyncAngle, 0.1},
        {3010, "Vs2 MEASURE Angle", m_dVs2Angle, 0.1},
        {3011, "Vs12 Angle", m_dVs12Angle, 0.1},
        {3012, "Vs1 Frequency", m_dVs1Frequency, 0.01},
        {3013, "Vs2 Frequency", m_dVs2Frequency, 0.01},
        {3014, "V12_CycleTime", m_nCycleTime},
        {3015, "Sample Next Index", m_nSampleNextIndex},
        {3016, "RatedVolt(Vn)", m_dRatedVolt, 0.1},
        {3017, "DeadVolt", m_dDeadVolt, 0.01},
        {3018, "RatedVolt(Vn)", m_dThirdVolt, 0.01},
    });
}

std::unique_ptr<CInfoMonitoring> createInfoMonitoring(const ModelContext& ctx)
{
    if (!ctx.IsVANTE())
        return nullptr;
    return std::make_unique<CInfoMonitoring>();
}

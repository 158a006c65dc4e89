// Single-group map of the voltage and frequency elements. One call per
// register row, in transfer order:
//   register, name (as stored, typos included), scale (doubles), bound field.

#include "model/maps/ProtectionInfo.h"
#include "model/maps/ProtectionMapUtil.h"

using protmap::has;
using protmap::optionP2;

namespace {

bool daroP2(const ModelContext& c)
{
    return c.IsDARO() && optionP2(c);
}

} // namespace

void CInfoProtection::AddVoltageStage(int reg, const QString& key, OVR& r)
{
    Int(reg + 0, key + " Function",          r.m_nFunction);
    Int(reg + 1, key + " Mode",              r.m_nMode);
    Int(reg + 2, key + " Pickup",            r.m_nPickup);
    Dbl(reg + 3, key + " TimeMulti", 0.01,   r.m_dTimeMulti);
    Dbl(reg + 4, key + " Delay", 0.01,       r.m_dDelay);
    Int(reg + 5, key + " Block",             r.m_nBlock);
}

// Frequency stages 2 to 4; the mode register's name repeats the pickup's.
void CInfoProtection::AddFreqStage(int reg, FREQ& r)
{
    Int(reg + 0,  "FREQ Function",              r.m_nFunction);
    Int(reg + 1,  "FREQ UnderVoltPkp",          r.m_nMode);
    Int(reg + 2,  "FREQ UnderVoltPkp",          r.m_nUnderVoltPickup);
    Dbl(reg + 3,  "FREQ OvercurrentPkp", 0.01,  r.m_dCurrentPickup);
    Dbl(reg + 4,  "FREQ dFdT", 0.1,             r.m_dDfDt);
    Dbl(reg + 5,  "FREQ Frequency", 0.01,       r.m_dFrequency);
    Dbl(reg + 6,  "FREQ Delay", 0.01,           r.m_dDelay);
    Int(reg + 7,  "FREQ UnderVoltBlock",        r.m_nUnderVoltBlock);
    Int(reg + 8,  "FREQ OverCurrBlock",         r.m_nOverCurrBlock);
    Int(reg + 9,  "FREQ dFdTBlock",             r.m_nDfDtBlock);
    Int(reg + 10, "FREQ Block",                 r.m_nBlock);
}

void CInfoProtection::AddOvervoltage(const ModelContext& c)
{
    if (!has(c, "OVR1"))
        return;
    for (int s = 0; s < 2; ++s)
        AddVoltageStage(2748 + 6 * s, "OVR", m_arrOVR[size_t(s)]);
}

void CInfoProtection::AddUndervoltage(const ModelContext& c)
{
    if (!has(c, "UVR1"))
        return;
    for (int s = 0; s < 2; ++s)
        AddVoltageStage(2760 + 6 * s, "UVR", m_arrUVR[size_t(s)]);
}

void CInfoProtection::AddGroundOvervoltage(const ModelContext& c)
{
    if (!has(c, "OVGR1"))
        return;
    // DARO P2 has one ground stage; OVGR1 alone brings all stages otherwise.
    const int stages = daroP2(c) ? 1 : 3;
    for (int s = 0; s < stages; ++s)
        AddVoltageStage(2772 + 6 * s, "OVGR", m_arrOVGR[size_t(s)]);
}

void CInfoProtection::AddNegativeSequenceVoltage(const ModelContext& c)
{
    if (!has(c, "NSOVR"))
        return;
    NSOVR& r = m_NSOVR;
    Int(2790, "NSOVR Function",         r.m_nFunction);
    Int(2791, "NSOVR Pickup",           r.m_nPickup);
    Dbl(2792, "OVGR Delay", 0.01,       r.m_dDelay);
    Int(2793, "NSOVR Block",            r.m_nBlock);
}

void CInfoProtection::AddFrequency1(const ModelContext& c)
{
    if (!has(c, "FREQ1"))
        return;
    FREQ& r = m_arrFREQ[0];
    // DARO P2 from firmware 4.21 uses the current pickup as an undercurrent
    // pickup; only the name changes.
    const bool undercurrent = daroP2(c) && c.GetFirmwareVersionNumber() >= 4.21;
    Int(2794, "FREQ Function",                  r.m_nFunction);
    if (c.IsDARO())  // the first stage's mode lies apart; first generation has none
        Int(2831, "FREQ UnderVoltPkp",          r.m_nMode);
    Int(2795, "FREQ UnderVoltPkp",              r.m_nUnderVoltPickup);
    if (undercurrent)
        Dbl(2796, "FREQ UndercurrentPkp", 0.01, r.m_dCurrentPickup);
    else
        Dbl(2796, "FREQ OvercurrentPkp", 0.01,  r.m_dCurrentPickup);
    Dbl(2797, "FREQ dFdT", 0.1,                 r.m_dDfDt);
    Dbl(2798, "FREQ Frequency", 0.01,           r.m_dFrequency);
    Dbl(2799, "FREQ Delay", 0.01,               r.m_dDelay);
    Int(2800, "FREQ UnderVoltBlock",            r.m_nUnderVoltBlock);
    Int(2801, "FREQ OverCurrBlock",             r.m_nOverCurrBlock);
    Int(2802, "FREQ dFdTBlock",                 r.m_nDfDtBlock);
    Int(2803, "FREQ Block",                     r.m_nBlock);
}

void CInfoProtection::AddFrequency2(const ModelContext& c)
{
    if (!has(c, "FREQ2"))
        return;
    AddFreqStage(2900, m_arrFREQ[1]);
}

void CInfoProtection::AddRateOfChange(const ModelContext& c)
{
    if (!has(c, "DFDT1"))
        return;
    // On P2 the frequency stages 3 and 4 take 2911-2932.
    const int b = daroP2(c) ? 2933 : 2911;
    for (int s = 0; s < 2; ++s) {
        DFDT& r = m_arrDFDT[size_t(s)];
        const int reg = b + 5 * s;
        Int(reg + 0, "dF/dT Function",       r.m_nFunction);
        Dbl(reg + 1, "dF/dT Pickup", 0.1,    r.m_dPickup);
        Int(reg + 2, "dF/dT min volt",       r.m_nMinVolt);
        Int(reg + 3, "dF/dT delay",          r.m_nDelayCycles);
        Int(reg + 4, "dF/dT Bolck",          r.m_nBlock);
    }
}

// With P1 the element list offers stages 3 and 4 but the relay maps them only
// on P2; on P1 their records stay local.
void CInfoProtection::AddFrequency3(const ModelContext& c)
{
    if (daroP2(c) && has(c, "FREQ3"))
        AddFreqStage(2911, m_arrFREQ[2]);
}

void CInfoProtection::AddFrequency4(const ModelContext& c)
{
    if (daroP2(c) && has(c, "FREQ4"))
        AddFreqStage(2922, m_arrFREQ[3]);
}

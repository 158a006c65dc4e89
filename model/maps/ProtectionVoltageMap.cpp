// Single-group map of the voltage and frequency elements. One row table per
// element stage, in transfer order:
//   offset from the stage's first register, key (as stored, typos included),
//   bound field, scale (doubles).

#include "model/maps/ProtectionInfo.h"
#include "model/maps/ProtectionMapUtil.h"

#include <array>

using protmap::has;
using protmap::optionP2;

namespace {

bool daroP2(const ModelContext& c)
{
    return c.IsDARO() && optionP2(c);
}

} // namespace

void CInfoProtection::AddVoltageStage(int base, const QString& prefix, OVR& r)
{
    AddStage(&r,
             {
                 {0, "Function", r.m_nFunction},
                 {1, "Mode", r.m_nMode},
                 {2, "Pickup", r.m_nPickup},
                 {3, "TimeMulti", r.m_dTimeMulti, 0.01},
                 {4, "Delay", r.m_dDelay, 0.01},
                 {5, "Block", r.m_nBlock},
             },
             prefix, base);
}

namespace {

// Frequency stages 2 to 4; the mode register's key repeats the pickup's.
std::array<MapRow, 11> freqStageRows(CInfoProtection::FREQ& r)
{
    return {{
        {0, "Function", r.m_nFunction},
        {1, "UnderVoltPkp", r.m_nMode},
        {2, "UnderVoltPkp", r.m_nUnderVoltPickup},
        {3, "OvercurrentPkp", r.m_dCurrentPickup, 0.01},
        {4, "dFdT", r.m_dDfDt, 0.1},
        {5, "Frequency", r.m_dFrequency, 0.01},
        {6, "Delay", r.m_dDelay, 0.01},
        {7, "UnderVoltBlock", r.m_nUnderVoltBlock},
        {8, "OverCurrBlock", r.m_nOverCurrBlock},
        {9, "dFdTBlock", r.m_nDfDtBlock},
        {10, "Block", r.m_nBlock},
    }};
}

// Stages a page edits but the relay does not map. Their entries take no
// part in transfers; the block is kept out of the document's setting file.
class LocalStages : public CMapBlock {
public:
    void AddFreq(int base, CInfoProtection::FREQ& r)
    {
        const auto rows = freqStageRows(r);
        const size_t first = m_arrEntries.size();
        AddStage(&r, rows, QStringLiteral("FREQ "), base);
        for (size_t i = first; i < m_arrEntries.size(); ++i)
            m_arrEntries[i]->m_nFlags = 0;
    }
};

} // namespace

void CInfoProtection::AddFreqStage(int base, FREQ& r)
{
    AddStage(&r, freqStageRows(r), QStringLiteral("FREQ "), base);
}

void CInfoProtection::AddOvervoltage(const ModelContext& c)
{
    if (!has(c, "OVR1"))
        return;
    for (int s = 0; s < 2; ++s)
        AddVoltageStage(2748 + 6 * s, QStringLiteral("OVR "), m_arrOVR[size_t(s)]);
}

void CInfoProtection::AddUndervoltage(const ModelContext& c)
{
    if (!has(c, "UVR1"))
        return;
    for (int s = 0; s < 2; ++s)
        AddVoltageStage(2760 + 6 * s, QStringLiteral("UVR "), m_arrUVR[size_t(s)]);
}

void CInfoProtection::AddGroundOvervoltage(const ModelContext& c)
{
    if (!has(c, "OVGR1"))
        return;
    // DARO P2 has one ground stage; OVGR1 alone brings all stages otherwise.
    const int stages = daroP2(c) ? 1 : 3;
    for (int s = 0; s < stages; ++s)
        AddVoltageStage(2772 + 6 * s, QStringLiteral("OVGR "), m_arrOVGR[size_t(s)]);
}

void CInfoProtection::AddNegativeSequenceVoltage(const ModelContext& c)
{
    if (!has(c, "NSOVR"))
        return;
    NSOVR& r = m_NSOVR;
    // The delay's key is the ground element's.
    AddStage(&r,
             {
                 {0, "NSOVR Function", r.m_nFunction},
                 {1, "NSOVR Pickup", r.m_nPickup},
                 {2, "OVGR Delay", r.m_dDelay, 0.01},
                 {3, "NSOVR Block", r.m_nBlock},
             },
             {}, 2790);
}

void CInfoProtection::AddFrequency1(const ModelContext& c)
{
    if (!has(c, "FREQ1"))
        return;
    FREQ& r = m_arrFREQ[0];
    // DARO P2 from firmware 4.21 uses the current pickup as an undercurrent
    // pickup; only the key changes.
    const bool undercurrent = daroP2(c) && c.GetFirmwareVersionNumber() >= 4.21;
    // The first stage's mode lies apart (2831), second in transfer order; the
    // first generation has none.
    AddStage(&r,
             {
                 {0, "Function", r.m_nFunction},
                 {37, "UnderVoltPkp", r.m_nMode, 1.0, c.IsDARO()},
                 {1, "UnderVoltPkp", r.m_nUnderVoltPickup},
                 {2, undercurrent ? "UndercurrentPkp" : "OvercurrentPkp", r.m_dCurrentPickup, 0.01},
                 {3, "dFdT", r.m_dDfDt, 0.1},
                 {4, "Frequency", r.m_dFrequency, 0.01},
                 {5, "Delay", r.m_dDelay, 0.01},
                 {6, "UnderVoltBlock", r.m_nUnderVoltBlock},
                 {7, "OverCurrBlock", r.m_nOverCurrBlock},
                 {8, "dFdTBlock", r.m_nDfDtBlock},
                 {9, "Block", r.m_nBlock},
             },
             QStringLiteral("FREQ "), 2794);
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
    const int first = daroP2(c) ? 2933 : 2911;
    for (int s = 0; s < 2; ++s) {
        DFDT& r = m_arrDFDT[size_t(s)];
        AddStage(&r,
                 {
                     {0, "Function", r.m_nFunction},
                     {1, "Pickup", r.m_dPickup, 0.1},
                     {2, "min volt", r.m_nMinVolt},
                     {3, "delay", r.m_nDelayCycles},
                     {4, "Bolck", r.m_nBlock},
                 },
                 QStringLiteral("dF/dT "), first + 5 * s);
    }
}

// With P1 the element list offers stages 3 and 4 but the relay maps them only
// on P2; on P1 their records stay local, at the registers P2 gives them.
void CInfoProtection::AddLaterFreqStage(const ModelContext& c, const char* key, int base, FREQ& r)
{
    if (!has(c, key))
        return;
    if (daroP2(c)) {
        AddFreqStage(base, r);
        return;
    }
    if (!m_pLocal)
        m_pLocal = std::make_unique<LocalStages>();
    static_cast<LocalStages&>(*m_pLocal).AddFreq(base, r);
}

void CInfoProtection::AddFrequency3(const ModelContext& c)
{
    AddLaterFreqStage(c, "FREQ3", 2911, m_arrFREQ[2]);
}

void CInfoProtection::AddFrequency4(const ModelContext& c)
{
    AddLaterFreqStage(c, "FREQ4", 2922, m_arrFREQ[3]);
}

CMapBlock* CInfoProtection::BlockOf(const void* record)
{
    if (FindStage(record))
        return this;
    if (m_pLocal && m_pLocal->FindStage(record))
        return m_pLocal.get();
    return nullptr;
}

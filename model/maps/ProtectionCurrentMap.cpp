// Single-group map of the current-based elements and the dual-feeder section
// of TOVB. One call per register row, in transfer order:
//   register, name (as stored, typos included), scale (doubles), bound field.

#include "model/maps/ProtectionInfo.h"
#include "model/maps/ProtectionMapUtil.h"

using protmap::has;

namespace {

// TOVB carries its overcurrent pickups in mA-sized steps.
double overcurrentPickupScale(const ModelContext& c)
{
    return c.IsTOVB() ? 0.001 : 0.01;
}

} // namespace

// Shapes shared by both feeders --------------------------------------------

void CInfoProtection::AddIocStage(int reg, const QString& key, IOCR& r, double pickupScale)
{
    Int(reg + 0, key + " Function",           r.m_nFunction);
    Dbl(reg + 1, key + " Pickup", pickupScale, r.m_dPickup);
    Dbl(reg + 2, key + " Delay", 0.01,         r.m_dDelay);
    Int(reg + 3, key + " Block",              r.m_nBlock);
}

void CInfoProtection::AddTocStage(int reg, const QString& key, TOCR& r, double pickupScale,
                                  bool resetType)
{
    Int(reg + 0, key + " Function",              r.m_nFunction);
    Int(reg + 1, key + " Curve",                 r.m_nCurve);
    Dbl(reg + 2, key + " Pickup", pickupScale,    r.m_dPickup);
    Dbl(reg + 3, key + " TimeMulti", 0.01,        r.m_dTimeMulti);
    if (resetType)
        Int(reg + 4, key + " Reset Type",        r.m_nResetType);
    Int(reg + 5, key + " Block",                 r.m_nBlock);
}

void CInfoProtection::AddNsocrRows(int reg, IOCR& r)
{
    Int(reg + 0, "NSOCR Function",       r.m_nFunction);
    Dbl(reg + 1, "NSOCR Pickup", 0.01,   r.m_dPickup);
    Dbl(reg + 2, "NSOCR Delay", 0.01,    r.m_dDelay);
    Int(reg + 3, "NSOCR Block",          r.m_nBlock);
}

void CInfoProtection::AddInrushRows(int reg, INRUSH& r)
{
    Int(reg + 0, "INRUSH Function",           r.m_nFunction);
    Int(reg + 1, "INRUSH pickup",             r.m_nRatio);
    Dbl(reg + 2, "INRUSH MinCurr", 0.01,      r.m_dMinCurrent);
    Dbl(reg + 3, "INRUSH OPDelayTime", 0.01,  r.m_dDelay);
    Int(reg + 4, "INRUSH Block",              r.m_nBlock);
}

// Sections ------------------------------------------------------------------

void CInfoProtection::AddPhaseInstantaneous(const ModelContext& c)
{
    if (!has(c, "IOCR1"))
        return;
    for (int s = 0; s < 2; ++s)
        AddIocStage(2700 + 4 * s, "IOCR", m_arrIOCR[size_t(s)], overcurrentPickupScale(c));
}

void CInfoProtection::AddPhaseTimeOvercurrent(const ModelContext& c)
{
    const bool old = has(c, "TOCR_OLD");
    if (!has(c, "TOCR") && !old)
        return;
    // Only the first generation and the RUNA relays know the reset type, and
    // only files and relays of the newer layout carry it.
    const bool resetType =
        c.m_bHasTocrResetType && (old || c.IsRUNA() || c.IsRUNAIR() || c.IsRUNAIE());
    AddTocStage(2708, "TOCR", m_arrTOCR[0], overcurrentPickupScale(c), resetType);
}

void CInfoProtection::AddGroundInstantaneous(const ModelContext& c)
{
    if (!has(c, "IOCGR1"))
        return;
    for (int s = 0; s < 2; ++s)
        AddIocStage(2714 + 4 * s, "IOCGR", m_arrIOCGR[size_t(s)], overcurrentPickupScale(c));
}

void CInfoProtection::AddGroundTimeOvercurrent(const ModelContext& c)
{
    if (!has(c, "TOCGR") && !has(c, "TOCGR_OLD"))
        return;
    // The ground element always carries its reset type.
    AddTocStage(2722, "TOCGR", m_arrTOCGR[0], overcurrentPickupScale(c), true);
}

void CInfoProtection::AddSensitiveGround(const ModelContext& c)
{
    if (!has(c, "SGR"))
        return;
    SGR& r = m_SGR;
    Int(2728, "SGR Function",              r.m_nFunction);
    Int(2729, "SGR Dir",                   r.m_nDirection);
    Int(2730, "SGR VoltPickup",            r.m_nVoltPickup);
    // Older firmware sends the current pickup unscaled; the other field is
    // then neither transferred nor stored.
    if (c.m_bSgrCurrentAsDouble)
        Dbl(2731, "SGR currPickup", 0.1,   r.m_dCurrPickup);
    else
        Int(2731, "SGR currPickup",        r.m_nCurrPickup);
    Dbl(2732, "SGR Delay", 0.01,           r.m_dDelay);
    Int(2733, "SGR MaxTAng",               r.m_nMaxTorqueAngle);
    Int(2734, "SGR Block",                 r.m_nBlock);
}

void CInfoProtection::AddUndercurrent(const ModelContext& c)
{
    if (!has(c, "UCR"))
        return;
    UCR& r = m_UCR;
    Int(2735, "UCR Function",         r.m_nFunction);
    Dbl(2736, "UCR Pickup", 0.01,     r.m_dPickup);
    Dbl(2737, "UCR Delay", 0.01,      r.m_dDelay);
    Int(2738, "UCR Block",            r.m_nBlock);
}

void CInfoProtection::AddThermal(const ModelContext& c)
{
    if (!has(c, "THERMAL") && !has(c, "THERMAL_MIRA"))
        return;
    THERMAL& r = m_THERMAL;
    Int(2739, "ThOLR Function",          r.m_nFunction);
    Dbl(2740, "ThOLR KFactor", 0.01,     r.m_dKFactor);
    Dbl(2741, "ThOLR TimeConst", 0.1,    r.m_dTimeConst);
    Int(2742, "ThOLR ThAlarm",           r.m_nAlarm);
    Int(2743, "ThOLR Block",             r.m_nBlock);
}

void CInfoProtection::AddNegativeSequence(const ModelContext& c)
{
    // TOVB carries both feeders' negative-sequence rows in its own section.
    if (!has(c, "NSOCR") || c.IsTOVB())
        return;
    AddNsocrRows(2744, m_arrNSOCR[0]);
}

void CInfoProtection::AddAutoReclose(const ModelContext& c)
{
    if (!has(c, "ARECL"))
        return;
    ARECL& r = m_ARECL;
    Int(2804, "ARECL Function",          r.m_nFunction);
    Int(2805, "ARECL ShotNum",           r.m_nShotNum);
    Int(2806, "ARECL PreCon",            r.m_nPrepareCond);
    Int(2807, "ARECL StartCon",          r.m_nStartCond);
    Dbl(2808, "ARECL PreTime", 0.01,     r.m_dPrepareTime);
    Dbl(2809, "ARECL DiscTime", 0.01,    r.m_dDiscrimTime);
    Dbl(2810, "ARECL ReclTime", 0.01,    r.m_dReclaimTime);
    Dbl(2811, "ARECL 1stDelay", 0.01,    r.m_adShotDelay[0]);
    Dbl(2812, "ARECL 2ndDelay", 0.01,    r.m_adShotDelay[1]);
    Dbl(2813, "ARECL 3rdDelay", 0.01,    r.m_adShotDelay[2]);
    Dbl(2814, "ARECL 4thDelay", 0.01,    r.m_adShotDelay[3]);
    Int(2815, "ARECL Block",             r.m_nBlock);
}

void CInfoProtection::AddBreakerFailure(const ModelContext& c)
{
    if (!has(c, "CBF"))
        return;
    CBF& r = m_CBF;
    Int(2816, "CBF Function",            r.m_nFunction);
    Dbl(2817, "CBF Pickupcurr", 0.01,    r.m_dPickup);
    Dbl(2818, "CBF OPDelay", 0.01,       r.m_dDelay);
    Int(2819, "CBF m_nBlock",            r.m_nBlock);
}

void CInfoProtection::AddColdLoad(const ModelContext& c)
{
    if (!has(c, "COLDLOAD"))
        return;
    COLDLOAD& r = m_COLDLOAD;
    Int(2820, "COLDLOAD Function",           r.m_nFunction);
    Dbl(2821, "COLDLOAD pickup", 0.01,       r.m_dPickup);
    Int(2822, "COLDLOAD OPDelayTime",        r.m_nOpDelay);
    Int(2823, "COLDLOAD ReaetDelayTime",     r.m_nResetDelay);
    Int(2824, "COLDLOAD Bloack",             r.m_nBlock);
}

void CInfoProtection::AddInrush(const ModelContext& c)
{
    // TOVB carries both feeders' inrush rows in its own section.
    if (!has(c, "INRUSH") || c.IsTOVB())
        return;
    AddInrushRows(2825, m_arrINRUSH[0]);
}

void CInfoProtection::AddThermalCoolingFactor(const ModelContext& c)
{
    if (!(has(c, "THERMAL") || has(c, "THERMAL_MIRA")) || !(c.IsNEVA() || c.IsMIRA()))
        return;
    Dbl(2830, "THERMAL Cooling Factor", 0.1, m_THERMAL.m_dCoolingFactor);
}

void CInfoProtection::AddUnbalance(const ModelContext& c)
{
    if (!has(c, "UBOC"))
        return;
    UBOC& r = m_UBOC;
    Int(2850, "UBOC Function",           r.m_nFunction);
    Dbl(2851, "UBOC MinI1", 0.01,        r.m_dMinI1);
    Int(2852, "UBOC I2I1Pickup",         r.m_nI2I1Pickup);
    Dbl(2853, "UBOC Delay", 0.01,        r.m_dDelay);
    Int(2854, "UBOC Block",              r.m_nBlock);
}

void CInfoProtection::AddStall(const ModelContext& c)
{
    if (!has(c, "STALL"))
        return;
    STALL& r = m_STALL;
    Int(2855, "STALL Function",                  r.m_nFunction);
    Dbl(2856, "STALL StartUpCurrent", 0.01,      r.m_dStartCurrent);
    Dbl(2857, "STALL StartUpTime", 0.1,          r.m_dStartTime);
    Dbl(2858, "STALL LockedRotorTime", 0.1,      r.m_dLockedRotorTime);
    Int(2859, "STALL SpeedSwitch",               r.m_nSpeedSwitch);
    Int(2860, "STALL Bolck",                     r.m_nBlock);
}

void CInfoProtection::AddStart(const ModelContext& c)
{
    if (!has(c, "START"))
        return;
    START& r = m_START;
    Int(2861, "START Function",          r.m_nFunction);
    Int(2862, "START StartMonTime",      r.m_nMonTime);
    Int(2863, "START ColdStart",         r.m_nColdStarts);
    Int(2864, "START HotStart",          r.m_nHotStarts);
    Int(2865, "START dTStart",           r.m_nStartInterval);
    Int(2866, "START EmergStart",        r.m_nEmergencyStart);
    Int(2867, "START Bolck",             r.m_nBlock);
}

void CInfoProtection::AddDualFeeder(const ModelContext& c)
{
    if (!c.IsTOVB())
        return;
    // Negative sequence and inrush of feeder 1, then of feeder 2 (+100).
    for (int f = 0; f < 2; ++f) {
        AddNsocrRows(2728 + 100 * f, m_arrNSOCR[size_t(f)]);
        AddInrushRows(2732 + 100 * f, m_arrINRUSH[size_t(f)]);
    }
    // Feeder 2's overcurrent elements: feeder 1's rows plus 100.
    const double pickup = overcurrentPickupScale(c);
    AddIocStage(2800, "IOCR", m_arrIOCR[2], pickup);
    AddIocStage(2804, "IOCR", m_arrIOCR[3], pickup);
    AddTocStage(2808, "TOCR", m_arrTOCR[1], pickup, false);
    AddIocStage(2814, "IOCGR", m_arrIOCGR[2], pickup);
    AddIocStage(2818, "IOCGR", m_arrIOCGR[3], pickup);
    AddTocStage(2822, "TOCGR", m_arrTOCGR[1], pickup, true);
}

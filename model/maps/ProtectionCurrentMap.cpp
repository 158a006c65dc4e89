// Single-group map of the current-based elements and the dual-feeder section
// of TOVB. One row table per element stage, in transfer order:
//   offset from the stage's first register, key (as stored, typos included),
//   bound field, scale (doubles).

#include "model/maps/ProtectionInfo.h"
#include "model/maps/ProtectionMapUtil.h"

using protmap::has;

namespace {

// TOVB carries its overcurrent pickups in mA-sized steps.
double overcurrentPickupScale(const ModelContext& c)
{
    // One factor serves the phase and ground overcurrent stages of both feeders. Undercurrent and
    // negative sequence do not use it and stay at 0.01 on TOVB too.
    return c.IsTOVB() ? 0.001 : 0.01;
}

} // namespace

// Shapes shared by both feeders --------------------------------------------

void CInfoProtection::AddIocStage(int base, const QString& prefix, IOCR& r, double pickupScale)
{
    // Takes four registers, base to base + 3, which is why callers place consecutive stages 4
    // apart. The prefix holds no stage number, so two stages give the same keys and differ only in
    // register, order and bound record.
    AddStage(&r,
             {
                 {0, "Function", r.m_nFunction},
                 {1, "Pickup", r.m_dPickup, pickupScale},
                 {2, "Delay", r.m_dDelay, 0.01},
                 {3, "Block", r.m_nBlock},
             },
             prefix, base);
}

// Spans six registers whether or not the reset type is present. Rows sit at fixed offsets, so
// leaving out +4 does not move Block: from base 2708 it stays at 2713 and 2712 has no entry. The
// left-out row remains reachable through HeldStageEntry.
void CInfoProtection::AddTocStage(int base, const QString& prefix, TOCR& r, double pickupScale,
                                  bool resetType)
{
    AddStage(&r,
             {
                 {0, "Function", r.m_nFunction},
                 {1, "Curve", r.m_nCurve},
                 {2, "Pickup", r.m_dPickup, pickupScale},
                 {3, "TimeMulti", r.m_dTimeMulti, 0.01},
                 {4, "Reset Type", r.m_nResetType, 1.0, resetType},
                 {5, "Block", r.m_nBlock},
             },
             prefix, base);
}

// Four registers from base, with the pickup always in steps of 0.01. The base differs by model:
// feeder 1 starts at 2744 in the common section and at 2728 on TOVB.
void CInfoProtection::AddNsocrStage(int base, IOCR& r)
{
    AddStage(&r,
             {
                 {0, "Function", r.m_nFunction},
                 {1, "Pickup", r.m_dPickup, 0.01},
                 {2, "Delay", r.m_dDelay, 0.01},
                 {3, "Block", r.m_nBlock},
             },
             QStringLiteral("NSOCR "), base);
}

// Five registers from base. The row stored as "pickup" binds the integer ratio and has no scale,
// while the minimum current and the delay are doubles in steps of 0.01.
void CInfoProtection::AddInrushStage(int base, INRUSH& r)
{
    AddStage(&r,
             {
                 {0, "Function", r.m_nFunction},
                 {1, "pickup", r.m_nRatio},
                 {2, "MinCurr", r.m_dMinCurrent, 0.01},
                 {3, "OPDelayTime", r.m_dDelay, 0.01},
                 {4, "Block", r.m_nBlock},
             },
             QStringLiteral("INRUSH "), base);
}

// Sections ------------------------------------------------------------------

void CInfoProtection::AddPhaseInstantaneous(const ModelContext& c)
{
    if (!has(c, "IOCR1"))
        return;
    // One list entry, IOCR1, brings in both stages: s = 0 takes 2700 to 2703 and s = 1 takes 2704
    // to 2707, right up to the TOCR stage at 2708.
    for (int s = 0; s < 2; ++s)
        AddIocStage(2700 + 4 * s, QStringLiteral("IOCR "), m_arrIOCR[size_t(s)], overcurrentPickupScale(c));
}

void CInfoProtection::AddPhaseTimeOvercurrent(const ModelContext& c)
{
    // Either list name leads to the same stage at 2708; the older one also counts towards carrying
    // the reset type.
    const bool old = has(c, "TOCR_OLD");
    if (!has(c, "TOCR") && !old)
        return;
    // Only the first generation and the RUNA relays know the reset type, and
    // only files and relays of the newer layout carry it.
    const bool resetType =
        c.m_bHasTocrResetType && (old || c.IsRUNA() || c.IsRUNAIR() || c.IsRUNAIE());
    // Only the first record is bound here. The second belongs to feeder 2 and is added by
    // AddDualFeeder.
    AddTocStage(2708, QStringLiteral("TOCR "), m_arrTOCR[0], overcurrentPickupScale(c), resetType);
}

void CInfoProtection::AddGroundInstantaneous(const ModelContext& c)
{
    if (!has(c, "IOCGR1"))
        return;
    // Same pattern as the phase stages: 2714 to 2717, then 2718 to 2721, so that TOCGR can start
    // at 2722.
    for (int s = 0; s < 2; ++s)
        AddIocStage(2714 + 4 * s, QStringLiteral("IOCGR "), m_arrIOCGR[size_t(s)], overcurrentPickupScale(c));
}

void CInfoProtection::AddGroundTimeOvercurrent(const ModelContext& c)
{
    if (!has(c, "TOCGR") && !has(c, "TOCGR_OLD"))
        return;
    // The ground element always carries its reset type.
    AddTocStage(2722, QStringLiteral("TOCGR "), m_arrTOCGR[0], overcurrentPickupScale(c), true);
}

void CInfoProtection::AddSensitiveGround(const ModelContext& c)
{
    if (!has(c, "SGR"))
        return;
    SGR& r = m_SGR;
    // Older firmware sends the current pickup unscaled; the other field is
    // then neither transferred nor stored.
    const bool asDouble = c.m_bSgrCurrentAsDouble;
    // Both currPickup rows share offset 3 and opposite flags, so exactly one gets register 2731
    // and the other is held outside the block. StageEntry at offset 3 therefore returns the field
    // in use, and HeldStageEntry returns null there because the offset is already taken. Keep the
    // two flags opposite, or the register would have two entries or none.
    AddStage(&r,
             {
                 {0, "Function", r.m_nFunction},
                 {1, "Dir", r.m_nDirection},
                 {2, "VoltPickup", r.m_nVoltPickup},
                 {3, "currPickup", r.m_dCurrPickup, 0.1, asDouble},
                 {3, "currPickup", r.m_nCurrPickup, 1.0, !asDouble},
                 {4, "Delay", r.m_dDelay, 0.01},
                 {5, "MaxTAng", r.m_nMaxTorqueAngle},
                 {6, "Block", r.m_nBlock},
             },
             QStringLiteral("SGR "), 2728);
}

void CInfoProtection::AddUndercurrent(const ModelContext& c)
{
    if (!has(c, "UCR"))
        return;
    UCR& r = m_UCR;
    // Takes 2735 to 2738, directly after the seven SGR registers and before the thermal stage at
    // 2739.
    AddStage(&r,
             {
                 {0, "Function", r.m_nFunction},
                 {1, "Pickup", r.m_dPickup, 0.01},
                 {2, "Delay", r.m_dDelay, 0.01},
                 {3, "Block", r.m_nBlock},
             },
             QStringLiteral("UCR "), 2735);
}

void CInfoProtection::AddThermal(const ModelContext& c)
{
    if (!has(c, "THERMAL") && !has(c, "THERMAL_MIRA"))
        return;
    THERMAL& r = m_THERMAL;
    // The cooling factor is missing from this table because its register, 2830, lies far from this
    // run; AddThermalCoolingFactor adds it.
    AddStage(&r,
             {
                 {0, "Function", r.m_nFunction},
                 {1, "KFactor", r.m_dKFactor, 0.01},
                 {2, "TimeConst", r.m_dTimeConst, 0.1},
                 {3, "ThAlarm", r.m_nAlarm},
                 {4, "Block", r.m_nBlock},
             },
             QStringLiteral("ThOLR "), 2739);
}

void CInfoProtection::AddNegativeSequence(const ModelContext& c)
{
    // TOVB carries both feeders' negative-sequence rows in its own section.
    if (!has(c, "NSOCR") || c.IsTOVB())
        return;
    // Feeder 1's record is also the one AddDualFeeder binds, so without the TOVB exit above it
    // could be mapped twice, and FindStage would return only the stage added first.
    AddNsocrStage(2744, m_arrNSOCR[0]);
}

void CInfoProtection::AddAutoReclose(const ModelContext& c)
{
    if (!has(c, "ARECL"))
        return;
    ARECL& r = m_ARECL;
    // Twelve registers, 2804 to 2815, with room for four shot delays. The fifth element of
    // m_adShotDelay is mapped only in the four-group map.
    AddStage(&r,
             {
                 {0, "Function", r.m_nFunction},
                 {1, "ShotNum", r.m_nShotNum},
                 {2, "PreCon", r.m_nPrepareCond},
                 {3, "StartCon", r.m_nStartCond},
                 {4, "PreTime", r.m_dPrepareTime, 0.01},
                 {5, "DiscTime", r.m_dDiscrimTime, 0.01},
                 {6, "ReclTime", r.m_dReclaimTime, 0.01},
                 {7, "1stDelay", r.m_adShotDelay[0], 0.01},
                 {8, "2ndDelay", r.m_adShotDelay[1], 0.01},
                 {9, "3rdDelay", r.m_adShotDelay[2], 0.01},
                 {10, "4thDelay", r.m_adShotDelay[3], 0.01},
                 {11, "Block", r.m_nBlock},
             },
             QStringLiteral("ARECL "), 2804);
}

void CInfoProtection::AddBreakerFailure(const ModelContext& c)
{
    if (!has(c, "CBF"))
        return;
    CBF& r = m_CBF;
    // "CBF m_nBlock" is the stored key of the last row, so it must stay as it is even though it
    // looks like a field name.
    AddStage(&r,
             {
                 {0, "Function", r.m_nFunction},
                 {1, "Pickupcurr", r.m_dPickup, 0.01},
                 {2, "OPDelay", r.m_dDelay, 0.01},
                 {3, "m_nBlock", r.m_nBlock},
             },
             QStringLiteral("CBF "), 2816);
}

void CInfoProtection::AddColdLoad(const ModelContext& c)
{
    if (!has(c, "COLDLOAD"))
        return;
    COLDLOAD& r = m_COLDLOAD;
    // Both delays are integers and go over unscaled, unlike the pickup and unlike the delays of
    // the neighbouring stages.
    AddStage(&r,
             {
                 {0, "Function", r.m_nFunction},
                 {1, "pickup", r.m_dPickup, 0.01},
                 {2, "OPDelayTime", r.m_nOpDelay},
                 {3, "ReaetDelayTime", r.m_nResetDelay},
                 {4, "Bloack", r.m_nBlock},
             },
             QStringLiteral("COLDLOAD "), 2820);
}

void CInfoProtection::AddInrush(const ModelContext& c)
{
    // TOVB carries both feeders' inrush rows in its own section.
    if (!has(c, "INRUSH") || c.IsTOVB())
        return;
    // Takes 2825 to 2829, leaving 2830 for the thermal cooling factor.
    AddInrushStage(2825, m_arrINRUSH[0]);
}

void CInfoProtection::AddThermalCoolingFactor(const ModelContext& c)
{
    // The element must be in the list and the model must be NEVA or MIRA; the other models with a
    // thermal stage get no such row.
    if (!(has(c, "THERMAL") || has(c, "THERMAL_MIRA")) || !(c.IsNEVA() || c.IsMIRA()))
        return;
    // Apart from the thermal stage's run: a row of its own.
    AddRows({{2830, "THERMAL Cooling Factor", m_THERMAL.m_dCoolingFactor, 0.1}});
}

void CInfoProtection::AddUnbalance(const ModelContext& c)
{
    if (!has(c, "UBOC"))
        return;
    UBOC& r = m_UBOC;
    // The I2/I1 pickup is an integer without scale; only the minimum current and the delay are in
    // steps of 0.01.
    AddStage(&r,
             {
                 {0, "Function", r.m_nFunction},
                 {1, "MinI1", r.m_dMinI1, 0.01},
                 {2, "I2I1Pickup", r.m_nI2I1Pickup},
                 {3, "Delay", r.m_dDelay, 0.01},
                 {4, "Block", r.m_nBlock},
             },
             QStringLiteral("UBOC "), 2850);
}

void CInfoProtection::AddStall(const ModelContext& c)
{
    if (!has(c, "STALL"))
        return;
    STALL& r = m_STALL;
    // Both times are in steps of 0.1, not the 0.01 used for the current and for most delays in
    // this map.
    AddStage(&r,
             {
                 {0, "Function", r.m_nFunction},
                 {1, "StartUpCurrent", r.m_dStartCurrent, 0.01},
                 {2, "StartUpTime", r.m_dStartTime, 0.1},
                 {3, "LockedRotorTime", r.m_dLockedRotorTime, 0.1},
                 {4, "SpeedSwitch", r.m_nSpeedSwitch},
                 {5, "Bolck", r.m_nBlock},
             },
             QStringLiteral("STALL "), 2855);
}

void CInfoProtection::AddStart(const ModelContext& c)
{
    if (!has(c, "START"))
        return;
    START& r = m_START;
    // Every field is an integer, so no row has a scale. The stage takes 2861 to 2867.
    AddStage(&r,
             {
                 {0, "Function", r.m_nFunction},
                 {1, "StartMonTime", r.m_nMonTime},
                 {2, "ColdStart", r.m_nColdStarts},
                 {3, "HotStart", r.m_nHotStarts},
                 {4, "dTStart", r.m_nStartInterval},
                 {5, "EmergStart", r.m_nEmergencyStart},
                 {6, "Bolck", r.m_nBlock},
             },
             QStringLiteral("START "), 2861);
}

void CInfoProtection::AddDualFeeder(const ModelContext& c)
{
    // The model alone decides here: the element list is not asked, so a TOVB gets all the rows
    // below.
    if (!c.IsTOVB())
        return;
    // Negative sequence and inrush of feeder 1, then of feeder 2 (+100).
    for (int f = 0; f < 2; ++f) {
        // Feeder 1 gets 2728 to 2731 and feeder 2 gets 2828 to 2831; the inrush stage follows
        // directly at 2732 or 2832.
        AddNsocrStage(2728 + 100 * f, m_arrNSOCR[size_t(f)]);
        AddInrushStage(2732 + 100 * f, m_arrINRUSH[size_t(f)]);
    }
    // Feeder 2's overcurrent elements: feeder 1's rows plus 100.
    const double pickup = overcurrentPickupScale(c);
    // Records 0 and 1 are feeder 1's stages, 2 and 3 feeder 2's. These rows are appended after the
    // 2828 and 2832 stages although their registers are lower, so the order of entries is not the
    // order of registers.
    AddIocStage(2800, QStringLiteral("IOCR "), m_arrIOCR[2], pickup);
    AddIocStage(2804, QStringLiteral("IOCR "), m_arrIOCR[3], pickup);
    // Feeder 2's phase element never carries the reset type: 2812 stays without an entry and Block
    // is at 2813. The ground element below does carry it, at 2826.
    AddTocStage(2808, QStringLiteral("TOCR "), m_arrTOCR[1], pickup, false);
    AddIocStage(2814, QStringLiteral("IOCGR "), m_arrIOCGR[2], pickup);
    AddIocStage(2818, QStringLiteral("IOCGR "), m_arrIOCGR[3], pickup);
    AddTocStage(2822, QStringLiteral("TOCGR "), m_arrTOCGR[1], pickup, true);
}

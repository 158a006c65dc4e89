// Four-group map (TOVK): the same map for every setting group, shifted to the
// group's base register. Registers are handed out by a running offset that
// restarts at 0, 35 and 104, so an absent entry moves the rest of its run
// down. The offsets in the comments are those of the full TOVK element list
// on firmware 1.2 or later.

#include "model/maps/ProtectionInfo.h"
#include "model/maps/ProtectionMapUtil.h"

using protmap::has;

namespace {

// Hands out base + offset, one register per entry.
struct RunningOffset {
    int base;
    int offset = 0;
    int next() { return base + offset++; }
    void restartAt(int o) { offset = o; }
};

} // namespace

void CInfoProtection::AddFourGroupMap(const ModelContext& c, int base)
{
    // Firmware 1.2 added the drop-out delays of the ground elements.
    const bool dropDelays = c.GetFirmwareVersionNumber() >= 1.2;
    RunningOffset at{base};

    // Run 1 from base + 0: IOCR, TOCR, IOCGR, TOCGR.
    if (has(c, "IOCR1")) {
        for (int s = 0; s < 2; ++s) {
            IOCR& r = m_arrIOCR[size_t(s)];
            Int(at.next(), "IOCR Function",          r.m_nFunction);   // +0 + 4s
            Dbl(at.next(), "IOCR Pickup", 0.01,      r.m_dPickup);     // +1 + 4s
            Dbl(at.next(), "IOCR Delay", 0.01,       r.m_dDelay);      // +2 + 4s
            Int(at.next(), "IOCR Block",             r.m_nBlock);      // +3 + 4s
        }
    }
    if (has(c, "TOCR_TOVK")) {
        TOCR& r = m_arrTOCR[0];
        Int(at.next(), "TOCR Function",              r.m_nFunction);   // +8
        Int(at.next(), "TOCR Curve",                 r.m_nCurve);      // +9
        Dbl(at.next(), "TOCR Pickup", 0.01,          r.m_dPickup);     // +10
        Dbl(at.next(), "TOCR TimeMulti", 0.01,       r.m_dTimeMulti);  // +11
        Dbl(at.next(), "TOCR Delay", 0.01,           r.m_dDelay);      // +12
        Int(at.next(), "TOCR Block",                 r.m_nBlock);      // +13
    }
    if (has(c, "IOCGR1")) {
        for (int s = 0; s < 2; ++s) {
            IOCR& r = m_arrIOCGR[size_t(s)];
            Int(at.next(), "IOCGR Function",         r.m_nFunction);   // +14 + 5s
            Dbl(at.next(), "IOCGR Pickup", 0.01,     r.m_dPickup);     // +15 + 5s
            Dbl(at.next(), "IOCGR Delay", 0.01,      r.m_dDelay);      // +16 + 5s
            if (dropDelays)
                Dbl(at.next(), "IOCGR Drop Delay", 0.01, r.m_dDropDelay); // +17 + 5s
            Int(at.next(), "IOCGR Block",            r.m_nBlock);      // +18 + 5s
        }
    }
    if (has(c, "TOCGR_TOVK")) {
        TOCR& r = m_arrTOCGR[0];
        Int(at.next(), "TOCGR Function",             r.m_nFunction);   // +24
        Int(at.next(), "TOCGR Curve",                r.m_nCurve);      // +25
        Dbl(at.next(), "TOCGR Pickup", 0.01,         r.m_dPickup);     // +26
        Dbl(at.next(), "TOCGR TimeMulti", 0.01,      r.m_dTimeMulti);  // +27
        Dbl(at.next(), "TOCGR Delay", 0.01,          r.m_dDelay);      // +28
        if (dropDelays)
            Dbl(at.next(), "TOCGR Drop Delay", 0.01, r.m_dDropDelay);  // +29
        Int(at.next(), "TOCGR Block",                r.m_nBlock);      // +30
    }

    // Run 2 from base + 35: UCR, THERMAL, NSOCR.
    at.restartAt(35);
    if (has(c, "UCR")) {
        UCR& r = m_UCR;
        Int(at.next(), "UCR Function",               r.m_nFunction);   // +35
        Dbl(at.next(), "UCR Pickup", 0.01,           r.m_dPickup);     // +36
        Dbl(at.next(), "UCR Delay", 0.01,            r.m_dDelay);      // +37
        Int(at.next(), "UCR Block",                  r.m_nBlock);      // +38
    }
    if (has(c, "THERMAL")) {
        THERMAL& r = m_THERMAL;
        Int(at.next(), "ThOLR Function",             r.m_nFunction);   // +39
        Dbl(at.next(), "ThOLR KFactor", 0.01,        r.m_dKFactor);    // +40
        Dbl(at.next(), "ThOLR TimeConst", 0.1,       r.m_dTimeConst);  // +41
        Int(at.next(), "ThOLR ThAlarm",              r.m_nAlarm);      // +42
        Int(at.next(), "ThOLR Block",                r.m_nBlock);      // +43
    }
    if (has(c, "NSOCR")) {
        IOCR& r = m_arrNSOCR[0];
        Int(at.next(), "NSOCR Function",             r.m_nFunction);   // +44
        Dbl(at.next(), "NSOCR Pickup", 0.01,         r.m_dPickup);     // +45
        Dbl(at.next(), "NSOCR Delay", 0.01,          r.m_dDelay);      // +46
        Int(at.next(), "NSOCR Block",                r.m_nBlock);      // +47
    }

    // Run 3 from base + 104: ARECL, CBF, COLDLOAD, INRUSH.
    at.restartAt(104);
    if (has(c, "ARECL_TOVK")) {
        ARECL& r = m_ARECL;
        Int(at.next(), "ARECL Function",             r.m_nFunction);       // +104
        Int(at.next(), "ARECL ShotNum",              r.m_nShotNum);        // +105
        Int(at.next(), "ARECL PreCon",               r.m_nPrepareCond);    // +106
        Int(at.next(), "ARECL StartCon",             r.m_nStartCond);      // +107
        Dbl(at.next(), "ARECL PreTime", 0.01,        r.m_dPrepareTime);    // +108
        Dbl(at.next(), "ARECL DiscTime", 0.01,       r.m_dDiscrimTime);    // +109
        Dbl(at.next(), "ARECL ReclTime", 0.01,       r.m_dReclaimTime);    // +110
        Dbl(at.next(), "ARECL 1stDelay", 0.01,       r.m_adShotDelay[0]);  // +111
        Dbl(at.next(), "ARECL 2ndDelay", 0.01,       r.m_adShotDelay[1]);  // +112
        Dbl(at.next(), "ARECL 3rdDelay", 0.01,       r.m_adShotDelay[2]);  // +113
        Dbl(at.next(), "ARECL 4thDelay", 0.01,       r.m_adShotDelay[3]);  // +114
        Dbl(at.next(), "ARECL 5thDelay", 0.01,       r.m_adShotDelay[4]);  // +115
        Int(at.next(), "ARECL Block",                r.m_nBlock);          // +116
    }
    if (has(c, "CBF")) {
        CBF& r = m_CBF;
        Int(at.next(), "CBF Function",               r.m_nFunction);   // +117
        Dbl(at.next(), "CBF Pickupcurr", 0.01,       r.m_dPickup);     // +118
        Dbl(at.next(), "CBF OPDelay", 0.01,          r.m_dDelay);      // +119
        Int(at.next(), "CBF m_nBlock",               r.m_nBlock);      // +120
    }
    if (has(c, "COLDLOAD_TOVK")) {
        COLDLOAD& r = m_COLDLOAD;
        Int(at.next(), "COLDLOAD Function",          r.m_nFunction);   // +121
        Dbl(at.next(), "COLDLOAD pickup", 0.01,      r.m_dPickup);     // +122
        Int(at.next(), "COLDLOAD OPDelayTime",       r.m_nOpDelay);    // +123
        Int(at.next(), "COLDLOAD ReaetDelayTime",    r.m_nResetDelay); // +124
        Dbl(at.next(), "COLDLOAD PkpMul", 0.01,      r.m_dPickupMul);  // +125
        Int(at.next(), "COLDLOAD Bloack",            r.m_nBlock);      // +126
    }
    if (has(c, "INRUSH_TOVK")) {
        INRUSH& r = m_arrINRUSH[0];
        Int(at.next(), "INRUSH Function",            r.m_nFunction);   // +127
        Int(at.next(), "INRUSH pickup",              r.m_nRatio);      // +128
        Dbl(at.next(), "INRUSH MinCurr", 0.01,       r.m_dMinCurrent); // +129
        Dbl(at.next(), "INRUSH OPDelayTime", 0.01,   r.m_dDelay);      // +130
        Dbl(at.next(), "INRUSH RstDelay", 0.01,      r.m_dResetDelay); // +131
        Int(at.next(), "INRUSH Block",               r.m_nBlock);      // +132
    }
}

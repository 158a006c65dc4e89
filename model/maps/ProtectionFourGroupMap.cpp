// Four-group map (TOVK): the same map for every setting group, shifted to the
// group's base register. Each run (from base + 0, + 35 and + 104) packs its
// stages one after the other, and each stage packs its rows, so an absent
// element or row moves the rest of its run down. The offsets in the comments
// are those of the full TOVK element list on firmware 1.2 or later.

#include "model/maps/ProtectionInfo.h"
#include "model/maps/ProtectionMapUtil.h"

using protmap::has;

// Maps one setting group per call; base shifts all three runs alike. The element list and the
// firmware version decide which rows exist, and the running offset turns that into registers, so
// the order of the blocks below is part of the map. Swapping two of them would change the
// registers of both.
void CInfoProtection::AddFourGroupMap(const ModelContext& c, int base)
{
    // Firmware 1.2 added the drop-out delays of the ground elements.
    const bool dropDelays = c.GetFirmwareVersionNumber() >= 1.2;
    // Offset from base of the next free register in the current run. It is set anew at each run,
    // so a gap in one run does not shift the next.
    int at = 0;
    auto stage = [&](const void* record, std::initializer_list<MapRow> rows, const char* prefix) {
        // AddStage returns the number of rows present, and that moves the offset on. The row
        // numbers in the tables do not set registers here; they only identify a row for StageEntry
        // and HeldStageEntry, so they stay the same when a row before them is left out.
        at += AddStage(record, rows, QString::fromLatin1(prefix), base + at, Placement::Packed);
    };

    // Run 1 from base + 0: IOCR (+0, +4), TOCR (+8), IOCGR (+14, +19), TOCGR (+24).
    if (has(c, "IOCR1")) {
        for (int s = 0; s < 2; ++s) {
            IOCR& r = m_arrIOCR[size_t(s)];
            stage(&r,
                  {
                      {0, "Function", r.m_nFunction},
                      {1, "Pickup", r.m_dPickup, 0.01},
                      {2, "Delay", r.m_dDelay, 0.01},
                      {3, "Block", r.m_nBlock},
                  },
                  "IOCR ");
        }
    }
    // Unlike the single-group map, offset 4 is a delay, not the reset type. The reset type is in
    // no table here, so not even HeldStageEntry finds it.
    if (has(c, "TOCR_TOVK")) {
        TOCR& r = m_arrTOCR[0];
        stage(&r,
              {
                  {0, "Function", r.m_nFunction},
                  {1, "Curve", r.m_nCurve},
                  {2, "Pickup", r.m_dPickup, 0.01},
                  {3, "TimeMulti", r.m_dTimeMulti, 0.01},
                  {4, "Delay", r.m_dDelay, 0.01},
                  {5, "Block", r.m_nBlock},
              },
              "TOCR ");
    }
    if (has(c, "IOCGR1")) {
        for (int s = 0; s < 2; ++s) {
            IOCR& r = m_arrIOCGR[size_t(s)];
            // With the drop delay a stage takes five registers, without it four. On older firmware
            // the two stages thus start at +14 and +18 instead of +14 and +19, and Block of the
            // first is at +17, though its table offset is still 4.
            stage(&r,
                  {
                      {0, "Function", r.m_nFunction},
                      {1, "Pickup", r.m_dPickup, 0.01},
                      {2, "Delay", r.m_dDelay, 0.01},
                      {3, "Drop Delay", r.m_dDropDelay, 0.01, dropDelays},
                      {4, "Block", r.m_nBlock},
                  },
                  "IOCGR ");
        }
    }
    if (has(c, "TOCGR_TOVK")) {
        TOCR& r = m_arrTOCGR[0];
        // Older firmware has lost two rows by this point, one per IOCGR stage, so this stage
        // starts at +22 instead of +24 and takes six registers instead of seven.
        stage(&r,
              {
                  {0, "Function", r.m_nFunction},
                  {1, "Curve", r.m_nCurve},
                  {2, "Pickup", r.m_dPickup, 0.01},
                  {3, "TimeMulti", r.m_dTimeMulti, 0.01},
                  {4, "Delay", r.m_dDelay, 0.01},
                  {5, "Drop Delay", r.m_dDropDelay, 0.01, dropDelays},
                  {6, "Block", r.m_nBlock},
              },
              "TOCGR ");
    }

    // Run 2 from base + 35: UCR (+35), THERMAL (+39), NSOCR (+44).
    at = 35;
    // The full first run ends at +30, so +31 to +34 stay unused and this run starts at +35 however
    // short the first one was.
    if (has(c, "UCR")) {
        UCR& r = m_UCR;
        stage(&r,
              {
                  {0, "Function", r.m_nFunction},
                  {1, "Pickup", r.m_dPickup, 0.01},
                  {2, "Delay", r.m_dDelay, 0.01},
                  {3, "Block", r.m_nBlock},
              },
              "UCR ");
    }
    // Without UCR this stage starts at +35 and NSOCR at +40.
    if (has(c, "THERMAL")) {
        THERMAL& r = m_THERMAL;
        stage(&r,
              {
                  {0, "Function", r.m_nFunction},
                  {1, "KFactor", r.m_dKFactor, 0.01},
                  {2, "TimeConst", r.m_dTimeConst, 0.1},
                  {3, "ThAlarm", r.m_nAlarm},
                  {4, "Block", r.m_nBlock},
              },
              "ThOLR ");
    }
    if (has(c, "NSOCR")) {
        IOCR& r = m_arrNSOCR[0];
        stage(&r,
              {
                  {0, "Function", r.m_nFunction},
                  {1, "Pickup", r.m_dPickup, 0.01},
                  {2, "Delay", r.m_dDelay, 0.01},
                  {3, "Block", r.m_nBlock},
              },
              "NSOCR ");
    }

    // Run 3 from base + 104: ARECL (+104), CBF (+117), COLDLOAD (+121), INRUSH (+127).
    at = 104;
    // One row longer than in the single-group map: the fifth shot delay moves Block to offset 12,
    // and the stage takes 13 registers, +104 to +116.
    if (has(c, "ARECL_TOVK")) {
        ARECL& r = m_ARECL;
        stage(&r,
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
                  {11, "5thDelay", r.m_adShotDelay[4], 0.01},
                  {12, "Block", r.m_nBlock},
              },
              "ARECL ");
    }
    // Shares its list name and rows with the single-group map, but its register depends on ARECL:
    // without that stage it starts at +104 instead of +117.
    if (has(c, "CBF")) {
        CBF& r = m_CBF;
        stage(&r,
              {
                  {0, "Function", r.m_nFunction},
                  {1, "Pickupcurr", r.m_dPickup, 0.01},
                  {2, "OPDelay", r.m_dDelay, 0.01},
                  {3, "m_nBlock", r.m_nBlock},
              },
              "CBF ");
    }
    // The pickup multiplier sits before Block, so Block has table offset 5 here and 4 in the
    // single-group map. A lookup by offset must use the table of the map in use.
    if (has(c, "COLDLOAD_TOVK")) {
        COLDLOAD& r = m_COLDLOAD;
        stage(&r,
              {
                  {0, "Function", r.m_nFunction},
                  {1, "pickup", r.m_dPickup, 0.01},
                  {2, "OPDelayTime", r.m_nOpDelay},
                  {3, "ReaetDelayTime", r.m_nResetDelay},
                  {4, "PkpMul", r.m_dPickupMul, 0.01},
                  {5, "Bloack", r.m_nBlock},
              },
              "COLDLOAD ");
    }
    // Last stage of the run, so its place depends on all three before it. With the full list it
    // takes +127 to +132; without COLDLOAD it starts at +121.
    if (has(c, "INRUSH_TOVK")) {
        INRUSH& r = m_arrINRUSH[0];
        stage(&r,
              {
                  {0, "Function", r.m_nFunction},
                  {1, "pickup", r.m_nRatio},
                  {2, "MinCurr", r.m_dMinCurrent, 0.01},
                  {3, "OPDelayTime", r.m_dDelay, 0.01},
                  {4, "RstDelay", r.m_dResetDelay, 0.01},
                  {5, "Block", r.m_nBlock},
              },
              "INRUSH ");
    }
}

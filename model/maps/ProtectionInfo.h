#pragma once

#include "model/maps/MapBlock.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

struct ModelContext;

// The protection settings of one setting group and that group's part of the
// relay's register map. Every entry is bound to a field of one of the element
// records below; the records exist on every model, the entries only for the
// elements in the context's protection element list.
//
// The map is decided once, at construction, from the context: device code,
// CT secondary (through the rated-current predicates), element list, option P,
// firmware version, the reset-type and SGR layout flags and, on the four-group
// models, the setting group. A later change of the context does not touch an
// existing block.
//
// The element arrays are sized by the constructor and never resized: entries
// point into their elements. Each element stage is added from its row table
// as a stage of the block (CMapBlock), its record being the stage's record.
class CInfoProtection : public CMapBlock {
public:
    // Instantaneous overcurrent stage; also the ground and negative-sequence stages.
    struct IOCR {
        int m_nFunction = 0;
        double m_dPickup = 0.0;
        double m_dDelay = 60.0;
        double m_dDropDelay = 0.0;   // ground stages of the four-group models
        int m_nBlock = 0;
    };

    // Over-, under- and ground overvoltage stage.
    struct OVR {
        int m_nFunction = 0;
        int m_nMode = 0;
        int m_nPickup = 170;
        double m_dTimeMulti = 10.0;
        double m_dDelay = 60.0;
        int m_nBlock = 0;
    };

    struct INRUSH {
        int m_nFunction = 0;
        int m_nRatio = 100;
        double m_dMinCurrent = 0.0;
        double m_dDelay = 60.0;
        double m_dResetDelay = 0.0;  // four-group models
        int m_nBlock = 0;
    };

    // Inverse-time phase or ground overcurrent.
    struct TOCR {
        int m_nFunction = 0;
        int m_nCurve = 0;
        double m_dPickup = 0.0;
        double m_dTimeMulti = 10.0;
        double m_dDelay = 60.0;      // four-group models
        double m_dDropDelay = 0.0;   // ground element of the four-group models
        int m_nResetType = 0;
        int m_nBlock = 0;
    };

    struct FREQ {
        int m_nFunction = 0;
        int m_nMode = 0;
        int m_nUnderVoltPickup = 170;
        double m_dCurrentPickup = 1.0;
        double m_dDfDt = -10.0;
        double m_dFrequency = 59.0;
        double m_dDelay = 180.0;
        int m_nUnderVoltBlock = 0;
        int m_nOverCurrBlock = 0;
        int m_nDfDtBlock = 0;
        int m_nBlock = 0;
    };

    struct DFDT {
        int m_nFunction = 0;
        double m_dPickup = 10.0;
        int m_nMinVolt = 170;
        int m_nDelayCycles = 60;
        int m_nBlock = 0;
    };

    struct ARECL {
        int m_nFunction = 0;
        int m_nShotNum = 4;
        int m_nPrepareCond = 0;
        int m_nStartCond = 0;
        double m_dPrepareTime = 200.0;
        double m_dDiscrimTime = 5.0;
        double m_dReclaimTime = 350.0;
        std::array<double, 5> m_adShotDelay = {300.0, 300.0, 300.0, 300.0, 300.0};
        int m_nBlock = 0;
    };

    struct CBF {
        int m_nFunction = 0;
        double m_dPickup = 0.0;
        double m_dDelay = 60.0;
        int m_nBlock = 0;
    };

    struct COLDLOAD {
        int m_nFunction = 0;
        double m_dPickup = 0.0;
        int m_nOpDelay = 1000;
        int m_nResetDelay = 1000;
        double m_dPickupMul = 1.0;   // four-group models
        int m_nBlock = 0;
    };

    struct UCR {
        int m_nFunction = 0;
        double m_dPickup = 0.0;
        double m_dDelay = 180.0;
        int m_nBlock = 0;
    };

    struct SGR {
        int m_nFunction = 0;
        int m_nDirection = 1;
        int m_nVoltPickup = 50;
        int m_nCurrPickup = 300;      // bound when the SGR current is an int
        double m_dCurrPickup = 300.0; // bound when it is a double
        double m_dDelay = 60.0;
        int m_nMaxTorqueAngle = 0;
        int m_nBlock = 0;
    };

    struct THERMAL {
        int m_nFunction = 0;
        double m_dKFactor = 4.0;
        double m_dTimeConst = 1.0;
        double m_dCoolingFactor = 10.0;  // NEVA and MIRA
        int m_nAlarm = 100;
        int m_nBlock = 0;
    };

    struct NSOVR {
        int m_nFunction = 0;
        int m_nPickup = 170;
        double m_dDelay = 60.0;
        int m_nBlock = 0;
    };

    struct UBOC {
        int m_nFunction = 0;
        double m_dMinI1 = 0.0;
        int m_nI2I1Pickup = 80;
        double m_dDelay = 180.0;
        int m_nBlock = 0;
    };

    struct STALL {
        int m_nFunction = 0;
        double m_dStartCurrent = 90.0;
        double m_dStartTime = 180.0;
        double m_dLockedRotorTime = 180.0;
        int m_nSpeedSwitch = 0;
        int m_nBlock = 0;
    };

    struct START {
        int m_nFunction = 0;
        int m_nMonTime = 120;
        int m_nColdStarts = 5;
        int m_nHotStarts = 5;
        int m_nStartInterval = 120;
        int m_nEmergencyStart = 0;
        int m_nBlock = 0;
    };

    static constexpr int kGroupCount = 4;

    // Builds the group given by context.m_nCurrentGroup.
    explicit CInfoProtection(const ModelContext& context);
    // Throws std::invalid_argument when the group is outside 0..3.
    CInfoProtection(const ModelContext& context, int group);

    // As the constructor, but a group outside 0..3 gives no block and, when
    // error is given, the reason.
    static std::unique_ptr<CInfoProtection> Create(const ModelContext& context, int group,
                                                   QString* error = nullptr);
    static bool IsValidGroup(int group) { return group >= 0 && group < kGroupCount; }
    // First register of a group on the four-group models.
    static int GroupBase(int group) { return 2700 + 1000 * group; }

    // The block that holds a record's stage: this one, or the local block of
    // the records a page edits but the relay does not map (DARO P1 frequency
    // stages 3 and 4). The local block is never transferred nor stored in a
    // setting file. Null when neither has the record.
    CMapBlock* BlockOf(const void* record);
    const CMapBlock* LocalBlock() const { return m_pLocal.get(); }

    std::vector<IOCR> m_arrIOCR;
    std::vector<IOCR> m_arrIOCGR;
    std::vector<IOCR> m_arrNSOCR;
    std::vector<OVR> m_arrOVR;
    std::vector<OVR> m_arrUVR;
    std::vector<OVR> m_arrOVGR;
    std::vector<INRUSH> m_arrINRUSH;
    std::vector<TOCR> m_arrTOCR;
    std::vector<TOCR> m_arrTOCGR;
    ARECL m_ARECL;
    CBF m_CBF;
    COLDLOAD m_COLDLOAD;
    UCR m_UCR;
    SGR m_SGR;
    THERMAL m_THERMAL;
    std::vector<FREQ> m_arrFREQ;
    NSOVR m_NSOVR;
    UBOC m_UBOC;
    STALL m_STALL;
    START m_START;
    std::vector<DFDT> m_arrDFDT;

private:
    void StoreDefaults(const ModelContext& c);

    // Single-group map, current-based sections (ProtectionCurrentMap.cpp).
    void AddPhaseInstantaneous(const ModelContext& c);
    void AddPhaseTimeOvercurrent(const ModelContext& c);
    void AddGroundInstantaneous(const ModelContext& c);
    void AddGroundTimeOvercurrent(const ModelContext& c);
    void AddSensitiveGround(const ModelContext& c);
    void AddUndercurrent(const ModelContext& c);
    void AddThermal(const ModelContext& c);
    void AddNegativeSequence(const ModelContext& c);
    void AddAutoReclose(const ModelContext& c);
    void AddBreakerFailure(const ModelContext& c);
    void AddColdLoad(const ModelContext& c);
    void AddInrush(const ModelContext& c);
    void AddThermalCoolingFactor(const ModelContext& c);
    void AddUnbalance(const ModelContext& c);
    void AddStall(const ModelContext& c);
    void AddStart(const ModelContext& c);
    void AddDualFeeder(const ModelContext& c);

    // Single-group map, voltage and frequency sections (ProtectionVoltageMap.cpp).
    void AddOvervoltage(const ModelContext& c);
    void AddUndervoltage(const ModelContext& c);
    void AddGroundOvervoltage(const ModelContext& c);
    void AddNegativeSequenceVoltage(const ModelContext& c);
    void AddFrequency1(const ModelContext& c);
    void AddFrequency2(const ModelContext& c);
    void AddRateOfChange(const ModelContext& c);
    void AddFrequency3(const ModelContext& c);
    void AddFrequency4(const ModelContext& c);

    // Four-group map (ProtectionFourGroupMap.cpp).
    void AddFourGroupMap(const ModelContext& c, int base);

    // Stage shapes shared by several sections; each adds one record's rows
    // from its first register.
    void AddIocStage(int base, const QString& prefix, IOCR& r, double pickupScale);
    void AddTocStage(int base, const QString& prefix, TOCR& r, double pickupScale, bool resetType);
    void AddNsocrStage(int base, IOCR& r);
    void AddInrushStage(int base, INRUSH& r);
    void AddVoltageStage(int base, const QString& prefix, OVR& r);
    void AddFreqStage(int base, FREQ& r);
    // Frequency stage 3 or 4: in this block where the relay maps it, else local.
    void AddLaterFreqStage(const ModelContext& c, const char* key, int base, FREQ& r);

    std::unique_ptr<CMapBlock> m_pLocal;
};

#pragma once

#include "model/ModelContext.h"
#include "model/maps/MapBlock.h"

#include <vector>

// The relay's system settings. The constructor decides once, from the model
// context, which entries exist and in which order; that order is the
// transfer order and the setting-file order. A change of model, option E or
// layout flag means a new block.
class CInfoSetting : public CMapBlock {
public:
    // One logic element: a contact output or an LED.
    struct KVZ_CONT_OUT {
        int nLogicType = 0;
        int anLogicInput[8] = {};
        int nResetType = 0;
        double dResetDelay = 0.0;
    };

    explicit CInfoSetting(const ModelContext& ctx);

    // Contact outputs first, then the LEDs; sized once, never resized.
    std::vector<KVZ_CONT_OUT> m_arrContOut;
    int m_nYear = 0, m_nMonth = 0, m_nDay = 0, m_nHour = 0, m_nMinute = 0, m_nSecond = 0,
        m_nMillisecond = 0;
    int m_anIPAddress[4] = {};
    int m_anNetworkMask[4] = {};
    int m_anGateway[4] = {};
    char m_szPassword[5] = {'*', '*', '*', '*', '\0'};   // no register entry
    int m_nWaveformType = 0;
    int m_nWaveformTrigPos = 50;
    int m_nWaveformTrigSource = 0;
    int m_nComFunction = 0;
    int m_nComSlaveAddress = 1;
    int m_nComBaudRate = 4;
    int m_nComProtocol = 1;
    int m_nCom2Function = 0;
    int m_nCom2SlaveAddress = 1;
    int m_nCom2BaudRate = 4;
    int m_nCom2Protocol = 1;
    int m_nDnpTxDelay = 0;
    int m_nDnpLinkConfirm = 0;
    int m_nDnpLinkRetry = 0;
    int m_nDnpLinkTimeout = 1;
    int m_nDnpSboTimeout = 1;
    int m_nDnpWriteTimeInterval = 0;
    int m_nDnpColdRestart = 0;
    int m_nFrequency = 0;
    int m_nFrequencyTracking = 0;
    int m_nPhasePTConnection = 0;
    int m_nPhasePTPrimaryHigh = 0;
    double m_dPhasePTPrimaryLow = 110.0;
    double m_dPhasePTSecondary = 110.0;
    int m_nGroundPTPrimaryHigh = 0;
    double m_dGroundPTPrimaryLow = 110.0;
    double m_dGroundPTSecondary = 110.0;
    int m_nPhaseCTRatio = 0;
    int m_nGroundCTRatio = 0;
    int m_nTripRelay = 0;
    double m_dMotorStartCurrent = 50.0;
    double m_dMotorStopCurrent = 1.0;
    double m_dTripPulse = 5.0;
    double m_dClosePulse = 5.0;
    int m_nPtFuseFunction = 0;
    int m_nPtFusePosUnderVoltPickup = 5;
    int m_nPtFuseNegOverVoltPickup = 170;
    double m_dPtFuseDelay = 60.0;
    int m_nDataLogMode = 1;
    int m_nDataLogRecordTime = 60;
    int m_anDataLogDigitalCh[16] = {};
    int m_nDcmaFunction = 0;
    int m_nDcmaOutputSelect = 0;
    double m_dDcmaFullRange = 3.0;
    int m_nTcsFunction = 0;
    double m_dTcsAlarmDelay = 0.01;
    int m_nCbWearFunction = 0;
    double m_dCbWearLowCurrent = 0.0;
    int m_nCbWearLowCounter = 0;
    double m_dCbWearMidCurrent = 0.0;
    int m_nCbWearMidCounter = 0;
    double m_dCbWearHighCurrent = 0.0;
    int m_nCbWearHighCounter = 0;
    double m_dCbWearAlarmLevel = 0.0;
    int m_anContactIn[4] = {};
    // VANTE only; 0 on the other models.
    int m_nSyncFrequency = 0;
    double m_dSyncRatedVolt = 0.0;
    double m_dSyncDeadVolt = 0.0;
    double m_dSyncLiveVolt = 0.0;
    double m_dSyncAsyncVolt = 0.0;
    double m_dSyncFrequencySlip = 0.0;
    int m_nSyncVoltSumCheck = 0;
    double m_dSyncVoltSumLevel = 0.0;
    int m_anCoConnection[4] = {};
    double m_adCoOffDelay[4] = {};

private:
    void SetDefaults(const ModelContext& ctx);
    void AddVanteMap();
    void AddLogicElements(const ModelContext& ctx);
    void AddLogicElement(int number, int firstRegister, KVZ_CONT_OUT& element);
};

// Which areas of the system map a model carries (VANTE has a map of its own).
struct SettingAreas {
    bool tcpIp, clock, waveform, comPort2, dnpLink, dnpLinkTovk, tcsAndBreakerWear, logic,
        motorAndDataLogger, dcmaOutput, contactInputs, frequencyTracking, phasePT, groundPT,
        groundCTRatio, tripRelay, ptFuseMonitor;
};
SettingAreas settingAreasOf(const ModelContext& ctx);

#pragma once

#include "model/ModelContext.h"
#include "model/maps/MapBlock.h"

#include <memory>

// Status and synchronism measurements of the VANTE model, input registers
// 3000..3018. The flag arrays beside each status word are filled by the
// pages that read the block, from the word's bits.
class CInfoMonitoring : public CMapBlock {
public:
    CInfoMonitoring();

    int m_nSelfDiagnosis = 0;
    int m_anSelfDiagnosisFlags[5] = {};   // bits 0-4: memory, setting, A/D, CAL, voltage circuit
    int m_nAsyncBlock = 0;
    int m_anAsyncBlockFlags[5] = {};      // bits 0, 1, 3, 5, 7
    int m_nContOut = 0;
    int m_anContOut[3] = {};              // bits 0-2
    int m_nContIn = 0;
    int m_anContIn[2] = {};               // bits 0-1
    double m_dVs1Magnitude = 0.0;
    double m_dVs2Magnitude = 0.0;
    double m_dVs12Magnitude = 0.0;
    double m_dVs1_2_s12Magnitude = 0.0;
    double m_dVs1Angle = 0.0;
    // The relay reports the Vs2 angle twice; each register keeps its own
    // value. m_dVs2Angle is the measured one (3010) that the pages show.
    double m_dVs2SyncAngle = 0.0;
    double m_dVs2Angle = 0.0;
    double m_dVs12Angle = 0.0;
    double m_dVs1Frequency = 0.0;
    double m_dVs2Frequency = 0.0;
    int m_nCycleTime = 0;
    int m_nSampleNextIndex = 0;
    double m_dRatedVolt = 110.0;
    double m_dDeadVolt = 0.2;
    double m_dThirdVolt = 0.8;
};

// VANTE (code 44) only; null for every other model.
std::unique_ptr<CInfoMonitoring> createInfoMonitoring(const ModelContext& ctx);

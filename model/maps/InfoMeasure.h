#pragma once

#include "model/ModelContext.h"
#include "model/maps/MapBlock.h"

#include <memory>

// The relay's live measurements, read on every monitor poll; never stored
// in a setting file. Every field starts at 0.
class CInfoMeasure : public CMapBlock {
public:
    // A code without a measurement list gets an empty block.
    explicit CInfoMeasure(const ModelContext& ctx);

    double m_dVoltAMag = 0, m_dVoltAAng = 0, m_dVoltBMag = 0, m_dVoltBAng = 0, m_dVoltCMag = 0,
           m_dVoltCAng = 0;
    double m_dVoltGMag = 0, m_dVoltGAng = 0;
    // Feeder 1 on the two-feeder model.
    double m_dCurrAMag = 0, m_dCurrAAng = 0, m_dCurrBMag = 0, m_dCurrBAng = 0, m_dCurrCMag = 0,
           m_dCurrCAng = 0, m_dCurrNMag = 0, m_dCurrNAng = 0;
    double m_dCurrSGMag = 0, m_dCurrSGAng = 0;
    // Feeder 2 of the two-feeder model.
    double m_dCurr2AMag = 0, m_dCurr2AAng = 0, m_dCurr2BMag = 0, m_dCurr2BAng = 0,
           m_dCurr2CMag = 0, m_dCurr2CAng = 0, m_dCurr2NMag = 0, m_dCurr2NAng = 0;
    double m_dPosSeqVoltMag = 0, m_dPosSeqVoltAng = 0, m_dNegSeqVoltMag = 0,
           m_dNegSeqVoltAng = 0, m_dZeroSeqVoltMag = 0, m_dZeroSeqVoltAng = 0;
    double m_dPosSeqCurrMag = 0, m_dPosSeqCurrAng = 0, m_dNegSeqCurrMag = 0,
           m_dNegSeqCurrAng = 0, m_dZeroSeqCurrMag = 0, m_dZeroSeqCurrAng = 0;
    double m_dPosSeqCurr2Mag = 0, m_dPosSeqCurr2Ang = 0, m_dNegSeqCurr2Mag = 0,
           m_dNegSeqCurr2Ang = 0, m_dZeroSeqCurr2Mag = 0, m_dZeroSeqCurr2Ang = 0;
    double m_dLineVoltABMag = 0, m_dLineVoltABAng = 0, m_dLineVoltBCMag = 0,
           m_dLineVoltBCAng = 0, m_dLineVoltCAMag = 0, m_dLineVoltCAAng = 0;
    double m_dVoltTHDA = 0, m_dVoltTHDB = 0, m_dVoltTHDC = 0;
    double m_dCurrTHDA = 0, m_dCurrTHDB = 0, m_dCurrTHDC = 0;
    double m_dHarmonicCurrA = 0, m_dHarmonicCurrB = 0, m_dHarmonicCurrC = 0,
           m_dHarmonicCurrN = 0;
    double m_dHarmonicCurr2A = 0, m_dHarmonicCurr2B = 0, m_dHarmonicCurr2C = 0;
    double m_dThermal = 0;
    double m_dFrequency = 0;
    int m_nEventCounter = 0, m_nWaveformCounter = 0, m_nTripCounter = 0,
        m_nAutoReclosingCounter = 0;
    double m_dRemainMonTime = 0;
    int m_nRemainColdStart = 0, m_nRemainHotStart = 0;
    double m_dCbMonA = 0, m_dCbMonB = 0, m_dCbMonC = 0;
};

// The block of a model with a measurement list (codes 0..47); null otherwise.
std::unique_ptr<CInfoMeasure> createInfoMeasure(const ModelContext& ctx);

#pragma once

#include "model/ModelContext.h"
#include "model/RegBlock.h"

// The relay's status area (input registers 1500..1739): contact inputs and
// outputs, LEDs, self-diagnosis, breaker and element pickup/operate flags.
// Three layouts: one register per flag, packed words per feeder (dual-feeder
// models from firmware 1.1) and packed words of the four-group models. The
// packed layouts hold the words; the flags are filled from them by unpacking.
class CInfoStatus : public CRegBlock {
public:
    enum class Layout { Individual, DualFeederIndividual, DualFeederPacked, FourGroupPacked };

    // Element flags of one feeder, in register order 1650..1673.
    enum ElementFlag {
        k50_1_A_Pkp, k50_1_B_Pkp, k50_1_C_Pkp, k50_1_A_OP, k50_1_B_OP, k50_1_C_OP,
        k50_2_A_Pkp, k50_2_B_Pkp, k50_2_C_Pkp, k50_2_A_OP, k50_2_B_OP, k50_2_C_OP,
        k51_A_Pkp, k51_B_Pkp, k51_C_Pkp, k51_A_OP, k51_B_OP, k51_C_OP,
        k50N_1_Pkp, k50N_1_OP, k50N_2_Pkp, k50N_2_OP, k51N_Pkp, k51N_OP,
        kElementFlagCount
    };
    // Element LED words of one feeder.
    enum ElementWord { kW50_1, kW50_2, kW51, kW50N_1, kW50N_2, kW51N, kW46, kWInrush, kElementWordCount };

    explicit CInfoStatus(const ModelContext& ctx);

    Layout layout() const { return m_layout; }
    // Dual-feeder packed layout: fills the element, 46 and inrush flags of both
    // feeders from their LED words (bit 0 least significant).
    void UnpackDualFeederWords();

    // Fields, in declaration order; pairs are feeder 1 (or the only feeder), feeder 2.
    int m_nContactInWord = 0;
    int m_anContactIn[7] = {};
    int m_nContactOutWord = 0;
    int m_anContactOut[5] = {};
    int m_nUserLogicWord = 0;
    int m_anUserLogic[4] = {};
    int m_nUserLedWord = 0;
    int m_nFrontLedWord = 0;
    int m_anSysErrLed[2] = {};
    int m_anTripLed[2] = {};
    int m_nFrontLedFlag4 = 0;
    int m_anLed[6] = {};
    int m_nBreakerLocalRemote = 0;
    int m_anBreakerStatus[2] = {5, 5};
    int m_anFeederLed[6][2] = {};
    int m_nBreakerWearWord = 0;
    int m_nSelfDiagWord = 0;
    int m_nMemFail = 0;
    int m_nSettingFail = 0;
    int m_nADConvFail = 0;
    int m_nAutoCalib = 0;
    int m_nPTFuseFail = 0;
    int m_nTripCircuitSuper = 0;
    int m_anBreakerWear[3] = {};
    int m_anElementWord[kElementWordCount][2] = {};
    int m_nLedWord37 = 0;
    int m_nLedWord49 = 0;
    int m_nLedWord79 = 0;
    int m_nLedWord50BF = 0;
    int m_nLedWordColdLoad = 0;
    int m_anElement[kElementFlagCount][2] = {};
    int m_n67N_Pkp = 0;
    int m_n67N_OP = 0;
    int m_an37[6] = {};          // A, B, C pickup; A, B, C operate
    int m_n49Alarm = 0;
    int m_n49Trip = 0;
    int m_an46Pkp[2] = {};
    int m_an46OP[2] = {};
    int m_an59[12] = {};         // 59_1 A, B, C pickup, A, B, C operate; then 59_2
    int m_an27[12] = {};
    int m_an59G[6] = {};         // 59G_1 pickup, operate; 59G_2; 59G_3
    int m_n47Pkp = 0;
    int m_n47OP = 0;
    int m_n81Pkp = 0;
    int m_n81OP = 0;
    int m_n79Ready = 0;
    int m_n79Prog = 0;
    int m_n79Fail = 0;
    int m_n50BF_OP = 0;
    int m_n50BF_Flag2 = 0;
    int m_nColdLoadPkp = 0;
    int m_nColdLoadOP = 0;
    int m_anInrushOP[2] = {};
    int m_nInrushFlag2 = 0;
    int m_n46U_Pkp = 0;
    int m_n46U_OP = 0;
    int m_n48_51L_Pkp = 0;
    int m_n48_OP = 0;
    int m_n51L_OP = 0;
    int m_n66_68_Inhibit = 0;
    int m_n66_68_OP = 0;
    int m_n81_2_Pkp = 0;
    int m_n81_2_OP = 0;
    int m_anSpare[4] = {};
    int m_an81R[4] = {};         // 81R_1 pickup, operate; 81R_2 pickup, operate
    int m_nActiveGroup = 0;

protected:
    void AfterRead() override;

private:
    void buildIndividual(const ModelContext& ctx);
    void buildDualFeederIndividual();
    void buildDualFeederPacked();
    void buildFourGroupPacked();

    Layout m_layout = Layout::Individual;
};

// Phasors and frequency measured for the production test.
class CInfoMeasure_Production : public CRegBlock {
public:
    explicit CInfoMeasure_Production(const ModelContext& ctx);

    // Magnitude, angle pairs.
    double m_adV[8] = {};          // VA, VB, VC, VN
    double m_adI[8] = {};          // IA, IB, IC, IN (only feeder or feeder 1)
    double m_dIsMag = 0.0;
    double m_dIsAng = 0.0;
    double m_adI2[8] = {};         // IA, IB, IC, IN of feeder 2
    double m_dFrequency = 0.0;
};

// Front LEDs and self-diagnosis flags checked by the production test.
class CInfoStatus_Production : public CRegBlock {
public:
    explicit CInfoStatus_Production(const ModelContext& ctx);

    // Where the relay reports the flags only as packed words (four-group
    // models; dual-feeder models from firmware 1.1), fills them from the
    // words: system-error LED from front-LED bit 0 (four-group only), the five
    // failure flags from self-diagnosis bits 0..4.
    void UnpackWords();
    bool HasPackedWords() const { return m_packed; }

    int m_nFrontLedWord = 0;
    int m_nSysErrLed = 0;
    int m_nSpare1 = 0;
    int m_nTripLed = 0;
    int m_anSpare[5] = {};
    int m_nSelfDiagWord = 0;
    int m_nMemFail = 0;
    int m_nSettingFail = 0;
    int m_nADConvFail = 0;
    int m_nAutoCalib = 0;
    int m_nTripCircuitSuper = 0;

protected:
    void AfterRead() override { UnpackWords(); }

private:
    bool m_packed = false;
    bool m_fourGroup = false;
};

/*
 * Checks the measured-value map, whose registers differ from model to model. CInfoMeasure picks
 * its entries from the device code in the context, so the tests build one block per code and look
 * at its entry count, read requests, and the key, scale and bound field of chosen registers. Two
 * further tests feed words through RecordingRelay and compare the converted fields. A register
 * number alone does not tell the quantity: 1016, 1046 and 1063 carry different ones depending on
 * the code.
 */
#include "maps_setting/MapTestSupport.h"
#include "model/maps/InfoMeasure.h"

#include <gtest/gtest.h>

#include <functional>

using namespace maptest;

TEST(MeasureMap, EntriesAndRunsPerModel)
{
    const std::vector<RegRun> runa = {{1008, 8}, {1040, 6}, {1058, 5}, {2002, 2}};
    // An entry takes one register, so in these rows the run lengths add up to the entry count: 8 +
    // 6 + 5 + 2 = 21 for runa. A run ends where the next register is absent from the model's map,
    // so moving or dropping a row shows up here even when the count stays the same.
    struct Case {
        std::vector<int> codes;
        int entries;
        std::vector<RegRun> runs;
    } cases[] = {
        {{0, 1}, 19, {{1008, 8}, {1040, 6}, {1055, 5}}},
        {{2, 3}, 21, {{1006, 8}, {1016, 2}, {1040, 6}, {1055, 5}}},
        {{22, 23, 24, 25}, 21, {{1006, 8}, {1016, 2}, {1040, 6}, {1058, 5}}},
        {{4, 5}, 26, {{1000, 10}, {1034, 6}, {1046, 9}, {1059, 1}}},
        {{26, 27, 28, 29}, 23, {{1000, 10}, {1034, 6}, {1046, 6}, {1059, 1}}},
        {{6, 7, 8, 9, 10, 11, 12, 13}, 21, runa},
        {{30, 31, 32, 33, 34, 35, 36, 37, 45, 46}, 21, runa},
        {{18, 19, 20, 21}, 22, {{1008, 8}, {1040, 6}, {1058, 6}, {2002, 2}}},
        {{14, 15, 16, 17}, 20, {{1008, 8}, {1040, 6}, {1058, 2}, {1064, 3}, {2002, 1}}},
        {{38, 39, 40, 41}, 37, {{1008, 16}, {1040, 12}, {1058, 8}, {2002, 1}}},
        {{42, 43, 47}, 26, {{1008, 8}, {1040, 6}, {1058, 8}, {2000, 4}}},
        {{44}, 4, {{1008, 2}, {1059, 1}, {2002, 1}}},
    };
    // Counts the codes listed above. If a device code is added to the model without a row in the
    // table, the total no longer matches kDeviceCodeCount and the test fails.
    int covered = 0;
    for (const auto& c : cases)
        for (int code : c.codes) {
            ++covered;
            CInfoMeasure block(context(code));
            EXPECT_EQ(block.GetCount(), c.entries) << code;
            EXPECT_EQ(readRuns(block), c.runs) << code;
        }
    EXPECT_EQ(covered, model::kDeviceCodeCount);
}

TEST(MeasureMap, OnlyKnownCodesGetABlock)
{
    // -1 and 48 lie directly outside the known codes 0 to 47. For such a code the factory returns
    // null, while a block constructed directly is still usable but has no entries.
    for (int code : {-1, 48, 1000}) {
        EXPECT_EQ(createInfoMeasure(context(code)), nullptr) << code;
        EXPECT_EQ(CInfoMeasure(context(code)).GetCount(), 0) << code;
    }
    for (int code = 0; code < model::kDeviceCodeCount; ++code)
        EXPECT_NE(createInfoMeasure(context(code)), nullptr) << code;
}

TEST(MeasureMap, AnchorRows)
{
    using Field = std::function<const void*(CInfoMeasure&)>;
    // The field is a function and not a pointer because its address exists only once the loop has
    // built the block for that code. It also settles what the key cannot: code 38 has Curr_A_Mag
    // at 1016 for feeder 2, the same key that code 6 has at 1008, and just the bound field tells
    // them apart.
    struct Case {
        int code;
        int reg;
        const char* key;
        bool isDouble;
        double scale;
        Field field;
    } cases[] = {
        {4, 1000, "Volt_A_Mag", true, 0.01, [](CInfoMeasure& b) { return &b.m_dVoltAMag; }},
        {4, 1005, "Volt_C_Ang", true, 0.1, [](CInfoMeasure& b) { return &b.m_dVoltCAng; }},
        {2, 1006, "Volt_G_Mag", true, 0.01, [](CInfoMeasure& b) { return &b.m_dVoltGMag; }},
        {6, 1008, "Curr_A_Mag", true, 0.001, [](CInfoMeasure& b) { return &b.m_dCurrAMag; }},
        {6, 1015, "Curr_N_Ang", true, 0.1, [](CInfoMeasure& b) { return &b.m_dCurrNAng; }},
        // 1016: sensitive ground on codes 2, 3 and NEVA, feeder 2 on TOVB.
        {2, 1016, "Curr_SG_Mag", true, 0.1, [](CInfoMeasure& b) { return &b.m_dCurrSGMag; }},
        {23, 1017, "Curr_SG_Ang", true, 0.1, [](CInfoMeasure& b) { return &b.m_dCurrSGAng; }},
        {38, 1016, "Curr_A_Mag", true, 0.001, [](CInfoMeasure& b) { return &b.m_dCurr2AMag; }},
        {38, 1023, "Curr_N_Ang", true, 0.1, [](CInfoMeasure& b) { return &b.m_dCurr2NAng; }},
        {26, 1034, "Pos_Seq_Volt_Mag", true, 0.01,
         [](CInfoMeasure& b) { return &b.m_dPosSeqVoltMag; }},
        {0, 1044, "Zero_Seq_Curr_Mag", true, 0.001,
         [](CInfoMeasure& b) { return &b.m_dZeroSeqCurrMag; }},
        // 1046..1051: line voltages on codes 4, 5 and DARO, feeder 2 on TOVB.
        {26, 1046, "LinVolt_AB_Mag", true, 0.01,
         [](CInfoMeasure& b) { return &b.m_dLineVoltABMag; }},
        {5, 1051, "LinVolt_CA_Ang", true, 0.1, [](CInfoMeasure& b) { return &b.m_dLineVoltCAAng; }},
        {40, 1046, "Pos_Seq_Curr_Mag", true, 0.001,
         [](CInfoMeasure& b) { return &b.m_dPosSeqCurr2Mag; }},
        {4, 1052, "Volt_THD_A", true, 0.1, [](CInfoMeasure& b) { return &b.m_dVoltTHDA; }},
        {1, 1057, "Curr_THD_C", true, 0.1, [](CInfoMeasure& b) { return &b.m_dCurrTHDC; }},
        {6, 1058, "AI_Thermal", true, 0.1, [](CInfoMeasure& b) { return &b.m_dThermal; }},
        {44, 1059, "AI_Frequency", true, 0.01, [](CInfoMeasure& b) { return &b.m_dFrequency; }},
        {6, 1060, "Harmonic_Curr_A", true, 0.001,
         [](CInfoMeasure& b) { return &b.m_dHarmonicCurrA; }},
        // 1063..1065: neutral harmonic, feeder 2 harmonics, breaker wear, start counters.
        {18, 1063, "Harmonic_Curr_N", true, 0.001,
         [](CInfoMeasure& b) { return &b.m_dHarmonicCurrN; }},
        {38, 1063, "Harmonic_Curr_A", true, 0.001,
         [](CInfoMeasure& b) { return &b.m_dHarmonicCurr2A; }},
        {42, 1063, "CBMON_dA", true, 0.1, [](CInfoMeasure& b) { return &b.m_dCbMonA; }},
        {47, 1065, "CBMON_dC", true, 0.1, [](CInfoMeasure& b) { return &b.m_dCbMonC; }},
        {14, 1064, "Remain_mon_time", true, 0.1,
         [](CInfoMeasure& b) { return &b.m_dRemainMonTime; }},
        {14, 1065, "Remain_cold_start", false, 1,
         [](CInfoMeasure& b) { return &b.m_nRemainColdStart; }},
        {17, 1066, "Remain_hot_start", false, 1,
         [](CInfoMeasure& b) { return &b.m_nRemainHotStart; }},
        {43, 2000, "Event Counter", false, 1, [](CInfoMeasure& b) { return &b.m_nEventCounter; }},
        {43, 2001, "Waveform Counter", false, 1,
         [](CInfoMeasure& b) { return &b.m_nWaveformCounter; }},
        {44, 2002, "Trip Counter", false, 1, [](CInfoMeasure& b) { return &b.m_nTripCounter; }},
        {30, 2003, "Auto Reclosing Counter", false, 1,
         [](CInfoMeasure& b) { return &b.m_nAutoReclosingCounter; }},
    };
    for (const auto& c : cases) {
        CInfoMeasure block(context(c.code));
        const CRegEntry* e = entryAt(block, c.reg);
        const std::string where = std::to_string(c.code) + " reg " + std::to_string(c.reg);
        // entryAt returns null for a register the model lacks, so the test must stop here before e
        // is used.
        ASSERT_NE(e, nullptr) << where;
        EXPECT_EQ(e->m_strName, QLatin1String(c.key)) << where;
        EXPECT_EQ(e->IsDouble(), c.isDouble) << where;
        EXPECT_EQ(e->m_dScale, c.scale) << where;
        EXPECT_EQ(e->m_dOffset, 0.0) << where;
        EXPECT_EQ(e->BoundField(), c.field(block)) << where;
    }
}

TEST(MeasureMap, WordsAreUnsignedAndScaledByQuantity)
{
    // Code 4 has voltages, currents and frequency in one block, so the same word 1234 can be
    // followed through three scales: 0.001 gives 1.234, 0.01 gives 12.34 and 0.1 gives 123.4.
    CInfoMeasure block(context(4));
    RecordingRelay relay;
    relay.image[1008] = 1234;    // current
    relay.image[1000] = 1234;    // voltage
    relay.image[1001] = 1234;    // angle
    // The highest word shows the sign handling: unsigned it is 65535 * 0.1 = 6553.5, whereas a
    // signed reading would give -0.1.
    relay.image[1003] = 65535;   // angle, unsigned
    relay.image[1059] = 5000;    // frequency
    ASSERT_TRUE(block.ReadFromRelay(relay));
    EXPECT_DOUBLE_EQ(block.m_dCurrAMag, 1.234);
    EXPECT_DOUBLE_EQ(block.m_dVoltAMag, 12.34);
    EXPECT_DOUBLE_EQ(block.m_dVoltAAng, 123.4);
    EXPECT_DOUBLE_EQ(block.m_dVoltBAng, 6553.5);
    EXPECT_DOUBLE_EQ(block.m_dFrequency, 50.0);
}

// A read of every model's block from a relay whose every register holds a
// word of its own: each entry gets its register's word times its scale.
TEST(MeasureMap, ReadOfEveryModel)
{
    RecordingRelay relay;
    // The range spans the measurement registers of all models, up to 2003. The words run from 7000
    // to 14063, so they differ from one another and are never 0; an entry reading a neighbour's
    // register is noticed.
    for (int reg = 1000; reg < 2010; ++reg)
        relay.image[reg] = std::uint16_t(reg * 7 % 60000);
    for (int code = 0; code < model::kDeviceCodeCount; ++code) {
        CInfoMeasure block(context(code));
        // Two entries bound to one field would overwrite each other during the read, and the
        // comparison below would then blame the scale or the register. These checks name the real
        // cause first.
        EXPECT_TRUE(repeatedRegisters(block).empty()) << code;
        EXPECT_TRUE(repeatedFieldRegisters(block).empty()) << code;
        ASSERT_TRUE(block.ReadFromRelay(relay)) << code;
        // The doubles are compared exactly, which works because the expected value is the same
        // product of word and scale, with no offset added. Integer entries pass through valueOf as
        // doubles too.
        for (const auto& e : block.entries())
            EXPECT_EQ(valueOf(*e), relay.image[e->m_nAddress] * e->m_dScale)
                << code << " reg " << e->m_nAddress;
    }
}

/*
 * Checks the register maps of two blocks, calibration factors from 59000 and monitoring from 3000,
 * with no device attached. A model code goes through context() into a block, whose entries are
 * compared with hand-written tables of registers, slots, keys and scales. The read tests then put
 * raw words in a RecordingRelay image, call ReadFromRelay and compare the scaled fields. Both
 * halves matter: the tables pin where an entry points, the reads pin what arrives there.
 */
#include "maps_setting/MapTestSupport.h"
#include "model/maps/InfoCalFactor.h"
#include "model/maps/InfoMonitoring.h"

#include <gtest/gtest.h>

using namespace maptest;

namespace {

// Register to slot, as a list of (register, slot) pairs in transfer order.
using SlotMap = std::vector<std::pair<int, int>>;

// Recovers each slot by subtracting the array's start from the entry's bound pointer. The
// subtraction only has meaning inside one array, so vante must be true exactly for the model whose
// entries bind to m_adVanteFactor, code 44 here.
SlotMap slotsOf(CInfoCalFactor& block, bool vante)
{
    const double* base = vante ? block.m_adVanteFactor : block.m_adFactor;
    SlotMap m;
    for (const auto& e : block.entries())
        m.emplace_back(e->m_nAddress, int(static_cast<const double*>(e->BoundField()) - base));
    return m;
}

// Expected map for models where register and slot advance together: a count of 6 ends at 59005
// with slot 5.
SlotMap consecutive(int count)
{
    SlotMap m;
    for (int k = 0; k < count; ++k)
        m.emplace_back(59000 + k, k);
    return m;
}

} // namespace

TEST(CalFactorMap, SlotsAndRunsPerModel)
{
    // Registers and slots both have gaps here, and the last pair is crossed: 59017 fills slot 26
    // and 59018 fills slot 25.
    const SlotMap neva = {{59000, 0},  {59001, 1},  {59002, 2},  {59003, 3},
                          {59004, 4},  {59005, 5},  {59008, 16}, {59009, 17},
                          {59010, 18}, {59017, 26}, {59018, 25}};
    // From 59011 on, every pair is crossed, so 59011 goes to slot 20 and 59012 to slot 19.
    const SlotMap daro = {{59000, 0},  {59001, 1},  {59011, 20}, {59012, 19}, {59013, 22},
                          {59014, 21}, {59015, 24}, {59016, 23}, {59017, 26}, {59018, 25}};
    struct Case {
        std::vector<int> codes;
        SlotMap expected;
        // First register and length of each unbroken stretch: 59008 to 59010 gives {59008, 3}.
        // Codes -1 and 99 expect the same eight-slot map as the ordinary models.
        std::vector<RegRun> runs;
    } cases[] = {
        {{44}, consecutive(6), {{59000, 6}}},
        {{38, 39, 40, 41}, consecutive(16), {{59000, 16}}},
        {{22, 23, 24, 25}, neva, {{59000, 6}, {59008, 3}, {59017, 2}}},
        {{26, 27, 28, 29}, daro, {{59000, 2}, {59011, 8}}},
        {{0, 5, 6, 13, 14, 17, 18, 30, 37, 42, 43, 45, 46, 47, -1, 99}, consecutive(8),
         {{59000, 8}}},
    };
    for (const auto& c : cases)
        for (int code : c.codes) {
            CInfoCalFactor block(context(code));
            EXPECT_EQ(slotsOf(block, code == 44), c.expected) << code;
            EXPECT_EQ(readRuns(block), c.runs) << code;
            EXPECT_NE(createInfoCalFactor(context(code)), nullptr) << code;
            for (const auto& e : block.entries()) {
                EXPECT_TRUE(e->IsDouble()) << code;
                EXPECT_EQ(e->m_dScale, 0.0001) << code;
                // Code 44 has a key of its own per entry, checked in the next test.
                if (code != 44) {
                    EXPECT_EQ(e->m_strName, QLatin1String("CAL Factor")) << code;
                }
            }
        }
}

TEST(CalFactorMap, VanteKeysAsTheRelayNamesThem)
{
    CInfoCalFactor block(context(44));
    const char* keys[] = {"CAL Vs1 Low",  "CAL Vs1 High",  "CAL Vs1 Low",
                          "CAL Vs2 High", "CAL Vs12 Low", "CAL Vs12 High"};
    // Stops the test before the loop can index past the end of a shorter entry list.
    ASSERT_EQ(block.GetCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(block.entries()[size_t(i)]->m_strName, QLatin1String(keys[i])) << i;
}

TEST(CalFactorMap, ReadFillsMappedSlotsOnly)
{
    RecordingRelay relay;
    // Each word carries its register's offset, so a value tells where it came from: 59017 holds
    // 9017 and reads as 0.9017.
    for (int reg = 59000; reg <= 59018; ++reg)
        relay.image[reg] = std::uint16_t(9000 + reg - 59000);
    relay.image[59000] = 10000;
    // The largest 16-bit word must scale to 6.5535; read as signed it would come out negative.
    relay.image[59001] = 65535;

    CInfoCalFactor neva(context(22));
    ASSERT_TRUE(neva.ReadFromRelay(relay));
    EXPECT_DOUBLE_EQ(neva.m_adFactor[0], 1.0);
    EXPECT_DOUBLE_EQ(neva.m_adFactor[1], 6.5535);
    EXPECT_DOUBLE_EQ(neva.m_adFactor[26], 0.9017);   // from 59017
    EXPECT_DOUBLE_EQ(neva.m_adFactor[25], 0.9018);   // from 59018
    // The image does hold a word at 59006, but this model maps no register to slot 6, so it keeps
    // its initial zero.
    EXPECT_EQ(neva.m_adFactor[6], 0.0);

    CInfoCalFactor daro(context(27));
    ASSERT_TRUE(daro.ReadFromRelay(relay));
    EXPECT_DOUBLE_EQ(daro.m_adFactor[20], 0.9011);
    EXPECT_DOUBLE_EQ(daro.m_adFactor[19], 0.9012);

    struct Case {
        int code;
        // Lowest m_adFactor index that must stay zero. It is 0 for code 44, whose six words land
        // in m_adVanteFactor instead.
        int firstUnmapped;
    } cases[] = {{38, 16}, {6, 8}, {44, 0}};
    for (const auto& c : cases) {
        CInfoCalFactor block(context(c.code));
        ASSERT_TRUE(block.ReadFromRelay(relay));
        for (int s = c.firstUnmapped; s < 27; ++s)
            EXPECT_EQ(block.m_adFactor[s], 0.0) << c.code << " slot " << s;
        if (c.code != 44) {
            for (double v : block.m_adVanteFactor)
                EXPECT_EQ(v, 0.0) << c.code;
        }
    }
}

TEST(MonitoringMap, OnlyVanteGetsTheBlock)
{
    // Runs one step beyond 0 to kDeviceCodeCount - 1 at both ends, so out-of-range codes must
    // yield null too.
    for (int code = -1; code <= model::kDeviceCodeCount; ++code)
        EXPECT_EQ(createInfoMonitoring(context(code)) != nullptr, code == 44) << code;
}

TEST(MonitoringMap, FreshBlockAndLayout)
{
    CInfoMonitoring block;
    // These three voltages start non-zero, before any read has taken place.
    EXPECT_EQ(block.m_dRatedVolt, 110.0);
    EXPECT_EQ(block.m_dDeadVolt, 0.2);
    EXPECT_EQ(block.m_dThirdVolt, 0.8);
    EXPECT_EQ(block.m_nSelfDiagnosis, 0);
    EXPECT_EQ(block.m_dVs2Angle, 0.0);
    ASSERT_EQ(block.GetCount(), 19);
    EXPECT_EQ(readRuns(block), (std::vector<RegRun>{{3000, 19}}));
    EXPECT_TRUE(repeatedFieldRegisters(block).empty());

    // Rows are looked up by register because a key can repeat: 3016 and 3018 are both
    // "RatedVolt(Vn)" but differ in scale and field.
    struct Row {
        int reg;
        const char* key;
        bool isDouble;
        double scale;
        const void* field;
    } rows[] = {
        {3000, "SelfDiagnosys", false, 1, &block.m_nSelfDiagnosis},
        {3003, "ContIn", false, 1, &block.m_nContIn},
        {3007, "Vs1_2_s12 Magnitude", true, 0.01, &block.m_dVs1_2_s12Magnitude},
        {3009, "Vs2 SYNC Angle", true, 0.1, &block.m_dVs2SyncAngle},
        {3010, "Vs2 MEASURE Angle", true, 0.1, &block.m_dVs2Angle},
        {3014, "V12_CycleTime", false, 1, &block.m_nCycleTime},
        {3015, "Sample Next Index", false, 1, &block.m_nSampleNextIndex},
        {3016, "RatedVolt(Vn)", true, 0.1, &block.m_dRatedVolt},
        {3017, "DeadVolt", true, 0.01, &block.m_dDeadVolt},
        {3018, "RatedVolt(Vn)", true, 0.01, &block.m_dThirdVolt},
    };
    for (const auto& r : rows) {
        const CRegEntry* e = entryAt(block, r.reg);
        ASSERT_NE(e, nullptr) << r.reg;
        EXPECT_EQ(e->m_strName, QLatin1String(r.key)) << r.reg;
        EXPECT_EQ(e->IsDouble(), r.isDouble) << r.reg;
        EXPECT_EQ(e->m_dScale, r.scale) << r.reg;
        EXPECT_EQ(e->BoundField(), r.field) << r.reg;
    }
}

TEST(MonitoringMap, BothVs2AnglesKeepTheirOwnValue)
{
    CInfoMonitoring block;
    RecordingRelay relay;
    // Different words in neighbouring registers show the two angles apart: 500 * 0.1 is 50.0 and
    // 900 * 0.1 is 90.0. Bound to one field, both would show the same value.
    relay.image[3009] = 500;
    relay.image[3010] = 900;
    relay.image[3016] = 1100;
    relay.image[3017] = 20;
    ASSERT_TRUE(block.ReadFromRelay(relay));
    EXPECT_DOUBLE_EQ(block.m_dVs2SyncAngle, 50.0);
    EXPECT_DOUBLE_EQ(block.m_dVs2Angle, 90.0);
    EXPECT_DOUBLE_EQ(block.m_dRatedVolt, 110.0);
    EXPECT_DOUBLE_EQ(block.m_dDeadVolt, 0.2);
    // The read replaces the initial 0.8, so a zero word is stored like any other.
    EXPECT_DOUBLE_EQ(block.m_dThirdVolt, 0.0);   // register 3018 read as 0
}

/*
 * Checks the map of the programmable logic on the models with codes 42, 43 and 47: 15 logic
 * elements of 12 registers and seven contact inputs, 10000 to 10186 without a gap. For other codes
 * the block is empty and sends nothing. The register order is not the order of m_arrContOut: the
 * registers start with the four user logics, which sit at indexes 11 to 14, followed by five
 * contact outputs at 0 to 4 and six LEDs at 5 to 10. The last tests write a block to
 * RecordingRelay and read it back.
 */
#include "maps_setting/MapTestSupport.h"
#include "model/maps/InfoEasylogic.h"

#include <gtest/gtest.h>

#include <functional>

using namespace maptest;

TEST(EasylogicMap, OnlyTheFourGroupModelsHaveEntries)
{
    for (int code = 0; code < model::kDeviceCodeCount; ++code) {
        const ModelContext ctx = context(code);
        CInfoEasylogic block(ctx);
        const bool fourGroup = code == 42 || code == 43 || code == 47;
        // 187 is 15 elements * 12 registers + 7 contact inputs. In the file the 15 reset delays
        // are doubles of 8 bytes and the other 172 values ints of 4, which makes 120 + 688 = 808
        // bytes.
        EXPECT_EQ(block.GetCount(), fourGroup ? 187 : 0) << code;
        EXPECT_EQ(block.m_arrContOut.size(), fourGroup ? 15u : 0u) << code;
        EXPECT_EQ(serializedBytes(block), fourGroup ? 15 * 8 + 172 * 4 : 0) << code;
        EXPECT_EQ(createInfoEasylogic(ctx) != nullptr, fourGroup) << code;
        // Transferring an empty block counts as success and must not send a request, so callers
        // need not ask first whether the model has this map.
        if (!fourGroup) {
            RecordingRelay relay;
            EXPECT_TRUE(block.ReadFromRelay(relay));
            EXPECT_TRUE(block.WriteToRelay(relay));
            EXPECT_TRUE(relay.reads.empty() && relay.writes.empty()) << code;
        }
    }
}

TEST(EasylogicMap, CoversRegisters10000To10186InTwoRuns)
{
    // Entries must be in ascending register order with no gap, because a run is built from
    // consecutive entries. 187 registers then need two requests, 125 and 62.
    CInfoEasylogic block(context(43));
    for (int i = 0; i < block.GetCount(); ++i)
        EXPECT_EQ(block.entries()[size_t(i)]->m_nAddress, 10000 + i);
    EXPECT_EQ(readRuns(block), (std::vector<RegRun>{{10000, 125}, {10125, 62}}));
}

TEST(EasylogicMap, AnchorRows)
{
    using Field = std::function<const void*(CInfoEasylogic&)>;
    // Offsets inside an element: logic type 0, inputs 1 to 8, reset type 9, reset input 10, reset
    // delay 11. So CO5 starts at 10048 + 4 * 12 = 10096 and has its reset input at 10106.
    struct Case {
        int reg;
        const char* key;
        bool isDouble;
        double scale;
        Field field;
    } cases[] = {
        {10000, "UserLogic1-Logic Type", false, 1,
         [](CInfoEasylogic& b) { return &b.m_arrContOut[11].nLogicType; }},
        {10009, "UserLogic1-Reset Type", false, 1,
         [](CInfoEasylogic& b) { return &b.m_arrContOut[11].nResetType; }},
        {10036, "UserLogic4-Logic Type", false, 1,
         [](CInfoEasylogic& b) { return &b.m_arrContOut[14].nLogicType; }},
        {10047, "UserLogic4-Reset Delay", true, 0.01,
         [](CInfoEasylogic& b) { return &b.m_arrContOut[14].dResetDelay; }},
        {10048, "CO1-Logic Type", false, 1,
         [](CInfoEasylogic& b) { return &b.m_arrContOut[0].nLogicType; }},
        {10056, "CO1-Logic Input8", false, 1,
         [](CInfoEasylogic& b) { return &b.m_arrContOut[0].anLogicInput[7]; }},
        {10106, "CO5-Reset Input", false, 1,
         [](CInfoEasylogic& b) { return &b.m_arrContOut[4].nResetInput; }},
        {10108, "LED1-Logic Type", false, 1,
         [](CInfoEasylogic& b) { return &b.m_arrContOut[5].nLogicType; }},
        {10118, "LED1-Reset Input", false, 1,
         [](CInfoEasylogic& b) { return &b.m_arrContOut[5].nResetInput; }},
        {10179, "LED6-Reset Delay", true, 0.01,
         [](CInfoEasylogic& b) { return &b.m_arrContOut[10].dResetDelay; }},
        {10180, "Contact In1", false, 1, [](CInfoEasylogic& b) { return &b.m_anContactIn[0]; }},
        {10186, "Contact In7", false, 1, [](CInfoEasylogic& b) { return &b.m_anContactIn[6]; }},
    };
    CInfoEasylogic block(context(47));
    for (const auto& c : cases) {
        const CRegEntry* e = entryAt(block, c.reg);
        ASSERT_NE(e, nullptr) << c.reg;
        EXPECT_EQ(e->m_strName, QLatin1String(c.key)) << c.reg;
        EXPECT_EQ(e->IsDouble(), c.isDouble) << c.reg;
        EXPECT_EQ(e->m_dScale, c.scale) << c.reg;
        EXPECT_EQ(e->m_dOffset, 0.0) << c.reg;
        EXPECT_EQ(e->BoundField(), c.field(block)) << c.reg;
    }
}

TEST(EasylogicMap, ResetDelayWordsAreHundredths)
{
    CInfoEasylogic block(context(42));
    RecordingRelay relay;
    relay.image[10047] = 150;
    ASSERT_TRUE(block.ReadFromRelay(relay));
    EXPECT_DOUBLE_EQ(block.m_arrContOut[14].dResetDelay, 1.5);
    // Goes the other way on another element: CO1 starts at 10048, its delay is at 10048 + 11 =
    // 10059, and 1.5 / 0.01 must arrive there as the word 150.
    block.m_arrContOut[0].dResetDelay = 1.5;
    ASSERT_TRUE(block.WriteToRelay(relay));
    EXPECT_EQ(relay.image[10059], 150);
}

TEST(EasylogicMap, RoundTripThroughTheRelay)
{
    for (int code : {42, 43, 47}) {
        CInfoEasylogic written(context(code));
        fillDistinct(written);
        RecordingRelay relay;
        ASSERT_TRUE(written.WriteToRelay(relay));
        // A second block is needed: reading back into the first would find the right values even
        // if the read did nothing.
        CInfoEasylogic fresh(context(code));
        ASSERT_TRUE(fresh.ReadFromRelay(relay));
        for (size_t k = 0; k < written.entries().size(); ++k)
            EXPECT_EQ(valueOf(*fresh.entries()[k]), valueOf(*written.entries()[k])) << code << " " << k;
        EXPECT_EQ(fresh.m_anContactIn[6], written.m_anContactIn[6]);
    }
}

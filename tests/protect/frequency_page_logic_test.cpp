/*
 * Builds the page of one FREQ stage for a given relay model and checks its registers, its current
 * range, its edits and the gating of its rows. Each test makes an ElementPage from a model
 * description and a stage key, then looks rows up by control number. Typed text goes in through
 * type(), and the accepted value is read back from m_arrFREQ, where FREQ1 is index 0. The address
 * test and the gating test share kAfterMode; the first depends on its order, the second only on
 * its contents.
 */
#include "ElementPageFixture.h"
#include "settings/protect/elements/VoltageFrequency.h"

#include <gtest/gtest.h>

using namespace settings;

namespace {

// Controls in register order after Function and Mode.
constexpr int kAfterMode[] = {1473, 1478, 1448, 1452, 2109, 1459, 1463, 1467, 2110};

} // namespace

TEST(FrequencyPage, RegistersOfEveryStage)
{
    struct Case {
        int code;
        const char* optionP;
        const char* key;
        // Code 26 has its Mode register at 2831, apart from the block, so next stays 2795 there
        // just as on codes 4 and 5, where mode is -1.
        int function, mode, next;   // next: the undervoltage pickup; the rest follow
    };
    const Case cases[] = {
        {4, "P0", "FREQ1", 2794, -1, 2795},     {5, "P0", "FREQ1", 2794, -1, 2795},
        {26, "P0", "FREQ1", 2794, 2831, 2795},  {27, "P0", "FREQ2", 2900, 2901, 2902},
        {28, "P2", "FREQ3", 2911, 2912, 2913},  {29, "P2", "FREQ4", 2922, 2923, 2924},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " " << c.optionP << " " << c.key);
        const ElementPage page(elementModel({c.code, c.optionP}), c.key);
        EXPECT_EQ(page.spec.bit, protect::kFreqBit);
        EXPECT_EQ(page.address(1322), c.function);
        EXPECT_EQ(page.address(2139), c.mode);
        // The nine registers are consecutive from next: FREQ3 on code 28 runs from 2913 to 2921,
        // right up to the Function of FREQ4 at 2922. The bound must match the length of
        // kAfterMode.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(page.address(kAfterMode[i]), c.next + i) << kAfterMode[i];
    }
}

TEST(FrequencyPage, CurrentSupervisionRangeByModel)
{
    struct Case {
        int code;
        const char* optionP;
        const char* firmware;
        double min, max, step;
        const char* text;
        bool undercurrent;
    };
    // The same code 26 with P2 goes from the narrow range at firmware 4.21 to 0.10~20.00 at 4.20,
    // so the version boundary itself is covered.
    const Case cases[] = {
        {26, "P2", "4.21", 0.02, 1.00, 0.01, "(0.02~1.00)", true},
        {28, "P2", "4.30", 0.10, 5.00, 0.05, "(0.10~5.00)", true},
        {26, "P2", "4.20", 0.10, 20.00, 0.01, "(0.10~20.00)", false},
        {27, "P0", "4.21", 0.10, 20.00, 0.01, "(0.10~20.00)", false},
        {29, "P1", "5.00", 0.50, 100.00, 0.05, "(0.50~100.00)", false},
        {4, "P0", "2.0", 0.10, 20.00, 0.01, "(0.10~20.00)", false},
        {5, "P0", "2.0", 0.50, 100.00, 0.05, "(0.50~100.00)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " " << c.optionP << " fw " << c.firmware);
        const ElementPage page(elementModel({c.code, c.optionP, 0, c.firmware}), "FREQ1");
        const Limits l = limitsOf(page.row(1478), page.env());
        EXPECT_DOUBLE_EQ(l.min, c.min);
        EXPECT_DOUBLE_EQ(l.max, c.max);
        EXPECT_DOUBLE_EQ(l.step, c.step);
        EXPECT_EQ(l.decimals, 2);
        EXPECT_EQ(rangeLabelText(page.row(1478), page.env()), QString::fromLatin1(c.text));
        EXPECT_EQ(protect::hasUndercurrentSupervision(page.ctx), c.undercurrent);
    }
}

TEST(FrequencyPage, EditsAreCheckedAndSnapped)
{
    const ElementPage five(elementModel({29, "P0"}), "FREQ2");
    const auto& r = five.group->m_arrFREQ[1];
    EXPECT_TRUE(five.type(1478, "0.52").ok);
    EXPECT_DOUBLE_EQ(r.m_dCurrentPickup, 0.50);
    // Snapping cuts toward zero: -3.47 becomes -3.4, where rounding to the nearest tenth would
    // give -3.5. The 0.52 above cannot tell the two apart.
    EXPECT_TRUE(five.type(1448, "-3.47").ok);
    EXPECT_DOUBLE_EQ(r.m_dDfDt, -3.4);
    for (const char* refused : {"10.1", "-10.1"})
        EXPECT_FALSE(five.type(1448, refused).ok) << refused;
    for (const char* refused : {"39.99", "70.01"})
        EXPECT_FALSE(five.type(1452, refused).ok) << refused;
    EXPECT_TRUE(five.type(1452, "40.00").ok);
    EXPECT_FALSE(five.type(1473, "171").ok);
    EXPECT_FALSE(five.type(2109, "180.01").ok);

    const ElementPage under(elementModel({26, "P2", 0, "4.21"}), "FREQ1");
    EXPECT_TRUE(under.type(1478, "0.02").ok);
    EXPECT_DOUBLE_EQ(under.group->m_arrFREQ[0].m_dCurrentPickup, 0.02);
    EXPECT_FALSE(under.type(1478, "1.01").ok);
}

TEST(FrequencyPage, FunctionGatesEveryRowButItself)
{
    const ElementPage page(elementModel({26}), "FREQ1");
    // Function has to stay enabled at 0, otherwise a disabled stage could not be switched on from
    // the page.
    page.group->m_arrFREQ[0].m_nFunction = 0;
    EXPECT_TRUE(isEnabled(page.row(1322), page.env()));
    EXPECT_FALSE(isEnabled(page.row(2139), page.env()));
    for (int control : kAfterMode)
        EXPECT_FALSE(isEnabled(page.row(control), page.env())) << control;
    page.group->m_arrFREQ[0].m_nFunction = 1;
    page.group->m_arrFREQ[0].m_nMode = 1;
    for (int control : kAfterMode)
        EXPECT_TRUE(isEnabled(page.row(control), page.env())) << control;

    // The language is changed on a copy of the environment; the lists must come out in English
    // even so.
    PageEnv turkish = page.env();
    turkish.language = 1;
    EXPECT_EQ(listEntries(page.row(2139), turkish), (QStringList{"UNDER", "OVER"}));
    EXPECT_EQ(listEntries(page.row(1463), turkish), (QStringList{"NO", "YES"}));
    EXPECT_EQ(listEntries(page.row(1322), turkish), (QStringList{"DISABLE", "ENABLE"}));
}

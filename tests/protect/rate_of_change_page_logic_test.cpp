/*
 * Checks the DFDT1 and DFDT2 pages of models 26 to 28: where their controls sit in the register
 * map, which typed values are taken, and how Function enables the rest. The option string moves
 * the whole block of registers, and the stage key selects the record in the group that the rows
 * edit.
 */
#include "ElementPageFixture.h"
#include "settings/protect/elements/VoltageFrequency.h"

#include <gtest/gtest.h>

using namespace settings;

TEST(RateOfChangePage, RegistersByOptionAndStage)
{
    struct Case {
        const char* optionP;
        const char* key;
        int first;
    };
    const Case cases[] = {
        {"P0", "DFDT1", 2911}, {"P0", "DFDT2", 2916}, {"P2", "DFDT1", 2933}, {"P2", "DFDT2", 2938},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.optionP << " " << c.key);
        const ElementPage page(elementModel({27, c.optionP}), c.key);
        int reg = c.first;
        // The controls are listed in register order, so the expected address goes up by one per
        // control: DFDT1 with P0 covers 2911 to 2915, and DFDT2 follows at 2916.
        for (int control : {1322, 1330, 2625, 2109, 2110})
            EXPECT_EQ(page.address(control), reg++) << control;
        EXPECT_EQ(page.spec.bit, 0x400000u);
    }
    // The same bit as the second undervoltage stage of these models.
    EXPECT_EQ(protect::kDfdtBit, protect::kUvr2Bit);
}

TEST(RateOfChangePage, EditsAreCheckedAndSnapped)
{
    const ElementPage page(elementModel({26, "P0"}), "DFDT2");
    // A reference into the page's own group, so it shows each accepted edit at once. DFDT2 is the
    // record at index 1.
    const auto& r = page.group->m_arrDFDT[1];
    EXPECT_TRUE(page.type(1330, "-2.35").ok);
    // The pickup may be negative, and -2.35 lands on -2.3, not on the lower -2.4.
    EXPECT_DOUBLE_EQ(r.m_dPickup, -2.3);
    EXPECT_TRUE(page.type(1330, "0.0").ok);
    EXPECT_DOUBLE_EQ(r.m_dPickup, 0.0);
    struct Refused {
        int control;
        const char* text;
    };
    // Each value lies just outside its row's range, on either side.
    for (const Refused& c : {Refused{1330, "-10.1"}, Refused{1330, "10.1"}, Refused{2109, "2"},
                             Refused{2109, "61"}, Refused{2625, "4"}, Refused{2625, "171"}})
        EXPECT_FALSE(page.type(c.control, c.text).ok) << c.control << " " << c.text;
    EXPECT_TRUE(page.type(2109, "60").ok);
    EXPECT_EQ(r.m_nDelayCycles, 60);
}

TEST(RateOfChangePage, FunctionGatesTheRows)
{
    const ElementPage page(elementModel({28, "P2"}), "DFDT1");
    for (int function : {0, 1}) {
        page.group->m_arrDFDT[0].m_nFunction = function;
        for (int control : {1330, 2625, 2109, 2110})
            EXPECT_EQ(isEnabled(page.row(control), page.env()), function != 0) << control;
    }
}

/*
 * Checks the THERMAL page and its THERMAL_MIRA variant, which adds a cooling factor row. Limits
 * and addresses are compared by model first; then texts are typed into one bound page and the
 * resulting register words read back. The second test keeps using that same page, so later checks
 * see the values stored by earlier ones.
 */
#include "ElementPageFixture.h"

#include "framework/RangeHelpers.h"
#include "settings/protect/elements/PhaseElements.h"

using namespace settings;

TEST(ThermalPage, RowsByModel)
{
    // The cooling factor lies at 2830, apart from the other thermal registers at 2740 to 2742. The
    // three common rows each have their own scale: 0.01, 0.1 and 1.
    const RowCase cases[] = {
        {{6}, "THERMAL", 0, 2186, 2740, 0.01, 0.10, 4.00, 0.01, 2, 1, "(0.10~4.00)", ""},
        {{6}, "THERMAL", 0, 1334, 2741, 0.1, 1.0, 999.9, 0.1, 1, 1, "(1.0~999.9)", "min"},
        {{6}, "THERMAL", 0, 1343, 2742, 1, 50, 100, 1, 0, 1, "(50~100)", "%"},
        {{0}, "THERMAL", 0, 2186, 2740, 0.01, 0.10, 4.00, 0.01, 2, 1, "(0.10~4.00)", ""},
        {{14}, "THERMAL_MIRA", 0, 1350, 2830, 0.1, 1.0, 10.0, 0.1, 1, 1, "(1.0~10.0)", ""},
        {{22}, "THERMAL_MIRA", 0, 1350, 2830, 0.1, 1.0, 10.0, 0.1, 1, 1, "(1.0~10.0)", ""},
        {{22}, "THERMAL_MIRA", 0, 1343, 2742, 1, 50, 100, 1, 0, 1, "(50~100)", "%"},
        {{43}, "THERMAL", 0, 1334, 2741, 0.1, 1.0, 999.9, 0.1, 1, 1, "(1.0~999.9)", "min"},
    };
    for (const RowCase& c : cases)
        expectRow(c);

    // The four-group models shift the whole stage with the group.
    const auto g3 = bindElementPage({42}, "THERMAL", 0, 3);
    EXPECT_EQ(g3->entry(2110)->m_nAddress, CInfoProtection::GroupBase(3) + 43);
    EXPECT_EQ(g3->env().pageBit, protect::kThermalBit);
    // Only the cooling factor page has the cooling row.
    EXPECT_EQ(bindElementPage({6}, "THERMAL")->findRow(1350), nullptr);
}

TEST(ThermalPage, ChecksAndEnabling)
{
    const auto p = bindElementPage({14}, "THERMAL_MIRA");
    // Taken once and used to the end: it refers to the live group, so the later changes of
    // Function are seen through it.
    const PageEnv env = p->env();
    struct Take {
        int control;
        const char* text;
        bool ok;
        std::uint16_t word;   // register word after an accepted text
    };
    // Word is value divided by scale: 4.00 at 0.01 gives 400, 999.9 at 0.1 gives 9999. The
    // accepted 1.0 for 1350 must remain the last entry for that control, since the end of the test
    // expects it in the group.
    const Take takes[] = {
        {2186, "4.10", false, 0}, {2186, "0.10", true, 10},   {2186, "4.00", true, 400},
        {1334, "0.9", false, 0},  {1334, "999.9", true, 9999}, {1343, "49", false, 0},
        {1343, "101", false, 0},  {1343, "50", true, 50},      {1350, "10.1", false, 0},
        {1350, "1.0", true, 10},
    };
    for (const Take& t : takes) {
        SCOPED_TRACE(testing::Message() << t.control << " " << t.text);
        const TakeResult r = takeText(p->row(t.control), env, QString::fromLatin1(t.text));
        EXPECT_EQ(r.ok, t.ok);
        if (t.ok)
            EXPECT_EQ(p->entry(t.control)->ToRegister(), t.word);
    }
    // A whole-number row names its limits in the message, here 50 and 100.
    EXPECT_EQ(takeText(p->row(1343), env, "49").message, fw::intRangeMessage(50, 100));

    // Function 0 greys every row but Function; the values stay.
    p->group->m_THERMAL.m_nFunction = 0;
    for (const Group& g : p->spec.table->groups)
        for (const Row& r : g.rows)
            EXPECT_EQ(isEnabled(r, env), r.control == 1322) << r.control;
    p->group->m_THERMAL.m_nFunction = 1;
    EXPECT_TRUE(isEnabled(p->row(1350), env));
    // This is the 1.0 typed above; greying the row and enabling it again has not touched it.
    EXPECT_DOUBLE_EQ(p->group->m_THERMAL.m_dCoolingFactor, 1.0);
}

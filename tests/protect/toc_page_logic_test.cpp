/*
 * Checks the TOCR page and its first-generation variant TOCR_OLD: limits by model, curve lists,
 * typed values and the reset type row. The reset type gets the most attention because its
 * visibility depends on the page, and its register can be absent from the map. Pages are bound to
 * a group of their own, and rows are read through the page's environment, which follows later
 * changes to that group.
 */
#include "ElementPageFixture.h"

#include "settings/protect/elements/PhaseElements.h"

using namespace settings;

TEST(TimePhasePage, RowsByModel)
{
    // Models 0 to 3 use the TOCR_OLD page, with the same registers as TOCR. The multiplier at 2711
    // has one range throughout, while the pickup limits vary with model, option, secondary and,
    // for model 1, the step from "1.09" to "1.10".
    const RowCase cases[] = {
        {{6}, "TOCR", 0, 1330, 2710, 0.01, 0.10, 20.00, 0.01, 2, 1, "(0.10~20.00)", "A"},
        {{7, "P1"}, "TOCR", 0, 1330, 2710, 0.01, 0.01, 20.00, 0.01, 2, 1, "(0.01~20.00)", "A"},
        {{6}, "TOCR", 0, 2142, 2711, 0.01, 0.01, 10.00, 0.01, 2, 1, "(0.01~10.00)", ""},
        {{38}, "TOCR", 0, 1330, 2710, 0.001, 0.005, 20.000, 0.005, 3, 1, "(0.005~20.000)", "A"},
        {{38}, "TOCR", 1, 1330, 2810, 0.001, 0.005, 20.000, 0.005, 3, 1, "(0.005~20.000)", "A"},
        {{12}, "TOCR", 0, 1330, 2710, 0.01, 0.10, 20.00, 0.01, 2, 1, "(0.10~20.00)", "*In"},
        {{9}, "TOCR", 0, 1330, 2710, 0.01, 0.50, 100.00, 0.05, 2, 1, "(0.50~100.00)", "A"},
        {{9, "P1"}, "TOCR", 0, 1330, 2710, 0.01, 0.05, 100.00, 0.05, 2, 1, "(0.05~100.00)", "A"},
        {{46, "P1", 5}, "TOCR", 0, 1330, 2710, 0.01, 0.05, 100.00, 0.05, 2, 5, "(0.05~100.00)", "A"},
        {{22}, "TOCR", 0, 1330, 2710, 0.01, 0.10, 20.00, 0.01, 2, 1, "(0.10~20.00)", "A"},
        {{17}, "TOCR", 0, 2142, 2711, 0.01, 0.01, 10.00, 0.01, 2, 1, "(0.01~10.00)", ""},
        {{0}, "TOCR_OLD", 0, 1330, 2710, 0.01, 0.01, 20.00, 0.01, 2, 1, "(0.01~20.00)", "A"},
        {{2}, "TOCR_OLD", 0, 1330, 2710, 0.01, 0.10, 20.00, 0.01, 2, 1, "(0.10~20.00)", "A"},
        {{1, "P0", 0, "1.09"}, "TOCR_OLD", 0, 1330, 2710, 0.01, 0.50, 100.00, 0.05, 2, 1, "(0.50~100.00)", "A"},
        {{1, "P0", 0, "1.10"}, "TOCR_OLD", 0, 1330, 2710, 0.01, 0.05, 100.00, 0.05, 2, 1, "(0.05~100.00)", "A"},
        {{3}, "TOCR_OLD", 0, 1330, 2710, 0.01, 0.50, 100.00, 0.05, 2, 1, "(0.50~100.00)", "A"},
        {{3}, "TOCR_OLD", 0, 2142, 2711, 0.01, 0.01, 10.00, 0.01, 2, 1, "(0.01~10.00)", ""},
    };
    for (const RowCase& c : cases)
        expectRow(c);
}

TEST(TimePhasePage, ListsResetTypeAndBit)
{
    struct Case {
        ModelSetup model;
        const char* key;
        int feeder;
        int curves;
        const char* firstCurve;
        bool resetTypeShown;
    };
    // The second feeder of model 38 offers 7 curves starting with IEEE_MI, the others 13 starting
    // with IEC_NI. The reset type is shown on the TOCR_OLD pages alone.
    const Case cases[] = {
        {{6}, "TOCR", 0, 13, "IEC_NI", false},       {{38}, "TOCR", 1, 7, "IEEE_MI", false},
        {{22}, "TOCR", 0, 13, "IEC_NI", false},      {{0}, "TOCR_OLD", 0, 13, "IEC_NI", true},
        {{3}, "TOCR_OLD", 0, 13, "IEC_NI", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model.code << " " << c.key << " " << c.feeder);
        const auto p = bindElementPage(c.model, c.key, c.feeder);
        const QStringList curves = listEntries(p->row(1359), p->env());
        EXPECT_EQ(curves.size(), c.curves);
        EXPECT_EQ(curves.value(0), c.firstCurve);
        const std::optional<bool> shown = visibility(p->row(2115), p->env());
        // An empty result means the row has no visibility rule, which counts as shown.
        EXPECT_EQ(shown.value_or(true), c.resetTypeShown);
        EXPECT_EQ(listEntries(p->row(2115), p->env()), (QStringList{"INST", "TIMED"}));
        EXPECT_EQ(p->env().pageBit, protect::kTocrBit);
    }
    // The hidden reset type still names its register, so it reaches the relay as read.
    EXPECT_EQ(bindElementPage({6}, "TOCR")->entry(2115)->m_nAddress, 2712);
}

TEST(TimePhasePage, TakenValuesAndEnabling)
{
    const auto p = bindElementPage({46, "P1", 5}, "TOCR");
    const PageEnv env = p->env();
    p->group->m_arrTOCR[0].m_dPickup = 0.02;
    // 0.02 on the 1 A base times 5 is 0.10.
    EXPECT_EQ(shownText(p->row(1330), env), "0.10");
    EXPECT_FALSE(takeText(p->row(2142), env, "10.01").ok);
    EXPECT_TRUE(takeText(p->row(2142), env, "0.015").ok);
    // 0.015 comes down to the step of 0.01.
    EXPECT_DOUBLE_EQ(p->group->m_arrTOCR[0].m_dTimeMulti, 0.01);
    EXPECT_TRUE(takeText(p->row(1330), env, "0.05").ok);
    EXPECT_EQ(p->entry(1330)->ToRegister(), 1);   // 0.01 A on the 1 A base

    p->group->m_arrTOCR[0].m_nFunction = 0;
    // The hidden reset type at 2115 follows Function like the visible rows.
    for (const int c : {1359, 1330, 2142, 2115, 2110})
        EXPECT_FALSE(isEnabled(p->row(c), env)) << c;
    p->group->m_arrTOCR[0].m_nFunction = 1;
    for (const int c : {1359, 1330, 2142, 2115, 2110})
        EXPECT_TRUE(isEnabled(p->row(c), env)) << c;
}

// A first-generation relay or file without the reset-type register still
// shows the reset type, enabled with the element; the choice stays with the
// record and never joins the transfer.
TEST(TimePhasePage, FirstGenerationResetTypeWithoutItsRegister)
{
    for (const int code : {0, 1, 2, 3}) {
        SCOPED_TRACE(code);
        ModelContext ctx = elementModel({code});
        // Has to be cleared before the page is built, because the group's register map is laid out
        // from the context.
        ctx.m_bHasTocrResetType = false;
        const ElementPage page(ctx, "TOCR_OLD");
        CInfoProtection& group = *page.group;
        const PageEnv env = page.env();
        ASSERT_NE(env.stage, nullptr);
        const Row* reset = page.findRow(2115);
        ASSERT_NE(reset, nullptr);
        // The missing register leaves a gap: 2712 has no entry, and Block stays at 2713 instead of
        // moving up.
        EXPECT_EQ(group.EntryAt(2712), nullptr);
        EXPECT_EQ(group.EntryAt(2713)->m_strName, "TOCR Block");

        EXPECT_EQ(visibility(*reset, env), std::optional<bool>(true));
        group.m_arrTOCR[0].m_nFunction = 0;
        EXPECT_FALSE(isEnabled(*reset, env));
        group.m_arrTOCR[0].m_nFunction = 1;
        EXPECT_TRUE(isEnabled(*reset, env));

        // Counted before the choice is stored, to show that storing it does not add an entry.
        const int entries = group.GetCount();
        group.m_arrTOCR[0].m_nResetType = 1;
        // Without a register the row works directly on the record's field: 1 is the second of the
        // two entries, and storing 0 changes the field.
        EXPECT_EQ(comboIndex(*reset, env, 2), 1);
        EXPECT_TRUE(storeComboIndex(*reset, env, 0));
        EXPECT_EQ(group.m_arrTOCR[0].m_nResetType, 0);
        EXPECT_EQ(group.GetCount(), entries);
        // Compares field addresses, so an entry bound to the reset type would be found under
        // whatever name or register it had.
        for (const auto& e : group.entries())
            EXPECT_NE(e->BoundField(), &group.m_arrTOCR[0].m_nResetType);
    }
    // The single-group page keeps it hidden whatever the layout.
    ModelContext ctx = elementModel({6});
    ctx.m_bHasTocrResetType = false;
    const ElementPage page(ctx, "TOCR");
    const PageEnv env = page.env();
    for (const Group& g : page.spec.table->groups)
        for (const Row& r : g.rows)
            if (r.control == 2115)
                EXPECT_EQ(visibility(r, env), std::optional<bool>(false));
}

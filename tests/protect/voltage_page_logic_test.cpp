/*
 * Checks the voltage element pages, OVR, UVR, OVGR and NSOVR, on the level of page tables and
 * records. Tests look rows up by control id and compare register addresses, modified bits, enabled
 * state, list texts and captions. The enabled state depends on two record fields: Function
 * switches the other rows as a group, and Mode then chooses between multiplier and delay. Typed
 * input goes through type(), which refuses it or stores it snapped to the step.
 */
#include "ElementPageFixture.h"
#include "settings/protect/elements/VoltageFrequency.h"

#include <gtest/gtest.h>

using namespace settings;

TEST(VoltagePages, RegistersOfEveryStage)
{
    struct Case {
        int code;
        const char* key;
        // Stages lie six registers apart, from OVR1 at 2748 to OVGR3 at 2784.
        int first;   // Function's register; Mode, Pickup, Multiplier, Delay, Block follow
        std::uint32_t bit;
    };
    const Case cases[] = {
        {4, "OVR1", 2748, 0x80000},      {27, "OVR2", 2754, 0x100000},   {5, "UVR1", 2760, 0x200000},
        {28, "UVR2", 2766, 0x400000},    {26, "OVGR1", 2772, 0x800000},  {4, "OVGR2", 2778, 0x1000000},
        {22, "OVGR3", 2784, 0x2000000},  {2, "OVGR2", 2778, 0x1000000},
    };
    // Listed in register order, because the index is added to the stage's first register: for
    // OVR2, control 1330 at index 2 gives 2754 + 2 = 2756.
    const int controls[] = {1322, 2139, 1330, 2142, 2109, 2110};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " " << c.key);
        const ElementPage page(elementModel({c.code}), c.key);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(page.address(controls[i]), c.first + i) << controls[i];
        EXPECT_EQ(page.spec.bit, c.bit);
    }

    // NSOVR has neither mode nor multiplier, so its four registers close up and the delay follows
    // the pickup directly.
    const ElementPage nsov(elementModel({29}), "NSOVR");
    EXPECT_EQ(nsov.address(1322), 2790);
    EXPECT_EQ(nsov.address(1330), 2791);
    EXPECT_EQ(nsov.address(2109), 2792);
    EXPECT_EQ(nsov.address(2110), 2793);
    EXPECT_EQ(nsov.spec.bit, 0x4000000u);
}

TEST(VoltagePages, ModeGatesMultiplierAndDelay)
{
    struct Case {
        const char* key;
        int mode;
        bool multiplier, delay;
    };
    // Mode 0 is definite time and uses the delay; the inverse modes, 1 and on OVGR3 also 2, use
    // the multiplier instead.
    const Case cases[] = {
        {"OVR1", 0, false, true}, {"OVR2", 1, true, false},  {"UVR1", 1, true, false},
        {"OVGR1", 0, false, true}, {"OVGR2", 1, true, false}, {"OVGR3", 2, true, false},
    };
    const ModelContext ctx = elementModel({4});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " mode " << c.mode);
        const ElementPage page(ctx, c.key);
        // One cast serves the OVR, UVR and OVGR keys, so the records of all three must be of this
        // type. The page hands out a const pointer, and the test has to write through it.
        auto* r = static_cast<CInfoProtection::OVR*>(const_cast<void*>(page.record));
        r->m_nFunction = 1;
        r->m_nMode = c.mode;
        EXPECT_EQ(isEnabled(page.row(2142), page.env()), c.multiplier);
        EXPECT_EQ(isEnabled(page.row(2109), page.env()), c.delay);
        EXPECT_TRUE(isEnabled(page.row(1330), page.env()));
        // Function off overrides the mode: even the row that the mode had enabled is now disabled.
        r->m_nFunction = 0;
        for (int control : {2139, 1330, 2142, 2109, 2110})
            EXPECT_FALSE(isEnabled(page.row(control), page.env())) << control;
    }
}

TEST(VoltagePages, ModeListsAreEnglishInEveryLanguage)
{
    const ModelContext ctx = elementModel({26});
    for (int language : {0, 1}) {
        const ElementPage ov(ctx, "OVR1");
        PageEnv env = ov.env();
        env.language = language;
        EXPECT_EQ(listEntries(ov.row(2139), env), (QStringList{"DEFINITE TIME", "INVERSE CURVE"}));
        EXPECT_EQ(listEntries(ov.row(1322), env), (QStringList{"DISABLE", "ENABLE"}));
        // The ground page needs its own expectation, since it splits the inverse mode into trip
        // and alarm.
        const ElementPage ovg(ctx, "OVGR1");
        PageEnv groundEnv = ovg.env();
        groundEnv.language = language;
        EXPECT_EQ(listEntries(ovg.row(2139), groundEnv),
                  (QStringList{"DEFINITE TIME", "INVERSE_TRIP", "INVERSE_ALARM"}));
    }
}

TEST(VoltagePages, EditsAreCheckedAndSnapped)
{
    const ElementPage page(elementModel({27}), "UVR2");
    // A reference into the live record, so it shows what each accepted edit stored. Entry 1 is
    // UVR2.
    const auto& r = page.group->m_arrUVR[1];
    for (const char* refused : {"4", "171"})
        EXPECT_FALSE(page.type(1330, refused).ok) << refused;
    EXPECT_TRUE(page.type(1330, "170").ok);
    EXPECT_EQ(r.m_nPickup, 170);
    EXPECT_FALSE(page.type(2142, "0.005").ok);
    EXPECT_TRUE(page.type(2109, "12.345").ok);
    // The third decimal is cut off, not rounded up: 12.345 is stored as 12.34.
    EXPECT_DOUBLE_EQ(r.m_dDelay, 12.34);
    EXPECT_FALSE(page.type(2109, "60.01").ok);

    const ElementPage nsov(elementModel({5}), "NSOVR");
    EXPECT_FALSE(nsov.type(1330, "4").ok);
    // The upper limit itself is accepted.
    EXPECT_TRUE(nsov.type(2109, "60.00").ok);
    EXPECT_DOUBLE_EQ(nsov.group->m_NSOVR.m_dDelay, 60.0);
}

TEST(VoltagePages, CaptionsFromTheStringTableOnlyWhereTheTemplateHasNone)
{
    // The overvoltage page keeps its template texts; the undervoltage page
    // takes all five from the string table; the ground page three of them.
    auto fromTable = [](const PageTable& t, int control) {
        for (const Group& g : t.groups)
            for (const Row& r : g.rows)
                if (r.control == control)
                    return r.caption.id != 0;
        // False stands for a row without a caption id and equally for a control that is not in the
        // table.
        return false;
    };
    for (int control : {1322, 2139, 1330, 2142, 2109, 2110})
        EXPECT_FALSE(fromTable(protect::ovrPageTable(), control)) << control;
    for (int control : {1322, 1330, 2142, 2109, 2110})
        EXPECT_TRUE(fromTable(protect::uvrPageTable(), control)) << control;
    EXPECT_FALSE(fromTable(protect::uvrPageTable(), 2139));
    for (int control : {1322, 1330, 2109})
        EXPECT_TRUE(fromTable(protect::ovgrPageTable(), control)) << control;
    for (int control : {2139, 2142, 2110})
        EXPECT_FALSE(fromTable(protect::ovgrPageTable(), control)) << control;
}

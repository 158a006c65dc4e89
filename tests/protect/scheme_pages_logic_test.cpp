/*
 * Ties the pages of the motor, reclosing, breaker failure, cold load and inrush elements to the
 * register map. One test walks every model and counts the rows per register entry, so a register
 * without a row or with two rows is caught. Another pins chosen controls to address, name and
 * scale, and the last switches Function and looks at every row. In all of them a row leads to its
 * register through the page's environment, which carries the stage, group and feeder.
 */
#include "ElementPageFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace settings;

namespace {

const char* const kKeys[] = {"STALL", "START", "ARECL", "ARECL_TOVK", "CBF",
                             "COLDLOAD", "COLDLOAD_TOVK", "INRUSH", "INRUSH_TOVK"};

} // namespace

// Every register of these elements' stages is bound to exactly one row of
// the element's page, on every model, setting group and feeder that has it.
TEST(SchemePages, EveryStageRegisterHasExactlyOneRow)
{
    int pages = 0;
    for (int code = 0; code < 48; ++code)
        for (int ct : {0, 5}) {
            const ModelContext ctx = simModel(code, ct);
            // Models with four setting groups have every group checked, and models with two
            // feeders both feeders, because each combination binds its own stage.
            const int groups = ctx.IsTOVK() ? 4 : 1;
            const int feeders = ctx.IsTOVB() ? 2 : 1;
            for (const char* key : kKeys) {
                // A model offers just part of the keys; the page count at the end makes sure that
                // this skip does not empty the test.
                if (ctx.IndexOfProtectionElement(QLatin1String(key)) < 0)
                    continue;
                for (int group = 0; group < groups; ++group)
                    for (int feeder = 0; feeder < feeders; ++feeder) {
                        SCOPED_TRACE(testing::Message() << "code " << code << " ct " << ct << " " << key
                                                        << " group " << group << " feeder " << feeder);
                        const ElementPage e(ctx, key, feeder, group);
                        ASSERT_NE(e.spec.table->groups.size(), 0u);
                        ASSERT_NE(e.stage, nullptr);
                        const PageEnv env = e.env();
                        // Counts rows per entry. If the map is as large as the stage's entry list
                        // and each count is 1, rows and registers match one to one. A row without
                        // an entry would add a null key and upset the size as well.
                        std::map<const CRegEntry*, int> rowsOf;
                        for (const Group& g : e.spec.table->groups)
                            for (const Row& r : g.rows) {
                                const CRegEntry* entry = entryOf(r.reg, env);
                                EXPECT_NE(entry, nullptr) << r.control;
                                // A row edited as a decimal number must be bound to a double
                                // field, and a row of another kind must not be.
                                EXPECT_EQ(entry && entry->IsDouble(), r.kind == Kind::Double) << r.control;
                                ++rowsOf[entry];
                            }
                        ASSERT_EQ(rowsOf.size(), e.stage->entries.size());
                        for (const auto& [entry, n] : rowsOf)
                            EXPECT_EQ(n, 1);
                        // Without a bit, a change on the page could not be marked as modified.
                        EXPECT_NE(e.spec.bit, 0u);
                        ++pages;
                    }
            }
        }
    EXPECT_GT(pages, 100);
}

// Control -> register entry on one model of each page: the key names
// (typos of the relay's map included), addresses and scales.
TEST(SchemePages, RowsReachTheirRegisters)
{
    struct Case {
        int code;
        const char* key;
        int control;
        int reg;
        const char* name;
        double scale;
    };
    // Sums such as 2700 + 104 + 11 spell out group base, element offset and position within the
    // element. The four-group reclosing page has a fifth delay at 2815, where model 6 has Block,
    // so its own Block moves on to 2816. Breaker failure begins one register later on model 42
    // than on model 8.
    const Case cases[] = {
        {14, "STALL", 2563, 2856, "STALL StartUpCurrent", 0.01},
        {22, "STALL", 2565, 2858, "STALL LockedRotorTime", 0.1},
        {14, "STALL", 2566, 2859, "STALL SpeedSwitch", 1},
        {14, "STALL", 2110, 2860, "STALL Bolck", 1},
        {14, "START", 2567, 2862, "START StartMonTime", 1},
        {14, "START", 2570, 2865, "START dTStart", 1},
        {14, "START", 2571, 2866, "START EmergStart", 1},
        {14, "START", 2110, 2867, "START Bolck", 1},
        {6, "ARECL", 1324, 2805, "ARECL ShotNum", 1},
        {6, "ARECL", 2367, 2814, "ARECL 4thDelay", 0.01},
        {6, "ARECL", 2110, 2815, "ARECL Block", 1},
        {42, "ARECL_TOVK", 2368, 2700 + 104 + 11, "ARECL 5thDelay", 0.01},
        {42, "ARECL_TOVK", 2110, 2700 + 104 + 12, "ARECL Block", 1},
        {8, "CBF", 1330, 2817, "CBF Pickupcurr", 0.01},
        {42, "CBF", 2110, 2700 + 117 + 3, "CBF m_nBlock", 1},
        {24, "COLDLOAD", 2364, 2823, "COLDLOAD ReaetDelayTime", 1},
        {24, "COLDLOAD", 2110, 2824, "COLDLOAD Bloack", 1},
        {43, "COLDLOAD_TOVK", 2365, 2700 + 121 + 4, "COLDLOAD PkpMul", 0.01},
        {43, "COLDLOAD_TOVK", 2110, 2700 + 121 + 5, "COLDLOAD Bloack", 1},
        {10, "INRUSH", 2366, 2826, "INRUSH pickup", 1},
        {10, "INRUSH", 2110, 2829, "INRUSH Block", 1},
        {47, "INRUSH_TOVK", 2364, 2700 + 127 + 4, "INRUSH RstDelay", 0.01},
        {47, "INRUSH_TOVK", 2110, 2700 + 127 + 5, "INRUSH Block", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.key << " " << c.control);
        const ElementPage e(simModel(c.code), c.key);
        const CRegEntry* entry = entryOf(e.row(c.control).reg, e.env());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_nAddress, c.reg);
        EXPECT_EQ(entry->m_strName, QString::fromLatin1(c.name));
        EXPECT_DOUBLE_EQ(entry->m_dScale, c.scale);
    }
    // The four-group pages follow their group's base; the dual-feeder
    // inrush page its feeder's element.
    const ElementPage g3(simModel(42), "CBF", 0, 3);
    // Group index 3 lies 3 times 1000 registers above the first, so the pickup at offset 118 is
    // found at 5818.
    EXPECT_EQ(entryOf(g3.row(1330).reg, g3.env())->m_nAddress, 2700 + 3000 + 118);
    const ElementPage f2(simModel(38), "INRUSH", 1);
    EXPECT_EQ(entryOf(f2.row(2366).reg, f2.env())->m_nAddress, 2833);
}

// Every value row follows the Function; Function itself stays enabled.
TEST(SchemePages, FunctionGatesEveryOtherControl)
{
    // One model for each of the nine keys, so that both the plain and the four-group variants of a
    // page are covered.
    const std::pair<int, const char*> pages[] = {{14, "STALL"},  {14, "START"},         {6, "ARECL"},
                                                 {42, "ARECL_TOVK"}, {8, "CBF"},         {24, "COLDLOAD"},
                                                 {43, "COLDLOAD_TOVK"}, {38, "INRUSH"}, {47, "INRUSH_TOVK"}};
    for (const auto& [code, key] : pages) {
        SCOPED_TRACE(key);
        const ElementPage e(simModel(code), key);
        // Points at the Function field inside the page's group, so writing through it changes what
        // the rows see without binding the page again.
        int* function = protect::elementRecord(*e.group, QString::fromLatin1(key)).function;
        for (int f : {0, 1}) {
            *function = f;
            for (const Group& g : e.spec.table->groups)
                for (const Row& r : g.rows)
                    EXPECT_EQ(isEnabled(r, e.env()), r.control == 1322 || f == 1) << r.control;
        }
    }
}

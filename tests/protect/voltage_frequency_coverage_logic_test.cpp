/*
 * Walks 48 model codes, three P options and two firmware strings, 288 contexts in all, and
 * compares two sources for the listed elements: the offsets the map block gives a stage and the
 * rows of the element's page. A page must have a table and a nonzero modified bit before its
 * registers are counted.
 */
#include "ElementPageFixture.h"

#include <gtest/gtest.h>


// Every register of the unbalance, voltage, frequency and rate-of-change
// stages of every model is edited by exactly one row of its page.
TEST(VoltageFrequencyPages, EveryStageRegisterHasExactlyOneRow)
{
    const QStringList keys{"UBOC", "OVR1", "OVR2", "UVR1", "UVR2", "OVGR1", "OVGR2", "OVGR3",
                           "NSOVR", "FREQ1", "FREQ2", "FREQ3", "FREQ4", "DFDT1", "DFDT2"};
    int stages = 0;
    for (int code = 0; code < 48; ++code)
        for (const char* optionP : {"P0", "P1", "P2"})
            for (const char* firmware : {"2.0", "4.21"}) {
                const ModelContext ctx = elementModel({code, optionP, 0, firmware});
                for (const QString& key : ctx.m_arrProtectionElements) {
                    if (!keys.contains(key))
                        continue;
                    SCOPED_TRACE(testing::Message() << "code " << code << " " << optionP << " fw " << firmware
                                                    << " " << key.toStdString());
                    const ElementPage page(ctx, key.toLatin1().constData());
                    ASSERT_FALSE(page.spec.table->groups.empty());
                    ASSERT_NE(page.spec.bit, 0u);
                    const CMapBlock::Stage* stage = page.group->FindStage(page.record);
                    if (!stage)
                        continue;   // a stage the relay does not map
                    ++stages;
                    for (int offset : stage->offsets) {
                        // Zero rows would leave a register that cannot be edited on the page; two
                        // would let one control overwrite the other's value.
                        int rows = 0;
                        for (const settings::Group& g : page.spec.table->groups)
                            for (const settings::Row& r : g.rows)
                                rows += r.reg.inStage && r.reg.value == offset;
                        EXPECT_EQ(rows, 1) << "offset " << offset;
                    }
                }
            }
    // Guards against an empty pass: if keys or FindStage stopped matching, the loops would check
    // nothing.
    EXPECT_GT(stages, 100);
}

/*
 * Checks the NSOCR page: its limits and registers by model, the words that accepted texts produce,
 * the modified bit and the enabling of its rows. Each page is bound to a settings group of its
 * own, and the rows read and write that group through the page's environment. On the two-feeder
 * models the feeder number picks both the record and the register address.
 */
#include "ElementPageFixture.h"

#include "settings/protect/elements/PhaseElements.h"

using namespace settings;

TEST(NegativeSequencePage, RowsByModel)
{
    // Models 38 and 40 keep the pickup at 2729 and the second feeder's exactly 100 higher, while
    // the other models listed have it at 2745. The delay follows one register after the pickup in
    // both layouts, as 2746 and 2830 show.
    const RowCase cases[] = {
        {{38}, "NSOCR", 0, 1330, 2729, 0.01, 0.01, 20.00, 0.01, 2, 1, "(0.01~20.00)", "A"},
        {{40}, "NSOCR", 1, 1330, 2829, 0.01, 0.01, 20.00, 0.01, 2, 1, "(0.01~20.00)", "A"},
        {{0}, "NSOCR", 0, 1330, 2745, 0.01, 0.01, 20.00, 0.01, 2, 1, "(0.01~20.00)", "A"},
        {{6}, "NSOCR", 0, 1330, 2745, 0.01, 0.10, 20.00, 0.01, 2, 1, "(0.10~20.00)", "A"},
        {{45, "P1", 0}, "NSOCR", 0, 1330, 2745, 0.01, 0.01, 20.00, 0.01, 2, 1, "(0.01~20.00)", "A"},
        {{1, "P0", 0, "1.10"}, "NSOCR", 0, 1330, 2745, 0.01, 0.05, 100.00, 0.05, 2, 1, "(0.05~100.00)", "A"},
        {{25}, "NSOCR", 0, 1330, 2745, 0.01, 0.50, 100.00, 0.05, 2, 1, "(0.50~100.00)", "A"},
        {{47, "P0", 5}, "NSOCR", 0, 1330, 2745, 0.01, 0.50, 100.00, 0.05, 2, 5, "(0.50~100.00)", "A"},
        {{10}, "NSOCR", 0, 1330, 2745, 0.01, 0.10, 20.00, 0.01, 2, 1, "(0.10~20.00)", "*In"},
        {{43}, "NSOCR", 0, 1330, 2745, 0.01, 0.10, 20.00, 0.01, 2, 1, "(0.10~20.00)", "*In"},
        {{6}, "NSOCR", 0, 2109, 2746, 0.01, 0.00, 180.00, 0.01, 2, 1, "(0.00~180.00)", "sec"},
        {{42}, "NSOCR", 0, 2109, 2746, 0.01, 0.00, 180.00, 0.01, 2, 1, "(0.00~180.00)", "sec"},
        {{38}, "NSOCR", 1, 2109, 2830, 0.01, 0.00, 180.00, 0.01, 2, 1, "(0.00~180.00)", "sec"},
    };
    for (const RowCase& c : cases)
        expectRow(c);
}

TEST(NegativeSequencePage, TakenValuesBitAndFactor)
{
    for (const int code : {6, 38, 42}) {
        SCOPED_TRACE(code);
        const auto p = bindElementPage({code}, "NSOCR");
        EXPECT_TRUE(takeText(p->row(2109), p->env(), "180.00").ok);
        // 180.00 at scale 0.01 gives 18000; the next hundredth is already over the limit.
        EXPECT_EQ(p->entry(2109)->ToRegister(), 18000);
        EXPECT_FALSE(takeText(p->row(2109), p->env(), "180.01").ok);
        EXPECT_EQ(p->env().pageBit, protect::kNsocrBit);
    }
    // Both feeders share one modified bit, so the bit alone does not tell which feeder was
    // changed.
    EXPECT_EQ(bindElementPage({38}, "NSOCR", 1)->env().pageBit, protect::kNsocrBit);

    for (const int ct : {5, 0}) {
        const auto p = bindElementPage({45, "P0", ct}, "NSOCR");
        // Stored on the 1 A base: 0.4 times 5 is shown as 2.00.
        p->group->m_arrNSOCR[0].m_dPickup = 0.4;
        EXPECT_EQ(shownText(p->row(1330), p->env()), ct ? "2.00" : "0.40");
    }

    const auto p = bindElementPage({38}, "NSOCR", 1);
    p->group->m_arrNSOCR[1].m_nFunction = 0;
    for (const int c : {1330, 2109, 2110})
        EXPECT_FALSE(isEnabled(p->row(c), p->env())) << c;
    // Taking a text does not look at the enabled state, so the value is stored although Function
    // is 0 and the row is greyed.
    EXPECT_TRUE(takeText(p->row(1330), p->env(), "0.01").ok);
    EXPECT_EQ(p->entry(1330)->ToRegister(), 1);
    EXPECT_DOUBLE_EQ(p->group->m_arrNSOCR[0].m_dPickup, 20.0);   // feeder 1 untouched
}

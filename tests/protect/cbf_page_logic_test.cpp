/*
 * Checks the two numeric rows of the CBF page, the pickup and the delay, on models with different
 * current ratings. Text goes in through the page's type(), and the results are read back through
 * the register, the range and unit labels, or the group's own field. The pickup is tested in both
 * directions, from typed text to stored value and from stored value to shown text.
 */
#include "ElementPageFixture.h"

#include <gtest/gtest.h>

using namespace settings;

// The pickup by rating group, with the selectable-CT models' 1 A base.
TEST(CbfPage, PickupByRatingGroup)
{
    struct Case {
        int code;
        int ct;
        const char* typed;
        bool ok;
        double stored;
        const char* range;
        const char* unit;
    };
    // With a ct of 5 the typed current is divided by 5 before it is stored: 3.00 becomes 0.60 and
    // the upper limit 5.00 becomes 1.0. With a ct of 0 the same code 45 refuses 2.00, as its range
    // ends at 1.00. The 1.23 typed for code 8 is taken but stored as 1.20, so accepted text need
    // not be stored digit for digit.
    const Case cases[] = {
        {6, 0, "0.09", false, 0, "(0.10~1.00)", "A"},   {6, 0, "1.00", true, 1.0, "(0.10~1.00)", "A"},
        {6, 0, "1.01", false, 0, "(0.10~1.00)", "A"},   {14, 0, "0.10", true, 0.1, "(0.10~1.00)", "A"},
        {8, 0, "1.23", true, 1.20, "(0.50~5.00)", "A"}, {8, 0, "0.45", false, 0, "(0.50~5.00)", "A"},
        {17, 0, "5.00", true, 5.0, "(0.50~5.00)", "A"}, {42, 0, "5.05", false, 0, "(0.50~5.00)", "A"},
        {12, 0, "1.00", true, 1.0, "(0.10~1.00)", "*In"}, {43, 0, "0.09", false, 0, "(0.10~1.00)", "*In"},
        {10, 0, "0.55", true, 0.55, "(0.10~1.00)", "*In"},
        {45, 5, "3.00", true, 0.60, "(0.50~5.00)", "A"}, {46, 5, "0.45", false, 0, "(0.50~5.00)", "A"},
        {47, 5, "5.00", true, 1.0, "(0.50~5.00)", "A"}, {47, 0, "1.00", true, 1.0, "(0.10~1.00)", "A"},
        {45, 0, "2.00", false, 0, "(0.10~1.00)", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " ct " << c.ct << " " << c.typed);
        const ElementPage e(simModel(c.code, c.ct), "CBF");
        const Row& pickup = e.row(1330);
        EXPECT_EQ(rangeLabelText(pickup, e.env()), c.range);
        EXPECT_EQ(unitLabelText(pickup, e.env()), c.unit);
        const double before = registerValue(pickup.reg, e.env());
        const ElementPage::Typed t = e.type(1330, c.typed);
        EXPECT_EQ(t.ok, c.ok);
        EXPECT_DOUBLE_EQ(t.stored, c.ok ? c.stored : before);
        // Expected after refused entries as well, so this bit identifies the element and does not
        // tell whether a value changed.
        EXPECT_EQ(modifiedBit(pickup, e.env()), 0x100000u);
    }
    // A stored 0.40 reads as 2.00 on a 5 A secondary, unchanged on 1 A.
    for (int ct : {0, 5}) {
        const ElementPage e(simModel(46, ct), "CBF");
        // Written straight into the field, bypassing the text input, so that only the conversion
        // for display is tested: 0.40 x 5 = 2.00.
        e.group->m_CBF.m_dPickup = 0.40;
        EXPECT_EQ(shownText(e.row(1330), e.env()), ct ? "2.00" : "0.40");
    }
}

TEST(CbfPage, Delay)
{
    const ElementPage e(simModel(30), "CBF");
    EXPECT_TRUE(e.type(2109, "60.00").ok);
    EXPECT_TRUE(e.type(2109, "0.00").ok);
    EXPECT_FALSE(e.type(2109, "60.01").ok);
    // The order of the entries matters: 0.00 was the last one taken, so the refused 60.01 must
    // leave 0.0 and not the earlier 60.00.
    EXPECT_DOUBLE_EQ(e.group->m_CBF.m_dDelay, 0.0);
    EXPECT_EQ(rangeLabelText(e.row(2109), e.env()), "(0.00~60.00)");
    EXPECT_EQ(unitLabelText(e.row(2109), e.env()), "sec");
}

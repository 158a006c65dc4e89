/*
 * Checks the UBOC page model by model: which register a control edits, which limits apply, how
 * typed text is judged and when rows are enabled. A test builds an ElementPage for a model code
 * and looks rows up by control id. The row and the page's env together give limits, lists and
 * enabled state, while type() stores accepted input in the record under page.group.
 */
#include "ElementPageFixture.h"
#include "settings/protect/elements/VoltageFrequency.h"

#include <gtest/gtest.h>

using namespace settings;

TEST(UnbalancePage, RowsByRating)
{
    struct Case {
        int code;
        int control;
        int reg;
        double min, max, step;
        int decimals;
        const char* text;
    };
    // Control 2561 has two ranges: up to 1.00 in steps of 0.01 for codes 14 and 22, up to 5.00 in
    // steps of 0.05 for codes 16 and 25.
    const Case cases[] = {
        {14, 2561, 2851, 0.10, 1.00, 0.01, 2, "(0.10~1.00)"},
        {22, 2561, 2851, 0.10, 1.00, 0.01, 2, "(0.10~1.00)"},
        {16, 2561, 2851, 0.50, 5.00, 0.05, 2, "(0.50~5.00)"},
        {25, 2561, 2851, 0.50, 5.00, 0.05, 2, "(0.50~5.00)"},
        {17, 1330, 2852, 2, 80, 1, 0, "(2~80)"},
        {23, 2109, 2853, 0.00, 180.00, 0.01, 2, "(0.00~180.00)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " control " << c.control);
        const ElementPage page(elementModel({c.code}), "UBOC");
        EXPECT_EQ(page.address(c.control), c.reg);
        const Limits l = limitsOf(page.row(c.control), page.env());
        EXPECT_DOUBLE_EQ(l.min, c.min);
        EXPECT_DOUBLE_EQ(l.max, c.max);
        EXPECT_DOUBLE_EQ(l.step, c.step);
        EXPECT_EQ(l.decimals, c.decimals);
        EXPECT_EQ(rangeLabelText(page.row(c.control), page.env()), QString::fromLatin1(c.text));
    }
    const ElementPage page(elementModel({15}), "UBOC");
    EXPECT_EQ(page.address(1322), 2850);
    EXPECT_EQ(page.address(2110), 2854);
    EXPECT_EQ(page.spec.bit, protect::kUbocBit);
}

TEST(UnbalancePage, EditsAreCheckedAndSnapped)
{
    const ElementPage five(elementModel({16}), "UBOC");
    EXPECT_FALSE(five.type(2561, "0.30").ok);
    EXPECT_TRUE(five.type(2561, "0.52").ok);
    // 0.52 is in range but off the 0.05 grid, so it is accepted and stored as 0.50.
    EXPECT_DOUBLE_EQ(five.group->m_UBOC.m_dMinI1, 0.50);

    const ElementPage one(elementModel({22}), "UBOC");
    EXPECT_FALSE(one.type(2561, "1.20").ok);
    for (const char* refused : {"1", "81"})
        EXPECT_FALSE(one.type(1330, refused).ok) << refused;
    for (int accepted : {2, 80}) {
        EXPECT_TRUE(one.type(1330, QString::number(accepted)).ok);
        EXPECT_EQ(one.group->m_UBOC.m_nI2I1Pickup, accepted);
    }
    EXPECT_FALSE(one.type(2109, "180.01").ok);
}

TEST(UnbalancePage, FunctionListStaysEnglishAndGatesTheRows)
{
    const ElementPage page(elementModel({14}), "UBOC");
    PageEnv env = page.env();
    env.language = 1;
    EXPECT_EQ(listEntries(page.row(1322), env), (QStringList{"DISABLE", "ENABLE"}));
    // env was copied before this write, so the checks below need it to follow the live record, not
    // a snapshot.
    page.group->m_UBOC.m_nFunction = 0;
    for (int control : {2561, 1330, 2109, 2110})
        EXPECT_FALSE(isEnabled(page.row(control), env)) << control;
    page.group->m_UBOC.m_nFunction = 1;
    for (int control : {2561, 1330, 2109, 2110})
        EXPECT_TRUE(isEnabled(page.row(control), env)) << control;
}

/*
 * Checks the inrush pages: INRUSH, and INRUSH_TOVK, which adds a second delay row. Each case
 * builds a page with simModel for a model code and, where it matters, a CT value, then types into
 * a row and compares the outcome with the expected one. The tests cover scaling of the minimum
 * current, the ratio and delay limits, and the separation of the two feeders' elements.
 */
#include "ElementPageFixture.h"

#include <gtest/gtest.h>

using namespace settings;

// The minimum current by model group, tried in the table's order.
TEST(InrushPages, MinimumCurrentByModel)
{
    struct Case {
        int code;
        int ct;
        const char* key;
        int feeder;
        const char* typed;
        bool ok;
        double stored;
        const char* range;
        const char* unit;
    };
    // Limits are judged on the typed value, before scaling: code 45 with ct 5 refuses 2.55, and
    // code 46 with ct 5 takes 1.00 and stores 1.00 / 5 = 0.2. On code 24, 0.52 is snapped to 0.5.
    const Case cases[] = {
        {38, 0, "INRUSH", 1, "0.01", true, 0.01, "(0.01~1.00)", "A"},
        {41, 0, "INRUSH", 1, "1.00", true, 1.0, "(0.01~1.00)", "A"},
        {40, 0, "INRUSH", 0, "1.01", false, 0, "(0.01~1.00)", "A"},
        {22, 0, "INRUSH", 0, "0.09", false, 0, "(0.10~0.50)", "A"},
        {24, 0, "INRUSH", 0, "0.52", true, 0.5, "(0.50~2.50)", "A"},
        {12, 0, "INRUSH", 0, "0.50", true, 0.5, "(0.10~0.50)", "*In"},
        {43, 0, "INRUSH_TOVK", 0, "0.10", true, 0.1, "(0.10~0.50)", "*In"},
        {42, 0, "INRUSH_TOVK", 0, "2.50", true, 2.5, "(0.50~2.50)", "A"},
        {47, 5, "INRUSH_TOVK", 0, "2.50", true, 0.5, "(0.50~2.50)", "A"},
        {47, 0, "INRUSH_TOVK", 0, "0.50", true, 0.5, "(0.10~0.50)", "A"},
        {46, 5, "INRUSH", 0, "1.00", true, 0.2, "(0.50~2.50)", "A"},
        {45, 5, "INRUSH", 0, "2.55", false, 0, "(0.50~2.50)", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " ct " << c.ct << " " << c.key << " " << c.typed);
        const ElementPage e(simModel(c.code, c.ct), c.key, c.feeder);
        const Row& current = e.row(2368);
        EXPECT_EQ(rangeLabelText(current, e.env()), c.range);
        EXPECT_EQ(unitLabelText(current, e.env()), c.unit);
        // Read before typing, because a refused edit must leave the register value as it was.
        const double before = registerValue(current.reg, e.env());
        const ElementPage::Typed t = e.type(2368, c.typed);
        EXPECT_EQ(t.ok, c.ok);
        EXPECT_DOUBLE_EQ(t.stored, c.ok ? c.stored : before);
        // The bit belongs to the row, so it is the same for accepted and refused input.
        EXPECT_EQ(modifiedBit(current, e.env()), 0x400000u);
    }
    // The reverse of the edits above: a stored 0.10 is displayed as 0.10 * 5 = 0.50 with ct 5 and
    // unchanged with ct 0.
    for (int ct : {0, 5}) {
        const ElementPage e(simModel(47, ct), "INRUSH_TOVK");
        e.group->m_arrINRUSH[0].m_dMinCurrent = 0.10;
        EXPECT_EQ(shownText(e.row(2368), e.env()), ct ? "0.50" : "0.10");
    }
}

TEST(InrushPages, RatioAndDelays)
{
    struct Case {
        const char* key;
        int control;
        const char* typed;
        bool ok;
    };
    const Case cases[] = {
        {"INRUSH", 2366, "9", false},          {"INRUSH", 2366, "10", true},
        {"INRUSH", 2366, "100", true},         {"INRUSH_TOVK", 2366, "101", false},
        {"INRUSH", 2369, "60.00", true},       {"INRUSH", 2369, "60.01", false},
        {"INRUSH_TOVK", 2369, "0.00", true},   {"INRUSH_TOVK", 2364, "60.00", true},
        {"INRUSH_TOVK", 2364, "60.01", false}, {"INRUSH_TOVK", 2364, "0.00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.control << " " << c.typed);
        // The key is wrapped in a QString because comparing the raw pointer with a literal would
        // compare addresses, not text.
        const ElementPage e(simModel(QString::fromLatin1(c.key) == "INRUSH" ? 8 : 42), c.key);
        EXPECT_EQ(e.type(c.control, c.typed).ok, c.ok);
    }
    const ElementPage tovk(simModel(42), "INRUSH_TOVK");
    EXPECT_EQ(rangeLabelText(tovk.row(2364), tovk.env()), "(0.00~60.00)");
    EXPECT_EQ(unitLabelText(tovk.row(2364), tovk.env()), "sec");
    EXPECT_EQ(rangeLabelText(tovk.row(2366), tovk.env()), "(10~100)");
    EXPECT_EQ(unitLabelText(tovk.row(2366), tovk.env()), "%");
    const ElementPage single(simModel(8), "INRUSH");
    // The single-group page has no 2364 row, and row() reports an unknown control by throwing, so
    // a mistyped control number in a test fails loudly.
    EXPECT_THROW(single.row(2364), std::runtime_error);
}

// The second feeder's page edits its own element; the first keeps its Function.
TEST(InrushPages, FeedersEditTheirOwnElement)
{
    const ElementPage f2(simModel(39), "INRUSH", 1);
    ASSERT_TRUE(storeComboIndex(f2.row(1322), f2.env(), 1));
    EXPECT_EQ(f2.group->m_arrINRUSH[1].m_nFunction, 1);
    // Checked along with the second element, since a page that ignored its feeder index would
    // write here instead.
    EXPECT_EQ(f2.group->m_arrINRUSH[0].m_nFunction, 0);
    EXPECT_TRUE(takeText(f2.row(2366), f2.env(), "55").ok);
    EXPECT_EQ(f2.group->m_arrINRUSH[1].m_nRatio, 55);
}

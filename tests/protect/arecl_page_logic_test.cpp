/*
 * Checks the auto-reclose rows of the ARECL and ARECL_TOVK pages by typing text into a bound page
 * and comparing the register before and after. The first test walks a table of limits and then the
 * range labels, and the second compares the texts and list kinds of the combo rows. Pages are
 * built per case or per test, so values typed in one do not carry over to the next.
 */
#include "ElementPageFixture.h"

#include <gtest/gtest.h>

using namespace settings;

// Shot number by page, the time ranges on both pages.
TEST(AreclPages, RangesOfBothPages)
{
    struct Case {
        int code;
        const char* key;
        int control;
        const char* typed;
        bool ok;
        double stored;
    };
    // Where ok is false the stored column is only a filler, because the check then uses the value
    // read beforehand. The 12.345 case shows that surplus decimals are cut, not rounded: 12.34 is
    // stored, not 12.35.
    const Case cases[] = {
        {6, "ARECL", 1324, "4", true, 4},        {6, "ARECL", 1324, "5", false, 0},
        {45, "ARECL", 1324, "0", false, 0},      {42, "ARECL_TOVK", 1324, "5", true, 5},
        {43, "ARECL_TOVK", 1324, "0", false, 0}, {47, "ARECL_TOVK", 1324, "6", false, 0},
        {6, "ARECL", 2114, "0.04", false, 0},    {6, "ARECL", 2114, "0.05", true, 0.05},
        {42, "ARECL_TOVK", 2114, "200.00", true, 200.0}, {42, "ARECL_TOVK", 2114, "200.01", false, 0},
        {8, "ARECL", 2114, "12.345", true, 12.34}, {8, "ARECL", 2359, "5.01", false, 0},
        {8, "ARECL", 2359, "0.01", true, 0.01},  {30, "ARECL", 2360, "350.00", true, 350.0},
        {30, "ARECL", 2360, "0.00", false, 0},   {18, "ARECL", 2367, "300.01", false, 0},
        {42, "ARECL_TOVK", 2368, "0.01", true, 0.01}, {42, "ARECL_TOVK", 2368, "300.01", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.key << " " << c.control << " " << c.typed);
        const ElementPage e(simModel(c.code), c.key);
        // Read before typing because a refused entry must leave the register at whatever the new
        // block started with, which need not be 0.
        const double before = registerValue(e.row(c.control).reg, e.env());
        const ElementPage::Typed t = e.type(c.control, c.typed);
        EXPECT_EQ(t.ok, c.ok);
        EXPECT_DOUBLE_EQ(t.stored, c.ok ? c.stored : before);
        EXPECT_EQ(modifiedBit(e.row(c.control), e.env()), 0x80000u);
    }
    const ElementPage single(simModel(6), "ARECL");
    const ElementPage tovk(simModel(42), "ARECL_TOVK");
    // The upper limit differs by page, which is why typing 5 is refused for code 6 but stored for
    // code 42 in the table above.
    EXPECT_EQ(rangeLabelText(single.row(1324), single.env()), "(1~4)");
    EXPECT_EQ(rangeLabelText(tovk.row(1324), tovk.env()), "(1~5)");
    // Control 2368 has a row on the ARECL_TOVK page only, and row() throws for a control that its
    // table lacks.
    EXPECT_THROW(single.row(2368), std::runtime_error);
    // Delays beyond the shot number stay enabled and checked.
    single.group->m_ARECL.m_nFunction = 1;
    single.group->m_ARECL.m_nShotNum = 2;
    EXPECT_TRUE(isEnabled(single.row(2365), single.env()));
    EXPECT_FALSE(single.type(2365, "301").ok);
}

// The prepare condition: a fixed list on the single-group page, the signal
// list (from "L_OFF") on the four-group page; both follow the language.
TEST(AreclPages, PrepareConditionLists)
{
    const ElementPage single(simModel(6), "ARECL");
    // The argument of env() is the language index. The entry order is the same in both languages,
    // and only the texts change.
    EXPECT_EQ(listEntries(single.row(1335), single.env(0)),
              QStringList({"L_ON", "CONT_IN_1", "CONT_IN_2", "CONT_IN_3", "CONT_IN_4"}));
    EXPECT_EQ(listEntries(single.row(1335), single.env(1)),
              QStringList({"L_ON", "GIR_KONT_1", "GIR_KONT_2", "GIR_KONT_3", "GIR_KONT_4"}));
    EXPECT_EQ(listEntries(single.row(1322), single.env(1)), QStringList({"PASIF", "AKTIF"}));
    // Fatal on failure, since the field says nothing about the store if the store was refused. The
    // first entry is stored as 0.
    ASSERT_TRUE(storeComboIndex(single.row(1335), single.env(), 0));
    EXPECT_EQ(single.group->m_ARECL.m_nPrepareCond, 0);

    const ElementPage tovk(simModel(42), "ARECL_TOVK");
    EXPECT_EQ(tovk.row(1335).list, ListId::Signals);
    EXPECT_EQ(tovk.row(2357).list, ListId::Signals);
    EXPECT_EQ(tovk.row(2110).list, ListId::Signals);
    // Control 2357 uses the signal list on both pages, unlike 1335, whose list kind depends on the
    // page.
    EXPECT_EQ(single.row(2357).list, ListId::Signals);
}

/*
 * Checks the pickup, delay and multiplier rows of the COLDLOAD and COLDLOAD_TOVK pages. Table
 * cases type text into a newly bound page and compare acceptance, and for the pickup also the
 * stored value, the labels and the modified bit. The main difference between the pages is scaling:
 * on a 5 A secondary the first converts between shown and stored current, while the second stores
 * what is typed. Values set directly in the group then check the same difference in the display
 * direction.
 */
#include "ElementPageFixture.h"

#include <gtest/gtest.h>

using namespace settings;

// The pickup by rating group on both pages. The four-group page holds the
// pickup as shown, also on the selectable-CT model with a 5 A secondary.
TEST(ColdLoadPages, PickupByRatingGroup)
{
    struct Case {
        int code;
        int ct;
        const char* key;
        const char* typed;
        bool ok;
        double stored;
        const char* range;
        const char* unit;
    };
    // Compare the two pages at a ct of 5. Code 45 on COLDLOAD stores 1.00 as 0.2, which is 1.00 /
    // 5, while code 47 on COLDLOAD_TOVK stores 2.50 as 2.5. Both show the range 0.50 to 2.50, so
    // the range label does not reveal which scale the register uses. Between steps the value is
    // cut downwards: 0.52 gives 0.5 and 1.33 gives 1.3.
    const Case cases[] = {
        {22, 0, "COLDLOAD", "0.60", false, 0, "(0.10~0.50)", "A"},
        {22, 0, "COLDLOAD", "0.50", true, 0.5, "(0.10~0.50)", "A"},
        {24, 0, "COLDLOAD", "0.52", true, 0.5, "(0.50~2.50)", "A"},
        {24, 0, "COLDLOAD", "2.55", false, 0, "(0.50~2.50)", "A"},
        {10, 0, "COLDLOAD", "0.10", true, 0.1, "(0.10~0.50)", "*In"},
        {13, 0, "COLDLOAD", "0.51", false, 0, "(0.10~0.50)", "*In"},
        {45, 5, "COLDLOAD", "1.00", true, 0.2, "(0.50~2.50)", "A"},
        {46, 0, "COLDLOAD", "0.30", true, 0.3, "(0.10~0.50)", "A"},
        {42, 0, "COLDLOAD_TOVK", "1.33", true, 1.3, "(0.50~2.50)", "A"},
        {43, 0, "COLDLOAD_TOVK", "0.50", true, 0.5, "(0.10~0.50)", "*In"},
        {47, 0, "COLDLOAD_TOVK", "0.40", true, 0.4, "(0.10~0.50)", "A"},
        {47, 5, "COLDLOAD_TOVK", "2.50", true, 2.5, "(0.50~2.50)", "A"},
        {47, 5, "COLDLOAD_TOVK", "0.45", false, 0, "(0.50~2.50)", "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " ct " << c.ct << " " << c.key << " " << c.typed);
        const ElementPage e(simModel(c.code, c.ct), c.key);
        const Row& pickup = e.row(1330);
        EXPECT_EQ(rangeLabelText(pickup, e.env()), c.range);
        EXPECT_EQ(unitLabelText(pickup, e.env()), c.unit);
        // The register's starting value is the expected result for refused text, so it has to be
        // read before type() runs.
        const double before = registerValue(pickup.reg, e.env());
        const ElementPage::Typed t = e.type(1330, c.typed);
        EXPECT_EQ(t.ok, c.ok);
        EXPECT_DOUBLE_EQ(t.stored, c.ok ? c.stored : before);
        EXPECT_EQ(modifiedBit(pickup, e.env()), 0x200000u);
    }
    const ElementPage runaI6(simModel(45, 5), "COLDLOAD");
    // The stored 0.20 has to appear as 0.20 x 5 = 1.00, the reverse of the typed case for code 45
    // above.
    runaI6.group->m_COLDLOAD.m_dPickup = 0.20;
    EXPECT_EQ(shownText(runaI6.row(1330), runaI6.env()), "1.00");
    const ElementPage tovkI6(simModel(47, 5), "COLDLOAD_TOVK");
    // The secondary is 5 A here too, but this page applies no factor, so 0.60 is shown unchanged.
    // Scaling it would give 3.00, beyond the page's own upper limit of 2.50.
    tovkI6.group->m_COLDLOAD.m_dPickup = 0.60;
    EXPECT_EQ(shownText(tovkI6.row(1330), tovkI6.env()), "0.60");
}

// Delays and the multiplier; the single-group page's range texts say the
// range it checks.
TEST(ColdLoadPages, DelaysAndMultiplier)
{
    struct Case {
        int code;
        const char* key;
        int control;
        const char* typed;
        bool ok;
    };
    // Limits are tested in pairs, with the last accepted value next to the first refused one. The
    // 1.5 typed for control 2364 lies inside 0 to 1000 but is refused for its fraction, so the
    // delays take whole seconds only.
    const Case cases[] = {
        {42, "COLDLOAD_TOVK", 2362, "18000", true}, {42, "COLDLOAD_TOVK", 2362, "18001", false},
        {43, "COLDLOAD_TOVK", 2364, "0", true},     {43, "COLDLOAD_TOVK", 2364, "-1", false},
        {47, "COLDLOAD_TOVK", 2365, "1.00", true},  {47, "COLDLOAD_TOVK", 2365, "10.00", true},
        {47, "COLDLOAD_TOVK", 2365, "0.99", false}, {47, "COLDLOAD_TOVK", 2365, "10.01", false},
        {6, "COLDLOAD", 2362, "1000", true},        {6, "COLDLOAD", 2362, "1001", false},
        {24, "COLDLOAD", 2364, "0", true},          {24, "COLDLOAD", 2364, "1.5", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.key << " " << c.control << " " << c.typed);
        // A new page for each case keeps an accepted value from becoming the starting point of the
        // next one.
        const ElementPage e(simModel(c.code), c.key);
        EXPECT_EQ(e.type(c.control, c.typed).ok, c.ok);
    }
    const ElementPage single(simModel(6), "COLDLOAD");
    const ElementPage tovk(simModel(42), "COLDLOAD_TOVK");
    for (int control : {2362, 2364}) {
        EXPECT_EQ(rangeLabelText(single.row(control), single.env()), "(0~1000)");
        EXPECT_EQ(rangeLabelText(tovk.row(control), tovk.env()), "(0~18000)");
        EXPECT_EQ(unitLabelText(tovk.row(control), tovk.env()), "sec");
    }
    EXPECT_EQ(rangeLabelText(tovk.row(2365), tovk.env()), "(1.00~10.00)");
    // The multiplier row exists on the four-group page only, so looking it up on the other page
    // throws.
    EXPECT_THROW(single.row(2365), std::runtime_error);
}

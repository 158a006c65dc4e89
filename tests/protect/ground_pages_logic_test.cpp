/*
 * Checks the UCR, IOCGR, TOCGR and SGR pages across relay models, firmware versions, options and
 * CT settings. Most expectations are tables of FieldCase, and checkField follows each from the
 * visible row to its register entry, then to its limits and labels. Other tests cover what a
 * single row cannot show: which rows appear, which modified bit a stage uses, how the curve and
 * Function enable rows, and what an edit leaves in the bound field. Tests that change settings do
 * so through the group object of the page, so later queries on that page see the new state.
 */
#include "ElementPageFixture.h"

#include "model/RegBlock.h"
#include "settings/protect/elements/GroundElements.h"

using namespace settings;
using namespace protect;

namespace {

// One expected row on one model. The limits are on the scale the user types in, and factor is the
// displayed value divided by the stored one: with factor 5, a stored 0.40 is shown as 2.00.
struct FieldCase {
    ModelSetup relay;
    const char* key;
    // Zero-based. The second feeder's registers lie 100 higher in these tables: the IOCGR2 pickup
    // is 2719 on feeder 0 of code 1 and 2819 on feeder 1 of code 40.
    int feeder;
    int control;
    int address;
    double min, max, step;
    int decimals, factor;
    const char* text;
    const char* unit;
};

// The fatal assertions return from this helper only, so a missing row ends its own case and the
// calling loop goes on with the next one. They also keep the null pointers from being dereferenced
// further down.
void checkField(const FieldCase& c)
{
    // Failures are reported at lines in this helper, which are the same for every table, so the
    // trace is what identifies the failing case.
    SCOPED_TRACE(testing::Message() << "code " << c.relay.code << " " << c.key << " control " << c.control
                                    << " fw " << c.relay.firmware << " " << c.relay.optionP << " ct "
                                    << c.relay.ctSecondary);
    ElementPage p(elementModel(c.relay), c.key, c.feeder);
    ASSERT_NE(p.stage, nullptr);
    // A table may hold several rows for one control, such as the Block rows, so the lookup has to
    // return the one visible on this model, or null if there is none.
    const Row* r = p.shownRow(c.control);
    ASSERT_NE(r, nullptr);
    const PageEnv env = p.env();
    const CRegEntry* e = entryOf(r->reg, env);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->m_nAddress, c.address);
    const Limits l = limitsOf(*r, env);
    EXPECT_DOUBLE_EQ(l.min, c.min);
    EXPECT_DOUBLE_EQ(l.max, c.max);
    EXPECT_DOUBLE_EQ(l.step, c.step);
    EXPECT_EQ(l.decimals, c.decimals);
    EXPECT_EQ(l.factor, c.factor);
    EXPECT_EQ(rangeLabelText(*r, env), QString::fromLatin1(c.text));
    EXPECT_EQ(unitLabelText(*r, env), QString::fromLatin1(c.unit));
}

} // namespace

TEST(GroundPages, UndercurrentFields)
{
    // The two code 45 rows describe the same stored range. With ctSecondary 1 the limits are five
    // times larger, 0.02 * 5 = 0.10 and 1.00 * 5 = 5.00, and factor 5 brings typed values back.
    // Code 1 has the larger limits with factor 1, so there the value is stored as typed.
    const FieldCase cases[] = {
        {{.code = 0}, "UCR", 0, 1330, 2736, 0.02, 1.00, 0.01, 2, 1, "(0.02~1.00)", "A"},
        {{.code = 1}, "UCR", 0, 1330, 2736, 0.10, 5.00, 0.05, 2, 1, "(0.10~5.00)", "A"},
        {{.code = 10}, "UCR", 0, 1330, 2736, 0.02, 1.00, 0.01, 2, 1, "(0.02~1.00)", "*In"},
        {{.code = 43}, "UCR", 0, 1330, 2700 + 36, 0.02, 1.00, 0.01, 2, 1, "(0.02~1.00)", "*In"},
        {{.code = 45, .ctSecondary = 1}, "UCR", 0, 1330, 2736, 0.10, 5.00, 0.05, 2, 5, "(0.10~5.00)", "A"},
        {{.code = 45}, "UCR", 0, 1330, 2736, 0.02, 1.00, 0.01, 2, 1, "(0.02~1.00)", "A"},
        {{.code = 47, .ctSecondary = 1}, "UCR", 0, 1330, 2700 + 36, 0.10, 5.00, 0.05, 2, 5, "(0.10~5.00)", "A"},
        {{.code = 22}, "UCR", 0, 2109, 2737, 0.00, 180.00, 0.01, 2, 1, "(0.00~180.00)", "sec"},
    };
    for (const FieldCase& c : cases)
        checkField(c);
}

TEST(GroundPages, GroundInstantaneousFields)
{
    // The lower limit moves with more than the model code: on code 1 it falls from 0.50 to 0.05
    // between firmware 1.0 and 1.1, and on code 6 from 0.10 to 0.01 with option P1. The second
    // stage's pickup is at 2720 on code 42 but 2719 on code 1, because the first stage's drop
    // delay takes one more register.
    const FieldCase cases[] = {
        {{.code = 0}, "IOCGR1", 0, 1330, 2715, 0.01, 20.00, 0.01, 2, 1, "(0.01~20.00)", "A"},
        {{.code = 1, .firmware = "1.0"}, "IOCGR2", 0, 1330, 2719, 0.50, 100.00, 0.05, 2, 1, "(0.50~100.00)", "A"},
        {{.code = 1, .firmware = "1.1"}, "IOCGR1", 0, 1330, 2715, 0.05, 100.00, 0.05, 2, 1, "(0.05~100.00)", "A"},
        {{.code = 38}, "IOCGR1", 0, 1330, 2715, 0.005, 20.000, 0.001, 3, 1, "(0.005~20.000)", "A"},
        {{.code = 40}, "IOCGR2", 1, 1330, 2819, 0.005, 20.000, 0.001, 3, 1, "(0.005~20.000)", "A"},
        {{.code = 12}, "IOCGR1", 0, 1330, 2715, 0.10, 20.00, 0.01, 2, 1, "(0.10~20.00)", "*In"},
        {{.code = 43}, "IOCGR1", 0, 1330, 2715, 0.01, 20.00, 0.01, 2, 1, "(0.01~20.00)", "*In"},
        {{.code = 14}, "IOCGR1", 0, 1330, 2715, 0.10, 20.00, 0.01, 2, 1, "(0.10~20.00)", "A"},
        {{.code = 6, .optionP = "P1"}, "IOCGR1", 0, 1330, 2715, 0.01, 20.00, 0.01, 2, 1, "(0.01~20.00)", "A"},
        {{.code = 6}, "IOCGR1", 0, 1330, 2715, 0.10, 20.00, 0.01, 2, 1, "(0.10~20.00)", "A"},
        {{.code = 46, .optionP = "P1"}, "IOCGR1", 0, 1330, 2715, 0.01, 20.00, 0.01, 2, 1, "(0.01~20.00)", "A"},
        {{.code = 46, .optionP = "P1", .ctSecondary = 1}, "IOCGR1", 0, 1330, 2715, 0.05, 100.00, 0.05, 2, 5,
         "(0.05~100.00)", "A"},
        {{.code = 45, .ctSecondary = 1}, "IOCGR1", 0, 1330, 2715, 0.50, 100.00, 0.05, 2, 5, "(0.50~100.00)", "A"},
        {{.code = 9, .optionP = "P1"}, "IOCGR1", 0, 1330, 2715, 0.05, 100.00, 0.05, 2, 1, "(0.05~100.00)", "A"},
        {{.code = 21}, "IOCGR1", 0, 1330, 2715, 0.50, 100.00, 0.05, 2, 1, "(0.50~100.00)", "A"},
        {{.code = 42}, "IOCGR2", 0, 1330, 2700 + 20, 0.05, 100.00, 0.05, 2, 1, "(0.05~100.00)", "A"},
        {{.code = 47}, "IOCGR1", 0, 1330, 2700 + 15, 0.01, 20.00, 0.01, 2, 1, "(0.01~20.00)", "A"},
        {{.code = 47, .ctSecondary = 1}, "IOCGR1", 0, 1330, 2700 + 15, 0.05, 100.00, 0.05, 2, 5,
         "(0.05~100.00)", "A"},
        // Delay: 300 s on the four-group models, 60 s on the others.
        {{.code = 42}, "IOCGR1", 0, 2109, 2700 + 16, 0.00, 300.00, 0.01, 2, 1, "(0.00~300.00)", "sec"},
        {{.code = 8}, "IOCGR1", 0, 2109, 2716, 0.00, 60.00, 0.01, 2, 1, "(0.00~60.00)", "sec"},
        {{.code = 42, .firmware = "1.2"}, "IOCGR1", 0, 2111, 2700 + 17, 0.00, 1.00, 0.01, 2, 1, "(0.00~1.00)",
         "sec"},
    };
    for (const FieldCase& c : cases)
        checkField(c);
}

TEST(GroundPages, GroundInstantaneousRowsFollowTheMap)
{
    struct Case {
        ModelSetup relay;
        const char* key;
        bool dropDelay;
        int blockAddress;
    };
    // Block follows the last delay of its stage. On code 42 it is at 2717 with firmware 1.1; in
    // 1.2 the drop delay takes 2717 and pushes Block to 2718. The second stage feels both drop
    // delays, hence 2723 on code 47 against 2721 on code 8.
    const Case cases[] = {
        {{.code = 8}, "IOCGR2", false, 2721},
        {{.code = 42, .firmware = "1.1"}, "IOCGR1", false, 2700 + 17},
        {{.code = 42, .firmware = "1.2"}, "IOCGR1", true, 2700 + 18},
        {{.code = 47, .firmware = "1.2"}, "IOCGR2", true, 2700 + 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.relay.code << " fw " << c.relay.firmware << " " << c.key);
        ElementPage p(elementModel(c.relay), c.key);
        EXPECT_EQ(p.shownRow(2111) != nullptr, c.dropDelay);
        const Row* block = p.shownRow(2110);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(entryOf(block->reg, p.env())->m_nAddress, c.blockAddress);
        // The character at index 5 of the key is the stage digit, so IOCGR1 selects element 0.
        // Comparing the bound pointer catches a row that has the right address but edits the other
        // stage.
        EXPECT_EQ(entryOf(block->reg, p.env())->BoundField(), &p.group->m_arrIOCGR[c.key[5] == '1' ? 0 : 1].m_nBlock);
        // Exactly one Block row is shown.
        int shown = 0;
        // shownRow hands back a single row and would not reveal a second visible Block row, so the
        // visible ones are counted here. A visibility without a value counts as hidden.
        for (const Row& r : p.spec.table->groups[0].rows)
            shown += r.control == 2110 && visibility(r, p.env()).value_or(false);
        EXPECT_EQ(shown, 1);
    }
}

TEST(GroundPages, GroundInstantaneousBitsByStage)
{
    struct Case {
        int code;
        const char* key;
        int feeder;
        std::uint32_t bit;
    };
    // The bit cannot be worked out from the key alone: 0x2000 is IOCGR2 on code 8 but IOCGR1 on
    // code 42. The feeder does not shift it on code 38, where feeder 1 uses the same pair as
    // feeder 0 of code 8.
    const Case cases[] = {
        {8, "IOCGR1", 0, 0x1000}, {8, "IOCGR2", 0, 0x2000},  {42, "IOCGR1", 0, 0x2000},
        {47, "IOCGR2", 0, 0x4000}, {38, "IOCGR1", 1, 0x1000}, {38, "IOCGR2", 1, 0x2000},
    };
    for (const Case& c : cases) {
        const ModelContext ctx = elementModel({.code = c.code});
        const ElementInfo* info = elementInfo(QString::fromLatin1(c.key));
        EXPECT_EQ(elementPageSpec(c.key).bitFor(ctx, stageOf(*info, c.feeder)), c.bit)
            << c.code << " " << c.key << " " << c.feeder;
    }
}

TEST(GroundPages, TimeOvercurrentFields)
{
    // The pickup is at 2726 on the TOCGR_TOVK page and at 2724 on the other two, since both IOCGR
    // stages before it carry a drop delay register there. Code 38 steps by 0.005 here, although
    // its IOCGR pickup steps by 0.001.
    const FieldCase cases[] = {
        // Four-group page.
        {{.code = 43}, "TOCGR_TOVK", 0, 1330, 2700 + 26, 0.01, 20.00, 0.01, 2, 1, "(0.01~20.00)", "*In"},
        {{.code = 47}, "TOCGR_TOVK", 0, 1330, 2700 + 26, 0.01, 20.00, 0.01, 2, 1, "(0.01~20.00)", "A"},
        {{.code = 47, .ctSecondary = 1}, "TOCGR_TOVK", 0, 1330, 2700 + 26, 0.05, 100.00, 0.05, 2, 5,
         "(0.05~100.00)", "A"},
        {{.code = 42}, "TOCGR_TOVK", 0, 1330, 2700 + 26, 0.05, 100.00, 0.05, 2, 1, "(0.05~100.00)", "A"},
        {{.code = 42}, "TOCGR_TOVK", 0, 2142, 2700 + 27, 0.01, 10.00, 0.01, 2, 1, "(0.01~10.00)", ""},
        {{.code = 42}, "TOCGR_TOVK", 0, 2109, 2700 + 28, 0.00, 300.00, 0.01, 2, 1, "(0.00~300.00)", "sec"},
        {{.code = 42, .firmware = "1.2"}, "TOCGR_TOVK", 0, 2111, 2700 + 29, 0.00, 1.00, 0.01, 2, 1, "(0.00~1.00)",
         "sec"},
        // Page of the RUNA family and the others.
        {{.code = 38}, "TOCGR", 0, 1330, 2724, 0.005, 20.000, 0.005, 3, 1, "(0.005~20.000)", "A"},
        {{.code = 39}, "TOCGR", 1, 1330, 2824, 0.005, 20.000, 0.005, 3, 1, "(0.005~20.000)", "A"},
        {{.code = 7, .optionP = "P1"}, "TOCGR", 0, 1330, 2724, 0.01, 20.00, 0.01, 2, 1, "(0.01~20.00)", "A"},
        {{.code = 14}, "TOCGR", 0, 1330, 2724, 0.10, 20.00, 0.01, 2, 1, "(0.10~20.00)", "A"},
        {{.code = 11}, "TOCGR", 0, 1330, 2724, 0.10, 20.00, 0.01, 2, 1, "(0.10~20.00)", "*In"},
        {{.code = 8, .optionP = "P1"}, "TOCGR", 0, 1330, 2724, 0.05, 100.00, 0.05, 2, 1, "(0.05~100.00)", "A"},
        {{.code = 45, .optionP = "P1", .ctSecondary = 1}, "TOCGR", 0, 1330, 2724, 0.05, 100.00, 0.05, 2, 5,
         "(0.05~100.00)", "A"},
        {{.code = 46, .ctSecondary = 1}, "TOCGR", 0, 1330, 2724, 0.50, 100.00, 0.05, 2, 5, "(0.50~100.00)", "A"},
        {{.code = 33}, "TOCGR", 0, 1330, 2724, 0.50, 100.00, 0.05, 2, 1, "(0.50~100.00)", "A"},
        {{.code = 20}, "TOCGR", 0, 2142, 2725, 0.01, 10.00, 0.01, 2, 1, "(0.01~10.00)", ""},
        // First-generation page.
        {{.code = 0}, "TOCGR_OLD", 0, 1330, 2724, 0.01, 20.00, 0.01, 3, 1, "(0.01~20.00)", "A"},
        {{.code = 1, .firmware = "1.1"}, "TOCGR_OLD", 0, 1330, 2724, 0.05, 100.00, 0.05, 2, 1, "(0.05~100.00)", "A"},
        {{.code = 1, .firmware = "1.0"}, "TOCGR_OLD", 0, 1330, 2724, 0.50, 100.00, 0.05, 2, 1, "(0.50~100.00)", "A"},
    };
    for (const FieldCase& c : cases)
        checkField(c);
}

TEST(GroundPages, TimeOvercurrentRowsAndLists)
{
    // The RUNA page keeps the reset type as read; the first-generation one edits it.
    ElementPage runa(elementModel({.code = 8}), "TOCGR");
    EXPECT_EQ(runa.shownRow(2115), nullptr);
    ElementPage old(elementModel({.code = 1}), "TOCGR_OLD");
    ASSERT_NE(old.shownRow(2115), nullptr);
    EXPECT_EQ(listEntries(*old.shownRow(2115), old.env()), QStringList({"INST", "TIMED"}));
    // The binding matters as well as the texts: a choice in this list has to end up in the reset
    // type of the first TOCGR element.
    EXPECT_EQ(entryOf(old.shownRow(2115)->reg, old.env())->BoundField(), &old.group->m_arrTOCGR[0].m_nResetType);
    // The first-generation Function list stays English.
    PageEnv oldTurkish = old.env();
    oldTurkish.language = 1;
    EXPECT_EQ(listEntries(*old.shownRow(1322), oldTurkish), QStringList({"DISABLE", "ENABLE"}));

    ElementPage tovb(elementModel({.code = 38}), "TOCGR");
    // The first entry differs between the two models, so a list index names a curve only together
    // with the model it was read on.
    const QStringList curves = listEntries(*tovb.shownRow(1359), tovb.env());
    EXPECT_EQ(curves.size(), 7);
    EXPECT_EQ(curves.value(0), "IEEE_MI");
    EXPECT_EQ(listEntries(*runa.shownRow(1359), runa.env()).value(0), "IEC_NI");

    // Four-group page: the curve chooses between multiplier and delay.
    ElementPage tovk(elementModel({.code = 42, .firmware = "1.2"}), "TOCGR_TOVK");
    // A reference into the page's own settings, so each assignment below changes what the next
    // isEnabled call sees without building a new page.
    CInfoProtection::TOCR& r = tovk.group->m_arrTOCGR[0];
    // Function has to be on before the curve is tried, because at 0 it disables the multiplier and
    // the delay alike.
    r.m_nFunction = 1;
    // Curve 0 runs on the fixed delay, so the multiplier is disabled; curve 1 swaps the two.
    r.m_nCurve = 0;
    EXPECT_FALSE(isEnabled(*tovk.shownRow(2142), tovk.env()));
    EXPECT_TRUE(isEnabled(*tovk.shownRow(2109), tovk.env()));
    r.m_nCurve = 1;
    EXPECT_TRUE(isEnabled(*tovk.shownRow(2142), tovk.env()));
    EXPECT_FALSE(isEnabled(*tovk.shownRow(2109), tovk.env()));
    // The curve is still 1, which would leave the multiplier enabled, so its disabled state below
    // can only come from Function.
    r.m_nFunction = 0;
    for (int control : {1359, 1330, 2142, 2109, 2111, 2110})
        EXPECT_FALSE(isEnabled(*tovk.shownRow(control), tovk.env())) << control;
    EXPECT_EQ(entryOf(tovk.shownRow(2110)->reg, tovk.env())->m_nAddress, 2700 + 30);
    // Block moves from 2730 back to 2727 in firmware 1.1: two registers for the IOCGR stages and
    // one for this element's own drop delay.
    ElementPage tovkOld(elementModel({.code = 42, .firmware = "1.1"}), "TOCGR_TOVK");
    EXPECT_EQ(tovkOld.shownRow(2111), nullptr);
    EXPECT_EQ(entryOf(tovkOld.shownRow(2110)->reg, tovkOld.env())->m_nAddress, 2700 + 27);   // the IOCGR stages lost their drop rows too
}

TEST(GroundPages, SensitiveGroundFields)
{
    // With sgrAsDouble false the pickup is a whole number: the limits become 1 to 999 in steps of
    // 1 without decimals, while the address remains 2731.
    const FieldCase cases[] = {
        {{.code = 22}, "SGR", 0, 1573, 2731, 0.9, 300.0, 0.1, 1, 1, "(0.9~300.0)", "mA"},
        {{.code = 2}, "SGR", 0, 1573, 2731, 0.9, 300.0, 0.1, 1, 1, "(1~999)", "mA"},
        {{.code = 24, .sgrAsDouble = false}, "SGR", 0, 1573, 2731, 1, 999, 1, 0, 1, "(1~999)", "mA"},
        {{.code = 22}, "SGR", 0, 1588, 2730, 5, 110, 1, 0, 1, "", "V"},
        {{.code = 22}, "SGR", 0, 2109, 2732, 0.00, 60.00, 0.01, 2, 1, "", "sec"},
        {{.code = 3}, "SGR", 0, 1580, 2733, -90, 90, 1, 0, 1, "(-90~90)", "deg"},
    };
    for (const FieldCase& c : cases)
        checkField(c);

    ElementPage p(elementModel({.code = 23}), "SGR");
    EXPECT_EQ(listEntries(*p.shownRow(1566), p.env()), QStringList({"None", "Forward", "Reverse"}));
    EXPECT_EQ(entryOf(p.shownRow(2110)->reg, p.env())->m_nAddress, 2734);
    PageEnv turkish = p.env();
    turkish.language = 1;
    EXPECT_EQ(listEntries(*p.shownRow(1322), turkish), QStringList({"DISABLE", "ENABLE"}));
}

TEST(GroundPages, EditsStoreOnTheRelayBase)
{
    struct Case {
        ModelSetup relay;
        const char* key;
        int control;
        const char* typed;
        bool ok;
        double stored;
    };
    // Accepted text is snapped to the step and then divided by the factor. On code 1, 0.12 becomes
    // 0.10 on the 0.05 step; on code 45 with ctSecondary 1, 1.00 is stored as 1.00 / 5 = 0.20.
    // Upper limits are inclusive, as 60.00 against 60.01 shows. The stored 0 in refused rows is a
    // placeholder that is not compared.
    const Case cases[] = {
        {{.code = 0}, "UCR", 1330, "0.02", true, 0.02},
        {{.code = 0}, "UCR", 1330, "1.01", false, 0},
        {{.code = 0}, "UCR", 1330, "0.01", false, 0},
        {{.code = 1}, "UCR", 1330, "0.12", true, 0.10},
        {{.code = 1}, "UCR", 1330, "5.05", false, 0},
        {{.code = 1}, "UCR", 2109, "180.01", false, 0},
        {{.code = 45, .ctSecondary = 1}, "UCR", 1330, "1.00", true, 0.20},
        {{.code = 47, .ctSecondary = 1}, "IOCGR1", 1330, "0.05", true, 0.01},
        {{.code = 8}, "IOCGR1", 2109, "60.00", true, 60.0},
        {{.code = 8}, "IOCGR1", 2109, "60.01", false, 0},
        {{.code = 42}, "IOCGR1", 2109, "300.00", true, 300.0},
        {{.code = 38}, "TOCGR", 1330, "0.007", true, 0.005},
        {{.code = 22}, "SGR", 1573, "12.5", true, 12.5},
        {{.code = 22}, "SGR", 2109, "60.01", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.relay.code << " " << c.key << " " << c.control << " "
                                        << c.typed);
        ElementPage p(elementModel(c.relay), c.key);
        const Row* r = p.shownRow(c.control);
        ASSERT_NE(r, nullptr);
        const TakeResult taken = takeText(*r, p.env(), QString::fromLatin1(c.typed));
        EXPECT_EQ(taken.ok, c.ok);
        if (c.ok) {
            // The cast holds only while each accepted case is backed by a double. An accepted row
            // bound to an integer, such as the SGR pickup with sgrAsDouble false, would need its
            // own read.
            const auto* field = static_cast<const double*>(entryOf(r->reg, p.env())->BoundField());
            // The tolerance absorbs the rounding error that division by the factor and snapping
            // can leave.
            EXPECT_NEAR(*field, c.stored, 1e-9);
        }
    }

    // A stored 5 A-base pickup shows on the 1 A base of the I6 models.
    ElementPage i6(elementModel({.code = 47, .ctSecondary = 1}), "IOCGR1");
    i6.group->m_arrIOCGR[0].m_dPickup = 0.40;
    EXPECT_EQ(shownText(*i6.shownRow(1330), i6.env()), "2.00");
    // The same stored 0.40 without the CT setting is shown unscaled, so the factor comes from the
    // setting and not from the model code.
    ElementPage i6OneAmp(elementModel({.code = 47}), "IOCGR1");
    i6OneAmp.group->m_arrIOCGR[0].m_dPickup = 0.40;
    EXPECT_EQ(shownText(*i6OneAmp.shownRow(1330), i6OneAmp.env()), "0.40");
    ElementPage sgrInt(elementModel({.code = 24, .sgrAsDouble = false}), "SGR");
    // In the whole-number form the pickup lives in m_nCurrPickup, so the test fills that field,
    // and the text must have no decimal point.
    sgrInt.group->m_SGR.m_nCurrPickup = 250;
    EXPECT_EQ(shownText(*sgrInt.shownRow(1573), sgrInt.env()), "250");
}

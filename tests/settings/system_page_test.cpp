/*
 * Checks the table behind the system page by running its rows through the binder functions against
 * a real settings block. Each test builds a model context with tovk(), a CInfoSetting for that
 * context, and a PageEnv that ties the two together; rows and groups are then looked up by control
 * number. The environment points at the block instead of owning it, so the block must outlive it,
 * and a field changed afterwards is seen through the same environment.
 */
#include "PageLookup.h"
#include "model/ModelContext.h"
#include "model/SignalTables.h"
#include "model/maps/InfoSetting.h"
#include "settings/Binder.h"
#include "settings/TovkSystemPage.h"
#include "sim/model/SimModelImage.h"

#include <gtest/gtest.h>

#include <cstring>

// Its own namespace: the test files of a folder are compiled together.
namespace system_page_test {

using namespace settings;

namespace {

// The type string is derived from the code, so the identity cannot disagree with the model under
// test. A ctSecondary of 0 stands for the 1 A secondary and 5 for the 5 A one, as the CT ratio
// cases show.
ModelContext tovk(int code, int ctSecondary = 5, bool dnp = true)
{
    sim::Identity id;
    id.typeString = model::DeviceCodeToTypeString(code).toStdString();
    id.optionCode = "L0E1T2D1P0O1";
    id.ctSecondary = std::uint16_t(ctSecondary);
    ModelContext ctx = sim::contextOf(code, id);
    // Set after contextOf, so the argument decides about DNP whatever the option code led to.
    ctx.m_bHasDnpLinkSettings = dnp;
    return ctx;
}

const Row& fieldOf(int control)
{
    return pagetest::rowOf(tovkSystemPageTable(), control);
}

const Group& groupOf(int control)
{
    return pagetest::groupOf(tovkSystemPageTable(), control);
}

// Tables stay null unless a test passes them; only the combo list test does.
PageEnv envOf(const ModelContext& ctx, CInfoSetting& block, int language = 0,
              const SignalTables* tables = nullptr)
{
    return PageEnv{.ctx = ctx, .block = &block, .language = language, .signalTables = tables};
}

// The value of the field a row edits.
double stored(const Row& f, const PageEnv& env)
{
    // Reads through the row's register binding instead of naming a field, so a row bound to the
    // wrong register shows up as a wrong value.
    return registerValue(f.reg, env);
}

} // namespace

// Walks the whole table, so a new row is covered without being listed here.
TEST(SettingsTovkPage, EveryEditedRowIsBound)
{
    const ModelContext ctx = tovk(42);
    CInfoSetting block(ctx);
    const PageEnv env = envOf(ctx, block);
    int checked = 0;
    for (const auto& g : tovkSystemPageTable().groups)
        for (const auto& f : g.rows) {
            // These kinds have no single entry to compare: a date row, for instance, is put
            // together from year, month and day.
            if (f.kind == Kind::Password || f.kind == Kind::ClockDate || f.kind == Kind::ClockTime)
                continue;
            const CRegEntry* entry = entryOf(f.reg, env);
            // Must be an ASSERT, because the next lines dereference the entry.
            ASSERT_NE(entry, nullptr) << f.control;
            EXPECT_EQ(entry->m_nAddress, f.reg.value) << f.control;
            // Compared in both directions: a Double row needs a double entry, and a row of another
            // kind must not sit on one.
            EXPECT_EQ(entry->IsDouble(), f.kind == Kind::Double) << f.control;
            EXPECT_TRUE(isBound(f, env));
            ++checked;
        }
    // Keeps the loop from passing on an empty or shortened table. Adding or removing an edited row
    // means changing this number.
    EXPECT_EQ(checked, 34);
}

TEST(SettingsTovkPage, FieldsWithoutRegistersAreNotOffered)
{
    // Model 43 with the DNP flag off, the combination in which three of the groups have nothing to
    // offer.
    const ModelContext ctx = tovk(43, 5, false);
    CInfoSetting block(ctx);
    const PageEnv env = envOf(ctx, block);
    for (int group : {2865, 2866, 2371})
        EXPECT_FALSE(isOffered(groupOf(group), env)) << group;
    for (int group : {2390, 2626, 2415, 2414, 2395, 2399, 2400})
        EXPECT_TRUE(isOffered(groupOf(group), env)) << group;
    EXPECT_FALSE(isBound(fieldOf(2266), env));
    // A row without a register is hidden, not merely disabled.
    EXPECT_EQ(visibility(fieldOf(2266), env), false);
    EXPECT_TRUE(isBound(fieldOf(1217), env));
}

TEST(SettingsTovkPage, EnableRules)
{
    const ModelContext ctx = tovk(42);
    CInfoSetting b(ctx);
    struct Case {
        int comFunction, protocol, com2Function, tcs, wear;
        int control;
        bool enabled;
    };
    // Row 1197 is on with protocol 1 and 1200 with protocol 0, both only shown with the COM
    // function at 1. Rows 1198 and 1217 stay off even with all five inputs at 1, and 2253 is on
    // with all of them at 0.
    const Case cases[] = {
        {0, 1, 0, 0, 0, 1192, false}, {1, 1, 0, 0, 0, 1192, true},  {1, 1, 0, 0, 0, 1197, true},
        {0, 0, 0, 0, 0, 1200, false}, {1, 0, 0, 0, 0, 1200, true},  {1, 1, 0, 0, 0, 1215, false},
        {0, 0, 1, 0, 0, 1193, true},  {0, 0, 0, 0, 0, 1195, false}, {1, 1, 1, 1, 1, 1198, false},
        {0, 0, 0, 1, 0, 2266, true},  {0, 0, 0, 0, 1, 2266, false}, {0, 0, 0, 0, 1, 2273, true},
        {1, 1, 1, 1, 1, 1217, false}, {0, 0, 0, 0, 0, 2253, true},
    };
    // The block is shared by the cases, so every one sets all five inputs; leaving one out would
    // let the previous case leak in.
    for (const Case& c : cases) {
        b.m_nComFunction = c.comFunction;
        b.m_nComProtocol = c.protocol;
        b.m_nCom2Function = c.com2Function;
        b.m_nTcsFunction = c.tcs;
        b.m_nCbWearFunction = c.wear;
        EXPECT_EQ(isEnabled(fieldOf(c.control), envOf(ctx, b)), c.enabled) << c.control;
    }
    // The DNP box follows the same rule as its inputs.
    b.m_nComFunction = 1;
    b.m_nComProtocol = 0;
    EXPECT_TRUE(holds(groupOf(2371).enable, envOf(ctx, b)));
    b.m_nComFunction = 0;
    EXPECT_FALSE(holds(groupOf(2371).enable, envOf(ctx, b)));
}

// The factor is the ratio between shown and stored value. For model 47 at 5 A the shown maximum
// 30000 is stored as 30000 / 5 = 6000, the same stored maximum as at 1 A, where the factor is 1.
TEST(SettingsTovkPage, CtRatioByModel)
{
    struct Case {
        int code;
        int ct;
        int min, max, step, factor;
        const char* unit;
        const char* range;
    };
    const Case cases[] = {
        {43, 5, 25, 1600, 25, 1, ":22.5mV", "(25~1600)"}, {42, 5, 5, 6000, 5, 1, ":5A", "(5~6000)"},
        {47, 0, 1, 6000, 1, 1, ":1A", "(1~6000)"},         {47, 5, 5, 30000, 5, 5, ":5A", "(5~30000)"},
    };
    for (const Case& c : cases) {
        const ModelContext ctx = tovk(c.code, c.ct);
        CInfoSetting block(ctx);
        for (int control : {2347, 2348}) {
            const Limits r = limitsOf(fieldOf(control), envOf(ctx, block));
            EXPECT_EQ(r.min, c.min) << c.code;
            EXPECT_EQ(r.max, c.max) << c.code;
            EXPECT_EQ(r.step, c.step) << c.code;
            EXPECT_EQ(r.factor, c.factor) << c.code;
            EXPECT_EQ(unitLabelText(fieldOf(control), envOf(ctx, block)), c.unit);
            EXPECT_EQ(rangeLabelText(fieldOf(control), envOf(ctx, block)), c.range);
        }
    }
}

// An entry is snapped down to the step before its range is judged: at step 5, 30004 becomes 30000
// and is accepted, while 30005 stays as it is and is refused. Decimals are cut, not rounded, so
// 99.99 is stored as 99.9. A refusal leaves the field as it was.
TEST(SettingsTovkPage, TypedValuesTakenIntoTheBlock)
{
    struct Case {
        int code;
        int ct;
        int control;
        const char* text;
        bool ok;
        double stored;           // what the field holds afterwards
        const char* message;     // part of the message on refusal
    };
    const Case cases[] = {
        {43, 5, 2347, "300", true, 300, ""},
        {43, 5, 2347, "310", true, 300, ""},
        {43, 5, 2347, "1625", false, 25, "between 25 and 1600"},
        {47, 5, 2347, "1003", true, 200, ""},        // snapped to 1000, stored on the 1 A base
        {47, 5, 2348, "30004", true, 6000, ""},
        {47, 5, 2348, "30005", false, 5, "between 5 and 30000"},
        {47, 0, 2347, "1003", true, 1003, ""},
        {42, 5, 2347, "3", false, 5, "between 5 and 6000"},
        {42, 5, 2347, "x", false, 5, "integer"},
        {42, 5, 1192, "256", false, 1, "between 0 and 255"},
        {42, 5, 1192, "0", true, 0, ""},
        {42, 5, 1219, "99", true, 99, ""},
        {42, 5, 1219, "100", false, 50, "between 0 and 99"},
        {42, 5, 2265, "5.1", false, 5.0, "between 0.1 and 5"},
        {42, 5, 2265, "0.35", true, 0.3, ""},
        {42, 5, 2266, "12.345", true, 12.34, ""},
        {42, 5, 2266, "0", false, 0.01, "between 0.01 and 300"},
        {42, 5, 2266, "1,5", false, 0.01, "number"},
        {42, 5, 2273, "99.99", true, 99.9, ""},
        {42, 5, 1209, "0", false, 1, "between 1 and 65000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.control << " '" << c.text << "'");
        const ModelContext ctx = tovk(c.code, c.ct);
        CInfoSetting block(ctx);
        // Gives the ratios a known start, 25 for model 43 and 5 otherwise, which the refused cases
        // expect to find again.
        block.m_nPhaseCTRatio = block.m_nGroundCTRatio = (c.code == 43 ? 25 : c.code == 47 && c.ct ? 5 : 5);
        // Row 1192 takes its range from this protocol: 1 gives 0 to 255, which the case "256"
        // relies on, while 0 would allow up to 65534.
        block.m_nComProtocol = 1;
        const Row& f = fieldOf(c.control);
        const PageEnv env = envOf(ctx, block);
        const TakeResult r = takeText(f, env, QString::fromLatin1(c.text));
        EXPECT_EQ(r.ok, c.ok);
        if (!c.ok)
            EXPECT_TRUE(r.message.contains(QString::fromLatin1(c.message))) << r.message.toStdString();
        EXPECT_DOUBLE_EQ(stored(f, env), c.stored);
    }
}

TEST(SettingsTovkPage, ShownValuesAndRangeTexts)
{
    const ModelContext ctx = tovk(47, 5);
    CInfoSetting block(ctx);
    const PageEnv page = envOf(ctx, block);
    // Stored on the 1 A base, shown times the factor: 200 * 5 = 1000.
    block.m_nPhaseCTRatio = 200;
    EXPECT_EQ(shownText(fieldOf(2347), page), "1000");
    EXPECT_EQ(unitLabelText(fieldOf(2347), page), ":5A");
    EXPECT_EQ(rangeLabelText(fieldOf(2348), page), "(5~30000)");
    // Whole and half values show that the number of decimals is fixed per row: two for 2266, one
    // for 2273.
    block.m_dTcsAlarmDelay = 1.5;
    EXPECT_EQ(shownText(fieldOf(2266), page), "1.50");
    block.m_dCbWearAlarmLevel = 12.0;
    EXPECT_EQ(shownText(fieldOf(2273), page), "12.0");

    block.m_nComProtocol = 0;
    EXPECT_EQ(rangeLabelText(fieldOf(1192), page), "(1~65534)");
    block.m_nComProtocol = 2;
    EXPECT_EQ(rangeLabelText(fieldOf(1192), page), "(0~255)");
    // COM2's label keeps its text; its check follows the COM2 protocol.
    block.m_nCom2Protocol = 0;
    EXPECT_EQ(rangeLabelText(fieldOf(1193), page), "(0~255)");
    EXPECT_EQ(limitsOf(fieldOf(1193), page).max, 65534);

    // Single-digit values, so that a missing leading zero would change the text.
    block.m_nYear = 2024;
    block.m_nMonth = 3;
    block.m_nDay = 7;
    block.m_nHour = 9;
    block.m_nMinute = 5;
    block.m_nSecond = 1;
    block.m_nMillisecond = 20;
    // Every field at its full width: month and day, hour, minute and second
    // with two digits, milliseconds with three.
    EXPECT_EQ(shownText(fieldOf(1276), page), "2024/03/07");
    EXPECT_EQ(shownText(fieldOf(1279), page), "09:05:01.020");
    block.m_nMonth = 12;
    block.m_nDay = 31;
    block.m_nHour = 23;
    block.m_nMinute = 59;
    block.m_nSecond = 58;
    block.m_nMillisecond = 999;
    EXPECT_EQ(shownText(fieldOf(1276), page), "2024/12/31");
    EXPECT_EQ(shownText(fieldOf(1279), page), "23:59:58.999");
    // Five bytes, so the terminating zero is copied with the four characters.
    std::memcpy(block.m_szPassword, "1234", 5);
    EXPECT_EQ(shownText(fieldOf(1217), page), "1234");
    // The page never takes the password back.
    EXPECT_TRUE(takeText(fieldOf(1217), page, "9999").ok);
    EXPECT_EQ(passwordText(block), "1234");
}

TEST(SettingsTovkPage, CombosAndTheirLists)
{
    const ModelContext ctx = tovk(42);
    CInfoSetting block(ctx);
    SignalTables tables;
    // Must run before the lists are requested, since the environment only carries a pointer to
    // these tables.
    tables.RegisterSignalTables(ctx);
    struct Case {
        int control;
        int language;
        int count;
        const char* first;
    };
    // The same control appears in both languages where its texts differ: language 1 gives "PASIF"
    // where 0 gives "DISABLE", with the same count.
    const Case cases[] = {
        {1306, 1, 2, "PASIF"},  {1306, 0, 2, "DISABLE"},   {2255, 1, 4, "CIKIS_KONTAK_1"},
        {2255, 0, 4, "CONT_OUT_1"}, {1194, 0, 8, "300"},  {1197, 0, 3, "DNP3.0"},
        {1198, 0, 1, "MODBUS"}, {2614, 0, 3, "16*50"},     {2253, 1, 2, "60"},
        {1204, 1, 3, "NEVER"},  {2615, 0, 75, "L_OFF"},
    };
    for (const Case& c : cases) {
        const Row& f = fieldOf(c.control);
        const QStringList l = listEntries(f, envOf(ctx, block, c.language, &tables));
        EXPECT_EQ(l.size(), c.count) << c.control;
        // The count check above does not stop the test, and first() must not be called on an empty
        // list.
        if (!l.isEmpty())
            EXPECT_EQ(l.first(), c.first) << c.control;
    }
    // COM2's one entry stands for the stored value 1.
    const Row& p2 = fieldOf(1198);
    const PageEnv env = envOf(ctx, block);
    block.m_nCom2Protocol = 1;
    EXPECT_EQ(comboIndex(p2, env, 1), 0);
    block.m_nCom2Protocol = 2;
    EXPECT_EQ(comboIndex(p2, env, 1), -1);
    // A stored value outside the list selects nothing.
    block.m_nComBaudRate = 8;
    // The list has 8 entries with indexes 0 to 7, so 8 is the first value past its end.
    EXPECT_EQ(comboIndex(fieldOf(1194), env, 8), -1);
    storeComboIndex(fieldOf(1194), env, 7);
    EXPECT_EQ(block.m_nComBaudRate, 7);
    // The way back uses the same mapping: index 0 is stored as 1, replacing the 2 set above.
    storeComboIndex(p2, env, 0);
    EXPECT_EQ(block.m_nCom2Protocol, 1);
}

} // namespace system_page_test

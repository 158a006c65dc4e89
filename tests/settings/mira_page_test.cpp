/*
 * Checks the two MIRA pages, settings and communication, on device codes 14 to 17: register
 * bindings with their modified bits, typed values, lists, and the rules that enable or hide parts
 * of the port page. A context from mira and a CInfoSetting are joined by envOf, and the page
 * functions then read and write the block through that env. Because the env refers to the block, a
 * test can change a protocol or function field and ask again without building anything new. Option
 * E is varied apart from the model, as it decides whether the network rows are bound and shown.
 */
#include "PageLookup.h"
#include "RowBindings.h"
#include "model/ModelContext.h"
#include "model/maps/InfoSetting.h"
#include "settings/Binder.h"
#include "settings/MiraSystemPage.h"
#include "settings/SheetLayout.h"
#include "sim/model/SimModelImage.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

// Its own namespace: the test files of a folder are compiled together.
namespace mira_page_test {

using namespace settings;

namespace {

// Option E is forced on the model's own; the network block follows it.
ModelContext mira(int code, const char* optionE = "E1")
{
    sim::Identity id;
    id.typeString = model::DeviceCodeToTypeString(code).toStdString();
    id.optionCode = "L0E1T2D1P0O1";
    ModelContext ctx = sim::contextOf(code, id);
    // Written over the E1 that came from the option string. Setting it directly also allows an
    // empty value, which stands for a model with no option E at all.
    ctx.m_strOptionE = QString::fromLatin1(optionE);
    return ctx;
}

PageEnv envOf(const ModelContext& ctx, CInfoSetting& block)
{
    // Holds a pointer to the caller's block, so the block must outlive the env; later changes to
    // its fields are seen through the same env.
    return PageEnv{.ctx = ctx, .block = &block};
}

// The row of a control on either page.
const Row& rowOf(int control)
{
    return pagetest::rowOf({&miraSettingPageTable(), &miraCommPageTable()}, control);
}

using pagetest::groupOf;

// Every row that names a register, with its entry and modified bit.
pagetest::Bindings settingPageExpected()
{
    // Control id, then register, key, scale and modified bit. Year and Hour expect bit 0, so
    // changing the clock marks no block as modified.
    pagetest::Bindings m = {
        {2253, {2668, "Frequency", 1, 0x1}},          {2347, {2677, "PhaseCTRatio", 1, 0x1}},
        {2348, {2678, "GroundCTRatio", 1, 0x1}},      {2266, {2631, "MotorStartCurrent", 0.01, 0x1}},
        {2268, {2632, "MotorStopCurrent", 0.01, 0x1}}, {2255, {2679, "Trip Relay", 1, 0x1}},
        {2265, {2680, "TripPulse", 0.1, 0x2}},        {2220, {2681, "ClosePulse", 0.1, 0x2}},
        {2614, {2519, "WaveformType", 1, 0x4}},       {1219, {2520, "WaveformTrigPos", 1, 0x4}},
        {2615, {2521, "WaveformTrigSour", 1, 0x4}},   {1276, {2512, "Year", 1, 0}},
        {1279, {2515, "Hour", 1, 0}},                 {2611, {2633, "mode", 1, 0x8}},
        {2825, {2634, "record Time", 1, 0x8}},        {2612, {2653, "Function", 1, 0x10}},
        {2613, {2654, "OutputValueSelect", 1, 0x10}}, {2624, {2655, "FullRange", 0.1, 0x10}},
    };
    // Controls and registers of the 16 channels run in step: n = 1 is control 2577 on register
    // 2635, n = 16 is control 2592 on register 2650.
    for (int n = 1; n <= 16; ++n)
        m[2576 + n] = {2634 + n, "Digital Ch", 1, 0x8};
    return m;
}

pagetest::Bindings commPageExpected(const ModelContext& ctx)
{
    pagetest::Bindings m = {
        {1306, {2522, "Function", 1, 0x8}},
        {1192, {2523, "SlaveAddress", 1, 0x8}},
        {1194, {2524, "BPS", 1, 0x8}},
        {1197, {2525, "Protocol", 1, 0x8}},
    };
    // The DNP rows have bit 0x100 of their own, apart from the port's 0x8. Their registers run
    // from 2526 to 2532 while the control ids have gaps, so the two arrays must keep the same
    // order.
    if (ctx.IsVariantC2()) {
        const char* keys[] = {"TxDelay", "LinkConfirm", "LinkRetry", "LinkTimeout",
                              "SBOTimeout", "WriteTimeInterval", "ColdRestart"};
        const int controls[] = {1200, 1204, 1206, 1209, 1211, 1213, 1215};
        for (int i = 0; i < 7; ++i)
            m[controls[i]] = {2526 + i, keys[i], 1, 0x100};
    }
    // With another option E the three network rows are expected to be unbound.
    if (ctx.m_strOptionE == QLatin1String("E1")) {
        m[2411] = {210, "IPAddress", 1, 0x80};
        m[2412] = {214, "NetworkMask", 1, 0x80};
        m[2413] = {218, "Gateway", 1, 0x80};
    }
    return m;
}

} // namespace

TEST(MiraPage, RowsAreTheEntriesOfTheirRegistersWithTheirBits)
{
    for (int code : {14, 15, 16, 17})
        for (const char* optionE : {"E1", "E0", ""}) {
            // The quotes make the empty option visible in a failure message.
            SCOPED_TRACE(testing::Message() << "code " << code << " option E '" << optionE << "'");
            const ModelContext ctx = mira(code, optionE);
            ASSERT_EQ(systemPageKindOf(ctx), SystemPageKind::MIRA);
            CInfoSetting block(ctx);
            // The setting page's expectation takes no context: its rows are the same for the four
            // codes and three options. The communication page's depends on both.
            pagetest::expectRowBindings(miraSettingPageTable(), envOf(ctx, block), settingPageExpected());
            pagetest::expectRowBindings(miraCommPageTable(), envOf(ctx, block), commPageExpected(ctx));
        }
}

TEST(MiraPage, TypedValuesTakenIntoTheBlock)
{
    struct Case {
        int code;
        int control;
        const char* text;
        bool ok;
        // Compared for accepted text alone. A refused case is checked against the value read
        // beforehand, so its -1 or 5 plays no part in the comparison.
        double stored;        // the field afterwards (before: the block's default or 5 for CT ratios)
        const char* message;  // part of the refusal
    };
    // Codes 14 and 15 take a CT ratio in steps of 1, codes 16 and 17 in steps of 5, so 12 stays 12
    // on code 14 but becomes 10 on code 16, and 6004 becomes 6000 on code 17. Decimal rows are cut
    // down to their step too: 0.555 gives 0.55 and 2.97 gives 2.9.
    const Case cases[] = {
        {14, 2347, "12", true, 12, ""},
        {15, 2348, "6000", true, 6000, ""},
        {14, 2347, "0", false, 5, "between 1 and 6000"},
        {16, 2347, "12", true, 10, ""},
        {17, 2348, "6004", true, 6000, ""},
        {17, 2348, "4", false, 5, "between 5 and 6000"},
        {14, 2266, "50.00", true, 50.0, ""},
        {14, 2266, "50.01", false, -1, "between 1 and 50"},
        {14, 2268, "0.555", true, 0.55, ""},
        {14, 2268, "0.09", false, -1, "between 0.1 and 1"},
        {14, 2825, "12000", true, 12000, ""},
        {14, 2825, "12001", false, -1, "between 4 and 12000"},
        {14, 2825, "3", false, -1, "between 4 and 12000"},
        {14, 2624, "3.1", false, -1, "between 0.1 and 3"},
        {14, 2624, "2.97", true, 2.9, ""},
        {14, 1219, "100", false, -1, "between 0 and 99"},
        {14, 2265, "0.35", true, 0.3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.control << " '" << c.text << "'");
        const ModelContext ctx = mira(c.code);
        CInfoSetting block(ctx);
        // 5 is a valid ratio for both ratings, being the lower limit of the 5 A models.
        block.m_nPhaseCTRatio = block.m_nGroundCTRatio = 5;
        const PageEnv env = envOf(ctx, block);
        const Row& r = rowOf(c.control);
        // Must be read before takeText, which writes into the block when it accepts the text.
        const double before = registerValue(r.reg, env);
        const TakeResult t = takeText(r, env, QString::fromLatin1(c.text));
        EXPECT_EQ(t.ok, c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(registerValue(r.reg, env), c.stored);
        } else {
            EXPECT_TRUE(t.message.contains(QString::fromLatin1(c.message))) << t.message.toStdString();
            EXPECT_DOUBLE_EQ(registerValue(r.reg, env), before);
        }
    }
}

TEST(MiraPage, CtRatioTextsFollowTheRating)
{
    for (int code : {14, 15, 16, 17}) {
        const ModelContext ctx = mira(code);
        CInfoSetting block(ctx);
        const PageEnv env = envOf(ctx, block);
        // Codes 14 and 15 are the 1 A models, 16 and 17 the 5 A ones. The rating sets both the
        // lower limit and the unit text.
        const bool oneAmp = code < 16;
        for (int control : {2347, 2348}) {
            SCOPED_TRACE(testing::Message() << code << " " << control);
            EXPECT_EQ(rangeLabelText(rowOf(control), env), oneAmp ? "(1~6000)" : "(5~6000)");
            EXPECT_EQ(unitLabelText(rowOf(control), env), oneAmp ? ":1A" : ":5A");
        }
    }
}

TEST(MiraPage, ListsAndStoredIndexes)
{
    const ModelContext c2 = mira(14);
    const ModelContext c3 = mira(15);
    CInfoSetting block2(c2);
    CInfoSetting block3(c3);
    const PageEnv env2 = envOf(c2, block2);
    const PageEnv env3 = envOf(c3, block3);

    // The protocol lists overlap but don't line up: MODBUS is entry 1 for code 14 and entry 0 for
    // code 15, so an index can't be carried from one model to the other.
    EXPECT_EQ(listEntries(rowOf(1197), env2), QStringList({"DNP3.0", "MODBUS"}));
    EXPECT_EQ(listEntries(rowOf(1197), env3), QStringList({"MODBUS", "IEC870-5-103"}));
    EXPECT_EQ(listEntries(rowOf(2611), env2), QStringList({"CONTINEOUS", "ONE TIME"}));
    EXPECT_EQ(listEntries(rowOf(2614), env2), QStringList({"10*12", "20*6"}));
    EXPECT_EQ(listEntries(rowOf(1194), env2).size(), 7);

    // "IN" is the fourth output value.
    const QStringList outputs = listEntries(rowOf(2613), env2);
    EXPECT_EQ(outputs, QStringList({"IA", "IB", "IC", "IN"}));
    // The index is looked up by its text, then stored. The register must end up holding the list
    // position, 3, which ties the order of the list to the stored value.
    ASSERT_TRUE(storeComboIndex(rowOf(2613), env2, int(outputs.indexOf("IN"))));
    EXPECT_EQ(registerValue(2654, env2), 3);

    // Each channel combo stores into its own channel only.
    ASSERT_TRUE(storeComboIndex(rowOf(2592), env2, 7));
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(registerValue(2634 + n, env2), n == 16 ? 7 : 0) << n;

    // The DCMA output's function has no Turkish entries.
    const PageEnv turkish{.ctx = c2, .block = &block2, .language = 1};
    EXPECT_EQ(listEntries(rowOf(2612), turkish), QStringList({"DISABLE", "ENABLE"}));
    // The port's function and the cold restart do have Turkish entries on this page, so the
    // English list above belongs to that one row and not to the language setting.
    EXPECT_EQ(listEntries(rowOf(1306), turkish), QStringList({"PASIF", "AKTIF"}));
    EXPECT_EQ(listEntries(rowOf(1215), turkish), QStringList({"PASIF", "AKTIF"}));
}

TEST(MiraPage, PortRules)
{
    const Group& dnp = groupOf(miraCommPageTable(), 2371);
    const Group& tcpIp = groupOf(miraCommPageTable(), 2407);
    struct Case {
        int code;
        const char* optionE;
        int function;
        int protocol;
        bool portInputs;   // address, baud rate, protocol enabled
        bool dnpShown;
        bool tcpIpShown;
    };
    // Function 0 disables the port inputs and hides the DNP block, but the TCP/IP block stays, as
    // it follows option E alone. On code 15 protocol 0 is MODBUS, so the DNP block stays hidden
    // there.
    const Case cases[] = {
        {14, "E1", 1, 0, true, true, true},
        {14, "E1", 1, 1, true, false, true},
        {14, "E1", 0, 0, false, false, true},
        {16, "E0", 1, 0, true, true, false},
        {15, "E1", 1, 0, true, false, true},   // variant C3: no DNP link at all
        {17, "E0", 1, 0, true, false, false},
        {17, "", 1, 1, true, false, false},    // the block has no network registers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " '" << c.optionE << "' fn " << c.function << " pr "
                                        << c.protocol);
        const ModelContext ctx = mira(c.code, c.optionE);
        CInfoSetting block(ctx);
        block.m_nComFunction = c.function;
        block.m_nComProtocol = c.protocol;
        const PageEnv env = envOf(ctx, block);
        for (int control : {1192, 1194, 1197})
            EXPECT_EQ(isEnabled(rowOf(control), env), c.portInputs) << control;
        // The function combo must stay enabled even when the function is 0, or the port could not
        // be switched on again from the page.
        EXPECT_TRUE(isEnabled(rowOf(1306), env));
        EXPECT_EQ(isOffered(dnp, env), c.dnpShown);
        EXPECT_EQ(isOffered(tcpIp, env), c.tcpIpShown);
    }
    // The setting page has no rules: the DCMA output stays enabled with its function off.
    const ModelContext ctx = mira(14);
    CInfoSetting block(ctx);
    block.m_nDcmaFunction = 0;
    for (int control : {2612, 2613, 2624})
        EXPECT_TRUE(isEnabled(rowOf(control), envOf(ctx, block))) << control;
}

TEST(MiraPage, SlaveAddressRangeFollowsTheProtocol)
{
    const ModelContext ctx = mira(14);
    CInfoSetting block(ctx);
    const PageEnv env = envOf(ctx, block);
    // The env is built once and the protocol changed underneath it, so range text and limit must
    // be worked out anew at each call. The same 256 is refused under MODBUS and accepted under
    // DNP3.0.
    block.m_nComProtocol = 1;   // MODBUS
    // Kept as a copy before the protocol changes, to be compared with the text afterwards.
    const QString modbus = rangeLabelText(rowOf(1192), env);
    EXPECT_FALSE(takeText(rowOf(1192), env, "256").ok);
    block.m_nComProtocol = 0;   // DNP3.0
    EXPECT_NE(rangeLabelText(rowOf(1192), env), modbus);
    EXPECT_TRUE(takeText(rowOf(1192), env, "256").ok);
}

} // namespace mira_page_test

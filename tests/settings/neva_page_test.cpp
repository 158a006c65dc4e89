/*
 * Runs the two NEVA system page tables against a model context and a settings block, and checks
 * bindings, visibility, typed input and label texts. Each test builds a context from a device
 * code, then a CInfoSetting from that context, then a PageEnv that points at the block. Rows are
 * looked up by control number and passed with the env to the page functions. Because the env holds
 * the block's address, a field set on the block later is seen by the next call, and the block has
 * to outlive the env.
 */
#include "PageLookup.h"
#include "framework/RangeHelpers.h"
#include "model/ModelContext.h"
#include "model/SignalTables.h"
#include "model/maps/InfoSetting.h"
#include "settings/Binder.h"
#include "settings/NevaSystemPage.h"
#include "settings/SheetLayout.h"
#include "sim/model/SimModelImage.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

// Its own namespace: the test files of a folder are compiled together.
namespace neva_page_test {

using namespace settings;

namespace {

// The type string is derived from the code, so the identity and the code given to contextOf agree.
// The tests here vary the code and leave the option string at its default.
ModelContext neva(int code, const char* options = "L0E1T2D1P0O1")
{
    sim::Identity id;
    id.typeString = model::DeviceCodeToTypeString(code).toStdString();
    id.optionCode = options;
    return sim::contextOf(code, id);
}

using pagetest::rowOf;
using pagetest::groupOf;

// Stores the address of the block, so the caller keeps the block alive while the env is in use.
// The signal tables stay null except in the digital channel test, whose lists need signal names.
PageEnv envOf(const ModelContext& ctx, CInfoSetting& block, const SignalTables* tables = nullptr)
{
    return PageEnv{.ctx = ctx, .block = &block, .signalTables = tables};
}

// An empty visibility result counts as hidden. A control that the table does not have is not
// reported as hidden: rowOf throws for it.
bool shown(const PageTable& table, int control, const PageEnv& env)
{
    return visibility(rowOf(table, control), env).value_or(false);
}

// The bit comes after the defaulted scale, so a positional entry has to spell out the scale, even
// when it is 1, to reach the bit.
struct Expected {
    int reg;
    const char* key;
    double scale = 1.0;
    std::uint32_t bit;
};

} // namespace

// Every row of both pages reaches the entry of its register with its key,
// scale and modified bit on the second-generation models.
TEST(NevaSystemPage, RowsReachTheirRegisters)
{
    // The key is the control number. The network rows 2411 to 2413 share bit 0x8 with the port
    // rows 1306 to 1197, while TxDelay and ColdRestart have 0x10, so a row's bit can't be inferred
    // from its register range.
    const std::map<int, Expected> page1 = {
        {2253, {2668, "Frequency", 1, 0x1}},         {2219, {2674, "GroundPTPrimary_H", 1, 0x1}},
        {2217, {2675, "GroundPTPrimary_L", 0.1, 0x1}}, {2228, {2676, "GroundPTSecondary", 0.1, 0x1}},
        {2347, {2677, "PhaseCTRatio", 1, 0x1}},      {2266, {2631, "MotorStartCurrent", 0.01, 0x1}},
        {2268, {2632, "MotorStopCurrent", 0.01, 0x1}}, {2265, {2680, "TripPulse", 0.1, 0x2}},
        {2220, {2681, "ClosePulse", 0.1, 0x2}},      {1306, {2522, "Function", 1, 0x8}},
        {1192, {2523, "SlaveAddress", 1, 0x8}},      {1194, {2524, "BPS", 1, 0x8}},
        {1197, {2525, "Protocol", 1, 0x8}},          {1200, {2526, "TxDelay", 1, 0x10}},
        {1215, {2532, "ColdRestart", 1, 0x10}},      {2411, {210, "IPAddress", 1, 0x8}},
        {2412, {214, "NetworkMask", 1, 0x8}},        {2413, {218, "Gateway", 1, 0x8}},
    };
    // Controls 2577 and 2592 are 15 apart, and so are registers 2635 and 2650. Both entries have
    // the same key, so only the register tells the channels apart.
    const std::map<int, Expected> page2 = {
        {2611, {2633, "mode", 1, 0x4}},          {2825, {2634, "record Time", 1, 0x4}},
        {2577, {2635, "Digital Ch", 1, 0x4}},    {2592, {2650, "Digital Ch", 1, 0x4}},
        {2614, {2519, "WaveformType", 1, 0x2}},  {1219, {2520, "WaveformTrigPos", 1, 0x2}},
        {2615, {2521, "WaveformTrigSour", 1, 0x2}},
    };
    // Code 24 is second generation, where the motor current and network rows are shown; the first
    // generation hides them.
    const ModelContext ctx = neva(24);
    ASSERT_EQ(systemPageKindOf(ctx), SystemPageKind::NEVA);
    CInfoSetting block(ctx);
    const PageEnv env = envOf(ctx, block);
    for (const auto& [table, expected] :
         {std::pair{&nevaSystemPage1Table(), &page1}, std::pair{&nevaSystemPage2Table(), &page2}})
        for (const auto& [control, e] : *expected) {
            SCOPED_TRACE(control);
            const Row& r = rowOf(*table, control);
            const CRegEntry* entry = entryOf(r.reg, env);
            // The checks below dereference the entry, so a null ends the whole test here and the
            // rows after it are not checked.
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->m_nAddress, e.reg);
            EXPECT_EQ(entry->m_strName, QString::fromLatin1(e.key));
            EXPECT_DOUBLE_EQ(entry->m_dScale, e.scale);
            EXPECT_EQ(modifiedBit(r, env), e.bit);
        }
}

// What each model of the family shows: the first generation has frequency
// tracking but no clock, network or motor currents; the second the reverse.
TEST(NevaSystemPage, VisibilityByModel)
{
    const auto& t = nevaSystemPage1Table();
    for (int code : {2, 3, 22, 23, 24, 25}) {
        SCOPED_TRACE(code);
        const ModelContext ctx = neva(code);
        ASSERT_EQ(systemPageKindOf(ctx), SystemPageKind::NEVA);
        CInfoSetting block(ctx);
        const PageEnv env = envOf(ctx, block);
        // The threshold fits this list of codes: 2 and 3 are first generation, 22 to 25 second.
        const bool second = code >= 22;
        EXPECT_EQ(shown(t, 2243, env), !second);
        EXPECT_EQ(shown(t, 2266, env), second);
        EXPECT_EQ(shown(t, 2268, env), second);
        EXPECT_EQ(isOffered(groupOf(t, 2395), env), second);
        EXPECT_EQ(isOffered(groupOf(t, 2407), env), second);
        EXPECT_TRUE(shown(t, 2219, env));
        EXPECT_TRUE(shown(t, 2217, env));
        // On the other system pages 2348 is the ground CT ratio. This page has no such row for any
        // model, so the lookup throws instead of returning a hidden row.
        EXPECT_THROW(rowOf(t, 2348), std::runtime_error);
    }
}

// The protocol list follows the variant; the DNP link shows only while COM
// is on with DNP, and never on a variant-C3 model.
TEST(NevaSystemPage, ProtocolListAndDnpBlock)
{
    const auto& t = nevaSystemPage1Table();
    const Row& protocol = rowOf(t, 1197);
    const Group& dnp = groupOf(t, 2371);
    struct Case {
        int code;
        QStringList list;
        int function, protocol;
        bool dnpShown;
        const char* range;
    };
    // The address range follows the protocol and not the port state: code 24 with function 0 and
    // protocol 0 still reads (1~65534), although its DNP block is hidden. Code 25 reads (1~255)
    // for both protocol values.
    const Case cases[] = {
        {24, {"DNP3.0", "MODBUS"}, 1, 0, true, "(1~65534)"},
        {24, {"DNP3.0", "MODBUS"}, 1, 1, false, "(1~255)"},
        {24, {"DNP3.0", "MODBUS"}, 0, 0, false, "(1~65534)"},
        {2, {"DNP3.0", "MODBUS"}, 1, 0, true, "(1~65534)"},
        {25, {"MODBUS", "IEC870-5-103"}, 1, 0, false, "(1~255)"},
        {25, {"MODBUS", "IEC870-5-103"}, 1, 1, false, "(1~255)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " fn " << c.function << " protocol " << c.protocol);
        const ModelContext ctx = neva(c.code);
        CInfoSetting block(ctx);
        // Written straight into the block, past the page's own store functions, so the test covers
        // only what the page derives from the two values.
        block.m_nComFunction = c.function;
        block.m_nComProtocol = c.protocol;
        const PageEnv env = envOf(ctx, block);
        EXPECT_EQ(listEntries(protocol, env), c.list);
        EXPECT_EQ(isOffered(dnp, env), c.dnpShown);
        EXPECT_EQ(rangeLabelText(rowOf(t, 1192), env), QString::fromLatin1(c.range));
        EXPECT_EQ(isEnabled(rowOf(t, 1194), env), c.function != 0);
    }
}

// Typed values: the ground PT primary in its two parts (the low part snapped
// to 0.1 V so display, block and register agree), CT ratio by rating, the
// motor currents and the record time.
TEST(NevaSystemPage, TypedValuesTakenIntoTheBlock)
{
    // For an accepted text only stored is compared, for a refused one only the message, so the 0
    // in the refused cases has no meaning.
    struct Case {
        int code;
        int control;
        const char* text;
        bool ok;
        double stored;
        QString message = {};
    };
    // Accepted values are cut down to the step, not rounded: 12.56 is kept as 12.5, 110.07 as
    // 110.0 and 0.255 as 0.25. Values outside the range are refused, not clamped: 1000 fails
    // against 999.9. The two motor currents differ in their lower limit, since 0.255 is fine for
    // 2268 while 2266 starts at 1.0.
    const Case cases[] = {
        {22, 2219, "13", true, 13},
        {22, 2219, "1001", false, 0, fw::intRangeMessage(0, 1000)},
        {22, 2217, "800", true, 800.0},
        {22, 2217, "12.56", true, 12.5},
        {22, 2217, "1000", false, 0, fw::realRangeMessage(0.0, 999.9)},
        {22, 2228, "49.9", false, 0, fw::realRangeMessage(50.0, 250.0)},
        {22, 2228, "110.07", true, 110.0},
        {22, 2347, "6000", true, 6000},        // 1 A: step 1
        {24, 2347, "1003", true, 1000},        // 5 A: step 5
        {24, 2347, "4", false, 0, fw::intRangeMessage(5, 6000)},
        {22, 2266, "50.01", false, 0, fw::realRangeMessage(1.0, 50.0)},
        {22, 2268, "0.255", true, 0.25},
        {22, 2825, "3", false, 0, fw::intRangeMessage(4, 10000)},
        {22, 2825, "10001", false, 0, fw::intRangeMessage(4, 10000)},
        {22, 2825, "10000", true, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.control << " " << c.text);
        const ModelContext ctx = neva(c.code);
        CInfoSetting block(ctx);
        const PageEnv env = envOf(ctx, block);
        // The record time is the one control among these cases that sits on the second page.
        const PageTable& t = c.control == 2825 ? nevaSystemPage2Table() : nevaSystemPage1Table();
        const Row& r = rowOf(t, c.control);
        // Read before the edit, so a refusal can be shown to leave the block unchanged whatever
        // value it started with.
        const double before = registerValue(r.reg, env);
        const TakeResult taken = takeText(r, env, QString::fromLatin1(c.text));
        EXPECT_EQ(taken.ok, c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(registerValue(r.reg, env), c.stored);
        } else {
            EXPECT_DOUBLE_EQ(registerValue(r.reg, env), before);
            EXPECT_EQ(taken.message, c.message);
        }
    }
}

TEST(NevaSystemPage, ShownTextsAndLabels)
{
    const auto& t = nevaSystemPage1Table();
    const ModelContext ctx = neva(23);
    CInfoSetting block(ctx);
    const PageEnv env = envOf(ctx, block);
    block.m_nGroundPTPrimaryHigh = 13;
    for (const auto& [low, text] : {std::pair{7.0, "007.0"}, {800.0, "800.0"}, {12.5, "012.5"}}) {
        block.m_dGroundPTPrimaryLow = low;
        EXPECT_EQ(shownText(rowOf(t, 2217), env), QString::fromLatin1(text));
    }
    EXPECT_EQ(shownText(rowOf(t, 2219), env), "13");
    EXPECT_EQ(unitLabelText(rowOf(t, 2347), env), ":1A");
    EXPECT_EQ(rangeLabelText(rowOf(t, 2347), env), "(1~6000)");
    // The rating comes with the context, so the other rating needs its own context and block. Code
    // 23 is a 1 A model and code 3 a 5 A one, which moves the lower limit from 1 to 5.
    const ModelContext fiveAmp = neva(3);
    CInfoSetting block5(fiveAmp);
    EXPECT_EQ(unitLabelText(rowOf(t, 2347), envOf(fiveAmp, block5)), ":5A");
    EXPECT_EQ(rangeLabelText(rowOf(t, 2347), envOf(fiveAmp, block5)), "(5~6000)");
    EXPECT_EQ(listEntries(rowOf(nevaSystemPage2Table(), 2611), env), QStringList({"CONTINEOUS", "ONE TIME"}));
}

// A channel selection stores only that channel's value; the signal names
// follow the language while the stored indexes stay.
TEST(NevaSystemPage, DigitalChannels)
{
    const auto& t = nevaSystemPage2Table();
    const ModelContext ctx = neva(22);
    CInfoSetting block(ctx);
    SignalTables tables;
    // Filled for the same context before any list is read, as the env holds only the address of
    // the tables.
    tables.RegisterSignalTables(ctx);
    const PageEnv env = envOf(ctx, block, &tables);
    const Row& ch16 = rowOf(t, 2592);
    ASSERT_TRUE(storeComboIndex(ch16, env, 3));
    // Channels count from 0 in the block, so control 2592 is index 15 and the 15 before it must
    // still hold 0.
    for (int ch = 0; ch < 15; ++ch)
        EXPECT_EQ(block.m_anDataLogDigitalCh[ch], 0) << ch;
    EXPECT_EQ(block.m_anDataLogDigitalCh[15], 3);
    const QStringList english = listEntries(ch16, env);
    // Index 3 is the fourth entry, so the list needs more than three for the stored value to name
    // one of them.
    ASSERT_GT(english.size(), 3);
    // The copy points at the same block and tables and differs only in language, so the index
    // stored above is read back through the other names.
    PageEnv turkish = env;
    turkish.language = 1;
    EXPECT_EQ(listEntries(ch16, turkish).size(), english.size());
    EXPECT_EQ(comboIndex(ch16, turkish, int(english.size())), 3);
}

} // namespace neva_page_test

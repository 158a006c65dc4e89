/*
 * Checks the DARO system page against the six device codes that use it: which register a row
 * reaches, which blocks and lists a model offers, how typed text becomes a stored value, and which
 * modified bit a row sets. The tests share one pattern: daro builds the context, a CInfoSetting is
 * made from it, and a PageEnv joins the two for the page functions. Those functions read the
 * block's current fields, so a test sets the port or the starting values first and then asks.
 * Expected register bindings come from expectedRows, which starts from a common set and adds rows
 * by generation, option E and variant.
 */
#include "PageLookup.h"
#include "RowBindings.h"
#include "model/ModelContext.h"
#include "model/ProtectionElements.h"
#include "model/SignalTables.h"
#include "model/maps/InfoSetting.h"
#include "settings/Binder.h"
#include "settings/DaroSystemPage.h"
#include "settings/SheetLayout.h"
#include "sim/model/SimModelImage.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>

// Its own namespace: the test files of a folder are compiled together.
namespace daro_page_test {

using namespace settings;

namespace {

// fileYear: settings from before 2010 keep the option E they name.
ModelContext daro(int code, const char* options = "L0E1T2D1P1O1", bool frequencyTracking = false,
                  int fileYear = 2010)
{
    sim::Identity id;
    id.typeString = model::DeviceCodeToTypeString(code).toStdString();
    id.optionCode = options;
    ModelContext ctx = sim::contextOf(code, id);
    // The year has to be in place before the option code is applied, since it decides whether the
    // option E named in the string is kept. The options are applied again here because contextOf
    // ran before the year was set.
    ctx.m_nFileYear = fileYear;
    model::ApplyOptionCode(ctx);
    // Set last, so the caller's choice stands whatever applying the options does.
    ctx.m_bHasFrequencyTracking = frequencyTracking;
    return ctx;
}

const Row& rowOf(int control)
{
    return pagetest::rowOf(daroSystemPageTable(), control);
}

const Group& groupOf(int control)
{
    return pagetest::groupOf(daroSystemPageTable(), control);
}

// What every DARO model binds; the generation adds the rest.
pagetest::Bindings expectedRows(const ModelContext& ctx)
{
    // Maps a control id to its register, the key of the entry and, where given, the scale of one
    // stored step. Control 2213 is register 2672 in steps of 0.1.
    pagetest::Bindings m = {
        {2253, {2668, "Frequency"}},           {2231, {2670, "PhasePTConnection"}},
        {2215, {2671, "PhasePTPrimary_H"}},    {2213, {2672, "PhasePTPrimary_L", 0.1}},
        {1286, {2673, "PhasePTSecondary", 0.1}}, {2219, {2674, "GroundPTPrimary_H"}},
        {2217, {2675, "GroundPTPrimary_L", 0.1}}, {2228, {2676, "GroundPTSecondary", 0.1}},
        {2347, {2677, "PhaseCTRatio"}},        {1304, {2682, "Function"}},
        {2236, {2683, "PosUnderVoltVPkp"}},    {2238, {2684, "NegOverVoltPkp"}},
        {1295, {2685, "Delay", 0.01}},         {2265, {2680, "TripPulse", 0.1}},
        {2220, {2681, "ClosePulse", 0.1}},     {1306, {2522, "Function"}},
        {1192, {2523, "SlaveAddress"}},        {1194, {2524, "BPS"}},
        {1197, {2525, "Protocol"}},
    };
    // The generations exclude each other here: the first binds frequency tracking, the later one
    // binds the waveform and clock rows. A row missing from the map is expected to be unbound.
    if (ctx.IsFirstGeneration()) {
        m[2243] = {2669, "FrequencyTracking"};
    } else {
        m[2614] = {2519, "WaveformType"};
        m[1219] = {2520, "WaveformTrigPos"};
        m[2615] = {2521, "WaveformTrigSour"};
        m[1276] = {2512, "Year"};
        m[1279] = {2515, "Hour"};
    }
    // The three address rows start four registers apart and are expected with option E1 alone.
    if (ctx.m_strOptionE == QLatin1String("E1")) {
        m[2411] = {210, "IPAddress"};
        m[2412] = {214, "NetworkMask"};
        m[2413] = {218, "Gateway"};
    }
    if (ctx.IsVariantC2()) {
        const char* keys[] = {"TxDelay",    "LinkConfirm",       "LinkRetry",  "LinkTimeout",
                              "SBOTimeout", "WriteTimeInterval", "ColdRestart"};
        const int controls[] = {1200, 1204, 1206, 1209, 1211, 1213, 1215};
        // Registers run on from 2526 while the control ids have gaps, so keys and controls are
        // paired by position and must be reordered together. For i = 3, control 1209 is register
        // 2529, LinkTimeout.
        for (int i = 0; i < 7; ++i)
            m[controls[i]] = {2526 + i, keys[i]};
    }
    return m;
}

} // namespace

// Each row reaches the entry of its register on every model of the page;
// rows the model lacks are unbound and never shown. (The first generation
// holds the network registers but the page hides their block.)
TEST(DaroSystemPage, RowsAreTheEntriesOfTheirRegisters)
{
    for (int code : {4, 5, 26, 27, 28, 29}) {
        SCOPED_TRACE(code);
        const ModelContext ctx = daro(code);
        // Stops here if the code no longer belongs to this page, as the binding checks would then
        // mean nothing.
        ASSERT_EQ(systemPageKindOf(ctx), SystemPageKind::DARO);
        CInfoSetting block(ctx);
        // The env points at the block, so the block must stay alive as long as the env is used.
        const PageEnv env{.ctx = ctx, .block = &block};
        const auto expected = expectedRows(ctx);
        pagetest::expectRowBindings(daroSystemPageTable(), env, expected);
    }
}

// Control(id) finds one widget per id, so no id may stand twice on the page.
TEST(DaroSystemPage, EveryControlIdOnce)
{
    // Group boxes, controls, labels, range labels and unit labels share one id space, so they are
    // counted together. Id 0 means the row has no such label and may repeat.
    std::map<int, int> seen;
    for (const Group& g : daroSystemPageTable().groups) {
        ++seen[g.control];
        for (const Row& r : g.rows)
            for (int id : {r.control, r.label, r.rangeLabel, r.unitLabel})
                if (id != 0)
                    ++seen[id];
    }
    for (const auto& [id, count] : seen)
        EXPECT_EQ(count, 1) << id;
}

// What each model shows: the first generation has frequency tracking but no
// clock, waveform or network; the second hides tracking even where its
// layout holds it; option E0 takes the network block away.
TEST(DaroSystemPage, BlocksShownByModelAndOption)
{
    struct Case {
        int code;
        const char* options;
        bool tracking, clock, waveform, network;
    };
    const Case cases[] = {
        {4, "L0E1T2D1P1O1", true, false, false, false},
        {5, "L0E1T2D1P0O1", true, false, false, false},
        {26, "L0E1T2D1P1O1", false, true, true, true},
        {29, "L0E1T2D1P2O1", false, true, true, true},
        {27, "L0E0T2D1P1O1", false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Tracking is switched on for each case, so a false in the table shows that the page hides
        // the row by model and not for want of the feature. The year 2009 keeps the option E as
        // written; without it the E0 case might not be an E0 model.
        const ModelContext ctx = daro(c.code, c.options, true, 2009);
        CInfoSetting block(ctx);
        const PageEnv env{.ctx = ctx, .block = &block};
        // Compared as an optional, so a rule that gives no answer fails too instead of passing for
        // hidden.
        EXPECT_EQ(visibility(rowOf(2243), env), std::optional<bool>(c.tracking));
        EXPECT_EQ(isOffered(groupOf(2395), env), c.clock);
        EXPECT_EQ(isOffered(groupOf(2415), env), c.waveform);
        EXPECT_EQ(isOffered(groupOf(2407), env), c.network);
        // This group is offered in each of the cases, whatever the generation or option.
        EXPECT_TRUE(isOffered(groupOf(1294), env));
    }
}

TEST(DaroSystemPage, ListsAndLabelsByModel)
{
    struct Case {
        int code;
        const char* protocols;
        const char* ctUnit;
        const char* ctRange;
    };
    // The same list position can mean different protocols: entry 1 is MODBUS on code 26 but
    // IEC870-5-103 on code 27. The CT unit and the lower limit go together, 1 with ":1[A]" and 5
    // with ":5[A]".
    const Case cases[] = {
        {4, "DNP3.0,MODBUS,IEC870-5-103", ":1[A]", "(1~6000)"},
        {5, "DNP3.0,MODBUS,IEC870-5-103", ":5[A]", "(5~6000)"},
        {26, "DNP3.0,MODBUS", ":1[A]", "(1~6000)"},
        {27, "MODBUS,IEC870-5-103", ":1[A]", "(1~6000)"},
        {28, "DNP3.0,MODBUS", ":5[A]", "(5~6000)"},
        {29, "MODBUS,IEC870-5-103", ":5[A]", "(5~6000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const ModelContext ctx = daro(c.code);
        CInfoSetting block(ctx);
        // Lists without Turkish entries stay English in Turkish.
        const PageEnv env{.ctx = ctx, .block = &block, .language = 1};
        EXPECT_EQ(listEntries(rowOf(1197), env).join(u','), QString::fromLatin1(c.protocols));
        EXPECT_EQ(unitLabelText(rowOf(2347), env), QString::fromLatin1(c.ctUnit));
        EXPECT_EQ(rangeLabelText(rowOf(2347), env), QString::fromLatin1(c.ctRange));
        EXPECT_EQ(listEntries(rowOf(2231), env).join(u','), "WYE,DELTA");
        for (int control : {1306, 1304, 1215, 2243})
            EXPECT_EQ(listEntries(rowOf(control), env).join(u','), "DISABLE,ENABLE") << control;
    }
}

// The DNP block is hidden, not disabled, unless the port is on with DNP.
TEST(DaroSystemPage, DnpBlockFollowsThePort)
{
    struct Case {
        int code, function, protocol;
        bool shown;
    };
    // Protocol 0 is DNP3.0 on both codes used here. The block needs function 1 and protocol 0
    // together; on code 4, protocol 2 is IEC870-5-103 and hides it.
    const Case cases[] = {
        {26, 1, 0, true}, {26, 0, 0, false}, {26, 1, 1, false}, {4, 1, 0, true}, {4, 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.function << " " << c.protocol);
        const ModelContext ctx = daro(c.code);
        CInfoSetting block(ctx);
        block.m_nComFunction = c.function;
        block.m_nComProtocol = c.protocol;
        const PageEnv env{.ctx = ctx, .block = &block};
        EXPECT_EQ(isOffered(groupOf(2371), env), c.shown);
        EXPECT_EQ(visibility(rowOf(1209), env), std::optional<bool>(c.shown));
        // Hiding and disabling are separate answers: the link timeout row stays enabled even while
        // it is hidden. The slave address is the other way round and is disabled by the function
        // alone, whatever the protocol.
        EXPECT_TRUE(isEnabled(rowOf(1209), env));
        EXPECT_EQ(isEnabled(rowOf(1192), env), c.function != 0);
    }
}

TEST(DaroSystemPage, TypedValuesTakenIntoTheBlock)
{
    // Accepted text is cut down to the row's step, not rounded: 45.67 is stored as 45.6, 12.345 as
    // 12.34, and on code 28 a CT ratio of 1003 becomes 1000, a multiple of 5. A value outside the
    // range is refused and the field keeps what it had.
    struct Case {
        int code;
        int control;
        const char* text;
        bool ok;
        double stored;        // the field afterwards
        const char* shown;    // what the control shows then
        const char* message;  // part of the message on refusal
    };
    // Fields start at: primaries 13 and 800.0, secondaries 110.0, CT ratio
    // 100, fuse delay 1.00, pickups 20.
    const Case cases[] = {
        {26, 2213, "45.67", true, 45.6, "045.6", ""},
        {26, 2217, "45.67", true, 45.6, "045.6", ""},   // snapped as the phase's is
        {26, 2217, "7", true, 7.0, "007.0", ""},
        {26, 2213, "1000", false, 800.0, "800.0", "between 0"},
        {26, 2215, "1000", true, 1000, "1000", ""},
        {26, 2219, "1001", false, 13, "13", "between 0 and 1000"},
        {26, 1286, "49.9", false, 110.0, "110.0", "between 50"},
        {26, 2228, "250.05", true, 250.0, "250.0", ""},
        {26, 2238, "171", false, 20, "20", "between 5 and 170"},
        {26, 2236, "5", true, 5, "5", ""},
        {26, 1295, "12.345", true, 12.34, "12.34", ""},
        {26, 1295, "60.01", false, 1.0, "1.00", "between 0"},
        {28, 2347, "1003", true, 1000, "1000", ""},
        {28, 2347, "4", false, 100, "100", "between 5 and 6000"},
        {26, 2347, "0", false, 100, "100", "between 1 and 6000"},
        {26, 1192, "256", false, 1, "1", "between"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.control << " '" << c.text << "'");
        const ModelContext ctx = daro(c.code);
        CInfoSetting block(ctx);
        // Known starting values, needed because the refused cases expect exactly these back. Phase
        // and ground fields start alike, so one description covers both.
        block.m_nPhasePTPrimaryHigh = block.m_nGroundPTPrimaryHigh = 13;
        block.m_dPhasePTPrimaryLow = block.m_dGroundPTPrimaryLow = 800.0;
        block.m_dPhasePTSecondary = block.m_dGroundPTSecondary = 110.0;
        block.m_nPhaseCTRatio = 100;
        block.m_dPtFuseDelay = 1.0;
        block.m_nPtFusePosUnderVoltPickup = block.m_nPtFuseNegOverVoltPickup = 20;
        block.m_nComSlaveAddress = 1;
        // Protocol 1 is MODBUS on code 26. It is fixed here because the case that types 256 as a
        // slave address expects a refusal.
        block.m_nComProtocol = 1;
        const PageEnv env{.ctx = ctx, .block = &block};
        const Row& r = rowOf(c.control);
        const TakeResult t = takeText(r, env, QString::fromLatin1(c.text));
        EXPECT_EQ(t.ok, c.ok);
        if (!c.ok)
            EXPECT_TRUE(t.message.contains(QString::fromLatin1(c.message))) << t.message.toStdString();
        // Read back through the register and not from takeText's result, so this proves what the
        // block holds. The shown text is checked separately because it has a fixed width: 7
        // appears as "007.0".
        EXPECT_DOUBLE_EQ(registerValue(r.reg, env), c.stored);
        EXPECT_EQ(shownText(r, env), QString::fromLatin1(c.shown));
    }
}

TEST(DaroSystemPage, ModifiedBitOfEachBlock)
{
    const ModelContext ctx = daro(26);
    CInfoSetting block(ctx);
    const PageEnv env{.ctx = ctx, .block = &block};
    // A bit stands for a block of rows, not for a single field. The pulses share 0x2 with the
    // waveform rows, and the network address shares 0x8 with the port, while the DNP delay has
    // 0x10 to itself in this table.
    const std::pair<int, std::uint32_t> cases[] = {
        {2253, 0x1}, {2231, 0x1}, {2213, 0x1}, {2217, 0x1},   {2347, 0x1},  {1304, 0x4},
        {2236, 0x4}, {2238, 0x4}, {1295, 0x4}, {2265, 0x2},   {2220, 0x2},  {2614, 0x2},
        {1219, 0x2}, {1217, 0x100}, {1306, 0x8}, {1197, 0x8}, {1200, 0x10}, {2411, 0x8},
    };
    for (const auto& [control, bit] : cases)
        EXPECT_EQ(modifiedBit(rowOf(control), env), bit) << control;
}

// Option P chooses the logic-signal list the trigger source offers.
TEST(DaroSystemPage, TriggerSourceFollowsOptionP)
{
    QStringList lists[2];
    int i = 0;
    // The strings differ in the digit after P alone, so a difference between the lists can come
    // from nothing else.
    for (const char* options : {"L0E1T2D1P1O1", "L0E1T2D1P2O1"}) {
        const ModelContext ctx = daro(28, options);
        CInfoSetting block(ctx);
        SignalTables tables;
        // The tables are registered for this context before the env hands them to the page, which
        // takes the trigger list from them.
        tables.RegisterSignalTables(ctx);
        const PageEnv env{.ctx = ctx, .block = &block, .signalTables = &tables};
        lists[i] = listEntries(rowOf(2615), env);
        // Needed beside the comparison after the loop: one empty and one filled list would count
        // as different there.
        EXPECT_FALSE(lists[i].isEmpty()) << options;
        ++i;
    }
    EXPECT_NE(lists[0], lists[1]);
}

} // namespace daro_page_test

/*
 * Runs the RUNA system page table over the device codes it serves and checks register bindings, CT
 * ratio conversion, the protocol list with its DNP group, and the network block. A helper builds
 * the context, a CInfoSetting is built from it, and a PageEnv points at that block. Typed text
 * goes in through takeText and is read back with registerValue, while other cases write block
 * fields directly and check what the page shows. Since the env holds the block's address, such
 * writes take effect even after the env is made.
 */
#include "PageLookup.h"
#include "RowBindings.h"
#include "model/ModelContext.h"
#include "model/maps/InfoSetting.h"
#include "settings/Binder.h"
#include "settings/RunaSystemPage.h"
#include "settings/SheetLayout.h"
#include "sim/model/SimModelImage.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

// Its own namespace: the test files of a folder are compiled together.
namespace runa_page_test {

using namespace settings;

namespace {

// The CT secondary enters through the identity, while the DNP flag is overwritten on the finished
// context. Both have to be settled before a block is built from the result.
ModelContext runa(int code, const char* options = "L0E1T2D1P0O1", int ctSecondary = 0, bool dnpLayout = true)
{
    sim::Identity id;
    id.typeString = model::DeviceCodeToTypeString(code).toStdString();
    id.optionCode = options;
    id.ctSecondary = std::uint16_t(ctSecondary);
    ModelContext ctx = sim::contextOf(code, id);
    ctx.m_bHasDnpLinkSettings = dnpLayout;
    return ctx;
}

// Looks the control up in this page's table. The shared lookup throws for a control it can't find,
// so callers use the reference without a null check.
const Row& rowOf(int control)
{
    return pagetest::rowOf(runaSystemPageTable(), control);
}

// A control number picks the whole group: 2371 gives the DNP link and 2407 the TCP/IP block.
const Group& groupOf(int control)
{
    return pagetest::groupOf(runaSystemPageTable(), control);
}

// The binding test asserts that each code here is served by the RUNA page. It runs a code with two
// option strings and both DNP settings, so the 22 codes make 88 passes and a new code adds four.
const int kFamily[] = {6, 7, 8, 9, 10, 11, 12, 13, 18, 19, 20, 21, 30, 31, 32, 33, 34, 35, 36, 37, 45, 46};
// Models with a DNP link; the TOVL ones only with the DNP layout.
const std::set<int> kDnpCodes = {6, 8, 10, 12, 18, 20, 34, 36, 45};
// For these two the layout flag decides, whereas the codes in kDnpCodes are expected to have the
// link rows whether the flag is set or not.
const std::set<int> kDnpLayoutCodes = {30, 32};

} // namespace

// Each row reaches the entry of its register on every model of the family;
// rows whose register the model lacks are not bound and not shown.
TEST(RunaSystemPage, RowsAreTheEntriesOfTheirRegisters)
{
    const pagetest::Bindings common = {
        {2253, {2668, "Frequency"}},       {2347, {2677, "PhaseCTRatio"}},
        {2348, {2678, "GroundCTRatio"}},   {2255, {2679, "Trip Relay"}},
        {2265, {2680, "TripPulse", 0.1}},  {2220, {2681, "ClosePulse", 0.1}},
        {2614, {2519, "WaveformType"}},    {1219, {2520, "WaveformTrigPos"}},
        {2615, {2521, "WaveformTrigSour"}}, {1276, {2512, "Year"}},
        {1279, {2515, "Hour"}},            {1306, {2522, "Function"}},
        {1192, {2523, "SlaveAddress"}},    {1194, {2524, "BPS"}},
        {1197, {2525, "Protocol"}},
    };
    const pagetest::Bindings dnp = {
        {1200, {2526, "TxDelay"}},    {1204, {2527, "LinkConfirm"}},       {1206, {2528, "LinkRetry"}},
        {1209, {2529, "LinkTimeout"}}, {1211, {2530, "SBOTimeout"}},       {1213, {2531, "WriteTimeInterval"}},
        {1215, {2532, "ColdRestart"}},
    };
    const pagetest::Bindings tcpIp = {
        {2411, {210, "IPAddress"}}, {2412, {214, "NetworkMask"}}, {2413, {218, "Gateway"}},
    };
    for (int code : kFamily)
        for (const char* options : {"L0E1T2D1P0O1", "L0E0T2D1P0O1"})
            for (bool dnpLayout : {true, false}) {
                SCOPED_TRACE(testing::Message() << "code " << code << " " << options << " dnp " << dnpLayout);
                const ModelContext ctx = runa(code, options, 0, dnpLayout);
                ASSERT_EQ(systemPageKindOf(ctx), SystemPageKind::RUNA);
                CInfoSetting block(ctx);
                const PageEnv env{.ctx = ctx, .block = &block};
                // Starts from the 15 common rows and adds 7 for DNP and 3 for the network. Code 8
                // with E1 expects all 25 whatever the flag; code 30 with E0 and the flag off
                // expects only the 15.
                pagetest::Bindings expected = common;
                if (kDnpCodes.count(code) || (dnpLayout && kDnpLayoutCodes.count(code)))
                    expected.insert(dnp.begin(), dnp.end());
                // Index 3 is the digit after E, as in L0E1T2D1P0O1, so an option string used here
                // must keep E in second place.
                if (options[3] == '1')
                    expected.insert(tcpIp.begin(), tcpIp.end());
                pagetest::expectRowBindings(runaSystemPageTable(), env, expected);
            }
}

// The CT ratios: range, step, texts and the 1 A base of the selectable-CT
// models, for both ratios.
TEST(RunaSystemPage, CtRatioRangeFollowsTheModelAndTheCtSecondary)
{
    struct Case {
        int code;
        int ctSecondary;
        const char* typed;
        bool ok;
        int stored;
        const char* range;
        const char* unit;
    };
    // Typed ratios are cut down to the step: 310 at step 25 becomes 300. Code 45 with a secondary
    // of 5 cuts 1003 to 1000 and stores 1000 / 5 = 200, and 30000 on code 46 is stored as 6000. A
    // secondary of 1 gives the same 5 A range as 5 does, while 0 leaves code 45 with the 1 A range
    // and no division.
    const Case cases[] = {
        {10, 0, "310", true, 300, "(25~1600)", ":150mV"},
        {11, 0, "24", false, 0, "(25~1600)", ":150mV"},
        {12, 0, "1600", true, 1600, "(25~1600)", ":22.5mV"},
        {13, 0, "1625", false, 0, "(25~1600)", ":22.5mV"},
        {6, 0, "7", true, 7, "(1~6000)", ":1A"},
        {35, 0, "0", false, 0, "(1~6000)", ":1A"},
        {8, 0, "12", true, 10, "(5~6000)", ":5A"},
        {21, 0, "4", false, 0, "(5~6000)", ":5A"},
        {45, 0, "7", true, 7, "(1~6000)", ":1A"},
        {45, 5, "1003", true, 200, "(5~30000)", ":5A"},
        {46, 1, "30000", true, 6000, "(5~30000)", ":5A"},
        {46, 5, "4", false, 0, "(5~30000)", ":5A"},
    };
    for (const Case& c : cases)
        for (int control : {2347, 2348}) {
            SCOPED_TRACE(testing::Message() << "code " << c.code << " ct " << c.ctSecondary << " control "
                                            << control << " typed " << c.typed);
            const ModelContext ctx = runa(c.code, "L0E1T2D1P0O1", c.ctSecondary);
            CInfoSetting block(ctx);
            const PageEnv env{.ctx = ctx, .block = &block};
            const Row& row = rowOf(control);
            EXPECT_EQ(rangeLabelText(row, env), QString::fromLatin1(c.range));
            EXPECT_EQ(unitLabelText(row, env), QString::fromLatin1(c.unit));
            // Kept so that a refused text can be shown to leave the stored ratio alone.
            const int before = int(registerValue(row.reg, env));
            const TakeResult r = takeText(row, env, QString::fromLatin1(c.typed));
            EXPECT_EQ(r.ok, c.ok);
            EXPECT_EQ(registerValue(row.reg, env), c.ok ? c.stored : before);
            // The bit belongs to the row and not to the outcome of the edit, so it reads 0x1 after
            // a refusal as well.
            EXPECT_EQ(modifiedBit(row, env), 0x1u);
        }
}

// The reverse of the division made when a ratio is typed: a stored 120 is shown as 120 * 5 = 600
// with a secondary of 5, and as 120 when the secondary is 0.
TEST(RunaSystemPage, SelectableCtShowsTheStoredRatioOnItsSecondary)
{
    for (int ct : {0, 5}) {
        const ModelContext ctx = runa(45, "L0E1T2D1P0O1", ct);
        CInfoSetting block(ctx);
        const PageEnv env{.ctx = ctx, .block = &block};
        block.m_nPhaseCTRatio = 120;
        EXPECT_EQ(shownText(rowOf(2347), env), ct ? "600" : "120");
    }
    // A fixed 5 A model shows what it stores.
    const ModelContext ctx = runa(8);
    CInfoSetting block(ctx);
    const PageEnv env{.ctx = ctx, .block = &block};
    block.m_nGroundCTRatio = 120;
    EXPECT_EQ(shownText(rowOf(2348), env), "120");
}

// The protocol list follows the variant; the DNP link shows only while the
// port is on with DNP, and never on a variant-C3 model.
TEST(RunaSystemPage, ProtocolListAndDnpLinkFollowTheVariant)
{
    struct Case {
        int code;
        int function;
        int protocol;
        bool dnpShown;
    };
    // Function 1 with protocol 0 opens the DNP link on codes 8 and 45 but not on 9 and 46, so the
    // two values alone don't decide it. On code 8, turning the port off or choosing protocol 1
    // hides the link.
    const Case cases[] = {
        {8, 1, 0, true}, {8, 0, 0, false}, {8, 1, 1, false}, {45, 1, 0, true},
        {9, 1, 0, false}, {9, 1, 1, false}, {46, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " function " << c.function << " protocol "
                                        << c.protocol);
        const ModelContext ctx = runa(c.code);
        CInfoSetting block(ctx);
        const PageEnv env{.ctx = ctx, .block = &block};
        block.m_nComFunction = c.function;
        block.m_nComProtocol = c.protocol;
        const QStringList protocols = listEntries(rowOf(1197), env);
        // The expected list is chosen by the context's own variant flag, so the cases don't have
        // to state it.
        if (ctx.IsVariantC3())
            EXPECT_EQ(protocols, QStringList({"MODBUS", "IEC870-5-103"}));
        else
            EXPECT_EQ(protocols, QStringList({"DNP3.0", "MODBUS"}));
        EXPECT_EQ(isOffered(groupOf(2371), env), c.dnpShown);
        // Shown means usable: the box and its inputs are enabled.
        if (c.dnpShown) {
            EXPECT_TRUE(holds(groupOf(2371).enable, env));
            EXPECT_TRUE(isEnabled(rowOf(1200), env));
        }
        // The slave address depends on the port function alone: it stays enabled on code 8 with
        // protocol 1, where the DNP link is hidden.
        EXPECT_EQ(isEnabled(rowOf(1192), env), c.function != 0);
    }
}

// The TCP/IP block shows with a network option; an edit stores the four
// octets (first octet in the highest register) and counts as a COM change.
TEST(RunaSystemPage, TcpIpBlockFollowsOptionEAndSetsTheComBit)
{
    struct Case {
        const char* options;
        const char* optionE;  // set after the block is built; null keeps the option's
        bool shown;
    };
    const Case cases[] = {
        {"L0E1T2D1P0O1", nullptr, true},
        {"L0E0T2D1P0O1", nullptr, false},
        {"L0E1T2D1P0O1", "", false},
        {"L0E1T2D1P0O1", "E0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.options << " " << (c.optionE ? c.optionE : "-"));
        ModelContext ctx = runa(20, c.options);
        CInfoSetting block(ctx);
        // The last two cases build the block with E1 and change the option only afterwards. The
        // group is hidden all the same, so its visibility comes from the context and not from the
        // registers the block was built with.
        if (c.optionE)
            ctx.m_strOptionE = QString::fromLatin1(c.optionE);
        const PageEnv env{.ctx = ctx, .block = &block};
        EXPECT_EQ(isOffered(groupOf(2407), env), c.shown);
    }

    const ModelContext ctx = runa(20);
    CInfoSetting block(ctx);
    const PageEnv env{.ctx = ctx, .block = &block};
    const Row& gateway = rowOf(2413);
    ASSERT_TRUE(takeText(gateway, env, "192.168.1.254").ok);
    EXPECT_EQ(registerValue(221, env), 192);
    EXPECT_EQ(registerValue(220, env), 168);
    EXPECT_EQ(registerValue(219, env), 1);
    EXPECT_EQ(registerValue(218, env), 254);
    // The same three controls have bit 0x8 on the NEVA page, so the bit depends on the model
    // family and not on the control number.
    for (int control : {2411, 2412, 2413})
        EXPECT_EQ(modifiedBit(rowOf(control), env), 0x10u) << control;
}

} // namespace runa_page_test

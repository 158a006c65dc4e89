/*
 * Compares the TOVK, TOVB, TOVA, contact and LED page tables with the register, key and scale that
 * each row is expected to reach. Each test builds a context, then a block from it, then an env
 * pointing at the block, and passes the env with a map keyed by control number to
 * pagetest::expectRowBindings. The system pages use fixed maps, while the maps for output records
 * are calculated from the record index and the model. One further test types CT ratios and checks
 * what is stored and shown.
 */
#include "RowBindings.h"
#include "model/ModelContext.h"
#include "model/maps/InfoEasylogic.h"
#include "model/maps/InfoSetting.h"
#include "settings/Binder.h"
#include "settings/ContactLogic.h"
#include "settings/ContactTables.h"
#include "settings/SheetLayout.h"
#include "settings/TovaSystemPage.h"
#include "settings/TovbSystemPage.h"
#include "settings/TovkSystemPage.h"
#include "sim/model/SimModelImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

// Its own namespace: the test files of a folder are compiled together.
namespace page_tables_test {

using namespace settings;

// Every page table against the block map of every model its page serves:
// each row must reach the entry with the register, key and scale the page
// is meant to edit, and the row's kind and decimals must fit that entry.

namespace {

// The DNP flag is overwritten on the finished context, so it holds whatever contextOf chose. It
// has to be set before a block is built, because the block is constructed from the context.
ModelContext modelOf(int code, const char* options, bool dnpLayout = true)
{
    sim::Identity id;
    id.typeString = model::DeviceCodeToTypeString(code).toStdString();
    id.optionCode = options;
    ModelContext ctx = sim::contextOf(code, id);
    ctx.m_bHasDnpLinkSettings = dnpLayout;
    return ctx;
}

// The TOVK system page; the supervision and DNP rows only with the DNP layout.
pagetest::Bindings tovkSystemExpected(bool dnpLayout)
{
    // These 19 rows are expected with either layout. The two ports use the same four keys, the
    // first at registers 2522 to 2525 and the second at 2526 to 2529, so only the register tells
    // them apart.
    pagetest::Bindings m = {
        {2253, {2668, "Frequency"}},       {2347, {2677, "PhaseCTRatio"}},
        {2348, {2678, "GroundCTRatio"}},   {2255, {2679, "Trip Relay"}},
        {2265, {2680, "TripPulse", 0.1}},  {2220, {2681, "ClosePulse", 0.1}},
        {2614, {2519, "WaveformType"}},    {1219, {2520, "WaveformTrigPos"}},
        {2615, {2521, "WaveformTrigSour"}}, {1276, {2512, "Year"}},
        {1279, {2515, "Hour"}},            {1306, {2522, "Function"}},
        {1192, {2523, "SlaveAddress"}},    {1194, {2524, "BPS"}},
        {1197, {2525, "Protocol"}},        {1307, {2526, "Function"}},
        {1193, {2527, "SlaveAddress"}},    {1195, {2528, "BPS"}},
        {1198, {2529, "Protocol"}},
    };
    // Adds 17 rows. The DNP link rows sit at 2530 to 2536, four above their place on the TOVA
    // page, because the second port takes 2526 to 2529 here. The supervision rows follow from
    // 2537.
    if (dnpLayout) {
        const pagetest::Bindings more = {
            {2616, {2537, "Function"}},        {2266, {2538, "AlarmDelay", 0.01}},
            {2617, {2539, "Function"}},        {2267, {2540, "LowCurrent", 0.01}},
            {2268, {2541, "LowCounter"}},      {2269, {2542, "MidCurrent", 0.01}},
            {2270, {2543, "MidCounter"}},      {2271, {2544, "HighCurrent", 0.01}},
            {2272, {2545, "HighCounter"}},     {2273, {2546, "AlarmLevel", 0.1}},
            {1200, {2530, "TxDelay"}},         {1204, {2531, "LinkConfirm"}},
            {1206, {2532, "LinkRetry"}},       {1209, {2533, "LinkTimeout"}},
            {1211, {2534, "SBOTimeout"}},      {1213, {2535, "WriteTimeInterval"}},
            {1215, {2536, "ColdRestart"}},
        };
        // Insert keeps an entry that is already there, so a control listed in both maps would
        // silently keep its first binding. The two lists must not share a control.
        m.insert(more.begin(), more.end());
    }
    return m;
}

// The TOVA system page: no clock, waveform, trip relay or second port.
const pagetest::Bindings kTovaSystemExpected = {
    {2253, {2668, "Frequency"}},      {2243, {2669, "FrequencyTracking"}},
    {2347, {2677, "PhaseCTRatio"}},   {2348, {2678, "GroundCTRatio"}},
    {2265, {2680, "TripPulse", 0.1}}, {2220, {2681, "ClosePulse", 0.1}},
    {1306, {2522, "Function"}},       {1192, {2523, "SlaveAddress"}},
    {1194, {2524, "BPS"}},            {1197, {2525, "Protocol"}},
    {1200, {2526, "TxDelay"}},        {1204, {2527, "LinkConfirm"}},
    {1206, {2528, "LinkRetry"}},      {1209, {2529, "LinkTimeout"}},
    {1211, {2530, "SBOTimeout"}},     {1213, {2531, "WriteTimeInterval"}},
    {1215, {2532, "ColdRestart"}},
};

// Key prefix and first register of output record `index` of a model.
std::pair<QString, int> outputPlacement(const ModelContext& ctx, int index)
{
    // TOVK records take 12 registers each: contacts at index 0 to 4, LEDs at 5 to 10 and user
    // logic from 11. The user logic registers lie below the contacts, although their indexes come
    // last. Index 6 is LED2- at 10108 + 12 = 10120, and index 11 is UserLogic1- at 10000.
    if (ctx.IsTOVK()) {
        if (index < 5)
            return {QStringLiteral("CO%1-").arg(index + 1), 10048 + 12 * index};
        if (index < 11)
            return {QStringLiteral("LED%1-").arg(index - 4), 10108 + 12 * (index - 5)};
        return {QStringLiteral("UserLogic%1-").arg(index - 10), 10000 + 12 * (index - 11)};
    }
    // Output 5 sits above the LEDs' registers, except on TOVB, which has no LEDs.
    const int contacts = ctx.GetContactOutputCount();
    // Records take 11 registers here, so contacts 1 to 4 start at 2533, 2544, 2555 and 2566. On
    // TOVB a fifth follows at 2577; on the other models it is placed at 2686. That fixed number
    // suits one extra contact only: a sixth would get the same register.
    if (index < contacts)
        return {QStringLiteral("CO%1-").arg(index + 1),
                index < 4 || ctx.IsTOVB() ? 2533 + 11 * index : 2686};
    // LED records use the CO prefix too and count again from 1, so CO1- names both the first
    // contact and the first LED. With four contacts, index 5 is the second LED: CO2- at 2587 + 11
    // = 2598. Seven such records fit before the contact inputs begin at 2664.
    const int led = index - contacts;
    return {QStringLiteral("CO%1-").arg(led + 1), 2587 + 11 * led};
}

// Places the rows of one output record relative to its first register. For index 0 on a model
// other than TOVK that register is 2533: logic type at 2533, the eight inputs at 2534 to 2541,
// reset type at 2542 and reset delay at 2543.
pagetest::Bindings logicElementExpected(const ModelContext& ctx, int index)
{
    const auto [prefix, first] = outputPlacement(ctx, index);
    pagetest::Bindings m = {
        {2200, {first, prefix + "Logic Type"}},
        {2201, {first + 9, prefix + "Reset Type"}},
    };
    for (int k = 0; k < 8; ++k)
        m[2192 + k] = {first + 1 + k, prefix + QStringLiteral("Logic Input%1").arg(k + 1)};
    // TOVK has a reset input at offset 10, which moves the delay to offset 11. This is the extra
    // register that makes its records 12 long instead of 11.
    if (ctx.IsTOVK()) {
        m[2202] = {first + 10, prefix + "Reset Input"};
        m[2275] = {first + 11, prefix + "Reset Delay", 0.01};
    } else {
        m[2275] = {first + 10, prefix + "Reset Delay", 0.01};
    }
    return m;
}

// Seven inputs from 10180 on TOVK, four from 2664 elsewhere. Controls and registers advance
// together, so control 3120 on TOVK is Contact In3 at 10182.
pagetest::Bindings contactInputExpected(const ModelContext& ctx)
{
    pagetest::Bindings m;
    for (int k = 0; k < (ctx.IsTOVK() ? 7 : 4); ++k)
        m[3118 + k] = {(ctx.IsTOVK() ? 10180 : 2664) + k, QStringLiteral("Contact In%1").arg(k + 1)};
    return m;
}

// Searches the sheet layout's own page list, so the layout, and not a list of codes kept here,
// decides which models the contact and LED test covers.
bool hasPage(const ModelContext& ctx, SheetPage page)
{
    const auto pages = settingSheetPages(ctx);
    return std::find(pages.begin(), pages.end(), page) != pages.end();
}

} // namespace

// Each code runs with the DNP layout on and off because the expected set changes with it, from 36
// rows to 19.
TEST(PageTables, TovkSystemPageRowsAreTheEntriesOfTheirRegisters)
{
    for (int code : {42, 43, 47})
        for (bool dnp : {true, false}) {
            const ModelContext ctx = modelOf(code, "L0E1T2D1P0O1", dnp);
            // If another page served this code, the comparison below would use the wrong table, so
            // the test stops here.
            ASSERT_EQ(systemPageKindOf(ctx), SystemPageKind::TOVK);
            CInfoSetting block(ctx);
            const PageEnv env{.ctx = ctx, .block = &block};
            SCOPED_TRACE(testing::Message() << "code " << code << " dnp " << dnp);
            pagetest::expectRowBindings(tovkSystemPageTable(), env, tovkSystemExpected(dnp));
        }
}

// One map serves all four codes. It has no protocol, second port or DNP link rows, even though
// modelOf leaves the DNP layout switched on.
TEST(PageTables, TovbSystemPageRowsAreTheEntriesOfTheirRegisters)
{
    const pagetest::Bindings expected = {
        {2253, {2668, "Frequency"}},       {2347, {2677, "PhaseCTRatio"}},
        {2348, {2678, "GroundCTRatio"}},   {2265, {2680, "TripPulse", 0.1}},
        {2220, {2681, "ClosePulse", 0.1}}, {2614, {2519, "WaveformType"}},
        {1219, {2520, "WaveformTrigPos"}}, {2615, {2521, "WaveformTrigSour"}},
        {1276, {2512, "Year"}},            {1279, {2515, "Hour"}},
        {1306, {2522, "Function"}},        {1192, {2523, "SlaveAddress"}},
        {1194, {2524, "BPS"}},
    };
    for (int code : {38, 39, 40, 41}) {
        const ModelContext ctx = modelOf(code, "L0E1T2D1P0O1");
        ASSERT_EQ(systemPageKindOf(ctx), SystemPageKind::TOVB);
        CInfoSetting block(ctx);
        const PageEnv env{.ctx = ctx, .block = &block};
        SCOPED_TRACE(testing::Message() << "code " << code);
        pagetest::expectRowBindings(tovbSystemPageTable(), env, expected);
    }
}

// The CT ratios follow the rating: codes 38 and 39 are 1 A models, 40 and 41 5 A.
TEST(PageTables, TovbCtRatioRangeFollowsTheRating)
{
    struct Case {
        int code;
        const char* typed;
        bool ok;
        int stored;
        const char* range;
        const char* unit;
    };
    // On the 5 A models the typed value is cut down to a multiple of 5, so 12 is stored as 10.
    // 6004 is above the shown limit but is taken as 6000, because the cut brings it back inside
    // the range. 4 is below the first step and is refused. On the 1 A models 1 is accepted and 0
    // is not.
    const Case cases[] = {
        {38, "12", true, 12, "(1~6000)", ":1A"},    {39, "1", true, 1, "(1~6000)", ":1A"},
        {39, "0", false, 0, "(1~6000)", ":1A"},     {40, "12", true, 10, "(5~6000)", ":5A"},
        {41, "6004", true, 6000, "(5~6000)", ":5A"}, {41, "4", false, 0, "(5~6000)", ":5A"},
    };
    for (const Case& c : cases)
        for (int control : {2347, 2348}) {
            SCOPED_TRACE(QStringLiteral("code %1 control %2 typed %3").arg(c.code).arg(control).arg(c.typed)
                             .toStdString());
            const ModelContext ctx = modelOf(c.code, "L0E1T2D1P0O1");
            CInfoSetting block(ctx);
            const PageEnv env{.ctx = ctx, .block = &block};
            // Stays null if no group has the control, and the assertion after the search then ends
            // the test before the pointer is used.
            const Row* row = nullptr;
            for (const Group& g : tovbSystemPageTable().groups)
                for (const Row& r : g.rows)
                    if (r.control == control)
                        row = &r;
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(rangeLabelText(*row, env), QString::fromLatin1(c.range));
            EXPECT_EQ(unitLabelText(*row, env), QString::fromLatin1(c.unit));
            const TakeResult r = takeText(*row, env, QString::fromLatin1(c.typed));
            EXPECT_EQ(r.ok, c.ok);
            // For a refused text the stored column is a filler and is not compared.
            if (c.ok)
                EXPECT_EQ(registerValue(row->reg, env), c.stored);
        }
}

// Two codes, two option strings and both DNP settings give eight passes against the same map: on
// this page neither the options nor the DNP layout changes the expected rows.
TEST(PageTables, TovaSystemPageRowsAreTheEntriesOfTheirRegisters)
{
    for (int code : {0, 1})
        for (const char* options : {"L0E0T2D1P0O0", "L0E1T2D1P0O1"})
            for (bool dnp : {true, false}) {
                const ModelContext ctx = modelOf(code, options, dnp);
                ASSERT_EQ(systemPageKindOf(ctx), SystemPageKind::TOVA);
                CInfoSetting block(ctx);
                const PageEnv env{.ctx = ctx, .block = &block};
                SCOPED_TRACE(testing::Message() << "code " << code << " " << options << " dnp " << dnp);
                pagetest::expectRowBindings(tovaSystemPageTable(), env, kTovaSystemExpected);
            }
}

TEST(PageTables, ContactAndLedPageRowsAreTheEntriesOfTheirRegisters)
{
    int pages = 0;
    for (int code = 0; code <= 47; ++code)
        for (const char* options : {"L0E1T2D1P0O0", "L0E1T2D1P0O1"}) {
            const ModelContext ctx = modelOf(code, options);
            // A model without the contact sheet is skipped as a whole, including any LED records.
            if (!hasPage(ctx, SheetPage::Contact))
                continue;
            CInfoSetting setting(ctx);
            // Both blocks go to the source functions, which return the block and record to use as
            // plain pointers. The unique_ptr owns the easylogic block, so it has to live until the
            // end of this pass.
            std::unique_ptr<CInfoEasylogic> easylogic = createInfoEasylogic(ctx);
            const QString where = QStringLiteral("code %1 %2").arg(code).arg(options);

            const StageSource in = contactInputSource(ctx, &setting, easylogic.get());
            ASSERT_NE(in.block, nullptr) << where.toStdString();
            const PageEnv inEnv{.ctx = ctx, .block = in.block, .stage = in.block->FindStage(in.record)};
            {
                SCOPED_TRACE((where + " Contact In").toStdString());
                pagetest::expectRowBindings(contactInputTable(), inEnv, contactInputExpected(ctx));
            }

            // The records of the contact sheet, then those of the LED sheet.
            std::vector<int> records;
            // Contact tabs are taken from 1 and LED tabs from 0. The LED mapping also needs the
            // context, because the index of the first LED record depends on the model: 5 on TOVK,
            // the number of contact outputs elsewhere.
            for (int tab = 1; tab < contactSheetPageCount(ctx); ++tab)
                records.push_back(recordIndexOfContactTab(tab));
            if (hasPage(ctx, SheetPage::Led))
                for (int tab = 0; tab < ledSheetPageCount(ctx); ++tab)
                    records.push_back(recordIndexOfLedTab(ctx, tab));
            for (int record : records) {
                const StageSource s = logicElementSource(ctx, &setting, easylogic.get(), record);
                // The message carries the model and record itself, because this check runs before
                // the trace for the record is set.
                ASSERT_NE(s.record, nullptr) << where.toStdString() << " record " << record;
                // The same table describes every output record of a model; the stage in the env
                // selects the record whose registers the rows reach.
                const PageEnv env{.ctx = ctx, .block = s.block, .stage = s.block->FindStage(s.record)};
                SCOPED_TRACE((where + QStringLiteral(" record %1").arg(record)).toStdString());
                pagetest::expectRowBindings(logicElementTable(ctx.IsTOVK()), env, logicElementExpected(ctx, record));
                ++pages;
            }
        }
    // Guards against a sweep that passes because it skipped nearly everything. 48 codes with two
    // option strings give at most 96 passes, so more than 300 records means over three per pass on
    // average.
    EXPECT_GT(pages, 300);
}

} // namespace page_tables_test

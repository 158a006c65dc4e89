/*
 * Describes two dialogs as constant tables, each built on its first request and shared afterwards.
 * The differences between the model generations are not separate tables but rules on rows and
 * groups, tested when the table is used. Standard rows and groups come from the rows:: helpers;
 * the builders then replace captions, control ids and columns to suit these dialogs. Control ids
 * and modified bits need to be distinct only within one page, and some recur on the other.
 */
#include "settings/NevaSystemPage.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"
#include "settings/StandardRows.h"

namespace settings {

namespace neva {
namespace {

constexpr std::uint32_t kPowerBit = 0x1;
constexpr std::uint32_t kBreakerBit = 0x2;
constexpr std::uint32_t kDataLoggerBit = 0x4;
// Used by the COM rows and by the TCP/IP group, so an edit in either marks the same settings as
// changed.
constexpr std::uint32_t kComBit = 0x8;
constexpr std::uint32_t kDnpBit = 0x10;
constexpr std::uint32_t kPasswordBit = 0x100;
// Equal to kBreakerBit, which stands on the first page; this one is used on the second page alone.
constexpr std::uint32_t kWaveformBit = 0x2;

constexpr Reg kComFunction = 2522;
constexpr Reg kComProtocol = 2525;

// A free function in the ModelTest form that modelIs takes. It is asked separately from
// secondGeneration, and neither is defined as the opposite of the other.
bool firstGeneration(const ModelContext& ctx)
{
    return ctx.IsFirstGeneration();
}

bool secondGeneration(const ModelContext& ctx)
{
    return ctx.IsNEVA();
}

// The cases are tried in order and always() catches what is left, so a new case belongs above it.
// A 1 A model may enter 7, while the others move in steps of 5, from 5 to 6000.
std::vector<LimitsCase> ctRatioRanges()
{
    return {
        {.when = modelIs(&ModelContext::IsRated1A),
         .limits = {.min = 1, .max = 6000, .step = 1, .text = "(1~6000)", .unit = ":1A"}},
        {.when = always(), .limits = {.min = 5, .max = 6000, .step = 5, .text = "(5~6000)", .unit = ":5A"}},
    };
}

// The ground PT primary spans two registers: 13012.5 V is 13 in 2674 and 12.5 in 2675, shown as
// 012.5 because of the width of 5. The second row has besidePrevious set, so it must directly
// follow the first; a row put between them would take its place on that line.
Group powerSystem()
{
    Row frequency = rows::frequency(kPowerBit);
    frequency.unitLabel = 1046;

    Row ct = rows::phaseCtRatio(kPowerBit, ctRatioRanges());
    ct.caption = ui::literal("Phase CT Ratio");

    // One rule for both motor rows, so start and stop current appear or vanish together.
    const Rule motor = modelIs(secondGeneration);
    return Group{
        .control = 1329,
        .caption = txt::PowerSystem,
        .rows = {
            frequency,
            {.control = 2243, .kind = Kind::Combo, .label = 2669, .caption = ui::literal("Frequency Tracking"),
             .reg = 2669, .list = ListId::Function, .bit = kPowerBit, .visible = modelIs(firstGeneration)},
            // The primary voltage in two parts: thousands of volts, then the volts below.
            {.control = 2219, .kind = Kind::Int, .label = 1299, .caption = ui::literal("Ground PT Primary"),
             .reg = 2674, .range = {.min = 0, .max = 1000}, .rangeLabel = 1320,
             .rangeText = "(0~1000) (0.0~999.9)", .bit = kPowerBit},
            {.control = 2217, .kind = Kind::Double, .reg = 2675,
             .range = {.min = 0.0, .max = 999.9, .step = 0.1, .width = 5}, .unitLabel = 1302, .unit = "V",
             .bit = kPowerBit, .besidePrevious = true},
            {.control = 2228, .kind = Kind::Double, .label = 1300, .caption = ui::literal("Ground PT Secondary"),
             .reg = 2676, .range = {.min = 50.0, .max = 250.0}, .rangeLabel = 1321, .rangeText = "(50.0~250.0)",
             .unitLabel = 1301, .unit = "V", .bit = kPowerBit},
            ct,
            {.control = 2266, .kind = Kind::Double, .label = 2632, .caption = ui::literal("Motor Start Current"),
             .reg = 2631, .range = {.min = 1.00, .max = 50.00}, .rangeLabel = 2633, .rangeText = "(1.00~50.00)",
             .unitLabel = 2639, .unit = "A", .bit = kPowerBit, .visible = motor},
            {.control = 2268, .kind = Kind::Double, .label = 2636, .caption = ui::literal("Motor Stop Current"),
             .reg = 2632, .range = {.min = 0.10, .max = 1.00}, .rangeLabel = 2637, .rangeText = "(0.10~1.00)",
             .unitLabel = 2641, .unit = "A", .bit = kPowerBit, .visible = motor},
        }};
}

// Takes the two pulse rows singly instead of the ready breakerGroup, so that each can have its own
// caption in this dialog's box.
Group breaker()
{
    Row trip = rows::tripPulse(kBreakerBit, rows::PulseLabels::Own);
    trip.caption = ui::literal("Trip Pulse");
    Row close = rows::closePulse(kBreakerBit, rows::PulseLabels::Own);
    close.caption = ui::literal("Colse Pulse");
    return Group{.control = 2626, .caption = txt::Breaker, .rows = {trip, close}};
}

Group com()
{
    Row function = rows::comFunction(kComBit, false);
    // Id 1315 is also the unit label of the record time, but that row is in the other dialog.
    function.label = 1315;
    function.caption = ui::literal("Function");
    // The DNP group's visibility depends on the function and the protocol, so both refresh the
    // page on selection; otherwise the group could lag behind the choice.
    function.refreshOnSelect = true;
    Row address = rows::comSlaveAddress(kComBit);
    address.caption = ui::literal("SlaveAddress");
    Row baud = rows::comBaudRate(ListId::BaudShort, kComBit);
    baud.label = 1316;
    baud.caption = ui::literal("BPS");
    Row protocol = rows::comProtocol(ListId::ProtocolVariant, kComBit);
    protocol.label = 1317;
    protocol.caption = ui::literal("Protocol");
    protocol.refreshOnSelect = true;
    return Group{.control = 2399, .caption = txt::Com, .column = 1, .rows = {function, address, baud, protocol}};
}

PageTable buildPage1()
{
    Group password = rows::passwordGroup(kPasswordBit);
    password.control = 1330;

    Group rtc = rows::rtcGroup(2512);
    rtc.column = 1;
    rtc.visible = modelIs(secondGeneration);

    // The DNP link is hidden, not disabled, while COM is off or not on DNP.
    Group dnp = rows::dnpGroup(kDnpBit, false, 2526);
    dnp.column = 1;
    // Visibility alone carries the condition, so the enable rule is cleared to one that holds.
    dnp.enable = always();
    dnp.visible = nonZero(kComFunction) && dnpProtocol(kComProtocol);

    // Network edits belong to the COM settings: they set its bit.
    Group tcpIp = rows::tcpIpGroup(kComBit, modelIs(secondGeneration));
    tcpIp.column = 1;

    return PageTable{.dialog = 1052,
                     .caption = "Setting1",
                     .groups = {powerSystem(), breaker(), password, rtc, com(), dnp, tcpIp}};
}

// The record time leaves its step at 0, which means 1 for integers. Its upper limit is 10000 here,
// against 12000 on the MIRA page, so the two groups cannot simply be merged. The range text is
// fixed and must be changed along with the limits.
Group dataLogger()
{
    return Group{.control = 2572,
                 .caption = txt::DataLogger,
                 .rows = {
                     {.control = 2611, .kind = Kind::Combo, .label = 2623, .caption = ui::literal("Mode"),
                      .reg = 2633, .list = ListId::DataLogMode, .bit = kDataLoggerBit},
                     {.control = 2825, .kind = Kind::Int, .label = 2573, .caption = ui::literal("Record Time"),
                      .reg = 2634, .range = {.min = 4, .max = 10000}, .rangeLabel = 2575,
                      .rangeText = "(4~10,000)", .unitLabel = 1315, .unit = "min", .bit = kDataLoggerBit},
                 }};
}

Group digitalChannels()
{
    // Channel n: control 2576 + n, register 2634 + n.
    static constexpr int kLabels[16] = {2574, 2593, 2594, 2595, 2599, 2600, 2601, 2602,
                                        2603, 2604, 2605, 2606, 2607, 2608, 2609, 2610};
    // The row takes its caption from entry n - 1, so channel 16 reads "CH#16" and uses control
    // 2592 and register 2650.
    static constexpr const char* kNames[16] = {"CH#1", "CH#2",  "CH#3",  "CH#4",  "CH#5",  "CH#6",  "CH#7",  "CH#8",
                                         "CH#9", "CH#10", "CH#11", "CH#12", "CH#13", "CH#14", "CH#15", "CH#16"};
    Group g{.control = 2596, .caption = ui::literal("Digital Channel"), .column = 1};
    for (int n = 1; n <= 16; ++n)
        g.rows.push_back(Row{.control = 2576 + n, .kind = Kind::Combo, .label = kLabels[n - 1],
                             .caption = ui::literal(kNames[n - 1]), .reg = 2634 + n,
                             .list = ListId::Signals, .bit = kDataLoggerBit, .refreshOnFocusLoss = false});
    return g;
}

// The captions are set by position and rely on waveformGroup giving type, trigger position and
// trigger source in that order.
PageTable buildPage2()
{
    Group waveform = rows::waveformGroup(ListId::WaveformOther, false, kWaveformBit);
    waveform.rows[0].caption = ui::literal("Type");
    waveform.rows[1].caption = ui::literal("Trigger Position");
    waveform.rows[1].unitLabel = 2659;
    waveform.rows[2].caption = ui::literal("Trigger Source");
    return PageTable{.dialog = 2781, .caption = "Setting2", .groups = {dataLogger(), digitalChannels(), waveform}};
}

} // namespace
} // namespace neva

const PageTable& nevaSystemPage1Table()
{
    // Initialized once, even if several threads make the first call together.
    static const PageTable table = neva::buildPage1();
    return table;
}

const PageTable& nevaSystemPage2Table()
{
    static const PageTable table = neva::buildPage2();
    return table;
}

} // namespace settings

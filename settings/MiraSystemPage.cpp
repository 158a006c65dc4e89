/*
 * Builds two constant tables, one for each inner page, and hands out the same object on each later
 * call. Groups and rows come from the shared rows:: helpers, are adjusted as local copies and then
 * placed in the table beside the rows written out here. No register or model is read while
 * building: the rules hold register numbers and predicates, to be tested when a table is used, so
 * one table serves all the models. The bits count per page, so a value can stand for different
 * groups on the two pages.
 */
#include "settings/MiraSystemPage.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"
#include "settings/StandardRows.h"

#include <QByteArray>

#include <array>

namespace settings {

namespace mira {
namespace {

// Bits of the "Setting" page.
constexpr std::uint32_t kPowerBit = 0x1;
constexpr std::uint32_t kBreakerBit = 0x2;
constexpr std::uint32_t kWaveformBit = 0x4;
// Marks both the data logger group and the sixteen digital channels. kComBit has the same value on
// the other page, so the bit means nothing without its page.
constexpr std::uint32_t kDataLoggerBit = 0x8;
constexpr std::uint32_t kDcmaBit = 0x10;
constexpr std::uint32_t kPasswordBit = 0x1000;
// Bits of the "Comm." page.
constexpr std::uint32_t kComBit = 0x8;
constexpr std::uint32_t kTcpIpBit = 0x80;
constexpr std::uint32_t kDnpBit = 0x100;

// This and kComProtocol feed the DNP group's visibility rule. If the block lacks this register it
// reads as 0 and the group stays hidden.
constexpr Reg kComFunction = 2522;
constexpr Reg kComProtocol = 2525;
constexpr int kFirstChannelRegister = 2635;

// The first case that holds wins, so always() must stay last or the 1 A case would never be
// reached. A 1 A model gets 1 to 6000 in steps of 1; any other falls through to 5 to 6000 in steps
// of 5. The factor stays 1, so the number shown is the number stored.
std::vector<LimitsCase> ctRatioRanges()
{
    return {
        {.when = modelIs(&ModelContext::IsRated1A),
         .limits = {.min = 1, .max = 6000, .step = 1, .text = "(1~6000)", .unit = ":1A"}},
        {.when = always(), .limits = {.min = 5, .max = 6000, .step = 5, .text = "(5~6000)", .unit = ":5A"}},
    };
}

// Leaves step and decimals at their defaults, so both follow the register's scale: 0.01 would give
// steps of 0.01 and two decimals. The row keeps rangeText as a bare pointer, so pass a string
// literal. That text is not derived from range; change the two together.
Row motorCurrent(int control, int label, const char* caption, Reg reg, Limits range, int rangeLabel,
                 const char* rangeText, int unitLabel)
{
    return Row{.control = control, .kind = Kind::Double, .label = label, .caption = ui::literal(caption),
               .reg = reg, .range = range, .rangeLabel = rangeLabel, .rangeText = rangeText,
               .unitLabel = unitLabel, .unit = "A", .bit = kPowerBit};
}

// Channel n (1..16): combo 2576 + n on "Digital Ch" n, labelled "CH#n".
Group digitalChannels()
{
    // The label ids have gaps (2574, then 2593), so they are listed rather than computed; channel
    // n takes entry n - 1.
    static constexpr int kLabels[16] = {2574, 2593, 2594, 2595, 2599, 2600, 2601, 2602,
                                        2603, 2604, 2605, 2606, 2607, 2608, 2609, 2610};
    // Static, so the character data handed to ui::literal outlives this call. A local array would
    // leave those pointers dangling.
    static const std::array<QByteArray, 16> kCaptions = [] {
        std::array<QByteArray, 16> c;
        for (int n = 1; n <= 16; ++n)
            c[size_t(n - 1)] = "CH#" + QByteArray::number(n);
        return c;
    }();
    Group g{.control = 2596, .caption = ui::literal("Digital Channel"), .column = 2};
    for (int n = 1; n <= 16; ++n)
        g.rows.push_back(Row{.control = 2576 + n, .kind = Kind::Combo, .label = kLabels[n - 1],
                             .caption = ui::literal(kCaptions[size_t(n - 1)].constData()),
                             .reg = kFirstChannelRegister + n - 1, .list = ListId::Signals,
                             .bit = kDataLoggerBit});
    return g;
}

PageTable buildSettingTable()
{
    Row frequency = rows::frequency(kPowerBit);
    frequency.unitLabel = 1046;
    Group waveform = rows::waveformGroup(ListId::WaveformOther, false, kWaveformBit);
    waveform.column = 1;
    // Index 1 relies on the row order of waveformGroup; if that order changes, another row gets
    // this unit label.
    waveform.rows[1].unitLabel = 2659;
    Group password = rows::passwordGroup(kPasswordBit);
    password.column = 1;
    Group rtc = rows::rtcGroup(2512);
    rtc.column = 1;

    // Power system and breaker in the first column, waveform, password,
    // clock and the analogue output in the second, the data logger in the third.
    return PageTable{
        .dialog = 2774,
        .caption = "Setting",
        .groups = {
            {.control = 2390,
             .caption = txt::PowerSystem,
             .rows = {frequency, rows::phaseCtRatio(kPowerBit, ctRatioRanges()),
                      rows::groundCtRatio(kPowerBit, ctRatioRanges()),
                      motorCurrent(2266, 2632, "Motor Start Current", 2631, {.min = 1.0, .max = 50.0}, 2633,
                                   "(1.00~50.00)", 2639),
                      motorCurrent(2268, 2636, "Motor Stop Current", 2632, {.min = 0.1, .max = 1.0}, 2637,
                                   "(0.10~1.00)", 2641),
                      rows::tripRelay(kPowerBit, true)}},
            rows::breakerGroup(kBreakerBit, rows::PulseLabels::Own),
            waveform,
            password,
            rtc,
            {.control = 2572,
             .caption = txt::DataLogger,
             .column = 2,
             .rows = {{.control = 2611, .kind = Kind::Combo, .label = 2623, .caption = ui::literal("Mode"),
                       .reg = 2633, .list = ListId::DataLogMode, .bit = kDataLoggerBit},
                      {.control = 2825, .kind = Kind::Int, .label = 2573, .caption = ui::literal("Record Time"),
                       .reg = 2634, .range = {.min = 4, .max = 12000}, .rangeLabel = 2575,
                       .rangeText = "(4~12,000)", .unitLabel = 1315, .unit = "min", .bit = kDataLoggerBit}}},
            digitalChannels(),
            // The output's controls stay enabled whatever its function.
            {.control = 2598,
             .caption = ui::literal("DCMA Output"),
             .column = 1,
             .rows = {{.control = 2612, .kind = Kind::EditCombo, .label = 1331, .caption = ui::literal("Function"),
                       .reg = 2653, .list = ListId::Function, .bit = kDcmaBit},
                      {.control = 2613, .kind = Kind::Combo, .label = 1333,
                       .caption = ui::literal("Output Value Select"), .reg = 2654, .list = ListId::DcmaOutput,
                       .bit = kDcmaBit},
                      {.control = 2624, .kind = Kind::Double, .label = 1334, .caption = ui::literal("Full Range"),
                       .reg = 2655, .range = {.min = 0.1, .max = 3.0}, .rangeLabel = 1332,
                       .rangeText = "(0.1~3.0)", .bit = kDcmaBit}}},
        }};
}

// Only the exact text "E0" rules the block out, so an empty option passes. hasNetworkOption also
// refuses an empty one, so the two tests are not interchangeable.
bool offersTcpIp(const ModelContext& ctx)
{
    return ctx.m_strOptionE != QLatin1String("E0");
}

PageTable buildCommTable()
{
    // Function and protocol refresh the page at once: as an inner page it
    // gets no refresh from the view update.
    Row function = rows::comFunction(kComBit, true);
    // The selection already refreshes the page, so leaving the control need not exchange and
    // refresh it again.
    function.refreshOnFocusLoss = false;
    function.refreshOnSelect = true;
    Row protocol = rows::comProtocol(ListId::ProtocolVariant, kComBit);
    protocol.refreshOnSelect = true;

    // An inactive DNP link is hidden, not disabled.
    Group dnp = rows::dnpGroup(kDnpBit, true, 2526);
    // Both conditions must hold: with the COM function at 0 the group is hidden whatever the
    // protocol.
    dnp.visible = nonZero(kComFunction) && dnpProtocol(kComProtocol);
    dnp.enable = always();
    dnp.column = 1;

    return PageTable{
        .dialog = 2776,
        .caption = "Comm.",
        .groups = {
            {.control = 2399,
             .caption = txt::Com,
             .rows = {function, rows::comSlaveAddress(kComBit), rows::comBaudRate(ListId::BaudShort, kComBit),
                      protocol}},
            rows::tcpIpGroup(kTcpIpBit, modelIs(offersTcpIp)),
            dnp,
        }};
}

} // namespace
} // namespace mira

const PageTable& miraSettingPageTable()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const PageTable table = mira::buildSettingTable();
    return table;
}

const PageTable& miraCommPageTable()
{
    static const PageTable table = mira::buildCommTable();
    return table;
}

} // namespace settings

/*
 * Builds the table of the System page: nine groups with their controls, registers, ranges,
 * visibility rules and modified bits. Common groups and rows come from the rows builders and are
 * then adapted here with other captions, labels, columns or rules, while the voltage and
 * fuse-monitor rows are written out in full. Model differences are stored as rules rather than
 * decided while building, because one table serves whichever model is open.
 */
#include "settings/DaroSystemPage.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"
#include "settings/StandardRows.h"

namespace settings {

namespace daro {
namespace {

constexpr std::uint32_t kPowerBit = 0x1;
constexpr std::uint32_t kBreakerBit = 0x2;   // also the waveform's
constexpr std::uint32_t kPtFuseBit = 0x4;
constexpr std::uint32_t kComBit = 0x8;
constexpr std::uint32_t kDnpBit = 0x10;
constexpr std::uint32_t kPasswordBit = 0x100;

// The DNP group's visibility reads these two registers, so they must stay the ones the COM
// function and protocol rows edit.
constexpr Reg kComFunction = 2522;
constexpr Reg kComProtocol = 2525;

// Most labels of this page keep their template texts in every language.
Row named(Row r, const char* caption)
{
    r.caption = ui::literal(caption);
    return r;
}

bool optionEOff(const ModelContext& ctx)
{
    // An exact, case-sensitive match; the network group's rule in buildTable asks for the
    // opposite.
    return ctx.m_strOptionE == QLatin1String("E0");
}

std::vector<LimitsCase> ctRatioRanges()
{
    // The second case holds for every model, 1 A ones included, so it has to stay last as the
    // fallback. Its ratios step 5, 10, 15 and so on, against steps of 1 on a 1 A model.
    return {
        {.when = modelIs(&ModelContext::IsRated1A),
         .limits = {.min = 1, .max = 6000, .step = 1, .text = "(1~6000)", .unit = ":1[A]"}},
        {.when = always(), .limits = {.min = 5, .max = 6000, .step = 5, .text = "(5~6000)", .unit = ":5[A]"}},
    };
}

// A primary voltage as a high part (thousands of volts) and, beside it, a
// low part (the volts below a thousand, shown "%05.1f") before one unit "V".
std::vector<Row> ptPrimary(int highControl, int lowControl, int label, const char* caption, int highReg,
                           int rangeLabel, int unitLabel)
{
    // The low part uses the register after the high one, and its row must directly follow because
    // of besidePrevious. 13800.5 V is 13 and 800.5; 45.5 V is 0 and 045.5. Keeping the low part
    // under 1000 leaves one way to split a voltage. The high row's range text covers both parts.
    return {
        {.control = highControl, .kind = Kind::Int, .label = label, .caption = ui::literal(caption),
         .reg = highReg, .range = {.min = 0, .max = 1000}, .rangeLabel = rangeLabel,
         .rangeText = "(0~1000) (0.0~999.9)", .bit = kPowerBit},
        {.control = lowControl, .kind = Kind::Double, .reg = highReg + 1,
         .range = {.min = 0.0, .max = 999.9, .step = 0.1, .decimals = 1, .width = 5}, .unitLabel = unitLabel,
         .unit = "V", .bit = kPowerBit, .besidePrevious = true},
    };
}

// Unlike a primary, a secondary fits one register and one control, in volts with one decimal.
Row ptSecondary(int control, int label, const char* caption, int reg, int rangeLabel, int unitLabel)
{
    return {.control = control, .kind = Kind::Double, .label = label, .caption = ui::literal(caption),
            .reg = reg, .range = {.min = 50.0, .max = 250.0, .step = 0.1, .decimals = 1},
            .rangeLabel = rangeLabel, .rangeText = "(50.0~250.0)", .unitLabel = unitLabel, .unit = "V",
            .bit = kPowerBit};
}

Group powerSystem()
{
    Row frequency = named(rows::frequency(kPowerBit), "Frequency");
    frequency.unitLabel = 1046;

    std::vector<Row> r = {
        frequency,
        // Only the first generation shows frequency tracking.
        {.control = 2243, .kind = Kind::Combo, .label = 2669, .caption = ui::literal("Frequency Tracking"),
         .reg = 2669, .list = ListId::Function, .bit = kPowerBit,
         .visible = modelIs(&ModelContext::IsFirstGeneration)},
        {.control = 2231, .kind = Kind::Combo, .label = 1296, .caption = ui::literal("Phase PT Connection"),
         .reg = 2670, .list = ListId::PtConnection, .bit = kPowerBit},
    };
    // A primary takes two registers: phase uses 2671 and 2672, ground 2674 and 2675, which puts
    // the secondaries at 2673 and 2676.
    for (Row& x : ptPrimary(2215, 2213, 1297, "Phase PT Primary", 2671, 1318, 1305))
        r.push_back(x);
    r.push_back(ptSecondary(1286, 1298, "Phase PT Secondary", 2673, 1319, 1303));
    for (Row& x : ptPrimary(2219, 2217, 1299, "Ground PT Primary", 2674, 1320, 1302))
        r.push_back(x);
    r.push_back(ptSecondary(2228, 1300, "Ground PT Secondary", 2676, 1321, 1301));
    r.push_back(named(rows::phaseCtRatio(kPowerBit, ctRatioRanges()), "Phase CT Ratio"));
    return Group{.control = 1293, .caption = txt::PowerSystem, .rows = std::move(r)};
}

Group ptFuseMonitor()
{
    // The two pickups share the range of 5 to 170 V, so a change here reaches both, and rangeText
    // must change with it.
    const auto pickup = [](int control, int label, const char* caption, int reg, int rangeLabel,
                           int unitLabel) {
        return Row{.control = control, .kind = Kind::Int, .label = label, .caption = ui::literal(caption),
                   .reg = reg, .range = {.min = 5, .max = 170}, .rangeLabel = rangeLabel,
                   .rangeText = "(5~170)", .unitLabel = unitLabel, .unit = "V", .bit = kPtFuseBit};
    };
    return Group{
        .control = 1294,
        .caption = ui::literal("PT Fuse Monitor"),
        .column = 1,
        .rows = {
            {.control = 1304, .kind = Kind::Combo, .label = 2401, .caption = ui::literal("Function"),
             .reg = 2682, .list = ListId::Function, .bit = kPtFuseBit},
            pickup(2236, 1307, "Pos Seq UV Pkp", 2683, 1322, 1308),
            pickup(2238, 1309, "Neg Seq OV Pkp", 2684, 1323, 1310),
            // The range stands in the label's own text.
            {.control = 1295, .kind = Kind::Double, .label = 2638, .caption = ui::literal("Delay (0.00~60.00)"),
             .reg = 2685, .range = {.min = 0.0, .max = 60.0}, .unitLabel = 1025, .unit = "sec",
             .bit = kPtFuseBit},
        }};
}

Group breaker()
{
    // named replaces the caption and leaves the rest of the pulse row as the builder made it.
    Row trip = named(rows::tripPulse(kBreakerBit, rows::PulseLabels::Own), "Trip Pulse");
    // The template's spelling.
    Row close = named(rows::closePulse(kBreakerBit, rows::PulseLabels::Own), "Colse Pulse");
    return Group{.control = 2626, .caption = ui::literal("Circuit Breaker Control"), .column = 1,
                 .rows = {trip, close}};
}

Group waveform(Rule firstGeneration)
{
    Group g = rows::waveformGroup(ListId::WaveformOther, true, kBreakerBit);
    g.column = 1;
    g.visible = !firstGeneration;
    // Captions go by position, so this relies on waveformGroup giving type, trigger position and
    // trigger source in that order; a changed order there would mislabel the controls.
    g.rows[0] = named(g.rows[0], "Type");
    g.rows[1] = named(g.rows[1], "Trigger Position");
    g.rows[1].unitLabel = 2659;
    g.rows[2] = named(g.rows[2], "Trigger Source");
    return g;
}

Group com()
{
    Row function = named(rows::comFunction(kComBit, false), "Function");
    function.label = 1315;
    Row baud = named(rows::comBaudRate(ListId::BaudShort, kComBit), "BPS");
    baud.label = 1316;
    Row protocol = named(rows::comProtocol(ListId::ProtocolFull, kComBit), "Protocol");
    protocol.label = 1317;
    // ProtocolFull remains the list when neither case holds. The C3 test comes first so that a
    // model passing both gets the C3 list.
    protocol.listCases = {{.when = modelIs(&ModelContext::IsVariantC3), .list = ListId::ProtocolC3},
                          {.when = modelIs(&ModelContext::IsDARO), .list = ListId::ProtocolC2}};
    return Group{.control = 2399, .caption = ui::literal("COM"), .column = 2,
                 .rows = {function, named(rows::comSlaveAddress(kComBit), "SlaveAddress"), baud, protocol}};
}

// Shown, not only enabled, while the port is on with a DNP protocol.
Group dnp()
{
    static const char* const labels[] = {"Tx Delay",    "Link Confirm",        "Link Retry",  "Link Timeout",
                                         "SBO Timeout", "Write Time Interval", "Cold Restart"};
    // A port switched off hides the group even with a DNP protocol chosen, and so does another
    // protocol on an active port.
    const Rule active = nonZero(kComFunction) && dnpProtocol(kComProtocol);
    Group g = rows::dnpGroup(kDnpBit, false, 2526);
    g.caption = ui::literal("DNP");
    g.column = 2;
    g.enable = always();
    g.visible = active;
    // labels is indexed by row, so it needs an entry for each row dnpGroup returns, in the same
    // order. The builder's enable rules give way to always(), leaving visibility alone to follow
    // the port.
    for (size_t i = 0; i < g.rows.size(); ++i) {
        g.rows[i] = named(g.rows[i], labels[i]);
        g.rows[i].enable = always();
        g.rows[i].visible = active;
    }
    return g;
}

PageTable buildTable()
{
    // Waveform and clock groups are hidden on first-generation models; the rule given to the
    // network group also asks for option E other than E0.
    const Rule firstGeneration = modelIs(&ModelContext::IsFirstGeneration);
    Group rtc = rows::rtcGroup(2512);
    rtc.column = 1;
    rtc.visible = !firstGeneration;
    Group password = rows::passwordGroup(kPasswordBit);
    password.column = 1;
    password.rows[0] = named(password.rows[0], "Set");
    // The network block's edits count as port settings.
    Group tcpIp = rows::tcpIpGroup(kComBit, !firstGeneration && !modelIs(optionEOff));
    tcpIp.column = 2;

    // Power system in the first column; fuse monitor, breaker, waveform,
    // password and clock in the second; the port and network in the third.
    return PageTable{.dialog = 1050,
                     .caption = "System",
                     .groups = {powerSystem(), ptFuseMonitor(), breaker(), waveform(firstGeneration), password,
                                rtc, com(), dnp(), tcpIp}};
}

} // namespace
} // namespace daro

const PageTable& daroSystemPageTable()
{
    // Built on the first call and kept; it holds no model or block, so pages for different devices
    // can share it.
    static const PageTable table = daro::buildTable();
    return table;
}

} // namespace settings

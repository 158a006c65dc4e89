/*
 * Builds the rows and groups that system pages have in common, as plain descriptions returned by
 * value. What differs between models comes in as parameters: the bit, the lists, the first
 * register or the label controls. The COM rows and the DNP group are tied together by rules on the
 * function and protocol registers, so a change to either register affects several builders.
 */
#include "settings/StandardRows.h"

#include "common/TextIds.h"

namespace settings::rows {

namespace {

// These two have names because enable rules refer to them as well as the rows that edit them; both
// uses have to stay on the same register.
constexpr Reg kComFunction = 2522;
constexpr Reg kComProtocol = 2525;

} // namespace

// The row has no register of its own and is never enabled, so it shows the password without
// letting it be edited here.
Group passwordGroup(std::uint32_t bit)
{
    return Group{.control = 2414,
                 .caption = txt::Password,
                 .rows = {{.control = 1217,
                           .kind = Kind::Password,
                           .label = 2388,
                           .caption = txt::Set,
                           .bit = bit,
                           .enable = never()}}};
}

// The visibility rule is set on the group, not on the single rows. The three addresses start four
// registers apart, at 210, 214 and 218.
Group tcpIpGroup(std::uint32_t bit, Rule visible)
{
    // The labels keep their template texts in every language.
    const auto row = [bit](int control, int label, const char* caption, int reg) {
        return Row{.control = control,
                   .kind = Kind::IpAddress,
                   .label = label,
                   .caption = ui::literal(caption),
                   .reg = reg,
                   .bit = bit,
                   .refreshOnFocusLoss = false};
    };
    return Group{.control = 2407,
                 .caption = ui::literal("TCP/IP"),
                 .visible = visible,
                 .rows = {row(2411, 2408, "IP Address", 210), row(2412, 2409, "Network Mask", 214),
                          row(2413, 2410, "Gateway", 218)}};
}

// The time starts three registers after the date: a first register of 100 puts them at 100 and
// 103. Neither row is ever enabled, and a write takes its clock from the host through StampClock.
Group rtcGroup(int firstRegister)
{
    return Group{.control = 2395,
                 .caption = txt::Rtc,
                 .rows = {
                     {.control = 1276, .kind = Kind::ClockDate, .reg = firstRegister, .enable = never()},
                     {.control = 1279, .kind = Kind::ClockTime, .reg = firstRegister + 3, .enable = never()},
                 }};
}

// The editable choice applies to the trigger type and source alike; the position is always a
// number from 0 to 99. The registers are fixed, and only the type list varies.
Group waveformGroup(ListId typeList, bool editableCombos, std::uint32_t bit)
{
    const Kind combo = editableCombos ? Kind::EditCombo : Kind::Combo;
    return Group{.control = 2415,
                 .caption = txt::Waveform,
                 .rows = {
                     {.control = 2614, .kind = combo, .label = 2396, .caption = txt::TriggerType,
                      .reg = 2519, .list = typeList, .unitLabel = 2622, .unit = "Cycle", .bit = bit},
                     {.control = 1219, .kind = Kind::Int, .label = 2397, .caption = txt::TriggerPos,
                      .reg = 2520, .range = {.min = 0, .max = 99}, .rangeLabel = 2621, .rangeText = "(0~99)",
                      .unitLabel = 1203, .unit = "%", .bit = bit},
                     {.control = 2615, .kind = combo, .label = 2398, .caption = txt::TriggerSource,
                      .reg = 2521, .list = ListId::Signals, .bit = bit},
                 }};
}

// Has no enable rule because it is the switch for the other COM rows: at 0 it disables the
// address, baud rate and protocol.
Row comFunction(std::uint32_t bit, bool turkish)
{
    return Row{.control = 1306, .kind = Kind::Combo, .label = 2401, .caption = txt::Function,
               .reg = kComFunction, .list = ListId::Function, .turkishList = turkish, .bit = bit};
}

// The limits are worked out from register 2525, the protocol, so there is no fixed range or range
// text here. The template argument repeats the value of kComProtocol and has to change with it.
Row comSlaveAddress(std::uint32_t bit)
{
    return Row{.control = 1192, .kind = Kind::Int, .label = 2403, .caption = txt::SlaveAddress,
               .reg = 2523, .rangeOf = slaveAddressLimits<2525>, .rangeLabel = 2370, .bit = bit,
               .enable = nonZero(kComFunction)};
}

Row comBaudRate(ListId list, std::uint32_t bit)
{
    return Row{.control = 1194, .kind = Kind::Combo, .label = 2404, .caption = txt::Bps, .reg = 2524,
               .list = list, .bit = bit, .enable = nonZero(kComFunction)};
}

// The value chosen here also decides the slave address limits and whether the DNP group is
// enabled.
Row comProtocol(ListId list, std::uint32_t bit)
{
    return Row{.control = 1197, .kind = Kind::Combo, .label = 2405, .caption = txt::Protocol,
               .reg = kComProtocol, .list = list, .bit = bit, .enable = nonZero(kComFunction)};
}

Group dnpGroup(std::uint32_t bit, bool turkishColdRestart, int firstRegister)
{
    // Both conditions are needed: with the port function at 0 the group stays disabled even if the
    // protocol register still selects DNP.
    const Rule active = nonZero(kComFunction) && dnpProtocol(kComProtocol);
    const int r = firstRegister;
    // Takes seven consecutive registers, so a first register of 2600 would use 2600 to 2606. The
    // rule is set on the group and again on each row. The two timeouts start at 1, while the
    // delay, the retries and the interval accept 0. Each range text repeats its limits by hand and
    // must be changed along with them.
    return Group{
        .control = 2371,
        .caption = txt::Dnp,
        .enable = active,
        .rows = {
            {.control = 1200, .kind = Kind::Int, .label = 2376, .caption = txt::TxDelay, .reg = r,
             .range = {.min = 0, .max = 65000}, .rangeLabel = 2377, .rangeText = "(0~65000)",
             .unitLabel = 2372, .unit = "msec", .bit = bit, .enable = active},
            {.control = 1204, .kind = Kind::Combo, .label = 2378, .caption = txt::LinkConfirm,
             .reg = r + 1, .list = ListId::LinkConfirm, .bit = bit, .enable = active},
            {.control = 1206, .kind = Kind::Int, .label = 2379, .caption = txt::LinkRetry, .reg = r + 2,
             .range = {.min = 0, .max = 5}, .rangeLabel = 2380, .rangeText = "(0~5)", .bit = bit,
             .enable = active},
            {.control = 1209, .kind = Kind::Int, .label = 2381, .caption = txt::LinkTimeout,
             .reg = r + 3, .range = {.min = 1, .max = 65000}, .rangeLabel = 2382, .rangeText = "(1~65000)",
             .unitLabel = 2373, .unit = "msec", .bit = bit, .enable = active},
            {.control = 1211, .kind = Kind::Int, .label = 2383, .caption = txt::SboTimeout,
             .reg = r + 4, .range = {.min = 1, .max = 65000}, .rangeLabel = 2384, .rangeText = "(1~65000)",
             .unitLabel = 2374, .unit = "msec", .bit = bit, .enable = active},
            {.control = 1213, .kind = Kind::Int, .label = 2385, .caption = txt::WriteTimeInterval,
             .reg = r + 5, .range = {.min = 0, .max = 65000}, .rangeLabel = 2386, .rangeText = "(0~65000)",
             .unitLabel = 2375, .unit = "min", .bit = bit, .enable = active},
            {.control = 1215, .kind = Kind::Combo, .label = 2387, .caption = txt::ColdRestart,
             .reg = r + 6, .list = ListId::Function, .turkishList = turkishColdRestart, .bit = bit,
             .enable = active},
        }};
}

Row frequency(std::uint32_t bit)
{
    return Row{.control = 2253, .kind = Kind::Combo, .label = 2389, .caption = txt::Frequency,
               .reg = 2668, .list = ListId::Frequency, .unitLabel = 1161, .unit = "Hz", .bit = bit};
}

// The limits come from the caller as cases, which is why the range label gets no fixed text. The
// list is taken by value and moved into the row.
Row phaseCtRatio(std::uint32_t bit, std::vector<LimitsCase> ranges)
{
    return Row{.control = 2347, .kind = Kind::SteppedInt, .label = 2393, .caption = txt::PhaseCtRatio,
               .reg = 2677, .rangeCases = std::move(ranges), .rangeLabel = 2406, .unitLabel = 2628,
               .bit = bit};
}

// Built like the phase ratio but with its own register and label controls, so both rows can stand
// on one page with different limits.
Row groundCtRatio(std::uint32_t bit, std::vector<LimitsCase> ranges)
{
    return Row{.control = 2348, .kind = Kind::SteppedInt, .label = 2350, .caption = txt::GroundCtRatio,
               .reg = 2678, .rangeCases = std::move(ranges), .rangeLabel = 2655, .unitLabel = 2653,
               .bit = bit};
}

Row tripRelay(std::uint32_t bit, bool turkish)
{
    return Row{.control = 2255, .kind = Kind::Combo, .label = 2651, .caption = txt::TripRelay,
               .reg = 2679, .list = ListId::TripRelay, .turkishList = turkish, .bit = bit};
}

// The label choice changes only which controls show the range and the unit; the input control,
// register and limits stay the same.
Row tripPulse(std::uint32_t bit, PulseLabels labels)
{
    const bool own = labels == PulseLabels::Own;
    return Row{.control = 2265, .kind = Kind::Double, .label = 2657, .caption = txt::TripPulse,
               .reg = 2680, .range = {.min = 0.1, .max = 5.0}, .rangeLabel = own ? 1311 : 1196,
               .rangeText = "(0.1~5.0)", .unitLabel = own ? 1312 : 1201, .unit = "sec", .bit = bit};
}

// Its label controls differ from those of the trip pulse in both variants, so the two rows never
// write to the same label.
Row closePulse(std::uint32_t bit, PulseLabels labels)
{
    const bool own = labels == PulseLabels::Own;
    return Row{.control = 2220, .kind = Kind::Double, .label = 2442, .caption = txt::ClosePulse,
               .reg = 2681, .range = {.min = 0.1, .max = 5.0}, .rangeLabel = own ? 1313 : 1199,
               .rangeText = "(0.1~5.0)", .unitLabel = own ? 1314 : 1202, .unit = "sec", .bit = bit};
}

// Passes one label choice to both pulses, so their range and unit labels come from the same set.
// The frame's control is a parameter, while the controls inside it are fixed.
Group breakerGroup(std::uint32_t bit, PulseLabels labels, int control)
{
    return Group{.control = control,
                 .caption = txt::CircuitBreakerControl,
                 .rows = {tripPulse(bit, labels), closePulse(bit, labels)}};
}

} // namespace settings::rows

#include "settings/StandardRows.h"

namespace settings::rows {

namespace {

constexpr Reg kComFunction = 2522;
constexpr Reg kComProtocol = 2525;

} // namespace

Group passwordGroup(std::uint32_t bit)
{
    return Group{.control = 2414,
                 .caption = {1712, "Password"},
                 .rows = {{.control = 1217,
                           .kind = Kind::Password,
                           .label = 2388,
                           .caption = {1713, "Set"},
                           .bit = bit,
                           .enable = never()}}};
}

Group rtcGroup(int firstRegister)
{
    return Group{.control = 2395,
                 .caption = {1715, "RTC"},
                 .rows = {
                     {.control = 1276, .kind = Kind::ClockDate, .reg = firstRegister, .enable = never()},
                     {.control = 1279, .kind = Kind::ClockTime, .reg = firstRegister + 3, .enable = never()},
                 }};
}

Group waveformGroup(ListId typeList, bool editableCombos, std::uint32_t bit)
{
    const Kind combo = editableCombos ? Kind::EditCombo : Kind::Combo;
    return Group{.control = 2415,
                 .caption = {1540, "Waveform"},
                 .rows = {
                     {.control = 2614, .kind = combo, .label = 2396, .caption = {1541, "Trigger Type"},
                      .reg = 2519, .list = typeList, .unitLabel = 2622, .unit = "Cycle", .bit = bit},
                     {.control = 1219, .kind = Kind::Int, .label = 2397, .caption = {1542, "Trigger Pos"},
                      .reg = 2520, .range = {.min = 0, .max = 99}, .rangeLabel = 2621, .rangeText = "(0~99)",
                      .unitLabel = 1203, .unit = "%", .bit = bit},
                     {.control = 2615, .kind = combo, .label = 2398, .caption = {1543, "Trigger Source"},
                      .reg = 2521, .list = ListId::Signals, .bit = bit},
                 }};
}

Row comFunction(std::uint32_t bit, bool turkish)
{
    return Row{.control = 1306, .kind = Kind::Combo, .label = 2401, .caption = {1545, "Function"},
               .reg = kComFunction, .list = ListId::Function, .turkishList = turkish, .bit = bit};
}

Row comSlaveAddress(std::uint32_t bit)
{
    return Row{.control = 1192, .kind = Kind::Int, .label = 2403, .caption = {1546, "Slave Address"},
               .reg = 2523, .rangeOf = slaveAddressLimits<2525>, .rangeLabel = 2370, .bit = bit,
               .enable = nonZero(kComFunction)};
}

Row comBaudRate(ListId list, std::uint32_t bit)
{
    return Row{.control = 1194, .kind = Kind::Combo, .label = 2404, .caption = {1548, "BPS"}, .reg = 2524,
               .list = list, .bit = bit, .enable = nonZero(kComFunction)};
}

Row comProtocol(ListId list, std::uint32_t bit)
{
    return Row{.control = 1197, .kind = Kind::Combo, .label = 2405, .caption = {1550, "Protocol"},
               .reg = kComProtocol, .list = list, .bit = bit, .enable = nonZero(kComFunction)};
}

Group dnpGroup(std::uint32_t bit, bool turkishColdRestart, int firstRegister)
{
    const Rule active = nonZero(kComFunction) && dnpProtocol(kComProtocol);
    const int r = firstRegister;
    return Group{
        .control = 2371,
        .caption = {1552, "DNP"},
        .enable = active,
        .rows = {
            {.control = 1200, .kind = Kind::Int, .label = 2376, .caption = {1554, "Tx Delay"}, .reg = r,
             .range = {.min = 0, .max = 65000}, .rangeLabel = 2377, .rangeText = "(0~65000)",
             .unitLabel = 2372, .unit = "msec", .bit = bit, .enable = active},
            {.control = 1204, .kind = Kind::Combo, .label = 2378, .caption = {1556, "Link Confirm"},
             .reg = r + 1, .list = ListId::LinkConfirm, .bit = bit, .enable = active},
            {.control = 1206, .kind = Kind::Int, .label = 2379, .caption = {1558, "Link Retry"}, .reg = r + 2,
             .range = {.min = 0, .max = 5}, .rangeLabel = 2380, .rangeText = "(0~5)", .bit = bit,
             .enable = active},
            {.control = 1209, .kind = Kind::Int, .label = 2381, .caption = {1560, "Link Timeout"},
             .reg = r + 3, .range = {.min = 1, .max = 65000}, .rangeLabel = 2382, .rangeText = "(1~65000)",
             .unitLabel = 2373, .unit = "msec", .bit = bit, .enable = active},
            {.control = 1211, .kind = Kind::Int, .label = 2383, .caption = {1562, "SBO Timeout"},
             .reg = r + 4, .range = {.min = 1, .max = 65000}, .rangeLabel = 2384, .rangeText = "(1~65000)",
             .unitLabel = 2374, .unit = "msec", .bit = bit, .enable = active},
            {.control = 1213, .kind = Kind::Int, .label = 2385, .caption = {1567, "Write Time Interval"},
             .reg = r + 5, .range = {.min = 0, .max = 65000}, .rangeLabel = 2386, .rangeText = "(0~65000)",
             .unitLabel = 2375, .unit = "min", .bit = bit, .enable = active},
            {.control = 1215, .kind = Kind::Combo, .label = 2387, .caption = {1569, "Cold Restart"},
             .reg = r + 6, .list = ListId::Function, .turkishList = turkishColdRestart, .bit = bit,
             .enable = active},
        }};
}

Row frequency(std::uint32_t bit)
{
    return Row{.control = 2253, .kind = Kind::Combo, .label = 2389, .caption = {1534, "Frequency"},
               .reg = 2668, .list = ListId::Frequency, .unitLabel = 1161, .unit = "Hz", .bit = bit};
}

Row phaseCtRatio(std::uint32_t bit, std::vector<LimitsCase> ranges)
{
    return Row{.control = 2347, .kind = Kind::SteppedInt, .label = 2393, .caption = {1536, "Phase CT Ratio"},
               .reg = 2677, .rangeCases = std::move(ranges), .rangeLabel = 2406, .unitLabel = 2628,
               .bit = bit};
}

Row groundCtRatio(std::uint32_t bit, std::vector<LimitsCase> ranges)
{
    return Row{.control = 2348, .kind = Kind::SteppedInt, .label = 2350, .caption = {1538, "Ground CT Ratio"},
               .reg = 2678, .rangeCases = std::move(ranges), .rangeLabel = 2655, .unitLabel = 2653,
               .bit = bit};
}

Row tripRelay(std::uint32_t bit, bool turkish)
{
    return Row{.control = 2255, .kind = Kind::Combo, .label = 2651, .caption = {1781, "Trip Relay"},
               .reg = 2679, .list = ListId::TripRelay, .turkishList = turkish, .bit = bit};
}

Row tripPulse(std::uint32_t bit)
{
    return Row{.control = 2265, .kind = Kind::Double, .label = 2657, .caption = {1784, "Trip Pulse"},
               .reg = 2680, .range = {.min = 0.1, .max = 5.0}, .rangeLabel = 1196, .rangeText = "(0.1~5.0)",
               .unitLabel = 1201, .unit = "sec", .bit = bit};
}

Row closePulse(std::uint32_t bit)
{
    return Row{.control = 2220, .kind = Kind::Double, .label = 2442, .caption = {1786, "Close Pulse"},
               .reg = 2681, .range = {.min = 0.1, .max = 5.0}, .rangeLabel = 1199, .rangeText = "(0.1~5.0)",
               .unitLabel = 1202, .unit = "sec", .bit = bit};
}

} // namespace settings::rows

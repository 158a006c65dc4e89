#include "settings/protect/elements/SchemeElements.h"

#include "common/TextIds.h"

using namespace settings;

namespace protect {

namespace {

// The four-group page adds the pickup multiplier, which moves Block one
// offset on. Its pickup is held as shown on every model; the single-group
// page keeps the selectable-CT models' pickup on the 1 A base. The
// single-group relays take delays up to 1000 s.
PageTable makeColdLoad(bool fourGroup)
{
    const Rule on = nonZero(off(0));
    const double maxDelay = fourGroup ? 18000 : 1000;
    const char* delayText = fourGroup ? "(0~18000)" : "(0~1000)";
    std::vector<Row> rows{
        elements::functionRow(true),
        Row{.control = 1330, .kind = Kind::Double, .label = 2634, .caption = txt::Pickup, .reg = off(1),
            .rangeCases = elements::ratedCurrentRanges(0.10, 0.50, !fourGroup), .rangeLabel = 2351,
            .unitLabel = 2453, .enable = on},
        Row{.control = 2362, .kind = Kind::Int, .label = 2447, .caption = txt::OpDelayTime, .reg = off(2),
            .range = {.min = 0, .max = maxDelay}, .rangeLabel = 1028, .rangeText = delayText, .unitLabel = 1225,
            .unit = "sec", .enable = on},
        Row{.control = 2364, .kind = Kind::Int, .label = 2440, .caption = txt::ResetDelayTime, .reg = off(3),
            .range = {.min = 0, .max = maxDelay}, .rangeLabel = 1027, .rangeText = delayText, .unitLabel = 1236,
            .unit = "sec", .enable = on},
    };
    if (fourGroup)
        rows.push_back(Row{.control = 2365, .kind = Kind::Double, .label = 2441,
                           .caption = ui::literal("OC Pickup Multiplier"), .reg = off(4),
                           .range = {.min = 1.00, .max = 10.00, .step = 0.01, .decimals = 2}, .rangeLabel = 1025,
                           .rangeText = "(1.00~10.00)", .enable = on});
    rows.push_back(elements::blockRow(fourGroup ? 5 : 4));
    return PageTable{
        .dialog = fourGroup ? 104 : 1118,
        .caption = "COLD LOAD",
        .groups = {Group{.control = 2438, .caption = ui::literal("COLD LOAD Pickup"), .rows = std::move(rows)}},
    };
}

} // namespace

const PageTable& coldLoadPageTable()
{
    static const PageTable table = makeColdLoad(false);
    return table;
}

const PageTable& coldLoadTovkPageTable()
{
    static const PageTable table = makeColdLoad(true);
    return table;
}

} // namespace protect

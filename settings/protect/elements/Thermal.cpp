/*
 * Describes the thermal overload page in two forms that differ in their dialog and in a cooling
 * factor row. One builder makes both, taking the dialog number and a flag for the extra row.
 * Function at offset 0 enables the other rows, including the cooling factor that lives outside the
 * stage.
 */
#include "settings/protect/elements/PhaseElements.h"
#include "settings/protect/elements/ElementRows.h"

#include "common/TextIds.h"

using namespace settings;

namespace protect {

namespace {

// Cooling factor: a register of its own, outside the thermal stage.
constexpr int kCoolingFactor = 2830;

PageTable makeThermal(int dialog, bool cooling)
{
    const Rule on = nonZero(off(0));
    std::vector<Row> rows{
        elements::functionRow(true),
        Row{.control = 2186, .kind = Kind::Double, .label = 2423, .caption = txt::KFactor, .reg = off(1),
            .range = {.min = 0.10, .max = 4.00, .step = 0.01, .decimals = 2}, .rangeLabel = 1219,
            .rangeText = "(0.10~4.00)", .enable = on},
        Row{.control = 1334, .kind = Kind::Double, .label = 2424, .caption = txt::TimeConstant, .reg = off(2),
            .range = {.min = 1.0, .max = 999.9, .step = 0.1, .decimals = 1}, .rangeLabel = 1220,
            .rangeText = "(1.0~999.9)", .unitLabel = 1222, .unit = "min", .enable = on},
        Row{.control = 1343, .kind = Kind::Int, .label = 2425, .caption = txt::ThermalAlarm, .reg = off(3),
            .range = {.min = 50, .max = 100}, .rangeLabel = 1221, .rangeText = "(50~100)", .unitLabel = 1223,
            .unit = "%", .enable = on},
    };
    // The row names a fixed register rather than an off() offset, so it takes no place in the
    // stage and Block stays at offset 4 with or without it. Its enable rule still looks at the
    // stage's own Function.
    if (cooling)
        rows.push_back(Row{.control = 1350, .kind = Kind::Double, .label = 2427, .caption = txt::CoolingTimeFactor,
                           .reg = kCoolingFactor, .range = {.min = 1.0, .max = 10.0, .step = 0.1, .decimals = 1},
                           .rangeLabel = 1224, .rangeText = "(1.0~10.0)", .enable = on});
    // Added last so that Block closes the page in both forms.
    rows.push_back(elements::blockRow(4));
    return PageTable{
        .dialog = dialog,
        .caption = "THERMAL(49)",
        .groups = {Group{.control = 2422, .caption = ui::literal("Thermal Overload"), .rows = std::move(rows)}},
    };
}

} // namespace

const PageTable& thermalPageTable()
{
    static const PageTable table = makeThermal(1022, false);
    return table;
}

const PageTable& thermalMiraPageTable()
{
    static const PageTable table = makeThermal(2777, true);
    return table;
}

} // namespace protect

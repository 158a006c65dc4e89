/*
 * Describes the rate-of-change-of-frequency page, one fixed set of rows with the same ranges on
 * every model. The Function choice at offset 0 enables the pickup, minimum voltage, delay and
 * Block rows, which follow it at offsets 1 to 4.
 */
#include "settings/protect/elements/VoltageFrequency.h"
#include "settings/protect/elements/ElementRows.h"

#include "common/TextIds.h"

using namespace settings;

namespace protect {

namespace {

// The pickup is signed, so one register covers falling and rising frequency. The delay is in whole
// cycles, not seconds, so its length depends on the system frequency: 60 cycles last 1 s at 60 Hz
// and 1.2 s at 50 Hz.
PageTable makeDfdt()
{
    const Rule on = nonZero(off(0));
    return PageTable{
        .dialog = 2779,
        .caption = "81R",
        .groups = {Group{
            .control = 65535,
            .caption = ui::literal("dF/dT"),
            .rows =
                {
                    elements::functionRow(false),
                    Row{.control = 1330, .kind = Kind::Double, .label = 2634, .caption = txt::Pickup, .reg = off(1),
                        .range = {.min = -10.0, .max = 10.0, .step = 0.1, .decimals = 1}, .rangeLabel = 2351,
                        .rangeText = "(-10.0~+10.0)", .unitLabel = 2453, .unit = "Hz/s", .enable = on},
                    Row{.control = 2625, .kind = Kind::Int, .label = 1280, .caption = ui::literal("Min Voltage"),
                        .reg = off(2), .range = {.min = 5, .max = 170}, .rangeLabel = 1279, .rangeText = "(5~170)",
                        .unitLabel = 1281, .unit = "V", .enable = on},
                    Row{.control = 2109, .kind = Kind::Int, .label = 2638, .caption = txt::Delay, .reg = off(3),
                        .range = {.min = 3, .max = 60}, .rangeLabel = 2718, .rangeText = "(3~60)", .unitLabel = 1025,
                        .unit = "cycles", .enable = on},
                    elements::blockRow(4),
                },
        }},
    };
}

} // namespace

const PageTable& dfdtPageTable()
{
    static const PageTable table = makeDfdt();
    return table;
}

} // namespace protect

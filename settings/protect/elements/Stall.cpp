/*
 * Describes the motor start-up and stall page as one fixed group of rows. Function sits at offset
 * 0 and enables the current, the two times, the speed switch and Block, which take offsets 1 to 5.
 * The table is built on first use and then shared by reference.
 */
#include "settings/protect/elements/SchemeElements.h"

#include "common/TextIds.h"

using namespace settings;

namespace protect {

namespace {

PageTable makeStall()
{
    const Rule on = nonZero(off(0));
    // The start-up current has one range for all models, 5.00 to 90.00 A in steps of 0.05, with no
    // case by rating. Locked Rotor Time may go down to 0.5 s, while Start-up Time stops at 1.0 s.
    // Rows stand in register order, but it is off(n) that binds them, so moving a row does not
    // move its register.
    return PageTable{
        .dialog = 2772,
        .caption = "STALL(48/51L)",
        .groups = {Group{
            .control = 65535,
            .caption = ui::literal("Start Up/Stall"),
            .rows =
                {
                    elements::functionRow(false),
                    Row{.control = 2563, .kind = Kind::Double, .label = 1331,
                        .caption = ui::literal("Start-up Current"), .reg = off(1),
                        .range = {.min = 5.00, .max = 90.00, .step = 0.05, .decimals = 2}, .rangeLabel = 1338,
                        .rangeText = "(5.00~90.00)", .unitLabel = 1335, .unit = "A", .enable = on},
                    Row{.control = 2564, .kind = Kind::Double, .label = 1332, .caption = ui::literal("Start-up Time"),
                        .reg = off(2), .range = {.min = 1.0, .max = 180.0, .step = 0.1, .decimals = 1},
                        .rangeLabel = 1339, .rangeText = "(1.0~180.0)", .unitLabel = 1336, .unit = "sec",
                        .enable = on},
                    Row{.control = 2565, .kind = Kind::Double, .label = 1333,
                        .caption = ui::literal("Locked Rotor Time"), .reg = off(3),
                        .range = {.min = 0.5, .max = 180.0, .step = 0.1, .decimals = 1}, .rangeLabel = 1340,
                        .rangeText = "(0.5~180.0)", .unitLabel = 1337, .unit = "sec", .enable = on},
                    Row{.control = 2566, .kind = Kind::EditCombo, .label = 1334, .caption = ui::literal("Speed Switch"),
                        .reg = off(4), .list = ListId::InputSwitch, .enable = on},
                    elements::blockRow(5),
                },
        }},
    };
}

} // namespace

const PageTable& stallPageTable()
{
    static const PageTable table = makeStall();
    return table;
}

} // namespace protect

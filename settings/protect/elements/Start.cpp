/*
 * Describes the page that limits motor starts: a monitoring time, cold and hot start counts, an
 * interval between starts and an emergency switch. Function at offset 0 enables the rest. The rows
 * stand in register order, while exchangeOrder gives the integers a separate sequence for being
 * taken back.
 */
#include "settings/protect/elements/SchemeElements.h"

using namespace settings;

namespace protect {

namespace {

// The integers are taken back Cold Start Num, Consecutive Start Interval,
// Hot Start Num, Start Monitoring Time: the first refused one is reported.
PageTable makeStart()
{
    const Rule on = nonZero(off(0));
    // The shared row is copied and then relabelled; its control, signal list, offset 6 and enable
    // rule stay as blockRow() set them. The changes must come before the table is built, since the
    // row is copied into it there.
    Row block = elements::blockRow(6);
    block.label = 0;   // a label without an id of its own
    block.caption = ui::literal("Block");
    // Offsets 1 to 4 carry exchange order 4, 1, 3, 2. If Start Monitoring Time is 121 and Cold
    // Start Num is 6, both out of range, Cold Start Num is the one reported. Hot Start Num accepts
    // 0, while Cold Start Num needs at least 1.
    return PageTable{
        .dialog = 2773,
        .caption = "START(66/68)",
        .groups = {Group{
            .control = 1345,
            .caption = ui::literal("Start Inhibit"),
            .rows =
                {
                    elements::functionRow(false),
                    Row{.control = 2567, .kind = Kind::Int, .label = 1344,
                        .caption = ui::literal("Start Monitoring Time"), .reg = off(1),
                        .range = {.min = 5, .max = 120}, .rangeLabel = 1352, .rangeText = "(5~120)",
                        .unitLabel = 1350, .unit = "min", .enable = on, .exchangeOrder = 4},
                    Row{.control = 2568, .kind = Kind::Int, .label = 1347, .caption = ui::literal("Cold Start Num"),
                        .reg = off(2), .range = {.min = 1, .max = 5}, .rangeLabel = 1353, .rangeText = "(1~5)",
                        .enable = on, .exchangeOrder = 1},
                    Row{.control = 2569, .kind = Kind::Int, .label = 1348, .caption = ui::literal("Hot Start Num"),
                        .reg = off(3), .range = {.min = 0, .max = 5}, .rangeLabel = 1354, .rangeText = "(0~5)",
                        .enable = on, .exchangeOrder = 3},
                    Row{.control = 2570, .kind = Kind::Int, .label = 1349,
                        .caption = ui::literal("Consecutive Start Interval"), .reg = off(4),
                        .range = {.min = 1, .max = 120}, .rangeLabel = 1355, .rangeText = "(1~120)",
                        .unitLabel = 1351, .unit = "min", .enable = on, .exchangeOrder = 2},
                    Row{.control = 2571, .kind = Kind::Combo, .label = 1346,
                        .caption = ui::literal("Emergency Start Switch"), .reg = off(5), .list = ListId::InputSwitch,
                        .enable = on},
                    block,
                },
        }},
    };
}

} // namespace

const PageTable& startPageTable()
{
    static const PageTable table = makeStart();
    return table;
}

} // namespace protect

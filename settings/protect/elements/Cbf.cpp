/*
 * Describes the breaker failure page as one table with Function, pickup, delay and Block at
 * register offsets 0 to 3. The pickup takes its limits as cases from a shared helper, while the
 * delay has one fixed range for every model. The table is built on the first call of its accessor
 * and shared afterwards.
 */
#include "settings/protect/elements/SchemeElements.h"

#include "common/TextIds.h"

using namespace settings;

namespace protect {

namespace {

PageTable makeCbf()
{
    // Pickup and delay are enabled only while Function, at offset 0, is nonzero.
    const Rule on = nonZero(off(0));
    return PageTable{
        .dialog = 1116,
        .caption = "CBF(50BF)",
        .groups = {Group{
            .control = 2445,
            .caption = ui::literal("Circuit Breaker Failure"),
            .rows =
                {
                    elements::functionRow(true),
                    Row{.control = 1330, .kind = Kind::Double, .label = 2446, .caption = txt::PickupCurrentCbClosed,
                        .reg = off(1), .rangeCases = elements::ratedCurrentRanges(0.10, 1.00, true),
                        .rangeLabel = 2351, .unitLabel = 2453, .enable = on},
                    Row{.control = 2109, .kind = Kind::Double, .label = 2638, .caption = txt::Delay, .reg = off(2),
                        .range = {.min = 0.00, .max = 60.00, .step = 0.01, .decimals = 2}, .rangeLabel = 2718,
                        .rangeText = "(0.00~60.00)", .unitLabel = 1025, .unit = "sec", .enable = on},
                    elements::blockRow(3),
                },
        }},
    };
}

} // namespace

const PageTable& cbfPageTable()
{
    static const PageTable table = makeCbf();
    return table;
}

} // namespace protect

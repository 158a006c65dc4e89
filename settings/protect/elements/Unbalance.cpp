/*
 * Describes the phase unbalance page: a minimum current, a pickup as the ratio of I2 to I1, a
 * delay and Block. Function at offset 0 enables them, and they follow at offsets 1 to 4. The
 * minimum current depends on the model's rating, which is tested through rules kept in the table,
 * so one table serves every rating.
 */
#include "settings/protect/elements/VoltageFrequency.h"
#include "settings/protect/elements/ElementRows.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"

using namespace settings;

namespace protect {

namespace {

PageTable makeUboc()
{
    const Rule on = nonZero(off(0));
    // The 5 A case is five times the other in both bounds and step: 0.10 to 1.00 by 0.01 becomes
    // 0.50 to 5.00 by 0.05. It has to come before always(), which would accept a 5 A model as
    // well. The ratio is in whole percent: I2 of 1 A against I1 of 4 A is 25, inside 2 to 80.
    return PageTable{
        .dialog = 2771,
        .caption = "UBOC(46U)",
        .groups = {Group{
            .control = 65535,
            .caption = ui::literal("Phase Unbalance"),
            .rows =
                {
                    elements::functionRow(false),
                    Row{.control = 2561, .kind = Kind::Double, .label = 2449, .caption = txt::MinimumCurrentI1f,
                        .reg = off(1),
                        .rangeCases =
                            {
                                {.when = modelIs(&ModelContext::IsRated5A),
                                 .limits = {.min = 0.50, .max = 5.00, .step = 0.05, .decimals = 2,
                                            .text = "(0.50~5.00)"}},
                                {.when = always(),
                                 .limits = {.min = 0.10, .max = 1.00, .step = 0.01, .decimals = 2,
                                            .text = "(0.10~1.00)"}},
                            },
                        .rangeLabel = 2351, .unitLabel = 1342, .unit = "A", .enable = on},
                    Row{.control = 1330, .kind = Kind::Int, .label = 1235, .caption = ui::literal("I2/I1 Pickup"),
                        .reg = off(2), .range = {.min = 2, .max = 80}, .rangeLabel = 2719, .rangeText = "(2~80)",
                        .unitLabel = 1343, .unit = "%", .enable = on},
                    Row{.control = 2109, .kind = Kind::Double, .label = 2638, .caption = txt::Delay, .reg = off(3),
                        .range = {.min = 0.00, .max = 180.00, .step = 0.01, .decimals = 2}, .rangeLabel = 2718,
                        .rangeText = "(0.00~180.00)", .unitLabel = 1025, .unit = "sec", .enable = on},
                    elements::blockRow(4),
                },
        }},
    };
}

} // namespace

const PageTable& ubocPageTable()
{
    static const PageTable table = makeUboc();
    return table;
}

} // namespace protect

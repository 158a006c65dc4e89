/*
 * Describes the undercurrent page, whose pickup range and unit follow the rated current of the
 * model. pickupRanges() lists the ranges with their tests, and makeUndercurrent() puts that list
 * in the Pickup row between Function and Delay. Function at offset 0 enables the rest.
 */
#include "settings/protect/elements/GroundElements.h"
#include "settings/protect/elements/ElementRows.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"

using namespace settings;

namespace protect {

namespace {

bool isInModel(const ModelContext& c)
{
    return c.IsRUNAIR() || c.IsRUNAIE() || c.IsTOVKIE();
}

// The selectable-CT models show the pickup on the 5 A base.
bool isI6FiveAmp(const ModelContext& c)
{
    return (c.IsRUNAI6() || c.IsTOVKI6()) && c.IsRated5A();
}

std::vector<LimitsCase> pickupRanges()
{
    const Limits oneAmp{.min = 0.02, .max = 1.00, .step = 0.01, .decimals = 2, .text = "(0.02~1.00)", .unit = "A"};
    // On these models the same numbers are multiples of rated current, so 0.02 means 2 % of In.
    Limits perIn = oneAmp;
    perIn.unit = "*In";
    const Limits fiveAmp{.min = 0.10, .max = 5.00, .step = 0.05, .decimals = 2, .text = "(0.10~5.00)", .unit = "A"};
    Limits fiveAmpI6 = fiveAmp;
    // The bounds stay those shown on the 5 A base; factor 5 relates them to the stored value, so
    // 2.50 A shown is 0.50 stored.
    fiveAmpI6.factor = 5;
    // The selectable-CT case precedes the catch-all, which would accept the same models without
    // the factor. The last case tests no rating, so a model not matched earlier gets 0.10 to 5.00
    // A.
    return {
        {.when = modelIs(&ModelContext::IsRated1A), .limits = oneAmp},
        {.when = modelIs(&isInModel), .limits = perIn},
        {.when = modelIs(&isI6FiveAmp), .limits = fiveAmpI6},
        {.when = always(), .limits = fiveAmp},
    };
}

PageTable makeUndercurrent()
{
    const Rule on = nonZero(off(0));
    return PageTable{
        .dialog = 1074,
        .caption = "UC(37)",
        .groups = {Group{
            .control = 2451,
            .caption = ui::literal("Undercurrent"),
            .rows =
                {
                    elements::functionRow(true),
                    Row{.control = 1330, .kind = Kind::Double, .label = 2634, .caption = txt::Pickup, .reg = off(1),
                        .rangeCases = pickupRanges(), .rangeLabel = 2351, .unitLabel = 2453, .enable = on},
                    Row{.control = 2109, .kind = Kind::Double, .label = 2638, .caption = txt::Delay, .reg = off(2),
                        .range = {.min = 0.00, .max = 180.00, .step = 0.01, .decimals = 2}, .rangeLabel = 2718,
                        .rangeText = "(0.00~180.00)", .unitLabel = 1025, .unit = "sec", .enable = on},
                    elements::blockRow(3),
                },
        }},
    };
}

} // namespace

const PageTable& undercurrentPageTable()
{
    static const PageTable table = makeUndercurrent();
    return table;
}

} // namespace protect

/*
 * Builds the under/over frequency page for two register maps that hold the same settings at
 * different offsets. Each accessor passes its offsets to one builder, which keeps Function at
 * offset 0 and enables the other rows only while that register is nonzero. The overcurrent pickup
 * alone has limits that depend on the model, chosen by tests on the model context. Each table is
 * built once, on first use.
 */
#include "settings/protect/elements/VoltageFrequency.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"

using namespace settings;

namespace protect {

bool hasUndercurrentSupervision(const ModelContext& ctx)
{
    return ctx.IsDARO() && ctx.m_strOptionP == QLatin1String("P2") && ctx.GetFirmwareVersionNumber() >= 4.21;
}

namespace {

// Narrows the test above to the 5 A input, where the limits are five times as large.
bool undercurrent5A(const ModelContext& ctx)
{
    return hasUndercurrentSupervision(ctx) && ctx.IsRated5A();
}

// Offsets of a stage's registers in its table.
struct FreqOffsets {
    // Kept apart from first because the mode does not always sit beside the other registers: it is
    // at 37 in one map and at 1 in the other.
    int mode;
    int first;   // the undervoltage pickup; the rest follow it
};

// The conditions overlap, so the order matters and the narrowest comes first. A 5 A DARO with P2
// and firmware 4.21 meets all four, and its own range of 0.10 to 5.00 leads the list. The 5 A
// limits and steps are five times those of the matching general case: 0.02 to 1.00 by 0.01 becomes
// 0.10 to 5.00 by 0.05.
std::vector<LimitsCase> currentRanges()
{
    return {
        {.when = modelIs(&undercurrent5A),
         .limits = {.min = 0.10, .max = 5.00, .step = 0.05, .decimals = 2, .text = "(0.10~5.00)"}},
        {.when = modelIs(&hasUndercurrentSupervision),
         .limits = {.min = 0.02, .max = 1.00, .step = 0.01, .decimals = 2, .text = "(0.02~1.00)"}},
        {.when = modelIs(&ModelContext::IsRated5A),
         .limits = {.min = 0.50, .max = 100.00, .step = 0.05, .decimals = 2, .text = "(0.50~100.00)"}},
        {.when = always(),
         .limits = {.min = 0.10, .max = 20.00, .step = 0.01, .decimals = 2, .text = "(0.10~20.00)"}},
    };
}

// The nine registers from the undervoltage pickup to Block must be contiguous, as each is reached
// by adding 0 to 8 to at.first. With first = 1 they take offsets 1 to 9, with first = 2 offsets 2
// to 10. A map with a gap in that run would need another field in FreqOffsets.
PageTable makeFreq(FreqOffsets at)
{
    const Rule on = nonZero(off(0));
    const int f = at.first;
    return PageTable{
        .dialog = 1148,
        .caption = "FREQ(81)",
        .groups = {Group{
            .control = 1269,
            .caption = ui::literal("Under/Over frequency"),
            .rows =
                {
                    Row{.control = 1322, .kind = Kind::Combo, .label = 2401, .caption = ui::literal("Function"),
                        .reg = off(0), .list = ListId::Function, .refreshOnSelect = true},
                    Row{.control = 2139, .kind = Kind::Combo, .label = 2623, .caption = ui::literal("Mode"),
                        .reg = off(at.mode), .list = ListId::FrequencyMode, .enable = on},
                    Row{.control = 1473, .kind = Kind::Int, .label = 1270,
                        .caption = ui::literal("Undervoltage Pickup"), .reg = off(f),
                        .range = {.min = 5, .max = 170}, .rangeLabel = 1277, .rangeText = "(5~170)",
                        .unitLabel = 1273, .unit = "V", .enable = on},
                    // The label follows the model (the page sets it).
                    Row{.control = 1478, .kind = Kind::Double, .label = 1010,
                        .caption = ui::literal("Overcurrent Pickup"), .reg = off(f + 1),
                        .rangeCases = currentRanges(), .rangeLabel = 2351, .unitLabel = 1274, .unit = "A",
                        .enable = on},
                    Row{.control = 1448, .kind = Kind::Double, .label = 1271, .caption = ui::literal("dF/dT"),
                        .reg = off(f + 2), .range = {.min = -10.0, .max = 10.0, .step = 0.1, .decimals = 1},
                        .rangeLabel = 2353, .rangeText = "(-10.0~+10.0)", .unitLabel = 1275, .unit = "Hz/s",
                        .enable = on},
                    Row{.control = 1452, .kind = Kind::Double, .label = 2389, .caption = ui::literal("Frequency "),
                        .reg = off(f + 3), .range = {.min = 40.00, .max = 70.00, .step = 0.01, .decimals = 2},
                        .rangeLabel = 2390, .rangeText = "(40.00~70.00)", .unitLabel = 1046, .unit = "Hz",
                        .enable = on},
                    Row{.control = 2109, .kind = Kind::Double, .label = 2638, .caption = ui::literal("Delay"),
                        .reg = off(f + 4), .range = {.min = 0.00, .max = 180.00, .step = 0.01, .decimals = 2},
                        .rangeLabel = 2718, .rangeText = "(0.00~180.00)", .unitLabel = 1025, .unit = "sec",
                        .enable = on},
                    Row{.control = 1459, .kind = Kind::Combo, .label = 1272,
                        .caption = ui::literal("Undervoltage Block"), .reg = off(f + 5), .list = ListId::NoYes,
                        .enable = on},
                    Row{.control = 1463, .kind = Kind::Combo, .label = 1011,
                        .caption = ui::literal("Overcurrent Block"), .reg = off(f + 6), .list = ListId::NoYes,
                        .enable = on},
                    Row{.control = 1467, .kind = Kind::Combo, .label = 1276, .caption = ui::literal("dF/dT Block"),
                        .reg = off(f + 7), .list = ListId::NoYes, .enable = on},
                    Row{.control = 2110, .kind = Kind::Combo, .label = 2642, .caption = ui::literal("Block"),
                        .reg = off(f + 8), .list = ListId::Signals, .enable = on},
                },
        }},
    };
}

} // namespace

// Here the mode lies well past the run, which ends with Block at offset 9.
const PageTable& freq1PageTable()
{
    static const PageTable table = makeFreq({.mode = 37, .first = 1});
    return table;
}

// Here the mode directly follows Function and pushes the run up by one, so Block is at offset 10.
const PageTable& freqPageTable()
{
    static const PageTable table = makeFreq({.mode = 1, .first = 2});
    return table;
}

} // namespace protect

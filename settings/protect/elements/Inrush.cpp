/*
 * Describes the inrush detection page as a table of rows, in a single-group and a four-group form.
 * One builder serves both: it collects the rows in a vector, adds the reset delay where asked,
 * places Block after it and moves the result into the table. No model is asked while building; the
 * current ranges carry rules to be tested against a model later.
 */
#include "settings/protect/elements/SchemeElements.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"

using namespace settings;

namespace protect {

namespace {

Row delayRow(int control, int label, ui::TextId caption, int offset, int rangeLabel, int unitLabel)
{
    return Row{.control = control, .kind = Kind::Double, .label = label, .caption = caption, .reg = off(offset),
               .range = {.min = 0.00, .max = 60.00, .step = 0.01, .decimals = 2}, .rangeLabel = rangeLabel,
               .rangeText = "(0.00~60.00)", .unitLabel = unitLabel, .unit = "sec", .enable = nonZero(off(0))};
}

// The minimum current: the dual-feeder models take their own range on
// either rating, the others follow the rating group.
std::vector<LimitsCase> minimumCurrentRanges()
{
    // This case must come first: the list added after it ends in an always() case, so read in
    // order nothing behind that would be reached.
    std::vector<LimitsCase> cases{
        {.when = modelIs(&ModelContext::IsTOVB),
         .limits = {.min = 0.01, .max = 1.00, .step = 0.01, .decimals = 2, .text = "(0.01~1.00)", .unit = "A"}},
    };
    // The base of 0.10 to 0.50 becomes 0.50 to 2.50 A in steps of 0.05 on rated 5 A.
    for (LimitsCase& c : elements::ratedCurrentRanges(0.10, 0.50, true))
        cases.push_back(std::move(c));
    return cases;
}

// The four-group page adds the reset delay, which moves Block one offset on.
PageTable makeInrush(bool fourGroup)
{
    const Rule on = nonZero(off(0));
    std::vector<Row> rows{
        elements::functionRow(true),
        Row{.control = 2366, .kind = Kind::Int, .label = 2416, .caption = txt::SecondHarmonics, .reg = off(1),
            .range = {.min = 10, .max = 100}, .rangeLabel = 1236, .rangeText = "(10~100)", .unitLabel = 1237,
            .unit = "%", .enable = on},
        Row{.control = 2368, .kind = Kind::Double, .label = 2449, .caption = txt::MinimumCurrentI1f, .reg = off(2),
            .rangeCases = minimumCurrentRanges(), .rangeLabel = 2441, .unitLabel = 2453, .enable = on},
        delayRow(2369, 2638, txt::Delay, 3, 2718, 1025),
    };
    if (fourGroup)
        rows.push_back(delayRow(2364, 2440, txt::ResetDelayTime, 4, 2685, 1031));
    // Offset 4 is the reset delay on the four-group page and Block on the other, so this choice
    // has to follow the same flag as the row above.
    rows.push_back(elements::blockRow(fourGroup ? 5 : 4));
    return PageTable{
        .dialog = fourGroup ? 106 : 1121,
        .caption = "INRUSH",
        .groups = {Group{.control = 2448, .caption = ui::literal("Inrush Detection"), .rows = std::move(rows)}},
    };
}

} // namespace

const PageTable& inrushPageTable()
{
    static const PageTable table = makeInrush(false);
    return table;
}

const PageTable& inrushTovkPageTable()
{
    static const PageTable table = makeInrush(true);
    return table;
}

} // namespace protect

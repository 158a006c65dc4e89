#include "settings/protect/elements/PhaseElements.h"
#include "settings/protect/elements/ElementRows.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"

using namespace settings;

namespace protect {

namespace {

// The single-group and first-generation pages differ only in their curve
// list and in showing the reset type. The first-generation page shows it
// also where the layout has no register for it (a relay's or an older
// file's): the choice then stays with the record.
PageTable makeTocr(int dialog, std::vector<ListCase> curves, bool showResetType)
{
    const Rule on = nonZero(off(0));
    const Limits tovb{.min = 0.005, .max = 20.000, .step = 0.005, .decimals = 3, .text = "(0.005~20.000)",
                      .unit = "A"};
    return PageTable{
        .dialog = dialog,
        .caption = "TOC(51)",
        .groups = {Group{
            .control = 2643,
            .caption = ui::literal("Inverse Time Phase Overcurent"),
            .rows =
                {
                    elements::functionRow(true),
                    Row{.control = 1359, .kind = Kind::Combo, .label = 2417, .caption = txt::Curve, .reg = off(1),
                        .list = ListId::CurveList, .listCases = std::move(curves), .enable = on},
                    Row{.control = 1330, .kind = Kind::Double, .label = 2634, .caption = txt::Pickup, .reg = off(2),
                        .rangeCases = phasePickupCases(tovb), .rangeLabel = 2351, .unitLabel = 2453, .enable = on},
                    Row{.control = 2142, .kind = Kind::Double, .label = 2418, .caption = txt::Multiplier,
                        .reg = off(3), .range = {.min = 0.01, .max = 10.00, .step = 0.01, .decimals = 2},
                        .rangeLabel = 2352, .rangeText = "(0.01~10.00)", .enable = on},
                    Row{.control = 2115, .kind = Kind::Combo, .label = 2420, .caption = ui::literal("Reset Type"),
                        .reg = off(4), .list = ListId::TocResetType, .enable = on,
                        .visible = showResetType ? always() : never(), .keepsLocal = showResetType},
                    elements::blockRow(5),
                },
        }},
    };
}

} // namespace

const PageTable& tocrPageTable()
{
    static const PageTable table =
        makeTocr(1143, {{.when = modelIs(&ModelContext::IsTOVB), .list = ListId::CurveListTOVB}}, false);
    return table;
}

const PageTable& tocrOldPageTable()
{
    static const PageTable table = makeTocr(1126, {}, true);
    return table;
}

} // namespace protect

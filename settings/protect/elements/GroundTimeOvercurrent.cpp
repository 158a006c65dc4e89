/*
 * Builds three tables for the inverse time ground overcurrent page, one for each of three register
 * and dialog layouts. They share the Function and Curve registers, the multiplier row and a set of
 * pickup limits, which small helpers copy and adjust for unit or factor. Each builder lists its
 * own pickup cases in order and ends with one that always applies. The caller picks the layout by
 * calling the matching accessor, which builds its table once.
 */
#include "settings/protect/elements/GroundElements.h"
#include "settings/protect/elements/ElementRows.h"
#include "settings/protect/elements/GroundModels.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"

using namespace settings;

namespace protect {

namespace {

// Offset 0 in all three layouts; the enable rules of the other rows depend on it.
constexpr Reg kFunction = off(0);
// Named because the first layout also reads the curve in its enable rules, not just in the Curve
// row.
constexpr Reg kCurve = off(1);

// Option P1 counts only on these two models; on another model the same option leaves the pickup
// range unchanged.
bool isRunaP1(const ModelContext& c) { return (c.IsRUNA() || c.IsRUNAI6()) && ground::isOptionP1(c); }
// Looks at the firmware alone and not at the device, so it has meaning only inside the last table,
// after the case for device code 0.
bool isFirstTovaFine(const ModelContext& c) { return c.GetFirmwareVersionNumber() >= 1.1; }

// Pickup limits used by more than one case. Fine and coarse differ in their minimum, and the 5 A
// limits are five times the 1 A ones: 0.01 to 20.00 becomes 0.05 to 100.00.
const Limits kFine1A{.min = 0.01, .max = 20.00, .step = 0.01, .decimals = 2, .text = "(0.01~20.00)", .unit = "A"};
const Limits kCoarse1A{.min = 0.10, .max = 20.00, .step = 0.01, .decimals = 2, .text = "(0.10~20.00)", .unit = "A"};
const Limits kFine5A{.min = 0.05, .max = 100.00, .step = 0.05, .decimals = 2, .text = "(0.05~100.00)", .unit = "A"};
const Limits kCoarse5A{.min = 0.50, .max = 100.00, .step = 0.05, .decimals = 2, .text = "(0.50~100.00)",
                       .unit = "A"};

// Takes the limits by value, so the shared constant keeps its own unit. Numbers and text are
// untouched: kFine1A with "*In" still reads 0.01 to 20.00.
Limits withUnit(Limits l, const char* unit)
{
    l.unit = unit;
    return l;
}
// Sets the factor on a copy in the same way. The limits are not scaled here, so kFine5A still runs
// from 0.05 to 100.00.
Limits onFiveAmpBase(Limits l)
{
    l.factor = 5;
    return l;
}

// The enable rule is a parameter because one layout also ties the multiplier to the curve, while
// the other two need only Function. Offset 3 is the same in all of them.
const Row multiplierRow(Rule enable)
{
    return Row{.control = 2142, .kind = Kind::Double, .label = 2418, .caption = txt::Multiplier, .reg = off(3),
               .range = {.min = 0.01, .max = 10.00, .step = 0.01, .decimals = 2}, .rangeLabel = 2352,
               .rangeText = "(0.01~10.00)", .enable = enable};
}

// Curve 0 uses the fixed delay and any other curve the multiplier, so with Function on exactly one
// of the two rows is enabled. Curve 0 enables Delay and curve 2 enables Multiplier; with Function
// at 0 both are off. Since these rows depend on the curve, the Curve row sets refreshOnSelect,
// which the other two tables leave out. A change to one of the two rules must be mirrored in the
// other.
PageTable makeTovk()
{
    const Rule on = nonZero(kFunction);
    // TOVKIE comes before the rating tests, so it gets the "*In" unit whatever its rated current.
    // Every case here uses a fine range.
    const std::vector<LimitsCase> pickup = {
        {.when = modelIs(&ModelContext::IsTOVKIE), .limits = withUnit(kFine1A, "*In")},
        {.when = modelIs(&ModelContext::IsRated1A), .limits = kFine1A},
        {.when = modelIs(&ground::isI6FiveAmp), .limits = onFiveAmpBase(kFine5A)},
        {.when = always(), .limits = kFine5A},
    };
    return PageTable{
        .dialog = 103,
        .caption = "TOCG(51N)",
        .groups = {Group{
            .control = 2421,
            .caption = ui::literal("Inverse Time Ground Overcurrent"),
            .rows =
                {
                    elements::functionRow(true),
                    Row{.control = 1359, .kind = Kind::Combo, .label = 2417, .caption = txt::Curve, .reg = kCurve,
                        .list = ListId::CurveListTOVK, .enable = on, .refreshOnSelect = true},
                    Row{.control = 1330, .kind = Kind::Double, .label = 2634, .caption = txt::Pickup, .reg = off(2),
                        .rangeCases = pickup, .rangeLabel = 2351, .unitLabel = 2453, .enable = on},
                    multiplierRow(on && !equals(kCurve, 0)),
                    Row{.control = 2109, .kind = Kind::Double, .label = 2638, .caption = txt::Delay, .reg = off(4),
                        .range = {.min = 0.00, .max = 300.00, .step = 0.01, .decimals = 2}, .rangeLabel = 2718,
                        .rangeText = "(0.00~300.00)", .unitLabel = 1025, .unit = "sec",
                        .enable = on && equals(kCurve, 0)},
                    Row{.control = 2111, .kind = Kind::Double, .label = 2639, .caption = txt::DropDelay,
                        .reg = off(5), .range = {.min = 0.00, .max = 1.00, .step = 0.01, .decimals = 2},
                        .rangeLabel = 2719, .rangeText = "(0.00~1.00)", .unitLabel = 1026, .unit = "sec",
                        .enable = on},
                    elements::blockRow(6),
                },
        }},
    };
}

// Has no Delay or DropDelay rows: offset 4 is the reset type and Block follows at 5, where the
// layout above has Delay at 4 and Block at 6. TOVB models get their own curve list through
// listCases, and the others use CurveList.
PageTable makeRuna()
{
    const Rule on = nonZero(kFunction);
    // Each narrower test stands ahead of the wider one it overlaps. A 1 A model with P1 meets both
    // 1 A cases and takes the fine range listed first. A P1 model that is also a 5 A I6 meets
    // three of the later cases, and the joined test puts it on kFine5A with factor 5.
    const std::vector<LimitsCase> pickup = {
        {.when = modelIs(&ModelContext::IsTOVB),
         .limits = {.min = 0.005, .max = 20.000, .step = 0.005, .decimals = 3, .text = "(0.005~20.000)",
                    .unit = "A"}},
        {.when = modelIs(&ModelContext::IsRated1A) && modelIs(&isRunaP1), .limits = kFine1A},
        {.when = modelIs(&ModelContext::IsRated1A), .limits = kCoarse1A},
        {.when = modelIs(&ground::isRunaInModel), .limits = withUnit(kCoarse1A, "*In")},
        {.when = modelIs(&isRunaP1) && modelIs(&ground::isI6FiveAmp), .limits = onFiveAmpBase(kFine5A)},
        {.when = modelIs(&isRunaP1), .limits = kFine5A},
        {.when = modelIs(&ground::isI6FiveAmp), .limits = onFiveAmpBase(kCoarse5A)},
        {.when = always(), .limits = kCoarse5A},
    };
    return PageTable{
        .dialog = 1025,
        .caption = "TOCG(51N)",
        .groups = {Group{
            .control = 2421,
            .caption = ui::literal("Inverse Time Ground Overcurrent"),
            .rows =
                {
                    elements::functionRow(true),
                    Row{.control = 1359, .kind = Kind::Combo, .label = 2417, .caption = txt::Curve, .reg = kCurve,
                        .list = ListId::CurveList,
                        .listCases = {{.when = modelIs(&ModelContext::IsTOVB), .list = ListId::CurveListTOVB}},
                        .enable = on},
                    Row{.control = 1330, .kind = Kind::Double, .label = 2634, .caption = txt::Pickup, .reg = off(2),
                        .rangeCases = pickup, .rangeLabel = 2351, .unitLabel = 2453, .enable = on},
                    multiplierRow(on),
                    // Kept as read; the page never shows it.
                    Row{.control = 2115, .kind = Kind::Combo, .label = 2420, .caption = ui::literal("Reset Type"),
                        .reg = off(4), .list = ListId::TocResetType, .enable = on, .visible = never()},
                    elements::blockRow(5),
                },
        }},
    };
}

// Uses the same register offsets as makeRuna but another dialog. Here the reset type is a visible
// row, and the curve list is the same for every model.
PageTable makeOld()
{
    const Rule on = nonZero(kFunction);
    // Device code 0 is settled first, so its firmware is not consulted. For the rest, firmware 1.1
    // lowers the minimum from 0.50 to 0.05, and both ranges end at 100.00.
    const std::vector<LimitsCase> pickup = {
        {.when = modelIs(&ground::isFirstTova1A),
         .limits = {.min = 0.01, .max = 20.00, .step = 0.01, .decimals = 3, .text = "(0.01~20.00)", .unit = "A"}},
        {.when = modelIs(&isFirstTovaFine), .limits = kFine5A},
        {.when = always(), .limits = kCoarse5A},
    };
    return PageTable{
        .dialog = 1124,
        .caption = "TOCG(51N)",
        .groups = {Group{
            .control = 2421,
            .caption = ui::literal("Inverse Time Ground Overcurrent"),
            .rows =
                {
                    elements::functionRow(false),
                    Row{.control = 1359, .kind = Kind::Combo, .label = 2417, .caption = txt::Curve, .reg = kCurve,
                        .list = ListId::CurveList, .enable = on},
                    Row{.control = 1330, .kind = Kind::Double, .label = 2634, .caption = txt::Pickup, .reg = off(2),
                        .rangeCases = pickup, .rangeLabel = 2351, .unitLabel = 2453, .enable = on},
                    multiplierRow(on),
                    Row{.control = 2115, .kind = Kind::Combo, .label = 2420, .caption = ui::literal("Reset Type"),
                        .reg = off(4), .list = ListId::TocResetType, .enable = on},
                    elements::blockRow(5),
                },
        }},
    };
}

} // namespace

// The static is initialised on the first call, and the reference stays valid until the program
// exits. The two accessors below work alike, each with its own table.
const PageTable& tocgrTovkPageTable()
{
    static const PageTable table = makeTovk();
    return table;
}

const PageTable& tocgrRunaPageTable()
{
    static const PageTable table = makeRuna();
    return table;
}

const PageTable& tocgrOldPageTable()
{
    static const PageTable table = makeOld();
    return table;
}

} // namespace protect

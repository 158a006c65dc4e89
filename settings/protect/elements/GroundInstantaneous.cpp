/*
 * Builds one table for the instantaneous ground overcurrent page and lets rules inside it adapt
 * the page to the model. Ordered cases choose the pickup limits from the model, rated current,
 * option and firmware, and visibility rules choose between two register layouts. Every stage
 * shares this table, while groundInstantaneousBit gives the mask bit that belongs to a stage. The
 * table is built on the first call and reused.
 */
#include "settings/protect/elements/GroundElements.h"
#include "settings/protect/elements/ElementRows.h"
#include "settings/protect/elements/GroundModels.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"

using namespace settings;

namespace protect {

namespace {

// Listed ahead of the fine 1 A case below, so such a model keeps the 0.10 minimum.
bool isMira1A(const ModelContext& c) { return c.IsMIRA() && c.IsRated1A(); }

// The models whose ground pickup reaches down to a twentieth of the usual
// minimum, on the 1 A and on the 5 A input.
bool hasFinePickup(const ModelContext& c)
{
    if (c.IsTOVKI6() || c.IsTOVKI5())
        return true;
    // For this device code the firmware alone decides, and the return keeps the option test below
    // from being reached. Version 1.0 gives the coarse range, 1.1 the fine one.
    if (c.m_nDeviceCode == 1)
        return c.GetFirmwareVersionNumber() >= 1.1;
    return (c.IsRUNA() || c.IsRUNAI6()) && ground::isOptionP1(c);
}
bool isFine1A(const ModelContext& c) { return c.IsRated1A() && hasFinePickup(c); }
bool isFine5A(const ModelContext& c) { return c.IsRated5A() && hasFinePickup(c); }

// The fine ranges start at 0.01 on 1 A and 0.05 on 5 A, the coarse ones at 0.10 and 0.50. The
// upper limits are the same for both, 20.00 and 100.00.
std::vector<LimitsCase> pickupRanges()
{
    const Limits fine1A{.min = 0.01, .max = 20.00, .step = 0.01, .decimals = 2, .text = "(0.01~20.00)", .unit = "A"};
    const Limits coarse1A{.min = 0.10, .max = 20.00, .step = 0.01, .decimals = 2, .text = "(0.10~20.00)", .unit = "A"};
    // Same numbers as in amperes; only the unit shown changes to a multiple of In.
    Limits fineIn = fine1A;
    fineIn.unit = "*In";
    Limits coarseIn = coarse1A;
    coarseIn.unit = "*In";
    const Limits fine5A{.min = 0.05, .max = 100.00, .step = 0.05, .decimals = 2, .text = "(0.05~100.00)", .unit = "A"};
    const Limits coarse5A{.min = 0.50, .max = 100.00, .step = 0.05, .decimals = 2, .text = "(0.50~100.00)",
                          .unit = "A"};
    // The I6 copies differ from the plain 5 A limits only in factor, so range, step and text stay
    // at 0.05 to 100.00 and 0.50 to 100.00.
    Limits fine5AI6 = fine5A;
    fine5AI6.factor = 5;
    Limits coarse5AI6 = coarse5A;
    coarse5AI6.factor = 5;
    // Several conditions can hold for one model, so special models precede the rating tests and
    // combined tests precede their parts. A 5 A I6 model with fine pickup meets both fine 5 A
    // cases and the coarse I6 one; the case that joins the two tests stands first and carries the
    // factor. The closing always() catches whatever is left.
    return {
        {.when = modelIs(&ground::isFirstTova1A), .limits = fine1A},
        {.when = modelIs(&ModelContext::IsTOVB),
         .limits = {.min = 0.005, .max = 20.000, .step = 0.001, .decimals = 3, .text = "(0.005~20.000)", .unit = "A"}},
        {.when = modelIs(&ground::isRunaInModel), .limits = coarseIn},
        {.when = modelIs(&ModelContext::IsTOVKIE), .limits = fineIn},
        {.when = modelIs(&isMira1A), .limits = coarse1A},
        {.when = modelIs(&isFine1A), .limits = fine1A},
        {.when = modelIs(&ModelContext::IsRated1A), .limits = coarse1A},
        {.when = modelIs(&isFine5A) && modelIs(&ground::isI6FiveAmp), .limits = fine5AI6},
        {.when = modelIs(&isFine5A), .limits = fine5A},
        {.when = modelIs(&ground::isI6FiveAmp), .limits = coarse5AI6},
        {.when = always(), .limits = coarse5A},
    };
}

PageTable makeGroundInstantaneous()
{
    const Rule on = nonZero(off(0));
    // This one rule sets the longer delay, 300.00 instead of 60.00 sec, and the meaning of offset
    // 3. The two Block rows share control 2110 but have opposite visibility, so just one of them
    // shows for a given model: offset 4 when the rule holds, otherwise offset 3.
    const Rule fourGroup = modelIs(&ModelContext::IsTOVK);
    return PageTable{
        .dialog = 1023,
        .caption = "IOCG (50N)",
        .groups = {Group{
            .control = 2419,
            .caption = ui::literal("Instantaneous Ground Overcurrent"),
            .rows =
                {
                    elements::functionRow(true),
                    Row{.control = 1330, .kind = Kind::Double, .label = 2634, .caption = txt::Pickup, .reg = off(1),
                        .rangeCases = pickupRanges(), .rangeLabel = 2351, .unitLabel = 2453, .enable = on},
                    Row{.control = 2109, .kind = Kind::Double, .label = 2638, .caption = txt::Delay, .reg = off(2),
                        .rangeCases = {{.when = fourGroup,
                                        .limits = {.min = 0.00, .max = 300.00, .step = 0.01, .decimals = 2,
                                                   .text = "(0.00~300.00)"}},
                                       {.when = always(),
                                        .limits = {.min = 0.00, .max = 60.00, .step = 0.01, .decimals = 2,
                                                   .text = "(0.00~60.00)"}}},
                        .rangeLabel = 2718, .unitLabel = 1025, .unit = "sec", .enable = on},
                    // The four-group map puts the drop delay where the others keep the block.
                    Row{.control = 2111, .kind = Kind::Double, .label = 2639, .caption = txt::DropDelay,
                        .reg = off(3), .range = {.min = 0.00, .max = 1.00, .step = 0.01, .decimals = 2},
                        .rangeLabel = 2719, .rangeText = "(0.00~1.00)", .unitLabel = 1026, .unit = "sec",
                        .enable = on, .visible = fourGroup},
                    Row{.control = 2110, .kind = Kind::Combo, .label = 2642, .caption = txt::Block, .reg = off(3),
                        .list = ListId::Signals, .enable = on, .visible = !fourGroup},
                    Row{.control = 2110, .kind = Kind::Combo, .label = 2642, .caption = txt::Block, .reg = off(4),
                        .list = ListId::Signals, .enable = on, .visible = fourGroup},
                },
        }},
    };
}

} // namespace

const PageTable& groundInstantaneousPageTable()
{
    static const PageTable table = makeGroundInstantaneous();
    return table;
}

// Only the parity of stage counts, so stages 0 and 2 share a bit, as do 1 and 3. On TOVK models
// that gives 0x2000 and 0x4000, on the others 0x1000 and 0x2000. The next bit up is kTocgrTovkBit
// or kTocgrBit, which leaves no room for a third bit here.
std::uint32_t groundInstantaneousBit(const ModelContext& ctx, int stage)
{
    const std::uint32_t first = ctx.IsTOVK() ? 0x2000 : 0x1000;
    return stage % 2 == 0 ? first : first << 1;
}

} // namespace protect

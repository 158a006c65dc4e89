/*
 * Supplies the phase pickup limits by model, a generic pickup-and-delay stage page, and the
 * instantaneous overcurrent page built from both. The predicates are wrapped with modelIs() into
 * cases, so the tables hold tests rather than the answer for one model. The dual-feeder pickup
 * range comes in from the caller because it differs between pages. The stage bit is worked out
 * separately, from the model and the stage number.
 */
#include "settings/protect/elements/PhaseElements.h"
#include "settings/protect/elements/ElementRows.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"

using namespace settings;

namespace protect {

namespace {

bool isCode0(const ModelContext& c) { return c.m_nDeviceCode == 0; }
bool optionP1(const ModelContext& c) { return c.m_strOptionP == QLatin1String("P1"); }

// 1 A models whose option P1 lowers the pickup minimum.
bool lowOneAmp(const ModelContext& c)
{
    const int d = c.m_nDeviceCode;
    return c.IsRated1A() && (d == 6 || d == 7 || d == 45 || d == 46) && optionP1(c);
}

// 5 A models with the lower minimum: firmware 1.1 on code 1, option P1 on others.
bool lowFiveAmp(const ModelContext& c)
{
    const int d = c.m_nDeviceCode;
    if (!c.IsRated5A())
        return false;
    // Code 1 is decided by firmware alone, so option P1 has no effect on it: 1.1 passes and 1.0
    // does not.
    if (d == 1)
        return c.GetFirmwareVersionNumber() >= 1.1;
    return (d == 8 || d == 9 || d == 45 || d == 46) && optionP1(c);
}

// Selectable-CT models on a 5 A secondary keep the pickup on the 1 A base.
int ctFactor(const ModelContext& c) { return c.IsI6() && c.IsRated5A() ? 5 : 1; }
// ctFactor() gives 5 just for a selectable-CT model on rated 5 A, so the comparison picks out
// those models.
bool lowFiveAmpI6(const ModelContext& c) { return lowFiveAmp(c) && ctFactor(c) == 5; }
bool fiveAmpI6(const ModelContext& c) { return c.IsRated5A() && ctFactor(c) == 5; }

bool ratedMultiples(const ModelContext& c) { return c.IsRUNAIR() || c.IsRUNAIE() || c.IsTOVKIE(); }

Limits amps(double min, double max, double step, const char* text, int factor = 1)
{
    // Two decimals and amperes are fixed here, so a finer range has to be written out as its own
    // Limits, like the one in iocrPageTable().
    return {.min = min, .max = max, .step = step, .decimals = 2, .factor = factor, .text = text, .unit = "A"};
}

} // namespace

std::vector<LimitsCase> phasePickupCases(const Limits& tovb)
{
    // Order carries meaning: special cases stand ahead of the broader rating tests that would also
    // accept them. Take a 5 A selectable-CT model with code 45 and option P1 that no earlier case
    // claims: it passes four tests, from lowFiveAmpI6 to IsRated5A, and the first gives 0.05 to
    // 100.00 A with factor 5. Without P1 it falls to fiveAmpI6 and a 0.50 minimum. No catch-all
    // closes the list, so a model outside these tests needs a case of its own.
    return {
        {.when = modelIs(&isCode0), .limits = amps(0.01, 20.00, 0.01, "(0.01~20.00)")},
        {.when = modelIs(&ModelContext::IsTOVB), .limits = tovb},
        {.when = modelIs(&lowOneAmp), .limits = amps(0.01, 20.00, 0.01, "(0.01~20.00)")},
        {.when = modelIs(&ModelContext::IsRated1A), .limits = amps(0.10, 20.00, 0.01, "(0.10~20.00)")},
        {.when = modelIs(&lowFiveAmpI6), .limits = amps(0.05, 100.00, 0.05, "(0.05~100.00)", 5)},
        {.when = modelIs(&lowFiveAmp), .limits = amps(0.05, 100.00, 0.05, "(0.05~100.00)")},
        {.when = modelIs(&fiveAmpI6), .limits = amps(0.50, 100.00, 0.05, "(0.50~100.00)", 5)},
        {.when = modelIs(&ModelContext::IsRated5A), .limits = amps(0.50, 100.00, 0.05, "(0.50~100.00)")},
        {.when = modelIs(&ratedMultiples),
         .limits = {.min = 0.10, .max = 20.00, .step = 0.01, .decimals = 2, .text = "(0.10~20.00)", .unit = "*In"}},
    };
}

PageTable overcurrentStageTable(int dialog, int groupControl, const char* groupCaption,
                                std::vector<LimitsCase> pickup, std::vector<LimitsCase> delay)
{
    const Rule on = nonZero(off(0));
    // Pickup names no unit on the row, since its cases bring A or *In. Delay sets sec on the row,
    // so its cases need just numbers and text.
    return PageTable{
        .dialog = dialog,
        .groups = {Group{
            .control = groupControl,
            .caption = ui::literal(groupCaption),
            .rows =
                {
                    elements::functionRow(true),
                    Row{.control = 1330, .kind = Kind::Double, .label = 2634, .caption = txt::Pickup, .reg = off(1),
                        .rangeCases = std::move(pickup), .rangeLabel = 2351, .unitLabel = 2453, .enable = on},
                    Row{.control = 2109, .kind = Kind::Double, .label = 2638, .caption = txt::Delay, .reg = off(2),
                        .rangeCases = std::move(delay), .rangeLabel = 2718, .unitLabel = 1025, .unit = "sec",
                        .enable = on},
                    elements::blockRow(3),
                },
        }},
    };
}

const PageTable& iocrPageTable()
{
    static const PageTable table = [] {
        const Limits tovb{.min = 0.005, .max = 20.000, .step = 0.005, .decimals = 3, .text = "(0.005~20.000)",
                          .unit = "A"};
        // The 300 s case has to precede always(), which accepts a TOVK model too.
        return overcurrentStageTable(
            1034, 2630, "Instantaneous Phase Overcurrent", phasePickupCases(tovb),
            {
                {.when = modelIs(&ModelContext::IsTOVK),
                 .limits = {.min = 0.00, .max = 300.00, .step = 0.01, .decimals = 2, .text = "(0.00~300.00)"}},
                {.when = always(),
                 .limits = {.min = 0.00, .max = 60.00, .step = 0.01, .decimals = 2, .text = "(0.00~60.00)"}},
            });
    }();
    return table;
}

std::uint32_t iocrBit(const ModelContext& ctx, int stage)
{
    // Stages count from 0 and parity picks the bit: 0 and 2 give 0x200, 1 and 3 give 0x400. On
    // TOVK the pair sits one bit higher, so 0x400 means the first stage there and the second
    // elsewhere.
    const bool second = stage % 2 == 1;
    if (ctx.IsTOVK())
        return second ? 0x800 : 0x400;
    return second ? 0x400 : 0x200;
}

} // namespace protect

#include "settings/protect/ElementPageTables.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"
#include "settings/protect/elements/SchemeElements.h"
#include "settings/protect/elements/PhaseElements.h"
#include "settings/protect/elements/GroundElements.h"

#include <cstring>

using namespace settings;

namespace protect {

namespace {

// Record offsets of the four-group phase time overcurrent.
constexpr Reg kFunction = off(0);
constexpr Reg kCurve = off(1);

bool isTovkI6FiveAmp(const ModelContext& c)
{
    return c.IsTOVKI6() && c.IsRated5A();
}

std::vector<LimitsCase> tovkPickupRanges()
{
    return {
        {.when = modelIs(&ModelContext::IsTOVKIE),
         .limits = {.min = 0.10, .max = 20.00, .step = 0.01, .decimals = 2, .text = "(0.10~20.00)", .unit = "*In"}},
        {.when = modelIs(&ModelContext::IsRated1A),
         .limits = {.min = 0.10, .max = 20.00, .step = 0.01, .decimals = 2, .text = "(0.10~20.00)", .unit = "A"}},
        {.when = modelIs(&isTovkI6FiveAmp),
         .limits = {.min = 0.50, .max = 100.00, .step = 0.05, .decimals = 2, .factor = 5, .text = "(0.50~100.00)",
                    .unit = "A"}},
        {.when = always(),
         .limits = {.min = 0.50, .max = 100.00, .step = 0.05, .decimals = 2, .text = "(0.50~100.00)", .unit = "A"}},
    };
}

PageTable makeTocrTovk()
{
    const Rule on = nonZero(kFunction);
    return PageTable{
        .dialog = 2791,
        .caption = "TOC(51)",
        .groups = {Group{
            .control = 2643,
            .caption = ui::literal("Inverse Time Phase Overcurent"),
            .rows =
                {
                    Row{.control = 1322, .kind = Kind::Combo, .label = 2401, .caption = txt::Function,
                        .reg = kFunction, .list = ListId::Function, .turkishList = true, .refreshOnSelect = true},
                    Row{.control = 1359, .kind = Kind::Combo, .label = 2417, .caption = txt::Curve, .reg = kCurve,
                        .list = ListId::CurveListTOVK, .enable = on, .refreshOnSelect = true},
                    Row{.control = 1330, .kind = Kind::Double, .label = 2634, .caption = txt::Pickup, .reg = off(2),
                        .rangeCases = tovkPickupRanges(), .rangeLabel = 2351, .unitLabel = 2453, .enable = on},
                    Row{.control = 2142, .kind = Kind::Double, .label = 2418, .caption = txt::Multiplier,
                        .reg = off(3), .range = {.min = 0.01, .max = 10.00, .step = 0.01, .decimals = 2},
                        .rangeLabel = 2352, .rangeText = "(0.01~10.00)", .enable = on && !equals(kCurve, 0)},
                    Row{.control = 2109, .kind = Kind::Double, .label = 2638, .caption = txt::Delay, .reg = off(4),
                        .range = {.min = 0.00, .max = 300.00, .step = 0.01, .decimals = 2}, .rangeLabel = 2718,
                        .rangeText = "(0.00~300.00)", .unitLabel = 1025, .unit = "sec",
                        .enable = on && equals(kCurve, 0)},
                    Row{.control = 2110, .kind = Kind::Combo, .label = 2642, .caption = txt::Block, .reg = off(5),
                        .list = ListId::Signals, .enable = on},
                },
        }},
    };
}

} // namespace

const PageTable& tocrTovkPageTable()
{
    static const PageTable table = makeTocrTovk();
    return table;
}

const PageTable& emptyElementPageTable()
{
    static const PageTable table{};
    return table;
}

ElementPageSpec elementPageSpec(const char* key)
{
    if (std::strcmp(key, "TOCR_TOVK") == 0)
        return {&tocrTovkPageTable(), kTocrTovkBit};
    if (std::strcmp(key, "STALL") == 0) return {&stallPageTable(), kStallBit};
    if (std::strcmp(key, "START") == 0) return {&startPageTable(), kStartBit};
    if (std::strcmp(key, "ARECL") == 0) return {&areclPageTable(), kAreclBit};
    if (std::strcmp(key, "ARECL_TOVK") == 0) return {&areclTovkPageTable(), kAreclBit};
    if (std::strcmp(key, "CBF") == 0) return {&cbfPageTable(), kCbfBit};
    if (std::strcmp(key, "COLDLOAD") == 0) return {&coldLoadPageTable(), kColdLoadBit};
    if (std::strcmp(key, "COLDLOAD_TOVK") == 0) return {&coldLoadTovkPageTable(), kColdLoadBit};
    if (std::strcmp(key, "INRUSH") == 0) return {&inrushPageTable(), kInrushBit};
    if (std::strcmp(key, "INRUSH_TOVK") == 0) return {&inrushTovkPageTable(), kInrushBit};
    if (std::strcmp(key, "THERMAL") == 0)
        return {&thermalPageTable(), kThermalBit};
    if (std::strcmp(key, "THERMAL_MIRA") == 0)
        return {&thermalMiraPageTable(), kThermalBit};
    if (std::strcmp(key, "IOCR1") == 0 || std::strcmp(key, "IOCR2") == 0)
        return {.table = &iocrPageTable(), .bitOf = &iocrBit};
    if (std::strcmp(key, "TOCR") == 0)
        return {&tocrPageTable(), kTocrBit};
    if (std::strcmp(key, "TOCR_OLD") == 0)
        return {&tocrOldPageTable(), kTocrBit};
    if (std::strcmp(key, "NSOCR") == 0)
        return {&nsocrPageTable(), kNsocrBit};
    if (std::strcmp(key, "UCR") == 0)
        return {&undercurrentPageTable(), kUndercurrentBit};
    if (std::strcmp(key, "IOCGR1") == 0 || std::strcmp(key, "IOCGR2") == 0)
        return {&groundInstantaneousPageTable(), 0, &groundInstantaneousBit};
    if (std::strcmp(key, "TOCGR_TOVK") == 0)
        return {&tocgrTovkPageTable(), kTocgrTovkBit};
    if (std::strcmp(key, "TOCGR") == 0)
        return {&tocgrRunaPageTable(), kTocgrBit};
    if (std::strcmp(key, "TOCGR_OLD") == 0)
        return {&tocgrOldPageTable(), kTocgrBit};
    if (std::strcmp(key, "SGR") == 0)
        return {&sensitiveGroundPageTable(), kSensitiveGroundBit};
    return {&emptyElementPageTable(), 0};
}

} // namespace protect

/*
 * Finds the settings page for an element key: the table of rows to show and the modified bit that
 * belongs to it. elementPageSpec scans a static list of keys, calls the matching table function
 * and returns the table's address, together with a fixed bit or a function that works the bit out
 * from model and stage. Only the four-group phase overcurrent page and the empty page are built
 * here; the other tables come from the headers under elements. Both tables built here are
 * function-local statics, so their addresses stay good for later use.
 */
#include "settings/protect/ElementPageTables.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"
#include "settings/protect/elements/GroundElements.h"
#include "settings/protect/elements/PhaseElements.h"
#include "settings/protect/elements/SchemeElements.h"
#include "settings/protect/elements/VoltageFrequency.h"

#include <cstring>

using namespace settings;

namespace protect {

namespace {

// Record offsets of the four-group phase time overcurrent.
constexpr Reg kFunction = off(0);
// Value 0 puts the page on a fixed Delay, any other value on a Multiplier; see the enable rules in
// makeTocrTovk.
constexpr Reg kCurve = off(1);

// Joins two model tests in one function, because the range case below needs both at once and
// modelIs takes a single predicate.
bool isTovkI6FiveAmp(const ModelContext& c)
{
    return c.IsTOVKI6() && c.IsRated5A();
}

std::vector<LimitsCase> tovkPickupRanges()
{
    // The cases run from special to general, with always() last as the fallback. The TOVKI6 5 A
    // case has the same limits, text and unit as that fallback and differs only in factor 5, so
    // the two cannot be merged.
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
    // Multiplier and Delay exclude each other: with Function on, curve 0 enables Delay and curve
    // 3, say, enables Multiplier. That is why the Curve row sets refreshOnSelect, as its value
    // decides which of the two can be edited. With Function 0 both are disabled, along with Curve
    // and Pickup.
    return PageTable{
        .dialog = 2791,
        .caption = "TOC(51)",
        .groups = {Group{
            .control = 2643,
            .caption = ui::literal("Inverse Time Phase Overcurent"),
            .rows =
                {
                    elements::functionRow(true),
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
                    elements::blockRow(5),
                },
        }},
    };
}

} // namespace

const PageTable& tocrTovkPageTable()
{
    // Built on the first call and kept until the program ends, so the address that elementPageSpec
    // hands out does not dangle.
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
    // Holds the table function rather than the table, so a lookup builds only the page it asks
    // for.
    struct Entry {
        const char* key;
        const PageTable& (*table)();
        std::uint32_t bit;
        std::uint32_t (*bitOf)(const ModelContext&, int) = nullptr;
    };
    // Stages and model variants may share a table, a bit or both: OVR1 and OVR2 share the table
    // but not the bit, TOCR and TOCR_OLD the bit but not the table. The IOCR and IOCGR rows carry
    // bit 0 because their bitOf takes precedence in bitFor.
    static const Entry entries[] = {
        {"TOCR_TOVK", &tocrTovkPageTable, kTocrTovkBit},
        {"STALL", &stallPageTable, kStallBit},
        {"START", &startPageTable, kStartBit},
        {"ARECL", &areclPageTable, kAreclBit},
        {"ARECL_TOVK", &areclTovkPageTable, kAreclBit},
        {"CBF", &cbfPageTable, kCbfBit},
        {"COLDLOAD", &coldLoadPageTable, kColdLoadBit},
        {"COLDLOAD_TOVK", &coldLoadTovkPageTable, kColdLoadBit},
        {"INRUSH", &inrushPageTable, kInrushBit},
        {"INRUSH_TOVK", &inrushTovkPageTable, kInrushBit},
        {"THERMAL", &thermalPageTable, kThermalBit},
        {"THERMAL_MIRA", &thermalMiraPageTable, kThermalBit},
        {"IOCR1", &iocrPageTable, 0, &iocrBit},
        {"IOCR2", &iocrPageTable, 0, &iocrBit},
        {"TOCR", &tocrPageTable, kTocrBit},
        {"TOCR_OLD", &tocrOldPageTable, kTocrBit},
        {"NSOCR", &nsocrPageTable, kNsocrBit},
        {"UCR", &undercurrentPageTable, kUndercurrentBit},
        {"IOCGR1", &groundInstantaneousPageTable, 0, &groundInstantaneousBit},
        {"IOCGR2", &groundInstantaneousPageTable, 0, &groundInstantaneousBit},
        {"TOCGR_TOVK", &tocgrTovkPageTable, kTocgrTovkBit},
        {"TOCGR", &tocgrRunaPageTable, kTocgrBit},
        {"TOCGR_OLD", &tocgrOldPageTable, kTocgrBit},
        {"SGR", &sensitiveGroundPageTable, kSensitiveGroundBit},
        {"UBOC", &ubocPageTable, kUbocBit},
        {"OVR1", &ovrPageTable, kOvr1Bit},
        {"OVR2", &ovrPageTable, kOvr2Bit},
        {"UVR1", &uvrPageTable, kUvr1Bit},
        {"UVR2", &uvrPageTable, kUvr2Bit},
        {"OVGR1", &ovgrPageTable, kOvgr1Bit},
        {"OVGR2", &ovgrPageTable, kOvgr2Bit},
        {"OVGR3", &ovgrPageTable, kOvgr3Bit},
        {"NSOVR", &nsovrPageTable, kNsovrBit},
        {"FREQ1", &freq1PageTable, kFreqBit},
        {"FREQ2", &freqPageTable, kFreqBit},
        {"FREQ3", &freqPageTable, kFreqBit},
        {"FREQ4", &freqPageTable, kFreqBit},
        {"DFDT1", &dfdtPageTable, kDfdtBit},
        {"DFDT2", &dfdtPageTable, kDfdtBit},
    };
    // An exact, case-sensitive match; strcmp needs a key that is not null.
    for (const Entry& e : entries)
        if (std::strcmp(key, e.key) == 0)
            return {.table = &e.table(), .bit = e.bit, .bitOf = e.bitOf};
    // An unknown key still gets a valid table pointer; with bit 0 and no bitOf, bitFor gives 0.
    return {&emptyElementPageTable(), 0};
}

} // namespace protect

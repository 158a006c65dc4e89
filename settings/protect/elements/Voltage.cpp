/*
 * Describes four voltage pages: phase overvoltage, phase undervoltage, ground overvoltage and
 * negative-sequence overvoltage. The first three come from makeStaged(), where a Mode register
 * decides whether the multiplier or the delay is open; the last has its own builder without a
 * mode. Small row helpers take register, caption and enable rule from the builders, because
 * offsets and captions differ between pages. The tables are built on first call and kept.
 */
#include "settings/protect/elements/VoltageFrequency.h"

#include "common/TextIds.h"

using namespace settings;

namespace protect {

namespace {

constexpr Reg kFunction = off(0);
constexpr Reg kMode = off(1);

// Which labels take their text from the string table; the others keep the
// template's English text.
struct VoltageCaptions {
    // False is the default, so a page names just the labels it wants from the string table, and an
    // empty VoltageCaptions leaves all five in English.
    bool function = false;
    bool pickup = false;
    bool multiplier = false;
    bool delay = false;
    bool block = false;
};

ui::TextId caption(bool fromTable, ui::TextId id, const char* text)
{
    return fromTable ? id : ui::literal(text);
}

// Returns the row without a caption; both builders set it before use. Choosing a value refreshes
// the page, as the enable rules of the other rows read this register.
Row functionRow()
{
    return Row{.control = 1322, .kind = Kind::Combo, .label = 2401, .reg = kFunction, .list = ListId::Function,
               .refreshOnSelect = true};
}

Row pickupRow(Reg reg, ui::TextId text, Rule enable)
{
    return Row{.control = 1330, .kind = Kind::Int, .label = 2634, .caption = text, .reg = reg,
               .range = {.min = 5, .max = 170}, .rangeLabel = 2351, .rangeText = "(5~170)", .unitLabel = 2453,
               .unit = "V", .enable = enable};
}

Row delayRow(Reg reg, ui::TextId text, Rule enable)
{
    return Row{.control = 2109, .kind = Kind::Double, .label = 2638, .caption = text, .reg = reg,
               .range = {.min = 0.00, .max = 60.00, .step = 0.01, .decimals = 2}, .rangeLabel = 2718,
               .rangeText = "(0.00~60.00)", .unitLabel = 1025, .unit = "sec", .enable = enable};
}

Row blockRow(Reg reg, ui::TextId text, Rule enable)
{
    return Row{.control = 2110, .kind = Kind::Combo, .label = 2642, .caption = text, .reg = reg,
               .list = ListId::Signals, .enable = enable};
}

// The over-, under- and ground-overvoltage pages: one shape, their own
// dialog, box, mode list and captions.
PageTable makeStaged(int dialog, const char* title, int box, const char* boxText, ListId modes,
                     VoltageCaptions fromTable)
{
    const Rule on = nonZero(kFunction);
    Row function = functionRow();
    function.caption = caption(fromTable.function, txt::Function, "Function");
    // Mode 0 opens Delay and closes Multiplier; a nonzero mode does the reverse, so with Function
    // on exactly one of them is enabled. They keep separate registers, Multiplier at offset 3 and
    // Delay at 4, whichever is closed. Mode refreshes on selection because these two rules read
    // it.
    return PageTable{
        .dialog = dialog,
        .caption = title,
        .groups = {Group{
            .control = box,
            .caption = ui::literal(boxText),
            .rows =
                {
                    function,
                    Row{.control = 2139, .kind = Kind::Combo, .label = 2623, .caption = ui::literal("Mode"),
                        .reg = kMode, .list = modes, .enable = on, .refreshOnSelect = true},
                    pickupRow(off(2), caption(fromTable.pickup, txt::Pickup, "Pickup"), on),
                    Row{.control = 2142, .kind = Kind::Double, .label = 2418,
                        .caption = caption(fromTable.multiplier, txt::Multiplier, "Multiplier"), .reg = off(3),
                        .range = {.min = 0.01, .max = 10.00, .step = 0.01, .decimals = 2}, .rangeLabel = 2352,
                        .rangeText = "(0.01~10.00)", .enable = on && !equals(kMode, 0)},
                    delayRow(off(4), caption(fromTable.delay, txt::Delay, "Delay"), on && equals(kMode, 0)),
                    blockRow(off(5), caption(fromTable.block, txt::Block, "Block"), on),
                },
        }},
    };
}

PageTable makeNsovr()
{
    const Rule on = nonZero(kFunction);
    Row function = functionRow();
    function.caption = txt::Function;
    // With no Mode row the later registers move up: Pickup is at offset 1, which is Mode on the
    // staged pages, Delay at 2 and Block at 3. Delay therefore depends on Function alone.
    return PageTable{
        .dialog = 1097,
        .caption = "NSOV(47)",
        .groups = {Group{
            .control = 65535,
            .caption = ui::literal("Negative Phase Sequence Overvoltage"),
            .rows =
                {
                    function,
                    pickupRow(off(1), txt::Pickup, on),
                    delayRow(off(2), txt::Delay, on),
                    blockRow(off(3), txt::Block, on),
                },
        }},
    };
}

} // namespace

const PageTable& ovrPageTable()
{
    static const PageTable table =
        makeStaged(1031, "OV(59)", 1278, "Phase Overvoltage", ListId::VoltageMode, VoltageCaptions{});
    return table;
}

const PageTable& uvrPageTable()
{
    static const PageTable table = makeStaged(1033, "UV(27_1)", 1266, "Phase Undervoltage", ListId::VoltageMode,
                                              {.function = true, .pickup = true, .multiplier = true,
                                               .delay = true, .block = true});
    return table;
}

const PageTable& ovgrPageTable()
{
    // Multiplier and Block are not named in the captions, so these two labels keep their English
    // text.
    static const PageTable table =
        makeStaged(1089, "OVG1(59G_1)", 1260, "Ground Overvoltage", ListId::GroundVoltageMode,
                   {.function = true, .pickup = true, .delay = true});
    return table;
}

const PageTable& nsovrPageTable()
{
    static const PageTable table = makeNsovr();
    return table;
}

} // namespace protect

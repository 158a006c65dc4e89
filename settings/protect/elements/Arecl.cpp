/*
 * Builds the auto reclosing page as a table that ties each dialog control to a register offset, a
 * caption and its limits or list. One builder serves both register maps, and a flag picks the shot
 * limit, the prepare list, the extra delay and the dialog number. The rows after Function are
 * enabled only while the register at offset 0 is nonzero. The two accessors each build their table
 * on first use and hand out the same object from then on.
 */
#include "settings/protect/elements/SchemeElements.h"

#include "common/TextIds.h"

using namespace settings;

namespace protect {

namespace {

Row delayRow(int control, int label, ui::TextId caption, int offset, double min, double max, int rangeLabel,
             const char* rangeText, int unitLabel)
{
    return Row{.control = control, .kind = Kind::Double, .label = label, .caption = caption, .reg = off(offset),
               .range = {.min = min, .max = max, .step = 0.01, .decimals = 2}, .rangeLabel = rangeLabel,
               .rangeText = rangeText, .unitLabel = unitLabel, .unit = "sec", .enable = nonZero(off(0))};
}

// The four-group page adds the 5th delay, which moves Block one offset on,
// takes five shots and offers the signal list as prepare condition.
PageTable makeArecl(bool fourGroup)
{
    const Rule on = nonZero(off(0));
    std::vector<Row> rows{
        elements::functionRow(true),
        Row{.control = 1324, .kind = Kind::Int, .label = 2429, .caption = txt::ShotNumber, .reg = off(1),
            .range = {.min = 1, .max = fourGroup ? 5.0 : 4.0}, .rangeLabel = 1034,
            .rangeText = fourGroup ? "(1~5)" : "(1~4)", .enable = on},
        Row{.control = 1335, .kind = Kind::Combo, .label = 2430, .caption = txt::PrepareCondition, .reg = off(2),
            .list = fourGroup ? ListId::Signals : ListId::PrepareCondition, .turkishList = true, .enable = on},
        Row{.control = 2357, .kind = Kind::Combo, .label = 2394, .caption = txt::CycleStartCondition, .reg = off(3),
            .list = ListId::Signals, .enable = on},
        delayRow(2114, 2431, txt::PrepareTime, 4, 0.05, 200.00, 1201, "(0.05~200.00)", 1204),
        delayRow(2359, 2432, txt::DiscriminatingTime, 5, 0.01, 5.00, 1202, "(0.01~5.00)", 1205),
        delayRow(2360, 2433, txt::ReclaimTime, 6, 0.01, 350.00, 1215, "(0.01~350.00)", 1206),
        delayRow(2361, 2434, txt::FirstDelay, 7, 0.01, 300.00, 1207, "(0.01~300.00)", 1208),
        delayRow(2363, 2435, txt::SecondDelay, 8, 0.01, 300.00, 1209, "(0.01~300.00)", 1210),
        delayRow(2365, 2436, txt::ThirdDelay, 9, 0.01, 300.00, 1211, "(0.01~300.00)", 1212),
        delayRow(2367, 2437, txt::FourthDelay, 10, 0.01, 300.00, 1216, "(0.01~300.00)", 1214),
    };
    // Offset 11 holds this delay here but Block in the single-group map, so this row and the Block
    // offset below must change together. Pushing it first keeps Block as the last row.
    if (fourGroup)
        rows.push_back(delayRow(2368, 2438, ui::literal("5th Delay"), 11, 0.01, 300.00, 1217, "(0.01~300.00)", 1218));
    rows.push_back(elements::blockRow(fourGroup ? 12 : 11));
    return PageTable{
        .dialog = fourGroup ? 107 : 1115,
        .caption = "ARECL(79)",
        .groups = {Group{.control = 2428, .caption = ui::literal("Auto Reclosing"), .rows = std::move(rows)}},
    };
}

} // namespace

const PageTable& areclPageTable()
{
    static const PageTable table = makeArecl(false);
    return table;
}

const PageTable& areclTovkPageTable()
{
    static const PageTable table = makeArecl(true);
    return table;
}

} // namespace protect

/*
 * Describes the sensitive ground overcurrent page, whose current pickup exists in a decimal and a
 * whole-number form. The builder lists both forms as rows and lets visibility rules choose between
 * them by the layout flag of the model. The two predicates feed those rules and the choice of
 * range text. Function at offset 0 enables the remaining rows, and Block closes the stage at
 * offset 6.
 */
#include "settings/protect/elements/GroundElements.h"
#include "settings/protect/elements/ElementRows.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"

using namespace settings;

namespace protect {

namespace {

bool isAsDouble(const ModelContext& c) { return c.m_bSgrCurrentAsDouble; }
// The flag is tested again although the row using this case is visible just when it is set, so the
// case holds on its own.
bool isNevaAsDouble(const ModelContext& c) { return c.IsNEVA() && c.m_bSgrCurrentAsDouble; }

PageTable makeSensitiveGround()
{
    const Rule on = nonZero(off(0));
    // The relay's layout flag binds one of the two current forms; the range
    // text follows the model as well.
    const Limits asDouble{.min = 0.9, .max = 300.0, .step = 0.1, .decimals = 1};
    // The copies keep the bounds, step and decimals of asDouble; the text alone differs.
    Limits asDoubleOnNeva = asDouble;
    asDoubleOnNeva.text = "(0.9~300.0)";
    Limits asDoubleElsewhere = asDouble;
    asDoubleElsewhere.text = "(1~999)";
    // Both Current Pickup rows use control 1573 and offset 3, so their visible rules must stay
    // exact opposites: with the flag set the decimal row shows, otherwise the one from 1 to 999
    // mA. Voltage Pickup and Delay name their range in the caption and so carry no rangeText.
    return PageTable{
        .dialog = 1038,
        .caption = "SG(67N)",
        .groups = {Group{
            .control = 1338,
            .caption = ui::literal("Sensitive Ground Overcurrent"),
            .rows =
                {
                    elements::functionRow(false),
                    Row{.control = 1566, .kind = Kind::Combo, .label = 1339, .caption = ui::literal("Direction"),
                        .reg = off(1), .list = ListId::Direction, .enable = on},
                    Row{.control = 1588, .kind = Kind::Int, .label = 1340,
                        .caption = ui::literal("Voltage Pickup (5~110)"), .reg = off(2),
                        .range = {.min = 5, .max = 110}, .unitLabel = 1343, .unit = "V", .enable = on},
                    Row{.control = 1573, .kind = Kind::Double, .label = 1341, .caption = ui::literal("Current Pickup"),
                        .reg = off(3),
                        .rangeCases = {{.when = modelIs(&isNevaAsDouble), .limits = asDoubleOnNeva},
                                       {.when = always(), .limits = asDoubleElsewhere}},
                        .rangeLabel = 2351, .unitLabel = 1342, .unit = "mA", .enable = on, .visible = modelIs(&isAsDouble)},
                    Row{.control = 1573, .kind = Kind::Int, .label = 1341, .caption = ui::literal("Current Pickup"),
                        .reg = off(3), .range = {.min = 1, .max = 999}, .rangeLabel = 2351, .rangeText = "(1~999)",
                        .unitLabel = 1342, .unit = "mA", .enable = on, .visible = !modelIs(&isAsDouble)},
                    Row{.control = 2109, .kind = Kind::Double, .label = 2638,
                        .caption = ui::literal("Delay (0.00~60.00)"), .reg = off(4),
                        .range = {.min = 0.00, .max = 60.00, .step = 0.01, .decimals = 2}, .unitLabel = 1025,
                        .unit = "sec", .enable = on},
                    Row{.control = 1580, .kind = Kind::Int, .label = 1344, .caption = ui::literal("Max Torque Angle"),
                        .reg = off(5), .range = {.min = -90, .max = 90}, .rangeLabel = 1346, .rangeText = "(-90~90)",
                        .unitLabel = 1345, .unit = "deg", .enable = on},
                    elements::blockRow(6),
                },
        }},
    };
}

} // namespace

const PageTable& sensitiveGroundPageTable()
{
    static const PageTable table = makeSensitiveGround();
    return table;
}

} // namespace protect

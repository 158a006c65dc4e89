/*
 * Builds the tables for the contact-input and logic-element pages, and finds the block and record
 * they work on. Rows name their registers with off(n), relative to a stage record, so one table
 * serves many records; the source functions supply that record. TOVK keeps both stages in
 * CInfoEasylogic, other models in CInfoSetting, and the logic-element table has a variant to
 * match.
 */
#include "settings/ContactTables.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"
#include "model/maps/InfoEasylogic.h"
#include "model/maps/InfoSetting.h"
#include "settings/ContactLogic.h"

namespace settings {

namespace {

PageTable buildContactInputTable()
{
    static const char* const kNumbers[] = {" 1", " 2", " 3", " 4", " 5", " 6", " 7"};
    Group g{.control = 2842, .caption = txt::ContactIn};
    // Seven rows are built whatever the model; on a block with four inputs the last three are
    // unbound and so not shown. Control ids 3118 to 3124 run right up to the label ids from 3125,
    // so an eighth row would collide.
    for (int k = 0; k < 7; ++k)
        g.rows.push_back(Row{.control = 3118 + k, .kind = Kind::Combo, .label = 3125 + k,
                             .caption = txt::ContactIn, .suffix = kNumbers[k], .reg = off(k),
                             .list = ListId::ContactInputFunction, .bit = kContactInputBit,
                             .refreshOnFocusLoss = false});
    return PageTable{.caption = "Contact In", .groups = {g}};
}

PageTable buildLogicElementTable(bool fourGroup)
{
    // The reset controls follow a known reset type; any other value leaves
    // them as they are.
    const Reg resetType = off(kResetTypeOffset);
    const Rule known = equals(resetType, ResetSelf) || equals(resetType, ResetManual);
    const Rule self = equals(resetType, ResetSelf);
    const Rule manual = equals(resetType, ResetManual);

    Group g;
    // These rows name no modified bit, so PageEnv::pageBit applies; the same table serves records
    // whose bits differ (outputRecordBit).
    g.rows.push_back(Row{.control = 2200, .kind = Kind::Combo, .label = 2508, .caption = txt::LogicType,
                         .reg = off(kLogicTypeOffset), .list = ListId::LogicType, .refreshOnSelect = true});
    for (int k = 0; k < 8; ++k)
        g.rows.push_back(Row{.control = 2192 + k, .kind = Kind::Combo, .reg = off(1 + k),
                             .list = ListId::OutputSignals});
    // Selecting refreshes the page because this value decides which of the rows below are visible.
    g.rows.push_back(Row{.control = 2201, .kind = Kind::Combo, .label = 2420, .caption = txt::ResetType,
                         .reg = resetType, .list = ListId::ResetType, .refreshOnSelect = true});
    if (fourGroup) {
        // The four-group family selects the input that resets the latch.
        g.rows.push_back(Row{.control = 2345, .kind = Kind::Label, .caption = txt::SettingInput,
                             .visible = never(), .visibleKnown = known});
        g.rows.push_back(Row{.control = 2202, .kind = Kind::Combo, .reg = off(10), .list = ListId::ResetInput,
                             .visible = manual, .visibleKnown = known, .refreshOnFocusLoss = false,
                             .refreshOnSelect = true});
    } else {
        g.rows.push_back(Row{.control = 2345, .kind = Kind::Label, .caption = txt::Annunciator,
                             .visible = manual, .visibleKnown = known});
    }
    // The TOVK record holds the reset input at offset 10, so its delay sits at 11 rather than 10.
    // It shows for self reset, when the manual rows are hidden.
    g.rows.push_back(Row{.control = 2275, .kind = Kind::Double, .label = 2343, .caption = txt::ResetDelay,
                         .reg = off(fourGroup ? 11 : 10), .range = {.min = 0.0, .max = 60.0},
                         .rangeLabel = 2685, .rangeText = "(0.00~60.00)", .visible = self,
                         .visibleKnown = known});
    return PageTable{.caption = "Contact & LED Output", .groups = {g}};
}

} // namespace

const PageTable& contactInputTable()
{
    static const PageTable table = buildContactInputTable();
    return table;
}

const PageTable& logicElementTable(bool fourGroup)
{
    // Both tables are built on the first call, whichever is asked for, and last until the program
    // ends, so callers may keep the reference.
    static const PageTable single = buildLogicElementTable(false);
    static const PageTable four = buildLogicElementTable(true);
    return fourGroup ? four : single;
}

StageSource logicElementSource(const ModelContext& ctx, CInfoSetting* setting, CInfoEasylogic* easylogic,
                               int index)
{
    // A negative index gives neither block nor record, while one past the end still gives the
    // block with a null record.
    if (index < 0)
        return {};
    if (ctx.IsTOVK()) {
        if (!easylogic || size_t(index) >= easylogic->m_arrContOut.size())
            return {easylogic, nullptr};
        return {easylogic, &easylogic->m_arrContOut[size_t(index)]};
    }
    if (!setting || size_t(index) >= setting->m_arrContOut.size())
        return {setting, nullptr};
    // Points into the block's own array, so the result must not outlive the block.
    return {setting, &setting->m_arrContOut[size_t(index)]};
}

StageSource contactInputSource(const ModelContext& ctx, CInfoSetting* setting, CInfoEasylogic* easylogic)
{
    if (ctx.IsTOVK())
        return {easylogic, easylogic ? easylogic->m_anContactIn : nullptr};
    // The record is the whole input array, with row k at offset k; a missing block gives null for
    // both.
    return {setting, setting ? setting->m_anContactIn : nullptr};
}

} // namespace settings

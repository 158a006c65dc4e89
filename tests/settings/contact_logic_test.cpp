/*
 * Pins down how a device code and option string decide what the contact, LED and setting sheets
 * contain: their tabs and titles, the array element and bit behind a tab, the combo lists, the
 * reset controls and the logic diagram. A test builds a ModelContext through modelOf, makes the
 * blocks from that context and then asks the settings functions for a record, row or list. Records
 * are checked by address: the StageSource's record is looked up in its own block, and the field
 * bound there must be the very member the test names. Two tests need no block or table at all, the
 * one on setting sheet pages and the one on write choices.
 */
#include "model/ModelContext.h"
#include "model/SignalTables.h"
#include "model/maps/InfoEasylogic.h"
#include "model/maps/InfoSetting.h"
#include "settings/Binder.h"
#include "settings/ContactLogic.h"
#include "settings/ContactTables.h"
#include "settings/SheetLayout.h"
#include "sim/model/SimModelImage.h"

#include <gtest/gtest.h>

// Its own namespace: the test files of a folder are compiled together.
namespace contact_logic_test {

using namespace settings;

namespace {

// The type string is derived from the code, so code and identity agree. The options matter to the
// layout: code 6 has four outputs with O0, the default here, and five with O1, which shifts its
// LED records.
ModelContext modelOf(int code, const char* options = "L0E1T2D1P0O0")
{
    sim::Identity id;
    id.typeString = model::DeviceCodeToTypeString(code).toStdString();
    id.optionCode = options;
    return sim::contextOf(code, id);
}

// Returns the first match in group order, as a reference into the table, so the table has to
// outlive it. A missing id throws, which fails the test instead of handing back a row that doesn't
// exist.
const Row& rowOf(const PageTable& table, int control)
{
    for (const Group& g : table.groups)
        for (const Row& r : g.rows)
            if (r.control == control)
                return r;
    throw std::runtime_error("no such control");
}

// Lets a test assert that a control is absent, where rowOf would throw.
bool hasRow(const PageTable& table, int control)
{
    for (const Group& g : table.groups)
        for (const Row& r : g.rows)
            if (r.control == control)
                return true;
    return false;
}

// The field bound to the row at `offset` of the record's stage; null when none.
const void* stageField(const StageSource& s, int offset)
{
    // The stage is found by the record's address, so the record must be an element of this same
    // block. A missing block, stage or entry gives null, which lets tests compare against nullptr
    // as well as against a member's address.
    const CMapBlock::Stage* stage = s.block ? s.block->FindStage(s.record) : nullptr;
    const CRegEntry* e = stage ? s.block->StageEntry(*stage, offset) : nullptr;
    return e ? e->BoundField() : nullptr;
}

} // namespace

TEST(SettingsContactSheet, FourGroupModelHasSixteenTabsWithPaddedTitles)
{
    const ModelContext ctx = modelOf(42);
    const QStringList t = contactSheetTabTitles(ctx);
    // One input tab, five outputs, six LEDs and four user logics make 16. The size is asserted,
    // not expected, because the indexing below would run off a shorter list.
    ASSERT_EQ(t.size(), 16);
    ASSERT_EQ(contactSheetPageCount(ctx), 16);
    // The trailing blanks are part of the title and are compared exactly; the page titles checked
    // further down carry none.
    EXPECT_EQ(t[0], "Contact In     ");
    EXPECT_EQ(t[1], "Contact Out1    ");
    EXPECT_EQ(t[5], "Contact Out5    ");
    EXPECT_EQ(t[6], "LED1          ");
    EXPECT_EQ(t[11], "LED6          ");
    EXPECT_EQ(t[12], "User Logic1           ");
    EXPECT_EQ(t[15], "User Logic4           ");
    // Tab 12 edits user-logic record 1, element 11 of the array.
    const int record = recordIndexOfContactTab(12);
    // Tab 0 holds the inputs, so an output tab's record is one less than its tab number.
    EXPECT_EQ(record, 11);
    // The bits don't form one run over the records. Record 4 has bit 7 and record 5 has bit 8, but
    // record 11 has bit 27, not the bit 14 that counting on would give.
    EXPECT_EQ(outputRecordBit(ctx, record), 0x8000000u);
    EXPECT_EQ(outputPageTitle(ctx, record), "User Logic1");
    EXPECT_EQ(outputPageTitle(ctx, 5), "LED1");
    EXPECT_EQ(outputRecordBit(ctx, 5), 0x100u);
    EXPECT_EQ(outputRecordBit(ctx, 4), 0x80u);
}

TEST(SettingsContactSheet, RecordsTitlesAndBitsOfSingleGroupModels)
{
    struct Case {
        int code;
        const char* options;
        int tab;              // contact tab (>0) or, with led, LED tab
        bool led;
        int record;
        std::uint32_t bit;
        const char* title;
    };
    // LED records follow directly after the outputs. On code 6 with O0 the outputs take elements 0
    // to 3, so LED tab 0 is 4; with O1 they take 0 to 4, so LED tab 1 is 5 + 1 = 6. In these cases
    // the outputs share bit 0x40 and the LEDs share 0x80, unlike the four-group model with its bit
    // per record.
    const Case cases[] = {
        {6, "L0E1T2D1P0O0", 3, false, 2, 0x40, "Contact Out3"},   // four outputs: five tabs
        {6, "L0E1T2D1P0O0", 0, true, 4, 0x80, "LED1"},
        {6, "L0E1T2D1P0O1", 1, true, 6, 0x80, "LED2"},            // five outputs: second LED is element 6
        {34, "L0E1T2D1P0O1", 0, true, 5, 0x80, "A"},
        {30, "L0E1T2D1P0O1", 3, true, 8, 0x80, "N"},
        {38, "L0E1T2D1P0O1", 5, false, 4, 0x40, "Contact Out5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const ModelContext ctx = modelOf(c.code, c.options);
        // The LED lookup needs the context because its first element depends on the number of
        // outputs; the contact lookup is the same for the models tested.
        const int record = c.led ? recordIndexOfLedTab(ctx, c.tab) : recordIndexOfContactTab(c.tab);
        EXPECT_EQ(record, c.record);
        EXPECT_EQ(outputRecordBit(ctx, record), c.bit);
        EXPECT_EQ(outputPageTitle(ctx, record), c.title);
        CInfoSetting block(ctx);
        // No CInfoEasylogic is passed: on these models the logic elements are found in the setting
        // block itself.
        const StageSource source = logicElementSource(ctx, &block, nullptr, record);
        ASSERT_NE(source.record, nullptr);
        // A record without a stage in this block would leave the page with nothing to bind its
        // rows to.
        EXPECT_NE(block.FindStage(source.record), nullptr);
    }
    // With the default O0 this is one input tab plus four outputs. Code 44 has no contact sheet,
    // so its count is 0.
    EXPECT_EQ(contactSheetPageCount(modelOf(6)), 5);
    EXPECT_EQ(contactSheetTabTitles(modelOf(6)).last(), "Contact Out4");
    EXPECT_EQ(contactSheetPageCount(modelOf(44)), 0);
}

TEST(SettingsContactSheet, LedTabTitles)
{
    EXPECT_EQ(ledSheetTabTitles(modelOf(34)), QStringList({"A", "B", "C", "N"}));
    EXPECT_EQ(ledSheetTabTitles(modelOf(6)), QStringList({"1", "2", "3", "4"}));
    const ModelContext runa = modelOf(6);
    // Goes from tab to record and back to a title: the tab reads "1" while the page for the same
    // record reads "LED1".
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(outputPageTitle(runa, recordIndexOfLedTab(runa, t)), QStringLiteral("LED%1").arg(t + 1));
}

TEST(SettingsContactSheet, RecordOutsideTheArrayIsNeverBound)
{
    const ModelContext single = modelOf(6);
    CInfoSetting setting(single);
    EXPECT_EQ(logicElementSource(single, &setting, nullptr, -1).record, nullptr);
    // The array's size is the first index past its end, so this and -1 probe both edges.
    EXPECT_EQ(logicElementSource(single, &setting, nullptr, int(setting.m_arrContOut.size())).record, nullptr);
    EXPECT_EQ(logicElementSource(single, nullptr, nullptr, 0).record, nullptr);
    const StageSource r = logicElementSource(single, &setting, nullptr, 0);
    EXPECT_FALSE(hasRow(logicElementTable(false), 2202));   // no reset input
    EXPECT_EQ(stageField(r, kLogicTypeOffset), &setting.m_arrContOut[0].nLogicType);

    // Both blocks are supplied here, and the bound addresses below must lie in the CInfoEasylogic,
    // not in the setting block. Element 14 is the last one accepted and 15 is refused.
    const ModelContext four = modelOf(47);
    CInfoSetting s4(four);
    CInfoEasylogic logic(four);
    const StageSource u = logicElementSource(four, &s4, &logic, 14);
    ASSERT_NE(u.record, nullptr);
    EXPECT_EQ(stageField(u, rowOf(logicElementTable(true), 2202).reg.value), &logic.m_arrContOut[14].nResetInput);
    EXPECT_EQ(logicElementSource(four, &s4, &logic, 15).record, nullptr);
    // Index 6 is the seventh input of the four-group model. A single-group model stops at index 3,
    // so its index 4 has no field.
    EXPECT_EQ(stageField(contactInputSource(four, &s4, &logic), 6), &logic.m_anContactIn[6]);
    EXPECT_EQ(stageField(contactInputSource(single, &setting, nullptr), 4), nullptr);
    EXPECT_EQ(stageField(contactInputSource(single, &setting, nullptr), 3), &setting.m_anContactIn[3]);
}

TEST(SettingsContactInputs, IndexMeansWhatTheModelsListSays)
{
    struct Case {
        int code;
        int language;
        const char* index4;
        int inputs;
    };
    // The text at index 4 depends on the model and sometimes on the language: code 6 gives
    // TCS_INPUT in language 0 and CIKIS_KONTAK in language 1. A list of the wrong model would
    // therefore give a stored index another meaning.
    const Case cases[] = {
        {0, 0, "PROT_BLOCK", 4},  {4, 1, "PROT_BLOCK", 4},     {6, 0, "TCS_INPUT", 4},
        {6, 1, "CIKIS_KONTAK", 4}, {38, 1, "F2_CB_CLOSED", 4}, {42, 0, "SG SEL0", 7},
        {43, 1, "SG SEL0", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const ModelContext ctx = modelOf(c.code);
        const QStringList list = contactInputFunctions(ctx, c.language);
        ASSERT_EQ(list.size(), 6);
        EXPECT_EQ(list[4], c.index4);
        EXPECT_EQ(contactInputCount(ctx), c.inputs);
    }
}

TEST(SettingsOutputPage, ListsOfTheCombos)
{
    EXPECT_EQ(logicTypeNames(), QStringList({"OR8", "HALF_OR8", "AND8", "HALF_AND8"}));
    EXPECT_EQ(resetTypeNames(), QStringList({"SELF", "MANUAL"}));
    const QStringList en = resetInputNames(0);
    const QStringList tr = resetInputNames(1);
    ASSERT_EQ(en.size(), 17);
    ASSERT_EQ(tr.size(), 17);
    // Entries 7 and 8 mark the border between contact inputs and contact outputs; entry 16 is the
    // last.
    EXPECT_EQ(en[7], "CONT_IN_7");
    EXPECT_EQ(tr[8], "CIKIS_KONTAK_1");
    EXPECT_EQ(en[16], "U_LOGIC_4");

    SignalTables tables;
    const ModelContext tova = modelOf(1);
    // Registration comes before the names are asked for. The same object is registered again for
    // the second model, and 60 names instead of 53 show that the list follows the later
    // registration.
    tables.RegisterSignalTables(tova);
    const QStringList fixed = outputSignalNames(tova, 0, tables);
    ASSERT_EQ(fixed.size(), 53);
    EXPECT_EQ(fixed[0], "L_OFF");
    EXPECT_EQ(fixed[52], "46_OP");
    const ModelContext runa = modelOf(6);
    tables.RegisterSignalTables(runa);
    EXPECT_EQ(outputSignalNames(runa, 0, tables).size(), 60);
}

TEST(SettingsOutputPage, ResetTypeDecidesControlsAndDiagram)
{
    const ModelContext single = modelOf(6);
    const ModelContext four = modelOf(42);
    CInfoSetting singleBlock(single);
    CInfoSetting fourSetting(four);
    CInfoEasylogic fourBlock(four);
    // Which reset controls the table shows for a reset type: delay (2275),
    // annunciator (2345), reset input (2202).
    auto shown = [](const ModelContext& ctx, CMapBlock& block, const void* record, int& resetType, int type,
                    int control) {
        // Writes the type through a reference into the live element, because the visibility rule
        // reads it from the block. The record passed along must be the element that owns this
        // field, or the rule would look at another one.
        resetType = type;
        const PageEnv env{.ctx = ctx, .block = &block, .stage = block.FindStage(record)};
        // Three outcomes are possible: true shows the control, false hides it, and nullopt leaves
        // it as it stands.
        return visibility(rowOf(logicElementTable(ctx.IsTOVK()), control), env);
    };
    auto& e = singleBlock.m_arrContOut[0];
    EXPECT_EQ(shown(single, singleBlock, &e, e.nResetType, ResetSelf, 2275), true);
    EXPECT_EQ(shown(single, singleBlock, &e, e.nResetType, ResetSelf, 2345), false);
    EXPECT_EQ(shown(single, singleBlock, &e, e.nResetType, ResetManual, 2275), false);
    EXPECT_EQ(shown(single, singleBlock, &e, e.nResetType, ResetManual, 2345), true);
    EXPECT_FALSE(hasRow(logicElementTable(false), 2202));
    auto& e4 = fourBlock.m_arrContOut[0];
    // Manual reset brings up the reset input on the four-group model, where the single-group model
    // shows the annunciator.
    EXPECT_EQ(shown(four, fourBlock, &e4, e4.nResetType, ResetManual, 2202), true);
    EXPECT_EQ(shown(four, fourBlock, &e4, e4.nResetType, ResetManual, 2345), false);
    EXPECT_EQ(shown(four, fourBlock, &e4, e4.nResetType, ResetSelf, 2202), false);
    // Another value leaves every reset control as it is.
    for (int control : {2275, 2345})
        EXPECT_EQ(shown(single, singleBlock, &e, e.nResetType, 2, control), std::nullopt);

    struct Case {
        const ModelContext* ctx;
        int reset;
        int logic;
        int id;
    };
    // A reset type or logic type outside its list gives diagram 0. Logic type 4, for instance, is
    // one past the four names that logicTypeNames returns, and -1 is refused for either value.
    const Case cases[] = {
        {&single, 0, 0, 1136}, {&single, 0, 3, 1130}, {&four, 0, 1, 1134},  {&single, 1, 0, 1135},
        {&single, 1, 1, 1143}, {&four, 1, 2, 110},     {&four, 1, 3, 109},   {&single, 0, 4, 0},
        {&single, 2, 0, 0},    {&four, -1, 0, 0},      {&single, 1, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(logicDiagramId(*c.ctx, c.reset, c.logic), c.id) << c.reset << "/" << c.logic;
}

TEST(SettingsSettingSheet, PagesAndTitlesByModel)
{
    EXPECT_EQ(settingSheetTabTitles(modelOf(42)), QStringList({"SYSTEM", "PROTECTION", "EASYLOGIC"}));
    EXPECT_EQ(settingSheetTabTitles(modelOf(39)),
              QStringList({"SYSTEM", "PROTECTION(F1)", "PROTECTION(F2)", "CONTACT IN/OUT"}));
    EXPECT_EQ(settingSheetTabTitles(modelOf(44)), QStringList({"Setting"}));
    EXPECT_EQ(settingSheetTabTitles(modelOf(6)),
              QStringList({"SYSTEM", "PROTECTION", "CONTACT IN/OUT", "LED"}));

    // Every code has exactly one system page.
    struct Row {
        SystemPageKind kind;
        std::initializer_list<int> codes;
    };
    const Row rows[] = {
        {SystemPageKind::TOVA, {0, 1}},
        {SystemPageKind::DARO, {4, 5, 26, 27, 28, 29}},
        {SystemPageKind::NEVA, {2, 3, 22, 23, 24, 25}},
        {SystemPageKind::RUNA, {6, 7, 8, 9, 10, 11, 12, 13, 18, 19, 20, 21, 30, 31, 32, 33, 34, 35, 36, 37, 45, 46}},
        {SystemPageKind::TOVK, {42, 43, 47}},
        {SystemPageKind::MIRA, {14, 15, 16, 17}},
        {SystemPageKind::TOVB, {38, 39, 40, 41}},
        {SystemPageKind::VANTE, {44}},
    };
    int seen = 0;
    for (const Row& r : rows)
        for (int code : r.codes) {
            // Nothing but the code is set, so the page kind must not depend on options or
            // identity.
            ModelContext ctx;
            ctx.m_nDeviceCode = code;
            EXPECT_EQ(systemPageKindOf(ctx), r.kind) << code;
            ++seen;
        }
    // The rows hold 2 + 6 + 6 + 22 + 3 + 4 + 4 + 1 codes, which are 0 to 47 once each. A new
    // device code needs an entry above and a higher total here.
    EXPECT_EQ(seen, 48);
}

TEST(SettingsGroupSelection, TogglesIgnoreTheSingleBoxes)
{
    WriteChoice c;
    EXPECT_TRUE(c.system);
    EXPECT_TRUE(c.group[0]);
    EXPECT_FALSE(c.easyLogic || c.group[1] || c.group[2] || c.group[3]);
    // Groups 0 and 2 are now on and the others off. From such a mix the toggle checks the whole
    // set; it doesn't flip the boxes one by one.
    c.group[2] = true;
    c.toggleAllGroups();   // first click checks all
    EXPECT_TRUE(c.group[0] && c.group[1] && c.group[2] && c.group[3]);
    c.toggleAllGroups();   // second clears all
    EXPECT_FALSE(c.anyGroup());
    // System is still on from the start and easyLogic is off, so this is again a mixed state and
    // both end up checked. The next click clears them, and with the groups already cleared nothing
    // is chosen.
    c.toggleAllSystem();
    EXPECT_TRUE(c.system && c.easyLogic);
    c.toggleAllSystem();
    EXPECT_FALSE(c.anyChosen());
}

} // namespace contact_logic_test

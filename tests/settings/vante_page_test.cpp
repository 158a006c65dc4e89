/*
 * Checks the Vante system page at the level of its table, with no widgets involved. Rows are
 * looked up by control number and passed, together with a PageEnv, to the binder functions that
 * find, read, store and show a value. Tests that touch values build a context for model code 44, a
 * CInfoSetting block from it and a PageEnv pointing at that block, so the block has to outlive the
 * environment. The expected bindings stand in kBindings, and a row added to the page needs an
 * entry there too.
 */
#include "framework/RangeHelpers.h"
#include "model/ModelContext.h"
#include "model/maps/InfoSetting.h"
#include "settings/Binder.h"
#include "settings/SheetLayout.h"
#include "settings/VanteSystemPage.h"
#include "sim/model/SimModelImage.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>

// Its own namespace: the test files of a folder are compiled together.
namespace vante_page_test {

using namespace settings;

namespace {

// The type string is derived from the same code 44 that goes to contextOf, so identity and model
// agree. The firmware is a parameter because the visibility of some rows depends on it.
ModelContext vante(const char* firmware = "1.25")
{
    sim::Identity id;
    id.typeString = model::DeviceCodeToTypeString(44).toStdString();
    id.firmware = firmware;
    return sim::contextOf(44, id);
}

// Returns a reference into the table itself, not a copy. A control number that is not on the page
// throws, so a mistyped number fails the test instead of checking some other row.
const Row& rowOf(int control)
{
    for (const auto& g : vanteSystemPageTable().groups)
        for (const auto& r : g.rows)
            if (r.control == control)
                return r;
    throw std::runtime_error("no such control");
}

// The environment keeps a pointer to the caller's block, so edits made through it can be read back
// from that block.
PageEnv envOf(const ModelContext& ctx, CInfoSetting& block, int language = 0)
{
    return PageEnv{.ctx = ctx, .block = &block, .language = language};
}

struct Binding {
    int reg;
    const char* key;
    double scale;
    // Zero leaves the bit unchecked, as for the clock rows 1276 and 1279.
    std::uint32_t bit;
};

// Every control of the page with the entry of the synchronism-check block it
// edits and the modified bit it sets.
const std::map<int, Binding> kBindings = {
    {1307, {2522, "Frequency", 1, 0x2}},      {1193, {2523, "RatedVolt", 0.1, 0x2}},
    {1196, {2524, "DeadVolt", 0.01, 0x2}},    {1195, {2525, "LiveVolt", 0.01, 0x2}},
    {1198, {2526, "AsyncVolt", 0.01, 0x2}},   {1199, {2527, "FrequencySlip", 0.01, 0x2}},
    {1308, {2528, "VoltSumCheck", 1, 0x2}},   {1200, {2529, "VoltSumLevel", 0.01, 0x2}},
    {1309, {2512, "CO1Connection", 1, 0x8}},  {1310, {2514, "CO2Connection", 1, 0x8}},
    {1311, {2516, "CO3Connection", 1, 0x8}},  {1192, {2520, "SlaveAddress", 1, 0x4}},
    {1194, {2521, "BPS", 1, 0x4}},            {1276, {2530, "Year", 1, 0}},
    {1279, {2533, "Hour", 1, 0}},
};

} // namespace

TEST(SettingsVantePage, EveryControlReachesItsEntryAndBit)
{
    const ModelContext ctx = vante();
    CInfoSetting block(ctx);
    const PageEnv env = envOf(ctx, block);
    int rows = 0;
    for (const auto& g : vanteSystemPageTable().groups)
        for (const auto& r : g.rows) {
            SCOPED_TRACE(r.control);
            ++rows;
            // The password row has no entry in kBindings. Its bit is checked here, and the
            // continue keeps it away from the lookup below, which would fail for it.
            if (r.kind == Kind::Password) {
                EXPECT_EQ(modifiedBit(r, env), 0x10u);
                continue;
            }
            const auto it = kBindings.find(r.control);
            // Has to be an ASSERT, as the iterator is dereferenced below.
            ASSERT_NE(it, kBindings.end());
            const CRegEntry* e = entryOf(r.reg, env);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->m_nAddress, it->second.reg);
            EXPECT_EQ(e->m_strName, it->second.key);
            EXPECT_DOUBLE_EQ(e->m_dScale, it->second.scale);
            EXPECT_EQ(e->IsDouble(), r.kind == Kind::Double);
            EXPECT_TRUE(isBound(r, env));
            if (it->second.bit)
                EXPECT_EQ(modifiedBit(r, env), it->second.bit);
        }
    // The extra one is the password row: 15 bindings and 1 make 16. The loop catches a row without
    // a binding; this count catches a binding whose row has gone.
    EXPECT_EQ(rows, int(kBindings.size()) + 1);
}

TEST(SettingsVantePage, IsTheModelsOnlyPage)
{
    const ModelContext ctx = vante();
    EXPECT_EQ(systemPageKindOf(ctx), SystemPageKind::VANTE);
    EXPECT_EQ(settingSheetPages(ctx), std::vector<SheetPage>{SheetPage::System});
}

// Accepted text must be stored, snapped and shown with the row's decimals. Refused text must leave
// the value alone and return the range message.
TEST(SettingsVantePage, EditsCheckRangeSnapAndDecimals)
{
    struct Case {
        int control;
        const char* typed;
        bool ok;
        double stored;   // when ok
        // Carries the row's fixed decimals, so a stored 0.5 reads 0.50. Null for refused text,
        // where it is not compared.
        const char* shown;
    };
    const Case cases[] = {
        {1196, "0.04", false, 0, nullptr},     // dead volt below its range
        {1196, "0.05", true, 0.05, "0.05"},
        {1196, "0.50", true, 0.5, "0.50"},
        {1196, "0.51", false, 0, nullptr},
        {1193, "150.0", true, 150.0, "150.0"},
        {1193, "150.1", false, 0, nullptr},
        {1193, "49.9", false, 0, nullptr},
        {1193, "110.07", true, 110.0, "110.0"},  // snapped down to the 0.1 step
        {1195, "1.10", true, 1.1, "1.10"},
        {1198, "0.05", true, 0.05, "0.05"},
        {1199, "2.00", true, 2.0, "2.00"},
        {1199, "2.01", false, 0, nullptr},
        {1200, "0.01", true, 0.01, "0.01"},
        {1200, "0.00", false, 0, nullptr},
        {1192, "0", true, 0, "0"},
        {1192, "255", true, 255, "255"},
        {1192, "256", false, 0, nullptr},
    };
    const ModelContext ctx = vante();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.control) + " " + c.typed);
        // A new block for each case, so that a value stored by one case is not the starting value
        // of the next.
        CInfoSetting block(ctx);
        const PageEnv env = envOf(ctx, block);
        const Row& r = rowOf(c.control);
        const double before = registerValue(r.reg, env);
        const TakeResult t = takeText(r, env, QString::fromLatin1(c.typed));
        EXPECT_EQ(t.ok, c.ok);
        if (!c.ok) {
            EXPECT_DOUBLE_EQ(registerValue(r.reg, env), before);
            const Limits l = limitsOf(r, env);
            // The expected message is made from the row's own limits, with whole numbers unless
            // the row is a Double. For 1192 the limits are 0 and 255, which is why 256 is refused.
            EXPECT_EQ(t.message, r.kind == Kind::Double ? fw::realRangeMessage(l.min, l.max)
                                                        : fw::intRangeMessage(int(l.min), int(l.max)));
            continue;
        }
        // The tolerance allows for binary rounding, as multiples of 0.1 or 0.01 are mostly not
        // exact in a double.
        EXPECT_NEAR(registerValue(r.reg, env), c.stored, 1e-9);
        EXPECT_EQ(shownText(r, env), c.shown);
    }
}

// Both ends of a range carry the decimals of their row: one for 1193, two for 1196, none for 1192.
TEST(SettingsVantePage, RangeTextsAreThoseOfTheTemplate)
{
    const ModelContext ctx = vante();
    CInfoSetting block(ctx);
    const PageEnv env = envOf(ctx, block);
    const std::map<int, QString> texts = {
        {1193, "(50.0~150.0)"}, {1196, "(0.05~0.50)"}, {1195, "(0.50~1.10)"}, {1198, "(0.05~1.10)"},
        {1199, "(0.05~2.00)"},  {1200, "(0.01~0.50)"}, {1192, "(0~255)"},
    };
    for (const auto& [control, text] : texts)
        EXPECT_EQ(rangeLabelText(rowOf(control), env), text) << control;
}

// The firmware is compared as a decimal number, not as major and minor parts: 1.3 equals 1.30 and
// hides the rows, while 1.29 is still below it. Text that is no number, such as x, counts as
// older.
TEST(SettingsVantePage, VoltSumCheckShownOnlyBelowFirmware13)
{
    const struct {
        const char* firmware;
        bool shown;
    } cases[] = {{"1.25", true}, {"1.29", true}, {"1.30", false}, {"1.3", false},
                 {"2.0", false}, {"", true},     {"x", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firmware);
        const ModelContext ctx = vante(c.firmware);
        CInfoSetting block(ctx);
        const PageEnv env = envOf(ctx, block);
        // Comparing with a filled optional makes a missing answer fail as well as a wrong one.
        for (int control : {1308, 1200})
            EXPECT_EQ(visibility(rowOf(control), env), std::optional<bool>(c.shown)) << control;
        // The rest of the block stays.
        EXPECT_EQ(visibility(rowOf(1199), env), std::optional<bool>(true));
    }
}

TEST(SettingsVantePage, ListsStoreTheIndex)
{
    const ModelContext ctx = vante();
    CInfoSetting block(ctx);
    // The lists do not follow the language.
    const PageEnv env = envOf(ctx, block, 1);
    // The order matters as much as the names, since the position in the list is what gets stored.
    const QStringList contacts = {"LIVE_S1", "LIVE_S2", "VOLT_BLK", "FREQ_BLK", "ASYNC_BLK", "VI_ERR", "SYS_ERR"};
    for (int control : {1309, 1310, 1311})
        EXPECT_EQ(listEntries(rowOf(control), env), contacts) << control;
    EXPECT_EQ(listEntries(rowOf(1308), env), QStringList({"NO", "YES"}));
    EXPECT_EQ(listEntries(rowOf(1307), env), QStringList({"60", "50"}));
    EXPECT_EQ(listEntries(rowOf(1194), env).size(), 9);
    EXPECT_EQ(listEntries(rowOf(1194), env).last(), "115200");

    EXPECT_TRUE(storeComboIndex(rowOf(1310), env, 6));
    // Control 1310 is the second contact output, hence element 1; index 6 is SYS_ERR, the last of
    // the seven entries.
    EXPECT_EQ(block.m_anCoConnection[1], 6);
    // The 7 equals the length of the contact list, so indexes 0 to 6 can be selected.
    EXPECT_EQ(comboIndex(rowOf(1310), env, 7), 6);
    EXPECT_TRUE(storeComboIndex(rowOf(1194), env, 8));
    // Index 8 is the last of the nine speeds, 115200; the register holds the index, not the speed.
    EXPECT_EQ(registerValue(2521, env), 8);
    // A stored value outside the list selects nothing.
    block.m_anCoConnection[2] = 7;
    EXPECT_EQ(comboIndex(rowOf(1311), env, 7), -1);
}

TEST(SettingsVantePage, CaptionsStayTheTemplatesEnglishInEveryLanguage)
{
    // No caption goes through the string table, so a language switch keeps them.
    QStringList boxes;
    for (const auto& g : vanteSystemPageTable().groups) {
        EXPECT_EQ(g.caption.id, 0) << g.control;
        boxes << captionText(g);
        for (const auto& r : g.rows)
            EXPECT_EQ(r.caption.id, 0) << r.control;
    }
    // Comparing the whole list also fixes the order of the groups.
    EXPECT_EQ(boxes, QStringList({"ASYNC BLOCK", "CONTACT OUTPUT", "COM", "PASSWORD", "RTC"}));
    EXPECT_EQ(captionText(rowOf(1193)), "RATED VOLT(Vn)");
    EXPECT_EQ(captionText(rowOf(1192)), "ADDRESS");
    // 1217 has no binding above, so it is the password row. It has no caption of its own.
    EXPECT_EQ(captionText(rowOf(1217)), "");
}

} // namespace vante_page_test

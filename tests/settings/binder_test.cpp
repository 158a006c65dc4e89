/*
 * Checks how the rows of a page table work on a register block: which entry a row reaches, when it
 * is shown, how rules read registers and the model, and how texts are formatted, checked and
 * stored. A test makes a model context and a block, joins them in a PageEnv and passes hand-made
 * rows to the binder's functions. The block's entries are bound to the fixture's own fields, so a
 * test can set a field and look at the shown text, or take a text and look at the field.
 */
#include "model/ModelContext.h"
#include "model/maps/MapBlock.h"
#include "settings/Binder.h"

#include <gtest/gtest.h>

#include <array>

// Its own namespace: the test files of a folder are compiled together.
namespace binder_test {

using namespace settings;

namespace {

// A small block: plain registers from 100, and three element stages packed
// one after the other from 200 whose drop row only newer relays have.
class FixtureBlock : public CMapBlock {
public:
    struct Stage {
        int function = 0;
        double pickup = 0.0;
        double drop = 0.0;
        int block = 0;
    };

    // Without the drop row a stage is three registers long instead of four, and its Block row
    // moves up by one.
    explicit FixtureBlock(bool withDrop)
    {
        AddRows({
            {100, "Function", function},
            {101, "Protocol", protocol},
            {102, "Ratio", ratio},
            {103, "Pickup", pickup, 0.01},
            {104, "Delay", delay, 0.01},
            {105, "Level", level, 0.1},
        });
        // AddStage returns the number of registers the stage took, so the stages start at 200, 204
        // and 208 with the drop row and at 200, 203 and 206 without it.
        int at = 200;
        for (Stage& s : stages)
            at += AddStage(&s,
                           {
                               {0, "Function", s.function},
                               {1, "Pickup", s.pickup, 0.01},
                               {2, "Drop", s.drop, 0.01, withDrop},
                               {3, "Block", s.block},
                           },
                           QStringLiteral("S "), at, Placement::Packed);
    }

    // The tests count on these start values: a refused text, for example, must leave pickup at
    // 0.5, delay at 1.25 and ratio at 100.
    int function = 0, protocol = 1, ratio = 100;
    double pickup = 0.5, delay = 1.25, level = 0.0;
    std::array<Stage, 3> stages{};
};

ModelContext modelOf(int code, const char* firmware = "2.0")
{
    ModelContext ctx;
    ctx.m_nDeviceCode = code;
    ctx.m_strFirmwareVersion = QString::fromLatin1(firmware);
    return ctx;
}

// The address of a Stage record selects the stage. Without a record the env has no stage, and rows
// given by offset reach no entry.
PageEnv envOf(const ModelContext& ctx, FixtureBlock& block, const void* record = nullptr)
{
    return PageEnv{.ctx = ctx, .block = &block, .stage = block.FindStage(record)};
}

// A free function beside the member pointers used elsewhere, so that modelIs is tried with both
// forms.
bool isTovkRelay(const ModelContext& c)
{
    return c.IsTOVK();
}

} // namespace

TEST(Binder, StageRowsResolveWithinTheirRecordsStage)
{
    for (bool withDrop : {true, false}) {
        SCOPED_TRACE(withDrop);
        const ModelContext ctx = modelOf(6);
        FixtureBlock b(withDrop);
        const int width = withDrop ? 4 : 3;
        for (int s = 0; s < 3; ++s) {
            const PageEnv env = envOf(ctx, b, &b.stages[size_t(s)]);
            // An offset names the row's place in the full stage, not its distance in registers, so
            // off(3) is the Block row in both layouts.
            const CRegEntry* block = entryOf(off(3), env);
            // Fatal, because the pointer is dereferenced in the next lines.
            ASSERT_NE(block, nullptr);
            // Block is the last register of its stage: for s = 1 that is 200 + 4 + 3 = 207 with
            // the drop row and 200 + 3 + 2 = 205 without it.
            EXPECT_EQ(block->m_nAddress, 200 + width * s + width - 1);
            EXPECT_EQ(block->BoundField(), &b.stages[size_t(s)].block);
            EXPECT_EQ(block->m_strName, "S Block");
            const CRegEntry* drop = entryOf(off(2), env);
            EXPECT_EQ(drop ? drop->BoundField() : nullptr,
                      withDrop ? &b.stages[size_t(s)].drop : nullptr);
            // An offset past the stage never reaches the next stage's registers.
            EXPECT_EQ(entryOf(off(4), env), nullptr);
        }
        // Absolute registers ignore the stage; offset rows need one.
        const PageEnv plain = envOf(ctx, b);
        EXPECT_EQ(entryOf(off(0), plain), nullptr);
        EXPECT_EQ(entryOf(Reg(200), plain)->BoundField(), &b.stages[0].function);
        // With four registers per stage, 204 is the first one of the second stage. With three,
        // that stage starts at 203 and 204 is already its pickup. The cast gives the two branches,
        // int* and double*, a common type.
        EXPECT_EQ(entryOf(Reg(204), plain)->BoundField(),
                  withDrop ? &b.stages[1].function : static_cast<const void*>(&b.stages[1].pickup));
    }
}

TEST(Binder, RowWhoseRegisterTheBlockLacksIsHidden)
{
    const ModelContext ctx = modelOf(6);
    FixtureBlock b(false);
    const PageEnv env = envOf(ctx, b, &b.stages[1]);
    // The block was built without drop rows, so this offset exists in the stage's layout but has
    // no register, while 150 below is in no layout at all.
    const Row drop{.control = 1, .kind = Kind::Double, .reg = off(2), .range = {.min = 0, .max = 60}};
    const Row absent{.control = 2, .kind = Kind::Int, .reg = 150, .range = {.min = 0, .max = 9}};
    const Row pickup{.control = 3, .kind = Kind::Double, .reg = off(1), .range = {.min = 0, .max = 60}};
    for (const Row* r : {&drop, &absent}) {
        EXPECT_FALSE(isBound(*r, env)) << r->control;
        // The result is an optional, and an empty one does not equal false, so this demands a
        // definite no.
        EXPECT_EQ(visibility(*r, env), false) << r->control;
        EXPECT_EQ(shownText(*r, env), "") << r->control;
        EXPECT_TRUE(takeText(*r, env, "5").ok) << r->control;   // nothing to take into
    }
    EXPECT_EQ(visibility(pickup, env), true);
    // A visibility rule never shows a row the block cannot hold.
    Row shown = absent;
    shown.visible = always();
    EXPECT_EQ(visibility(shown, env), false);
    // A box is offered while one of its rows is bound.
    const Group onlyMissing{.control = 10, .rows = {drop, absent}};
    const Group mixed{.control = 11, .rows = {drop, pickup}};
    EXPECT_FALSE(isOffered(onlyMissing, env));
    EXPECT_TRUE(isOffered(mixed, env));
    // The box's own rule outranks its rows: pickup is still bound, yet the box is not offered.
    Group hiddenByRule = mixed;
    hiddenByRule.visible = never();
    EXPECT_FALSE(isOffered(hiddenByRule, env));
}

TEST(Binder, RulesReadTheBlockAndTheModel)
{
    FixtureBlock b(true);
    struct Case {
        const char* what;
        int code;
        const char* firmware;
        int function, protocol;
        Rule rule;
        bool holds;
    };
    // Each case sets register 100 (function) and 101 (protocol) before its rule is read. Register
    // 150 is not in the block and counts as 0, so equals(150, 0) holds while nonZero(150) does
    // not. On model 42 protocol 0 is DNP and 1 is not. A firmware equal to the limit has reached
    // it: 1.30 satisfies firmwareAtLeast(1.3), so the negated rule fails.
    const Case cases[] = {
        {"no condition", 6, "2.0", 0, 0, always(), true},
        {"never", 6, "2.0", 1, 1, never(), false},
        {"on", 6, "2.0", 1, 0, nonZero(100), true},
        {"off", 6, "2.0", 0, 0, nonZero(100), false},
        {"equals", 6, "2.0", 2, 0, equals(100, 2), true},
        {"not equals", 6, "2.0", 2, 0, !equals(100, 2), false},
        {"missing register reads 0", 6, "2.0", 1, 0, equals(150, 0), true},
        {"missing register is off", 6, "2.0", 1, 0, nonZero(150), false},
        {"DNP on a four-group model", 42, "2.0", 1, 0, nonZero(100) && dnpProtocol(101), true},
        {"MODBUS is no DNP", 42, "2.0", 1, 1, nonZero(100) && dnpProtocol(101), false},
        {"DNP needs the port on", 42, "2.0", 0, 0, nonZero(100) && dnpProtocol(101), false},
        {"model member", 43, "2.0", 0, 0, modelIs(&ModelContext::IsTOVKIE), true},
        {"model function", 6, "2.0", 0, 0, modelIs(isTovkRelay), false},
        {"either", 6, "2.0", 0, 3, nonZero(100) || equals(101, 3), true},
        {"neither", 6, "2.0", 0, 2, nonZero(100) || equals(101, 3), false},
        {"not both (De Morgan)", 6, "2.0", 1, 3, !(nonZero(100) && equals(101, 3)), false},
        {"not both, one off", 6, "2.0", 0, 3, !(nonZero(100) && equals(101, 3)), true},
        {"not either", 6, "2.0", 0, 2, !(nonZero(100) || equals(101, 3)), true},
        {"firmware below", 44, "1.25", 0, 0, !firmwareAtLeast(1.3), true},
        {"firmware at", 44, "1.30", 0, 0, !firmwareAtLeast(1.3), false},
        {"firmware unreadable reads 0", 44, "x", 0, 0, firmwareAtLeast(0.1), false},
    };
    for (const Case& c : cases) {
        const ModelContext ctx = modelOf(c.code, c.firmware);
        // The block is shared by all cases, so both fields are set anew for each one.
        b.function = c.function;
        b.protocol = c.protocol;
        EXPECT_EQ(holds(c.rule, envOf(ctx, b)), c.holds) << c.what;
    }
    // A stage's rule reads its own record.
    const ModelContext ctx = modelOf(6);
    b.stages[0].function = 0;
    b.stages[2].function = 1;
    EXPECT_FALSE(holds(nonZero(off(0)), envOf(ctx, b, &b.stages[0])));
    EXPECT_TRUE(holds(nonZero(off(0)), envOf(ctx, b, &b.stages[2])));
    // Mixing && and || without a single condition between is refused.
    EXPECT_THROW((nonZero(100) && nonZero(101)) || nonZero(102), std::logic_error);
    // The number of conditions in a rule is limited. The exception comes from building the rule,
    // before any block or model is involved.
    EXPECT_THROW(nonZero(1) && nonZero(2) && nonZero(3) && nonZero(4) && nonZero(5), std::logic_error);
}

// Texts taken back into the block: range, step and snapping on scaled
// integers, and the messages of a refusal; a refused text stores nothing.
TEST(Binder, TypedTextIsCheckedSnappedAndStored)
{
    // No step is given here, so the register's scale of 0.01 serves as the step.
    const Row pickup{.control = 1, .kind = Kind::Double, .reg = 103, .range = {.min = 0.05, .max = 50.0}};
    const Row delay{.control = 2, .kind = Kind::Double, .reg = 104,
                    .range = {.min = 0.0, .max = 60.0, .step = 0.05}};
    // Steps are counted from 0 and not from min: with min 1 and step 5 the text 37 becomes 35,
    // where counting from 1 would give 36.
    const Row ratio{.control = 3, .kind = Kind::SteppedInt, .reg = 102,
                    .range = {.min = 1, .max = 5000, .step = 5}};
    const Row count{.control = 4, .kind = Kind::Int, .reg = 100, .range = {.min = 0, .max = 255}};
    // Shown five times the stored value (a 5 A input on a 1 A base).
    const Row scaled{.control = 5, .kind = Kind::Double, .reg = 103,
                     .range = {.min = 0.25, .max = 250.0, .step = 0.05, .factor = 5}};
    struct Case {
        const Row* row;
        const char* text;
        bool ok;
        // For a refused text this is the start value of the field, which must survive.
        double stored;
        const char* message;
    };
    // Snapping goes down, not to the nearest step: 1.239 with step 0.05 gives 1.20, though 1.25 is
    // closer. 0.29 must not lose a step, yet 0.29 * 100 falls just short of 29 in floating point
    // and plain truncation would store 0.28. -0.004 is refused although it would be 0 when cut to
    // two decimals, so the limits apply to the typed value. 99999999999 does not fit a 32-bit int
    // and gets the message for a non-integer, not the one for the range.
    const Case cases[] = {
        {&pickup, "0.29", true, 0.29, ""},
        {&pickup, " 12.345 ", true, 12.34, ""},
        {&pickup, "60", false, 0.5, "Please enter a number between 0.05 and 50."},
        {&pickup, "0.04", false, 0.5, "between 0.05 and 50"},
        {&pickup, "1,5", false, 0.5, "Please enter a number."},
        {&delay, "1.239", true, 1.2, ""},
        {&delay, "-0.004", false, 1.25, "between 0 and 60"},
        {&delay, "nan", false, 1.25, "Please enter a number"},
        {&ratio, "37", true, 35, ""},
        {&ratio, "-5", false, 100, "Please enter an integer between 1 and 5000."},
        {&ratio, "12x", false, 100, "Please enter an integer."},
        {&count, " 17 ", true, 17, ""},
        {&count, "256", false, 0, "between 0 and 255"},
        {&count, "99999999999", false, 0, "Please enter an integer."},
        {&scaled, "2.50", true, 0.5, ""},
        {&scaled, "1.27", true, 0.25, ""},
        {&scaled, "0.2", false, 0.5, "between 0.25 and 250"},
    };
    const ModelContext ctx = modelOf(6);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row->control << " '" << c.text << "'");
        // A new block for each case, so that no case sees what an earlier one stored.
        FixtureBlock b(true);
        const TakeResult r = takeText(*c.row, envOf(ctx, b), QString::fromLatin1(c.text));
        EXPECT_EQ(r.ok, c.ok);
        // A case may give just a part of the message, hence contains and not equality.
        EXPECT_TRUE(r.message.contains(QString::fromLatin1(c.message))) << r.message.toStdString();
        // This reads the stored value, not the shown one. On the scaled row 2.50 is stored as 2.50
        // / 5 = 0.5, and 1.27 first drops to 1.25 and is then stored as 0.25.
        EXPECT_DOUBLE_EQ(registerValue(c.row->reg, envOf(ctx, b)), c.stored);
    }
}

TEST(Binder, ShownTextsFollowTheRegistersScale)
{
    const ModelContext ctx = modelOf(6);
    FixtureBlock b(true);
    const PageEnv env = envOf(ctx, b);
    const Row pickup{.control = 1, .kind = Kind::Double, .reg = 103, .range = {.min = 0.05, .max = 50.0}};
    const Row level{.control = 2, .kind = Kind::Double, .reg = 105, .range = {.min = 0, .max = 100}};
    // Explicit decimals win over the two that the register's scale of 0.01 would give, so 0.2
    // shows as 0.200.
    const Row three{.control = 3, .kind = Kind::Double, .reg = 103,
                    .range = {.min = 0, .max = 20, .step = 0.005, .decimals = 3}};
    const Row scaled{.control = 4, .kind = Kind::Double, .reg = 103,
                     .range = {.min = 0.25, .max = 250.0, .factor = 5}};
    const Row ratio{.control = 5, .kind = Kind::SteppedInt, .reg = 102,
                    .range = {.min = 5, .max = 30000, .step = 5, .factor = 5}};
    b.pickup = 0.2;
    b.level = 12.0;
    EXPECT_EQ(shownText(pickup, env), "0.20");
    EXPECT_EQ(shownText(level, env), "12.0");
    EXPECT_EQ(shownText(three, env), "0.200");
    // The shown value is the stored one times the factor: 0.2 * 5 gives 1.00, and the ratio's 100
    // * 5 gives 500 below.
    EXPECT_EQ(shownText(scaled, env), "1.00");
    EXPECT_EQ(shownText(ratio, env), "500");
    // Neither row sets a step, so each takes the scale of its register.
    EXPECT_EQ(limitsOf(pickup, env).step, 0.01);
    EXPECT_EQ(limitsOf(level, env).step, 0.1);
    // A value read from a relay beyond the range shows as it is, and is
    // refused rather than written back unchecked.
    b.pickup = 75.0;
    EXPECT_EQ(shownText(pickup, env), "75.00");
    EXPECT_FALSE(takeText(pickup, env, shownText(pickup, env)).ok);
    EXPECT_EQ(b.pickup, 75.0);
}

TEST(Binder, RangeCasesTakeTheFirstThatHolds)
{
    // A model that meets no case falls back to the plain range, as model 6 does with (1~10). The
    // unit of a case replaces the row's unit only where the case has one: model 43 shows :22.5mV,
    // while model 42 takes its limits from a case and keeps A.
    const Row row{.control = 1,
                  .kind = Kind::SteppedInt,
                  .reg = 102,
                  .range = {.min = 1, .max = 10, .text = "(1~10)"},
                  .rangeCases = {{.when = modelIs(&ModelContext::IsTOVKIE),
                                  .limits = {.min = 25, .max = 1600, .step = 25, .text = "(25~1600)",
                                             .unit = ":22.5mV"}},
                                 {.when = modelIs(&ModelContext::IsTOVK),
                                  .limits = {.min = 5, .max = 6000, .step = 5, .text = "(5~6000)"}}},
                  .unit = "A"};
    FixtureBlock b(true);
    struct Case {
        int code;
        double max;
        const char* range;
        const char* unit;
    } cases[] = {{43, 1600, "(25~1600)", ":22.5mV"}, {42, 6000, "(5~6000)", "A"}, {6, 10, "(1~10)", "A"}};
    for (const Case& c : cases) {
        const ModelContext ctx = modelOf(c.code);
        EXPECT_EQ(limitsOf(row, envOf(ctx, b)).max, c.max) << c.code;
        EXPECT_EQ(rangeLabelText(row, envOf(ctx, b)), c.range) << c.code;
        EXPECT_EQ(unitLabelText(row, envOf(ctx, b)), c.unit) << c.code;
    }
    // A fixed range text outranks the cases too; without it model 43 would show (25~1600).
    Row fixedText = row;
    fixedText.rangeText = "(0~255)";
    EXPECT_EQ(rangeLabelText(fixedText, envOf(modelOf(43), b)), "(0~255)");
}

namespace {

class AddressBlock : public CMapBlock {
public:
    AddressBlock()
    {
        // The relay keeps the last octet first.
        AddRows({{210, "IP", octets[3]}, {211, "IP", octets[2]}, {212, "IP", octets[1]}, {213, "IP", octets[0]}});
    }
    std::array<int, 4> octets{192, 168, 0, 7};
};

} // namespace

TEST(Binder, AddressRowShowsAndStoresItsFourOctets)
{
    const ModelContext ctx = modelOf(22);
    AddressBlock block;
    const PageEnv env{.ctx = ctx, .block = &block};
    // The row names only the first of the four registers; the binder has to reach the other three
    // from there.
    const Row row{.control = 2411, .kind = Kind::IpAddress, .reg = 210};

    EXPECT_TRUE(isBound(row, env));
    EXPECT_EQ(shownText(row, env), QStringLiteral("192.168.0.7"));

    struct Case {
        const char* text;
        bool ok;
        std::array<int, 4> stored;
    };
    const Case cases[] = {
        {"10.1.2.254", true, {10, 1, 2, 254}},
        {"10..2.", true, {10, 0, 2, 0}},       // empty fields are 0
        {"10.1.2.256", false, {10, 0, 2, 0}},  // refused: nothing changes
        {"10.1.2", false, {10, 0, 2, 0}},
        {"a.1.2.3", false, {10, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        const TakeResult r = takeText(row, env, QString::fromLatin1(c.text));
        EXPECT_EQ(r.ok, c.ok) << c.text;
        EXPECT_EQ(block.octets, c.stored) << c.text;
        if (!c.ok)
            EXPECT_FALSE(r.message.isEmpty()) << c.text;
    }
}

TEST(Binder, ZeroPaddedLowPartOnlyWithinItsRange)
{
    const ModelContext ctx = modelOf(22);
    FixtureBlock block(true);
    const PageEnv env = envOf(ctx, block);
    // The width counts the decimal point: 12.5 is padded to the five characters of 012.5. 1200.0
    // lies above max and is already six characters long, so it appears whole and without padding.
    const Row row{.control = 1, .kind = Kind::Double, .reg = 105,
                  .range = {.min = 0.0, .max = 999.9, .step = 0.1, .width = 5}};
    const std::pair<double, const char*> cases[] = {{12.5, "012.5"}, {7.0, "007.0"}, {0.0, "000.0"},
                                                     {999.9, "999.9"}, {1200.0, "1200.0"}};
    for (const auto& [value, text] : cases) {
        block.level = value;
        EXPECT_EQ(shownText(row, env), QString::fromLatin1(text)) << value;
    }
}

TEST(Binder, ListCasesPickTheListByModel)
{
    FixtureBlock block(true);
    // The row names no register, as the choice of list depends on the model alone. Model 27 takes
    // the first case and 26 the second; model 4 meets neither and gets the row's own list.
    const Row row{.control = 1, .kind = Kind::Combo,
                  .list = ListId::ProtocolFull,
                  .listCases = {{.when = modelIs(&ModelContext::IsVariantC3), .list = ListId::ProtocolC3},
                                {.when = modelIs(&ModelContext::IsDARO), .list = ListId::ProtocolC2}}};
    const std::pair<int, const char*> cases[] = {{27, "MODBUS,IEC870-5-103"}, {26, "DNP3.0,MODBUS"},
                                                 {4, "DNP3.0,MODBUS,IEC870-5-103"}};
    for (const auto& [code, entries] : cases) {
        const ModelContext ctx = modelOf(code);
        EXPECT_EQ(listEntries(row, envOf(ctx, block)).join(u','), QString::fromLatin1(entries)) << code;
    }
}

// The variant's protocol list: DNP on the C2 models, IEC 60870-5-103 on the C3 ones.
TEST(Binder, ProtocolListFollowsTheVariant)
{
    // The position of an entry differs between the lists: MODBUS is second in the C2 list and
    // first in the C3 list, so an index into one does not carry over to the other.
    const QStringList c2 = {"DNP3.0", "MODBUS"}, c3 = {"MODBUS", "IEC870-5-103"};
    for (const auto& [code, entries] : {std::pair{6, c2}, {7, c3}, {24, c2}, {25, c3}, {45, c2}, {46, c3}}) {
        const ModelContext ctx = modelOf(code);
        FixtureBlock block(false);
        // Asks by list id instead of by row, so the variant is resolved inside the list itself and
        // not through listCases.
        EXPECT_EQ(listEntries(ListId::ProtocolVariant, envOf(ctx, block), false), entries) << code;
    }
}

} // namespace binder_test

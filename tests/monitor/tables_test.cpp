/*
 * Checks the tables and decoding rules behind the monitor pages without a link or a simulator
 * running. A device code, firmware and option code give a ModelContext, which decides the page
 * table and the register layout of the blocks. Tests put raw words into those blocks, hand them
 * over in a MonitorBlocks, and compare the resulting lamp states and field texts. The last tests
 * cover the phasor diagram's values, the tabs offered for each device code and the placing of
 * column captions.
 */
#include "model/maps/InfoMeasure.h"
#include "model/maps/InfoMonitoring.h"
#include "model/maps/StatusBlocks.h"
#include "monitor/MonitorFormat.h"
#include "monitor/MonitorModel.h"
#include "monitor/MonitorTables.h"
#include "sim/model/SimModelImage.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace monitor;

// All three inputs matter. Code 38 decodes its trip lamps differently under firmware 1.10 and
// 1.09, and the option code adds or removes rows. The defaults serve tests where only the device
// code counts.
ModelContext modelOf(int code, const char* firmware = "2.06", const char* option = "L0E0T0D0P0O0")
{
    sim::Identity id;
    id.typeString = model::DeviceCodeToTypeString(code).toStdString();
    id.firmware = firmware;
    id.optionCode = option;
    return sim::contextOf(code, id);
}

// Every entry is visited, without stopping at the first match, so that all entries sharing one
// register receive the word. A register the block does not map changes nothing and raises no
// error.
void setWord(CRegBlock& block, int reg, std::uint16_t word)
{
    for (const auto& e : block.entries())
        if (e->m_nAddress == reg)
            e->FromRegister(&word);
}

// The cell counts from 0 within the row. On the dual feeder's element rows, for example, cells 2
// and 3 belong to feeder 2.
struct Expect {
    const char* group;   // caption of the lamp group; empty: any
    const char* row;
    int cell;
    LampState state;
};

// Only the registers in words are set; the rest keep what a new status block holds, and the lamps
// expected Off rely on that.
struct Case {
    const char* what;
    int code;
    const char* firmware;
    const char* option;
    std::map<int, std::uint16_t> words;
    std::vector<Expect> expect;
};

// Returns the first match in table order, or null. A row with the right caption but too few cells,
// or with an empty cell at that place, is passed over and the search goes on, so one caption may
// occur in several groups. The pointer leads into the table, which must outlive it.
const Lamp* findLamp(const MonitorPageTable& t, const Expect& e)
{
    for (const LampGroup& g : t.lamps) {
        if (*e.group && g.caption != QString::fromUtf8(e.group))
            continue;
        for (const LampRow& r : g.rows)
            if (r.caption == QString::fromUtf8(e.row) && e.cell < int(r.cells.size()) && r.cells[e.cell])
                return &*r.cells[e.cell];
    }
    return nullptr;
}

// The same register can mean different things. With option P0 register 1712 lights 59G_2, while
// with P2 it lights 81R_1, so each case needs a table and a status block built from the same
// context.
TEST(LampDecoding, StatusWordsPerModel)
{
    using S = LampState;
    // In the words with several flags each lamp has its bit. 0x0009 has bits 0 and 3 set, for
    // operate A and pickup A; 0x0040 is bit 6 and lights contact 7; 0x0102 has bits 1 and 8, one
    // for each trip lamp. Breaker registers hold a state number instead: 2 lights Trouble, and 4
    // leaves the lamps named here grey. Grey and Off are distinct results and must not be swapped.
    const Case cases[] = {
        {"four-group element word: pickup A on bit 3, operate A on bit 0", 42, "2.06", "L0E0T0D0P0O0",
         {{1510, 0x0009}},
         {{"", "50_1 A", 0, S::Lit}, {"", "50_1 A", 1, S::Lit}, {"", "50_1 B", 0, S::Off}, {"", "50_1 B", 1, S::Off}}},
        {"four-group 79 and breaker wear bits", 47, "2.06", "L0E0T0D0P0O0",
         {{1519, 0x0005}, {1508, 0x0002}, {1507, 1}},
         {{"", "79", 0, S::Lit}, {"", "79", 1, S::Off}, {"", "79", 2, S::Lit}, {"", "CBMON", 1, S::Lit},
          {"Breaker", "CB OPEN", 0, S::Grey}, {"Breaker", "CB CLOSE", 0, S::Lit}}},
        {"four-group contacts and LEDs", 43, "2.06", "L0E0T0D0P0O0",
         {{1500, 0x0040}, {1501, 0x0010}, {1505, 0x0006}},
         {{"", "7", 0, S::Lit}, {"", "5", 1, S::Lit}, {"", "1", 1, S::Off},
          {"LED", "Pickup", 0, S::Lit}, {"LED", "Trip", 0, S::Lit}, {"LED", "System Err", 0, S::Off}}},
        {"dual feeder 1.10: front LED 0x0102 lights both trip lamps", 38, "1.10", "L0E0T0D0P0O0",
         {{1502, 0x0102}},
         {{"LED", "TRIP", 0, S::Lit}, {"LED", "TRIP", 1, S::Lit}, {"LED", "PKP", 0, S::Off},
          {"Self-Diagnostic", "System Err", 0, S::Off}}},
        {"dual feeder 1.10: breaker states 2 and 4", 39, "1.10", "L0E0T0D0P0O0",
         {{1520, 2}, {1521, 4}},
         {{"Breaker", "Trouble", 0, S::Lit}, {"Breaker", "Open", 0, S::Grey}, {"Breaker", "Close", 0, S::Grey},
          {"Breaker", "Open", 1, S::Grey}, {"Breaker", "SetErr", 1, S::Grey}, {"Breaker", "Trouble", 1, S::Grey}}},
        {"dual feeder 1.10: feeder 2 element word", 40, "1.10", "L0E0T0D0P0O0",
         {{1512, 0x0011}},
         {{"", "50_1 A", 2, S::Lit}, {"", "50_1 B", 3, S::Lit}, {"", "50_1 A", 0, S::Off}}},
        {"dual feeder 1.09: one register per flag", 41, "1.09", "L0E0T0D0P0O0",
         {{1588, 1}, {1504, 0}, {1505, 3}, {1703, 1}},
         {{"LED", "TRIP", 1, S::Lit}, {"LED", "TRIP", 0, S::Off}, {"Breaker", "Open", 0, S::Lit},
          {"Breaker", "SetErr", 1, S::Lit}, {"", "50_1 A", 3, S::Lit}, {"", "5", 0, S::Off}}},
        {"first TOVA: breaker closed", 0, "2.06", "L0E0T0D0P0O0",
         {{1587, 1}, {1586, 0}},
         {{"Breaker", "CB OPEN", 0, S::Grey}, {"Breaker", "CB CLOSE", 0, S::Lit}, {"Breaker", "Remote", 0, S::Lit},
          {"Breaker", "Local", 0, S::Off}}},
        {"first TOVA: breaker open, 49 alarm", 1, "2.06", "L0E0T0D0P0O0",
         {{1587, 0}, {1682, 1}},
         {{"Breaker", "CB OPEN", 0, S::Lit}, {"Breaker", "CB CLOSE", 0, S::Off}, {"", "49", 0, S::Lit},
          {"", "49", 1, S::Off}}},
        {"RUNA: 79 ready and inrush", 6, "2.06", "L0E0T0D0P0O0",
         {{1720, 1}, {1726, 1}},
         {{"", "79", 0, S::Lit}, {"", "79", 1, S::Off}, {"", "I2/I1", 1, S::Lit}}},
        {"TOVL O1: the fifth output", 30, "2.06", "L0E0T0D0P0O1",
         {{1554, 1}},
         {{"Contact Output", "5", 0, S::Lit}}},
        {"MIRA: starts per hour", 14, "2.06", "L0E0T0D0P0O0",
         {{1732, 1}, {1733, 0}},
         {{"", "66/88", 0, S::Lit}, {"", "66/88", 1, S::Off}}},
        {"NEVA: 67N and the ground stages", 22, "2.06", "L0E0T0D0P0O0",
         {{1674, 1}, {1714, 1}},
         {{"", "67N", 0, S::Lit}, {"", "59G_3", 0, S::Lit}, {"", "59G_2", 0, S::Off}}},
        {"DARO P0: 81R stages at 1736", 26, "2.06", "L0E0T0D0P0O0",
         {{1737, 1}, {1712, 1}},
         {{"", "81R_1", 1, S::Lit}, {"", "59G_2", 0, S::Lit}}},
        {"DARO P2: 81R stages at 1712", 27, "2.06", "L0E0T0D0P2O0",
         {{1712, 1}, {1736, 1}},
         {{"", "81R_1", 0, S::Lit}, {"", "81_3", 0, S::Lit}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ModelContext ctx = modelOf(c.code, c.firmware, c.option);
        const MonitorPageTable t = BuildMonitorPageTable(ctx);
        CInfoStatus status(ctx);
        for (const auto& [reg, word] : c.words)
            setWord(status, reg, word);
        MonitorBlocks blocks;
        // Only the status block is filled in, as the lamps of these models read nothing else. The
        // pointer refers to a local, so status must live as long as blocks is used.
        blocks.status = &status;
        for (const Expect& e : c.expect) {
            const Lamp* lamp = findLamp(t, e);
            // ASSERT stops the test here, before the null pointer would be dereferenced on the
            // next line. A renamed caption shows up as this failure.
            ASSERT_NE(lamp, nullptr) << e.group << " / " << e.row << " / " << e.cell;
            EXPECT_EQ(LampStateOf(*lamp, blocks), e.state) << e.group << " / " << e.row << " / " << e.cell;
        }
    }
}

TEST(LampDecoding, OptionRowsOfTheVoltageRelay)
{
    // Collects the row captions of all lamp groups, so the checks hold wherever on the page a row
    // stands. P2 drops 59G_2, and 81_3 is absent with P0 but present with P1.
    auto captions = [](const char* option) {
        QStringList rows;
        for (const LampGroup& g : BuildMonitorPageTable(modelOf(28, "2.06", option)).lamps)
            for (const LampRow& r : g.rows)
                rows << r.caption;
        return rows;
    };
    EXPECT_FALSE(captions("L0E0T0D0P2O0").contains("59G_2"));
    EXPECT_TRUE(captions("L0E0T0D0P0O0").contains("59G_2"));
    EXPECT_FALSE(captions("L0E0T0D0P0O0").contains("81_3"));
    EXPECT_TRUE(captions("L0E0T0D0P1O0").contains("81_3"));
}

TEST(LampDecoding, SynchroCheckBits)
{
    const ModelContext ctx = modelOf(44);
    const MonitorPageTable t = BuildMonitorPageTable(ctx);
    CInfoMonitoring mon;
    // 0x0080 is bit 7 and must light Async Block while Live S1 stays off. In 3003, 0x0002 is bit 1
    // and stands for CB_OPEN alone.
    setWord(mon, 3001, 0x0080);
    setWord(mon, 3003, 0x0002);
    MonitorBlocks blocks;
    blocks.monitoring = &mon;
    // The last member is only a filler: findLamp never looks at the expected state.
    EXPECT_EQ(LampStateOf(*findLamp(t, {"Async Block", "Async Block", 0, {}}), blocks), LampState::Lit);
    EXPECT_EQ(LampStateOf(*findLamp(t, {"Async Block", "Live S1", 0, {}}), blocks), LampState::Off);
    EXPECT_EQ(LampStateOf(*findLamp(t, {"", "CB_OPEN", 0, {}}), blocks), LampState::Lit);
    EXPECT_EQ(LampStateOf(*findLamp(t, {"", "CB_CLOSE", 0, {}}), blocks), LampState::Off);
}

TEST(Fields, ActiveGroupCycleTimeAndCutMagnitudes)
{
    const ModelContext tovk = modelOf(42);
    CInfoStatus status(tovk);
    CInfoMeasure measure(tovk);
    MonitorBlocks blocks;
    blocks.status = &status;
    blocks.measure = &measure;
    // The field is put together by hand, so this part tests FieldText alone and does not depend on
    // where a table places the group.
    ValueField group;
    group.kind = FieldKind::ActiveGroup;
    group.reg = 1509;
    group.source = Source::Status;
    setWord(status, 1509, 0);
    EXPECT_EQ(FieldText(group, blocks, 0), "P 1");
    setWord(status, 1509, 3);
    EXPECT_EQ(FieldText(group, blocks, 0), "P 4");

    setWord(measure, 1008, 1234);
    setWord(measure, 1009, 2400);
    const MonitorPageTable t = BuildMonitorPageTable(tovk);
    // This field joins two registers: 1234 in 1008 becomes 1.234, and 2400 in 1009 becomes 240.0
    // degrees. The text must be the same for both values of the last argument.
    const ValueField& currentA = t.values[0].rows[0].fields[0];
    EXPECT_EQ(FieldText(currentA, blocks, 0), QString::fromUtf8("1.234 ,240.0 \u00B0"));
    EXPECT_EQ(FieldText(currentA, blocks, 1), QString::fromUtf8("1.234 ,240.0 \u00B0"));

    const ModelContext vante = modelOf(44);
    CInfoMonitoring mon;
    // The same raw 1234, now in the monitoring block, again shows three decimals.
    setWord(mon, 3014, 1234);
    MonitorBlocks vb;
    vb.monitoring = &mon;
    const MonitorPageTable vt = BuildMonitorPageTable(vante);
    EXPECT_EQ(FieldText(vt.values[1].rows[1].fields[0], vb, 0), "1.234");
}

TEST(Vante, LiveLevelAndSecondPhasorAngle)
{
    CInfoMonitoring b;
    struct Case {
        double live, a1, a2;
        double level, angle;
    };
    // The first phasor is always drawn at 90, and the second lies below it by the size of the
    // angle between them: 0 and 30 give 60, 0 and -30 also give 60, and 10 and 10 give 90. The
    // level is the live value plus 0.0001, so 0.8 gives 0.8001, but 1.1 comes out as exactly 1.0.
    const Case cases[] = {
        {1.1, 0, 30, 1.0, 60}, {1.0, 0, -30, 1.0001, 60}, {0.8, 10, 10, 0.8001, 90},
    };
    for (const Case& c : cases) {
        b.m_dThirdVolt = c.live;
        b.m_dVs1Angle = c.a1;
        b.m_dVs2Angle = c.a2;
        const VanteDiagramValues v = VanteValues(b);
        EXPECT_DOUBLE_EQ(v.liveLevel, c.level);
        EXPECT_DOUBLE_EQ(v.vs2Angle, c.angle);
        EXPECT_DOUBLE_EQ(v.vs1Angle, 90.0);
    }
}

TEST(Sheet, TabsPerDeviceCode)
{
    using T = TabKind;
    // The vectors are compared whole, so the order of the tabs counts as well as their presence.
    // Code 48 and the invalid code -1 leave only the command tab, whereas 31 and 44 have none.
    const std::pair<int, std::vector<T>> cases[] = {
        {0, {T::Model, T::Command}},
        {5, {T::Model, T::Command}},
        {6, {T::Model, T::Event, T::Waveform, T::Command}},
        {14, {T::Model, T::Event, T::Waveform, T::DataLogger, T::Command}},
        {24, {T::Model, T::Event, T::Waveform, T::DataLogger, T::Command}},
        {31, {T::Model, T::Event, T::Waveform}},
        {35, {T::Model, T::Harmonic, T::Event, T::Waveform, T::Command}},
        {40, {T::Model, T::Event, T::Waveform, T::Command}},
        {43, {T::Model, T::Event, T::Fault, T::Waveform, T::Command}},
        {44, {T::Model, T::Waveform}},
        {46, {T::Model, T::Event, T::Waveform, T::Command}},
        {48, {T::Command}},
        {-1, {T::Command}},
    };
    for (const auto& [code, tabs] : cases)
        EXPECT_EQ(MonitorSheetTabs(code), tabs) << "code " << code;
    EXPECT_EQ(TabCaption(T::Model), "MONITOR");
    EXPECT_EQ(TabCaption(T::Command), "COMMAND");
}

// Where a group puts its lines of column captions.
TEST(ValueLines, CaptionsGoAboveTheRowsThatNameThem)
{
    auto field = [](const char* column) {
        ValueField f;
        f.column = QString::fromUtf8(column);
        return f;
    };
    auto rowOf = [&](std::vector<const char*> columns) {
        ValueRow r;
        for (const char* c : columns)
            r.fields.push_back(field(c));
        return r;
    };
    // A caption line grows for as long as the next row's names agree with it, so the second row
    // widens the line already standing above the first. A row that disagrees opens a new line, and
    // earlier lines are not taken up again: the last row gets a third caption line although its
    // names match the first.
    ValueGroup g;
    g.rows = {rowOf({"A(B)"}),                         // opens the line
              rowOf({"A(B)", "B(C)", "C(A)", "N"}),    // widens it
              rowOf({"A(B)", "B(C)"}),                 // fits
              rowOf({""}),                             // names nothing: fits
              rowOf({"Zero", "Positive"}),             // a line of its own
              rowOf({"A(B)", "B(C)"})};                // and back: another line
    const std::vector<ValueLine> lines = ValueGroupLines(g);
    std::vector<std::pair<int, QStringList>> got;
    for (const ValueLine& l : lines)
        got.emplace_back(l.row, l.heads);
    // Row -1 marks a caption line; the other entries give a row's index and carry no heads. Six
    // rows and three caption lines make nine entries.
    const std::vector<std::pair<int, QStringList>> expected{
        {-1, {"A(B)", "B(C)", "C(A)", "N"}}, {0, {}}, {1, {}}, {2, {}}, {3, {}},
        {-1, {"Zero", "Positive"}}, {4, {}}, {-1, {"A(B)", "B(C)"}}, {5, {}}};
    EXPECT_EQ(got, expected);
    // A group without column captions has no caption line.
    ValueGroup plain;
    // Both rows have only empty column names, so the two lines expected are the rows themselves.
    plain.rows = {rowOf({""}), rowOf({""})};
    EXPECT_EQ(ValueGroupLines(plain).size(), 2u);
}

} // namespace

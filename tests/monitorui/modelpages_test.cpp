/*
 * Checks the monitor's model page against a simulated relay, one device code after another. The
 * first test plants register values, forces a poll and walks the page's table in step with its
 * fields and lamps, comparing each with text and state worked out from the poll's blocks and again
 * from the document's. The second builds the page without showing or polling it and finds each
 * field's captions through its grid position. Both rely on the page listing its controls in table
 * order, since a running index is what pairs a control with its row.
 */
#include "MonitorRig.h"

#include "controls/Label.h"
#include "controls/Led.h"
#include "comm/NetPort.h"
#include "comm/RelayLink.h"
#include "model/KVZSetDoc.h"
#include "monitor/MonitorModel.h"
#include "monitor/ui/MonitorPages.h"
#include "monitor/ui/VectorCtrl.h"
#include "sim/SimLinks.h"
#include "sim/model/SimModelImage.h"
#include "sim/SimRelay.h"
#include "support/UiRecorder.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace {

using namespace monitor;

// Any state other than Lit and Off maps to Grey, so a further LampState would be expected to show
// as grey.
int ledState(LampState s)
{
    return s == LampState::Lit ? CLed::Lit : s == LampState::Off ? CLed::Off : CLed::Grey;
}

// Every model page draws its whole table from the poll: each field shows
// the text of its row and each lamp the state of its register, in order,
// and that is what the document's blocks hold after the poll.
TEST(ModelPages, EveryFieldAndLampShowsThePoll)
{
    UiRecorder ui;
    struct Case {
        int code;
        const char* firmware;
        const char* option;
    };
    // Code 5 has P1 in its option string, 29 has P2 and 33 has O1, while 39 and 41 run firmware
    // 1.09 and 1.10, so pages are also built away from the rig's default option and from firmware
    // 2.06.
    const Case cases[] = {{0, "2.06", "L0E0T0D0P0O0"},  {3, "2.06", "L0E0T0D0P0O0"},  {5, "2.06", "L0E0T0D0P1O0"},
                          {11, "2.06", "L0E0T0D0P0O0"}, {15, "2.06", "L0E0T0D0P0O0"}, {20, "2.06", "L0E0T0D0P0O0"},
                          {24, "2.06", "L0E0T0D0P0O0"}, {29, "2.06", "L0E0T0D0P2O0"}, {33, "2.06", "L0E0T0D0P0O1"},
                          {39, "1.09", "L0E0T0D0P0O0"}, {41, "1.10", "L0E0T0D0P0O0"}, {47, "2.06", "L0E0T0D0P0O0"},
                          {44, "2.06", "L0E0T0D0P0O0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        MonitorRig rig(c.code, c.firmware, c.option);
        ASSERT_TRUE(rig.started);
        // The rig has no view to raise this flag, so the test does it before the page is shown.
        rig.doc->m_bMonitorActive = true;
        // Some flags and words set, so lamps are not all alike.
        for (int reg : {1500, 1502, 1504, 1510, 1581, 1650, 1653, 3001})
            rig.relay.withImage([&](sim::SimImage& image) {
                // An address this model does not map is skipped. 0x0025 sets bits 0, 2 and 5,
                // which leaves set and clear bits side by side in one word.
                if (image.isMapped(std::uint16_t(reg)))
                    image.set(std::uint16_t(reg), 0x0025);
            });
        CMonitorModelPage page(rig.env);
        page.resize(1200, 900);
        page.show();
        for (const CLed* led : page.Lamps())
            EXPECT_EQ(led->state(), CLed::Off);  // before the first poll
        // Read before the tick, so the wait below ends only when the count has risen past this
        // point and not because of an earlier poll.
        const int before = page.Poll().Timer().Polls();
        page.Poll().Tick();
        ASSERT_TRUE(kvztest::waitFor([&] { return page.Poll().Timer().Polls() > before; }, 10000));
        EXPECT_EQ(page.Poll().FailCount(), 0);
        const MonitorPageTable& t = page.Poll().Table();
        const MonitorBlocks blocks = page.Poll().Blocks();
        const MonitorBlocks document = BlocksOf(*rig.doc);
        // With no words here, the comparisons against document below can draw only on its other
        // blocks.
        ASSERT_EQ(document.words, nullptr);
        std::size_t f = 0;
        for (const ValueGroup& g : t.values)
            for (const ValueRow& r : g.rows)
                for (const ValueField& field : r.fields) {
                    // Guards the index before each use: a page with fewer fields than the table
                    // stops the test here, and one with more is caught by the size check after the
                    // loops.
                    ASSERT_LT(f, page.Fields().size());
                    EXPECT_EQ(page.Fields()[f]->text(), FieldText(field, blocks, 0)) << r.caption.toStdString();
                    // The index moves on in this second comparison only; EXPECT_EQ evaluates its
                    // arguments once, so one field is one step.
                    EXPECT_EQ(page.Fields()[f++]->text(), FieldText(field, document, 0)) << r.caption.toStdString();
                }
        EXPECT_EQ(f, page.Fields().size());
        std::size_t l = 0;
        int lit = 0;
        for (const LampGroup& g : t.lamps)
            for (const LampRow& r : g.rows)
                for (const auto& cell : r.cells) {
                    // An empty cell has no lamp on the page, so l must stay put. In a row of
                    // filled, empty, filled, the two lamps take l and l + 1.
                    if (!cell)
                        continue;
                    ASSERT_LT(l, page.Lamps().size());
                    const LampState s = LampStateOf(*cell, blocks);
                    EXPECT_EQ(s, LampStateOf(*cell, document));
                    // Counted so that the check after the loops fails if no lamp was lit, a case
                    // in which the comparisons alone could still pass.
                    lit += s == LampState::Lit;
                    EXPECT_EQ(page.Lamps()[l]->state(), ledState(s)) << g.caption.toStdString() << " / "
                                                                      << r.caption.toStdString();
                    EXPECT_EQ(page.Lamps()[l++]->colour(), int(cell->colour));
                }
        EXPECT_EQ(l, page.Lamps().size());
        EXPECT_GT(lit, 0);
        // A page is expected to have either the VANTE diagram, checked by its fixed settings, or
        // ordinary ones, one per diagram entry in the table.
        if (CVectorCtrl_VANTE* v = page.VanteDiagram()) {
            EXPECT_DOUBLE_EQ(v->m_vec1[0].angle, 90.0);
            EXPECT_FALSE(v->m_vec1[2].visible);
            EXPECT_TRUE(v->m_bShowLimits);
        } else {
            EXPECT_EQ(page.Diagrams().size(), t.diagrams.size());
        }
    }
}

// The captions on the screen: each value field's row caption to its left
// and, where its column has one, the column caption above it (the nearest
// caption up its grid column, past the fields of the rows between).
TEST(ModelPages, EveryValueStandsUnderItsCaptions)
{
    UiRecorder ui;
    struct Row {
        const char* caption;
        std::vector<const char*> columns;  // per field; "" where the column has no caption
    };
    struct Case {
        const char* family;
        int code;
        const char* firmware;
        const char* option;
        std::vector<Row> rows;  // every row of every value group, in order
    };
    const std::vector<const char*> abcn{"A", "B", "C", "N"}, abc{"A", "B", "C"},
        seq{"(I0)Zero", "(I1)Positive", "(I2)Negative"}, one{""};
    // Each case flattens to one list of fields: TOVA gives 4 + 3 + 3 + 1 + 1 = 12. Order counts,
    // because fields are matched by position and TOVB uses captions such as CURR twice. Code 39 at
    // firmware 1.10 is expected to have the FC rows that code 38 at 1.09 lacks.
    const Case cases[] = {
        {"TOVA", 0, "2.06", "L0E0T0D0P0O0",
         {{"Current", abcn}, {"THD Current", abc}, {"Sequence Current", {"Zero", "Positive", "Negative"}},
          {"Thermal", one}, {"Frequency", one}}},
        {"NEVA, first", 3, "2.06", "L0E0T0D0P0O0",
         {{"Current", abc}, {"THD Current", abc}, {"Sensitive Ground Current", one}, {"Ground Voltage", one},
          {"Sequence Current", seq}, {"Thermal", one}, {"Frequency", one}}},
        {"NEVA", 22, "2.06", "L0E0T0D0P0O0",
         {{"Current", abc}, {"2nd Current", abc}, {"Sensitive Ground Current", one}, {"Ground Voltage", one},
          {"Sequence Current", seq}, {"Thermal", one}, {"Frequency", one}}},
        {"DARO, first", 4, "2.06", "L0E0T0D0P1O0",
         {{"Current", {"A(B)"}},
          {"Phase Voltage", {"A(B)", "B(C)", "C(A)", "N"}},
          {"Line to Line Voltage", {"A(B)", "B(C)", "C(A)"}},
          {"THD Voltage", {"A(B)", "B(C)", "C(A)"}},
          {"Sequence Voltage", {"Zero", "Positive", "Negative"}},
          {"Frequency", one}}},
        {"DARO", 26, "2.06", "L0E0T0D0P0O0",
         {{"Current", {"A(B)"}},
          {"Phase Voltage", {"A(B)", "B(C)", "C(A)", "N"}},
          {"Line to Line Voltage", {"A(B)", "B(C)", "C(A)"}},
          {"Sequence Voltage", {"Zero", "Positive", "Negative"}},
          {"Frequency", one}}},
        {"RUNA", 6, "2.06", "L0E0T0D0P0O0",
         {{"Current", {"A", "B", "C", "IN"}}, {"2nd Current", abc}, {"Sequence Current", seq}, {"Thermal", one},
          {"Frequency", one}, {"Trip Counter", one}, {"AutoReclosingCounter", one}}},
        {"RUNA, multiples of In", 10, "2.06", "L0E0T0D0P0O0",
         {{"Current", {"A", "B", "C", "IN(N)"}}, {"2nd Current", abc}, {"Sequence Current", seq}, {"Thermal", one},
          {"Frequency", one}, {"Trip Counter", one}, {"AutoReclosingCounter", one}}},
        {"RUNA, second-generation TOVA", 18, "2.06", "L0E0T0D0P0O0",
         {{"Current", {"A", "B", "C", "IN"}}, {"2nd Current", {"A", "B", "C", "IN"}}, {"Sequence Current", seq},
          {"Thermal", one}, {"Frequency", one}, {"Trip Counter", one}, {"AutoReclosingCounter", one}}},
        {"RUNA, TOVM", 34, "2.06", "L0E0T0D0P0O0",
         {{"Current", {"A", "B", "C", "IN"}}, {"2nd Current", abc}, {"Sequence Current", seq}, {"Thermal", one},
          {"Frequency", one}, {"Trip Counter", one}, {"AutoReclosingCounter", one}}},
        {"MIRA", 14, "2.06", "L0E0T0D0P0O0",
         {{"Current", abcn}, {"Sequence Current", seq}, {"Thermal", one}, {"Frequency", one}, {"Trip Counter", one},
          {"Data Logging Counter", one}, {"Monitoring Time", one}, {"Cold Start", one}, {"Hot Start", one}}},
        {"TOVB", 39, "1.10", "L0E0T0D0P0O0",
         {{"CURR", {"IA", "IB", "IC", "IN"}}, {"2nd", {"IA", "IB", "IC"}}, {"SEQ", seq}, {"FC", abcn},
          {"CURR", {"IA", "IB", "IC", "IN"}}, {"2nd", {"IA", "IB", "IC"}}, {"SEQ", seq}, {"FC", abcn}}},
        {"TOVB, old firmware", 38, "1.09", "L0E0T0D0P0O0",
         {{"CURR", {"IA", "IB", "IC", "IN"}}, {"2nd", {"IA", "IB", "IC"}}, {"SEQ", seq},
          {"CURR", {"IA", "IB", "IC", "IN"}}, {"2nd", {"IA", "IB", "IC"}}, {"SEQ", seq}}},
        {"TOVK", 42, "2.06", "L0E0T0D0P0O0",
         {{"Current", abcn}, {"2nd Current", abc}, {"Sequence Current", seq}, {"CB Wear Monitor %", abc},
          {"Thermal", one}, {"Frequency", one}, {"Trip Counter", one}, {"AutoReclosingCounter", one},
          {"Active Setting Group", one}}},
        {"VANTE", 44, "2.06", "L0E0T0D0P0O0",
         {{"Magnitude", {"BUS", "GEN"}}, {"Angle", {"BUS", "GEN"}}, {"Frequency", {"BUS", "GEN"}},
          {"Magnitude", one}, {"Cycle Time", one}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        MonitorRig rig(c.code, c.firmware, c.option);
        ASSERT_TRUE(rig.started);
        CMonitorModelPage page(rig.env);
        // Runs on over all rows of the case while k restarts in each, so for TOVA the field of THD
        // Current B is 4 + 1 = 5.
        std::size_t f = 0;
        for (const Row& row : c.rows) {
            SCOPED_TRACE(row.caption);
            for (std::size_t k = 0; k < row.columns.size(); ++k, ++f) {
                ASSERT_LT(f, page.Fields().size());
                CLabel* field = page.Fields()[f];
                // Positions are read from the grid of the field's own parent, so captions are
                // sought only within that grid and never in a neighbouring group's.
                auto* grid = qobject_cast<QGridLayout*>(field->parentWidget()->layout());
                ASSERT_NE(grid, nullptr);
                int r = 0, col = 0, rs = 0, cs = 0;
                grid->getItemPosition(grid->indexOf(field), &r, &col, &rs, &cs);
                // Null for an empty cell, for a cell holding a layout and for a widget that is no
                // label, so the result is tested before its text is read.
                auto labelAt = [&](int gr, int gc) -> QLabel* {
                    QLayoutItem* item = grid->itemAtPosition(gr, gc);
                    return item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
                };
                const QLabel* rowCaption = labelAt(r, 0);
                ASSERT_NE(rowCaption, nullptr);
                EXPECT_EQ(rowCaption->text(), QString::fromUtf8(row.caption));
                if (!*row.columns[k])
                    continue;
                QString above;
                // Climbs until a caption with text is found. With two rows under one caption line,
                // a field in the second row first meets the field above it, which is a CLabel and
                // is passed over, and then the caption.
                for (int up = r - 1; up >= 0 && above.isEmpty(); --up) {
                    const QLabel* l = labelAt(up, col);
                    if (l && !qobject_cast<const CLabel*>(l))
                        above = l->text();
                }
                EXPECT_EQ(above, QString::fromUtf8(row.columns[k])) << "field " << k;
            }
        }
        EXPECT_EQ(f, page.Fields().size());
    }
}

} // namespace

#include "MonitorRig.h"

#include "app/RelayCommands.h"
#include "app/controls/Label.h"
#include "app/controls/Led.h"
#include "comm/NetPort.h"
#include "comm/RelayLink.h"
#include "model/KVZSetDoc.h"
#include "monitor/MonitorModel.h"
#include "monitor/ui/MonitorPages.h"
#include "monitor/ui/VectorCtrl.h"
#include "sim/SimLinks.h"
#include "sim/SimModelImage.h"
#include "sim/SimRelay.h"
#include "support/UiRecorder.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace {

using namespace monitor;

int ledState(LampState s)
{
    return s == LampState::Lit ? CLed::Lit : s == LampState::Off ? CLed::Off : CLed::Grey;
}

// Every model page draws its whole table from the poll: each field shows
// the text of its row and each lamp the state of its register, in order.
TEST(ModelPages, EveryFieldAndLampShowsThePoll)
{
    UiRecorder ui;
    struct Case {
        int code;
        const char* firmware;
        const char* option;
    };
    const Case cases[] = {{0, "2.06", "L0E0T0D0P0O0"},  {3, "2.06", "L0E0T0D0P0O0"},  {5, "2.06", "L0E0T0D0P1O0"},
                          {11, "2.06", "L0E0T0D0P0O0"}, {15, "2.06", "L0E0T0D0P0O0"}, {20, "2.06", "L0E0T0D0P0O0"},
                          {24, "2.06", "L0E0T0D0P0O0"}, {29, "2.06", "L0E0T0D0P2O0"}, {33, "2.06", "L0E0T0D0P0O1"},
                          {39, "1.09", "L0E0T0D0P0O0"}, {41, "1.10", "L0E0T0D0P0O0"}, {47, "2.06", "L0E0T0D0P0O0"},
                          {44, "2.06", "L0E0T0D0P0O0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        MonitorRig rig(c.code, c.firmware, c.option);
        ASSERT_TRUE(rig.started);
        rig.doc->m_bMonitorActive = true;
        // Some flags and words set, so lamps are not all alike.
        for (int reg : {1500, 1502, 1504, 1510, 1581, 1650, 1653, 3001})
            rig.relay.withImage([&](sim::SimImage& image) {
                if (image.isMapped(std::uint16_t(reg)))
                    image.set(std::uint16_t(reg), 0x0025);
            });
        CMonitorModelPage page(rig.env);
        page.resize(1200, 900);
        page.show();
        for (const CLed* led : page.Lamps())
            EXPECT_EQ(led->state(), CLed::Off);  // before the first poll
        const int before = page.Poll().Timer().Polls();
        page.Poll().Tick();
        ASSERT_TRUE(kvztest::waitFor([&] { return page.Poll().Timer().Polls() > before; }, 10000));
        EXPECT_EQ(page.Poll().FailCount(), 0);
        const MonitorPageTable& t = page.Poll().Table();
        const MonitorBlocks blocks = page.Poll().Blocks();
        std::size_t f = 0;
        for (const ValueGroup& g : t.values)
            for (const ValueRow& r : g.rows)
                for (const ValueField& field : r.fields) {
                    ASSERT_LT(f, page.Fields().size());
                    EXPECT_EQ(page.Fields()[f++]->text(), FieldText(field, blocks, 0)) << r.caption.toStdString();
                }
        EXPECT_EQ(f, page.Fields().size());
        std::size_t l = 0;
        int lit = 0;
        for (const LampGroup& g : t.lamps)
            for (const LampRow& r : g.rows)
                for (const auto& cell : r.cells) {
                    if (!cell)
                        continue;
                    ASSERT_LT(l, page.Lamps().size());
                    const LampState s = LampStateOf(*cell, blocks);
                    lit += s == LampState::Lit;
                    EXPECT_EQ(page.Lamps()[l]->state(), ledState(s)) << g.caption.toStdString() << " / "
                                                                      << r.caption.toStdString();
                    EXPECT_EQ(page.Lamps()[l++]->colour(), int(cell->colour));
                }
        EXPECT_EQ(l, page.Lamps().size());
        EXPECT_GT(lit, 0);
        if (CVectorCtrl_VANTE* v = page.VanteDiagram()) {
            EXPECT_DOUBLE_EQ(v->m_vec1[0].angle, 90.0);
            EXPECT_FALSE(v->m_vec1[2].visible);
            EXPECT_TRUE(v->m_bShowLimits);
        } else {
            EXPECT_EQ(page.Diagrams().size(), t.diagrams.size());
        }
    }
}

} // namespace

#include "MonitorRig.h"

#include "app/RelayCommands.h"
#include "app/controls/Label.h"
#include "app/controls/Led.h"
#include "comm/NetPort.h"
#include "comm/RelayLink.h"
#include "model/KVZSetDoc.h"
#include "monitor/MonitorModel.h"
#include "monitor/ui/KVZMonitorView.h"
#include "monitor/ui/VectorCtrl.h"
#include "sim/SimLinks.h"
#include "sim/SimModelImage.h"
#include "sim/SimRelay.h"
#include "support/UiRecorder.h"
#include "support/WaitFor.h"

#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using namespace monitor;
using kvztest::waitFor;

// The monitor view of a model relay on TCP.
class MonitorViewTest : public ::testing::Test {
protected:
    void Open(int code, const char* firmware = "2.06")
    {
        m_rig = std::make_unique<MonitorRig>(code, firmware);
        ASSERT_TRUE(m_rig->started);
        MonitorEnv env = m_rig->env;
        env.command = [this](RelayCommand c) { RunRelayCommand(c, m_rig->link.Access(), m_rig->link.m_bConnected); };
        m_view = std::make_unique<CKVZMonitorView>(m_rig->doc.get(), env, nullptr);
        m_view->resize(1200, 800);
        m_view->show();
        m_view->OnInitialUpdate();
        m_view->OnActivateView(true);
    }
    void TearDown() override
    {
        m_view.reset();
        m_rig.reset();
    }

    UiRecorder m_ui;
    std::unique_ptr<MonitorRig> m_rig;
    std::unique_ptr<CKVZMonitorView> m_view;
};

TEST_F(MonitorViewTest, OnlyThePageShownPollsAndTheViewGatesIt)
{
    Open(35);
    CMonitorSheet& sheet = m_view->Sheet();
    ASSERT_EQ(sheet.count(), 5);
    EXPECT_EQ(sheet.tabText(0), "MONITOR");
    EXPECT_EQ(sheet.tabText(1), "Harmonics");
    EXPECT_EQ(sheet.tabText(4), "COMMAND");
    EXPECT_TRUE(m_rig->doc->m_bMonitorActive);
    EXPECT_TRUE(sheet.ModelPage()->Poll().Timer().IsTimerRunning());
    EXPECT_FALSE(sheet.HarmonicPage()->Poll().Timer().IsTimerRunning());
    sheet.setCurrentIndex(1);
    EXPECT_FALSE(sheet.ModelPage()->Poll().Timer().IsTimerRunning());
    EXPECT_TRUE(sheet.HarmonicPage()->Poll().Timer().IsTimerRunning());
    // The harmonic list fills from the relay's floats.
    ASSERT_TRUE(waitFor([&] { return sheet.HarmonicPage()->List()->rowCount() == 14; }, 10000));
    EXPECT_EQ(sheet.HarmonicPage()->List()->item(13, 0)->text(), "12th");
    m_view->OnActivateView(false);
    EXPECT_FALSE(m_rig->doc->m_bMonitorActive);
    EXPECT_FALSE(m_view->IsSaveEnabled());
}

TEST_F(MonitorViewTest, ModelPageShowsThePollAndItsButtonsSendCommands)
{
    Open(42);
    CMonitorModelPage* page = m_view->Sheet().ModelPage();
    ASSERT_NE(page, nullptr);
    m_rig->relay.setRegister(1505, 0x0002);  // front-LED pickup
    const int before = page->Poll().Timer().Polls();
    page->Poll().Tick();
    ASSERT_TRUE(waitFor([&] { return page->Poll().Timer().Polls() > before; }, 10000));
    const MonitorPageTable& t = page->Poll().Table();
    EXPECT_EQ(page->Fields()[0]->text(), FieldText(t.values[0].rows[0].fields[0], page->Poll().Blocks(), 0));
    EXPECT_TRUE(page->Fields()[0]->text().endsWith(QString::fromUtf8(" \u00B0")));
    // The phasor diagram holds the cut phase currents as its second triad.
    CVectorCtrl* diagram = page->Diagrams().at(0);
    EXPECT_FALSE(diagram->m_bShow1);
    EXPECT_GT(diagram->m_vec2[0].magnitude, 0.0);
    QImage shot(diagram->size(), QImage::Format_ARGB32);
    diagram->render(&shot);
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::black));

    // Lamps are drawn in table order: find the LED group's pickup lamp.
    int index = 0;
    const CLed* pickup = nullptr;
    for (const LampGroup& g : t.lamps)
        for (const LampRow& r : g.rows)
            for (const auto& cell : r.cells) {
                if (!cell)
                    continue;
                if (g.caption == "LED" && r.caption == "Pickup")
                    pickup = page->Lamps()[std::size_t(index)];
                ++index;
            }
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->state(), CLed::Lit);
    EXPECT_EQ(pickup->colour(), CLed::Yellow);

    // "Clear CB MON Data" writes 0xFF00 to 511.
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->text() == "Clear CB MON Data")
            b->click();
    bool written = false;
    for (const sim::Request& r : m_rig->relay.requests())
        written = written || (r.function == 6 && r.start == 511 && r.values == CWordArray{0xFF00});
    EXPECT_TRUE(written);
}

TEST_F(MonitorViewTest, LanguageSwitchRetitlesTabsAndPages)
{
    Open(14);
    CMonitorSheet& sheet = m_view->Sheet();
    ui::Hooks h = ui::hooks();
    h.text = [](int id) {
        switch (id) {
        case 1857: return QStringLiteral("IZLEME");
        case 1861: return QStringLiteral("KOMUT");
        case 1683: return QStringLiteral("Olcum");
        default: return QString();
        }
    };
    ui::setHooks(h);
    m_view->OnUpdate(nullptr, HintLanguage, nullptr);
    EXPECT_EQ(sheet.tabText(0), "IZLEME");
    EXPECT_EQ(sheet.tabText(sheet.IndexOf(TabKind::Command)), "KOMUT");
    EXPECT_EQ(sheet.tabText(sheet.IndexOf(TabKind::Event)), "EVENT");
    bool retitled = false;
    for (QGroupBox* box : sheet.ModelPage()->findChildren<QGroupBox*>())
        retitled = retitled || box->title() == "Olcum";
    EXPECT_TRUE(retitled);
    // The rebuilt page still shows and polls.
    EXPECT_EQ(sheet.ModelPage()->Fields().size(), std::size_t(14));
    EXPECT_TRUE(sheet.ModelPage()->Poll().Timer().IsTimerRunning());
}

TEST_F(MonitorViewTest, CommandPageShowsGroupAndBreaker)
{
    Open(43);
    CMonitorSheet& sheet = m_view->Sheet();
    m_rig->relay.setRegister(1509, 2);
    m_rig->relay.setRegister(1507, 1);
    EXPECT_TRUE(sheet.IsHighlighted(0));
    sheet.setCurrentIndex(sheet.IndexOf(TabKind::Command));
    EXPECT_FALSE(sheet.IsHighlighted(0));
    EXPECT_TRUE(sheet.IsHighlighted(sheet.IndexOf(TabKind::Command)));
    CMonitorCommandPage* page = sheet.CommandPage();
    ASSERT_TRUE(waitFor([&] { return page->ActiveGroupEdit()->text() == "P 3"; }, 10000));
    EXPECT_EQ(page->BreakerLamps(0)[1]->state(), CLed::Lit);
    EXPECT_EQ(page->BreakerLamps(0)[0]->state(), CLed::Grey);
}

} // namespace

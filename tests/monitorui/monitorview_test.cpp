/*
 * Drives the whole monitor view over loopback TCP against a simulated relay and checks what the
 * user would see. The fixture opens the relay, link, document and view for one device code, and
 * the tests then switch tabs, send commands through the view and read the widgets back. Values
 * travel from the relay's registers through a page's poll to its fields and lamps, so tests wait
 * for a poll before reading them. Record tabs instead work on request, through services that the
 * fixture supplies, and the view decides from the current tab whether Read and Save are enabled.
 */
#include "filetransfer/FileTransferDlg.h"
#include "framework/CommandIds.h"
#include "controls/Label.h"
#include "controls/Led.h"
#include "comm/NetPort.h"
#include "comm/RelayLink.h"
#include "model/KVZSetDoc.h"
#include "monitor/MonitorModel.h"
#include "monitor/ui/KVZMonitorView.h"
#include "monitor/ui/VectorCtrl.h"
#include "records/ui/RecordGrid.h"
#include "records/ui/RecordPages.h"
#include "sim/model/FileStore.h"
#include "sim/SimLinks.h"
#include "sim/model/SimModelImage.h"
#include "sim/SimRelay.h"
#include "support/UiRecorder.h"
#include "support/WaitFor.h"

#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using namespace monitor;
using kvztest::waitFor;

// The monitor view of a model relay on TCP.
class MonitorViewTest : public ::testing::Test {
protected:
    // Builds in order of dependence: the relay's registers and records before the server listens,
    // the server before the link needs its port, the document before the view that points at it,
    // and the record services before the view is shown.
    void Open(int code, const char* firmware = "2.06")
    {
        sim::Identity id;
        id.typeString = model::DeviceCodeToTypeString(code).toStdString();
        id.firmware = firmware;
        m_ctx = sim::contextOf(code, id);
        sim::setUpModelRelay(m_relay, m_ctx, id);
        if (m_bRecords)
            sim::installRecordStore(m_relay, m_ctx);
        ASSERT_TRUE(m_sim.start());
        ASSERT_TRUE(m_link.OpenTcp(TcpLine{"127.0.0.1", m_sim.port(), 2000, true}));
        m_link.m_bConnected = true;
        m_link.m_nUnitAddress = 1;
        m_doc = std::make_unique<CKVZSetDoc>(m_ctx, m_host);
        MonitorEnv env;
        env.link = &m_link;
        env.doc = m_doc.get();
        env.model = m_ctx;
        env.connected = [this] { return m_link.m_bConnected.load(); };
        env.language = [] { return 0; };
        m_view = std::make_unique<CKVZMonitorView>(m_doc.get(), env, nullptr);
        m_view->Sheet().SetRecordServices(RecordServices());
        m_view->resize(1200, 800);
        m_view->show();
        m_view->OnInitialUpdate();
        m_view->OnActivateView(true);
    }
    // Both flags go first, because Open reads m_bRecords to decide on the record store and passes
    // m_host to the document.
    void OpenWithRecords(int code)
    {
        m_bRecords = true;
        m_host.m_bConnected = true;
        Open(code);
    }
    // The record pages reach the relay through the test's link; saves go
    // to the path the test names.
    recordsui::PanelServices RecordServices()
    {
        recordsui::PanelServices s;
        s.relay = &m_link.Access();
        // Only a transfer that ends with IdOk counts as fetched; every other result of the dialog
        // is reported as failure.
        s.fetch = [this](const QString& remote, const QString& local) {
            return CFileTransferDlg::Transfer(CModFile::FromRelay, remote, local, m_link.Access()) == ui::IdOk;
        };
        // Handed out by address, so the fixture's array has to outlive the view that uses these
        // services.
        s.sortAscending = &m_sort;
        // Runs the panel's sequence inside a link job, with the sequence's own result as the job's
        // result.
        s.onLink = [this](const std::function<bool()>& sequence) {
            return m_link.Run([&](CJob&) { return sequence(); });
        };
        // Takes the place of a file dialog and ignores the proposed name. A path ending in
        // "events" with suffix "txt" gives "events.txt"; while no test has set a path, an empty
        // string is returned.
        s.askSavePath = [this](const QString&, const QString& suffix) {
            return m_savePath.isEmpty() ? QString() : m_savePath + u'.' + suffix;
        };
        return s;
    }
    bool Enabled(int command)
    {
        // Passing a CCmdUI asks for the command's state, while the tests pass nullptr to carry it
        // out. If no handler sets the state, value_or makes the command count as disabled.
        CCmdUI ui(command);
        m_view->OnCmdMsg(command, &ui);
        return ui.enabled().value_or(false);
    }
    // Shows the tab of kind; false when the model has none.
    bool Show(TabKind kind)
    {
        const int index = m_view->Sheet().IndexOf(kind);
        if (index >= 0)
            m_view->Sheet().setCurrentIndex(index);
        return index >= 0;
    }

    void TearDown() override
    {
        // The view goes first because its environment holds raw pointers to the link and the
        // document; the link is then shut down before the server it talks to stops.
        m_view.reset();
        m_link.Shutdown();
        m_sim.stop();
    }

    UiRecorder m_ui;
    sim::SimRelay m_relay{1};
    sim::SimTcpLink m_sim{m_relay};
    CRelayLink m_link;
    ModelContext m_ctx;
    DocumentState m_host;
    std::unique_ptr<CKVZSetDoc> m_doc;
    std::unique_ptr<CKVZMonitorView> m_view;
    bool m_bRecords = false;
    std::array<bool, 7> m_sort{true, true, true, true, true, true, true};
    QTemporaryDir m_dir;
    QString m_savePath;
};

TEST_F(MonitorViewTest, OnlyThePageShownPollsAndTheViewGatesIt)
{
    Open(35);
    CMonitorSheet& sheet = m_view->Sheet();
    ASSERT_EQ(sheet.count(), 5);
    EXPECT_EQ(sheet.tabText(0), "MONITOR");
    EXPECT_EQ(sheet.tabText(1), "Harmonics");
    EXPECT_EQ(sheet.tabText(4), "COMMAND");
    EXPECT_TRUE(m_doc->m_bMonitorActive);
    EXPECT_TRUE(sheet.ModelPage()->Poll().Timer().IsTimerRunning());
    EXPECT_FALSE(sheet.HarmonicPage()->Poll().Timer().IsTimerRunning());
    sheet.setCurrentIndex(1);
    EXPECT_FALSE(sheet.ModelPage()->Poll().Timer().IsTimerRunning());
    EXPECT_TRUE(sheet.HarmonicPage()->Poll().Timer().IsTimerRunning());
    // The harmonic list fills from the relay's floats.
    ASSERT_TRUE(waitFor([&] { return sheet.HarmonicPage()->List()->rowCount() == 14; }, 10000));
    // Row 13 is the last of the 14, so the label of the 12th stands one row further down than its
    // number.
    EXPECT_EQ(sheet.HarmonicPage()->List()->item(13, 0)->text(), "12th");
    m_view->OnActivateView(false);
    EXPECT_FALSE(m_doc->m_bMonitorActive);
    EXPECT_FALSE(m_view->IsSaveEnabled());
}

TEST_F(MonitorViewTest, ModelPageShowsThePollAndItsButtonsSendCommands)
{
    Open(42);
    CMonitorModelPage* page = m_view->Sheet().ModelPage();
    ASSERT_NE(page, nullptr);
    // Bit 1 alone is set, and only after the view has opened, so the lamp is read after a further
    // poll has been waited for.
    m_relay.setRegister(1505, 0x0002);  // front-LED pickup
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
    // A new QImage has undefined pixels, so the black near the corner has to come from the diagram
    // painting its own background.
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
                // The index counts filled cells only, as the page creates no lamp for an empty
                // one; counting those too would pick a lamp further on.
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
    // The whole request log is searched because polls add requests of their own. No wait follows
    // the click, so the write must have reached the relay by the time click returns.
    for (const sim::Request& r : m_relay.requests())
        written = written || (r.function == 6 && r.start == 511 && r.values == CWordArray{0xFF00});
    EXPECT_TRUE(written);
}

TEST_F(MonitorViewTest, LanguageSwitchRetitlesTabsAndPages)
{
    Open(14);
    CMonitorSheet& sheet = m_view->Sheet();
    // Starts from a copy of the current hooks and replaces only the text lookup, so the other
    // hooks keep working.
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
    // The lookup returns an empty string for ids it does not know, and this tab is expected to
    // keep its built-in title then.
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
    // The register counts groups from zero and the page from one, so 2 is expected to show as "P
    // 3". Both registers are set before the tab is shown.
    m_relay.setRegister(1509, 2);
    m_relay.setRegister(1507, 1);
    EXPECT_TRUE(sheet.IsHighlighted(0));
    sheet.setCurrentIndex(sheet.IndexOf(TabKind::Command));
    EXPECT_FALSE(sheet.IsHighlighted(0));
    EXPECT_TRUE(sheet.IsHighlighted(sheet.IndexOf(TabKind::Command)));
    CMonitorCommandPage* page = sheet.CommandPage();
    ASSERT_TRUE(waitFor([&] { return page->ActiveGroupEdit()->text() == "P 3"; }, 10000));
    // No second wait is made for the breaker, so its lamps must be up to date once the group text
    // is. The lamp that does not apply is grey, not off.
    EXPECT_EQ(page->BreakerLamps(0)[1]->state(), CLed::Lit);
    EXPECT_EQ(page->BreakerLamps(0)[0]->state(), CLed::Grey);
}

TEST_F(MonitorViewTest, RecordTabsReadAndSaveThroughTheView)
{
    OpenWithRecords(42);
    CMonitorSheet& sheet = m_view->Sheet();
    ASSERT_EQ(sheet.count(), 5);
    // The live tabs have nothing to read or save.
    for (TabKind kind : {TabKind::Model, TabKind::Command}) {
        ASSERT_TRUE(Show(kind));
        EXPECT_FALSE(Enabled(cmd::Read));
        EXPECT_FALSE(Enabled(cmd::FileSave));
        EXPECT_FALSE(Enabled(cmd::Report));
    }

    // Events: counted when shown, read and saved by the view's commands.
    ASSERT_TRUE(Show(TabKind::Event));
    EXPECT_TRUE(sheet.IsHighlighted(sheet.IndexOf(TabKind::Event)));
    recordsui::CMonitorEventPage* events = sheet.EventPage();
    ASSERT_NE(events->Panel(), nullptr);
    // Filled by showing the tab alone; the records themselves arrive only with the Read below,
    // which is why Save is still disabled here.
    EXPECT_EQ(events->Panel()->CountEdit()->text(), "5");
    EXPECT_TRUE(Enabled(cmd::Read));
    EXPECT_FALSE(Enabled(cmd::FileSave));
    EXPECT_FALSE(Enabled(cmd::FileOpen));
    // The grid is checked straight after this call, so Read has to finish before it returns.
    ASSERT_TRUE(m_view->OnCmdMsg(cmd::Read, nullptr));
    ASSERT_EQ(events->Panel()->Grid()->topLevelItemCount(), 5);
    EXPECT_EQ(events->Panel()->Grid()->topLevelItem(0)->text(2), "Group Change 1 to 2");
    ASSERT_TRUE(Enabled(cmd::FileSave));
    // Given without a suffix, since askSavePath adds the one the panel asks for.
    m_savePath = m_dir.filePath("events");
    m_view->OnCmdMsg(cmd::FileSave, nullptr);
    QFile saved(m_dir.filePath("events.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("Group Change 1 to 2"));
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("events_Sort.txt")));

    // Faults: the report read through the view; Save once there is text.
    ASSERT_TRUE(Show(TabKind::Fault));
    EXPECT_TRUE(Enabled(cmd::Read));
    // Events were read before, yet Save is off again: it depends on what the tab now shown holds.
    EXPECT_FALSE(Enabled(cmd::FileSave));
    m_view->OnCmdMsg(cmd::Read, nullptr);
    EXPECT_EQ(sheet.FaultPage()->Panel()->Grid()->topLevelItemCount(), 50);
    EXPECT_TRUE(Enabled(cmd::FileSave));

    // Waveforms: the list read through the view; Save needs a selected row
    // and the connection.
    ASSERT_TRUE(Show(TabKind::Waveform));
    EXPECT_FALSE(sheet.IsHighlighted(sheet.IndexOf(TabKind::Event)));
    m_view->OnCmdMsg(cmd::Read, nullptr);
    QTreeWidget* list = sheet.WavePage()->Panel()->List();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(1)->text(2), "External Trigger");
    EXPECT_FALSE(Enabled(cmd::FileSave));
    list->topLevelItem(1)->setSelected(true);
    EXPECT_TRUE(Enabled(cmd::FileSave));
    // Only the flag is cleared and the socket stays open. The row is still selected, so the
    // connection alone accounts for Save going off.
    m_link.m_bConnected = false;
    EXPECT_FALSE(Enabled(cmd::FileSave));
    EXPECT_FALSE(Enabled(cmd::Read));
}

TEST_F(MonitorViewTest, DataLoggerTabSavesOnlyASelectedRowWhileConnected)
{
    OpenWithRecords(14);
    ASSERT_TRUE(Show(TabKind::DataLogger));
    recordsui::CMonitorDataloggerPage* page = m_view->Sheet().DataloggerPage();
    EXPECT_TRUE(Enabled(cmd::Read));
    m_view->OnCmdMsg(cmd::Read, nullptr);
    QTreeWidget* list = page->Panel()->List();
    // The list is filled but nothing is selected, so a successful read is not enough to enable
    // Save.
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(2), "Periodic Log");
    EXPECT_FALSE(Enabled(cmd::FileSave));
    list->topLevelItem(0)->setSelected(true);
    EXPECT_TRUE(Enabled(cmd::FileSave));
    // The selection is left as it is, which shows that a selected row does not keep Save enabled
    // once the connection flag drops.
    m_link.m_bConnected = false;
    EXPECT_FALSE(Enabled(cmd::FileSave));
    // A record tab never shown is built only when it is shown.
    EXPECT_FALSE(m_view->Sheet().WavePage()->HasWindow());
}

} // namespace

#include "shell/ShellFixture.h"

#include "framework/CommandIds.h"
#include "settings/ui/SettingViewClass.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

using namespace shelltest;

namespace {

// The program's commands as the idle update leaves them: a command is
// offered exactly when something runs it. Views whose own view is not built
// yet (record, monitor and factory views), and the commands nobody handles
// yet, stay disabled in every state.
struct Row {
    int id;
    bool disconnected;
    bool connected;   // to a four-group relay, with its document and setting view
    bool document;    // a new document without a connection
};

constexpr int kSaveAs = 57604;

const Row kRows[] = {
    {cmd::FileNew, true, true, true},
    {cmd::FileOpen, true, true, true},
    {cmd::FileSave, false, true, true},
    {kSaveAs, false, true, true},
    // The recent-file entries: none listed yet.
    {cmd::FileMruFirst, false, false, false},
    {cmd::FileMruFirst + 1, false, false, false},
    {cmd::FileMruFirst + 2, false, false, false},
    {cmd::FileMruFirst + 3, false, false, false},
    {cmd::Report, false, true, true},
    {cmd::AppExit, true, true, true},
    {cmd::Connect, true, false, true},
    {cmd::Disconnect, false, true, false},
    {cmd::Read, false, true, false},
    {cmd::Write, false, true, false},
    {cmd::CommOption, true, false, true},
    {cmd::SettingView, false, true, true},
    {cmd::MonitorView, false, false, false},
    {cmd::EventView, false, false, false},
    {cmd::FaultView, false, false, false},
    {cmd::WaveformView, false, false, false},
    {cmd::DataLoggerView, false, false, false},
    {cmd::MonitorBar, true, true, true},
    {cmd::ClearLog, true, true, true},
    {cmd::Ondrix, true, true, true},
    {cmd::CopySetting, false, false, false},
    {cmd::LanguageEnglish, true, true, true},
    {cmd::LanguageTurkish, true, true, true},
    {cmd::AutoLanguage, true, true, true},
    {cmd::AppAbout, true, true, true},
    {cmd::RevisionHistory, true, true, true},
    {cmd::FactorySetup, false, true, true},
    {cmd::CalibrationView, false, false, false},
    {cmd::ProductionView, false, false, false},
    {cmd::ProductionTovbView, false, false, false},
    {cmd::AddressCombo, false, false, false},  // a modem line only
};

class CommandEnabling : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_template->SetViewClass(cmd::SettingView, SettingViewClass(*m_template, m_app->Context()));
    }

    // Every command of the menus (sub-menus included) and of the toolbar,
    // with its enabled state; a command that shows in both places is
    // listed once per place.
    std::multimap<int, std::optional<bool>> shownCommands() const
    {
        std::multimap<int, std::optional<bool>> out;
        std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
            for (QAction* a : actions) {
                if (a->menu()) {
                    walk(a->menu()->actions());
                } else if (!a->isSeparator()) {
                    const QString name = a->objectName();
                    EXPECT_TRUE(name.startsWith(QLatin1String("cmd"))) << a->text().toStdString();
                    out.emplace(name.mid(3).toInt(), a->isEnabled());
                }
            }
        };
        walk(m_frame->menuBar()->actions());
        for (QAction* a : m_frame->ToolBar()->actions()) {
            if (a->isSeparator())
                continue;
            if (m_frame->ToolBar()->widgetForAction(a) == m_frame->AddressCombo()) {
                out.emplace(cmd::AddressCombo, m_frame->AddressCombo()->isEnabled());
                continue;
            }
            const QString name = a->objectName();
            EXPECT_TRUE(name.startsWith(QLatin1String("button"))) << a->text().toStdString();
            // A hidden button is offered nowhere; Qt reports it disabled.
            out.emplace(name.mid(6).toInt(), a->isVisible() ? std::optional<bool>(a->isEnabled()) : std::nullopt);
        }
        return out;
    }

    void expectState(const char* state, bool Row::*expected)
    {
        m_frame->OnIdleUpdate();
        const std::multimap<int, std::optional<bool>> shown = shownCommands();
        std::set<int> listed;
        for (const Row& r : kRows) {
            listed.insert(r.id);
            EXPECT_TRUE(shown.count(r.id)) << state << ": command " << r.id << " is in no menu or toolbar";
        }
        for (const auto& [id, enabled] : shown) {
            const auto row = std::find_if(std::begin(kRows), std::end(kRows), [id](const Row& r) { return r.id == id; });
            if (row == std::end(kRows)) {
                ADD_FAILURE() << "command " << id << " is missing from the table";
                continue;
            }
            if (enabled)
                EXPECT_EQ(*enabled, (*row).*expected) << state << ": command " << id;
        }
    }
};

TEST_F(CommandEnabling, EveryCommandIsOfferedExactlyWhenItRuns)
{
    expectState("disconnected", &Row::disconnected);

    SimulatedRelay sim(42);  // four groups: the frame's own table offers Copy Setting and the groups
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    useTcp(link);
    m_frame->OnConnect();
    ASSERT_TRUE(m_app->m_link.m_bConnected);
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("Setting Read Success.")); }))
        << logLines().join(u'\n').toStdString();
    ASSERT_EQ(m_frame->GetActiveView()->ViewClassName(), "CKVZSetView");
    expectState("connected", &Row::connected);
    // The relay commands of the monitoring page, not in a menu, run and are offered.
    for (const int id : {cmd::ActiveGroup1, cmd::Cb1Open}) {
        CCmdUI ui(id);
        m_frame->UpdateCommandUI(ui);
        EXPECT_EQ(ui.enabled(), true) << id;
    }
    m_frame->OnDisconnect();
    link.stop();

    m_frame->SendCommand(cmd::FileNew);
    ASSERT_NE(document(), nullptr);
    ASSERT_EQ(m_frame->GetActiveView()->ViewClassName(), "CKVZSetView");
    expectState("document", &Row::document);
}

} // namespace

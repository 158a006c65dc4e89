/*
 * Checks that CommandActions keeps actions, menus and widgets in step with the handlers of a
 * command chain. A trigger runs a command through the CommandRouter, and its handler changes plain
 * state; update handlers then turn that state into enabled, checked and text settings. The tests
 * change the state directly or by triggering, then look at the Qt objects, which show a direct
 * change only after a refresh.
 */
#include "controls/CommandActions.h"
#include "framework/CommandIds.h"
#include "framework/CommandRules.h"
#include "framework/Document.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QWidget>

namespace {

// A frame whose enabling follows the frame table, a view that takes Read
// while it is active, and the application handling the language commands.
struct FrameSetup {
    // The handlers capture this, so a FrameSetup must stay where it was built for as long as its
    // targets or router are used.
    fw::FrameState state;
    CCmdTarget app, frame;
    CViewBase view;
    CDocument document;
    bool viewActive = false;
    std::vector<int> ran;

    FrameSetup()
    {
        document.AddView(&view);
        for (int id : {cmd::Connect, cmd::Disconnect, cmd::AddressCombo, cmd::Cb1Open, cmd::AutoLanguage}) {
            frame.OnUpdateCommand(id, [this](CCmdUI* ui) {
                const auto s = fw::frameCommandState(ui->m_nID, state);
                ui->Enable(s->enabled);
                // Only a command with a check state reaches SetCheck. AutoLanguage becomes
                // checkable this way, as createAction is told nothing about it.
                if (s->checked)
                    ui->SetCheck(*s->checked);
            });
        }
        frame.OnCommand(cmd::Connect, [this] {
            ran.push_back(cmd::Connect);
            state.connected = true;
        });
        frame.OnCommand(cmd::Disconnect, [this] {
            ran.push_back(cmd::Disconnect);
            state.connected = false;
        });
        app.OnCommand(cmd::AutoLanguage, [this] { state.autoLanguage = !state.autoLanguage; });
        view.OnCommand(cmd::Read, [this] { ran.push_back(cmd::Read); });
        view.OnUpdateCommand(cmd::Read, [this](CCmdUI* ui) { ui->Enable(state.connected); });
    }
    CommandRouter router()
    {
        // The chain is built from viewActive when the router asks for it, so a test can activate
        // the view after handing the router over. While inactive, the view and its document are
        // passed as null.
        return CommandRouter([this] {
            return CommandRouter::chainOf(viewActive ? &view : nullptr, viewActive ? &document : nullptr, &frame,
                                          &app);
        });
    }
};

TEST(CommandActions, TriggeredActionRunsItsCommandAndUpdatesTheOthers)
{
    FrameSetup s;
    QWidget window;
    CommandActions actions(s.router());
    QAction* connect = actions.createAction(cmd::Connect, "&Connect", &window);
    QAction* disconnect = actions.createAction(cmd::Disconnect, "&Disconnect", &window);
    QAction* read = actions.createAction(cmd::Read, "&Read", &window);
    QAction* autoLang = actions.createAction(cmd::AutoLanguage, "&Auto(Depend on Relay)", &window);
    QAction* about = actions.createAction(cmd::AppAbout, "&About KVZSet...", &window);
    auto* combo = new QComboBox(&window);
    actions.addWidget(cmd::AddressCombo, combo);

    actions.updateAll();
    EXPECT_TRUE(connect->isEnabled());
    EXPECT_FALSE(disconnect->isEnabled());
    EXPECT_FALSE(read->isEnabled());  // no active view: nobody can read
    EXPECT_FALSE(about->isEnabled());  // no handler anywhere
    EXPECT_TRUE(autoLang->isCheckable());
    EXPECT_FALSE(autoLang->isChecked());
    EXPECT_FALSE(combo->isEnabled());

    // No updateAll follows: the trigger itself has to refresh the other actions, here swapping
    // which of the two is enabled.
    connect->trigger();
    EXPECT_EQ(s.ran, std::vector<int>{cmd::Connect});
    EXPECT_FALSE(connect->isEnabled());
    EXPECT_TRUE(disconnect->isEnabled());

    s.viewActive = true;
    s.state.useModem = true;
    actions.updateAll();
    EXPECT_TRUE(read->isEnabled());
    EXPECT_TRUE(combo->isEnabled());
    read->trigger();
    // Its handler flips autoLanguage and records nothing, so the check mark is the sign that it
    // ran, and ran lists just Connect and Read.
    autoLang->trigger();
    EXPECT_TRUE(autoLang->isChecked());
    EXPECT_EQ(s.ran, (std::vector<int>{cmd::Connect, cmd::Read}));

    EXPECT_FALSE(actions.execute(cmd::AppAbout));
    EXPECT_EQ(actions.action(cmd::Read), read);
}

TEST(CommandActions, MenuIsUpdatedBeforeItShows)
{
    FrameSetup s;
    QMenu menu;
    CommandActions actions(s.router());
    QAction* disconnect = actions.createAction(cmd::Disconnect, "&Disconnect", &menu);
    menu.addAction(disconnect);
    actions.watchMenu(&menu);
    s.state.connected = true;
    EXPECT_TRUE(disconnect->isEnabled());  // nothing has updated it yet
    s.state.connected = false;
    // Emitting the signal replaces opening the menu; the refresh has to be finished when emit
    // returns.
    emit menu.aboutToShow();
    EXPECT_FALSE(disconnect->isEnabled());
}

TEST(CommandActions, StatusPaneTextComesFromItsUpdate)
{
    CCmdTarget frame;
    QString connection = "Disconnected";
    // The text is captured by reference, so the next updateAll picks up a new one. The handler
    // doesn't call Enable, and the pane still has to end up enabled.
    frame.OnUpdateCommand(2862, [&](CCmdUI* ui) { ui->SetText(connection); });
    CommandActions actions(CommandRouter([&] { return std::vector<CCmdTarget*>{&frame}; }));
    QLabel pane;
    actions.addWidget(2862, &pane);
    actions.updateAll();
    EXPECT_EQ(pane.text(), "Disconnected");
    connection = "Connected  IP:127.0.0.1(502)";
    actions.updateAll();
    EXPECT_EQ(pane.text(), connection);
    EXPECT_TRUE(pane.isEnabled());
}

} // namespace

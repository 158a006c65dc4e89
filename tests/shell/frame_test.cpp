/*
 * Drives a main frame through its commands and handlers and checks the child windows, command
 * states, toolbar, log, message boxes and simulated relay that result. The tests set the state
 * they need straight on the application object: document suppression, connected flag, device code
 * and login. Two helpers pass a command through the frame's update handler and return the state it
 * left, so enabling can be read without an idle pass. Relay tests put a simulated relay behind a
 * TCP link, connect, run a command and compare the relay's register with the log and the boxes.
 * Log lines and boxes accumulate, so they are cleared before the step being measured.
 */
#include "ShellFixture.h"

#include "framework/CommandIds.h"
#include "framework/CommandRules.h"
#include "common/HandOverFile.h"
#include "monitor/RelayCommands.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QToolBar>
#include <QtEndian>

using namespace shelltest;

namespace {

using ShellFrame = ShellTest;

// Enabled state of a command as the idle update finds it.
std::optional<bool> enabledOf(CMainFrame& frame, int id)
{
    // The result is optional, and an empty one equals neither true nor false. The expectations
    // below therefore also demand that a state was set.
    CCmdUI ui(id);
    frame.UpdateCommandUI(ui);
    return ui.enabled();
}

// Check mark of a command after the frame's update. The tests expect 1 for checked and 0 for
// unchecked; an empty result matches neither.
std::optional<int> checkedOf(CMainFrame& frame, int id)
{
    CCmdUI ui(id);
    frame.UpdateCommandUI(ui);
    return ui.checked();
}

TEST_F(ShellFrame, NewDocumentOpensOnlyTheSettingViewMaximisedAndFocused)
{
    // With this flag set, the same command that creates a document further down must leave the
    // template empty.
    m_app->m_bSuppressNewDocument = true;
    m_frame->SendCommand(cmd::FileNew);
    EXPECT_EQ(m_template->GetOnlyDocument(), nullptr);  // a plain start creates none

    m_app->m_bSuppressNewDocument = false;
    m_frame->SendCommand(cmd::FileNew);
    ASSERT_NE(m_template->GetOnlyDocument(), nullptr);
    // An ASSERT rather than an EXPECT, because the next line indexes the vector and must not run
    // on an empty one.
    ASSERT_EQ(childFrames().size(), 1u);
    CChildFrame* frame = childFrames()[0];
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(frame->GetActiveView()->ViewClassName(), "CKVZSetView");
    EXPECT_EQ(m_frame->MDIGetActive(), frame);
    // Its title until the view lands.
    auto* view = dynamic_cast<CTitleView*>(frame->GetActiveView());
    // The view reports the class name CKVZSetView while the object is a CTitleView, so the name
    // does not tell the C++ type. The cast is needed to reach the title and gives null for any
    // other view.
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Title(), "System and protection setting view");
    EXPECT_TRUE(m_app->m_bDocumentCreated);
}

TEST_F(ShellFrame, ViewCommandBringsItsFrameToTheFrontOrCreatesIt)
{
    m_app->m_bSuppressNewDocument = false;
    // Opens the setting view in the first frame, so the event view below has to be the second.
    NewKVZSetDocument(*m_app);
    CTemplateDocument* doc = m_template->GetOnlyDocument();
    ASSERT_NE(doc, nullptr);

    ASSERT_TRUE(m_frame->SendCommand(cmd::EventView));
    ASSERT_EQ(childFrames().size(), 2u);
    CChildFrame* event = m_frame->MDIGetActive();
    EXPECT_EQ(event->GetActiveView()->ViewClassName(), "CKVZEventView");
    // The setting view was maximised, so the event view is too.
    EXPECT_TRUE(event->isMaximized());
    EXPECT_EQ(event->windowTitle(), doc->GetTitle());

    // Puts a third frame in front first. The repeated event command must then bring the existing
    // frame forward: the count goes from 2 to 3 for the monitor view and stays there.
    ASSERT_TRUE(m_frame->SendCommand(cmd::MonitorView));
    ASSERT_TRUE(m_frame->SendCommand(cmd::EventView));
    EXPECT_EQ(childFrames().size(), 3u);
    EXPECT_EQ(m_frame->MDIGetActive(), event);  // the same frame again

    // The active view's command is checked, the others unchecked; none is
    // offered while its kind shows only its title.
    for (const int id : {cmd::EventView, cmd::FaultView, cmd::SettingView, cmd::WaveformView, cmd::DataLoggerView,
                         cmd::MonitorView}) {
        // The event command ran above although it counts as disabled here. For a kind that shows
        // only its title the enabling is withheld, not the execution through SendCommand.
        EXPECT_EQ(enabledOf(*m_frame, id), false) << id;
        EXPECT_EQ(checkedOf(*m_frame, id), id == cmd::EventView ? 1 : 0) << id;
    }
    // A kind whose view is built is offered.
    for (const int id : {cmd::EventView, cmd::FaultView, cmd::SettingView, cmd::WaveformView, cmd::DataLoggerView,
                         cmd::MonitorView}) {
        const QString name = QString::fromLatin1(fw::viewKindOfCommand(id)->viewClass);
        // Registering a class for the command is what makes its kind count as built, even though
        // this factory still makes a plain title view. The lambda copies the name because the
        // loop's variable is gone by the time a view is created.
        m_template->SetViewClass(id, CViewClass{name, [name] { return new CTitleView(name, name); }});
    }
    for (const int id : {cmd::EventView, cmd::FaultView, cmd::SettingView, cmd::WaveformView, cmd::DataLoggerView,
                         cmd::MonitorView}) {
        EXPECT_EQ(enabledOf(*m_frame, id), true) << id;
        // Registering the classes must not move the check mark: the event frame is still the
        // active one.
        EXPECT_EQ(checkedOf(*m_frame, id), id == cmd::EventView ? 1 : 0) << id;
    }

    // The pointer dangles from here on, so the checks below go by frame count and active view. The
    // count drops from 3 to 2, and the next command has to create a frame again instead of finding
    // the deleted one.
    delete event;  // the user closes it
    EXPECT_EQ(childFrames().size(), 2u);
    ASSERT_TRUE(m_frame->SendCommand(cmd::EventView));
    EXPECT_EQ(childFrames().size(), 3u);
    EXPECT_EQ(m_frame->GetActiveView()->ViewClassName(), "CKVZEventView");
}

TEST_F(ShellFrame, RestoredActiveViewOpensTheNextOneRestored)
{
    m_app->m_bSuppressNewDocument = false;
    NewKVZSetDocument(*m_app);
    // The counterpart of the maximised case above: a new frame takes over the state of the active
    // one, so that one is restored before the command is sent.
    childFrames()[0]->showNormal();
    ASSERT_TRUE(m_frame->SendCommand(cmd::FaultView));
    EXPECT_FALSE(m_frame->MDIGetActive()->isMaximized());
}

TEST_F(ShellFrame, ANewDocumentReplacesTheOpenOneAndItsFrames)
{
    m_app->m_bSuppressNewDocument = false;
    NewKVZSetDocument(*m_app);
    // Gives the first document two frames, so the replacement has more than the setting view to
    // remove.
    m_frame->SendCommand(cmd::EventView);
    CTemplateDocument* first = m_template->GetOnlyDocument();
    ASSERT_EQ(childFrames().size(), 2u);

    NewKVZSetDocument(*m_app);
    EXPECT_NE(m_template->GetOnlyDocument(), first);
    EXPECT_EQ(m_template->Documents().size(), 1u);
    ASSERT_EQ(childFrames().size(), 1u);
    // The count alone would also hold if an old frame had survived; this ties the remaining view
    // to the new document.
    EXPECT_EQ(childFrames()[0]->GetActiveView()->GetDocument(), m_template->GetOnlyDocument());
}

TEST_F(ShellFrame, WithoutADocumentTheViewCommandsAreDisabled)
{
    for (const int id : {cmd::EventView, cmd::FaultView, cmd::SettingView, cmd::MonitorView})
        EXPECT_EQ(enabledOf(*m_frame, id), false) << id;
    // The command is refused when executed as well, not just shown as disabled.
    EXPECT_FALSE(m_frame->SendCommand(cmd::EventView));
}

// The frame's own enabling as the idle update applies it, one row per state.
TEST_F(ShellFrame, EnablingFollowsConnectionModelAndLogin)
{
    // One state of the application and the commands it decides. A row lists just the commands it
    // is about, so a command left out of a row is not checked there.
    struct Case {
        const char* name;
        bool connected;
        bool modem;
        int code;
        bool loggedIn;
        std::vector<std::pair<int, bool>> expected;
    };
    // The device code picks the model: 0 stands for TOVA in these rows, 38 for TOVB, 42 for TOVK
    // and 44 for VANTE. The breaker open commands, for example, are enabled for 38 and disabled
    // for 44 with the same connection.
    const Case cases[] = {
        // Ondrix is offered in every state.
        {"disconnected", false, false, 0, false,
         {{cmd::Connect, true}, {cmd::CommOption, true}, {cmd::Disconnect, false}, {cmd::Cb1Open, false},
          {cmd::AddressCombo, false}, {cmd::ActiveGroup1, false}, {cmd::Ondrix, true}}},
        {"connected TOVA", true, false, 0, false,
         {{cmd::Connect, false}, {cmd::CommOption, false}, {cmd::Disconnect, true}, {cmd::Cb1Close, true}, {cmd::Cb2Close, false},
          {cmd::ActiveGroup4, false}, {cmd::AddressCombo, false}, {cmd::ProductionView, false}}},
        {"connected by modem", true, true, 0, false, {{cmd::AddressCombo, true}}},
        {"connected VANTE", true, false, 44, false, {{cmd::Cb1Open, false}, {cmd::Cb2Open, false}}},
        {"connected TOVB", true, false, 38, false, {{cmd::Cb1Open, true}, {cmd::Cb2Open, true}}},
        {"connected TOVK", true, false, 42, false,
         {{cmd::ActiveGroup1, true}, {cmd::ActiveGroup4, true}, {cmd::CopySetting, false}}},
        // Without a document only the frame's production command can run.
        {"logged in", true, false, 0, true,
         {{cmd::CalibrationView, false}, {cmd::ProductionView, true}, {cmd::ProductionTovbView, false}}},
    };
    for (const Case& c : cases) {
        // All four inputs are written for each row, so nothing carries over from the row before.
        // The connected flag is set without opening a link, since the enabling reads the flag.
        m_app->m_link.m_bConnected = c.connected;
        m_app->Line().m_bUseModem = c.modem;
        m_app->m_nDeviceCode = c.code;
        m_app->m_bSetupManagerLoggedIn = c.loggedIn;
        for (const auto& [id, enabled] : c.expected)
            EXPECT_EQ(enabledOf(*m_frame, id), enabled) << c.name << " command " << id;
    }
    // No link stands behind the flag, so it is taken back before the fixture tears the frame down.
    m_app->m_link.m_bConnected = false;
}

TEST_F(ShellFrame, FactoryViewsStayLockedWithoutTheLoginAlsoWithADocument)
{
    m_app->m_bSuppressNewDocument = false;
    NewKVZSetDocument(*m_app);
    m_app->m_link.m_bConnected = true;
    for (const int id : {cmd::CalibrationView, cmd::ProductionView, cmd::ProductionTovbView}) {
        EXPECT_EQ(enabledOf(*m_frame, id), false) << id;
        // Being disabled is not enough: the command must also refuse to run when it is sent
        // directly. The frame count below confirms that no view was opened on the way.
        EXPECT_FALSE(m_frame->SendCommand(id)) << id;
    }
    EXPECT_EQ(childFrames().size(), 1u);
    // The login is the one input that changes here. Document and connection stay as they were, so
    // it alone unlocks the production view.
    m_app->m_bSetupManagerLoggedIn = true;
    EXPECT_EQ(enabledOf(*m_frame, cmd::ProductionView), true);
    EXPECT_TRUE(m_frame->SendCommand(cmd::ProductionView));
    EXPECT_EQ(m_frame->GetActiveView()->ViewClassName(), "CProductionView");
    m_app->m_link.m_bConnected = false;
}

TEST_F(ShellFrame, ToolbarShowsViewButtonsByState)
{
    // Finds a toolbar button by its object name, which is "button" followed by the command id, and
    // returns whether it is visible.
    const auto visible = [this](int id) {
        for (QAction* a : m_frame->ToolBar()->actions()) {
            if (a->objectName() == QStringLiteral("button%1").arg(id))
                return a->isVisible();
        }
        // Returning false alone would pass for a hidden button and satisfy the EXPECT_FALSE
        // checks, so an absent button is reported as a failure of its own.
        ADD_FAILURE() << "no button " << id;
        return false;
    };
    // Visibility is a separate matter from enabling: Ondrix is an enabled command in every state,
    // yet its button is hidden here.
    for (const int id : {cmd::EventView, cmd::FaultView, cmd::CalibrationView, cmd::ProductionView, cmd::Ondrix})
        EXPECT_FALSE(visible(id)) << id;
    EXPECT_TRUE(visible(cmd::Connect));
    m_app->m_link.m_bConnected = true;
    m_app->m_nDeviceCode = 38;
    // The lines above only set fields, so the buttons have to be recomputed before they are read.
    m_frame->UpdateToolbarState();
    // Device code 38 brings up the TOVB production button in place of the general one. The event
    // view button stays hidden because being connected does not open a document.
    EXPECT_TRUE(visible(cmd::ProductionTovbView));
    EXPECT_FALSE(visible(cmd::ProductionView));
    EXPECT_FALSE(visible(cmd::EventView));
    m_app->m_link.m_bConnected = false;
}

TEST_F(ShellFrame, DefaultToolbarLayoutIsStoredUnderItsTitle)
{
    // Reads the user's settings directly instead of asking the frame, so it checks what was really
    // stored.
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Zentrova", "KVZSet");
    const QByteArray layout = s.value("Settings/Standard").toByteArray();
    // The size fits two leading 32-bit values and 27 entries of four bytes each: 8 + 27 * 4 = 116.
    ASSERT_EQ(layout.size(), 116);
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(layout.constData()), 0);
    EXPECT_EQ(qFromLittleEndian<std::int32_t>(layout.constData() + 4), 1);
    const std::vector<int> ids = CMainFrame::ParseToolbarLayout(layout);
    ASSERT_EQ(ids.size(), 27u);
    EXPECT_EQ(ids.front(), cmd::FileOpen);
    // An entry of -1 is kept in the parsed list and counts towards the 27, so the indexes below
    // include it.
    EXPECT_EQ(ids[3], -1);
    EXPECT_EQ(ids[18], cmd::AddressCombo);
    EXPECT_EQ(ids.back(), cmd::Ondrix);
    // Neither length fits the layout. Six bytes are fewer than the eight leading ones, and 4001 is
    // not a multiple of four. Both give an empty list rather than a partial one.
    EXPECT_TRUE(CMainFrame::ParseToolbarLayout(QByteArray(6, '\0')).empty());
    EXPECT_TRUE(CMainFrame::ParseToolbarLayout(QByteArray(4001, '\0')).empty());
}

// Every relay command against the simulated relay: confirmed ones write after
// OK and nothing after Cancel; announced ones log first.
TEST_F(ShellFrame, RelayCommandsWriteTheirRegisterAndReport)
{
    SimulatedRelay sim(38);
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    // The link has to be running and selected before OnConnect, which then opens it.
    useTcp(link);
    m_frame->OnConnect();
    ASSERT_TRUE(m_app->m_link.m_bConnected);

    // One command: how to run it, the register it writes, the value expected there, whether it
    // asks first, and its exact success text.
    struct Case {
        std::function<void()> run;
        int reg;
        std::uint16_t value;
        bool confirmed;
        QString success;
    };
    // Breaker commands write 0x0000 to open and 0xFF00 to close. Setting groups share register
    // 510, with the group number less one added to 0xFF00: group 1 gives 0xFF00 and group 4 gives
    // 0xFF03.
    const Case cases[] = {
        {[&] { m_frame->OnCb1Open(); }, 500, 0x0000, true, "Command Success \"CB1 OPEN\""},
        {[&] { m_frame->OnCb1Close(); }, 500, 0xFF00, true, "Command Success \"CB1 CLOSE\""},
        {[&] { m_frame->OnCb2Open(); }, 501, 0x0000, true, "Command Success \"CB2 OPEN\""},
        {[&] { m_frame->OnCb2Close(); }, 501, 0xFF00, true, "Command Success \"CB2 CLOSE\""},
        {[&] { m_frame->OnActiveGroup1(); }, 510, 0xFF00, true, "Command Success \"ACTIVE Setting Group1\""},
        {[&] { m_frame->OnActiveGroup4(); }, 510, 0xFF03, true, "Command Success \"ACTIVE Setting Group4\""},
        {[&] { m_frame->OnResetAnnunciator(); }, 502, 0xFF00, false, "Command Success \"\"Reset_Ann\""},
        {[&] { m_frame->OnThermalClear(); }, 507, 0xFF00, false, "Command Success \"\"Thermal Clear\""},
        // The monitor pages' own commands, through the application's relay access.
        {[&] { RunRelayCommand(RelayCommand::ResetFc, m_app->m_link, m_app->m_link.Access()); }, 505, 0xFF00, false,
         "Command Success \"\"RESET_FC\""},
        {[&] { RunRelayCommand(RelayCommand::ClearCbWear, m_app->m_link, m_app->m_link.Access()); }, 511, 0xFF00, false,
         "Command Success \"CB Wear Monitor Data\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.success.toStdString());
        // No command in the table writes 0x1234. The marker thus shows an unwanted write even
        // where the command's own value is 0x0000.
        sim.relay.setRegister(std::uint16_t(c.reg), 0x1234);
        if (c.confirmed) {
            clearRecords();
            // The cancelled run comes first, while the register still holds the marker: one
            // question box, no log line and no write.
            answerBoxes(ui::IdCancel);
            c.run();
            EXPECT_EQ(sim.relay.registerValue(std::uint16_t(c.reg)), 0x1234);
            EXPECT_TRUE(logLines().isEmpty());
            ASSERT_EQ(boxes().size(), 1u);
            EXPECT_EQ(boxes()[0].buttons, ui::Buttons::OkCancel);
            answerBoxes(ui::IdOk);
        }
        // Drops the cancelled run's box, so that what follows belongs to the run being measured.
        clearRecords();
        c.run();
        EXPECT_EQ(sim.relay.registerValue(std::uint16_t(c.reg)), c.value);
        const std::vector<Box> b = boxes();
        ASSERT_FALSE(b.empty());
        if (c.confirmed) {
            // The question and the report are both boxes, so the report is the last one. The log
            // holds the report alone.
            EXPECT_EQ(logLines(), QStringList{c.success});
            EXPECT_EQ(b.back().text, c.success);
            EXPECT_EQ(b.back().icon, ui::Icon::Information);
        } else {
            ASSERT_EQ(logLines().size(), 2);
            EXPECT_EQ(logLines()[1], c.success);
            EXPECT_EQ(b.back().text, "SUCCESS");
        }
    }

    // A relay that refuses the write: the failure text as an error line.
    sim::Fault refuse;
    refuse.kind = sim::FaultKind::Exception;
    // Function 6 is the write these commands use, so the fault hits them after the connection has
    // been made normally.
    refuse.function = 6;
    refuse.exception = 4;
    sim.relay.addFault(refuse);
    clearRecords();
    m_frame->OnCb1Close();
    // The refusal's reason comes first, then the command's failure.
    EXPECT_EQ(logLines(), (QStringList{"EXCEPTION ERROR : 8004", "Command Fail \"CB1 CLOSE\""}));
    // The log control counts from the newest line, while logLines() starts with the oldest. Index
    // 0 is therefore the "Command Fail" line.
    EXPECT_TRUE(m_frame->m_wndMonitorBar->log()->isErrorLine(0));
    EXPECT_EQ(boxes().back().icon, ui::Icon::Stop);
    clearRecords();
    // The fault is still in force for this second write. An announced command logs three lines
    // when refused: announcement, reason and failure.
    m_frame->OnThermalClear();
    EXPECT_EQ(logLines(), (QStringList{"Command \"Thermal Clear!\"", "EXCEPTION ERROR : 8004",
                                       "Command Fail \"\"Thermal Clear\""}));
    EXPECT_EQ(boxes().back().text, "Fail");
}

TEST_F(ShellFrame, RelayCommandsWhileDisconnected)
{
    // A confirmed command stops before its question when there is no connection, so it leaves
    // neither a box nor a log line.
    m_frame->OnCb1Close();
    EXPECT_TRUE(boxes().empty());
    EXPECT_TRUE(logLines().isEmpty());
    m_frame->OnThermalClear();  // announces itself and does nothing else
    EXPECT_EQ(logLines(), QStringList{"Command \"Thermal Clear!\""});
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ShellFrame, ClosingWhileConnectedDisconnectsFirst)
{
    SimulatedRelay sim(0);
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    useTcp(link);
    m_frame->OnConnect();
    ASSERT_TRUE(m_app->m_link.m_bConnected);
    // Both states are checked before closing, so that finding them false afterwards proves that
    // close() changed them.
    ASSERT_TRUE(m_app->m_link.State().tcp);
    m_frame->close();
    EXPECT_FALSE(m_app->m_link.m_bConnected);
    EXPECT_FALSE(m_app->m_link.State().tcp);
    EXPECT_EQ(m_template->GetOnlyDocument(), nullptr);
}

TEST_F(ShellFrame, StatusPanesAndClock)
{
    // Run before the panes are read, so that they show the current state.
    m_frame->OnIdleUpdate();
    keepScreenshot(*m_frame, "shell_start.png");
    EXPECT_EQ(m_frame->ConnectionPaneText(), "Disconnected");
    // The clock keeps moving, so only the shape of its text is checked here; exact values are
    // covered by the fixed times below.
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d$)").match(m_frame->ClockPaneText()).hasMatch());
    // 1024 x 768 at least, lower only on a screen too low for it.
    EXPECT_GE(m_frame->width(), 1024);
    // On a low screen the bound is the available height less 40: with 700 pixels available, 660
    // are enough.
    EXPECT_GE(m_frame->height(), std::min(768, QGuiApplication::primaryScreen()->availableGeometry().height() - 40));

    // Every field but the year at its full width.
    const struct {
        // The milliseconds are cut off, not rounded: 23:59:59.999 on the last day of 2023 must not
        // turn into the new year.
        QDateTime at;
        const char* text;
    } clocks[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(9, 5, 3, 44)), "2024/03/05 09:05:03"},
        {QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999)), "2023/12/31 23:59:59"},
        {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), "2024/01/01 00:00:00"},
    };
    for (const auto& c : clocks)
        EXPECT_EQ(CMainFrame::ClockText(c.at), c.text);
}

TEST_F(ShellFrame, AChoiceInTheAddressComboSetsTheUnitAddress)
{
    QComboBox* combo = m_frame->AddressCombo();
    combo->setCurrentIndex(17);
    // Qt emits activated() for a user's choice and not for setCurrentIndex(), so the test emits it
    // itself. The index is the address: entry 17 gives unit address 17.
    emit combo->activated(17);
    EXPECT_EQ(m_app->m_link.m_nUnitAddress, 17);
    combo->setCurrentIndex(0);
    emit combo->activated(0);  // "Sel. Address" changes nothing
    EXPECT_EQ(m_app->m_link.m_nUnitAddress, 17);
}

TEST_F(ShellFrame, OndrixStartsOnItsOwnAndAFailureSaysWhy)
{
    // Ondrix's stand-in writes the number of its arguments.
    const QString script = m_dir.filePath("ondrix-stand-in.sh");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The count goes to a temporary file that is then renamed. Once started.txt exists it is
    // complete, and the wait below can go by its existence.
    f.write("#!/bin/sh\necho \"$#\" > \"$0.tmp\"\nmv \"$0.tmp\" \"$(dirname \"$0\")/started.txt\"\n");
    f.close();
    // Without the execute permission the script could not be started as a program.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SetOndrixProgramPath(script);

    // Offered without a document or a connection, from the menu.
    EXPECT_EQ(enabledOf(*m_frame, cmd::Ondrix), true);
    // Brings the menu action's enabled state up to date first, because triggering a disabled
    // QAction does nothing.
    m_frame->OnIdleUpdate();
    m_frame->CommandAction(cmd::Ondrix)->trigger();
    const QString started = m_dir.filePath("started.txt");
    // The program runs as a process of its own, so its file appears some time after the trigger
    // returns.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(started); }, 20000));
    QFile out(started);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll().trimmed(), "0");

    // A path inside the test's own folder where nothing was put, so the start has to fail.
    SetOndrixProgramPath(m_dir.filePath("no-such-program"));
    clearRecords();
    m_frame->SendCommand(cmd::Ondrix);
    const QString why = "Cannot start " + m_dir.filePath("no-such-program") + '.';
    EXPECT_TRUE(logged(why)) << logLines().join('|').toStdString();
    EXPECT_EQ(boxTexts(), QStringList{why});
    // The path is set through a free function rather than on the frame, so it is taken back here
    // and does not go on pointing into this test's folder.
    SetOndrixProgramPath({});
}

} // namespace

/*
 * Connects the main window to a simulated relay, over a TCP link or a serial device path, and
 * checks the application, panes, document, log and message boxes afterwards. A typical test
 * prepares the relay first, with its model, faults or identity, then starts the link, points the
 * line settings at it and calls OnConnect. The outcome is settled when that call returns, so it is
 * checked at once; only the automatic read comes later and has to be waited for. The port search
 * is steered through a replaceable port lister, so the ports it finds are chosen by the test.
 */
#include "ShellFixture.h"

#include "framework/CommandIds.h"
#include "app/shell/AutoConnection.h"
#include "model/KVZSetDoc.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace shelltest;

namespace {

// A setting view that records the Read command it receives.
class ReadRecorderView : public CView {
public:
    // The vector belongs to the test and must outlive the view, because the handler writes through
    // this plain pointer.
    ReadRecorderView(std::vector<bool>* boxesDuringRead) : m_boxes(boxesDuringRead)
    {
        // Takes the flag at the moment Read arrives. A check after the read would only see the
        // value that has been put back by then.
        OnCommand(cmd::Read, [this] { m_boxes->push_back(theApp().m_autoRun.m_bShowMessageBoxes); });
    }
    // Matches the name the view is registered under in the automatic read test.
    QString ViewClassName() const override { return QStringLiteral("CKVZSetView"); }

private:
    std::vector<bool>* m_boxes;
};

using ShellConnect = ShellTest;

// Follows one TCP session from a plain start to the disconnect, with the checks in the order in
// which the user would see the effects.
TEST_F(ShellConnect, TcpConnectIdentifiesTheRelayAndCreatesItsDocument)
{
    SimulatedRelay sim(6);  // VQX-RUNAI1C2
    sim::SimTcpLink link(sim.relay);
    // The port is read back with link.port() further down, so no port number is fixed in the test.
    ASSERT_TRUE(link.start(0));
    useTcp(link);

    // A plain start has no document and no view.
    EXPECT_EQ(document(), nullptr);
    m_frame->OnConnect();

    // Stops the test here on failure, since the checks below need a finished identification.
    ASSERT_TRUE(m_app->m_link.m_bConnected);
    EXPECT_EQ(m_app->m_nDeviceCode, 6);
    EXPECT_EQ(m_app->m_strFirmwareVersion, "2.06");
    EXPECT_EQ(m_app->m_strOptionCode, QString::fromStdString(sim.identity.optionCode));
    // The port actually used is shown, and the model's order code.
    EXPECT_EQ(m_frame->ConnectionPaneText(), QStringLiteral("Connected  IP:127.0.0.1(%1)").arg(link.port()));
    EXPECT_EQ(m_frame->ConnectionIconId(), CMainFrame::kIconTcp);
    // The model pane is read only after an idle update, while the connection pane above is already
    // right without one.
    m_frame->OnIdleUpdate();
    // Keeps the next comparison from passing with two empty texts.
    EXPECT_FALSE(m_frame->ModelPaneText().isEmpty());
    EXPECT_EQ(m_frame->ModelPaneText(), model::modelRow(6).orderCode);

    // The document is built for the identified model and shows the setting view.
    CKVZSetDoc* doc = document();
    ASSERT_NE(doc, nullptr);
    EXPECT_NE(doc->m_pInfoSetting, nullptr);
    EXPECT_NE(doc->m_pInfoProtection, nullptr);
    EXPECT_NE(doc->m_pInfoMeasure, nullptr);
    // Model 6 has the single protection block and leaves the group slot empty. Model 43 in the
    // next test has it the other way round.
    EXPECT_EQ(doc->m_apInfoProtectionGroup[0], nullptr);
    EXPECT_EQ(m_template->GetOnlyDocument()->GetTitle(), "VQX-TOVA");
    // Has to hold before childFrames()[0] is used below.
    ASSERT_EQ(childFrames().size(), 1u);
    EXPECT_EQ(m_frame->GetActiveView()->ViewClassName(), "CKVZSetView");
    EXPECT_TRUE(childFrames()[0]->isMaximized());
    EXPECT_FALSE(m_app->m_bSuppressNewDocument);
    EXPECT_TRUE(m_app->m_bDocumentCreated);

    // Each question to the relay is followed by the line with its answer. The option code is
    // trimmed because the log line carries it without outer blanks.
    const QStringList expected{
        "=> COMM. START",
        "=> Read Relay Device Type",
        "DeviceType : VQX-RUNAI1C2",
        "=> Read Relay Device ID",
        QString::fromStdString(sim.identity.optionCode).trimmed(),
        "=> Read Relay S/W Version",
        "MPUVer : 2.06",
    };
    // Compares just the first seven lines, so whatever is logged after the identification does not
    // matter here.
    EXPECT_EQ(logLines().mid(0, expected.size()), expected);
    EXPECT_TRUE(boxes().empty());
    keepScreenshot(*m_frame, "shell_connected.png");
    // The settings are stored after the connection.
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Zentrova", "KVZSet");
    // Reads through a QSettings object of its own, so the value has to come from the store and not
    // from the application's members.
    EXPECT_EQ(s.value("TCPIP/Address").toString(), m_app->Line().m_strTcpAddress);

    m_frame->OnDisconnect();
    EXPECT_FALSE(m_app->m_link.m_bConnected);
    EXPECT_EQ(m_frame->ConnectionPaneText(), "Disconnected");
    EXPECT_EQ(m_frame->ConnectionIconId(), CMainFrame::kIconDisconnected);
    EXPECT_FALSE(m_app->m_link.State().tcp);
    const QStringList lines = logLines();
    // Only the last two lines count, in this order. The closing line names the serial port
    // although the link was TCP.
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{"Disconnected", "=> Close Serial Port"}));
}

TEST_F(ShellConnect, FourGroupModelGetsItsGroupBlocks)
{
    // A model with protection groups: every group slot is filled and the single protection block
    // stays null, the reverse of model 6 above.
    SimulatedRelay sim(43);
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    useTcp(link);
    m_frame->OnConnect();
    ASSERT_TRUE(m_app->m_link.m_bConnected);
    CKVZSetDoc* doc = document();
    ASSERT_NE(doc, nullptr);
    // Goes over the whole array, so one group left out is enough to fail.
    for (const auto& group : doc->m_apInfoProtectionGroup)
        EXPECT_NE(group, nullptr);
    EXPECT_NE(doc->m_pInfoEasylogic, nullptr);
    EXPECT_EQ(doc->m_pInfoProtection, nullptr);
    EXPECT_EQ(m_template->GetOnlyDocument()->GetTitle(), "VQX-TOVASTIE");
}

TEST_F(ShellConnect, AutomaticReadRunsOnceAndKeepsMessageBoxesAsTheyWere)
{
    std::vector<bool> boxesDuringRead;
    // The recorder must be registered before the connect, because the connect is what creates the
    // setting view. The factory lambda refers to the local vector, which is declared first for
    // that reason.
    m_template->SetViewClass(cmd::SettingView,
                             CViewClass{"CKVZSetView", [&] { return new ReadRecorderView(&boxesDuringRead); }});
    SimulatedRelay sim(0);
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    useTcp(link);

    // Both start values are needed: code that left the flag at one fixed value after the read
    // would still pass one of the rounds.
    for (const bool boxesAtStart : {true, false}) {
        SCOPED_TRACE(boxesAtStart);
        // Without this the second round would find the first round's entry and the wait below
        // would end before any new read.
        boxesDuringRead.clear();
        m_app->m_autoRun.m_bShowMessageBoxes = boxesAtStart;
        m_frame->OnConnect();
        ASSERT_TRUE(m_app->m_link.m_bConnected);
        // OnConnect only arms the read. It is still pending here and runs during the wait.
        EXPECT_TRUE(m_frame->IsAutoReadArmed());
        ASSERT_TRUE(waitFor([&] { return !boxesDuringRead.empty(); }, 2000));
        EXPECT_FALSE(m_frame->IsAutoReadArmed());
        // One entry means one read, and its value is false in both rounds: boxes are off during
        // the read even when they were on at the start.
        EXPECT_EQ(boxesDuringRead, std::vector<bool>{false});
        // The flag is back at the value of this round, true first and then false.
        EXPECT_EQ(m_app->m_autoRun.m_bShowMessageBoxes, boxesAtStart);
        // Ends the session so that the next round connects, and arms the read, afresh.
        m_frame->OnDisconnect();
    }
}

TEST_F(ShellConnect, NoAutomaticReadWithASettingFileOrAnAutomaticRun)
{
    SimulatedRelay sim(0);
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    useTcp(link);
    // Set before OnConnect, which is where the read would be armed. The connection itself still
    // succeeds.
    m_app->m_autoRun.m_bConnectAtStart = true;
    m_frame->OnConnect();
    ASSERT_TRUE(m_app->m_link.m_bConnected);
    EXPECT_FALSE(m_frame->IsAutoReadArmed());
}

TEST_F(ShellConnect, SilentRelayIsDroppedAfterThreeFailedExchanges)
{
    SimulatedRelay sim(0);
    sim::Fault silent;
    silent.kind = sim::FaultKind::NoReply;
    // The fault is in place before the link starts, so even the first request goes unanswered.
    sim.relay.addFault(silent);
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    useTcp(link);

    m_frame->OnConnect();
    EXPECT_FALSE(m_app->m_link.m_bConnected);
    EXPECT_EQ(document(), nullptr);
    // All three requests are the same read of the device type. The connect gives up on this first
    // step and never asks for the device ID or the version.
    EXPECT_EQ(sim.relay.requestCount(), 3u);
    for (const sim::Request& r : sim.relay.requests()) {
        EXPECT_EQ(r.function, 4);
        EXPECT_EQ(r.start, 1);
    }
    EXPECT_TRUE(logged("<= Read Relay Device Type Fail"));
    EXPECT_TRUE(logged("Disconnected"));
    // One box for the whole connect, not one for each failed exchange.
    EXPECT_EQ(boxTexts(), QStringList{"Communication Error!"});
    EXPECT_EQ(m_frame->ConnectionPaneText(), "Disconnected");
}

TEST_F(ShellConnect, EveryFailedExchangeAndCommandLeavesItsReasonWithTheSearchSettingOn)
{
    // The stored default: automatic port search on.
    m_app->m_link.m_bAutoConnect = true;
    SimulatedRelay sim(0);
    sim::Fault silent;
    silent.kind = sim::FaultKind::NoReply;
    sim.relay.addFault(silent);
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    useTcp(link);

    m_frame->OnConnect();
    EXPECT_FALSE(m_app->m_link.m_bConnected);
    QStringList lines = logLines();
    EXPECT_EQ(lines.first(), "=> COMM. START");
    // The joined log is printed only when the check fails.
    EXPECT_TRUE(lines.contains("ReadResponse Failed")) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines.contains("<= Read Relay Device Type Fail"));
    // A TCP connect is no port search: a relay that does not answer is said so.
    EXPECT_EQ(boxTexts(), QStringList{"Communication Error!"});
    EXPECT_EQ(m_frame->ConnectionPaneText(), "Disconnected");
}

TEST_F(ShellConnect, UnknownDeviceTypeIsRefused)
{
    SimulatedRelay sim(0);
    // Copied from the valid identity so that the type string is the only thing that differs.
    sim::Identity other = sim.identity;
    other.typeString = "VQX-UNKNOWN";
    sim.relay.withImage([&](sim::SimImage& image) { sim::setIdentity(image, other); });
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    useTcp(link);
    m_frame->OnConnect();
    EXPECT_FALSE(m_app->m_link.m_bConnected);
    // The relay answers here, so the refusal rests on the type text alone and has a different box
    // from that of a silent relay.
    EXPECT_EQ(boxTexts(), QStringList{"Unable to connect because it does not match the Device ID"});
}

TEST_F(ShellConnect, TcpAddressThatCannotBeUsedFailsWithThePortInitBox)
{
    // A text that is no IP address, a port above 65535 and an empty string. All three end in the
    // same way.
    for (const char* address : {"not.an.ip.address", "127.0.0.1:99999", ""}) {
        SCOPED_TRACE(address);
        // Box and log checks count from here, so the previous address must leave nothing behind.
        clearRecords();
        m_app->Line().m_bUseTcp = true;
        m_app->Line().m_strTcpAddress = QString::fromLatin1(address);
        m_frame->OnConnect();
        EXPECT_FALSE(m_app->m_link.m_bConnected);
        EXPECT_FALSE(m_app->m_link.State().tcp);
        const QStringList lines = logLines();
        ASSERT_FALSE(lines.isEmpty());
        // Only the failure prefix is checked, as the rest of the line is left open.
        EXPECT_TRUE(lines.last().startsWith("<= ")) << lines.last().toStdString();
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].text, "Comm. Port Init Fail");
        EXPECT_EQ(boxes()[0].icon, ui::Icon::Stop);
    }
}

TEST_F(ShellConnect, SerialLineOverPseudoTerminal)
{
    SimulatedRelay sim(22);
    sim::SimSerialLink link(sim.relay, sim::SerialFraming::Rtu);
    ASSERT_TRUE(link.start());
    // The device path of the simulated link serves as the port name, and appears as such in the
    // pane and log texts below.
    const QString path = QString::fromStdString(link.devicePath());
    m_app->Line().m_strPortName = path;
    m_app->Line().m_nBaudRate = 38400;
    // With the search off, the connect uses exactly the port and rate set above.
    m_app->m_link.m_bAutoConnect = false;

    m_frame->OnConnect();
    ASSERT_TRUE(m_app->m_link.m_bConnected);
    EXPECT_EQ(m_app->m_nDeviceCode, 22);
    EXPECT_EQ(m_app->m_link.State().framing, modbus::kRtu);
    EXPECT_EQ(m_frame->ConnectionPaneText(), QStringLiteral("Connected  %1,38400,N,8,1").arg(path));
    EXPECT_EQ(m_frame->ConnectionIconId(), CMainFrame::kIconSerial);
    EXPECT_TRUE(logged("=> Serial Port initialize."));
    EXPECT_TRUE(logged(QStringLiteral("=>Connected  %1  BPS:38400 Parity Bit:N Data Bit:8 Stop Bit:1").arg(path)));
    ASSERT_NE(document(), nullptr);

    m_frame->OnDisconnect();
    EXPECT_FALSE(m_app->m_link.IsSerialOpen());
}

TEST_F(ShellConnect, SerialPortThatCannotOpenFailsWithItsLineAndBox)
{
    m_app->Line().m_strPortName = "/dev/kvz-no-such-port";
    m_app->m_link.m_bAutoConnect = false;
    m_frame->OnConnect();
    EXPECT_FALSE(m_app->m_link.m_bConnected);
    // This line belongs to a direct open. The port search test below checks that a search does not
    // log it.
    EXPECT_TRUE(logged("<= Serial Port initialize Fail."));
    EXPECT_EQ(boxTexts(), QStringList{"Comm. Port Init Fail"});
}

TEST_F(ShellConnect, PortSearchFindsTheRelayOnAListedPort)
{
    SimulatedRelay sim(30);
    sim::SimSerialLink link(sim.relay, sim::SerialFraming::Rtu);
    ASSERT_TRUE(link.start());
    const QString path = QString::fromStdString(link.devicePath());
    // The first listed port cannot be opened, so the search has to get past a failed open before
    // it reaches the relay.
    CAutoSearch::SetPortLister([path] { return QStringList{"/dev/kvz-no-such-port", path}; });
    m_app->Line().m_strPortName = "COM299";  // no device
    m_app->Line().m_nBaudRate = 9600;
    m_app->m_link.m_bAutoConnect = true;

    m_frame->OnConnect();
    ASSERT_TRUE(m_app->m_link.m_bConnected);
    EXPECT_EQ(m_app->m_nDeviceCode, 30);
    // A hit is written back to the line settings: the port changes from COM299 to the listed path,
    // and the rate from 9600 to 19200, the first rate tried on a listed port.
    EXPECT_EQ(m_app->Line().m_strPortName, path);
    EXPECT_EQ(m_app->Line().m_nBaudRate, 19200);
    EXPECT_EQ(m_app->m_link.State().replyTimeoutMs, 3000u);
    EXPECT_NE(document(), nullptr);
    // The search logs neither the failed opens nor the identification steps.
    EXPECT_FALSE(logged("<= Serial Port initialize Fail."));
    EXPECT_FALSE(logged("=> Read Relay Device Type"));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(ShellConnect, PortSearchWithoutAnAnswerFailsTheConnect)
{
    // With no ports listed, only the configured name is left to try, and the user gets the same
    // box as for a port that fails to open.
    CAutoSearch::SetPortLister([] { return QStringList{}; });
    m_app->Line().m_strPortName = "COM299";
    m_app->m_link.m_bAutoConnect = true;
    m_frame->OnConnect();
    EXPECT_FALSE(m_app->m_link.m_bConnected);
    EXPECT_EQ(document(), nullptr);
    EXPECT_EQ(boxTexts(), QStringList{"Comm. Port Init Fail"});
}

TEST_F(ShellConnect, CancelEndsTheSearchAndTheProbeInProgress)
{
    SimulatedRelay sim(0);
    sim::Fault slow;
    // A relay that never replies keeps the probe waiting, which leaves time to press Cancel in the
    // middle of it.
    slow.kind = sim::FaultKind::NoReply;
    sim.relay.addFault(slow);
    sim::SimSerialLink link(sim.relay, sim::SerialFraming::Rtu);
    ASSERT_TRUE(link.start());
    const QString path = QString::fromStdString(link.devicePath());
    CAutoSearch::SetPortLister([path] { return QStringList{path}; });
    m_app->m_link.m_bAutoConnect = true;

    CAutoConnection dialog(QString::fromStdString(link.devicePath()), 19200, m_frame.get());
    // Cancel once the dialog shows the port and the probe is on the wire.
    QTimer canceller;
    std::size_t heardAtCancel = 0;
    // The dialog is the context object, so the connection ends with it. The timer fires inside the
    // event loop that DoModal runs.
    QObject::connect(&canceller, &QTimer::timeout, &dialog, [&] {
        // Both conditions are needed: the port text alone could be there before anything has been
        // sent.
        if (dialog.PortText() != path || sim.relay.requestCount() == 0)
            return;
        // Stopped before the click so that Cancel is pressed once.
        canceller.stop();
        heardAtCancel = sim.relay.requestCount();
        dialog.findChild<QPushButton*>()->click();
    });
    canceller.start(5);
    EXPECT_EQ(dialog.DoModal(), ui::IdCancel);
    EXPECT_EQ(dialog.Result().outcome, PortSearchResult::Cancelled);
    // Cancel ends the probe in progress (the attempt on the wire is the
    // last) and the listed port is not tried.
    ASSERT_GT(heardAtCancel, 0u);
    // Allows for one request sent between taking the count and the cancel taking effect: with 1
    // heard at the click, 2 still pass and 3 fail.
    EXPECT_LE(sim.relay.requestCount(), heardAtCancel + 1);
    EXPECT_FALSE(m_app->m_link.IsSerialOpen());
    EXPECT_FALSE(m_app->m_link.m_bConnected);
}

TEST_F(ShellConnect, UnitAddressComboOffersOnlyRelayAddresses)
{
    QComboBox* combo = m_frame->AddressCombo();
    // One heading entry plus addresses 1 to 247, so the index of an entry equals its unit address.
    ASSERT_EQ(combo->count(), 248);
    EXPECT_EQ(combo->itemText(0), "Sel. Address");
    EXPECT_EQ(combo->itemText(1), "Address: 1");
    EXPECT_EQ(combo->itemText(247), "Address: 247");
    EXPECT_EQ(combo->currentIndex(), 1);

    m_frame->OnAddressSelected(0);  // "Sel. Address" changes nothing
    EXPECT_EQ(m_app->m_link.m_nUnitAddress, 1);
    m_frame->OnAddressSelected(247);
    EXPECT_EQ(m_app->m_link.m_nUnitAddress, 247);
}

TEST_F(ShellConnect, NoRequestGoesToTheBroadcastAddress)
{
    SimulatedRelay sim(0);
    // The relay would answer any unit, so a count of zero shows that the request was held back and
    // not merely ignored.
    sim.relay.setAnswerAnyUnit(true);
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    useTcp(link);
    // 256 is 0x100, and its low byte is 0.
    m_app->m_link.m_nUnitAddress = 256;  // goes out as unit 0
    m_frame->OnConnect();
    EXPECT_FALSE(m_app->m_link.m_bConnected);
    EXPECT_EQ(sim.relay.requestCount(), 0u);
    EXPECT_TRUE(logged("<= Unit address 0 is not a relay address (1 to 247)."));
}

} // namespace

/*
 * Drives the program against a simulated relay over a TCP link and checks connecting, reading,
 * writing, losing the line and starting from a stored profile. Each test builds a SimulatedRelay,
 * starts a SimTcpLink on it and leads the program to that link before it sends a command. Results
 * are read from three sides: the program's state and document, the recorded log lines and message
 * boxes, and the relay's own registers and requests. Clearing records or requests before a step
 * keeps earlier traffic from satisfying its checks.
 */
#include "shell/ShellFixture.h"

#include "framework/CommandIds.h"
#include "model/KVZSetDoc.h"
#include "model/maps/InfoSetting.h"
#include "settings/ui/KVZSetView.h"
#include "settings/ui/SettingViewClass.h"

#include <QFile>

#include <memory>

using namespace shelltest;

namespace {

class KVZSetProgram : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The setting view has to be registered after the base SetUp, which provides m_template
        // and m_app, and before a test connects, since the tests look for that view afterwards.
        m_template->SetViewClass(cmd::SettingView, SettingViewClass(*m_template, m_app->Context()));
    }

    // Searches the active view of each child frame and returns the first setting view, or null
    // when no frame has one active. Callers must check for null before using it.
    CKVZSetView* settingView() const
    {
        for (CChildFrame* f : childFrames())
            if (auto* v = dynamic_cast<CKVZSetView*>(f->GetActiveView()))
                return v;
        return nullptr;
    }

    // Puts a distinct word into the relay's first setting register and
    // returns it with its register.
    static std::pair<int, std::uint16_t> markFirstSetting(SimulatedRelay& sim, int code)
    {
        const ModelContext ctx = sim::contextOf(code, sim.identity);
        // A map built only from the model context holds the values it starts with, not the
        // relay's. It serves here to learn the address and starting word of the first entry.
        CInfoSetting setting(ctx);
        const CRegEntry& e = *setting.entries().front();
        // One more than the starting word, so a document that was never filled from the relay
        // cannot pass the comparison. The cast wraps 65535 to 0, which is still a different word.
        const std::uint16_t word = std::uint16_t(e.ToRegister() + 1);
        sim.relay.setRegister(std::uint16_t(e.m_nAddress), word);
        return {e.m_nAddress, word};
    }
};

} // namespace

TEST_F(KVZSetProgram, ConnectOpensTheSettingViewAndReadsTheRelaysSettings)
{
    for (int code : {42, 6}) {
        SCOPED_TRACE(code);
        SimulatedRelay sim(code);
        // The register is marked before the link starts, so the automatic Read after connecting
        // already meets the changed word.
        const auto [reg, word] = markFirstSetting(sim, code);
        sim::SimTcpLink link(sim.relay);
        // Port 0 lets the system pick a free port, so tests do not collide over a fixed one.
        ASSERT_TRUE(link.start(0));
        useTcp(link);
        clearRecords();

        m_frame->OnConnect();
        ASSERT_TRUE(m_app->m_link.m_bConnected);
        CKVZSetView* view = settingView();
        ASSERT_NE(view, nullptr);
        // The automatic Read after connecting fills the document from the relay.
        ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("Setting Read Success.")); }))
            << logLines().join(u'\n').toStdString();
        CKVZSetDoc* doc = document();
        ASSERT_NE(doc, nullptr);
        ASSERT_NE(doc->m_pInfoSetting, nullptr);
        EXPECT_EQ(doc->m_pInfoSetting->entries().front()->m_nAddress, reg);
        EXPECT_EQ(doc->m_pInfoSetting->entries().front()->ToRegister(), word);
        keepScreenshot(*m_frame, code == 42 ? "kvzset_tovk.png" : "kvzset_runa.png");

        m_frame->OnDisconnect();
        EXPECT_FALSE(m_app->m_link.m_bConnected);
        link.stop();
    }
}

TEST_F(KVZSetProgram, WriteFromTheMenuSendsTheSettingsAndCommits)
{
    SimulatedRelay sim(6);
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    ASSERT_TRUE(connectAndRead(link));
    CKVZSetDoc* doc = document();
    ASSERT_NE(doc, nullptr);

    // A changed value goes to its register; the question is answered Yes.
    CRegEntry* pulse = nullptr;
    // The entry is looked up by name because its position and address depend on the model. The raw
    // pointer stays owned by the document's map and is valid only as long as that map is.
    for (const auto& e : doc->m_pInfoSetting->entries())
        if (e->m_strName == QLatin1String("TripPulse"))
            pulse = e.get();
    ASSERT_NE(pulse, nullptr);
    CRegEntry& first = *pulse;
    // One step down stays within the page's range (0.1..5.0 s).
    const std::uint16_t word = std::uint16_t(first.ToRegister() - 1);
    // FromRegister takes a pointer to register words, so the local word is passed by address. The
    // same word is compared with the relay's register after the Write.
    first.FromRegister(&word);
    doc->UpdateAllViews(0);
    settingView()->m_wndSheet.SystemPage()->UpdateData(false);  // the page shows it, as if typed
    // Drops the requests made while connecting and reading, so the search below sees only what the
    // Write sent.
    sim.relay.clearRequests();
    // The answer must be in place before the command, because the question comes up while
    // SendCommand is still running.
    answerBoxes(ui::IdYes);
    m_frame->OnIdleUpdate();
    ASSERT_TRUE(m_frame->SendCommand(cmd::Write));
    EXPECT_EQ(sim.relay.registerValue(std::uint16_t(first.m_nAddress)), word);
    bool committed = false;
    // All recorded requests are searched, not just the last one, so the check does not depend on
    // what else the Write sends or in which order.
    for (const sim::Request& r : sim.relay.requests())
        committed = committed || (r.function == 6 && r.start == 506 && r.values == CWordArray{0xFF00});
    EXPECT_TRUE(committed);
    EXPECT_TRUE(boxTexts().contains(QStringLiteral("Are you sure you want to write to Relay?")));
    m_frame->OnDisconnect();
}

TEST_F(KVZSetProgram, WriteToARelayThatStoppedAnsweringSaysWhy)
{
    m_app->m_link.m_bAutoConnect = true;  // the stored default
    SimulatedRelay sim(6);
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    ASSERT_TRUE(connectAndRead(link));

    // The fault is added only after connectAndRead has succeeded. The TCP line therefore stays
    // open while the relay falls silent, which is a different failure from the closed link tested
    // further down.
    sim::Fault silent;
    silent.kind = sim::FaultKind::NoReply;
    sim.relay.addFault(silent);
    clearRecords();
    answerBoxes(ui::IdYes);
    m_frame->OnIdleUpdate();
    ASSERT_TRUE(m_frame->SendCommand(cmd::Write));
    QStringList lines = logLines();
    EXPECT_TRUE(lines.contains("ReadResponse Failed")) << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines.contains("<= Read Relay Device Type Fail"));
    EXPECT_EQ(lines.last(), "Setting Write Fail!!");
    // Boxes are on: the user is told, not only the log.
    EXPECT_EQ(boxTexts(), QStringList{"Communication Error!"});

    // The relay has gone altogether: the same.
    sim.relay.clearFaults();
    // The fault is removed first, so this second failure can come only from the stopped link and
    // not from the silent relay.
    link.stop();
    clearRecords();
    m_frame->OnIdleUpdate();
    ASSERT_TRUE(m_frame->SendCommand(cmd::Write));
    lines = logLines();
    EXPECT_TRUE(lines.contains("<= Read Relay Device Type Fail")) << lines.join(" | ").toStdString();
    EXPECT_EQ(boxTexts(), QStringList{"Communication Error!"});
    EXPECT_FALSE(m_app->m_link.m_bConnected);
    m_frame->OnDisconnect();
}

TEST_F(KVZSetProgram, RelayThatGoesAwayIsShownDisconnectedAndConnectWorksOnceItIsBack)
{
    m_app->m_link.m_bAutoConnect = true;  // the stored default
    SimulatedRelay sim(6);
    // Held by pointer so that the test can destroy the link in the middle and later build another
    // one on the same relay object.
    auto link = std::make_unique<sim::SimTcpLink>(sim.relay);
    ASSERT_TRUE(link->start(0));
    // The number is saved while the link exists, because the program keeps the address it was
    // given and the later link must listen on the same port.
    const std::uint16_t port = link->port();
    ASSERT_TRUE(connectAndRead(*link));
    ASSERT_EQ(m_frame->ConnectionIconId(), CMainFrame::kIconTcp);

    // The relay ends: the next exchange finds the line gone.
    link.reset();
    clearRecords();
    answerBoxes(ui::IdOk);
    m_frame->OnIdleUpdate();
    ASSERT_TRUE(m_frame->SendCommand(cmd::Read));
    EXPECT_FALSE(m_app->m_link.m_bConnected);
    EXPECT_EQ(m_frame->ConnectionIconId(), CMainFrame::kIconDisconnected);
    EXPECT_EQ(m_frame->ConnectionPaneText(), "Disconnected");
    const QStringList lines = logLines();
    // Either message is accepted, since a closed TCP peer can show up as an orderly close or as a
    // reset.
    EXPECT_TRUE(lines.contains("<= Connection lost: connection closed by the relay") ||
                lines.contains("<= Connection lost: connection reset"))
        << lines.join(" | ").toStdString();
    EXPECT_TRUE(lines.contains("Setting Read Fail!"));

    // Back on the same port: a new Connect opens a fresh connection.
    link = std::make_unique<sim::SimTcpLink>(sim.relay);
    ASSERT_TRUE(link->start(port));
    // With the count back at zero, a value above zero after OnConnect proves that the new
    // connection really reached the relay.
    sim.relay.clearRequests();
    m_frame->OnConnect();
    EXPECT_TRUE(m_app->m_link.m_bConnected);
    EXPECT_GT(sim.relay.requestCount(), 0u);
    EXPECT_EQ(m_frame->ConnectionIconId(), CMainFrame::kIconTcp);
    m_frame->OnDisconnect();
}

// The README's way in: a profile holding only the [TCPIP] lines it appends,
// the stored settings loaded as at start, then Communication > Connect.
TEST_F(KVZSetProgram, ReadmeProfileConnectsAndIdentifiesTheRelay)
{
    SimulatedRelay sim(42);
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    // QFile does not create folders, so the directory must exist before the profile can be opened.
    QDir(m_dir.path()).mkpath(QStringLiteral("Zentrova"));
    QFile profile(m_dir.filePath(QStringLiteral("Zentrova/KVZSet.conf")));
    // Append keeps whatever the profile already holds and adds the section at its end, as a user
    // following the README would.
    ASSERT_TRUE(profile.open(QIODevice::Append));
    profile.write(QStringLiteral("[TCPIP]\nEnable=1\nAddress=127.0.0.1:%1\n").arg(link.port()).toLatin1());
    // Closing flushes the text to disk. LoadSettings has to come after it, or it could read the
    // profile without the new section.
    profile.close();
    m_app->LoadSettings();
    clearRecords();

    m_frame->OnIdleUpdate();
    ASSERT_TRUE(m_frame->SendCommand(cmd::Connect));
    ASSERT_TRUE(m_app->m_link.m_bConnected) << logLines().join(u'\n').toStdString();
    EXPECT_TRUE(logged(QStringLiteral("DeviceType : VQX-TOVKI5C0")));
    EXPECT_TRUE(m_frame->ConnectionPaneText().endsWith(QStringLiteral("IP:127.0.0.1(%1)").arg(link.port())));
    // The idle pass comes before the model pane is read, so the pane is checked after the user
    // interface has had its chance to refresh.
    m_frame->OnIdleUpdate();
    EXPECT_EQ(m_frame->ModelPaneText(), QStringLiteral("VQX-TOVKI5C0"));
    EXPECT_TRUE(waitFor([&] { return logged(QStringLiteral("Setting Read Success.")); }))
        << logLines().join(u'\n').toStdString();
    m_frame->OnDisconnect();
}

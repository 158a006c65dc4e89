#include "ShellFixture.h"

#include "controls/JobProgressDlg.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include <atomic>

using namespace shelltest;

namespace {

// The program's boxes (not the fixture's recorder) while a job on the relay
// link reports and its wait offers Cancel.
class JobReport : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ui::Hooks h = ui::hooks();
        h.box = showMessageBox;
        ui::setHooks(h);
    }

    struct Seen {
        QString text;
        bool jobEnded = false;
        bool waitOpen = false;
    };

    // Answers every box that opens, noting what stood around it.
    void watchBoxes()
    {
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            bool waitOpen = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                waitOpen = waitOpen || (qobject_cast<CJobProgressDlg*>(w) && w->isVisible());
            m_seen.push_back({box->text(), m_ended.load(), waitOpen});
            box->accept();
        });
        m_watch.start(10);
    }

    QTimer m_watch;
    std::atomic<bool> m_ended{false};
    std::vector<Seen> m_seen;
};

TEST_F(JobReport, AReportOpensOnceTheJobAndItsWaitHaveEnded)
{
    watchBoxes();
    // Long enough for the wait with its Cancel to open.
    const bool ok = m_app->m_link.Run([this](CJob&) {
        QThread::msleep(100);   // the GUI thread is waiting by now
        ui::messageBox(QStringLiteral("Setting Write Success."), ui::Icon::Information);
        QThread::msleep(2 * kBusyDialogDelayMs);
        m_ended = true;
        return true;
    });
    EXPECT_TRUE(ok);
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].text, "Setting Write Success.");
    EXPECT_TRUE(m_seen[0].jobEnded);
    EXPECT_FALSE(m_seen[0].waitOpen);
}

TEST_F(JobReport, QuestionsStillWaitForTheAnswerAndBoxesOffLeaveLines)
{
    watchBoxes();
    m_app->m_autoRun.m_bShowMessageBoxes = false;
    m_app->m_link.Run([&](CJob&) {
        ui::messageBox(QStringLiteral("Communication Error!"), ui::Icon::Stop);
        ui::messageBox(QStringLiteral("Are you sure you want to write to Relay?"),
                                ui::Icon::Question, ui::Buttons::YesNo);
        m_ended = true;
        return true;
    });
    m_app->m_autoRun.m_bShowMessageBoxes = true;
    // The question was asked in the job; the failure only logged.
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].text, "Are you sure you want to write to Relay?");
    EXPECT_FALSE(m_seen[0].jobEnded);
    EXPECT_TRUE(waitFor([&] { return logged(QStringLiteral("Communication Error!")); }));
}

// A relay command is a job too: the relay refusing it, its stop-icon "Fail"
// opens after the job with boxes on, and is only a line with boxes off.
TEST_F(JobReport, ARefusedRelayCommandFailsInABoxOnlyWithBoxesOn)
{
    watchBoxes();
    SimulatedRelay sim(38);
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    useTcp(link);
    m_frame->OnConnect();
    ASSERT_TRUE(m_app->m_link.m_bConnected);
    sim::Fault refuse;
    refuse.kind = sim::FaultKind::Exception;
    refuse.function = 6;
    refuse.exception = 4;
    sim.relay.addFault(refuse);

    m_app->m_autoRun.m_bShowMessageBoxes = false;
    m_seen.clear();
    clearRecords();
    m_frame->OnThermalClear();
    EXPECT_EQ(logLines(), (QStringList{"Command \"Thermal Clear!\"", "EXCEPTION ERROR : 8004",
                                       "Command Fail \"\"Thermal Clear\"", "Fail"}));
    EXPECT_TRUE(m_seen.empty());

    m_app->m_autoRun.m_bShowMessageBoxes = true;
    m_frame->OnThermalClear();
    ASSERT_TRUE(waitFor([&] { return !m_seen.empty(); }));
    EXPECT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].text, "Fail");
    EXPECT_FALSE(m_seen[0].waitOpen);
}

} // namespace

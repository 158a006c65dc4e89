#include "shell/ShellFixture.h"

#include "framework/CommandIds.h"
#include "comm/LinkPoller.h"
#include "factory/ui/FactoryViews.h"
#include "factory/ui/ProductionView.h"
#include "settings/ui/SettingViewClass.h"
#include "sim/model/SimFactory.h"

#include <QLabel>

using namespace shelltest;

namespace {

// The main window with the setting and factory views, as the program has them.
class FactoryProgram : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_template->SetViewClass(cmd::SettingView, SettingViewClass(*m_template, m_app->Context()));
        factory::InstallFactoryViews(*m_template, m_app->Context());
    }
};

TEST_F(FactoryProgram, SetupManagerOpensTheProductionViewWhichOwnsFactoryModeWhileInFront)
{
    SimulatedRelay sim(6);
    sim::addFactoryBehaviour(sim.relay, sim::contextOf(6, sim.identity));
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    useTcp(link);
    m_frame->OnConnect();
    ASSERT_TRUE(m_app->m_link.m_bConnected);
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("Setting Read Success.")); }));

    // Locked until the login; the calibration view only on its own model.
    EXPECT_FALSE(m_frame->SendCommand(cmd::ProductionView));
    m_app->m_bSetupManagerLoggedIn = true;
    EXPECT_FALSE(m_frame->SendCommand(cmd::CalibrationView));
    ASSERT_TRUE(m_frame->SendCommand(cmd::ProductionView));
    auto* view = dynamic_cast<factory::CProductionView*>(m_frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(m_app->m_bProductionMode);
    ASSERT_TRUE(waitFor([&] { return qobject_cast<QLabel*>(view->Control(2716))->text() == QStringLiteral("5"); }));

    // The setting view in front ends factory mode, and measuring with it.
    ASSERT_TRUE(m_frame->SendCommand(cmd::SettingView));
    EXPECT_FALSE(m_app->m_bProductionMode);
    ASSERT_TRUE(waitFor([&] { return !view->MeasuringPoll()->IsActive(); }));
    ASSERT_TRUE(m_frame->SendCommand(cmd::ProductionView));
    EXPECT_TRUE(m_app->m_bProductionMode);
    m_frame->OnDisconnect();
    link.stop();
}

} // namespace

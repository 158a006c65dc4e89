/*
 * Runs the application's link object against a simulated relay, so that a register call travels
 * from m_app.m_link.Access() over TCP to SimRelay and back. SetUp fills the register map and
 * starts the simulated link, connectTcp then attaches the application to its port, and TearDown
 * detaches the application before the link stops. UiRecorder collects the message boxes and log
 * lines that the tests compare.
 */
#include "appcore/KVZSetApp.h"

#include "common/UserMessages.h"
#include "sim/SimLinks.h"
#include "sim/SimRelay.h"
#include "support/UiRecorder.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The application object against the simulated relay over loopback TCP.
class AppRelay : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_relay.define(2510, CWordArray{0x1234, 0x5678}, sim::Access::ReadOnly);
        m_relay.define(500, 12, sim::Access::ReadWrite);
        ASSERT_TRUE(m_link.start());
    }
    void TearDown() override
    {
        m_app.m_link.DetachLine();
        m_link.stop();
    }

    // Needs m_link.start() from SetUp first, since the line is opened on the port of the running
    // link.
    void connectTcp()
    {
        ASSERT_TRUE(m_app.m_link.OpenTcp(TcpLine{"127.0.0.1", m_link.port(), 1000, true}));
        m_app.m_link.m_bConnected = true;
    }

    UiRecorder m_ui;
    sim::SimRelay m_relay{1};
    sim::SimTcpLink m_link{m_relay};
    CKVZSetApp m_app;
};

} // namespace

TEST_F(AppRelay, TheLinkStartsDetachedWithThreeAttemptsOfFiveSeconds)
{
    const LineState state = m_app.m_link.State();
    EXPECT_EQ(state.retries, 3);
    EXPECT_EQ(state.replyTimeoutMs, 5000u);
    EXPECT_FALSE(state.attached);
}

TEST_F(AppRelay, NotConnectedIsRefusedWithoutAnExchange)
{
    // The 7s show that a refused read leaves the caller's array untouched.
    CWordArray out(4, 7);
    EXPECT_FALSE(m_app.m_link.Access().ReadRegisters(2510, 2, out, 1));
    EXPECT_FALSE(m_app.m_link.Access().WriteSingleRegister(500, 0xFF00));
    EXPECT_EQ(out, CWordArray(4, 7));
    EXPECT_EQ(m_ui.boxTexts(), QStringList({"Not Connected", "Not Connected"}));
    EXPECT_EQ(m_relay.requestCount(), 0u);
}

TEST_F(AppRelay, CallsGoToTheRelayAtTheUnitAddress)
{
    connectTcp();
    // 257 is 0x101, so the unit byte is 1, the number m_relay was built with.
    m_app.m_link.m_nUnitAddress = 257;  // only the low 8 bits go out
    CWordArray out(14, 0);
    ASSERT_TRUE(m_app.m_link.Access().ReadRegisters(2510, 2, out, 10));
    EXPECT_EQ(out[10], 0x1234);
    EXPECT_EQ(out[11], 0x5678);
    EXPECT_EQ(out[9], 0);
    EXPECT_TRUE(m_app.m_link.Access().WriteSingleRegister(500, 0xFF00));
    // Offset 1 skips the leading 0 of the array, so 9 and 8 land in registers 503 and 504.
    EXPECT_TRUE(m_app.m_link.Access().WriteRegisters(503, 2, CWordArray{0, 9, 8}, 1));
    EXPECT_EQ(m_relay.registers(500, 5), CWordArray({0xFF00, 0, 0, 9, 8}));

    // A relay exception on a read is logged with the whole code.
    EXPECT_FALSE(m_app.m_link.Access().ReadRegisters(3000, 1, out, 0));
    EXPECT_EQ(m_ui.lineTexts().back(), "EXCEPTION ERROR : 8002");
    EXPECT_TRUE(m_ui.boxTexts().isEmpty());
}

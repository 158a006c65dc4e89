/*
 * Drives a relay link's line set-up through opening, detaching and closing, with a simulated relay
 * behind a pseudo-terminal or a loopback TCP server. The link is opened on the device path or port
 * number of the simulated line, and its State() snapshot is compared with what was asked for.
 * Settings that belong to the port or the master are read inside a job passed to Run. Where a test
 * also reads a register, it calls connected() first and the relay's fixed contents show whether
 * the answer is right.
 */
#include "CommTestUtil.h"
#include "comm/RelayLinkInternals.h"
#include "sim/SimLinks.h"
#include "sim/SimRelay.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The line set-up operations of the relay link against the simulated relay:
// a pseudo-terminal for the serial line, loopback TCP.
class LinkLine : public ::testing::Test {
protected:
    // Twenty registers from 0 on hold 7, which is the value readOne() looks for in register 3.
    void SetUp() override { m_relay.define(0, CWordArray(20, 7), sim::Access::ReadWrite); }

    bool readOne()
    {
        // The buffer starts at 0, so a read that reports success without storing anything still
        // fails the comparison with 7.
        CWordArray out(1, 0);
        return m_link.Access().ReadRegisters(3, 1, out, 0) && out[0] == 7;
    }

    void connected()
    {
        // Sets the link's fields directly instead of running a connect procedure. Unit 1 is the
        // number m_relay is created with.
        m_link.m_bConnected = true;
        m_link.m_nUnitAddress = 1;
    }

    commtest::UiRecorder m_ui;
    sim::SimRelay m_relay{1};
    CRelayLink m_link;
};

TEST_F(LinkLine, ASerialLineGetsTheFramingAndTimeOutsOfItsKind)
{
    struct Case {
        const char* name;
        sim::SerialFraming framing;
        CommLineTimes times;
        std::uint32_t timeoutMs;
        ModbusFramingMode mode;
        std::uint32_t reply;
        std::uint32_t charTimeout;
        CommTimeouts port;  // without the multipliers, which follow the speed
    };
    // The first flag of CommLineTimes decides where the times come from. With true the port gets a
    // 50 ms gap and the caller's 700 ms, and 1000 and 5000 go unused. With false it gets the
    // line's own 120 and 900, and the 700 is ignored.
    const Case cases[] = {
        {"cable", sim::SerialFraming::Rtu, CommLineTimes{true, 1000, 5000}, 700, modbus::kRtu, 700, 50,
         {50, 0, 700, 0, 700}},
        {"modem", sim::SerialFraming::Ascii, CommLineTimes{false, 120, 900}, 700, modbus::kAscii, 900, 120,
         {120, 0, 900, 0, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimSerialLink line(m_relay, c.framing);
        ASSERT_TRUE(line.start());
        ASSERT_TRUE(m_link.OpenSerial(SerialLine{QString::fromStdString(line.devicePath()), 19200, c.times,
                                                 c.timeoutMs}));
        const LineState state = m_link.State();
        EXPECT_TRUE(state.serialOpen);
        EXPECT_TRUE(state.attached);
        EXPECT_FALSE(state.tcp);
        EXPECT_EQ(state.framing, c.mode);
        EXPECT_EQ(state.replyTimeoutMs, c.reply);
        m_link.Run([&](CJob&) {
            CCommPort& port = RelayLinkInternals::Port(m_link);
            EXPECT_EQ(port.GetDcb().BaudRate, 19200u);
            EXPECT_EQ(RelayLinkInternals::Modbus(m_link).GetCharTimeout(), c.charTimeout);
            const CommTimeouts t = port.GetTimeouts();
            EXPECT_EQ(t.readInterval, c.port.readInterval);
            EXPECT_EQ(t.readTotalConstant, c.port.readTotalConstant);
            EXPECT_EQ(t.writeTotalConstant, c.port.writeTotalConstant);
            return true;
        });
        connected();
        EXPECT_TRUE(readOne());

        // Both cases share the fixture's one link, so the line is closed before the next case
        // opens another device.
        m_link.CloseLine();
        EXPECT_FALSE(m_link.IsSerialOpen());
        EXPECT_FALSE(m_link.State().attached);
        line.stop();
    }
}

TEST_F(LinkLine, APortThatDoesNotOpenLeavesNoLine)
{
    // A new temporary directory is empty, so the name below cannot belong to a device on whatever
    // machine runs the test.
    QTemporaryDir dir;
    EXPECT_FALSE(m_link.OpenSerial(SerialLine{dir.filePath("no-such-tty"), 9600, CommLineTimes{}, 300}));
    const LineState state = m_link.State();
    EXPECT_FALSE(state.serialOpen);
    EXPECT_FALSE(state.attached);
}

TEST_F(LinkLine, ATcpLineIsAttachedWithItsReplyTimeOutEitherWay)
{
    sim::SimTcpLink tcp(m_relay);
    ASSERT_TRUE(tcp.start(0));
    connected();
    for (const bool wait : {false, true}) {
        SCOPED_TRACE(wait ? "waiting for the connection" : "one poll");
        ASSERT_TRUE(m_link.OpenTcp(TcpLine{"127.0.0.1", tcp.port(), 800, wait}));
        const LineState state = m_link.State();
        EXPECT_TRUE(state.tcp);
        EXPECT_EQ(state.framing, modbus::kTcp);
        EXPECT_EQ(state.replyTimeoutMs, 800u);
        EXPECT_TRUE(readOne());
        m_link.DetachLine();
        EXPECT_FALSE(m_link.State().attached);
    }
}

TEST_F(LinkLine, ATcpConnectionNotMadeInTimeLeavesNoLine)
{
    // Starting a server and stopping it again yields a port number that was free a moment ago and
    // has no listener now, so the connection cannot be made within the 300 ms.
    sim::SimTcpLink tcp(m_relay);
    ASSERT_TRUE(tcp.start(0));
    const std::uint16_t port = tcp.port();
    tcp.stop();
    EXPECT_FALSE(m_link.OpenTcp(TcpLine{"127.0.0.1", port, 300, true}));
    EXPECT_FALSE(m_link.State().attached);
}

TEST_F(LinkLine, DetachingKeepsTheSerialPortWhileClosingEndsIt)
{
    sim::SimSerialLink line(m_relay, sim::SerialFraming::Rtu);
    ASSERT_TRUE(line.start());
    const SerialLine serial{QString::fromStdString(line.devicePath()), 115200, CommLineTimes{}, 300};
    ASSERT_TRUE(m_link.OpenSerial(serial));
    // Here the two flags come apart: attached goes false while the serial port stays open until
    // CloseLine.
    m_link.DetachLine();
    EXPECT_TRUE(m_link.IsSerialOpen());
    EXPECT_FALSE(m_link.State().attached);
    m_link.CloseLine();
    EXPECT_FALSE(m_link.IsSerialOpen());
}

TEST_F(LinkLine, SerialControlSetsTheLineAndTheHandshakeOnlyComesOn)
{
    sim::SimSerialLink line(m_relay, sim::SerialFraming::Rtu);
    ASSERT_TRUE(line.start());
    ASSERT_TRUE(m_link.OpenSerial(SerialLine{QString::fromStdString(line.devicePath()), 115200, CommLineTimes{}, 300}));
    // Copies the values out inside a job and returns them by value, so each call gives a fresh
    // snapshot that can be checked after the job has ended. The unnamed struct is the lambda's
    // return type, which lets the second call be assigned to the same variable.
    const auto settings = [this] {
        struct {
            bool dcd, rts, handshake;
            std::uint32_t delay;
        } s{};
        m_link.Run([&](CJob&) {
            CCommPort& port = RelayLinkInternals::Port(m_link);
            s = {port.m_bDcdCheck, port.GetRtsControl(), port.m_bHandshake,
                 RelayLinkInternals::Modbus(m_link).GetErrorDelay()};
            return true;
        });
        return s;
    };
    m_link.SetSerialControl(SerialControl{true, true, 250, true});
    auto s = settings();
    EXPECT_TRUE(s.dcd);
    EXPECT_TRUE(s.rts);
    EXPECT_TRUE(s.handshake);
    EXPECT_EQ(s.delay, 250u);

    // The second call passes false and 0 throughout. The DCD check, RTS control and delay follow
    // it down, but the handshake flag stays as the first call left it, so this call has to come
    // after the one that turns it on.
    m_link.SetSerialControl(SerialControl{false, false, 0, false});
    s = settings();
    EXPECT_FALSE(s.dcd);
    EXPECT_FALSE(s.rts);
    EXPECT_TRUE(s.handshake);
    EXPECT_EQ(s.delay, 0u);
    m_link.CloseLine();
}

// Inside a job an operation runs at once as part of it; the caller's own
// time-outs and retries reach the master.
TEST_F(LinkLine, OperationsInsideAJobRunAtOnce)
{
    sim::SimSerialLink line(m_relay, sim::SerialFraming::Rtu);
    ASSERT_TRUE(line.start());
    const SerialLine serial{QString::fromStdString(line.devicePath()), 115200, CommLineTimes{}, 300};
    LineState inside;
    ASSERT_TRUE(m_link.Run([&](CJob&) {
        if (!m_link.OpenSerial(serial))
            return false;
        m_link.SetRetries(2);
        m_link.ApplyTimeouts(CommLineTimes{}, 1200);
        // Taken while the job still runs: 1200 instead of the 300 given to OpenSerial shows that
        // ApplyTimeouts had already taken effect and was not put off until the job's end.
        inside = m_link.State();
        return m_link.IsSerialOpen();
    }));
    EXPECT_EQ(inside.retries, 2);
    EXPECT_EQ(inside.replyTimeoutMs, 1200u);
    m_link.SetReplyTimeout(400);
    EXPECT_EQ(m_link.State().replyTimeoutMs, 400u);
    m_link.CloseLine();
}

} // namespace

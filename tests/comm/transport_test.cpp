#include "CommTestUtil.h"
#include "comm/CommPort.h"
#include "comm/LocalModbus2.h"
#include "comm/NetPort.h"
#include "sim/SimLinks.h"
#include "sim/SimRelay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace commtest;
using namespace std::chrono;

namespace {

constexpr std::uint32_t kReplyTimeout = 300;

enum class Line { Tcp, Rtu, Ascii };

std::string lineName(const ::testing::TestParamInfo<Line>& info)
{
    return info.param == Line::Tcp ? "Tcp" : info.param == Line::Rtu ? "Rtu" : "Ascii";
}

// Opens the transport on one line: a loopback TCP socket port, or the serial
// port on a pseudo-terminal with RTU or ASCII framing.
bool attach(CLocalModbus2& modbus, CCommPort& port, Line line, const std::string& tty, std::uint16_t tcpPort)
{
    if (line == Line::Tcp) {
        PortHandlePtr h = PortCreateTcp("127.0.0.1", tcpPort);
        if (!PortWaitConnected(h.get(), 1000))
            return false;
        modbus.SetTcpPortHandle(std::move(h));
        modbus.SetFramingMode(modbus::kTcp);
        modbus.SetReplyTimeout(kReplyTimeout);
        return true;
    }
    if (!port.Open(QString::fromStdString(tty), 115200, 'N', 8, 1))
        return false;
    CommLineTimes times;
    times.rtu = line == Line::Rtu;
    times.charInterval = 50;
    times.charTimeout = kReplyTimeout / 2;
    ApplyCommTimeouts(port, modbus, times, kReplyTimeout);
    modbus.SetSerialPortHandle();
    modbus.SetFramingMode(line == Line::Rtu ? modbus::kRtu : modbus::kAscii);
    return true;
}

// The real transport against the simulated relay on each of the three lines.
class Transport : public ::testing::TestWithParam<Line> {
protected:
    void SetUp() override
    {
        CWordArray image(4000);
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = std::uint16_t(i * 7 + 1);
        relay.define(0, image, sim::Access::ReadOnly);
        relay.define(4000, 300, sim::Access::ReadWrite);
        if (GetParam() == Line::Tcp) {
            ASSERT_TRUE(tcp.start(0)) << tcp.errorString();
        } else {
            serial = std::make_unique<sim::SimSerialLink>(
                relay, GetParam() == Line::Rtu ? sim::SerialFraming::Rtu : sim::SerialFraming::Ascii);
            ASSERT_TRUE(serial->start()) << serial->errorString();
        }
        ASSERT_TRUE(attach(modbus, port, GetParam(), serial ? serial->devicePath() : "", tcp.port()));
    }
    void TearDown() override
    {
        modbus.ClearPortHandle();
        port.Close();
    }
    void fault(sim::FaultKind kind, int count = -1, unsigned delayMs = 0)
    {
        sim::Fault f;
        f.kind = kind;
        f.count = count;
        f.delayMs = delayMs;
        relay.addFault(f);
    }
    bool serialLine() const { return GetParam() != Line::Tcp; }

    sim::SimRelay relay{1};
    sim::SimTcpLink tcp{relay};
    std::unique_ptr<sim::SimSerialLink> serial;
    CCommPort port;
    CLocalModbus2 modbus{&port};
    UiRecorder ui;
};

} // namespace

TEST_P(Transport, ReadsAndWritesRegisters)
{
    CWordArray out(125);
    ASSERT_EQ(modbus.ReadInputRegisters(1, 1000, 125, out), modbus::kOk);
    for (int i = 0; i < 125; ++i)
        ASSERT_EQ(out[std::size_t(i)], std::uint16_t((1000 + i) * 7 + 1)) << i;

    CWordArray values(123);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::uint16_t(0xF000 + i);
    ASSERT_EQ(modbus.WriteMultipleRegisters(1, 4100, 123, values), modbus::kOk);
    EXPECT_EQ(relay.registers(4100, 123), values);

    ASSERT_EQ(modbus.WriteSingleRegister(1, 4005, 0xABCD), modbus::kOk);
    EXPECT_EQ(relay.registerValue(4005), 0xABCD);
    EXPECT_TRUE(ui.lines().empty());
}

TEST_P(Transport, RelayExceptionGivesItsCode)
{
    modbus.SetRetries(3);
    CWordArray out(2, 0x5555);
    EXPECT_EQ(modbus.ReadInputRegisters(1, 5000, 2, out), 0x8002);
    EXPECT_EQ(out, CWordArray(2, 0x5555));
    EXPECT_EQ(relay.requestCount(), 3u) << "an exception is retried";
    EXPECT_EQ(modbus.ErrorMessage(0x8002), "Modbus device return an exception code 2:Illegal Register Address");
    EXPECT_EQ(modbus.WriteSingleRegister(1, 10, 1), 0x8002) << "read-only register";
}

TEST_P(Transport, SilentRelayUsesEveryAttempt)
{
    fault(sim::FaultKind::NoReply);
    const ModbusResultCode timeoutCode = serialLine() ? modbus::kTimeOut : modbus::kReadError;
    const int linesPerAttempt = serialLine() ? 1 : 0;

    modbus.SetRetries(3);
    CWordArray out(1);
    EXPECT_EQ(modbus.ReadInputRegisters(1, 0, 1, out), timeoutCode);
    EXPECT_EQ(relay.requestCount(), 3u);
    EXPECT_EQ(ui.count("TIME OUT"), 3 * linesPerAttempt);
    for (const auto& l : ui.lines())
        EXPECT_TRUE(l.error);

    relay.clearRequests();
    ui.clear();
    modbus.SetRetries(0);
    EXPECT_EQ(modbus.WriteSingleRegister(1, 4000, 1), timeoutCode);
    EXPECT_EQ(relay.requestCount(), 1u);
    EXPECT_EQ(ui.count("TIME OUT"), linesPerAttempt);
}

TEST_P(Transport, ReplyFromAnotherUnitIsInvalid)
{
    fault(sim::FaultKind::WrongUnit, 2);
    modbus.SetRetries(3);
    CWordArray out(3);
    EXPECT_EQ(modbus.ReadInputRegisters(1, 7, 3, out), modbus::kOk) << "third attempt answers";
    EXPECT_EQ(relay.requestCount(), 3u);
    EXPECT_EQ(out, (CWordArray{50, 57, 64}));

    fault(sim::FaultKind::WrongUnit);
    modbus.SetRetries(1);
    EXPECT_EQ(modbus.ReadInputRegisters(1, 0, 1, out), modbus::kInvalidResponse);
    EXPECT_EQ(modbus.WriteSingleRegister(1, 4001, 9), modbus::kInvalidResponse) << "echo differs";
}

TEST_P(Transport, CorruptChecksum)
{
    fault(sim::FaultKind::CorruptChecksum, 1);
    CWordArray out(1);
    // TCP carries no checksum: the relay's reply goes out unchanged.
    EXPECT_EQ(modbus.ReadInputRegisters(1, 0, 1, out), serialLine() ? modbus::kCrcError : modbus::kOk);
}

TEST_P(Transport, LateReplyWithinTheTimeOutIsTaken)
{
    fault(sim::FaultKind::Delay, 1, kReplyTimeout / 3);
    CWordArray out(1);
    EXPECT_EQ(modbus.ReadInputRegisters(1, 2, 1, out), modbus::kOk);
    EXPECT_EQ(out[0], 15);
}

TEST_P(Transport, ExchangesFromTwoThreadsDoNotInterleave)
{
    auto reader = [this](int first, int* failures) {
        for (int i = 0; i < 40; ++i) {
            CWordArray out(100);
            const int start = first + i;
            if (modbus.ReadInputRegisters(1, std::uint16_t(start), 100, out) != modbus::kOk ||
                out[99] != std::uint16_t((start + 99) * 7 + 1))
                ++*failures;
        }
    };
    int f1 = 0;
    int f2 = 0;
    std::thread t1(reader, 0, &f1);
    std::thread t2(reader, 2000, &f2);
    t1.join();
    t2.join();
    EXPECT_EQ(f1 + f2, 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, Transport, ::testing::Values(Line::Tcp, Line::Rtu, Line::Ascii), lineName);

// ---- frames and faults the simulated relay does not make: a scripted peer ----

namespace {

std::string text(const CByteArray& b)
{
    return std::string(b.begin(), b.end());
}

CByteArray ascii(const std::string& s)
{
    return CByteArray(s.begin(), s.end());
}

struct ScriptedLine {
    ScriptedLine(Line line, PeerHandler handler)
    {
        peer = line == Line::Tcp ? ScriptedPeer::tcp(std::move(handler)) : ScriptedPeer::pty(std::move(handler));
        ok = peer && attach(modbus, port, line, peer->slavePath(), peer->port());
    }
    ~ScriptedLine()
    {
        modbus.ClearPortHandle();
        port.Close();
    }
    std::unique_ptr<ScriptedPeer> peer;
    CCommPort port;
    CLocalModbus2 modbus{&port};
    bool ok = false;
};

} // namespace

TEST(TransportFrames, RequestBytesOnEachLine)
{
    struct Case {
        Line line;
        CByteArray expected;
    };
    const Case cases[] = {
        {Line::Rtu, bytes({1, 4, 0, 0, 0, 1, 0x31, 0xCA})},
        {Line::Ascii, ascii(":010400000001FA\r\n")},
        {Line::Tcp, bytes({0, 0, 0, 0, 0, 6, 1, 4, 0, 0, 0, 1})},
    };
    for (const Case& c : cases) {
        ScriptedLine l(c.line, [](const CByteArray&) { return CByteArray{}; });
        ASSERT_TRUE(l.ok);
        l.modbus.SetReplyTimeout(50);
        CWordArray out(1);
        l.modbus.ReadInputRegisters(1, 0, 1, out);
        ASSERT_TRUE(l.peer->waitReceived(1));
        EXPECT_EQ(l.peer->received()[0], c.expected) << text(l.peer->received()[0]);
    }
}

TEST(TransportFrames, MalformedRepliesNeverPassAsData)
{
    UiRecorder ui;
    struct Case {
        const char* name;
        Line line;
        CByteArray reply;
        std::uint16_t count;  // registers read from 0
        ModbusResultCode code;
    };
    const Case cases[] = {
        {"RTU exception", Line::Rtu, bytes({1, 0x84, 2, 0xC2, 0xC1}), 1, 0x8002},
        {"RTU exception, wrong CRC", Line::Rtu, bytes({1, 0x84, 2, 0xC1, 0xC2}), 1, modbus::kCrcError},
        {"RTU reply one byte short", Line::Rtu, bytes({1, 4, 2, 0x12}), 1, modbus::kCrcError},
        {"RTU flood longer than any frame", Line::Rtu, CByteArray(2000, 0x55), 125, modbus::kCrcError},
        {"RTU frame the buffer cannot hold", Line::Rtu, CByteArray(600, 0x01), 300, modbus::kCrcError},
        {"ASCII lower-case digits", Line::Ascii, ascii(":0104021a2bb4\r\n"), 1, modbus::kCrcError},
        {"ASCII exception", Line::Ascii, ascii(":01840279\r\n"), 1, 0x8002},
        {"ASCII longer than asked", Line::Ascii, ascii(":01040400010002F4\r\n"), 1, modbus::kInvalidResponse},
        {"ASCII shorter than asked", Line::Ascii, ascii(":0104020001F8\r\n"), 2, modbus::kInvalidResponse},
        {"ASCII without an end", Line::Ascii, CByteArray(1500, '0'), 1, modbus::kReadError},
        {"TCP exception", Line::Tcp, bytes({0, 0, 0, 0, 0, 3, 1, 0x84, 2}), 1, 0x8002},
        {"TCP another function", Line::Tcp, bytes({0, 0, 0, 0, 0, 5, 1, 3, 2, 0, 1}), 1,
         modbus::kInvalidResponse},
        {"TCP reply cut short", Line::Tcp, bytes({0, 0, 0, 0, 0, 5, 1, 4, 2, 0}), 1, modbus::kReadError},
    };
    for (const Case& c : cases) {
        ScriptedLine l(c.line, [&](const CByteArray&) { return c.reply; });
        ASSERT_TRUE(l.ok) << c.name;
        l.modbus.SetReplyTimeout(150);
        CWordArray out(c.count, 0x7777);
        EXPECT_EQ(l.modbus.ReadInputRegisters(1, 0, c.count, out), c.code) << c.name;
        EXPECT_EQ(out, CWordArray(c.count, 0x7777)) << c.name;
    }
}

TEST(TransportFrames, AsciiReplyDecodes)
{
    // 01 04 04 0001 0002 and its LRC.
    ScriptedLine l(Line::Ascii, [](const CByteArray&) { return ascii(":01040400010002F4\r\n"); });
    ASSERT_TRUE(l.ok);
    CWordArray out(2);
    EXPECT_EQ(l.modbus.ReadInputRegisters(1, 0, 2, out), modbus::kOk);
    EXPECT_EQ(out, (CWordArray{1, 2}));
}

TEST(TransportFrames, TcpReplyWithTrailingBytesCompletes)
{
    ScriptedLine l(Line::Tcp, [](const CByteArray&) {
        return bytes({0, 0, 0, 0, 0, 5, 1, 4, 2, 0x12, 0x34, 0xEE, 0xEE, 0xEE});
    });
    ASSERT_TRUE(l.ok);
    CWordArray out(1);
    EXPECT_EQ(l.modbus.ReadInputRegisters(1, 0, 1, out), modbus::kOk);
    EXPECT_EQ(out[0], 0x1234);
    // The extra bytes are drained before the next request goes out.
    EXPECT_EQ(l.modbus.ReadInputRegisters(1, 0, 1, out), modbus::kOk);
    EXPECT_EQ(out[0], 0x1234);
}

TEST(TransportFrames, NoPortGivesCode10AfterTheErrorDelay)
{
    CCommPort port;
    CLocalModbus2 modbus(&port);
    EXPECT_FALSE(modbus.IsActive());
    modbus.SetErrorDelay(60);
    const auto start = steady_clock::now();
    CWordArray out(1);
    EXPECT_EQ(modbus.ReadInputRegisters(1, 0, 1, out), modbus::kPortNotOpen);
    EXPECT_GE(steady_clock::now() - start, milliseconds(60));
}

TEST(TransportFrames, ErrorDelayFollowsSerialFailuresOnly)
{
    // Serial: the pause comes after the time-out; TCP makes none.
    for (Line line : {Line::Rtu, Line::Tcp}) {
        ScriptedLine l(line, [](const CByteArray&) { return CByteArray{}; });
        ASSERT_TRUE(l.ok);
        UiRecorder ui;
        l.modbus.SetReplyTimeout(50);
        l.modbus.SetErrorDelay(600);
        const auto start = steady_clock::now();
        CWordArray out(1);
        EXPECT_NE(l.modbus.ReadInputRegisters(1, 0, 1, out), modbus::kOk);
        const auto took = steady_clock::now() - start;
        if (line == Line::Rtu)
            EXPECT_GE(took, milliseconds(650));
        else
            EXPECT_LT(took, milliseconds(600));
    }
}

TEST(TransportFrames, CrcAndLrcChecks)
{
    EXPECT_TRUE(CLocalModbus2::CheckCrc(bytes({1, 4, 0, 0, 0, 1, 0x31, 0xCA}), 6));
    EXPECT_FALSE(CLocalModbus2::CheckCrc(bytes({1, 4, 0, 0, 0, 1, 0xCA, 0x31}), 6));
    EXPECT_FALSE(CLocalModbus2::CheckCrc(bytes({1, 4, 0, 0, 0, 1, 0x31}), 6)) << "CRC beyond the frame";
    EXPECT_TRUE(CLocalModbus2::CheckLrc(ascii(":010400000001FA\r\n"), 17));
    EXPECT_FALSE(CLocalModbus2::CheckLrc(ascii(":010400000001FB\r\n"), 17));
    EXPECT_FALSE(CLocalModbus2::CheckLrc(ascii(":FF\r"), 4));
}

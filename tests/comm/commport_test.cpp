#include "CommTestUtil.h"
#include "comm/CommPort.h"
#include "comm/LocalModbus2.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>

using namespace commtest;
using namespace std::chrono;

namespace {

// Modem-control lines as the test sets them; records every RTS change with
// the time it happened.
class FakeLines : public SerialLineState {
public:
    bool cts = true;
    bool dcd = false;
    std::vector<std::pair<bool, steady_clock::time_point>> rts;

    bool SetRts(bool on) override
    {
        rts.emplace_back(on, steady_clock::now());
        return true;
    }
    std::optional<Status> GetStatus() override { return Status{cts, dcd}; }
};

long long msSince(steady_clock::time_point t)
{
    return duration_cast<milliseconds>(steady_clock::now() - t).count();
}

// A pseudo-terminal whose far end the test reads and writes; the port under
// test opens its slave side.
struct SerialPort : ::testing::Test {
    void SetUp() override
    {
        peer = ScriptedPeer::pty([](const CByteArray&) { return CByteArray{}; }, 5);
        ASSERT_TRUE(peer);
        ASSERT_TRUE(port.Open(QString::fromStdString(peer->slavePath()), 19200, 'N', 8, 1));
    }
    void TearDown() override { port.Close(); }
    std::unique_ptr<ScriptedPeer> peer;
    CCommPort port;
};

} // namespace

TEST(CommPortNames, ComNumbersMapToDevicesByOneRule)
{
    struct Case {
        const char* name;
        const char* device;
    };
    const Case cases[] = {
        {"COM1", "/dev/ttyS0"},     {"COM4", "/dev/ttyS3"},       {"COM100", "/dev/ttyS99"},
        {"COM101", "/dev/ttyUSB0"}, {"COM200", "/dev/ttyUSB99"},  {"COM201", "/dev/ttyACM0"},
        {"COM300", "/dev/ttyACM99"}, {"com2", "/dev/ttyS1"},      {"COM0", ""},
        {"COM301", ""},             {"COM", ""},                  {"COM1x", ""},
        {"/dev/pts/7", "/dev/pts/7"}, {"ttyS0", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComPortDevicePath(QString::fromLatin1(c.name)), QString::fromLatin1(c.device)) << c.name;
    EXPECT_EQ(ComPortDevicePath(3), "/dev/ttyS2");
    EXPECT_EQ(ComPortNameOfDevice("/dev/ttyS2"), "COM3");
    EXPECT_EQ(ComPortNameOfDevice("/dev/ttyUSB0"), "COM101");
    EXPECT_EQ(ComPortNameOfDevice("/dev/ttyACM5"), "COM206");
    EXPECT_EQ(ComPortNameOfDevice("/dev/ttyUSB100"), "/dev/ttyUSB100");
    EXPECT_EQ(ComPortNameOfDevice("/dev/pts/3"), "/dev/pts/3");
}

TEST(CommPortNames, MissingDeviceDoesNotOpen)
{
    CCommPort port;
    EXPECT_FALSE(port.Open(QStringLiteral("/dev/does-not-exist"), 19200, 'N', 8, 1));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.Open(0, 19200, 'N', 8, 1)) << "no device for COM0";
    EXPECT_FALSE(port.SetTimeouts()) << "no handle";
}

TEST_F(SerialPort, OpenTwiceFailsAndKeepsTheHandle)
{
    const int handle = port.GetHandle();
    EXPECT_FALSE(port.Open(QString::fromStdString(peer->slavePath()), 9600, 'N', 8, 1));
    EXPECT_EQ(port.GetHandle(), handle);
    CCommPort other;
    EXPECT_FALSE(other.Open(QString::fromStdString(peer->slavePath()), 9600, 'N', 8, 1)) << "not shared";
    EXPECT_TRUE(port.Close());
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(other.Open(QString::fromStdString(peer->slavePath()), 9600, 'N', 8, 1)) << "free again";
    other.Close();
}

TEST_F(SerialPort, DeviceControlBlockHead)
{
    std::uint32_t head[7];
    port.GetDcbHead(head);
    EXPECT_EQ(head[0], 28u);
    EXPECT_EQ(head[1], 19200u);
    EXPECT_EQ(head[2] & 0x3F6Cu, 0u) << "no flow control, no replacement";
    EXPECT_EQ(head[2] & 0x11u, 0x11u) << "binary, DTR enabled";
    EXPECT_EQ((head[4] >> 16) & 0xFF, 8u) << "byte size";
    EXPECT_EQ(head[4] >> 24, 0u) << "no parity";
    EXPECT_EQ(head[5] & 0xFF, 0u) << "one stop bit";
}

TEST_F(SerialPort, ReadTimeOutsAreEmulatedWithDeadlines)
{
    std::uint8_t buf[16];
    constexpr auto kMax = CommTimeouts::kMaxDword;

    // Upper bounds are loose (a loaded CI machine); each one still tells the
    // expected wait from the next longer one.
    // Reads that return at once.
    ASSERT_TRUE(port.SetTimeouts());
    auto start = steady_clock::now();
    EXPECT_EQ(port.ReadFile(buf, 10), 0);
    EXPECT_LT(msSince(start), 150);

    // Total time-out: multiplier per byte plus the constant.
    ASSERT_TRUE(port.SetTimeouts({kMax, 10, 50, 0, 0}));
    start = steady_clock::now();
    EXPECT_EQ(port.ReadFile(buf, 5), 0);
    EXPECT_GE(msSince(start), 100);
    EXPECT_LT(msSince(start), 600);

    // Interval time-out: the read ends one interval after the last byte,
    // long before the total.
    ASSERT_TRUE(port.SetTimeouts({40, 0, 2000, 0, 0}));
    start = steady_clock::now();
    peer->send(bytes({1, 2, 3}));
    EXPECT_EQ(port.ReadFile(buf, 10), 3);
    EXPECT_GE(msSince(start), 40);
    EXPECT_LT(msSince(start), 1000);

    // A read that gets all it asked for returns at once, not an interval later.
    ASSERT_TRUE(port.SetTimeouts({600, 0, 2000, 0, 0}));
    peer->send(bytes({4, 5}));
    start = steady_clock::now();
    EXPECT_EQ(port.ReadFile(buf, 2), 2);
    EXPECT_LT(msSince(start), 300);
    EXPECT_EQ(buf[1], 5);

    // A read given an end of its own stops there, long before its time-outs.
    ASSERT_TRUE(port.SetTimeouts({600, 0, 2000, 0, 0}));
    start = steady_clock::now();
    EXPECT_EQ(port.ReadFileBefore(buf, 1, NowMs() + 100), 0);
    EXPECT_GE(msSince(start), 95);
    EXPECT_LT(msSince(start), 1000);

    // Read takes nothing and waits for nothing while the input queue is empty.
    start = steady_clock::now();
    EXPECT_EQ(port.Read(buf, 10), 0);
    EXPECT_LT(msSince(start), 150);
}

TEST_F(SerialPort, WritesReachTheLine)
{
    const CByteArray data = bytes({0x3A, 0x30, 0x0D, 0x0A});
    EXPECT_EQ(port.Write(data.data(), int(data.size())), 4);
    ASSERT_TRUE(peer->waitReceived(1));
    EXPECT_EQ(peer->received()[0], data);
}

TEST_F(SerialPort, PseudoTerminalHasNoLinesSoTheHandshakeDoesNotWait)
{
    EXPECT_FALSE(port.LineState().GetStatus().has_value());
    port.m_bHandshake = true;
    port.m_bDcdCheck = true;
    port.SetRtsControl(true);
    UiRecorder ui;
    const auto start = steady_clock::now();
    const std::uint8_t b = 'x';
    EXPECT_EQ(port.Write(&b, 1), 1);
    EXPECT_LT(msSince(start), 400);
    EXPECT_TRUE(ui.lines().empty());
}

TEST_F(SerialPort, CharacterTimeAndConnectionTimeOuts)
{
    CLocalModbus2 modbus(&port);
    EXPECT_EQ(CommCharTimeMs(port.GetDcb()), 1u) << "12000 / 19200 is 0, raised to 1";

    ApplyCommTimeouts(port, modbus, CommLineTimes{true, 1000, 5000}, 3000);
    CommTimeouts t = port.GetTimeouts();
    EXPECT_EQ(t.readInterval, 50u);
    EXPECT_EQ(t.readTotalMultiplier, 1u);
    EXPECT_EQ(t.readTotalConstant, 3000u);
    EXPECT_EQ(t.writeTotalMultiplier, 50u);
    EXPECT_EQ(t.writeTotalConstant, 3000u);
    EXPECT_EQ(modbus.GetCharTimeout(), 50u);
    EXPECT_EQ(modbus.GetReplyTimeout(), 3000u);

    port.Close();
    ASSERT_TRUE(port.Open(QString::fromStdString(peer->slavePath()), 1200, 'N', 8, 1));
    EXPECT_EQ(CommCharTimeMs(port.GetDcb()), 10u);
    ApplyCommTimeouts(port, modbus, CommLineTimes{false, 1000, 5000}, 3000);
    t = port.GetTimeouts();
    EXPECT_EQ(t.readInterval, 1000u);
    EXPECT_EQ(t.readTotalMultiplier, 10u);
    EXPECT_EQ(t.readTotalConstant, 5000u);
    EXPECT_EQ(t.writeTotalMultiplier, 1000u);
    EXPECT_EQ(t.writeTotalConstant, 5000u);
    EXPECT_EQ(modbus.GetCharTimeout(), 1000u);
    EXPECT_EQ(modbus.GetReplyTimeout(), 5000u);

    // The time characters take on the line: start, data, parity and stop
    // bits at the line's speed, rounded up.
    EXPECT_EQ(CommLineTimeMs(port.GetDcb(), 127), 1059u) << "1270 bits at 1200 baud";
    port.Close();
    ASSERT_TRUE(port.Open(QString::fromStdString(peer->slavePath()), 9600, 'E', 7, 2));
    EXPECT_EQ(CommLineTimeMs(port.GetDcb(), 127), 146u) << "127 x 11 bits at 9600 baud";
    EXPECT_EQ(CommLineTimeMs(port.GetDcb(), 0), 0u);
    EXPECT_EQ(CommLineTimeMs(CommDcb{}, 15), 15u) << "speed not known: 1 ms a character";
}

TEST_F(SerialPort, CarrierStayingOnDelaysTheWriteByASecond)
{
    auto lines = std::make_unique<FakeLines>();
    lines->dcd = true;
    port.SetLineState(std::move(lines));
    port.m_bHandshake = true;
    port.m_bDcdCheck = true;
    UiRecorder ui;
    const auto start = steady_clock::now();
    const std::uint8_t b = 'A';
    EXPECT_EQ(port.Write(&b, 1), 1);
    EXPECT_GE(msSince(start), 1000);
    EXPECT_LT(msSince(start), 1500);
    ASSERT_EQ(ui.lines().size(), 1u);
    EXPECT_EQ(ui.lines()[0].text, "<= An Timeout Error occurred while DCD setting.");
    EXPECT_FALSE(ui.lines()[0].error);
    EXPECT_TRUE(peer->waitReceived(1));
}

TEST_F(SerialPort, RtsFlowControl)
{
    auto owned = std::make_unique<FakeLines>();
    FakeLines* lines = owned.get();
    port.SetLineState(std::move(owned));

    port.SetRtsControl(false);
    ASSERT_EQ(lines->rts.size(), 1u);
    EXPECT_TRUE(lines->rts.back().first) << "off raises RTS and leaves it up";
    port.SetRtsControl(true);
    EXPECT_FALSE(lines->rts.back().first) << "on lowers RTS";

    // CTS never comes: RTS drops after half a second and the write goes out.
    port.m_bHandshake = true;
    lines->cts = false;
    lines->rts.clear();
    auto start = steady_clock::now();
    const std::uint8_t ten[10] = {};
    EXPECT_EQ(port.Write(ten, 10), 10);
    EXPECT_GE(msSince(start), 550);
    ASSERT_GE(lines->rts.size(), 3u);
    EXPECT_TRUE(lines->rts[0].first);
    EXPECT_TRUE(lines->rts[1].first);
    EXPECT_FALSE(lines->rts[2].first);

    // CTS on at 1200 baud: RTS drops once ten characters of 10 bits had
    // time to leave, (10 * 10 + 1) * 1000 / 1200 = 84 ms after the write.
    port.Close();
    ASSERT_TRUE(port.Open(QString::fromStdString(peer->slavePath()), 1200, 'N', 8, 1));
    port.SetTimeouts({CommTimeouts::kMaxDword, 0, 0, 0, 1000});
    lines->cts = true;
    lines->rts.clear();
    EXPECT_EQ(port.Write(ten, 10), 10);
    ASSERT_FALSE(lines->rts.empty());
    EXPECT_FALSE(lines->rts.back().first);
    const auto raised = lines->rts[lines->rts.size() - 2].second;
    // The wait counts whole milliseconds, so it may end just under 84 ms.
    EXPECT_GE(duration_cast<microseconds>(lines->rts.back().second - raised).count(), 83000);
}

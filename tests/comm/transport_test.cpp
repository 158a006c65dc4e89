/*
 * Drives the Modbus master over TCP, serial RTU and serial ASCII and checks result codes, bytes on
 * the wire, timing and what reaches the caller's buffer. One half runs the same tests on each line
 * against a simulated relay; the other puts a scripted peer at the far end to send frames and line
 * failures the relay cannot make. In both, a line is attached first, the exchange runs, and the
 * transport lets go of its handle before the port closes. Expected words are computed from the
 * register address or transaction number, so a misplaced or stale reply shows up as a wrong value.
 */
#include "CommTestUtil.h"
#include "comm/CommPort.h"
#include "comm/LocalModbus2.h"
#include "comm/ModbusFrame.h"
#include "comm/NetPort.h"
#include "sim/SimLinks.h"
#include "sim/SimRelay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace commtest;
using namespace std::chrono;

namespace {

// In milliseconds. On the serial lines attach() halves it, so a silent peer is given up there
// after about 150 ms.
constexpr std::uint32_t kReplyTimeout = 300;

enum class Line { Tcp, Rtu, Ascii };

// Becomes the suffix of each generated test name, which googletest allows to hold only letters,
// digits and underscores.
std::string lineName(const ::testing::TestParamInfo<Line>& info)
{
    return info.param == Line::Tcp ? "Tcp" : info.param == Line::Rtu ? "Rtu" : "Ascii";
}

// Opens the transport on one line: a loopback TCP socket port, or the serial
// port on a pseudo-terminal with RTU or ASCII framing.
bool attach(CLocalModbus2& modbus, CCommPort& port, Line line, const std::string& tty, std::uint16_t tcpPort,
            std::uint32_t replyTimeout = kReplyTimeout)
{
    if (line == Line::Tcp) {
        // The connection is awaited before the handle is given away, so a refused or slow connect
        // fails here and leaves the transport without a port.
        PortHandlePtr h = PortCreateTcp("127.0.0.1", tcpPort);
        if (!PortWaitConnected(h.get(), 1000))
            return false;
        // Ownership moves to the transport; h is empty from here on.
        modbus.SetTcpPortHandle(std::move(h));
        modbus.SetFramingMode(modbus::kTcp);
        modbus.SetReplyTimeout(replyTimeout);
        return true;
    }
    if (!port.Open(QString::fromStdString(tty), 115200, 'N', 8, 1))
        return false;
    // The reply time-out for a serial line goes in as charTimeout, at half the value asked: 300
    // gives 150 ms, 8000 gives 4 s. Tests that bound elapsed time rely on this.
    CommLineTimes times;
    times.rtu = line == Line::Rtu;
    times.charInterval = 50;
    times.charTimeout = replyTimeout / 2;
    ApplyCommTimeouts(port, modbus, times, replyTimeout);
    // No port is passed here: the transport uses the CCommPort it was constructed with, so callers
    // must hand attach() that same object, and it has to be open by now.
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
        // Register n holds 7n + 1, so neighbouring registers differ and any word read back tells
        // its address: register 2 holds 15, register 1000 holds 7001. The largest, 27994 at 3999,
        // still fits 16 bits.
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = std::uint16_t(i * 7 + 1);
        relay.define(0, image, sim::Access::ReadOnly);
        // Writable registers are 4000 to 4299 and those below are read-only. Nothing is defined
        // from 4300 up, which the exception test depends on.
        relay.define(4000, 300, sim::Access::ReadWrite);
        if (GetParam() == Line::Tcp) {
            // A failed assertion here makes googletest skip the test body but still run TearDown,
            // so TearDown must cope with a port that was not opened.
            ASSERT_TRUE(tcp.start(0)) << tcp.errorString();
        } else {
            serial = std::make_unique<sim::SimSerialLink>(
                relay, GetParam() == Line::Rtu ? sim::SerialFraming::Rtu : sim::SerialFraming::Ascii);
            ASSERT_TRUE(serial->start()) << serial->errorString();
        }
        // Both addresses are passed whatever the line; attach() reads just the one that belongs to
        // it.
        ASSERT_TRUE(attach(modbus, port, GetParam(), serial ? serial->devicePath() : "", tcp.port()));
    }
    void TearDown() override
    {
        modbus.ClearPortHandle();
        port.Close();
    }
    // count is the number of replies spoilt before the relay behaves again; the default of -1
    // keeps the fault on for every later request. Faults must be added before the exchange they
    // are meant for.
    void fault(sim::FaultKind kind, int count = -1, unsigned delayMs = 0)
    {
        sim::Fault f;
        f.kind = kind;
        f.count = count;
        f.delayMs = delayMs;
        relay.addFault(f);
    }
    bool serialLine() const { return GetParam() != Line::Tcp; }

    // Declaration order matters: the links hold a reference to relay, and modbus holds a pointer
    // to port. Members are destroyed in reverse, so each user goes before the thing it uses.
    sim::SimRelay relay{1};
    sim::SimTcpLink tcp{relay};
    std::unique_ptr<sim::SimSerialLink> serial;
    CCommPort port;
    CLocalModbus2 modbus{&port};
    UiRecorder ui;
};

} // namespace

// 125 registers for a read and 123 for a write are the most the Modbus protocol allows in one
// request, so this also covers the longest regular frames.
TEST_P(Transport, ReadsAndWritesRegisters)
{
    CWordArray out(125);
    ASSERT_EQ(modbus.ReadInputRegisters(1, 1000, 125, out), modbus::kOk);
    for (int i = 0; i < 125; ++i)
        ASSERT_EQ(out[std::size_t(i)], std::uint16_t((1000 + i) * 7 + 1)) << i;

    CWordArray values(123);
    // Values with the top bit set, 0xF000 to 0xF07A, would expose a sign or byte-order slip.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::uint16_t(0xF000 + i);
    ASSERT_EQ(modbus.WriteMultipleRegisters(1, 4100, 123, values), modbus::kOk);
    EXPECT_EQ(relay.registers(4100, 123), values);

    ASSERT_EQ(modbus.WriteSingleRegister(1, 4005, 0xABCD), modbus::kOk);
    EXPECT_EQ(relay.registerValue(4005), 0xABCD);
    // Successful exchanges must leave no line in the user interface log.
    EXPECT_TRUE(ui.lines().empty());
}

// An exception reply is reported as 0x8000 plus the relay's exception code, so code 2 becomes
// 0x8002. The caller's buffer keeps its old contents.
TEST_P(Transport, RelayExceptionGivesItsCode)
{
    // The setting counts attempts in all, not extra ones after the first: 3 leads to three
    // requests on the wire.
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
    // Silence has a different result on each kind of line: the serial ones return kTimeOut and log
    // one "TIME OUT" line per attempt, while TCP returns kReadError and logs none.
    const ModbusResultCode timeoutCode = serialLine() ? modbus::kTimeOut : modbus::kReadError;
    const int linesPerAttempt = serialLine() ? 1 : 0;

    modbus.SetRetries(3);
    CWordArray out(1);
    EXPECT_EQ(modbus.ReadInputRegisters(1, 0, 1, out), timeoutCode);
    EXPECT_EQ(relay.requestCount(), 3u);
    EXPECT_EQ(ui.count("TIME OUT"), 3 * linesPerAttempt);
    for (const auto& l : ui.lines())
        EXPECT_TRUE(l.error);

    // Both counters are cleared so that the second half counts from zero. The NoReply fault is
    // still in force.
    relay.clearRequests();
    ui.clear();
    // Zero retries still sends the request once.
    modbus.SetRetries(0);
    EXPECT_EQ(modbus.WriteSingleRegister(1, 4000, 1), timeoutCode);
    EXPECT_EQ(relay.requestCount(), 1u);
    EXPECT_EQ(ui.count("TIME OUT"), linesPerAttempt);
}

TEST_P(Transport, ReplyFromAnotherUnitIsInvalid)
{
    // Only the first two replies are spoilt, so the third and last attempt succeeds. Registers 7,
    // 8 and 9 then hold 50, 57 and 64.
    fault(sim::FaultKind::WrongUnit, 2);
    modbus.SetRetries(3);
    CWordArray out(3);
    EXPECT_EQ(modbus.ReadInputRegisters(1, 7, 3, out), modbus::kOk) << "third attempt answers";
    EXPECT_EQ(relay.requestCount(), 3u);
    EXPECT_EQ(out, (CWordArray{50, 57, 64}));

    // Now the fault does not run out, and a single attempt lets its own result come through. The
    // write is refused too, because its reply should repeat the request and carries another unit.
    fault(sim::FaultKind::WrongUnit);
    modbus.SetRetries(1);
    EXPECT_EQ(modbus.ReadInputRegisters(1, 0, 1, out), modbus::kInvalidResponse);
    EXPECT_EQ(modbus.WriteSingleRegister(1, 4001, 9), modbus::kInvalidResponse) << "echo differs";
}

TEST_P(Transport, CorruptChecksum)
{
    // One spoilt reply is enough since the default setting makes a single attempt; a retry would
    // get a good reply and hide the error. RTU's CRC and ASCII's LRC share the code kCrcError.
    fault(sim::FaultKind::CorruptChecksum, 1);
    CWordArray out(1);
    // TCP carries no checksum: the relay's reply goes out unchanged.
    EXPECT_EQ(modbus.ReadInputRegisters(1, 0, 1, out), serialLine() ? modbus::kCrcError : modbus::kOk);
}

TEST_P(Transport, LateReplyWithinTheTimeOutIsTaken)
{
    // 100 ms is late but below both limits, 300 ms on TCP and 150 ms on the serial lines. Raising
    // the divisor is harmless; lowering it to 2 would reach the serial limit.
    fault(sim::FaultKind::Delay, 1, kReplyTimeout / 3);
    CWordArray out(1);
    EXPECT_EQ(modbus.ReadInputRegisters(1, 2, 1, out), modbus::kOk);
    EXPECT_EQ(out[0], 15);
}

TEST_P(Transport, ExchangesFromTwoThreadsDoNotInterleave)
{
    // The threads read separate ranges, 0 to 138 and 2000 to 2138, so a reply delivered to the
    // wrong thread has a wrong last word: 694 is due at register 99, 14694 at 2099.
    auto reader = [this](int first, int* failures) {
        for (int i = 0; i < 40; ++i) {
            CWordArray out(100);
            const int start = first + i;
            if (modbus.ReadInputRegisters(1, std::uint16_t(start), 100, out) != modbus::kOk ||
                out[99] != std::uint16_t((start + 99) * 7 + 1))
                ++*failures;
        }
    };
    // Each thread has its own counter, and they are added only after both joins, so no lock or
    // atomic is needed.
    int f1 = 0;
    int f2 = 0;
    std::thread t1(reader, 0, &f1);
    std::thread t2(reader, 2000, &f2);
    t1.join();
    t2.join();
    EXPECT_EQ(f1 + f2, 0);
}

// Every TEST_P above runs once per line, under names such as Lines/Transport.CorruptChecksum/Rtu.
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

// Ties a scripted peer to a transport for one test. The handler gets each request and returns the
// bytes to send back; an empty array means silence. The constructor cannot use ASSERT macros,
// which return from the function, so it records its outcome in ok and each test must check that
// first.
struct ScriptedLine {
    ScriptedLine(Line line, PeerHandler handler, std::uint32_t replyTimeout = kReplyTimeout)
    {
        peer = line == Line::Tcp ? ScriptedPeer::tcp(std::move(handler)) : ScriptedPeer::pty(std::move(handler));
        // The test of peer comes first because the calls after it dereference the pointer.
        ok = peer && attach(modbus, port, line, peer->slavePath(), peer->port(), replyTimeout);
    }
    ~ScriptedLine()
    {
        modbus.ClearPortHandle();
        port.Close();
    }
    // Declared first, so the peer is destroyed last, after the port and transport that talk to it.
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
    // The same read, unit 1, function 4, address 0, count 1, in three framings. RTU appends a CRC.
    // ASCII appends an LRC, the two's complement of the byte sum: 1 + 4 + 1 = 6 gives FA. TCP puts
    // a header in front whose length field, 6, counts the bytes from the unit on.
    const Case cases[] = {
        {Line::Rtu, bytes({1, 4, 0, 0, 0, 1, 0x31, 0xCA})},
        {Line::Ascii, ascii(":010400000001FA\r\n")},
        {Line::Tcp, bytes({0, 0, 0, 0, 0, 6, 1, 4, 0, 0, 0, 1})},
    };
    for (const Case& c : cases) {
        // The peer stays silent, so the read fails and its result is ignored; only the request
        // that arrived matters. The short time-out below keeps that wait brief.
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
    // Codes depend on how far a reply gets. A complete frame with the wrong content is
    // kInvalidResponse, but a TCP frame with another transaction or protocol, or one cut short,
    // ends as kReadError because no reply was recognised. For ASCII, a ':' with no end gives
    // kReadError and no ':' at all gives kTimeOut. The lower-case case has a correct LRC, so the
    // digits alone cause its rejection.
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
        {"ASCII without an end", Line::Ascii, ascii(":" + std::string(1499, '0')), 1, modbus::kReadError},
        {"ASCII noise and no frame", Line::Ascii, CByteArray(1500, '0'), 1, modbus::kTimeOut},
        {"TCP exception", Line::Tcp, bytes({0, 0, 0, 0, 0, 3, 1, 0x84, 2}), 1, 0x8002},
        {"TCP another function", Line::Tcp, bytes({0, 0, 0, 0, 0, 5, 1, 3, 2, 0, 1}), 1,
         modbus::kInvalidResponse},
        {"TCP another unit", Line::Tcp, bytes({0, 0, 0, 0, 0, 5, 2, 4, 2, 0, 1}), 1, modbus::kInvalidResponse},
        {"TCP byte count not the one asked", Line::Tcp, bytes({0, 0, 0, 0, 0, 5, 1, 4, 4, 0, 1}), 1,
         modbus::kInvalidResponse},
        {"TCP longer than asked", Line::Tcp, bytes({0, 0, 0, 0, 0, 7, 1, 4, 4, 0, 1, 0, 2}), 1,
         modbus::kInvalidResponse},
        {"TCP another transaction", Line::Tcp, bytes({0, 9, 0, 0, 0, 5, 1, 4, 2, 0, 1}), 1, modbus::kReadError},
        {"TCP another protocol", Line::Tcp, bytes({0, 0, 0, 1, 0, 5, 1, 4, 2, 0, 1}), 1, modbus::kReadError},
        {"TCP reply cut short", Line::Tcp, bytes({0, 0, 0, 0, 0, 5, 1, 4, 2, 0}), 1, modbus::kReadError},
    };
    for (const Case& c : cases) {
        ScriptedLine l(c.line, [&](const CByteArray&) { return c.reply; });
        ASSERT_TRUE(l.ok) << c.name;
        l.modbus.SetReplyTimeout(150);
        // The filler proves that nothing is copied out before a reply has passed all checks.
        CWordArray out(c.count, 0x7777);
        EXPECT_EQ(l.modbus.ReadInputRegisters(1, 0, c.count, out), c.code) << c.name;
        EXPECT_EQ(out, CWordArray(c.count, 0x7777)) << c.name;
    }
}

TEST(TransportFrames, AsciiReplyDecodes)
{
    // 01 04 04 0001 0002 and its LRC; noise before the ':' is skipped.
    const std::string noises[] = {"", "\r\n", std::string("\0\x7F#0104\n", 9)};
    // The last noise string has its length given because it starts with a NUL. It also holds hex
    // digits, which must not be decoded as they come before the ':'.
    for (const std::string& noise : noises) {
        ScriptedLine l(Line::Ascii, [&](const CByteArray&) { return ascii(noise + ":01040400010002F4\r\n"); });
        ASSERT_TRUE(l.ok);
        CWordArray out(2);
        EXPECT_EQ(l.modbus.ReadInputRegisters(1, 0, 2, out), modbus::kOk) << noise;
        EXPECT_EQ(out, (CWordArray{1, 2})) << noise;
    }
}

TEST(TransportFrames, TcpReplyWithTrailingBytesCompletes)
{
    // The id is echoed from the request because it changes with each read. The length field of 5
    // covers unit, function, byte count and one word, so the frame ends at 0x34 and the three 0xEE
    // bytes lie outside it.
    ScriptedLine l(Line::Tcp, [](const CByteArray& request) {
        return bytes({request[0], request[1], 0, 0, 0, 5, 1, 4, 2, 0x12, 0x34, 0xEE, 0xEE, 0xEE});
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
    // The delay keeps a caller that polls in a loop from spinning when no port is attached.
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
        // Far longer than the 50 ms time-out, so the two cases separate clearly: the serial read
        // takes at least 50 + 600 ms, the TCP read must finish before 600 ms.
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
    // The length given to CheckCrc leaves out the checksum, which is looked for right behind it,
    // at bytes 6 and 7. CheckLrc instead takes the whole frame, from ':' to line feed, 17
    // characters here.
    EXPECT_TRUE(CLocalModbus2::CheckCrc(bytes({1, 4, 0, 0, 0, 1, 0x31, 0xCA}), 6));
    EXPECT_FALSE(CLocalModbus2::CheckCrc(bytes({1, 4, 0, 0, 0, 1, 0xCA, 0x31}), 6));
    EXPECT_FALSE(CLocalModbus2::CheckCrc(bytes({1, 4, 0, 0, 0, 1, 0x31}), 6)) << "CRC beyond the frame";
    EXPECT_TRUE(CLocalModbus2::CheckLrc(ascii(":010400000001FA\r\n"), 17));
    EXPECT_FALSE(CLocalModbus2::CheckLrc(ascii(":010400000001FB\r\n"), 17));
    EXPECT_FALSE(CLocalModbus2::CheckLrc(ascii(":FF\r"), 4));
}

// ---- hostile peers: late TCP replies, lines that close, dripping replies ----

namespace {

std::uint16_t idOf(const CByteArray& request)
{
    return std::uint16_t(request[0] << 8 | request[1]);
}

// In a TCP read request the header with the unit takes bytes 0 to 6, the function byte 7 and the
// address bytes 8 and 9, so the count is at 10 and 11, high byte first.
std::uint16_t countOf(const CByteArray& request)
{
    return std::uint16_t(request[10] << 8 | request[11]);
}

// An MBAP reply of function 4 with count words, each tagged with the
// transaction id: 0x100 * (id + 1) + index.
CByteArray readReply(std::uint16_t id, std::uint16_t count, std::uint8_t unit = 1)
{
    // The length field counts unit, function and byte count, then two bytes a word: 2 words give
    // 7.
    const int length = 3 + 2 * count;
    CByteArray f = bytes({id >> 8, id & 0xFF, 0, 0, length >> 8, length & 0xFF, unit, 4, 2 * count});
    for (int i = 0; i < count; ++i) {
        const int word = 0x100 * (id + 1) + i;
        f.push_back(std::uint8_t(word >> 8));
        f.push_back(std::uint8_t(word & 0xFF));
    }
    return f;
}

CByteArray withCrc(CByteArray frame)
{
    // The checksum value is sent high byte first, matching the order the transport expects on the
    // wire.
    const std::uint16_t crc = ModbusCrc16(frame.data(), frame.size());
    frame.push_back(std::uint8_t(crc >> 8));
    frame.push_back(std::uint8_t(crc & 0xFF));
    return frame;
}

} // namespace

TEST(TransportTcp, LateRepliesAreNeverTakenForTheNextRequest)
{
    // The first read is left unanswered until it has timed out. Its late
    // reply (or another frame that does not fit) comes right before the
    // reply to the second read, instead of it, or between the two reads.
    struct Case {
        const char* name;
        // Sent ahead of the second reply, or on its own.
        CByteArray before;
        // Whether the second read gets its proper reply at all.
        bool answer;
        // Whether the stray bytes go out after the first read has timed out and before the second
        // request is sent.
        bool between;
    };
    // It carries the second read's own transaction id, so only the unit number tells it apart from
    // the real reply.
    CByteArray otherUnit = readReply(1, 2, 2);
    const Case cases[] = {
        {"late reply of the same length, then the reply", readReply(0, 2), true, false},
        {"short late reply, then the reply", readReply(0, 1), true, false},
        {"late reply of the same length and no reply", readReply(0, 2), false, false},
        {"short late reply and no reply", readReply(0, 1), false, false},
        {"late reply between the reads", readReply(0, 2), true, true},
        {"reply from another unit, then the reply", otherUnit, true, false},
        {"bytes that are no frame, then the reply", bytes({0xEE, 0, 0, 0xEE, 1}), true, false},
    };
    for (const Case& c : cases) {
        ScriptedLine l(
            Line::Tcp,
            [&](const CByteArray& request) {
                // Ids start at 0 on a new connection, so they tell which read is being served: 0
                // is left to time out, 1 gets the case's mixture, and later ones are answered
                // properly.
                const std::uint16_t id = idOf(request);
                if (id == 0)
                    return CByteArray{};
                if (id > 1)
                    return readReply(id, countOf(request));
                CByteArray answer = c.between ? CByteArray{} : c.before;
                if (c.answer) {
                    const CByteArray reply = readReply(id, countOf(request));
                    answer.insert(answer.end(), reply.begin(), reply.end());
                }
                return answer;
            },
            150);
        ASSERT_TRUE(l.ok) << c.name;
        CWordArray out(2, 0x7777);
        EXPECT_EQ(l.modbus.ReadInputRegisters(1, 0, 2, out), modbus::kReadError) << c.name;
        if (c.between)
            l.peer->send(c.before);

        CWordArray second(2, 0x7777);
        if (c.answer) {
            // The second read has id 1, so its words must be 0x200 and 0x201. A late reply to the
            // first read would show 0x100.
            EXPECT_EQ(l.modbus.ReadInputRegisters(1, 0, 2, second), modbus::kOk) << c.name;
            EXPECT_EQ(second, (CWordArray{0x200, 0x201})) << c.name;
        } else {
            EXPECT_EQ(l.modbus.ReadInputRegisters(1, 0, 2, second), modbus::kReadError) << c.name;
            EXPECT_EQ(second, CWordArray(2, 0x7777)) << c.name;
        }
        // Nothing of it is left to mix with a later reply.
        CWordArray third(3);
        // A different count makes leftovers of the earlier two-word replies easier to notice.
        EXPECT_EQ(l.modbus.ReadInputRegisters(1, 0, 3, third), modbus::kOk) << c.name;
        EXPECT_EQ(third, (CWordArray{0x300, 0x301, 0x302})) << c.name;

        // A read that timed out still uses up its number, which is what lets its late reply be
        // recognised.
        const auto received = l.peer->received();
        ASSERT_EQ(received.size(), 3u) << c.name;
        for (std::uint16_t i = 0; i < 3; ++i)
            EXPECT_EQ(idOf(received[i]), i) << c.name << ": transactions are numbered";
    }
}

TEST(TransportLineLoss, TcpConnectionClosedByThePeerEndsTheExchangeAtOnce)
{
    using HangUp = ScriptedPeer::HangUp;
    struct Case {
        const char* name;
        HangUp how;
        bool answerFirst;  // the peer closes after answering, else instead of it
        const char* reason;
    };
    const Case cases[] = {
        {"closed between exchanges", HangUp::Close, true, "connection closed by the relay"},
        {"reset between exchanges", HangUp::Reset, true, "connection reset"},
        {"closed instead of replying", HangUp::Close, false, "connection closed by the relay"},
        {"reset instead of replying", HangUp::Reset, false, "connection reset"},
    };
    for (const Case& c : cases) {
        // Atomic because the peer answers while the test thread is blocked in the read. It lives
        // outside the handler so the count carries over to the second connection, which is then
        // answered.
        std::atomic<int> calls{0};
        ScriptedLine l(
            Line::Tcp,
            [&](const CByteArray& request) {
                if (calls++ == 0 && !c.answerFirst)
                    return CByteArray{};
                return readReply(idOf(request), countOf(request));
            },
            5000);
        ASSERT_TRUE(l.ok) << c.name;
        // Three attempts are allowed, yet the peer must see one request: a lost line ends the
        // exchange instead of being retried.
        l.modbus.SetRetries(3);
        l.peer->hangUpAfterAnswer(c.how);
        CWordArray out(2);
        if (c.answerFirst) {
            ASSERT_EQ(l.modbus.ReadInputRegisters(1, 0, 2, out), modbus::kOk) << c.name;
            // Without this wait the next read could go out before the connection is closed, and
            // the case would test something else.
            ASSERT_TRUE(l.peer->waitHungUp()) << c.name;
            EXPECT_TRUE(l.modbus.IsActive()) << c.name << ": noticed by the next exchange";
        }
        const auto start = steady_clock::now();
        EXPECT_EQ(l.modbus.ReadInputRegisters(1, 0, 2, out), modbus::kPortNotOpen) << c.name;
        // Half the 5000 ms reply time-out, so waiting that out cannot pass.
        EXPECT_LT(steady_clock::now() - start, milliseconds(2500)) << c.name << ": not after the reply time-out";
        EXPECT_FALSE(l.modbus.IsActive()) << c.name;
        EXPECT_EQ(l.modbus.LastLineError(), QString::fromLatin1(c.reason)) << c.name;
        EXPECT_EQ(l.modbus.GetTcpPortHandle(), nullptr) << c.name;
        EXPECT_EQ(l.modbus.ReadInputRegisters(1, 0, 2, out), modbus::kPortNotOpen) << c.name;
        EXPECT_EQ(l.peer->received().size(), 1u) << c.name << ": nothing more is sent";

        // The reason outlives the port; a new connection starts clean.
        l.modbus.ClearPortHandle();
        EXPECT_EQ(l.modbus.LastLineError(), QString::fromLatin1(c.reason)) << c.name;
        // The same peer accepts a second connection. Attaching clears the stored reason and
        // restarts the ids at 0, hence the words 0x100 and 0x101 below.
        ASSERT_TRUE(attach(l.modbus, l.port, Line::Tcp, "", l.peer->port(), 5000)) << c.name;
        EXPECT_TRUE(l.modbus.LastLineError().isEmpty()) << c.name;
        EXPECT_EQ(l.modbus.ReadInputRegisters(1, 0, 2, out), modbus::kOk) << c.name;
        EXPECT_EQ(out, (CWordArray{0x100, 0x101})) << c.name << ": numbering starts again";
    }
}

TEST(TransportLineLoss, SerialLineThatHangsUpEndsTheExchangeAtOnce)
{
    // Reply time-out 8 s (4 s on the modem line): the hang-up must not wait for it.
    struct Case {
        const char* name;
        Line line;
        CByteArray answer;
        bool midReply;  // the answer is cut by the hang-up, else whole
    };
    const Case cases[] = {
        {"RTU, mid-reply", Line::Rtu, bytes({1, 4, 4, 0}), true},
        {"ASCII, mid-reply", Line::Ascii, ascii(":010404"), true},
        {"RTU, between exchanges", Line::Rtu, withCrc(bytes({1, 4, 4, 0, 1, 0, 2})), false},
        {"ASCII, between exchanges", Line::Ascii, ascii(":01040400010002F4\r\n"), false},
    };
    for (const Case& c : cases) {
        ScriptedLine l(c.line, [&](const CByteArray&) { return c.answer; }, 8000);
        ASSERT_TRUE(l.ok) << c.name;
        CWordArray out(2);
        if (c.midReply) {
            // Armed before the read, since the hang-up has to fall within the reply.
            l.peer->hangUpAfterAnswer();
        } else {
            ASSERT_EQ(l.modbus.ReadInputRegisters(1, 0, 2, out), modbus::kOk) << c.name;
            l.peer->hangUp();
            ASSERT_TRUE(l.peer->waitHungUp()) << c.name;
        }
        // The first call discovers the hang-up and the second finds the line already lost; both
        // must return quickly with the same code.
        for (int call = 0; call < 2; ++call) {
            const auto start = steady_clock::now();
            EXPECT_EQ(l.modbus.ReadInputRegisters(1, 0, 2, out), modbus::kPortNotOpen) << c.name << " " << call;
            EXPECT_LT(steady_clock::now() - start, milliseconds(2000)) << c.name << " " << call;
        }
        EXPECT_FALSE(l.modbus.IsActive()) << c.name;
        EXPECT_EQ(l.modbus.LastLineError(), "line hung up") << c.name;
        EXPECT_TRUE(l.port.IsHungUp()) << c.name;
    }
}

TEST(TransportAscii, DrippingReplyEndsAtTheWholeReplyDeadline)
{
    // A modem line with a 500 ms reply time-out and a 100 ms character
    // interval; one character every 60 ms never makes a silence. A read of 29
    // registers expects 127 characters: the deadline is 500 + 100 ms and twice
    // their time on the line (2 x 11 ms at 115200 baud, 2 x 133 ms at 9600),
    // not 500 + 127 x 100 ms.
    struct Case {
        const char* name;
        std::string drip;
        int baud;
        // Set slightly below the computed deadline, for example 860 against 500 + 100 + 2 x 133 =
        // 866 ms, to allow for rounding.
        int atLeastMs;
    };
    const Case cases[] = {
        {"endless hex digits", ":" + std::string(3000, '0'), 115200, 600},
        {"endless noise", std::string(3000, 'x'), 115200, 600},
        {"endless hex digits, 9600 baud", ":" + std::string(3000, '0'), 9600, 860},
    };
    for (const Case& c : cases) {
        ScriptedLine l(Line::Ascii, [&](const CByteArray&) { return ascii(c.drip); });
        ASSERT_TRUE(l.ok) << c.name;
        // attach() opens the port at 115200 baud, so another speed needs a reopen. The times are
        // applied after it because the deadline depends on the baud rate.
        if (c.baud != 115200) {
            l.port.Close();
            ASSERT_TRUE(l.port.Open(QString::fromStdString(l.peer->slavePath()), c.baud, 'N', 8, 1)) << c.name;
        }
        ApplyCommTimeouts(l.port, l.modbus, CommLineTimes{false, 100, 500}, 3000);
        l.peer->setDrip(60);
        UiRecorder ui;
        CWordArray out(29, 0x7777);
        const auto start = steady_clock::now();
        EXPECT_EQ(l.modbus.ReadInputRegisters(1, 0, 29, out), modbus::kTimeOut) << c.name;
        const auto took = steady_clock::now() - start;
        EXPECT_GE(took, milliseconds(c.atLeastMs)) << c.name;
        // The margin absorbs a slow machine but stays far below the 13.2 s that a limit per
        // character would allow.
        EXPECT_LT(took, milliseconds(c.atLeastMs + 1500)) << c.name;
        EXPECT_EQ(out, CWordArray(29, 0x7777)) << c.name;
        EXPECT_EQ(ui.count("TIME OUT"), 1) << c.name;
    }
}

TEST(TransportAscii, ReplyInsideTheDeadlinePassesAndCancelEndsADrippingOne)
{
    // A whole reply dripping 10 ms a character (15 characters, 150 ms) is
    // well inside the deadline.
    {
        ScriptedLine l(Line::Ascii, [](const CByteArray&) { return ascii(":0104021234B3\r\n"); });
        ASSERT_TRUE(l.ok);
        ApplyCommTimeouts(l.port, l.modbus, CommLineTimes{false, 100, 500}, 3000);
        l.peer->setDrip(10);
        CWordArray out(1);
        EXPECT_EQ(l.modbus.ReadInputRegisters(1, 0, 1, out), modbus::kOk);
        EXPECT_EQ(out[0], 0x1234);
    }
    // Characters that keep coming do not keep a cancel from being heard.
    ScriptedLine l(Line::Ascii, [](const CByteArray&) { return ascii(":" + std::string(3000, '0')); });
    ASSERT_TRUE(l.ok);
    // With a 1 s interval and a 5 s reply time-out the deadline lies beyond 6 s, and the drip
    // lasts about 30 s, so only the cancel at 300 ms can end the read within the limit checked
    // below.
    ApplyCommTimeouts(l.port, l.modbus, CommLineTimes{false, 1000, 5000}, 3000);
    l.modbus.SetRetries(3);
    l.peer->setDrip(10);
    const auto start = steady_clock::now();
    l.modbus.SetAbortCheck([&] { return steady_clock::now() - start > milliseconds(300); });
    UiRecorder ui;
    CWordArray out(1);
    EXPECT_EQ(l.modbus.ReadInputRegisters(1, 0, 1, out), modbus::kCancelled);
    EXPECT_LT(steady_clock::now() - start, milliseconds(1500));
    // A cancel is neither logged as a time-out nor followed by another attempt, although three are
    // allowed.
    EXPECT_EQ(ui.count("TIME OUT"), 0);
    EXPECT_EQ(l.peer->received().size(), 1u);
}

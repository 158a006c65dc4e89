/*
 * Drives a simulated relay over its TCP, RTU and ASCII links and compares the bytes that come back
 * with the frames expected. The fixture starts three links on one relay, so registers, the request
 * log and queued faults are common to whichever line a test sends on. A test opens raw lines,
 * sends frames and reads an exact byte count; where no reply is due it usually waits until the
 * request is logged and then checks for silence. The frame helpers are first pinned against
 * literal bytes, because later expectations are built with them. The tests at the end create their
 * own relay and links to check starting, stopping and a busy port.
 */
#include "SimTestUtil.h"
#include "sim/SimFrames.h"
#include "sim/SimLinks.h"
#include "sim/SimModel.h"
#include "sim/SimRelay.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <termios.h>
#include <thread>

using namespace sim;
using namespace simtest;
using namespace std::chrono_literals;

namespace {

// Time to wait for a reply that must not come: the relay answers in well
// under a millisecond on these lines.
constexpr auto kSilence = 100ms;

// GoogleTest builds a new fixture for each test, so faults left over or registers written in one
// test do not reach the next.
class Links : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registers 0 to 9 are defined here, which makes address 10 the first undefined one; the
        // tests read it to provoke exception 2.
        relay.define(0, 10, Access::ReadOnly, 0x1234);
        relay.define(100, 200, Access::ReadWrite);
        // Port 0 lets the system choose a free port, so the tests ask tcp.port() for it. A failed
        // ASSERT in SetUp keeps the test body from running without its links.
        ASSERT_TRUE(tcp.start(0)) << tcp.errorString();
        ASSERT_TRUE(rtu.start()) << rtu.errorString();
        ASSERT_TRUE(ascii.start()) << ascii.errorString();
    }
    // Queues a fault on the shared relay, where the next request on any of the links can use it
    // up. The count is how many requests it lasts for, one unless given.
    void addFault(FaultKind kind, int count = 1, unsigned delayMs = 0)
    {
        Fault f;
        f.kind = kind;
        f.count = count;
        f.delayMs = delayMs;
        relay.addFault(f);
    }
    // Declared before the links that are built on it: members are destroyed in reverse order, so
    // the links go first and the relay outlives them.
    SimRelay relay;
    SimTcpLink tcp{relay};
    SimSerialLink rtu{relay, SerialFraming::Rtu};
    SimSerialLink ascii{relay, SerialFraming::Ascii};
};

} // namespace

TEST(Frames, KnownFrames)
{
    // The CRC follows the frame with its low byte first, as Modbus RTU has it.
    EXPECT_EQ(rtuFrame(readPdu(1, 0, 1)), bytes({1, 4, 0, 0, 0, 1, 0x31, 0xCA}));
    EXPECT_EQ(rtuFrame(bytes({1, 0x84, 2})), bytes({1, 0x84, 2, 0xC2, 0xC1}));
    // The LRC is the two's complement of the byte sum: 1 + 4 + 1 = 6 gives 0xFA.
    EXPECT_EQ(asciiFrame(readPdu(1, 0, 1)), ":010400000001FA\r\n");
    // The length field, 6, counts what follows it: the unit byte and the five bytes of the read
    // request. TCP carries no checksum.
    EXPECT_EQ(tcpFrame(0, readPdu(1, 0, 1)), bytes({0, 0, 0, 0, 0, 6, 1, 4, 0, 0, 0, 1}));

    const std::uint8_t good[] = {1, 4, 0, 0, 0, 1, 0x31, 0xCA};
    EXPECT_TRUE(rtuCrcOk(good, 8));
    // The right CRC bytes in the wrong order must fail.
    const std::uint8_t bad[] = {1, 4, 0, 0, 0, 1, 0xCA, 0x31};
    EXPECT_FALSE(rtuCrcOk(bad, 8));

    // The text passed in excludes the colon and the line end, and the decoded bytes come back
    // without the LRC.
    EXPECT_EQ(asciiDecode("010400000001FA", 14), readPdu(1, 0, 1));
    EXPECT_FALSE(asciiDecode("010400000001FB", 14)) << "LRC";
    EXPECT_FALSE(asciiDecode("010400000001F", 13)) << "odd";
    EXPECT_FALSE(asciiDecode("01040000000GFA", 14)) << "not hex";

    // Header of a 125-register write; the byte count 250 is the seventh byte. The length is
    // unknown until that byte is in, and is then 7 + 250 + 2 = 259.
    const std::uint8_t fn16[] = {1, 16, 0, 100, 0, 125, 250};
    EXPECT_EQ(rtuRequestLength(fn16, 1), kRtuNeedMore);
    EXPECT_EQ(rtuRequestLength(fn16, 6), kRtuNeedMore);
    EXPECT_EQ(rtuRequestLength(fn16, 7), 259u);
    // Two bytes are enough for a read, whose request has a fixed length of 8.
    EXPECT_EQ(rtuRequestLength(good, 2), 8u);
    const std::uint8_t odd[] = {1, 0x2B};
    EXPECT_EQ(rtuRequestLength(odd, 2), kRtuUnknownLength);
}

TEST_F(Links, ByteExactRepliesOnEachLink)
{
    RawLine t = RawLine::tcp(tcp.port());
    ASSERT_TRUE(t.isOpen());
    ASSERT_TRUE(t.send(bytes({0, 0, 0, 0, 0, 6, 1, 4, 0, 0, 0, 1})));
    // Written out as bytes rather than through tcpFrame, so that an error in the helper cannot
    // cancel itself out. Length 5 is unit, function, byte count and two data bytes.
    EXPECT_EQ(t.receive(11), bytes({0, 0, 0, 0, 0, 5, 1, 4, 2, 0x12, 0x34}));
    // The transaction identifier comes back; an exception is 9 bytes.
    ASSERT_TRUE(t.send(tcpFrame(0xABCD, readPdu(1, 10, 1))));
    EXPECT_EQ(t.receive(9), bytes({0xAB, 0xCD, 0, 0, 0, 3, 1, 0x84, 2}));

    RawLine r = RawLine::tty(rtu.devicePath());
    ASSERT_TRUE(r.isOpen()) << rtu.devicePath();
    ASSERT_TRUE(r.send(bytes({1, 4, 0, 0, 0, 1, 0x31, 0xCA})));
    EXPECT_EQ(r.receive(7), rtuFrame(bytes({1, 4, 2, 0x12, 0x34})));
    ASSERT_TRUE(r.send(rtuFrame(readPdu(1, 10, 1))));
    EXPECT_EQ(r.receive(5), bytes({1, 0x84, 2, 0xC2, 0xC1}));

    RawLine a = RawLine::tty(ascii.devicePath());
    ASSERT_TRUE(a.isOpen());
    ASSERT_TRUE(a.send(std::string(":010400000001FA\r\n")));
    // LRC: 0x01 + 0x04 + 0x02 + 0x12 + 0x34 = 0x4D, and 0x100 - 0x4D = 0xB3.
    EXPECT_EQ(a.receiveText(15), ":0104021234B3\r\n");
    ASSERT_TRUE(a.send(asciiFrame(readPdu(1, 10, 1))));
    EXPECT_EQ(a.receiveText(11), ":01840279\r\n");
}

TEST_F(Links, RtuFramesEndByTheirLength)
{
    // Slow enough that the pieces below are never 3.5 characters apart.
    RawLine r = RawLine::tty(rtu.devicePath(), B110);
    ASSERT_TRUE(r.isOpen());
    // A 125-register write arrives in pieces, then a read right behind it.
    CWordArray values(125);
    // Each word is different, so a word stored at the wrong register shows in the comparison
    // below.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::uint16_t(i * 3);
    const CByteArray write = rtuFrame(writePdu(1, 100, values));
    ASSERT_EQ(write.size(), 259u);
    CByteArray both = write;
    const CByteArray read = rtuFrame(readPdu(1, 0, 1));
    both.insert(both.end(), read.begin(), read.end());
    // Five bytes stop short of the byte count at index 6, so the link has to hold the piece
    // without knowing yet how long the frame will be.
    ASSERT_TRUE(r.send(CByteArray(both.begin(), both.begin() + 5)));
    ASSERT_TRUE(relay.waitForRequests(0, 10ms));
    ASSERT_TRUE(r.send(CByteArray(both.begin() + 5, both.end())));
    CByteArray expected = rtuFrame(bytes({1, 16, 0, 100, 0, 125}));
    const CByteArray second = rtuFrame(bytes({1, 4, 2, 0x12, 0x34}));
    // The replies are expected in the order of the requests. The read arrives directly behind the
    // write, so the link must cut the stream at byte 259 and keep the remaining eight bytes.
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(r.receive(expected.size()), expected);
    EXPECT_EQ(relay.registers(100, 125), values);

    // A frame with a bad CRC is dropped; the next one is answered.
    CByteArray bad = rtuFrame(readPdu(1, 0, 1));
    // One flipped bit in the last CRC byte leaves the length as it was, so the good request behind
    // it is still found without a silence between them.
    bad.back() ^= 1;
    ASSERT_TRUE(r.send(bad));
    ASSERT_TRUE(r.send(rtuFrame(readPdu(1, 0, 1))));
    EXPECT_EQ(r.receive(7), second);
    EXPECT_TRUE(r.receive(1, kSilence).empty());

    // A function of unknown length ends with silence and gets exception 1.
    ASSERT_TRUE(r.send(rtuFrame(bytes({1, 0x2B, 0x0E, 1, 0}))));
    // 0xAB is the function 0x2B with the exception bit 0x80 set.
    EXPECT_EQ(r.receive(5), rtuFrame(bytes({1, 0xAB, 1})));
}

namespace {

// Sends data in pieces of the given size with a pause after each.
bool sendInPieces(RawLine& line, const CByteArray& data, std::size_t piece, std::chrono::milliseconds pause)
{
    for (std::size_t at = 0; at < data.size(); at += piece) {
        // The last piece may be shorter: 8 bytes in pieces of 3 go out as 3, 3 and 2.
        const auto end = data.begin() + std::ptrdiff_t(std::min(data.size(), at + piece));
        if (!line.send(CByteArray(data.begin() + std::ptrdiff_t(at), end)))
            return false;
        std::this_thread::sleep_for(pause);
    }
    return true;
}

} // namespace

TEST_F(Links, RtuRequestInPiecesWithSilencesBetweenIsHeard)
{
    // 3-byte pieces 5 ms apart: every pause is longer than the line's frame
    // gap (4 ms at 9600 baud, 1.75 ms at 115200), as behind a USB adapter.
    CWordArray values(125);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::uint16_t(0x5000 + i);
    const CByteArray read = rtuFrame(readPdu(1, 0, 1));
    const CByteArray readReply = rtuFrame(bytes({1, 4, 2, 0x12, 0x34}));
    for (const unsigned speed : {B9600, B115200}) {
        RawLine r = RawLine::tty(rtu.devicePath(), speed);
        ASSERT_TRUE(r.isOpen());
        ASSERT_TRUE(sendInPieces(r, read, 3, 5ms));
        EXPECT_EQ(r.receive(7), readReply) << speed;

        // 259 bytes make 87 pieces, so the pauses alone take at least 435 ms. A link that gave up
        // on a frame at the first gap would never put this one together.
        ASSERT_TRUE(sendInPieces(r, rtuFrame(writePdu(1, 100, values)), 3, 5ms));
        EXPECT_EQ(r.receive(8), rtuFrame(bytes({1, 16, 0, 100, 0, 125}))) << speed;
        EXPECT_EQ(relay.registers(100, 125), values) << speed;
        // Makes the next write differ from what the relay now holds. Without it the registers
        // would already equal values, and the check that the broken write was dropped could not
        // tell.
        values[0] ^= 0xFFFF;

        // A write cut short after its header, then after a silence a whole
        // read: the read is answered at once, the broken write is dropped.
        const CByteArray write = rtuFrame(writePdu(1, 100, values));
        // The 7 header bytes and 13 of the 250 data bytes: the link knows it should get 259 bytes,
        // and the read sent next could be mistaken for more of the data.
        ASSERT_TRUE(r.send(CByteArray(write.begin(), write.begin() + 20)));
        std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(r.send(read));
        // The short limit matters: the reply must not wait until the link has given up on the rest
        // of the write.
        EXPECT_EQ(r.receive(7, 150ms), readReply) << speed;
        EXPECT_TRUE(r.receive(1, 300ms).empty()) << speed;
        EXPECT_NE(relay.registers(100, 125), values) << speed;
        // Restores the first word, so the pass at the second speed starts from the same values.
        values[0] ^= 0xFFFF;
    }
}

TEST_F(Links, RtuResynchronisesAtTheLinesFrameGap)
{
    // The pauses below are silences on the line, part of what is sent.
    const CByteArray good = rtuFrame(readPdu(1, 0, 1));
    const CByteArray reply = rtuFrame(bytes({1, 4, 2, 0x12, 0x34}));
    // Five of the request's eight bytes. The last three follow separately in the 110 baud part
    // below.
    const CByteArray broken(good.begin(), good.begin() + 5);

    // 9600 baud: 3.5 characters take 4 ms, so 50 ms of silence ends the
    // broken frame and the next request is heard on its own.
    RawLine fast = RawLine::tty(rtu.devicePath(), B9600);
    ASSERT_TRUE(fast.isOpen());
    // The second round shows that the link is back in step after a recovery and can do it again.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(fast.send(broken));
        std::this_thread::sleep_for(50ms);
        ASSERT_TRUE(fast.send(good));
        EXPECT_EQ(fast.receive(7), reply) << "round " << i;
    }

    // 110 baud: 3.5 characters take 350 ms; a frame with a 50 ms pause inside
    // is still one frame.
    RawLine slow = RawLine::tty(rtu.devicePath(), B110);
    ASSERT_TRUE(slow.isOpen());
    ASSERT_TRUE(slow.send(broken));
    std::this_thread::sleep_for(50ms);
    // The 50 ms pause is well within the 350 ms gap, so these three bytes must complete the frame
    // begun above.
    ASSERT_TRUE(slow.send(CByteArray(good.begin() + 5, good.end())));
    EXPECT_EQ(slow.receive(7), reply);

    // A request of unknown length ends at the silence.
    RawLine again = RawLine::tty(rtu.devicePath(), B9600);
    ASSERT_TRUE(again.send(rtuFrame(bytes({1, 0x2B, 0x0E, 1, 0}))));
    EXPECT_EQ(again.receive(5), rtuFrame(bytes({1, 0xAB, 1})));
}

TEST_F(Links, AsciiSkipsNoiseAndBadFrames)
{
    RawLine a = RawLine::tty(ascii.devicePath());
    ASSERT_TRUE(a.isOpen());
    // Noise, a frame cut short by a new colon, a bad LRC, then a good frame.
    ASSERT_TRUE(a.send(std::string("xx\r\n:0104:010400000001FB\r\n") + asciiFrame(readPdu(1, 1, 1))));
    // Registers 0 and 1 hold the same word, so this text alone does not show which frame was
    // answered. The silence checked next shows that the frame with the bad LRC got no reply of its
    // own.
    EXPECT_EQ(a.receiveText(15), ":0104021234B3\r\n");
    EXPECT_TRUE(a.receive(1, kSilence).empty());
}

TEST_F(Links, FaultsOnTheWire)
{
    RawLine r = RawLine::tty(rtu.devicePath());
    RawLine a = RawLine::tty(ascii.devicePath());
    RawLine t = RawLine::tcp(tcp.port());
    const CByteArray rtuReply = rtuFrame(bytes({1, 4, 2, 0x12, 0x34}));
    const CByteArray req = readPdu(1, 0, 1);

    // Each fault here is spent on one request, so the order is add, send, receive. Adding the next
    // one earlier could let it meet the wrong request.
    addFault(FaultKind::CorruptChecksum);
    ASSERT_TRUE(r.send(rtuFrame(req)));
    CByteArray got = r.receive(7);
    ASSERT_EQ(got.size(), 7u);
    // The five bytes before the CRC must be intact: the fault touches the checksum and not the
    // data.
    EXPECT_EQ(CByteArray(got.begin(), got.begin() + 5), CByteArray(rtuReply.begin(), rtuReply.begin() + 5));
    EXPECT_FALSE(rtuCrcOk(got.data(), got.size()));

    addFault(FaultKind::CorruptChecksum);
    ASSERT_TRUE(a.send(asciiFrame(req)));
    const std::string text = a.receiveText(15);
    ASSERT_EQ(text.size(), 15u);
    EXPECT_EQ(text.substr(0, 11), ":0104021234");
    EXPECT_NE(text.substr(11, 2), "B3");
    // Skips the colon and takes twelve digits, which are the five reply bytes and the LRC.
    EXPECT_FALSE(asciiDecode(text.data() + 1, 12));

    addFault(FaultKind::WrongUnit);
    ASSERT_TRUE(r.send(rtuFrame(req)));
    // The unit changes from 1 to 2 and the CRC fits the changed frame, so a client can notice this
    // fault by the unit alone.
    EXPECT_EQ(r.receive(7), rtuFrame(bytes({2, 4, 2, 0x12, 0x34})));

    addFault(FaultKind::WrongUnit);
    ASSERT_TRUE(t.send(tcpFrame(0, req)));
    EXPECT_EQ(t.receive(11), bytes({0, 0, 0, 0, 0, 5, 2, 4, 2, 0x12, 0x34}));

    // Filled in by hand because the fixture's addFault has no parameter for the exception code.
    Fault ex;
    ex.kind = FaultKind::Exception;
    ex.exception = 11;
    ex.count = 1;
    relay.addFault(ex);
    ASSERT_TRUE(a.send(asciiFrame(req)));
    EXPECT_EQ(a.receiveText(11), asciiFrame(bytes({1, 0x84, 11})));

    // No reply on any link, for the next three requests.
    addFault(FaultKind::NoReply, 3);
    // Empties the log so that the wait below counts these three requests and not the earlier ones.
    relay.clearRequests();
    ASSERT_TRUE(r.send(rtuFrame(req)));
    ASSERT_TRUE(a.send(asciiFrame(req)));
    ASSERT_TRUE(t.send(tcpFrame(0, req)));
    // All three requests must have reached the relay before silence means anything; otherwise a
    // slow line would look like a missing reply.
    ASSERT_TRUE(relay.waitForRequests(3, 2s));
    EXPECT_TRUE(r.receive(1, kSilence).empty());
    // No further wait is needed, since a reply here had the whole silence on the RTU line in which
    // to arrive.
    EXPECT_TRUE(a.receive(1, 0ms).empty());
    EXPECT_TRUE(t.receive(1, 0ms).empty());
    // The fourth request is answered, which shows that the count of three is used up.
    ASSERT_TRUE(t.send(tcpFrame(0, req)));
    EXPECT_EQ(t.receive(11), bytes({0, 0, 0, 0, 0, 5, 1, 4, 2, 0x12, 0x34}));
}

TEST_F(Links, AlteredReplies)
{
    RawLine r = RawLine::tty(rtu.devicePath());
    RawLine a = RawLine::tty(ascii.devicePath());
    RawLine t = RawLine::tcp(tcp.port());
    // Queues a fault for one request with two hooks, either of which may be empty. The first
    // changes the reply before it is framed, so the checksum fits the change; the second changes
    // the finished frame, checksum and header included.
    auto alter = [&](std::function<void(CByteArray&)> pdu, std::function<void(CByteArray&)> frame) {
        Fault f;
        f.kind = FaultKind::AlterReply;
        f.count = 1;
        f.alterPdu = std::move(pdu);
        f.alterFrame = std::move(frame);
        relay.addFault(f);
    };
    // An echo with another count, with a CRC that fits it; the write took effect.
    alter([](CByteArray& p) { p.back() = 2; }, {});
    // One register is written, so an unaltered echo would end in count 1.
    ASSERT_TRUE(r.send(rtuFrame(writePdu(1, 100, {9}))));
    EXPECT_EQ(r.receive(8), rtuFrame(bytes({1, 16, 0, 100, 0, 2})));
    EXPECT_EQ(relay.registerValue(100), 9);

    // Lower-case digits on the ASCII line.
    alter({}, [](CByteArray& f) {
        // The colon, the decimal digits and the line end have no lower case, so B in the LRC is
        // the one character that changes.
        for (auto& c : f)
            c = std::uint8_t(std::tolower(c));
    });
    ASSERT_TRUE(a.send(asciiFrame(readPdu(1, 0, 1))));
    EXPECT_EQ(a.receiveText(15), ":0104021234b3\r\n");

    // More bytes than asked for behind a TCP reply.
    alter({}, [](CByteArray& f) { f.insert(f.end(), {0xEE, 0xEE}); });
    ASSERT_TRUE(t.send(tcpFrame(0, readPdu(1, 0, 1))));
    // The header still says 5 although 13 bytes arrive, because the two bytes were added after
    // framing.
    EXPECT_EQ(t.receive(13), bytes({0, 0, 0, 0, 0, 5, 1, 4, 2, 0x12, 0x34, 0xEE, 0xEE}));

    // The echo fault of the program.
    relay.addFault(*parseFault("echo@1"));
    // The reply expected below carries 0x0103 for the 0x0102 sent, one more than the value
    // written.
    ASSERT_TRUE(t.send(tcpFrame(0, write6Pdu(1, 101, 0x0102))));
    EXPECT_EQ(t.receive(12), tcpFrame(0, write6Pdu(1, 101, 0x0103)));
}

TEST_F(Links, LateReply)
{
    RawLine r = RawLine::tty(rtu.devicePath());
    addFault(FaultKind::Delay, 1, 150);
    // Taken before the request is sent, so the time measured covers the whole delay of 150 ms.
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(r.send(rtuFrame(readPdu(1, 0, 1))));
    // Ends 50 ms before the reply is due. A late start of the reply is proved here, and its
    // arrival by the next line.
    EXPECT_TRUE(r.receive(1, 100ms).empty());
    EXPECT_EQ(r.receive(7, 2s), rtuFrame(bytes({1, 4, 2, 0x12, 0x34})));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 150ms);
}

TEST_F(Links, OtherUnitsGetNoReply)
{
    RawLine r = RawLine::tty(rtu.devicePath());
    relay.clearRequests();
    ASSERT_TRUE(r.send(rtuFrame(readPdu(5, 0, 1))));
    // A request for another unit is logged though it is not answered, so the test can tell that it
    // was heard before checking for silence.
    ASSERT_TRUE(relay.waitForRequests(1, 2s));
    EXPECT_TRUE(r.receive(1, kSilence).empty());
    EXPECT_EQ(relay.requests().at(0).unit, 5);
    EXPECT_EQ(relay.requests().at(0).link, Link::Rtu);
}

TEST_F(Links, TcpUnitsFFAndZeroAreTheRelaysOwn)
{
    RawLine t = RawLine::tcp(tcp.port());
    for (const bool any : {false, true}) {
        relay.setAnswerAnyUnit(any);
        for (const std::uint8_t unit : {0xFF, 0x00}) {
            SCOPED_TRACE(testing::Message() << "unit " << int(unit) << (any ? ", any unit" : ""));
            // Gives 297, 42, 298 and 43 over the four passes, so finding the value in the register
            // proves that this pass wrote it.
            const std::uint16_t value = std::uint16_t(42 + unit + any);
            ASSERT_TRUE(t.send(tcpFrame(1, readPdu(unit, 0, 1))));
            // The reply carries the unit that was asked for, 0xFF or 0, and not the relay's own
            // number.
            EXPECT_EQ(t.receive(11), tcpFrame(1, bytes({unit, 4, 2, 0x12, 0x34})));
            ASSERT_TRUE(t.send(tcpFrame(2, write6Pdu(unit, 100, value))));
            EXPECT_EQ(t.receive(12), tcpFrame(2, write6Pdu(unit, 100, value)));
            EXPECT_EQ(relay.registerValue(100), value);
            ASSERT_TRUE(t.send(tcpFrame(3, readPdu(unit, 10, 1))));
            EXPECT_EQ(t.receive(9), tcpFrame(3, bytes({unit, 0x84, 2})));
            EXPECT_EQ(relay.requests().back().unit, unit);
        }
    }
    // Back to answering its own unit, which the silence below depends on.
    relay.setAnswerAnyUnit(false);

    // Another unit on TCP, and 0xFF on the serial lines, are other relays.
    relay.clearRequests();
    RawLine r = RawLine::tty(rtu.devicePath());
    RawLine a = RawLine::tty(ascii.devicePath());
    ASSERT_TRUE(t.send(tcpFrame(4, readPdu(2, 0, 1))));
    ASSERT_TRUE(r.send(rtuFrame(readPdu(0xFF, 0, 1))));
    ASSERT_TRUE(a.send(asciiFrame(readPdu(0xFF, 0, 1))));
    ASSERT_TRUE(relay.waitForRequests(3, 2s));
    EXPECT_TRUE(r.receive(1, kSilence).empty());
    EXPECT_TRUE(a.receive(1, 0ms).empty());
    EXPECT_TRUE(t.receive(1, 0ms).empty());
    for (const Request& q : relay.requests())
        EXPECT_FALSE(q.answered);
}

TEST_F(Links, SerialBroadcastsCarryOutWritesAndAnswerNothing)
{
    // Counts reads that reach the image, to show that a broadcast read is not even carried out.
    int readHooks = 0;
    relay.addReadHook(0, 299, [&](SimImage&, std::uint16_t, std::uint16_t) {
        ++readHooks;
        return std::uint8_t(0);
    });
    RawLine r = RawLine::tty(rtu.devicePath());
    RawLine a = RawLine::tty(ascii.devicePath());
    // One broadcast and its effect. An empty written list marks a read, for which neither
    // execution nor any change is expected.
    struct Case {
        const char* what;
        CByteArray pdu;
        std::uint16_t reg;     // register a write changes
        CWordArray written;    // empty: the image stays as it was
    };
    const Case cases[] = {
        {"read 3", bytes({0, 3, 0, 100, 0, 2}), 100, {}},
        {"read 4", readPdu(0, 100, 2), 100, {}},
        {"write 6", write6Pdu(0, 150, 0x0A0B), 150, {0x0A0B}},
        {"write 16", writePdu(0, 160, {0x0C0D, 0x0E0F}), 160, {0x0C0D, 0x0E0F}},
    };
    std::uint16_t round = 0;
    for (const bool asciiLine : {false, true}) {
        for (const bool any : {false, true}) {
            relay.setAnswerAnyUnit(any);
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << (asciiLine ? "ascii " : "rtu ") << c.what << (any ? ", any unit" : ""));
                // Fresh words each round, so that a write that did not land shows.
                CByteArray request = c.pdu;
                CWordArray expected = c.written;
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    expected[i] = std::uint16_t(expected[i] + round);
                    // Where the data sits in the request, counting the unit as byte 0: function 6
                    // has its word at byte 4, while the words of function 16 start at byte 7, two
                    // bytes each. In the first pass write 6 runs with round 2 and sends 0x0A0B + 2
                    // = 0x0A0D.
                    const std::size_t at = c.pdu[1] == 6 ? 4 : 7 + 2 * i;
                    request[at] = std::uint8_t(expected[i] >> 8);
                    request[at + 1] = std::uint8_t(expected[i]);
                }
                ++round;
                // Taken before the hook counter is reset, so this look at the registers cannot be
                // counted.
                const CWordArray before = relay.registers(0, 300);
                relay.clearRequests();
                readHooks = 0;
                RawLine& line = asciiLine ? a : r;
                ASSERT_TRUE(asciiLine ? line.send(asciiFrame(request)) : line.send(rtuFrame(request)));
                ASSERT_TRUE(relay.waitForRequests(1, 2s));
                EXPECT_TRUE(line.receive(1, kSilence).empty());
                const Request heard = relay.requests().at(0);
                EXPECT_EQ(heard.unit, 0);
                EXPECT_FALSE(heard.answered);
                // Executed and answered are separate: a broadcast write takes effect and still
                // gets no reply.
                EXPECT_EQ(heard.executed, !c.written.empty());
                EXPECT_EQ(readHooks, 0);
                // The whole range is compared, so a write that also touched a neighbouring
                // register fails. For reads nothing is copied in and the image must be unchanged.
                CWordArray after = before;
                std::copy(expected.begin(), expected.end(), after.begin() + c.reg);
                EXPECT_EQ(relay.registers(0, 300), after);
            }
        }
    }
    relay.setAnswerAnyUnit(false);
}

TEST_F(Links, TcpClientsAreServedApart)
{
    const CByteArray reply = tcpFrame(9, bytes({1, 4, 2, 0x12, 0x34}));

    // A reply held back for a minute holds up only its own client.
    Fault late;
    late.kind = FaultKind::Delay;
    late.count = 1;
    // Ties the delay to register 5. The other clients read register 0 and so cannot use the fault
    // up.
    late.first = late.last = 5;
    late.delayMs = 60000;
    relay.addFault(late);
    RawLine waiting = RawLine::tcp(tcp.port());
    ASSERT_TRUE(waiting.send(tcpFrame(1, readPdu(1, 5, 1))));
    // Without this wait the second client could be served before the delayed request was even
    // taken up, and the test would prove nothing.
    ASSERT_TRUE(relay.waitForRequests(1, 2s));
    RawLine other = RawLine::tcp(tcp.port());
    ASSERT_TRUE(other.send(tcpFrame(9, readPdu(1, 0, 1))));
    EXPECT_EQ(other.receive(11), reply);

    // A client that sends requests and reads nothing until its connection
    // takes no more: the others are served meanwhile, and it loses nothing.
    RawLine stuffed = RawLine::tcp(tcp.port(), 4096);
    CByteArray requests;
    for (int i = 0; i < 64; ++i) {
        const CByteArray one = tcpFrame(7, readPdu(1, 100, 125));
        requests.insert(requests.end(), one.begin(), one.end());
    }
    // fill gives the bytes the connection took, and a request is 12 bytes long. The division drops
    // a last request that went out in part, for which no reply can be expected.
    const std::size_t complete = stuffed.fill(requests) / 12;
    ASSERT_GT(complete, 0u);
    ASSERT_TRUE(other.send(tcpFrame(9, readPdu(1, 0, 1))));
    EXPECT_EQ(other.receive(11), reply);
    RawLine third = RawLine::tcp(tcp.port());
    ASSERT_TRUE(third.send(tcpFrame(9, readPdu(1, 0, 1))));
    EXPECT_EQ(third.receive(11), reply);

    CByteArray one = bytes({1, 4, 250});
    // The registers from 100 on have not been written in this test and read as zero: 125 words, or
    // 250 bytes.
    one.resize(3 + 250, 0);
    const CByteArray frame = tcpFrame(7, one);
    // Reading starts only now, after the other clients were served. Each reply is 6 + 3 + 250 =
    // 259 bytes, and every complete request must have its own.
    const CByteArray got = stuffed.receive(complete * frame.size(), 20s);
    ASSERT_EQ(got.size(), complete * frame.size());
    for (std::size_t i = 0; i < complete; ++i)
        ASSERT_TRUE(std::equal(frame.begin(), frame.end(), got.begin() + std::ptrdiff_t(i * frame.size())))
            << "reply " << i;
}

TEST_F(Links, TcpStreamHandling)
{
    RawLine t = RawLine::tcp(tcp.port());
    // Two requests in one segment, a third split across two.
    CByteArray data = tcpFrame(1, readPdu(1, 0, 1));
    // Writes the 7 that the third request reads back, so the requests must be carried out in the
    // order sent.
    const CByteArray second = tcpFrame(2, write6Pdu(1, 100, 7));
    data.insert(data.end(), second.begin(), second.end());
    const CByteArray third = tcpFrame(3, readPdu(1, 100, 1));
    // Four bytes end before the length field at bytes 4 and 5, so the link cannot yet know how
    // long the third request is.
    data.insert(data.end(), third.begin(), third.begin() + 4);
    ASSERT_TRUE(t.send(data));
    ASSERT_TRUE(t.send(CByteArray(third.begin() + 4, third.end())));
    CByteArray expected = tcpFrame(1, bytes({1, 4, 2, 0x12, 0x34}));
    for (const CByteArray& part : {tcpFrame(2, write6Pdu(1, 100, 7)), tcpFrame(3, bytes({1, 4, 2, 0, 7}))})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(t.receive(expected.size()), expected);

    // Another client alongside; a client sending something that is not
    // Modbus TCP is dropped, the others stay.
    RawLine other = RawLine::tcp(tcp.port());
    RawLine junk = RawLine::tcp(tcp.port());
    // A well-formed read except for the protocol identifier, 7, which must be 0 in Modbus TCP.
    ASSERT_TRUE(junk.send(bytes({0, 0, 0, 7, 0, 6, 1, 4, 0, 0, 0, 1})));
    EXPECT_TRUE(junk.closedByPeer(2s));
    ASSERT_TRUE(other.send(tcpFrame(9, readPdu(1, 0, 1))));
    EXPECT_EQ(other.receive(11), tcpFrame(9, bytes({1, 4, 2, 0x12, 0x34})));
}

TEST_F(Links, SlaveSideSurvivesClientsComingAndGoing)
{
    // The link is started once by the fixture, while each pass opens the device anew; the previous
    // line goes out of scope at the end of its pass.
    for (int i = 0; i < 3; ++i) {
        RawLine r = RawLine::tty(rtu.devicePath());
        ASSERT_TRUE(r.isOpen());
        ASSERT_TRUE(r.send(rtuFrame(readPdu(1, 0, 1))));
        EXPECT_EQ(r.receive(7), rtuFrame(bytes({1, 4, 2, 0x12, 0x34}))) << "client " << i;
    }
}

TEST(LinkLifetime, StartStopRestart)
{
    SimRelay relay;
    relay.define(0, 1, Access::ReadOnly, 5);
    SimTcpLink tcp(relay);
    SimSerialLink rtu(relay, SerialFraming::Rtu);
    // The second round shows that the same link objects can be started again after a stop.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(tcp.start(0));
        ASSERT_TRUE(rtu.start());
        EXPECT_TRUE(tcp.isRunning());
        EXPECT_NE(tcp.port(), 0);
        // Searching from position 0 backwards can match at the start alone, so this is a prefix
        // test.
        EXPECT_EQ(rtu.devicePath().rfind("/dev/pts/", 0), 0u) << rtu.devicePath();
        RawLine t = RawLine::tcp(tcp.port());
        ASSERT_TRUE(t.send(tcpFrame(0, readPdu(1, 0, 1))));
        EXPECT_EQ(t.receive(11), tcpFrame(0, bytes({1, 4, 2, 0, 5})));
        // Stopping with a client connected closes it.
        tcp.stop();
        rtu.stop();
        EXPECT_FALSE(tcp.isRunning());
        EXPECT_TRUE(rtu.devicePath().empty());
        EXPECT_TRUE(t.closedByPeer(1s));
    }
}

TEST(LinkLifetime, StopDuringALateReplyReturnsPromptly)
{
    SimRelay relay;
    relay.define(0, 1, Access::ReadOnly, 5);
    Fault f;
    f.kind = FaultKind::Delay;
    f.delayMs = 60000;
    relay.addFault(f);
    // Held by pointer so that the test can destroy the link at a chosen moment and time it.
    auto tcp = std::make_unique<SimTcpLink>(relay);
    ASSERT_TRUE(tcp->start(0));
    RawLine t = RawLine::tcp(tcp->port());
    ASSERT_TRUE(t.send(tcpFrame(0, readPdu(1, 0, 1))));
    // Makes sure the reply is already being held back when the link is destroyed.
    ASSERT_TRUE(relay.waitForRequests(1, 2s));
    const auto t0 = std::chrono::steady_clock::now();
    // Destroys the link without calling stop() first, so the destructor itself must cut the
    // 60-second delay short.
    tcp.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);
}

TEST(LinkLifetime, BusyPortIsReported)
{
    SimRelay relay;
    SimTcpLink first(relay);
    ASSERT_TRUE(first.start(0));
    SimTcpLink second(relay);
    // The first link is still running and holds the port, so the start must fail, give a reason
    // and leave the second link stopped.
    EXPECT_FALSE(second.start(first.port()));
    EXPECT_FALSE(second.errorString().empty());
    EXPECT_FALSE(second.isRunning());
}

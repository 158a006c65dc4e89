/*
 * Feeds request PDUs straight into SimRelay, without a link, and checks the reply, the registers
 * and the request log. The Engine tests start from a small fixed register map and go on to unit
 * addressing, injected faults and hooks that run on reads and writes. The SimModel tests cover the
 * identity registers, the replaceable image filler and the text form of a fault. Faults, hooks and
 * register values stay in the relay between requests, so the order of the calls within a test is
 * part of what it checks.
 */
#include "SimTestUtil.h"
#include "sim/SimModel.h"
#include "sim/SimRelay.h"

#include <gtest/gtest.h>

using namespace sim;
using namespace simtest;

namespace {

class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The arguments are the first register and the number of registers. This maps 0 to 9, 100
        // to 299 and 300 to 304; 10 to 99 and everything from 305 up stay unmapped. The read-write
        // range touches the read-only one at 300, which the tests of mixed writes depend on.
        relay.define(0, 10, Access::ReadOnly, 0x1234);
        relay.define(100, 200, Access::ReadWrite);
        relay.define(300, 5, Access::ReadOnly, 7);
    }
    SimRelay relay;
};

} // namespace

TEST_F(Engine, AnswersEachRequestAsTheRelayWould)
{
    struct Case {
        const char* what;
        CByteArray request;
        CByteArray reply;
    };
    // A refusal repeats the function code with its high bit set, followed by the exception code: 4
    // becomes 0x84, 6 becomes 0x86 and 16 becomes 0x90. In these rows 1 answers an unsupported
    // function, 2 a register that is unmapped or not writable, and 3 a bad count or length. The
    // rows with 126 registers start at 100, where all of them are mapped, so the 3 comes from the
    // count alone.
    const Case cases[] = {
        {"read one", readPdu(1, 0, 1), bytes({1, 4, 2, 0x12, 0x34})},
        {"read two at the end of a range", readPdu(1, 8, 2), bytes({1, 4, 4, 0x12, 0x34, 0x12, 0x34})},
        {"read unmapped", readPdu(1, 10, 1), bytes({1, 0x84, 2})},
        {"read running into a hole", readPdu(1, 304, 2), bytes({1, 0x84, 2})},
        {"read past the address space", readPdu(1, 0xFFFF, 2), bytes({1, 0x84, 2})},
        {"read zero registers", readPdu(1, 0, 0), bytes({1, 0x84, 3})},
        {"read 126 registers", readPdu(1, 100, 126), bytes({1, 0x84, 3})},
        {"read with a stray byte", bytes({1, 4, 0, 0, 0, 1, 9}), bytes({1, 0x84, 3})},
        {"write single", write6Pdu(1, 150, 0xBEEF), write6Pdu(1, 150, 0xBEEF)},
        {"write single read-only", write6Pdu(1, 300, 1), bytes({1, 0x86, 2})},
        {"write single unmapped", write6Pdu(1, 50, 1), bytes({1, 0x86, 2})},
        {"write multiple", writePdu(1, 100, {1, 2, 3}), bytes({1, 16, 0, 100, 0, 3})},
        {"write over a read-only register", writePdu(1, 298, {1, 2, 3}), bytes({1, 0x90, 2})},
        {"write 126 registers", writePdu(1, 100, CWordArray(126, 1)), bytes({1, 0x90, 3})},
        {"write with a wrong byte count", bytes({1, 16, 0, 100, 0, 2, 3, 0, 1, 0, 2}), bytes({1, 0x90, 3})},
        {"write with data missing", bytes({1, 16, 0, 100, 0, 2, 4, 0, 1, 0}), bytes({1, 0x90, 3})},
        {"holding registers", bytes({1, 3, 0, 0, 0, 1}), bytes({1, 0x83, 1})},
    };
    // No fault is installed, so each reply, refusals included, has to be sent at once and with a
    // good checksum.
    for (const Case& c : cases) {
        const Reply r = relay.process(c.request);
        EXPECT_TRUE(r.send) << c.what;
        EXPECT_EQ(r.pdu, c.reply) << c.what;
        EXPECT_FALSE(r.corruptChecksum) << c.what;
        EXPECT_EQ(r.delayMs, 0u) << c.what;
    }
}

TEST_F(Engine, WritesOf125RegistersLandAndFailedWritesChangeNothing)
{
    CWordArray values(125);
    // Gives each register its own value, 0x100 to 0x17C, so a shifted or repeated word would show.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::uint16_t(0x100 + i);
    EXPECT_EQ(relay.process(writePdu(1, 150, values)).pdu, bytes({1, 16, 0, 150, 0, 125}));
    EXPECT_EQ(relay.registers(150, 125), values);
    // Unit, function and byte count make 3 bytes, and 125 registers make 250.
    EXPECT_EQ(relay.process(readPdu(1, 150, 125)).pdu.size(), 3u + 250u);

    // A write reaching into a read-only register stores none of its words.
    EXPECT_EQ(relay.process(writePdu(1, 297, {9, 9, 9, 9})).pdu, bytes({1, 0x90, 2}));
    // Registers 297 to 299 could have been written, yet they still hold 0, and 300 keeps its 7. A
    // write applied word by word until the refusal would have left nines behind.
    EXPECT_EQ(relay.registers(297, 4), (CWordArray{0, 0, 0, 7}));
}

TEST_F(Engine, LogsEveryRequestHeard)
{
    relay.process(readPdu(1, 0, 2));
    relay.process(writePdu(1, 100, {5, 6}));
    relay.process(write6Pdu(1, 300, 1));
    // Unit 9 is not this relay's address. The request gets no answer but is still logged.
    relay.process(readPdu(9, 0, 1));
    // A copy of the log, which is why it may be examined apart from the later clearRequests.
    const auto log = relay.requests();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].function, 4);
    EXPECT_EQ(log[0].start, 0);
    EXPECT_EQ(log[0].count, 2);
    EXPECT_TRUE(log[0].executed);
    EXPECT_EQ(log[1].function, 16);
    EXPECT_EQ(log[1].values, (CWordArray{5, 6}));
    EXPECT_EQ(log[2].exception, 2);
    EXPECT_FALSE(log[2].executed);
    EXPECT_EQ(log[3].unit, 9);
    EXPECT_FALSE(log[3].answered);
    EXPECT_EQ(relay.requestCount(), 4u);
    relay.clearRequests();
    EXPECT_TRUE(relay.requests().empty());
}

TEST_F(Engine, UnitAddressing)
{
    // Another unit on the line: silence.
    EXPECT_FALSE(relay.process(readPdu(2, 0, 1)).send);
    // Broadcast: executed, never answered.
    EXPECT_FALSE(relay.process(write6Pdu(0, 100, 42)).send);
    EXPECT_EQ(relay.registerValue(100), 42);
    relay.setUnit(2);
    EXPECT_EQ(relay.process(readPdu(2, 0, 1)).pdu, bytes({2, 4, 2, 0x12, 0x34}));
    // The reply carries the unit that was asked for, 77, and not the relay's own 2.
    relay.setAnswerAnyUnit(true);
    EXPECT_EQ(relay.process(readPdu(77, 0, 1)).pdu, bytes({77, 4, 2, 0x12, 0x34}));
    // Any unit but the broadcast; on TCP 0 is no broadcast.
    EXPECT_FALSE(relay.process(readPdu(0, 0, 1)).send);
    EXPECT_EQ(relay.process(readPdu(0, 0, 1), Link::Tcp).pdu, bytes({0, 4, 2, 0x12, 0x34}));
}

TEST_F(Engine, FaultsApplyToTheRequestsTheyMatch)
{
    // Exception 6 on the second and third write to 100..109, and nothing else.
    Fault f;
    f.kind = FaultKind::Exception;
    f.exception = 6;
    f.function = 16;
    f.first = 100;
    f.last = 109;
    f.skip = 1;
    f.count = 2;
    // Only matching requests use up skip and count. The write to 100 matches and spends the skip;
    // the write to 110 and the read do not match. The write to 95 to 100 matches because it
    // overlaps the range in one register, and gets the first exception. The write to 109 gets the
    // second, after which the fault is gone and the same write succeeds.
    relay.addFault(f);
    EXPECT_EQ(relay.process(writePdu(1, 100, {1})).pdu, bytes({1, 16, 0, 100, 0, 1}));
    EXPECT_EQ(relay.process(writePdu(1, 110, {1})).pdu, bytes({1, 16, 0, 110, 0, 1}));   // outside
    EXPECT_EQ(relay.process(readPdu(1, 100, 1)).pdu, bytes({1, 4, 2, 0, 1}));            // other function
    EXPECT_EQ(relay.process(writePdu(1, 95, {2, 2, 2, 2, 2, 2})).pdu, bytes({1, 0x90, 6}));   // overlaps
    EXPECT_EQ(relay.registerValue(100), 1) << "a faulted request is not executed";
    EXPECT_EQ(relay.process(writePdu(1, 109, {3})).pdu, bytes({1, 0x90, 6}));
    EXPECT_EQ(relay.faultCount(), 0u);
    EXPECT_EQ(relay.process(writePdu(1, 109, {3})).pdu, bytes({1, 16, 0, 109, 0, 1}));
}

TEST_F(Engine, EachFaultKind)
{
    // Adds a fault that is used up by one request. Delay and exception code are filled in for each
    // kind, though only the Delay and Exception cases below check them.
    auto once = [&](FaultKind kind) {
        Fault f;
        f.kind = kind;
        f.count = 1;
        f.delayMs = 250;
        f.exception = 4;
        relay.addFault(f);
    };
    once(FaultKind::NoReply);
    EXPECT_FALSE(relay.process(write6Pdu(1, 100, 5)).send);
    // NoReply drops the request before it is carried out, unlike CorruptChecksum below, where the
    // register does change and only the reply is spoilt.
    EXPECT_EQ(relay.registerValue(100), 0) << "an unheard request does nothing";

    once(FaultKind::CorruptChecksum);
    Reply r = relay.process(write6Pdu(1, 100, 5));
    EXPECT_TRUE(r.send);
    EXPECT_TRUE(r.corruptChecksum);
    EXPECT_EQ(relay.registerValue(100), 5);

    once(FaultKind::WrongUnit);
    // The data is right, but the reply to unit 1 claims to come from unit 2.
    EXPECT_EQ(relay.process(readPdu(1, 0, 1)).pdu, bytes({2, 4, 2, 0x12, 0x34}));

    once(FaultKind::Delay);
    r = relay.process(readPdu(1, 0, 1));
    // The delay is reported along with the reply, whose bytes are the usual ones.
    EXPECT_EQ(r.delayMs, 250u);
    EXPECT_EQ(r.pdu, bytes({1, 4, 2, 0x12, 0x34}));

    once(FaultKind::Exception);
    EXPECT_EQ(relay.process(readPdu(1, 0, 1)).pdu, bytes({1, 0x84, 4}));

    // Spent: plain replies again.
    r = relay.process(readPdu(1, 0, 1));
    EXPECT_EQ(r.pdu, bytes({1, 4, 2, 0x12, 0x34}));
    EXPECT_FALSE(r.corruptChecksum);

    // Always, until cleared.
    Fault always;
    always.kind = FaultKind::NoReply;
    relay.addFault(always);
    // The fault's count was left at its default, which does not run out: five requests in a row
    // stay unanswered.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(relay.process(readPdu(1, 0, 1)).send);
    relay.clearFaults();
    EXPECT_TRUE(relay.process(readPdu(1, 0, 1)).send);
}

TEST_F(Engine, HooksSeeWritesAndCanRefuseThem)
{
    std::vector<std::pair<int, int>> seen;
    // The hook runs after the new words are in the image, so it can judge them by reading register
    // 150. Returning 0 accepts the write; another value becomes the exception code, and the
    // written words are put back.
    relay.addWriteHook(150, 151, [&](SimImage& image, std::uint16_t start, std::uint16_t count) -> std::uint8_t {
        // Recorded before the decision, so the refused write appears in the list as well.
        seen.emplace_back(start, count);
        if (image.value(150) == 0xDEAD)
            return 4;
        image.set(160, image.value(150) + 1);   // a command with an effect elsewhere
        return 0;
    });
    relay.addReadHook(170, 170, [](SimImage& image, std::uint16_t, std::uint16_t) -> std::uint8_t {
        // Runs before the reply is built: the first read already returns 1 and the second returns
        // 2.
        image.set(170, image.value(170) + 1);
        return 0;
    });
    EXPECT_EQ(relay.process(write6Pdu(1, 150, 10)).pdu, write6Pdu(1, 150, 10));
    EXPECT_EQ(relay.registerValue(160), 11);
    EXPECT_EQ(relay.process(writePdu(1, 149, {0, 0xDEAD})).pdu, bytes({1, 0x90, 4}));
    EXPECT_EQ(relay.registers(149, 2), (CWordArray{0, 10})) << "a refused write is undone";
    relay.process(write6Pdu(1, 140, 1));   // outside the hook
    // The hook is given the request's own start and count, not the part that overlaps its range:
    // the second write is reported as 149 and 2, although the hook covers 150 to 151.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{150, 1}, {149, 2}}));
    EXPECT_EQ(relay.process(readPdu(1, 169, 2)).pdu, bytes({1, 4, 4, 0, 0, 0, 1}));
    EXPECT_EQ(relay.process(readPdu(1, 170, 1)).pdu, bytes({1, 4, 2, 0, 2}));
}

TEST(SimModel, IdentityRegisters)
{
    SimRelay relay;
    Identity id;
    id.typeString = "VQX-TOVA_1A";
    id.optionCode = "L1E0T2D1P1O1";
    id.firmware = "2.06";
    id.ctSecondary = 0;
    relay.withImage([&](SimImage& image) {
        setIdentity(image, id);
        defineCommandRegisters(image);
    });
    // The text takes one character per register from register 1 on: 11 for the type, 1 for the
    // underscore, 12 for the option code and 4 for the firmware, 28 in all.
    const CByteArray reply = relay.process(readPdu(1, 1, 28)).pdu;
    ASSERT_EQ(reply.size(), 3u + 56u);
    std::string text;
    for (std::size_t i = 0; i < 28; ++i) {
        // Data starts after the 3 header bytes, high byte first, so register i has its high byte
        // at 3 + 2i and its character at 4 + 2i.
        EXPECT_EQ(reply[3 + 2 * i], 0) << "high byte of register " << i + 1;
        text.push_back(char(reply[4 + 2 * i]));
    }
    EXPECT_EQ(text, std::string("VQX-TOVA_1A_L1E0T2D1P1O12.06"));
    EXPECT_EQ(relay.process(readPdu(1, 2676, 1)).pdu, bytes({1, 4, 2, 0, 0}));
    EXPECT_EQ(relay.process(write6Pdu(1, 1, 0)).pdu, bytes({1, 0x86, 2}));
    EXPECT_EQ(relay.process(write6Pdu(1, 506, 0xFF00)).pdu, write6Pdu(1, 506, 0xFF00));
    // The reply repeats the start address, 2500, as the bytes 0x09 and 0xC4.
    EXPECT_EQ(relay.process(writePdu(1, 2500, {0x12, 0x34})).pdu, bytes({1, 16, 0x09, 0xC4, 0, 2}));
}

TEST(SimModel, FillerHook)
{
    SimImage image;
    // The filler is shared by the whole program. It is emptied first so that the next check does
    // not depend on earlier tests, and again at the end so that none is left behind.
    setModelImageFiller({});
    EXPECT_FALSE(fillModelImage(image, 3));
    setModelImageFiller([](SimImage& im, int code) { im.define(4000, 1, Access::ReadOnly, std::uint16_t(code)); });
    EXPECT_TRUE(fillModelImage(image, 3));
    EXPECT_EQ(image.value(4000), 3);
    EXPECT_TRUE(image.isMapped(4000));
    setModelImageFiller({});
}

TEST(SimModel, ParseFault)
{
    struct Case {
        const char* text;
        bool ok;
        FaultKind kind;
        int count;
        int skip;
        int function;
        int first;
        int last;
        unsigned delay;
        int exception;
    };
    // The accepted texts are a kind, an argument after a colon for delay and exception, an
    // optional count after @, and then options separated by commas. Without them the count is -1,
    // the registers run from 0 to 0xFFFF and the exception is 4. A single register sets both ends,
    // so reg=506 gives 506 to 506. The rejected rows leave their other fields zero, and these are
    // not compared.
    const Case cases[] = {
        {"noreply", true, FaultKind::NoReply, -1, 0, 0, 0, 0xFFFF, 0, 4},
        {"crc@3", true, FaultKind::CorruptChecksum, 3, 0, 0, 0, 0xFFFF, 0, 4},
        {"wrong-unit,fn=4", true, FaultKind::WrongUnit, -1, 0, 4, 0, 0xFFFF, 0, 4},
        {"delay:300@1", true, FaultKind::Delay, 1, 0, 0, 0, 0xFFFF, 300, 4},
        {"exception:2,reg=60600-60724,skip=1", true, FaultKind::Exception, -1, 1, 0, 60600, 60724, 0, 2},
        {"exception:11,reg=506", true, FaultKind::Exception, -1, 0, 0, 506, 506, 0, 11},
        {"echo@2", true, FaultKind::AlterReply, 2, 0, 0, 0, 0xFFFF, 0, 4},
        {"exception", false},
        {"exception:256", false},
        {"delay", false},
        {"delay:x", false},
        {"crc:1", false},
        {"crc@0", false},
        {"crc@-1", false},
        {"crc,fn=0", false},
        {"crc,reg=9-3", false},
        {"crc,colour=red", false},
        {"crc,", false},
        {"lost", false},
        {"", false},
    };
    for (const Case& c : cases) {
        const auto f = parseFault(c.text);
        // An ASSERT, because after a mismatch the fields below could be read from an empty result.
        ASSERT_EQ(f.has_value(), c.ok) << c.text;
        if (!f)
            continue;
        EXPECT_EQ(f->kind, c.kind) << c.text;
        EXPECT_EQ(f->count, c.count) << c.text;
        EXPECT_EQ(f->skip, c.skip) << c.text;
        EXPECT_EQ(f->function, c.function) << c.text;
        EXPECT_EQ(f->first, c.first) << c.text;
        EXPECT_EQ(f->last, c.last) << c.text;
        EXPECT_EQ(f->delayMs, c.delay) << c.text;
        EXPECT_EQ(f->exception, c.exception) << c.text;
    }
}

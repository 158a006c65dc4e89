/*
 * Tests the master's request building, retry loop, reply checks, error texts and stored options
 * without a line. A read or write call runs the base class code, which calls the overridden
 * TxRxMessage once per attempt; the override keeps the request and lets a function set by the test
 * fill in the reply and result code. The master then judges that reply and either returns, tries
 * again or throws. Frames at this level hold unit, function and data, with no checksum or
 * transport header.
 */
#include "CommTestUtil.h"
#include "comm/Modbus.h"
#include "common/Archive.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>

using commtest::bytes;

namespace {

// A master whose exchange is scripted: it records each request and lets the
// test answer it.
class ScriptedModbus : public CModbus {
public:
    // When left empty, each exchange ends in kTimeOut, which the exception test below relies on.
    std::function<ModbusResultCode(const CByteArray& query, CByteArray& reply)> answer;
    std::vector<CByteArray> queries;
    // The reply length the master asked for on each attempt, at the same index as the request in
    // queries.
    std::vector<std::uint16_t> expected;

    ModbusResultCode TxRxMessage(CByteArray& query, std::uint16_t queryLength, CByteArray& reply,
                                 std::uint16_t expectedReplyLength, std::uint16_t*) override
    {
        // Only the first queryLength bytes are the request; the buffer itself may be longer.
        queries.emplace_back(query.begin(), query.begin() + queryLength);
        expected.push_back(expectedReplyLength);
        // Done before the handler runs, so a handler that leaves the reply alone still hands back
        // the expected length.
        if (reply.size() < expectedReplyLength)
            reply.resize(expectedReplyLength);
        return answer ? answer(queries.back(), reply) : modbus::kTimeOut;
    }
    bool IsActive() const override { return true; }
};

// Answers like a relay whose register r holds r + 0x100.
ModbusResultCode relayLike(const CByteArray& q, CByteArray& reply)
{
    // A read answer is unit, function, byte count and then each register with its high byte first.
    // Unit 1 asking for one register at 0 gets 01 04 02 01 00. The byte count is a single byte, so
    // this holds for up to 127 registers.
    if (q[1] == 4) {
        const int start = q[2] << 8 | q[3];
        const int count = q[4] << 8 | q[5];
        reply = {q[0], 4, std::uint8_t(count * 2)};
        for (int i = 0; i < count; ++i) {
            const int v = start + i + 0x100;
            reply.push_back(std::uint8_t(v >> 8));
            reply.push_back(std::uint8_t(v));
        }
    } else {
        // A write is confirmed by its own first six bytes: unit, function, address, and then the
        // value or the register count.
        reply.assign(q.begin(), q.begin() + 6);
    }
    return modbus::kOk;
}

} // namespace

TEST(ModbusMaster, RequestFramesAndReplyLengths)
{
    ScriptedModbus m;
    m.answer = relayLike;
    CWordArray out(125);
    EXPECT_EQ(m.ReadInputRegisters(1, 0x1234, 125, out), modbus::kOk);
    EXPECT_EQ(m.queries[0], bytes({1, 4, 0x12, 0x34, 0, 125}));
    // Three head bytes plus 125 * 2 data bytes.
    EXPECT_EQ(m.expected[0], 253);
    EXPECT_EQ(out[0], 0x1334);
    EXPECT_EQ(out[124], 0x1334 + 124);

    CWordArray values(123);
    for (int i = 0; i < 123; ++i)
        values[std::size_t(i)] = std::uint16_t(0xA000 + i);
    EXPECT_EQ(m.WriteMultipleRegisters(7, 60600, 123, values), modbus::kOk);
    const CByteArray& w = m.queries[1];
    // Seven bytes come before the data: unit, function, two for the address, two for the count and
    // the byte count 246. The address 60600 is 0xECB8.
    ASSERT_EQ(w.size(), 123u * 2 + 7);
    EXPECT_EQ(CByteArray(w.begin(), w.begin() + 9), bytes({7, 0x10, 0xEC, 0xB8, 0, 123, 246, 0xA0, 0x00}));
    // The last value is 0xA000 + 122 = 0xA07A, whose low byte 0x7A is 122.
    EXPECT_EQ(w.back(), 122);
    EXPECT_EQ(m.expected[1], 6);

    EXPECT_EQ(m.WriteSingleRegister(1, 510, 0xFF01), modbus::kOk);
    EXPECT_EQ(m.queries[2], bytes({1, 6, 0x01, 0xFE, 0xFF, 0x01}));
    EXPECT_EQ(m.expected[2], 6);
}

TEST(ModbusMaster, RetriesUntilSuccessOrAttemptsUsed)
{
    struct Case {
        std::uint16_t retries;
        int failuresBeforeSuccess;  // -1: never answers
        std::size_t exchanges;
        ModbusResultCode code;
    };
    // The retries setting counts attempts in all, not extra ones after the first. With 3, two
    // failures still leave a third attempt that succeeds, while three failures use them up.
    const Case cases[] = {
        {3, -1, 3, modbus::kTimeOut},
        {0, -1, 1, modbus::kTimeOut},  // at least one attempt
        {1, -1, 1, modbus::kTimeOut},
        {3, 1, 2, modbus::kOk},
        {3, 2, 3, modbus::kOk},
        {3, 3, 3, modbus::kTimeOut},
    };
    for (const Case& c : cases) {
        ScriptedModbus m;
        m.SetRetries(c.retries);
        int calls = 0;
        m.answer = [&](const CByteArray& q, CByteArray& reply) {
            // With one failure wanted, 0 < 1 makes the first exchange time out and 1 < 1 lets the
            // second be answered. The -1 case never reaches the counter.
            if (c.failuresBeforeSuccess < 0 || calls++ < c.failuresBeforeSuccess)
                return modbus::kTimeOut;
            return relayLike(q, reply);
        };
        // The scripted relay gives 0x100 for register 0, so a remaining 0xBEEF shows that nothing
        // was stored.
        CWordArray out(1, 0xBEEF);
        EXPECT_EQ(m.ReadInputRegisters(1, 0, 1, out), c.code) << c.retries << "/" << c.failuresBeforeSuccess;
        EXPECT_EQ(m.queries.size(), c.exchanges) << c.retries << "/" << c.failuresBeforeSuccess;
        EXPECT_EQ(out[0], c.code == modbus::kOk ? 0x100 : 0xBEEF) << "a failed read leaves out unchanged";
    }
}

TEST(ModbusMaster, MismatchedRepliesAreInvalidAndRetried)
{
    struct Case {
        const char* name;
        std::function<ModbusResultCode(ScriptedModbus&)> request;
        // Alters one byte of an otherwise correct reply, so the case is refused for that byte
        // alone.
        std::function<void(CByteArray&)> spoil;
    };
    // In the echo of a write 16, bytes 4 and 5 are the count, so 2 contradicts the 3 registers
    // sent. In the echo of a write 6 they are the value, here 6 against 5.
    const Case cases[] = {
        {"read from another unit", [](ScriptedModbus& m) { CWordArray o(2); return m.ReadInputRegisters(1, 0, 2, o); },
         [](CByteArray& r) { r[0] = 2; }},
        {"read answered by another function",
         [](ScriptedModbus& m) { CWordArray o(2); return m.ReadInputRegisters(1, 0, 2, o); },
         [](CByteArray& r) { r[1] = 3; }},
        {"write 16 echoing another count",
         [](ScriptedModbus& m) { return m.WriteMultipleRegisters(1, 100, 3, CWordArray{1, 2, 3}); },
         [](CByteArray& r) { r[5] = 2; }},
        {"write 6 echoing another value", [](ScriptedModbus& m) { return m.WriteSingleRegister(1, 100, 5); },
         [](CByteArray& r) { r[5] = 6; }},
    };
    for (const Case& c : cases) {
        ScriptedModbus m;
        m.SetRetries(3);
        m.answer = [&](const CByteArray& q, CByteArray& reply) {
            relayLike(q, reply);
            c.spoil(reply);
            return modbus::kOk;
        };
        // The exchange itself reported kOk, so this code comes from the master's own comparison of
        // reply and request. It uses up all three attempts like a time-out.
        EXPECT_EQ(c.request(m), modbus::kInvalidResponse) << c.name;
        EXPECT_EQ(m.queries.size(), 3u) << c.name;
    }
}

TEST(ModbusMaster, ExceptionsAreRetriedLikeOtherFailures)
{
    ScriptedModbus m;
    m.SetRetries(3);
    m.answer = [](const CByteArray&, CByteArray&) { return ModbusResultCode(0x8002); };
    // The exception code comes back unchanged after the last attempt.
    EXPECT_EQ(m.WriteSingleRegister(1, 1, 1), 0x8002);
    EXPECT_EQ(m.queries.size(), 3u);
}

TEST(ModbusMaster, ShortAndLongTexts)
{
    struct Case {
        ModbusResultCode code;
        const char* shortText;
        const char* longText;
    };
    // Codes without a text, such as 5 and 0x7FFF, give empty strings in both forms. From 0x8000
    // on, the short text prints the whole code in lower-case hex and the long text the code less
    // 0x8000 in decimal, so 0x800B appears as 800b and as 11.
    const Case cases[] = {
        {0, "", "Ok"},
        {1, "TIME OUT", "Time Out Error"},
        {2, "Invalid Response", "invalid returned device response"},
        {3, "CRC Error", "crc error"},
        {8, "Write Query Error", "Write communication error"},
        {9, "ReadResponse Failed", "Read communication error"},
        {10, "Port Not opened", "Comm port not opened"},
        {11, "Comm Device Lock Failed", "Critical section lock time-out error"},
        {5, "", ""},
        {0x7FFF, "", ""},
        {0x8001, "EXCEPTION ERROR : 8001", "Modbus device return an exception code 1 -Illegal Function"},
        {0x8002, "EXCEPTION ERROR : 8002", "Modbus device return an exception code 2:Illegal Register Address"},
        {0x8003, "EXCEPTION ERROR : 8003", "Modbus device return an exception code 3:Illegal Data Value"},
        {0x8004, "EXCEPTION ERROR : 8004", "Modbus device return an exception code 4:Slave Device Failure"},
        {0x8005, "EXCEPTION ERROR : 8005",
         "Modbus device return an exception code 5:Acknowledge Long Duration Command"},
        {0x8006, "EXCEPTION ERROR : 8006",
         "Modbus device return an exception code 6:Busy Servicing another long duration command"},
        {0x8007, "EXCEPTION ERROR : 8007", "Modbus device return an exception code 7:Negative Acknowledge"},
        {0x8008, "EXCEPTION ERROR : 8008", "Modbus device return an exception code 8:Invalid Report Index"},
        {0x800B, "EXCEPTION ERROR : 800b", "Modbus device return an exception code 11"},
        {0x8000, "EXCEPTION ERROR : 8000", "Modbus device return an exception code 0"},
        {0x80FF, "EXCEPTION ERROR : 80ff", "Modbus device return an exception code 255"},
    };
    ScriptedModbus m;
    for (const Case& c : cases) {
        EXPECT_EQ(ModbusShortText(c.code), QString::fromLatin1(c.shortText)) << c.code;
        EXPECT_EQ(m.ErrorMessage(c.code), QString::fromLatin1(c.longText)) << c.code;
    }
}

TEST(ModbusMaster, ThrowOnErrorAndExceptionText)
{
    ScriptedModbus m;
    CWordArray out(1);
    // No handler is set, so this read times out; by default that is only a return code.
    EXPECT_NO_THROW(m.ReadInputRegisters(1, 0, 1, out));
    m.SetThrowOnError(true);
    try {
        m.ReadInputRegisters(1, 0, 1, out);
        // Reached only when the call returns normally; without it a missing exception would pass
        // unnoticed.
        FAIL() << "no exception";
    } catch (const CModbusException& e) {
        EXPECT_EQ(e.GetCode(), 1u);
        char text[64];
        e.GetErrorMessage(text, sizeof text);
        // The message is the long text, the word error and then the code.
        EXPECT_STREQ(text, "Time Out Error error #1");
        // A size of 5 leaves room for four characters and the terminating zero.
        e.GetErrorMessage(text, 5);
        EXPECT_STREQ(text, "Time");
    }
    char text[32];
    // With code 0 the number is left out.
    CModbusException("Ok", 0).GetErrorMessage(text, sizeof text);
    EXPECT_STREQ(text, "Ok error");
}

TEST(ModbusMaster, SerializesItsOptions)
{
    ScriptedModbus m;
    m.SetRetries(3);
    m.SetErrorDelay(50);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Archive store(&buffer, Archive::Store);
    m.Serialize(store);
    // The retries take two bytes and the delay four, low byte first, with four zero bytes in
    // between; 50 is 0x32. Comparing raw bytes catches a change of order or width even when
    // storing and loading still agree with each other.
    EXPECT_EQ(buffer.data(), QByteArray::fromHex("0300" "00000000" "32000000"));

    ScriptedModbus loaded;
    // Reopening puts the position back to the start, so loading begins at the first stored byte.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    Archive load(&buffer, Archive::Load);
    loaded.Serialize(load);
    EXPECT_EQ(loaded.GetRetries(), 3);
    EXPECT_EQ(loaded.GetErrorDelay(), 50u);
}

/*
 * Checks what a register call does around its exchange with the relay: when it is refused, which
 * words it moves, which unit address goes out and what the user gets to see. An ordinary call
 * first meets the connection check, whose refusal shows a box, then the address check, whose
 * refusal logs a line; a failed exchange is logged as well. The link's flags m_bConnected,
 * m_bAutoConnect and m_bProbing steer this. UiRecorder collects boxes and lines, and the
 * simulator's request list shows whether anything was sent.
 */
#include "CommTestUtil.h"
#include "comm/RelayLink.h"
#include "sim/SimLinks.h"
#include "sim/SimRelay.h"

#include <gtest/gtest.h>

using namespace commtest;

namespace {

// The link's relay access on the real transport, over RTU on a
// pseudo-terminal to the simulated relay.
class RelayCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registers 0 to 99 hold 0x1000 plus their own address, so a value shows where it was
        // read: register 7 gives 0x1007. Registers 200 to 249 are writable, and 5000, used for
        // failing reads, is not defined.
        CWordArray image(100);
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = std::uint16_t(0x1000 + i);
        relay.define(0, image, sim::Access::ReadOnly);
        relay.define(200, 50, sim::Access::ReadWrite);
        ASSERT_TRUE(link.start()) << link.errorString();
        ASSERT_TRUE(attachRtu(m_link, link.devicePath(), 200, 3));
    }

    sim::SimRelay relay{1};
    sim::SimSerialLink link{relay, sim::SerialFraming::Rtu};
    CRelayLink m_link;
    CModbusRelayAccess& calls = m_link.Access();
    UiRecorder ui;
};

} // namespace

TEST_F(RelayCalls, RefusedWhileNotConnected)
{
    m_link.m_bConnected = false;
    // The filler value shows that a refused read leaves the caller's words alone.
    CWordArray out(5, 0xAAAA);
    EXPECT_FALSE(calls.ReadRegisters(0, 5, out, 0));
    EXPECT_FALSE(calls.WriteRegisters(200, 2, CWordArray{1, 2}, 0));
    EXPECT_FALSE(calls.WriteSingleRegister(200, 1));
    EXPECT_EQ(out, CWordArray(5, 0xAAAA));
    EXPECT_EQ(relay.requestCount(), 0u);
    const auto boxes = ui.boxes();
    ASSERT_EQ(boxes.size(), 3u);
    for (const auto& b : boxes) {
        EXPECT_EQ(b.text, "Not Connected");
        EXPECT_EQ(b.icon, ui::Icon::Stop);
    }
}

TEST_F(RelayCalls, PortSearchGoesAheadWithoutConnectionAndOnlyItsProbesLogNothing)
{
    m_link.m_bConnected = false;
    // The search flag lets a call pass without a connection, while the probing flag silences its
    // failures. The test starts with both and later drops only the second.
    m_link.m_bAutoConnect = true;
    m_link.m_bProbing = true;
    CWordArray out(2);
    EXPECT_TRUE(calls.ReadRegisters(3, 2, out, 0));
    EXPECT_EQ(out, (CWordArray{0x1003, 0x1004}));
    EXPECT_FALSE(calls.ReadRegisters(5000, 2, out, 0));
    EXPECT_TRUE(ui.lines().empty());
    EXPECT_TRUE(ui.boxes().empty());

    // The search setting alone does not hide a failure.
    m_link.m_bProbing = false;
    EXPECT_FALSE(calls.ReadRegisters(5000, 2, out, 0));
    ASSERT_EQ(ui.lines().size(), 1u);
    EXPECT_TRUE(ui.lines()[0].error);
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(RelayCalls, ReadFillsTheCallersArrayAtTheOffset)
{
    CWordArray out(20, 0xAAAA);
    // Offset 10 with five words fills elements 10 to 14; element 12, for example, gets register 9,
    // which holds 0x1009.
    ASSERT_TRUE(calls.ReadRegisters(7, 5, out, 10));
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i], i >= 10 && i < 15 ? 0x1007 + (i - 10) : 0xAAAA) << i;

    // An array too small for offset + count is refused before any exchange.
    relay.clearRequests();
    // 16 + 5 = 21 is one more than the 20 elements. A negative offset and a four-word source for
    // five registers are refused too.
    EXPECT_FALSE(calls.ReadRegisters(0, 5, out, 16));
    EXPECT_FALSE(calls.ReadRegisters(0, 5, out, -1));
    EXPECT_FALSE(calls.WriteRegisters(200, 5, CWordArray(4), 0));
    EXPECT_EQ(relay.requestCount(), 0u);
}

TEST_F(RelayCalls, WritesTakeTheWordsAtTheOffsetAndLogTheirFailures)
{
    const CWordArray in{9, 9, 0x0102, 0x0304, 0x0506};
    // Offset 2 passes over the two nines, so 0x0102 lands in register 210.
    EXPECT_TRUE(calls.WriteRegisters(210, 3, in, 2));
    EXPECT_EQ(relay.registers(210, 3), (CWordArray{0x0102, 0x0304, 0x0506}));
    EXPECT_TRUE(calls.WriteSingleRegister(249, 0xFF00));
    EXPECT_EQ(relay.registerValue(249), 0xFF00);
    EXPECT_TRUE(ui.lines().empty());
    EXPECT_FALSE(calls.WriteSingleRegister(10, 1)) << "read-only";
    EXPECT_FALSE(calls.WriteRegisters(10, 1, in, 0));
    ASSERT_EQ(ui.lines().size(), 2u);
    for (const auto& line : ui.lines()) {
        EXPECT_TRUE(line.error);
        EXPECT_TRUE(line.text.startsWith("EXCEPTION ERROR : 80")) << line.text.toStdString();
    }
}

TEST_F(RelayCalls, FailedReadsLogTheShortText)
{
    CWordArray out(2);
    EXPECT_FALSE(calls.ReadRegisters(5000, 2, out, 0));
    ASSERT_EQ(ui.lines().size(), 1u);
    EXPECT_EQ(ui.lines()[0].text, "EXCEPTION ERROR : 8002");
    EXPECT_TRUE(ui.lines()[0].error);

    ui.clear();
    sim::Fault silent;
    silent.kind = sim::FaultKind::NoReply;
    relay.addFault(silent);
    EXPECT_FALSE(calls.ReadRegisters(0, 2, out, 0));
    EXPECT_EQ(ui.count("TIME OUT"), 4) << "three from the transport, one from the read call";
}

TEST_F(RelayCalls, OnlyTheLowByteOfARelayUnitAddressGoesOut)
{
    // With an answer for any unit, a wrong address does not end in a time-out, and the recorded
    // unit decides the test.
    relay.setAnswerAnyUnit(true);
    // 257 is 0x101, whose low byte is 1; 0x1F7 further down is 503 and goes out as 0xF7, which is
    // 247.
    m_link.m_nUnitAddress = 257;
    CWordArray out(1);
    EXPECT_TRUE(calls.ReadRegisters(0, 1, out, 0));
    m_link.m_nUnitAddress = 0x1F7;
    EXPECT_TRUE(calls.WriteSingleRegister(200, 5));
    EXPECT_TRUE(calls.WriteSingleRegisterUnrefused(201, 6));
    const auto requests = relay.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].unit, 1);
    EXPECT_EQ(requests[1].unit, 247);
    EXPECT_EQ(requests[2].unit, 247);
    EXPECT_TRUE(ui.lines().empty());
}

TEST_F(RelayCalls, AnAddressThatIsNoRelaysSendsNothing)
{
    relay.setAnswerAnyUnit(true);
    struct Case {
        int address;
        bool connected;
        bool search;
        const char* line;  // null: "Not Connected" refuses instead
    };
    // The low byte is checked, not the whole number: 256 becomes 0 and 0x1FE becomes 254, both
    // outside 1 to 247. The last case has a bad address too, but with neither connection nor
    // search the connection check answers first.
    const Case cases[] = {
        {0, true, false, "<= Unit address 0 is not a relay address (1 to 247)."},
        {248, true, false, "<= Unit address 248 is not a relay address (1 to 247)."},
        {256, true, false, "<= Unit address 0 is not a relay address (1 to 247)."},
        {0x1FE, false, true, "<= Unit address 254 is not a relay address (1 to 247)."},
        {0, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        ui.clear();
        m_link.m_nUnitAddress = c.address;
        m_link.m_bConnected = c.connected;
        m_link.m_bAutoConnect = c.search;
        CWordArray out(2, 0xAAAA);
        EXPECT_FALSE(calls.ReadRegisters(0, 2, out, 0));
        EXPECT_FALSE(calls.WriteRegisters(200, 2, CWordArray{1, 2}, 0));
        EXPECT_FALSE(calls.WriteSingleRegister(200, 1));
        EXPECT_EQ(out, CWordArray(2, 0xAAAA));
        if (c.line) {
            EXPECT_EQ(ui.count(QString::fromLatin1(c.line)), 3);
            EXPECT_TRUE(ui.lines()[0].error);
            EXPECT_TRUE(ui.boxes().empty());
        } else {
            EXPECT_TRUE(ui.lines().empty());
            EXPECT_EQ(ui.boxes().size(), 3u);
        }
    }
    EXPECT_EQ(relay.requestCount(), 0u);
}

TEST_F(RelayCalls, TheUnrefusedWriteGoesOutUnconnectedAndLogsItsFailure)
{
    m_link.m_bConnected = false;
    // WriteSingleRegister would stop at the connection check here; this variant goes out with the
    // flag down and shows no box.
    EXPECT_TRUE(calls.WriteSingleRegisterUnrefused(249, 0xFF00));
    EXPECT_EQ(relay.registerValue(249), 0xFF00);
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_TRUE(ui.lines().empty());

    EXPECT_FALSE(calls.WriteSingleRegisterUnrefused(10, 1)) << "read-only";
    ASSERT_EQ(ui.lines().size(), 1u);
    EXPECT_TRUE(ui.lines()[0].text.startsWith("EXCEPTION ERROR : 80")) << ui.lines()[0].text.toStdString();

    // A cancelled job sends it no more.
    relay.clearRequests();
    // The job cancels itself before the call, so the write is dropped because of the job's state,
    // without reaching the wire.
    const JobPtr job = m_link.Post([&](CJob& j) {
        j.Cancel();
        return calls.WriteSingleRegisterUnrefused(249, 1);
    });
    AwaitJob(*job);
    EXPECT_FALSE(job->Succeeded());
    EXPECT_EQ(relay.requestCount(), 0u);
}

#include "CommTestUtil.h"
#include "comm/CommPort.h"
#include "comm/LocalModbus2.h"
#include "comm/ModbusRelayAccess.h"
#include "sim/SimLinks.h"
#include "sim/SimRelay.h"

#include <gtest/gtest.h>

using namespace commtest;

namespace {

// The relay-access calls on the real transport, over RTU on a pseudo-terminal
// to the simulated relay.
class RelayCalls : public ::testing::Test {
protected:
    void SetUp() override
    {
        CWordArray image(100);
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = std::uint16_t(0x1000 + i);
        relay.define(0, image, sim::Access::ReadOnly);
        relay.define(200, 50, sim::Access::ReadWrite);
        ASSERT_TRUE(link.start()) << link.errorString();
        ASSERT_TRUE(port.Open(QString::fromStdString(link.devicePath()), 115200, 'N', 8, 1));
        ApplyCommTimeouts(port, modbus, CommLineTimes{}, 200);
        modbus.SetSerialPortHandle();
        modbus.SetFramingMode(modbus::kRtu);
        modbus.SetRetries(3);
        calls.m_nUnitAddress = 1;
        calls.m_bConnected = true;
    }
    void TearDown() override
    {
        modbus.ClearPortHandle();
        port.Close();
    }

    sim::SimRelay relay{1};
    sim::SimSerialLink link{relay, sim::SerialFraming::Rtu};
    CCommPort port;
    CLocalModbus2 modbus{&port};
    CModbusRelayAccess calls{modbus};
    UiRecorder ui;
};

} // namespace

TEST_F(RelayCalls, RefusedWhileNotConnected)
{
    calls.m_bConnected = false;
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
    calls.m_bConnected = false;
    calls.m_bAutoConnect = true;
    calls.m_bProbing = true;
    CWordArray out(2);
    EXPECT_TRUE(calls.ReadRegisters(3, 2, out, 0));
    EXPECT_EQ(out, (CWordArray{0x1003, 0x1004}));
    EXPECT_FALSE(calls.ReadRegisters(5000, 2, out, 0));
    EXPECT_TRUE(ui.lines().empty());
    EXPECT_TRUE(ui.boxes().empty());

    // The search setting alone does not hide a failure.
    calls.m_bProbing = false;
    EXPECT_FALSE(calls.ReadRegisters(5000, 2, out, 0));
    ASSERT_EQ(ui.lines().size(), 1u);
    EXPECT_TRUE(ui.lines()[0].error);
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(RelayCalls, ReadFillsTheCallersArrayAtTheOffset)
{
    CWordArray out(20, 0xAAAA);
    ASSERT_TRUE(calls.ReadRegisters(7, 5, out, 10));
    for (std::size_t i = 0; i < out.size(); ++i)
        EXPECT_EQ(out[i], i >= 10 && i < 15 ? 0x1007 + (i - 10) : 0xAAAA) << i;

    // An array too small for offset + count is refused before any exchange.
    relay.clearRequests();
    EXPECT_FALSE(calls.ReadRegisters(0, 5, out, 16));
    EXPECT_FALSE(calls.ReadRegisters(0, 5, out, -1));
    EXPECT_FALSE(calls.WriteRegisters(200, 5, CWordArray(4), 0));
    EXPECT_EQ(relay.requestCount(), 0u);
}

TEST_F(RelayCalls, WritesTakeTheWordsAtTheOffsetAndLogTheirFailures)
{
    const CWordArray in{9, 9, 0x0102, 0x0304, 0x0506};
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

TEST_F(RelayCalls, OnlyTheLowByteOfTheUnitAddressGoesOut)
{
    relay.setAnswerAnyUnit(true);
    calls.m_nUnitAddress = 256;
    CWordArray out(1);
    EXPECT_TRUE(calls.ReadRegisters(0, 1, out, 0));
    calls.m_nUnitAddress = 0x1FE;
    EXPECT_TRUE(calls.WriteSingleRegister(200, 5));
    const auto requests = relay.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].unit, 0);
    EXPECT_EQ(requests[1].unit, 0xFE);
}

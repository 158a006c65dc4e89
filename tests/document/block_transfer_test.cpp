#include "document/TcpRelay.h"
#include "model/RegBlock.h"
#include "support/UiRecorder.h"
#include "sim/SimLinks.h"
#include "sim/SimRelay.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// 300 ints on consecutive registers from 1000, then, past a gap at 1300, a
// double at scale 0.01 and an int that goes out negative.
class WideBlock : public CRegBlock {
public:
    WideBlock()
    {
        for (int i = 0; i < 300; ++i)
            AddInt(QStringLiteral("I%1").arg(i), ints[i], 1000 + i);
        AddDouble(QStringLiteral("D"), ratio, 1301, 0.01);
        AddInt(QStringLiteral("N"), negative, 1302);
    }
    int ints[300] = {};
    double ratio = 0;
    int negative = 0;
};

std::vector<std::pair<int, int>> runsOf(const sim::SimRelay& relay, std::uint8_t function)
{
    std::vector<std::pair<int, int>> runs;
    for (const sim::Request& r : relay.requests())
        if (r.function == function)
            runs.emplace_back(r.start, r.count);
    return runs;
}

} // namespace

// The whole path a block takes: runs of at most 125 registers through the
// program's Modbus client to the simulated relay over loopback TCP.
TEST(BlockTransfer, RunsOf125ReachTheSimulatedRelayAndComeBack)
{
    UiRecorder ui;
    sim::SimRelay relay;
    relay.define(1000, 300, sim::Access::ReadWrite);
    relay.define(1301, 2, sim::Access::ReadWrite);
    sim::SimTcpLink link(relay);
    ASSERT_TRUE(link.start()) << link.errorString();
    TcpRelay master(link.port());
    ASSERT_TRUE(master.isOpen());

    WideBlock out;
    for (int i = 0; i < 300; ++i)
        out.ints[i] = 7 * i + 1;
    out.ratio = 0.29;
    out.negative = -1;
    ASSERT_TRUE(out.WriteToRelay(master));

    const std::vector<std::pair<int, int>> runs{{1000, 125}, {1125, 125}, {1250, 50}, {1301, 2}};
    EXPECT_EQ(runsOf(relay, 16), runs);
    EXPECT_EQ(relay.registerValue(1000), 1);
    EXPECT_EQ(relay.registerValue(1299), 7 * 299 + 1);
    EXPECT_EQ(relay.registerValue(1301), 29);
    EXPECT_EQ(relay.registerValue(1302), 65535);

    WideBlock in;
    ASSERT_TRUE(in.ReadFromRelay(master));
    EXPECT_EQ(runsOf(relay, 4), runs);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(in.ints[i], 7 * i + 1) << i;
    EXPECT_DOUBLE_EQ(in.ratio, 0.29);
    EXPECT_EQ(in.negative, 65535);  // read back unsigned
    EXPECT_TRUE(ui.lines().empty());
}

TEST(BlockTransfer, RefusedRunStopsTheBlockAndKeepsLaterValues)
{
    UiRecorder ui;
    sim::SimRelay relay;
    relay.define(1000, 300, sim::Access::ReadWrite, 5);  // 1301 and 1302 are not there
    sim::SimTcpLink link(relay);
    ASSERT_TRUE(link.start()) << link.errorString();
    TcpRelay master(link.port());
    ASSERT_TRUE(master.isOpen());

    WideBlock in;
    in.ratio = 1.5;
    EXPECT_FALSE(in.ReadFromRelay(master));
    EXPECT_EQ(in.ints[299], 5);     // runs before the refused one were taken
    EXPECT_EQ(in.ratio, 1.5);       // the refused run's values stay
    ASSERT_EQ(ui.lines().size(), 1u);
    EXPECT_EQ(ui.lines()[0].text, QStringLiteral("EXCEPTION ERROR : 8002"));
    EXPECT_TRUE(ui.lines()[0].error);
}

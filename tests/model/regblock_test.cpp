/*
 * Checks how register blocks convert values to 16-bit words, group them into relay requests and
 * store them in an archive. TestBlock binds integers to given addresses, and RecordingRelay
 * answers from a register map while noting every block request, so the tests can compare the exact
 * runs as well as the values. Transfers go run by run in entry order and stop at the first
 * failure. Serialization takes a separate path that uses the values themselves, not their register
 * words.
 */
#include "comm/RelayAccess.h"
#include "common/Archive.h"
#include "model/RegBlock.h"

#include "support/UiRecorder.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// Records every request and serves a plain register image.
class RecordingRelay : public RelayAccess {
public:
    // Reading an address that was never set yields 0 and adds it to the map.
    std::map<int, std::uint16_t> regs;
    // Start and count of each request. They are noted before the failure check, so a refused
    // request is listed as well.
    std::vector<std::pair<int, int>> reads, writes;
    // Reads and writes count together, and -1 turns failures off. With 1, the first request
    // succeeds and the second fails.
    int failAfter = -1;  // requests that succeed before one fails

    bool ReadRegisters(int start, int count, CWordArray& out, int off) override
    {
        reads.emplace_back(start, count);
        if (failAfter >= 0 && int(reads.size() + writes.size()) > failAfter)
            return false;
        for (int i = 0; i < count; ++i)
            out[size_t(off + i)] = regs[start + i];
        return true;
    }
    bool WriteRegisters(int start, int count, const CWordArray& in, int off) override
    {
        writes.emplace_back(start, count);
        if (failAfter >= 0 && int(reads.size() + writes.size()) > failAfter)
            return false;
        for (int i = 0; i < count; ++i)
            regs[start + i] = in[size_t(off + i)];
        return true;
    }
    // Neither logged nor counted towards failAfter; it only updates the image.
    bool WriteSingleRegister(int reg, std::uint16_t v) override
    {
        regs[reg] = v;
        return true;
    }
};

class TestBlock : public CRegBlock {
public:
    explicit TestBlock(const std::vector<int>& addresses)
    {
        // Sized before any AddInt, because the entries refer to the vector's elements and a later
        // reallocation would leave them pointing at freed memory.
        ints.resize(addresses.size());
        for (size_t i = 0; i < addresses.size(); ++i)
            AddInt(QString("I%1").arg(i), ints[i], addresses[i]);
    }
    std::vector<int> ints;
};

} // namespace

TEST(RegEntry, WordConversionsAreDefinedForEveryValue)
{
    // The word is (value - offset) / scale, so 15 with scale 0.5 and offset 5 gives 20. Values
    // outside 16 bits keep their low word: 70000 - 65536 = 4464. A scale of 0 gives 0 instead of a
    // division by zero.
    struct IntCase {
        int value;
        double scale, offset;
        std::uint16_t word;
    } intCases[] = {{-1, 1, 0, 65535}, {70000, 1, 0, 4464}, {15, 0.5, 5, 20}, {0, 0, 0, 0}};
    for (const auto& c : intCases) {
        int v = c.value;
        CRegInt e("x", &v, 1, c.scale, c.offset);
        EXPECT_EQ(e.ToRegister(), c.word) << c.value;
    }
    // 0.29 / 0.01 comes out as 28.999999999999996 in binary, and plain truncation would send 28.
    // True fractions are still cut: 12.99 / 0.1 is 129.9 and gives 129. Huge values and NaN have
    // fixed results too, where a bare cast to an integer would be undefined.
    struct DoubleCase {
        double value, scale;
        std::uint16_t word;
    } dblCases[] = {{0.29, 0.01, 29}, {0.7, 0.1, 7}, {12.99, 0.1, 129}, {-0.01, 0.01, 65535},
                    {1e300, 1, 65535}, {std::nan(""), 1, 0}};
    for (const auto& c : dblCases) {
        double v = c.value;
        CRegDouble e("x", &v, 1, c.scale);
        EXPECT_EQ(e.ToRegister(), c.word) << c.value;
    }
    // Words are read as unsigned, so a value of -1 written to the relay comes back as 65535. The
    // same holds for 40000, which a signed reading would make negative.
    int i = 0;
    CRegInt ri("x", &i, 1);
    const std::uint16_t w = 65535;
    ri.FromRegister(&w);
    EXPECT_EQ(i, 65535);
    double d = 0;
    CRegDouble rd("x", &d, 1, 0.001);
    const std::uint16_t w2 = 40000;
    rd.FromRegister(&w2);
    EXPECT_DOUBLE_EQ(d, 40.0);
    // Rounding goes to the nearest decimal, with -2.345 moving away from zero, and repairs
    // quotients such as the one of 0.29 / 0.01.
    EXPECT_EQ(RoundToDecimals(-2.345, 2), -2.35);
    EXPECT_EQ(RoundToDecimals(28.999999999999996, 4), 29.0);
}

TEST(RegBlock, RunsFollowConsecutiveAddressesUpTo125)
{
    std::vector<int> consecutive(300);
    for (int i = 0; i < 300; ++i)
        consecutive[size_t(i)] = 1000 + i;
    // A run grows only while the next address is exactly one higher and it holds fewer than 125
    // registers. Gaps, repeated addresses and descending ones start a new run, so 300 registers in
    // a row take 125 + 125 + 50.
    struct Case {
        std::vector<int> addresses;
        std::vector<std::pair<int, int>> runs;
    } cases[] = {
        {consecutive, {{1000, 125}, {1125, 125}, {1250, 50}}},
        {{100, 101, 103}, {{100, 2}, {103, 1}}},
        {{7, 7}, {{7, 1}, {7, 1}}},
        {{5, 4}, {{5, 1}, {4, 1}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        TestBlock b(c.addresses);
        RecordingRelay relay;
        EXPECT_TRUE(b.ReadFromRelay(relay));
        EXPECT_EQ(relay.reads, c.runs);
        EXPECT_TRUE(b.WriteToRelay(relay));
        EXPECT_EQ(relay.writes, c.runs);
    }
}

TEST(RegBlock, NonTransferEntriesNeitherBreakRunsNorMove)
{
    TestBlock b({10, 99, 11});
    // The flag value 2 takes the entry out of the transfer. The const_cast is needed because
    // entries() gives read-only access.
    const_cast<CRegEntry&>(*b.entries()[1]).m_nFlags = 2;
    RecordingRelay relay;
    relay.regs = {{10, 1}, {11, 2}, {99, 9}};
    ASSERT_TRUE(b.ReadFromRelay(relay));
    // Addresses 10 and 11 are still joined although entry 99 stands between them, and the word 9
    // offered for 99 is not taken.
    EXPECT_EQ(relay.reads, (std::vector<std::pair<int, int>>{{10, 2}}));
    EXPECT_EQ(b.ints, (std::vector<int>{1, 0, 2}));
}

TEST(RegBlock, FailedRunStopsTransferAndKeepsLaterValues)
{
    // 130 registers need two runs, 0 to 124 and 125 to 129. The second fails, so index 124 has its
    // new value while 125 keeps the -5 set beforehand.
    std::vector<int> addresses(130);
    for (int i = 0; i < 130; ++i)
        addresses[size_t(i)] = i;
    TestBlock b(addresses);
    for (int& v : b.ints)
        v = -5;
    RecordingRelay relay;
    for (int i = 0; i < 130; ++i)
        relay.regs[i] = std::uint16_t(i);
    relay.failAfter = 1;
    EXPECT_FALSE(b.ReadFromRelay(relay));
    EXPECT_EQ(b.ints[124], 124);
    EXPECT_EQ(b.ints[125], -5);
}

TEST(RegBlock, SerializeRoundTripsValuesOnly)
{
    // The archive holds 4 + 8 + 4 = 16 bytes, with no names or addresses. The values are stored at
    // full width, so -7 keeps its sign, which a register word would lose.
    class Mixed : public CRegBlock {
    public:
        Mixed()
        {
            AddInt("a", a, 1);
            AddDouble("b", b, 2, 0.01);
            AddInt("c", c, 3);
        }
        int a = -7, c = 65535;
        double b = 0.29;
    } out, in;
    in.a = in.c = 0;
    in.b = 0;
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    Archive st(&buf, Archive::Store);
    out.Serialize(st);
    EXPECT_EQ(buf.data().size(), out.SerializedSize());
    EXPECT_EQ(out.SerializedSize(), 16);
    // The buffer has to be closed before it can be opened in another mode, and reopening puts the
    // position back to the start.
    buf.close();
    buf.open(QIODevice::ReadOnly);
    Archive ld(&buf, Archive::Load);
    in.Serialize(ld);
    EXPECT_EQ(in.a, -7);
    EXPECT_EQ(in.b, 0.29);
    EXPECT_EQ(in.c, 65535);
}

TEST(RegBlock, AddressWindowLimitsTheTransfer)
{
    TestBlock b({10, 11, 12, 13, 50, 51});
    // Both limits are inclusive and cut through runs: 12 to 50 takes 12, 13 and 50. A window
    // without entries counts as success and sends nothing.
    struct Case {
        int low, high;
        std::vector<std::pair<int, int>> runs;
    } cases[] = {
        {0, 65535, {{10, 4}, {50, 2}}},
        {11, 12, {{11, 2}}},
        {12, 50, {{12, 2}, {50, 1}}},
        {60, 70, {}},
    };
    for (const Case& c : cases) {
        RecordingRelay relay;
        EXPECT_TRUE(b.ReadRegisterRange(c.low, c.high, relay));
        EXPECT_EQ(relay.reads, c.runs) << c.low << ".." << c.high;
        EXPECT_TRUE(b.WriteRegisterRange(c.low, c.high, relay));
        EXPECT_EQ(relay.writes, c.runs) << c.low << ".." << c.high;
    }
}

TEST(RegBlock, FailedWriteStopsAtOnce)
{
    // The runs would be 1-2, 5 and 9. The write of 5 is refused, so 9 is not requested and 5 is
    // absent from the image.
    TestBlock b({1, 2, 5, 9});
    RecordingRelay relay;
    relay.failAfter = 1;
    EXPECT_FALSE(b.WriteToRelay(relay));
    EXPECT_EQ(relay.writes, (std::vector<std::pair<int, int>>{{1, 2}, {5, 1}}));
    EXPECT_EQ(relay.regs.count(5), 0u);
}

TEST(RegBlock, AnEmptyBlockSucceedsWithoutAnExchange)
{
    RecordingRelay relay;
    TestBlock empty({});
    EXPECT_TRUE(empty.ReadFromRelay(relay));
    EXPECT_TRUE(empty.WriteToRelay(relay));
    EXPECT_TRUE(relay.reads.empty());
    EXPECT_TRUE(relay.writes.empty());

    TestBlock one({3});
    relay.regs[3] = 42;
    EXPECT_TRUE(one.ReadFromRelay(relay));
    EXPECT_EQ(one.ints[0], 42);
}

namespace {

class ThreeValues : public CRegBlock {
public:
    ThreeValues()
    {
        // The order of these calls is the order in the file: a 4-byte integer, an 8-byte double
        // and another 4-byte integer.
        AddInt("a", a, 1);
        AddDouble("b", b, 2);
        AddInt("c", c, 3);
    }
    int a = 0, c = 0;
    double b = 0;
};

} // namespace

TEST(RegBlock, ShortFileReportsEachMissingValueAndKeepsIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("short.vxs");
    {
        // The inner scope closes the file, so its bytes are on disk before it is opened again for
        // loading.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        Archive ar(&f, Archive::Store);
        // Eight bytes in all: a is complete, b has only half its bytes and c has none.
        ar.writeI32(-9);
        ar.writeU32(0);  // half of the double
    }
    ThreeValues in;
    in.b = 1.5;
    in.c = 77;
    UiRecorder ui;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    Archive ar(&f, Archive::Load);
    in.Serialize(ar);
    EXPECT_EQ(in.a, -9);
    EXPECT_EQ(in.b, 1.5);
    EXPECT_EQ(in.c, 77);
    // One box each for b and c: loading goes on after the first missing value instead of giving
    // up.
    ASSERT_EQ(ui.boxes().size(), 2u);
    EXPECT_TRUE(ui.boxes()[0].text.contains("end of file")) << ui.boxes()[0].text.toStdString();
    EXPECT_TRUE(ui.boxes()[0].text.contains("short.vxs"));
}

TEST(RegBlock, FailedStoreReachesTheCaller)
{
    ThreeValues out;
    // A device opened for reading refuses the write. Unlike a short file on loading, this error
    // must leave Serialize as an exception, so the caller learns that the data was not saved.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    Archive ar(&readOnly, Archive::Store);
    UiRecorder ui;
    EXPECT_THROW(out.Serialize(ar), ArchiveError);
}

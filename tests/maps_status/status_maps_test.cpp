/*
 * Pins which registers the status and production blocks read for a given device code, firmware and
 * option set, and how the returned words land in their fields. Each test builds a context,
 * constructs blocks from it, and then inspects their entries or fields, or runs ReadFromRelay
 * against an in-memory relay. That relay logs the start and count of each read and supplies the
 * words used to check scaling and bit unpacking.
 */
#include "comm/RelayAccess.h"
#include "model/maps/StatusBlocks.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using Runs = std::vector<std::pair<int, int>>;

// Serves every register as its own address + offset and records each request.
class ImageRelay : public RelayAccess {
public:
    std::map<int, std::uint16_t> image;
    Runs reads;
    // off shifts the destination, not the register: start 1500 with off 4 puts register 1500 in
    // out[4]. The log grows across calls and keeps their order.
    bool ReadRegisters(int start, int count, CWordArray& out, int off) override
    {
        reads.emplace_back(start, count);
        for (int i = 0; i < count; ++i) {
            auto it = image.find(start + i);
            // A register absent from the image answers 1, not 0, so a test that needs clear bits
            // must list the register with 0.
            out[size_t(off + i)] = it == image.end() ? 1 : it->second;
        }
        return true;
    }
    bool WriteRegisters(int, int, const CWordArray&, int) override { return true; }
    bool WriteSingleRegister(int, std::uint16_t) override { return true; }
};

ModelContext ctxOf(int code, const char* firmware = "2.0", const char* optP = "", const char* optO = "")
{
    ModelContext ctx;
    ctx.m_nDeviceCode = code;
    ctx.m_strFirmwareVersion = firmware;
    ctx.m_strOptionP = optP;
    ctx.m_strOptionO = optO;
    return ctx;
}

template <class Block>
Runs runsOf(Block& block)
{
    // A fresh relay per call keeps earlier reads out of the result.
    ImageRelay relay;
    EXPECT_TRUE(block.ReadFromRelay(relay));
    return relay.reads;
}

} // namespace

TEST(StatusMap, LayoutsCountsAndRunsPerModel)
{
    // Runs are compared in request order, which need not ascend: the packed dual-feeder map reads
    // 1520 before 1501. Where runs are given, their counts add up to entries, as in 1 + 2 + 19 =
    // 22. Firmware counts as a number, so 1.09 stays individual, 1.10 equals 1.1 and is packed,
    // and abc is treated like old firmware.
    struct Case {
        ModelContext ctx;
        CInfoStatus::Layout layout;
        int entries;
        Runs runs;
    } cases[] = {
        {ctxOf(6), CInfoStatus::Layout::Individual, 62,
         {{1500, 4}, {1550, 4}, {1580, 8}, {1600, 4}, {1605, 1}, {1650, 24}, {1676, 10}, {1720, 7}}},
        {ctxOf(30, "2.0", "", "O1"), CInfoStatus::Layout::Individual, 63,
         {{1500, 4}, {1550, 5}, {1580, 8}, {1600, 4}, {1605, 1}, {1650, 24}, {1676, 10}, {1720, 7}}},
        {ctxOf(30, "2.0", "", "O0"), CInfoStatus::Layout::Individual, 62, {}},
        {ctxOf(6, "2.0", "", "O1"), CInfoStatus::Layout::Individual, 62, {}},
        {ctxOf(38, "1.0"), CInfoStatus::Layout::DualFeederIndividual, 83,
         {{1500, 6}, {1550, 4}, {1580, 15}, {1600, 4}, {1650, 27}, {1700, 27}}},
        {ctxOf(38, "1.09"), CInfoStatus::Layout::DualFeederIndividual, 83, {}},
        {ctxOf(38, "abc"), CInfoStatus::Layout::DualFeederIndividual, 83, {}},
        {ctxOf(38, "1.1"), CInfoStatus::Layout::DualFeederPacked, 22, {{1500, 1}, {1520, 2}, {1501, 19}}},
        {ctxOf(41, "1.10"), CInfoStatus::Layout::DualFeederPacked, 22, {}},
        {ctxOf(42), CInfoStatus::Layout::FourGroupPacked, 23, {{1500, 23}}},
        {ctxOf(43), CInfoStatus::Layout::FourGroupPacked, 23, {}},
        {ctxOf(47), CInfoStatus::Layout::FourGroupPacked, 23, {}},
        {ctxOf(44), CInfoStatus::Layout::Individual, 20, {{1500, 4}, {1550, 4}, {1580, 8}, {1600, 4}}},
        {ctxOf(48), CInfoStatus::Layout::Individual, 20, {}},
        {ctxOf(26, "2.0", "P2"), CInfoStatus::Layout::Individual, 62, {}},
        {ctxOf(0), CInfoStatus::Layout::Individual, 54, {}},
    };
    for (Case& c : cases) {
        CInfoStatus block(c.ctx);
        SCOPED_TRACE(c.ctx.m_nDeviceCode);
        EXPECT_EQ(block.layout(), c.layout);
        EXPECT_EQ(block.GetCount(), c.entries);
        // An empty list means that the row skips the read check, not that the block reads nothing.
        if (!c.runs.empty()) {
            EXPECT_EQ(runsOf(block), c.runs);
        }
    }
}

TEST(StatusMap, FreshBlockHoldsZerosAndBreakerFive)
{
    for (int code = 0; code < 48; ++code) {
        // Code 39 gets firmware 1.0 and the rest 1.2, so one pass covers both the individual and
        // the packed dual-feeder layouts.
        CInfoStatus block(ctxOf(code, code == 39 ? "1.0" : "1.2"));
        const int* first = &block.m_nContactInWord;
        const int* last = &block.m_nActiveGroup;
        // The walk below needs these fields to form one unbroken run of 203 ints. Adding or
        // removing an int between the two ends changes the count and stops the test here.
        ASSERT_EQ(last - first + 1, 203);
        for (const int* p = first; p <= last; ++p) {
            const bool breaker = p == &block.m_anBreakerStatus[0] || p == &block.m_anBreakerStatus[1];
            EXPECT_EQ(*p, breaker ? 5 : 0) << code << " field " << (p - first);
        }
    }
}

TEST(StatusMap, OptionP2MovesRateOfChangeFlagsOntoGroundOvervoltageFields)
{
    for (int code : {2, 4, 22, 26}) {
        CInfoStatus p2(ctxOf(code, "2.0", "P2"));
        CInfoStatus p0(ctxOf(code, "2.0", "P0"));
        auto entryAt = [](const CInfoStatus& b, int reg) -> const CRegEntry* {
            for (const auto& e : b.entries())
                if (e->m_nAddress == reg)
                    return e.get();
            return nullptr;
        };
        ASSERT_TRUE(entryAt(p2, 1712));
        // Under P2 the register is named 81R_1_Pkp but is bound to m_an59G[2], so the meaning of
        // that field depends on option P.
        EXPECT_EQ(entryAt(p2, 1712)->m_strName, "81R_1_Pkp");
        EXPECT_EQ(entryAt(p2, 1712)->BoundField(), &p2.m_an59G[2]);
        EXPECT_EQ(entryAt(p0, 1712)->m_strName, "59G_2_Pkp");
        EXPECT_EQ(entryAt(p0, 1715)->BoundField(), &p0.m_an59G[5]);
        if (code == 26) {
            EXPECT_EQ(entryAt(p2, 1736)->BoundField(), &p2.m_an81R[0]);
        }
    }
}

TEST(StatusMap, NoRegisterOrFieldTwiceInAnyModel)
{
    for (int code = 0; code <= 48; ++code)
        for (const char* fw : {"1.0", "1.1"})
            for (const char* p : {"P0", "P2"})
                for (const char* o : {"O0", "O1"}) {
                    const ModelContext ctx = ctxOf(code, fw, p, o);
                    CInfoStatus s(ctx);
                    CInfoMeasure_Production mp(ctx);
                    CInfoStatus_Production sp(ctx);
                    for (const CRegBlock* b : {static_cast<const CRegBlock*>(&s),
                                               static_cast<const CRegBlock*>(&mp),
                                               static_cast<const CRegBlock*>(&sp)}) {
                        // The sets are new for each block, so different blocks may share a
                        // register, as status and production do with 1600. Keys of type const
                        // void* let fields of different types share one set.
                        std::set<int> regs;
                        std::set<const void*> fields;
                        for (const auto& e : b->entries()) {
                            EXPECT_TRUE(regs.insert(e->m_nAddress).second) << code << " reg " << e->m_nAddress;
                            EXPECT_TRUE(fields.insert(e->BoundField()).second) << code << " " << e->m_strName.toStdString();
                        }
                    }
                }
}

TEST(StatusMap, DualFeederWordsUnpackBitZeroFirst)
{
    CInfoStatus block(ctxOf(40, "1.1"));
    ImageRelay relay;
    // 0b101001 has bits 0, 3 and 5 set, which give A pickup, A operate and C operate; the clear
    // bits leave B pickup at 0.
    relay.image = {{1504, 0b101001},  // F1 50_1: A pickup, A operate, C operate
                   {1510, 0b10},      // F1 46 operate
                   {1511, 0b01},      // F1 inrush: bit 0 is not used
                   {1517, 0b11},      // F2 51N pickup and operate
                   {1519, 0b10}};     // F2 inrush operate
    // emplace keeps existing keys, so the five words above survive and the other registers become
    // 0. Without this loop those would answer 1 and set bit 0 of their words.
    for (int r = 1500; r <= 1521; ++r)
        relay.image.emplace(r, 0);
    EXPECT_EQ(block.m_anElement[CInfoStatus::k50_1_A_Pkp][0], 0);
    ASSERT_TRUE(block.ReadFromRelay(relay));  // a read unpacks the words
    // The second index is the feeder, 0 for F1 and 1 for F2. The word at 1517 must set 51N operate
    // at index 1 only.
    const auto& e = block.m_anElement;
    EXPECT_EQ(e[CInfoStatus::k50_1_A_Pkp][0], 1);
    EXPECT_EQ(e[CInfoStatus::k50_1_B_Pkp][0], 0);
    EXPECT_EQ(e[CInfoStatus::k50_1_A_OP][0], 1);
    EXPECT_EQ(e[CInfoStatus::k50_1_C_OP][0], 1);
    EXPECT_EQ(block.m_an46OP[0], 1);
    EXPECT_EQ(block.m_an46Pkp[0], 0);
    EXPECT_EQ(block.m_anInrushOP[0], 0);
    EXPECT_EQ(e[CInfoStatus::k51N_Pkp][1], 1);
    EXPECT_EQ(e[CInfoStatus::k51N_OP][1], 1);
    EXPECT_EQ(e[CInfoStatus::k51N_OP][0], 0);
    EXPECT_EQ(block.m_anInrushOP[1], 1);
}

TEST(ProductionMaps, RunsPerModel)
{
    // For code 38 the firmware changes only the status side: both versions read 16 registers from
    // 59050, but at 1.1 the status runs at 1580 and 1600 give way to the single word 1503.
    struct Case {
        ModelContext ctx;
        Runs measure;
        Runs status;
    } cases[] = {
        {ctxOf(6), {{59050, 8}, {1059, 1}}, {{1580, 2}, {1600, 4}, {1605, 1}}},
        {ctxOf(15), {{59050, 8}, {1059, 1}}, {{1580, 2}, {1600, 4}, {1605, 1}}},
        {ctxOf(0), {{59050, 8}, {1059, 1}}, {{1580, 2}, {1600, 4}}},
        {ctxOf(44), {{59050, 8}, {1059, 1}}, {{1580, 2}, {1600, 4}}},
        {ctxOf(38, "1.09"), {{59050, 16}, {1059, 1}}, {{1580, 2}, {1600, 4}}},
        {ctxOf(38, "1.1"), {{59050, 16}, {1059, 1}}, {{1503, 1}}},
        {ctxOf(22), {{59050, 6}, {59058, 2}, {59066, 2}, {1059, 1}}, {{1580, 2}, {1600, 4}}},
        {ctxOf(26), {{59050, 2}, {59060, 8}, {1059, 1}}, {{1580, 2}, {1600, 4}, {1605, 1}}},
        {ctxOf(42), {{59050, 8}, {1059, 1}}, {{1504, 2}}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.ctx.m_nDeviceCode);
        CInfoMeasure_Production m(c.ctx);
        CInfoStatus_Production s(c.ctx);
        EXPECT_EQ(runsOf(m), c.measure);
        EXPECT_EQ(runsOf(s), c.status);
    }
}

TEST(ProductionMaps, ScalesAndChannelsDifferPerModel)
{
    ImageRelay relay;
    // One image serves three models, so differing results come from their maps. For code 22, 123
    // becomes 12.3 in m_dIsMag but 1.23 in m_adI[0], and 5000 becomes 50.0.
    relay.image = {{59050, 123}, {59058, 123}, {1059, 5000}, {59052, 77}};
    CInfoMeasure_Production neva(ctxOf(22));
    ASSERT_TRUE(neva.ReadFromRelay(relay));
    EXPECT_DOUBLE_EQ(neva.m_dIsMag, 12.3);
    EXPECT_DOUBLE_EQ(neva.m_adI[0], 1.23);
    EXPECT_DOUBLE_EQ(neva.m_dFrequency, 50.0);
    CInfoMeasure_Production daro(ctxOf(26));
    ASSERT_TRUE(daro.ReadFromRelay(relay));
    EXPECT_EQ(daro.m_adI[2], 0.0);   // IB never read on DARO
    EXPECT_EQ(daro.m_dIsMag, 0.0);
    EXPECT_DOUBLE_EQ(daro.m_dFrequency, 50.0);
    CInfoMeasure_Production runa(ctxOf(6));
    ASSERT_TRUE(runa.ReadFromRelay(relay));
    // Code 6 reads 59050 to 59057 and 1059, and these two fields stay at 0. The 77 at 59052
    // becomes 0.77 in m_adI[2]; code 26 skips that address.
    EXPECT_EQ(runa.m_adV[0], 0.0);
    EXPECT_EQ(runa.m_adI2[0], 0.0);
    EXPECT_DOUBLE_EQ(runa.m_adI[2], 0.77);
}

TEST(ProductionMaps, PackedSelfDiagnosisReachesTheFailureFlags)
{
    // A dual-feeder relay from firmware 1.1 reports failures only in its
    // self-diagnosis word; a test must not look healthy when it is not.
    for (const auto& [code, reg] : {std::pair{39, 1503}, std::pair{43, 1504}}) {
        CInfoStatus_Production s(ctxOf(code, "1.1"));
        ImageRelay relay;
        // 0b10110 has bits 1, 2 and 4 set, matching the three flags expected to be 1, while bits 0
        // and 3 are clear. Register 1505 is listed for both codes but must reach m_nSysErrLed only
        // on code 43.
        relay.image = {{reg, 0b10110}, {1505, 0b1}};
        ASSERT_TRUE(s.ReadFromRelay(relay));  // a read unpacks the words
        EXPECT_EQ(s.m_nMemFail, 0);
        EXPECT_EQ(s.m_nSettingFail, 1);
        EXPECT_EQ(s.m_nADConvFail, 1);
        EXPECT_EQ(s.m_nAutoCalib, 0);
        EXPECT_EQ(s.m_nTripCircuitSuper, 1);
        EXPECT_EQ(s.m_nSysErrLed, code == 43 ? 1 : 0);
    }
    CInfoStatus_Production individual(ctxOf(6));
    // The flag is set by hand, without a read, to show that UnpackWords does not clear it on a
    // model with individual registers.
    individual.m_nMemFail = 1;
    individual.UnpackWords();  // nothing packed: flags stay as read
    EXPECT_EQ(individual.m_nMemFail, 1);
}

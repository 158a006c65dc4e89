/*
 * Pins down the register map of CInfoProtection for a range of model configurations. A Config
 * becomes a ModelContext through contextFor, the block built from it lists its entries, and the
 * tests look at these entries directly, at the bytes they serialize to, or at the requests a
 * FakeRelay records while the block is written and read. The expected numbers are written out as
 * tables, so a change in the map shows up as a failing row, and in the larger tables the text from
 * describe names the configuration.
 */
#include "ProtectionTestSupport.h"

#include "common/Archive.h"
#include "model/maps/ProtectionInfo.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using prottest::contextFor;
using prottest::FakeRelay;
using prottest::Config;

namespace {

using Runs = std::vector<std::pair<int, int>>;

QString describe(const Config& s)
{
    return QString("code %1 P '%2' fw %3 reset %4 sgr %5 ct %6 group %7")
        .arg(s.code)
        .arg(s.optionP)
        .arg(s.firmware)
        .arg(s.resetType)
        .arg(s.sgrDouble)
        .arg(s.ctSecondary)
        .arg(s.group);
}

// Linear search in entry order; null tells the caller that the configuration does not map the
// register, which the anchor rows use for registers that must be absent.
const CRegEntry* entryAt(const CRegBlock& b, int reg)
{
    for (const auto& e : b.entries())
        if (e->m_nAddress == reg)
            return e.get();
    return nullptr;
}

// Every register of the block mapped in a fresh relay image.
FakeRelay relayFor(const CRegBlock& b)
{
    // The registers start at 0, and one outside the block's entries stays unmapped, so a transfer
    // that strays into a gap is refused.
    FakeRelay r;
    for (const auto& e : b.entries())
        r.map(e->m_nAddress);
    return r;
}

QByteArray serialized(CRegBlock& b)
{
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    Archive ar(&buf, Archive::Store);
    b.Serialize(ar);
    return buf.data();
}

} // namespace

// Entry counts and setting-file bytes per configuration.
TEST(ProtectionMap, EntryCountsAndBytesPerConfiguration)
{
    // A row's difference from its neighbour shows what one option costs. For codes 0 and 1 the
    // reset type is one entry of 4 bytes: 41 and 236 against 40 and 232. For codes 2 and 3 an
    // integer SGR current keeps the 52 entries but saves 4 bytes, 288 against 284, as a double
    // takes 8 bytes and an int 4.
    struct Case {
        std::vector<int> codes;
        // Firmware "1.2" and "1.20" count as equal and "1.19" as older, so the text is not
        // compared part by part, where 19 would exceed 2. The step from 1.19 to 1.2 brings three
        // entries and 24 bytes.
        Config setup;  // code and group are taken from the loop
        int entries;
        int bytes;
    } cases[] = {
        {{0, 1}, {}, 41, 236},
        {{0, 1}, {.resetType = false}, 40, 232},
        {{2, 3}, {}, 52, 288},
        {{2, 3}, {.resetType = false}, 51, 284},
        {{2, 3}, {.sgrDouble = false}, 52, 284},
        {{4, 5}, {}, 56, 300},
        {{6, 7, 8, 9, 10, 11, 12, 13, 45, 46}, {}, 67, 388},
        {{6, 7, 8, 9, 10, 11, 12, 13, 45, 46}, {.resetType = false}, 66, 384},
        {{18, 19, 20, 21, 30, 31, 32, 33, 34, 35, 36, 37}, {}, 66, 384},
        {{18, 30, 34}, {.resetType = false}, 66, 384},
        {{14, 15, 16, 17}, {}, 63, 356},
        {{22, 23, 24, 25}, {}, 73, 408},
        {{22, 23, 24, 25}, {.sgrDouble = false}, 73, 404},
        {{26, 27, 28, 29}, {.optionP = "P0"}, 78, 412},
        {{26, 27, 28, 29}, {.optionP = "P1"}, 68, 364},
        {{26, 27, 28, 29}, {.optionP = "P2"}, 88, 468},
        {{26, 27, 28, 29}, {.optionP = "P2", .firmware = "4.21"}, 88, 468},
        {{26, 27, 28, 29}, {.optionP = "P3"}, 68, 364},
        {{26}, {.optionP = "p2"}, 68, 364},  // option P compares case-sensitively
        {{38, 39, 40, 41}, {}, 72, 416},
        {{42, 43, 47}, {.firmware = "1.2"}, 73, 444},
        {{42, 43, 47}, {.firmware = "1.20"}, 73, 444},
        {{42, 43, 47}, {.firmware = "1.19"}, 70, 420},
        {{42, 43, 47}, {.firmware = "1.1", .resetType = false, .sgrDouble = false}, 70, 420},
        {{44, 48, -1}, {}, 0, 0},  // a file's code outside the table builds an empty block
    };
    for (const Case& c : cases) {
        for (int code : c.codes) {
            // The group may move registers but must not change the entry count or the bytes, so
            // one row serves each group.
            for (int group = 0; group < CInfoProtection::kGroupCount; ++group) {
                Config s = c.setup;
                s.code = code;
                s.group = group;
                CInfoProtection block(contextFor(s));
                SCOPED_TRACE(describe(s).toStdString());
                EXPECT_EQ(block.GetCount(), c.entries);
                EXPECT_EQ(block.SerializedSize(), c.bytes);
                // The reported size and the bytes really stored must agree, since the legacy
                // length test adds up only the reported size.
                EXPECT_EQ(serialized(block).size(), c.bytes);
            }
        }
    }
}

// The runs a block moves in, recorded on the relay, for reads and writes.
TEST(ProtectionMap, RegisterRunsPerModel)
{
    // A run is a start register and a count, and it breaks where the next entry's register is not
    // the one after. For code 6, {2700, 12} ends at 2711 and {2713, 15} at 2727; with 2712 mapped,
    // the two join as {2700, 28}, since 12 + 1 + 15 = 28. Runs follow entry order, so they need
    // not rise.
    struct Case {
        Config setup;
        Runs runs;
    } cases[] = {
        // Without the reset type 2712 is skipped and splits the first run.
        {{.code = 6, .resetType = false}, {{2700, 12}, {2713, 15}, {2735, 13}, {2804, 26}}},
        {{.code = 6}, {{2700, 28}, {2735, 13}, {2804, 26}}},
        {{.code = 0}, {{2700, 28}, {2735, 13}}},
        {{.code = 0, .resetType = false}, {{2700, 12}, {2713, 15}, {2735, 13}}},
        {{.code = 2}, {{2700, 14}, {2728, 20}, {2772, 18}}},
        {{.code = 4}, {{2748, 56}}},
        {{.code = 18}, {{2700, 12}, {2713, 15}, {2735, 13}, {2804, 26}}},
        {{.code = 14}, {{2700, 12}, {2713, 15}, {2735, 13}, {2816, 4}, {2830, 1}, {2850, 18}}},
        {{.code = 22}, {{2700, 12}, {2713, 1}, {2728, 20}, {2772, 18}, {2820, 11}, {2850, 11}}},
        // The DARO mode register 2831 stands between 2794 and 2795.
        {{.code = 26, .optionP = "P0"}, {{2748, 47}, {2831, 1}, {2795, 9}, {2900, 21}}},
        {{.code = 26, .optionP = "P1"}, {{2748, 47}, {2831, 1}, {2795, 9}, {2900, 11}}},
        {{.code = 26, .optionP = "P2"},
         {{2748, 30}, {2790, 5}, {2831, 1}, {2795, 9}, {2900, 11}, {2933, 10}, {2911, 22}}},
        // TOVB has no reset type on either feeder's phase element, so 2712
        // and 2812 split what would otherwise be three runs.
        {{.code = 38}, {{2700, 12}, {2713, 24}, {2828, 9}, {2800, 12}, {2813, 15}}},
        {{.code = 42, .firmware = "1.2", .group = 0}, {{2700, 31}, {2735, 13}, {2804, 29}}},
        {{.code = 43, .firmware = "1.2", .group = 1}, {{3700, 31}, {3735, 13}, {3804, 29}}},
        {{.code = 47, .firmware = "1.19", .group = 3}, {{5700, 28}, {5735, 13}, {5804, 29}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.setup).toStdString());
        CInfoProtection block(contextFor(c.setup));
        FakeRelay relay = relayFor(block);
        // The write goes first and sends the block's defaults, so the read gets these back rather
        // than the zeros of the fresh image. Both directions must split the block in the same way.
        ASSERT_TRUE(block.WriteToRelay(relay));
        ASSERT_TRUE(block.ReadFromRelay(relay));
        EXPECT_EQ(relay.writes, c.runs);
        EXPECT_EQ(relay.reads, c.runs);
    }
}

// Anchor rows: register, key, kind, scale and the field each entry binds.
TEST(ProtectionMap, AnchorRows)
{
    using P = CInfoProtection;
    using Field = std::function<const void*(P&)>;
    // One row checks one register of one configuration. The field is a function, not an address,
    // because each row builds its own block and the member's address exists only then.
    struct Case {
        Config setup;
        int reg;
        const char* name;  // nullptr: the register must be absent
        bool isDouble;
        double scale;
        Field field;
    };
    // Marks rows for absent registers. Calling an empty std::function throws, so such a row must
    // leave the loop before BoundField is compared.
    const auto none = Field{};
    // The same register can mean different things. Register 2712 is a reset type for code 6,
    // absent for code 20 and a delay for code 42 with firmware 1.2. That firmware also pushes
    // later entries up: the second IOCGR block moves from 2721 under 1.1 to 2723. The names are
    // compared letter by letter, so their spelling has to be kept as it stands in the map.
    const Case cases[] = {
        {{.code = 6}, 2712, "TOCR Reset Type", false, 1, [](P& b) { return &b.m_arrTOCR[0].m_nResetType; }},
        {{.code = 6, .resetType = false}, 2712, nullptr, false, 0, none},
        {{.code = 6, .resetType = false}, 2726, "TOCGR Reset Type", false, 1, [](P& b) { return &b.m_arrTOCGR[0].m_nResetType; }},
        {{.code = 6}, 2713, "TOCR Block", false, 1, [](P& b) { return &b.m_arrTOCR[0].m_nBlock; }},
        {{.code = 0}, 2712, "TOCR Reset Type", false, 1, [](P& b) { return &b.m_arrTOCR[0].m_nResetType; }},
        {{.code = 3}, 2712, "TOCR Reset Type", false, 1, [](P& b) { return &b.m_arrTOCR[0].m_nResetType; }},
        {{.code = 20}, 2712, nullptr, false, 0, none},
        {{.code = 6}, 2705, "IOCR Pickup", true, 0.01, [](P& b) { return &b.m_arrIOCR[1].m_dPickup; }},
        {{.code = 6}, 2720, "IOCGR Delay", true, 0.01, [](P& b) { return &b.m_arrIOCGR[1].m_dDelay; }},
        {{.code = 6}, 2741, "ThOLR TimeConst", true, 0.1, [](P& b) { return &b.m_THERMAL.m_dTimeConst; }},
        {{.code = 6}, 2811, "ARECL 1stDelay", true, 0.01, [](P& b) { return &b.m_ARECL.m_adShotDelay[0]; }},
        {{.code = 6}, 2819, "CBF m_nBlock", false, 1, [](P& b) { return &b.m_CBF.m_nBlock; }},
        {{.code = 6}, 2823, "COLDLOAD ReaetDelayTime", false, 1, [](P& b) { return &b.m_COLDLOAD.m_nResetDelay; }},
        {{.code = 6}, 2824, "COLDLOAD Bloack", false, 1, [](P& b) { return &b.m_COLDLOAD.m_nBlock; }},
        {{.code = 6}, 2826, "INRUSH pickup", false, 1, [](P& b) { return &b.m_arrINRUSH[0].m_nRatio; }},
        {{.code = 6}, 2830, nullptr, false, 0, none},
        {{.code = 22}, 2731, "SGR currPickup", true, 0.1, [](P& b) { return &b.m_SGR.m_dCurrPickup; }},
        {{.code = 22, .sgrDouble = false}, 2731, "SGR currPickup", false, 1, [](P& b) { return &b.m_SGR.m_nCurrPickup; }},
        {{.code = 22}, 2830, "THERMAL Cooling Factor", true, 0.1, [](P& b) { return &b.m_THERMAL.m_dCoolingFactor; }},
        {{.code = 2}, 2830, nullptr, false, 0, none},
        {{.code = 14}, 2857, "STALL StartUpTime", true, 0.1, [](P& b) { return &b.m_STALL.m_dStartTime; }},
        {{.code = 14}, 2860, "STALL Bolck", false, 1, [](P& b) { return &b.m_STALL.m_nBlock; }},
        {{.code = 14}, 2865, "START dTStart", false, 1, [](P& b) { return &b.m_START.m_nStartInterval; }},
        {{.code = 14}, 2852, "UBOC I2I1Pickup", false, 1, [](P& b) { return &b.m_UBOC.m_nI2I1Pickup; }},
        // TOVB: feeder 2 at indices 2, 3 and 1; NSOCR pickup keeps 0.01.
        {{.code = 38}, 2701, "IOCR Pickup", true, 0.001, [](P& b) { return &b.m_arrIOCR[0].m_dPickup; }},
        {{.code = 38}, 2805, "IOCR Pickup", true, 0.001, [](P& b) { return &b.m_arrIOCR[3].m_dPickup; }},
        {{.code = 38}, 2810, "TOCR Pickup", true, 0.001, [](P& b) { return &b.m_arrTOCR[1].m_dPickup; }},
        {{.code = 38}, 2812, nullptr, false, 0, none},
        {{.code = 38}, 2814, "IOCGR Function", false, 1, [](P& b) { return &b.m_arrIOCGR[2].m_nFunction; }},
        {{.code = 38}, 2826, "TOCGR Reset Type", false, 1, [](P& b) { return &b.m_arrTOCGR[1].m_nResetType; }},
        {{.code = 38}, 2728, "NSOCR Function", false, 1, [](P& b) { return &b.m_arrNSOCR[0].m_nFunction; }},
        {{.code = 38}, 2729, "NSOCR Pickup", true, 0.01, [](P& b) { return &b.m_arrNSOCR[0].m_dPickup; }},
        {{.code = 38}, 2830, "NSOCR Delay", true, 0.01, [](P& b) { return &b.m_arrNSOCR[1].m_dDelay; }},
        {{.code = 38}, 2836, "INRUSH Block", false, 1, [](P& b) { return &b.m_arrINRUSH[1].m_nBlock; }},
        {{.code = 38}, 2744, nullptr, false, 0, none},
        // 2825 is feeder 2's ground element here, not an inrush register.
        {{.code = 38}, 2825, "TOCGR TimeMulti", true, 0.01, [](P& b) { return &b.m_arrTOCGR[1].m_dTimeMulti; }},
        // Voltage and frequency.
        {{.code = 26}, 2831, "FREQ UnderVoltPkp", false, 1, [](P& b) { return &b.m_arrFREQ[0].m_nMode; }},
        {{.code = 26}, 2792, "OVGR Delay", true, 0.01, [](P& b) { return &b.m_NSOVR.m_dDelay; }},
        {{.code = 26}, 2767, "UVR Mode", false, 1, [](P& b) { return &b.m_arrUVR[1].m_nMode; }},
        {{.code = 26}, 2787, "OVGR TimeMulti", true, 0.01, [](P& b) { return &b.m_arrOVGR[2].m_dTimeMulti; }},
        {{.code = 26}, 2797, "FREQ dFdT", true, 0.1, [](P& b) { return &b.m_arrFREQ[0].m_dDfDt; }},
        {{.code = 26}, 2901, "FREQ UnderVoltPkp", false, 1, [](P& b) { return &b.m_arrFREQ[1].m_nMode; }},
        {{.code = 26}, 2911, "dF/dT Function", false, 1, [](P& b) { return &b.m_arrDFDT[0].m_nFunction; }},
        {{.code = 26}, 2917, "dF/dT Pickup", true, 0.1, [](P& b) { return &b.m_arrDFDT[1].m_dPickup; }},
        {{.code = 26}, 2920, "dF/dT Bolck", false, 1, [](P& b) { return &b.m_arrDFDT[1].m_nBlock; }},
        {{.code = 26, .optionP = "P2", .firmware = "4.21"}, 2796, "FREQ UndercurrentPkp", true, 0.01, [](P& b) { return &b.m_arrFREQ[0].m_dCurrentPickup; }},
        {{.code = 26, .optionP = "P2", .firmware = "4.2"}, 2796, "FREQ OvercurrentPkp", true, 0.01, [](P& b) { return &b.m_arrFREQ[0].m_dCurrentPickup; }},
        {{.code = 26, .optionP = "P0", .firmware = "4.21"}, 2796, "FREQ OvercurrentPkp", true, 0.01, [](P& b) { return &b.m_arrFREQ[0].m_dCurrentPickup; }},
        {{.code = 26, .optionP = "P2", .firmware = "4.21"}, 2903, "FREQ OvercurrentPkp", true, 0.01, [](P& b) { return &b.m_arrFREQ[1].m_dCurrentPickup; }},
        {{.code = 26, .optionP = "P2"}, 2778, nullptr, false, 0, none},
        {{.code = 26, .optionP = "P2"}, 2933, "dF/dT Function", false, 1, [](P& b) { return &b.m_arrDFDT[0].m_nFunction; }},
        {{.code = 26, .optionP = "P2"}, 2911, "FREQ Function", false, 1, [](P& b) { return &b.m_arrFREQ[2].m_nFunction; }},
        {{.code = 26, .optionP = "P2"}, 2925, "FREQ OvercurrentPkp", true, 0.01, [](P& b) { return &b.m_arrFREQ[3].m_dCurrentPickup; }},
        {{.code = 26, .optionP = "P2"}, 2932, "FREQ Block", false, 1, [](P& b) { return &b.m_arrFREQ[3].m_nBlock; }},
        {{.code = 26, .optionP = "P1"}, 2911, nullptr, false, 0, none},
        {{.code = 4}, 2831, nullptr, false, 0, none},
        {{.code = 4}, 2796, "FREQ OvercurrentPkp", true, 0.01, [](P& b) { return &b.m_arrFREQ[0].m_dCurrentPickup; }},
        {{.code = 22}, 2789, "OVGR Block", false, 1, [](P& b) { return &b.m_arrOVGR[2].m_nBlock; }},
        // Four-group models: base + offset of the group.
        {{.code = 42, .firmware = "1.2", .group = 1}, 3700, "IOCR Function", false, 1, [](P& b) { return &b.m_arrIOCR[0].m_nFunction; }},
        {{.code = 42, .firmware = "1.2", .group = 1}, 3832, "INRUSH Block", false, 1, [](P& b) { return &b.m_arrINRUSH[0].m_nBlock; }},
        {{.code = 42, .firmware = "1.2", .group = 0}, 2712, "TOCR Delay", true, 0.01, [](P& b) { return &b.m_arrTOCR[0].m_dDelay; }},
        {{.code = 42, .firmware = "1.2", .group = 0}, 2722, "IOCGR Drop Delay", true, 0.01, [](P& b) { return &b.m_arrIOCGR[1].m_dDropDelay; }},
        {{.code = 42, .firmware = "1.2", .group = 0}, 2723, "IOCGR Block", false, 1, [](P& b) { return &b.m_arrIOCGR[1].m_nBlock; }},
        {{.code = 42, .firmware = "1.2", .group = 0}, 2724, "TOCGR Function", false, 1, [](P& b) { return &b.m_arrTOCGR[0].m_nFunction; }},
        {{.code = 42, .firmware = "1.2", .group = 0}, 2729, "TOCGR Drop Delay", true, 0.01, [](P& b) { return &b.m_arrTOCGR[0].m_dDropDelay; }},
        {{.code = 42, .firmware = "1.1", .group = 0}, 2721, "IOCGR Block", false, 1, [](P& b) { return &b.m_arrIOCGR[1].m_nBlock; }},
        {{.code = 42, .firmware = "1.1", .group = 0}, 2722, "TOCGR Function", false, 1, [](P& b) { return &b.m_arrTOCGR[0].m_nFunction; }},
        {{.code = 42, .firmware = "1.1", .group = 0}, 2728, nullptr, false, 0, none},
        {{.code = 43, .group = 2}, 4741, "ThOLR TimeConst", true, 0.1, [](P& b) { return &b.m_THERMAL.m_dTimeConst; }},
        {{.code = 43, .group = 2}, 4748, nullptr, false, 0, none},
        {{.code = 43, .group = 2}, 4815, "ARECL 5thDelay", true, 0.01, [](P& b) { return &b.m_ARECL.m_adShotDelay[4]; }},
        {{.code = 43, .group = 2}, 4825, "COLDLOAD PkpMul", true, 0.01, [](P& b) { return &b.m_COLDLOAD.m_dPickupMul; }},
        {{.code = 47, .group = 3}, 5831, "INRUSH RstDelay", true, 0.01, [](P& b) { return &b.m_arrINRUSH[0].m_dResetDelay; }},
        {{.code = 47, .group = 3}, 2700, nullptr, false, 0, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((describe(c.setup) + QString(" register %1").arg(c.reg)).toStdString());
        CInfoProtection block(contextFor(c.setup));
        const CRegEntry* e = entryAt(block, c.reg);
        if (!c.name) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->m_strName, QString::fromLatin1(c.name));
        EXPECT_EQ(e->IsDouble(), c.isDouble);
        EXPECT_DOUBLE_EQ(e->m_dScale, c.scale);
        EXPECT_EQ(e->m_dOffset, 0.0);
        EXPECT_EQ(e->m_nFlags, 3);
        // Compares addresses, not values: two members with equal defaults still count as
        // different, so an entry tied to the wrong stage or element is caught.
        EXPECT_EQ(e->BoundField(), c.field(block));
    }
}

// DARO P1 offers frequency stages 3 and 4 that the relay does not map: their
// records sit in a local block that takes no part in transfers or files;
// P2 maps them in the block itself and has no local block.
TEST(ProtectionMap, UnmappedFrequencyStagesStayLocal)
{
    CInfoProtection p1(contextFor({.code = 26, .optionP = "P1"}));
    const CMapBlock* local = p1.LocalBlock();
    ASSERT_NE(local, nullptr);
    for (size_t s : {2u, 3u}) {
        // A stage is looked up by the address of its record, so the pointer has to come from this
        // block's own array and not from a copy.
        const void* record = &p1.m_arrFREQ[s];
        // FindStage on the block itself finds nothing, while BlockOf also takes in the local block
        // and leads to it. The 11 entries match one stage's registers under P2, where stages 3 and
        // 4 fill 2911 to 2932, that is 2 x 11.
        EXPECT_EQ(p1.FindStage(record), nullptr);
        ASSERT_EQ(p1.BlockOf(record), local);
        EXPECT_EQ(local->FindStage(record)->entries.size(), 11u);
    }
    EXPECT_EQ(p1.BlockOf(&p1.m_arrFREQ[0]), &p1);
    for (const auto& e : local->entries())
        EXPECT_FALSE(e->IsTransfer()) << e->m_strName.toStdString();
    int pos = 0;
    EXPECT_EQ(local->GetNextTransferEntry(pos), nullptr);

    // Nothing of the local stages reaches the relay on a write.
    FakeRelay relay;
    // With the whole 16-bit range mapped no request is refused, so WriteToRelay can run to its end
    // and a stray write would show up in the record.
    for (int r = 0; r < 65536; ++r)
        relay.map(r);
    p1.m_arrFREQ[2].m_nFunction = 1;
    ASSERT_TRUE(p1.WriteToRelay(relay));
    // A run must lie wholly below 2911 or wholly above 2932, the range that P2 uses for the two
    // stages. {2900, 11} passes, since 2900 + 11 = 2911 means that it ends at 2910.
    for (const auto& [first, count] : relay.writes)
        EXPECT_TRUE(first + count <= 2911 || first > 2932) << first << "+" << count;

    CInfoProtection p2(contextFor({.code = 26, .optionP = "P2"}));
    EXPECT_EQ(p2.LocalBlock(), nullptr);
    EXPECT_EQ(p2.BlockOf(&p2.m_arrFREQ[2]), &p2);
}

// Entry order inside sections whose order is not the register order, and
// the first and last entry of the four-group blocks.
TEST(ProtectionMap, EntryOrder)
{
    // Takes the registers in the entries' own order, unsorted, since that order is what the test
    // is about; the expected runs in RegisterRunsPerModel follow it too.
    const auto addresses = [](const Config& s) {
        CInfoProtection b(contextFor(s));
        std::vector<int> a;
        for (const auto& e : b.entries())
            a.push_back(e->m_nAddress);
        return a;
    };
    // Both ends belong to the range: range(2700, 2711) gives 12 registers, the same as the run
    // {2700, 12}.
    const auto range = [](int lo, int hi) {
        std::vector<int> v;
        for (int r = lo; r <= hi; ++r)
            v.push_back(r);
        return v;
    };
    const auto join = [](std::initializer_list<std::vector<int>> parts) {
        std::vector<int> v;
        for (const auto& p : parts)
            v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    // On this model registers 2828 to 2836 come before 2800, so sorting the entries by register
    // would break the expected sequence.
    EXPECT_EQ(addresses({.code = 38}), join({range(2700, 2711), range(2713, 2736), range(2828, 2836),
                                             range(2800, 2811), range(2813, 2827)}));
    EXPECT_EQ(addresses({.code = 26, .optionP = "P2"}),
              join({range(2748, 2777), range(2790, 2794), {2831}, range(2795, 2803),
                    range(2900, 2910), range(2933, 2942), range(2911, 2932)}));
    // The cooling factor follows the inrush entries, not the thermal section.
    EXPECT_EQ(addresses({.code = 22}),
              join({range(2700, 2711), {2713}, range(2728, 2747), range(2772, 2789),
                    range(2820, 2830), range(2850, 2860)}));
    for (int g = 0; g < 4; ++g) {
        const auto a = addresses({.code = 47, .firmware = "1.2", .group = g});
        // The expected list is the same for each group but for its base. With group 3 the base is
        // 5700, so the list starts at 5700 and ends at 5700 + 132 = 5832.
        const int base = CInfoProtection::GroupBase(g);
        EXPECT_EQ(a, join({range(base, base + 30), range(base + 35, base + 47),
                           range(base + 104, base + 132)}));
    }
}

// What a legacy setting file holds after its header and system block must be
// exactly the protection block of the configuration the reader derives from
// the file's length.
TEST(ProtectionMap, FillsLegacySettingFileLengths)
{
    // Each row is a sum. For the first one, 4 bytes of header, 476 of system block and 236 of
    // protection block make 716. The lines between the rows add up the system block: 16 + 28 + 384
    // + 16 + 8 + 8 + 16 = 476. Dots at the start of such a line stand for this first sum, so 476 +
    // 20 = 496 and 476 + 64 = 540.
    struct Case {
        const char* what;
        Config setup;
        int header;   // 4: code only; 16: with option code; 24/32/36: versioned headers
        int setting;  // system block bytes of that file's layout
        // Lengths that differ by 4 tell options apart: with an option code, code 7 gives 896 bytes
        // with the reset type and 892 without it.
        int length;
    } cases[] = {
        // port 16, DNP 28, 8 logic elements 384, inputs 16, freq+tracking 8, CTs 8, breaker 16
        {"TOVA first generation", {.code = 0, .resetType = true}, 4, 476, 716},
        {"TOVA first generation 5 A", {.code = 1, .resetType = true}, 4, 476, 716},
        // ... + ground PT 20; the 784 file is one of the integer SGR current
        {"NEVA first generation", {.code = 3, .resetType = true, .sgrDouble = false}, 4, 496, 784},
        // ... + phase PT 24, ground PT 20, PT fuse 20; frequency tracking always there
        {"DARO first generation", {.code = 5}, 4, 540, 844},
        {"DARO first generation, option code", {.code = 5}, 16, 540, 856},
        // clock and waveform 40, port 16, logic 384, inputs 16, freq+tracking 8, CTs 8, trip 4, breaker 16
        {"RUNA C3", {.code = 7, .resetType = true}, 4, 492, 884},
        {"RUNA C3 5 A", {.code = 9, .resetType = true}, 4, 492, 884},
        {"RUNAIR C3", {.code = 11, .resetType = true}, 4, 492, 884},
        {"RUNA C3, option code", {.code = 7, .resetType = true}, 16, 492, 896},
        {"RUNA C3, option code, no reset type", {.code = 7, .resetType = false}, 16, 492, 892},
        // clock 40, port 16, DNP 28, 9 logic elements 432, inputs 16, freq+tracking 8, CTs 8, trip 4, breaker 16
        {"TOVL", {.code = 30}, 4, 568, 956},
        {"TOVL, option code", {.code = 30}, 16, 568, 968},
        {"TOVL, 1.3.0 header", {.code = 30}, 32, 568, 984},
        {"TOVL, 1.3.2 header", {.code = 30}, 36, 568, 988},
        // TCP/IP 48, clock 40, port 16, DNP 28, logic 384, motor and logger 88, inputs 16, freq 4,
        // ground PT 20, phase CT 4, breaker 16; these files carry the integer SGR current
        {"NEVA", {.code = 22, .sgrDouble = false}, 16, 664, 1084},
        {"NEVA, no option code", {.code = 22, .sgrDouble = false}, 4, 664, 1072},
        {"NEVA, header without date", {.code = 22, .sgrDouble = false}, 24, 664, 1092},
        // TCP/IP 48, clock 40, port 16, DNP 28, logic 384, motor and logger 88, dcmA 16, inputs 16,
        // freq 4, CTs 8, trip 4, breaker 16
        {"MIRA", {.code = 14}, 16, 668, 1040},
        // clock 40, port 16, DNP 28, logic 384, inputs 16, freq 4, phase PT 24, ground PT 20,
        // phase CT 4, breaker 16, PT fuse 20 (option E0, no frequency tracking)
        {"DARO P0, older system layout", {.code = 26, .optionP = "P0"}, 16, 572, 1000},
    };
    for (const Case& c : cases) {
        // No file is read here. If the map gains or loses an entry, the sum no longer meets the
        // length, and the block would no longer fit old files of that layout.
        CInfoProtection block(contextFor(c.setup));
        EXPECT_EQ(c.header + c.setting + block.SerializedSize(), c.length) << c.what;
    }
}

TEST(ProtectionMap, DefaultsFollowTheCurrentClass)
{
    struct Case {
        // The ctSecondary number is read per model: 5 for codes 45 and 46 and 1 for code 47 both
        // give a minimum I1 of 1.0, which is the 5.0 of code 42 divided by 5. Cold load shows the
        // exception: 2.5 / 5 = 0.5 for code 45, but 2.5 as it stands for code 47.
        Config setup;
        // From code 6 to code 8 five of the six values grow fivefold, such as 20 to 100, but the
        // minimum I1 goes from 0.5 to 5.0, so one factor cannot give them all and each is listed.
        double overcurrent, inrushMin, cbf, coldLoad, minI1, ucr;
    } cases[] = {
        {{.code = 6}, 20.0, 0.5, 1.0, 0.5, 0.5, 0.02},
        {{.code = 8}, 100.0, 2.5, 5.0, 2.5, 5.0, 0.1},
        {{.code = 10}, 20.0, 0.5, 1.0, 0.5, 0.5, 0.1},   // RUNAIR
        {{.code = 13}, 20.0, 0.5, 1.0, 0.5, 0.5, 0.1},   // RUNAIE
        {{.code = 43}, 20.0, 0.5, 1.0, 0.5, 0.5, 0.02},  // TOVKIE
        {{.code = 42}, 100.0, 2.5, 5.0, 2.5, 5.0, 0.1},
        {{.code = 40}, 20.0, 0.5, 0.0, 0.0, 0.0, 0.0},   // TOVB 5 A keeps the TOVB values
        {{.code = 45, .ctSecondary = 0}, 20.0, 0.5, 1.0, 0.5, 0.5, 0.02},
        // The selectable-CT models on a 5 A secondary hold the 5 A defaults
        // on the 1 A base (shown times 5); the four-group cold-load pickup is
        // held as shown.
        {{.code = 45, .ctSecondary = 5}, 20.0, 0.5, 1.0, 0.5, 1.0, 0.02},
        {{.code = 46, .ctSecondary = 5}, 20.0, 0.5, 1.0, 0.5, 1.0, 0.02},
        {{.code = 47, .ctSecondary = 0}, 20.0, 0.5, 1.0, 0.5, 0.5, 0.02},
        {{.code = 47, .ctSecondary = 1}, 20.0, 0.5, 1.0, 2.5, 1.0, 0.02},
        {{.code = 44}, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c.setup).toStdString());
        CInfoProtection b(contextFor(c.setup));
        // A braced list of pointers needs one common type, so the arrays are grouped by their
        // record type. Records are checked whether mapped or not: code 44 has no entries, yet
        // m_CBF and the other single records exist and hold 0.
        for (const auto* arr : {&b.m_arrIOCR, &b.m_arrIOCGR, &b.m_arrNSOCR})
            for (const auto& r : *arr)
                EXPECT_EQ(r.m_dPickup, c.overcurrent);
        for (const auto* arr : {&b.m_arrTOCR, &b.m_arrTOCGR})
            for (const auto& r : *arr)
                EXPECT_EQ(r.m_dPickup, c.overcurrent);
        for (const auto& r : b.m_arrINRUSH)
            EXPECT_EQ(r.m_dMinCurrent, c.inrushMin);
        EXPECT_EQ(b.m_CBF.m_dPickup, c.cbf);
        EXPECT_EQ(b.m_COLDLOAD.m_dPickup, c.coldLoad);
        EXPECT_EQ(b.m_UBOC.m_dMinI1, c.minI1);
        EXPECT_EQ(b.m_UCR.m_dPickup, c.ucr);
    }
}

TEST(ProtectionMap, RecordsAndFixedDefaults)
{
    // The records exist whether or not the model maps them: code 6 has none of the frequency
    // registers 2795 to 2803 among its runs, yet it must hold four FREQ records with their
    // defaults.
    CInfoProtection single(contextFor({.code = 6}));
    CInfoProtection tovk(contextFor({.code = 42}));
    for (CInfoProtection* b : {&single, &tovk}) {
        const size_t ioc = b == &tovk ? 8 : 4;
        EXPECT_EQ(b->m_arrIOCR.size(), ioc);
        EXPECT_EQ(b->m_arrIOCGR.size(), ioc);
        EXPECT_EQ(b->m_arrFREQ.size(), 4u);
        EXPECT_EQ(b->m_arrOVGR.size(), 3u);
        for (size_t n : {b->m_arrNSOCR.size(), b->m_arrOVR.size(), b->m_arrUVR.size(),
                         b->m_arrINRUSH.size(), b->m_arrTOCR.size(), b->m_arrTOCGR.size(),
                         b->m_arrDFDT.size()})
            EXPECT_EQ(n, 2u);
        EXPECT_EQ(b->m_arrIOCR[0].m_dDelay, 60.0);
        EXPECT_EQ(b->m_arrNSOCR[1].m_dDelay, 180.0);
        EXPECT_EQ(b->m_arrFREQ[3].m_dDfDt, -10.0);
        // The integer twin of m_dCurrPickup; the conversion test relies on this 300 to show that a
        // read leaves the field not in use alone.
        EXPECT_EQ(b->m_SGR.m_nCurrPickup, 300);
        EXPECT_EQ(b->m_ARECL.m_adShotDelay[4], 300.0);
        EXPECT_EQ(b->m_START.m_nColdStarts, 5);
    }
    // m_nCurve and m_nPrepareCond start at 0 for code 6 and at 1 for code 42, so they stand
    // outside the common loop.
    EXPECT_EQ(single.m_arrTOCR[0].m_nCurve, 0);
    EXPECT_EQ(single.m_ARECL.m_nPrepareCond, 0);
    EXPECT_EQ(tovk.m_arrTOCR[0].m_nCurve, 1);
    EXPECT_EQ(tovk.m_arrTOCGR[1].m_nCurve, 1);
    EXPECT_EQ(tovk.m_ARECL.m_nPrepareCond, 1);
}

TEST(ProtectionMap, WordConversionFollowsTheModelsScale)
{
    // 20.0 A goes out as 20000 on TOVB and as 2000 elsewhere.
    for (auto [code, word] : {std::pair{38, 20000}, std::pair{6, 2000}}) {
        CInfoProtection b(contextFor({.code = code}));
        // Writing divides by the entry's scale: 20.0 / 0.001 = 20000 and 20.0 / 0.01 = 2000. Both
        // words fit the 16 bits of a register.
        b.m_arrIOCR[0].m_dPickup = 20.0;
        FakeRelay relay = relayFor(b);
        ASSERT_TRUE(b.WriteToRelay(relay));
        EXPECT_EQ(relay.image.at(2701), word) << code;
    }
    // The SGR current word lands scaled in the double or raw in the int.
    for (bool asDouble : {true, false}) {
        CInfoProtection b(contextFor({.code = 22, .sgrDouble = asDouble}));
        FakeRelay relay = relayFor(b);
        relay.image[2731] = 123;
        ASSERT_TRUE(b.ReadFromRelay(relay));
        if (asDouble) {
            // 123 x 0.1 is not exact in binary, hence the tolerant comparison. The other field
            // must keep its default of 300, which shows that just one of the two is bound to
            // register 2731.
            EXPECT_DOUBLE_EQ(b.m_SGR.m_dCurrPickup, 12.3);
            EXPECT_EQ(b.m_SGR.m_nCurrPickup, 300);
        } else {
            EXPECT_EQ(b.m_SGR.m_nCurrPickup, 123);
            EXPECT_EQ(b.m_SGR.m_dCurrPickup, 300.0);
        }
    }
}

TEST(ProtectionMap, GroupOutsideZeroToThreeIsRefused)
{
    for (int code : {6, 42}) {
        // Takes the values just outside the range, -1 and 4, and two far larger ones. Code 6 is
        // held to the same rule as the four-group code 42, so the check does not wait for a model
        // that has groups.
        for (int group : {-1, 4, 1000, 62000}) {
            ModelContext c = contextFor({.code = code});
            QString error;
            // Create reports a bad group by a null result and a text, whereas the constructors
            // throw for the same input.
            EXPECT_EQ(CInfoProtection::Create(c, group, &error), nullptr);
            EXPECT_TRUE(error.contains("Setting group")) << error.toStdString();
            EXPECT_THROW(CInfoProtection(c, group), std::invalid_argument);
            c.m_nCurrentGroup = group;
            // The braces matter: CInfoProtection(c) as a statement would declare a new variable c
            // instead of building a block from the context.
            EXPECT_THROW(CInfoProtection{c}, std::invalid_argument);
        }
        for (int group = 0; group < 4; ++group) {
            auto b = CInfoProtection::Create(contextFor({.code = code}), group);
            ASSERT_NE(b, nullptr);
        }
    }
    // The explicit group wins over the context's.
    ModelContext c = contextFor({.code = 42, .group = 0});
    CInfoProtection b(c, 2);
    // Group 2 starts at 2700 + 2 x 1000 = 4700; had the context's group 0 won, the first entry
    // would be at 2700.
    EXPECT_EQ(b.entries().front()->m_nAddress, 4700);
}

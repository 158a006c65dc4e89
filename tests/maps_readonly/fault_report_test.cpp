/*
 * Checks the fault-report register map: which device codes get a block, how its 50 records of 16
 * registers lie from 20000 upward, and what a read puts into the fields. The block itself is built
 * without a device code; createInfoFaultReport decides by code whether there is one.
 * RecordingRelay plays the device: a test puts words into its image, ReadFromRelay carries them
 * through the entries into m_arrRecords, and registers that were not set read as 0.
 */
#include "maps_setting/MapTestSupport.h"
#include "model/maps/InfoFaultReport.h"

#include <gtest/gtest.h>

using namespace maptest;

TEST(FaultReportMap, OnlyTheFourGroupModelsGetTheBlock)
{
    // The range runs one code past both ends, -1 and kDeviceCodeCount, where the factory has to
    // return null as well.
    for (int code = -1; code <= model::kDeviceCodeCount; ++code)
        EXPECT_EQ(createInfoFaultReport(context(code)) != nullptr,
                  code == 42 || code == 43 || code == 47)
            << code;
}

TEST(FaultReportMap, FiftyRecordsOnConsecutiveRegisters)
{
    CInfoFaultReport block;
    // Has to stop the test on failure, because the loop below indexes entries 0 to 799.
    ASSERT_EQ(block.GetCount(), 800);
    for (int i = 0; i < 800; ++i)
        EXPECT_EQ(block.entries()[size_t(i)]->m_nAddress, 20000 + i);
    // 800 registers split into requests of at most 125: six full ones cover 750, the seventh takes
    // the last 50.
    EXPECT_EQ(readRuns(block), (std::vector<RegRun>{{20000, 125}, {20125, 125}, {20250, 125},
                                                    {20375, 125}, {20500, 125}, {20625, 125},
                                                    {20750, 50}}));
    EXPECT_TRUE(repeatedFieldRegisters(block).empty());
    // By now readRuns has read zeros from an empty image into this block, so the date and current
    // fields hold the converted word 0.
    for (const auto& r : block.m_arrRecords) {
        EXPECT_EQ(r.nYear, 0);
        EXPECT_EQ(r.dCurrentN, 0.0);
        EXPECT_EQ(r.anFlag2Bits[15], 0);
    }
}

TEST(FaultReportMap, AnchorRowsOfOneRecord)
{
    CInfoFaultReport block;
    auto& r = block.m_arrRecords[1];
    struct Row {
        int offset;
        const char* key;
        bool isDouble;
        double scale;
        const void* field;
    } rows[] = {
        {0, "Year", false, 1, &r.nYear},
        {6, "MilliSec", false, 1, &r.nMillisecond},
        {7, "Operated protection flag1", false, 1, &r.nOperatedFlag1},
        {8, "Operated protection flag2", false, 1, &r.nOperatedFlag2},
        {9, "Phase A pri Fault Current", true, 0.001, &r.dCurrentA},
        {12, "Phase N pri Fault Current", true, 0.001, &r.dCurrentN},
        {13, "Reserved01", false, 1, &r.anReserved[0]},
        {15, "Reserved03", false, 1, &r.anReserved[2]},
    };
    for (const auto& row : rows) {
        // Record 1 starts at 20000 + 16 * 1 = 20016. Testing it instead of record 0 also proves
        // the stride between records.
        const CRegEntry* e = entryAt(block, 20016 + row.offset);
        ASSERT_NE(e, nullptr) << row.offset;
        EXPECT_EQ(e->m_strName, QLatin1String(row.key)) << row.offset;
        EXPECT_EQ(e->IsDouble(), row.isDouble) << row.offset;
        EXPECT_EQ(e->m_dScale, row.scale) << row.offset;
        EXPECT_EQ(e->BoundField(), row.field) << row.offset;
    }
}

TEST(FaultReportMap, ReadFillsTheRecords)
{
    RecordingRelay relay;
    const std::uint16_t stamp[] = {2024, 5, 17, 9, 30, 15, 250};
    // The stamp goes into the last record, whose first register is 20000 + 16 * 49 = 20784.
    for (int i = 0; i < 7; ++i)
        relay.image[20000 + 16 * 49 + i] = stamp[i];
    relay.image[20025] = 65535;   // record 1, phase A current
    relay.image[20007] = 0x0002;
    relay.image[20008] = 0x0007;
    CInfoFaultReport block;
    ASSERT_TRUE(block.ReadFromRelay(relay));
    const auto& last = block.m_arrRecords[49];
    EXPECT_EQ(last.nYear, 2024);
    EXPECT_EQ(last.nMonth, 5);
    EXPECT_EQ(last.nDay, 17);
    EXPECT_EQ(last.nHour, 9);
    EXPECT_EQ(last.nMinute, 30);
    EXPECT_EQ(last.nSecond, 15);
    EXPECT_EQ(last.nMillisecond, 250);
    EXPECT_DOUBLE_EQ(block.m_arrRecords[1].dCurrentA, 65.535);
    EXPECT_EQ(block.m_arrRecords[0].nOperatedFlag1, 2);
    EXPECT_EQ(block.m_arrRecords[0].nOperatedFlag2, 7);
    // The flag bits are the fault views' to fill; a read leaves them alone.
    EXPECT_EQ(block.m_arrRecords[0].anFlag2Bits[0], 0);
}

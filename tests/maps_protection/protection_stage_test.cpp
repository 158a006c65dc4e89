#include "ProtectionTestSupport.h"

#include "model/maps/ProtectionInfo.h"

#include <gtest/gtest.h>

#include <functional>

using prottest::Config;
using prottest::contextFor;

// Each element stage is a stage of the block found from its record: its
// first register, and its rows by their offset in the stage's table. On the
// four-group models the stages are packed, so an absent row or element moves
// the stages after it down.
TEST(ProtectionStages, EachRecordFindsItsStageAndRows)
{
    using P = CInfoProtection;
    struct Case {
        Config setup;
        std::function<const void*(P&)> record;
        int base;
        int offset;        // a row of the stage's table
        int reg;           // its register; -1 when the stage leaves it out
    } cases[] = {
        {{.code = 6}, [](P& b) { return &b.m_arrIOCR[1]; }, 2704, 3, 2707},
        {{.code = 6}, [](P& b) { return &b.m_arrTOCR[0]; }, 2708, 5, 2713},
        {{.code = 6, .resetType = false}, [](P& b) { return &b.m_arrTOCR[0]; }, 2708, 4, -1},
        {{.code = 26, .optionP = "P2"}, [](P& b) { return &b.m_arrFREQ[0]; }, 2794, 37, 2831},
        {{.code = 26, .optionP = "P2"}, [](P& b) { return &b.m_arrFREQ[3]; }, 2922, 10, 2932},
        {{.code = 38}, [](P& b) { return &b.m_arrIOCGR[3]; }, 2818, 1, 2819},
        {{.code = 42, .firmware = "1.2", .group = 1}, [](P& b) { return &b.m_arrIOCGR[1]; }, 3719, 4, 3723},
        {{.code = 42, .firmware = "1.19", .group = 1}, [](P& b) { return &b.m_arrIOCGR[1]; }, 3718, 4, 3721},
        {{.code = 42, .firmware = "1.19", .group = 1}, [](P& b) { return &b.m_arrIOCGR[1]; }, 3718, 3, -1},
        {{.code = 42, .firmware = "1.19", .group = 3}, [](P& b) { return &b.m_arrTOCGR[0]; }, 5722, 6, 5727},
        {{.code = 47, .firmware = "1.2", .group = 0}, [](P& b) { return &b.m_arrINRUSH[0]; }, 2827, 5, 2832},
    };
    for (Case& c : cases) {
        CInfoProtection block(contextFor(c.setup));
        SCOPED_TRACE(testing::Message() << "code " << c.setup.code << " fw " << c.setup.firmware << " base "
                                        << c.base);
        const CMapBlock::Stage* stage = block.FindStage(c.record(block));
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(stage->base, c.base);
        const CRegEntry* e = block.StageEntry(*stage, c.offset);
        EXPECT_EQ(e ? e->m_nAddress : -1, c.reg);
    }
    // A record whose element the model lacks has no stage.
    CInfoProtection runa(contextFor({.code = 6}));
    EXPECT_EQ(runa.FindStage(&runa.m_arrOVR[0]), nullptr);
}

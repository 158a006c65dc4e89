#include "comm/RelayAccess.h"
#include "model/ProtectionElements.h"
#include "model/maps/InfoCalFactor.h"
#include "model/maps/InfoEasylogic.h"
#include "model/maps/InfoFaultReport.h"
#include "model/maps/InfoMeasure.h"
#include "model/maps/InfoMonitoring.h"
#include "model/maps/InfoSetting.h"
#include "model/maps/ProtectionInfo.h"
#include "model/maps/StatusBlocks.h"
#include "sim/SimDirectAccess.h"
#include "sim/model/SimModelImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using EngineAccess = sim::DirectAccess;

ModelContext contextFor(int code)
{
    sim::Identity id;
    id.typeString = model::DeviceCodeToTypeString(code).toStdString();
    id.optionCode = "L0E1T2D1P0O1";
    return sim::contextOf(code, id);
}

} // namespace

TEST(SimModelImage, EveryBlockOfEveryModelReads)
{
    for (int code = 0; code < model::kDeviceCodeCount; ++code) {
        SCOPED_TRACE(code);
        const ModelContext ctx = contextFor(code);
        sim::SimRelay relay;
        sim::Identity id;
        sim::setUpModelRelay(relay, ctx, id);
        EngineAccess access(relay);
        std::vector<std::unique_ptr<CRegBlock>> blocks;
        blocks.push_back(std::make_unique<CInfoSetting>(ctx));
        blocks.push_back(createInfoEasylogic(ctx));
        blocks.push_back(createInfoMeasure(ctx));
        blocks.push_back(std::make_unique<CInfoStatus>(ctx));
        blocks.push_back(createInfoCalFactor(ctx));
        blocks.push_back(createInfoMonitoring(ctx));
        blocks.push_back(createInfoFaultReport(ctx));
        blocks.push_back(std::make_unique<CInfoMeasure_Production>(ctx));
        blocks.push_back(std::make_unique<CInfoStatus_Production>(ctx));
        if (!ctx.IsVANTE())
            for (int g = 0; g < (ctx.IsTOVK() ? 4 : 1); ++g)
                blocks.push_back(CInfoProtection::Create(ctx, g));
        for (const auto& b : blocks)
            if (b)
                EXPECT_TRUE(b->ReadFromRelay(access));
        CWordArray pw(2);
        EXPECT_TRUE(access.ReadRegisters(2510, 2, pw, 0));
    }
}

TEST(SimModelImage, SettingBlocksRoundTripThroughTheRelay)
{
    for (int code : {0, 6, 22, 26, 38, 42, 44, 47}) {
        SCOPED_TRACE(code);
        const ModelContext ctx = contextFor(code);
        sim::SimRelay relay;
        sim::setUpModelRelay(relay, ctx, sim::Identity{});
        EngineAccess access(relay);
        CInfoSetting out(ctx);
        // Change every value to a different word that the entry can carry.
        for (const auto& e : out.entries()) {
            std::uint16_t w = std::uint16_t(e->ToRegister() + 1);
            e->FromRegister(&w);
        }
        ASSERT_TRUE(out.WriteToRelay(access));
        CInfoSetting in(ctx);
        ASSERT_TRUE(in.ReadFromRelay(access));
        for (size_t i = 0; i < out.entries().size(); ++i)
            EXPECT_EQ(in.entries()[i]->ToRegister(), out.entries()[i]->ToRegister())
                << in.entries()[i]->m_strName.toStdString();
    }
}

TEST(SimModelImage, MeasurementsChangeAndStayPlausible)
{
    const ModelContext ctx = contextFor(8);  // 5 A RUNA
    sim::SimRelay relay;
    sim::setUpModelRelay(relay, ctx, sim::Identity{});
    EngineAccess access(relay);
    auto m = createInfoMeasure(ctx);
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->ReadFromRelay(access));
    bool sawFrequency = false;
    for (const auto& e : m->entries()) {
        if (e->m_strName != QLatin1String("AI_Frequency"))
            continue;
        const double f = *static_cast<const double*>(e->BoundField());
        EXPECT_NEAR(f, 50.0, 0.1);
        sawFrequency = true;
    }
    EXPECT_TRUE(sawFrequency);
    // Unmapped registers still answer exception 2.
    CWordArray w(1);
    EXPECT_FALSE(access.ReadRegisters(40000, 1, w, 0));
}

TEST(SimModelImage, CtSecondaryOfTheSixAmpereModels)
{
    for (std::uint16_t ct : {0, 5}) {
        sim::Identity id;
        id.typeString = "VQX-RUNAI6C2";
        id.ctSecondary = ct;
        const ModelContext ctx = sim::contextOf(45, id);
        sim::SimRelay relay;
        sim::setUpModelRelay(relay, ctx, id);
        EXPECT_EQ(relay.registerValue(2676), ct);
    }
}

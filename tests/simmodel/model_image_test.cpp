/*
 * Checks that the register image of a simulated relay answers the program's own register blocks.
 * The tests build a ModelContext, fill a SimRelay from it with setUpModelRelay, and then read and
 * write through DirectAccess or look at a relay register directly. The image has to be in place
 * before a block is read, and factory behaviour is added on top of it. Results are compared
 * through the entries of the blocks, by position or by register address.
 */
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
#include "sim/model/SimFactory.h"
#include "sim/model/SimModelImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using EngineAccess = sim::DirectAccess;

// The option code is the same for every model, so two contexts differ only by the device code and
// its type string. Tests that use this give setUpModelRelay a default Identity, so these strings
// reach the relay only through the context.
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
        // One test covers all the models, so the trace puts the device code into each failure
        // message.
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
        // Adds one protection block per group: g runs from 0 to 3 when IsTOVK() holds, is 0 alone
        // for the other models, and no block is made when IsVANTE() holds.
        if (!ctx.IsVANTE())
            for (int g = 0; g < (ctx.IsTOVK() ? 4 : 1); ++g)
                blocks.push_back(CInfoProtection::Create(ctx, g));
        // A null block is skipped, not failed, so this shows that the blocks a model has can be
        // read, not which ones it must have.
        for (const auto& b : blocks)
            if (b)
                EXPECT_TRUE(b->ReadFromRelay(access));
        // These two registers are read without a block, and every model has to answer them.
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
            // The cast keeps the sum within 16 bits: 7 becomes 8, and 65535 wraps to 0.
            std::uint16_t w = std::uint16_t(e->ToRegister() + 1);
            e->FromRegister(&w);
        }
        // A failed ASSERT leaves the whole test, so the remaining device codes are not run after
        // it.
        ASSERT_TRUE(out.WriteToRelay(access));
        // A second block is used so that its values can only come from the relay, not from what
        // was set in the first.
        CInfoSetting in(ctx);
        ASSERT_TRUE(in.ReadFromRelay(access));
        // The expected word is what the written block holds after FromRegister, not the raw word,
        // so a conversion in the entry counts on both sides.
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
    // Without this flag the loop would pass when no entry has the name.
    bool sawFrequency = false;
    for (const auto& e : m->entries()) {
        if (e->m_strName != QLatin1String("AI_Frequency"))
            continue;
        // BoundField() gives an untyped pointer, so the cast relies on this entry being bound to a
        // double.
        const double f = *static_cast<const double*>(e->BoundField());
        EXPECT_NEAR(f, 50.0, 0.1);
        sawFrequency = true;
    }
    EXPECT_TRUE(sawFrequency);
    // Unmapped registers still answer exception 2.
    CWordArray w(1);
    EXPECT_FALSE(access.ReadRegisters(40000, 1, w, 0));
}

namespace {

// The value a block holds for a register; NaN when it has no such entry.
double valueAt(const CRegBlock& block, int reg)
{
    // The first match wins. An entry at the right address that is not a double is passed over,
    // which keeps the cast valid.
    for (const auto& e : block.entries())
        if (e->m_nAddress == reg && e->IsDouble())
            return *static_cast<const double*>(e->BoundField());
    // NaN fails both EXPECT_NEAR and EXPECT_LE, so a missing entry shows up as a failed
    // comparison.
    return std::nan("");
}

// Slack for binary rounding, so that two values exactly one register step apart still pass.
constexpr double kEps = 1e-9;

// Distance of two angles in degrees, across 0/360.
double angleDistance(double a, double b)
{
    // For 359.9 and 0.1 the plain difference is 359.8, and the shorter way round is 360 - 359.8 =
    // 0.2.
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360.0 - d);
}

} // namespace

TEST(SimModelImage, ProductionBlockMeasuresWhatTheMonitorShows)
{
    struct Channel {
        const char* what;
        int production;    // magnitude register; the angle follows
        int monitor;       // the monitor's magnitude register of the channel
        double resolution; // of the production magnitude
    };
    const std::vector<Channel> phases = {
        {"IA", 59050, 1008, 0.01}, {"IB", 59052, 1010, 0.01}, {"IC", 59054, 1012, 0.01}};
    // Puts the first phaseCount shared phases before the model's own channels. Code 26 passes 1,
    // so it checks IA and four voltages.
    auto with = [&](std::vector<Channel> more, std::size_t phaseCount = 3) {
        std::vector<Channel> all(phases.begin(), phases.begin() + std::ptrdiff_t(phaseCount));
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    struct Case {
        int code;
        std::vector<Channel> channels;
    };
    // The tables are per model because a production register changes its channel with the model:
    // 59060 is the second feeder's IB for code 38 but VA for code 26.
    const Case cases[] = {
        {8, with({{"IN", 59056, 1014, 0.01}})},
        {42, with({{"IN", 59056, 1014, 0.01}})},
        {38, with({{"IN", 59056, 1014, 0.01},
                   {"feeder 2 IA", 59058, 1016, 0.01},
                   {"feeder 2 IB", 59060, 1018, 0.01},
                   {"feeder 2 IC", 59062, 1020, 0.01},
                   {"feeder 2 IN", 59064, 1022, 0.01}})},
        {22, with({{"Is", 59058, 1016, 0.1}, {"VN", 59066, 1006, 0.01}})},
        {26, with({{"VA", 59060, 1000, 0.01},
                   {"VB", 59062, 1002, 0.01},
                   {"VC", 59064, 1004, 0.01},
                   {"VN", 59066, 1006, 0.01}},
                  1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const ModelContext ctx = contextFor(c.code);
        sim::SimRelay relay;
        sim::setUpModelRelay(relay, ctx, sim::Identity{});
        EngineAccess access(relay);
        CInfoMeasure_Production production(ctx);
        const auto monitor = createInfoMeasure(ctx);
        ASSERT_TRUE(monitor);
        ASSERT_TRUE(production.ReadFromRelay(access));
        ASSERT_TRUE(monitor->ReadFromRelay(access));
        for (const Channel& ch : c.channels) {
            SCOPED_TRACE(ch.what);
            // Both sides are rounded to their registers: one step apart at most.
            EXPECT_NEAR(valueAt(production, ch.production), valueAt(*monitor, ch.monitor), ch.resolution + kEps);
            // Angles sit one register after their magnitude on both sides. They are compared round
            // the circle, as 359.9 and 0.0 are only one step apart.
            EXPECT_LE(angleDistance(valueAt(production, ch.production + 1), valueAt(*monitor, ch.monitor + 1)),
                      0.1 + kEps);
        }
        // Two zero readings would agree as well, so the first current must really flow.
        EXPECT_GT(production.m_adI[0], 0.5);
        EXPECT_NEAR(production.m_dFrequency, valueAt(*monitor, 1059), 0.01 + kEps);
        EXPECT_NEAR(production.m_dFrequency, 50.0, 0.1);
    }
}

TEST(SimModelImage, CalibrationBenchReplacesTheLiveProductionMeasurements)
{
    const ModelContext ctx = contextFor(8);
    sim::SimRelay relay;
    sim::setUpModelRelay(relay, ctx, sim::Identity{});
    sim::addFactoryBehaviour(relay, ctx);
    EngineAccess access(relay);
    CInfoMeasure_Production production(ctx);
    ASSERT_TRUE(production.ReadFromRelay(access));
    EXPECT_NEAR(production.m_adI[0], 4.0, 0.3) << "live before any calibration";

    // The value is written before 59101 is. The 500 comes back as 5.0 in the next read, outside
    // the 3.7 to 4.3 allowed for the live current above.
    ASSERT_TRUE(access.WriteSingleRegister(59105, 500));
    ASSERT_TRUE(access.WriteSingleRegister(59101, 0xFF00));
    ASSERT_TRUE(production.ReadFromRelay(access));
    const double bench[8] = {5.0, 0.0, 5.0, 0.0, 5.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(production.m_adI[i], bench[i], 1e-9) << i;
    EXPECT_NEAR(production.m_dFrequency, 50.0, 0.1);
}

TEST(SimModelImage, CtSecondaryOfTheSixAmpereModels)
{
    // Both the context and the relay get this identity, and a zero has to arrive in the register
    // unchanged just like the 5.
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

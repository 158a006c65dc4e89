/*
 * Adds calibration, lamp reset and breaker counter behaviour to a simulated relay whose register
 * image and live read hooks are already in place. Setup installs the record store and defines the
 * extra registers, then attaches one read hook and two write hooks. The hooks outlive the setup
 * call, so they hold copies of the register lists and share one heap-allocated map of bench
 * readings. A calibration command fills that map from the reference register, and the read hook
 * lays it over the production registers. While the map is empty, the live measurements stay
 * visible.
 */
#include "sim/model/SimFactory.h"

#include "sim/model/FileStore.h"

#include "model/maps/InfoCalFactor.h"
#include "model/maps/InfoMonitoring.h"
#include "model/maps/StatusBlocks.h"

#include <cmath>
#include <map>
#include <memory>

namespace sim {

namespace {

constexpr std::uint16_t kBreakerOps = 2002;
constexpr std::uint16_t kLcdLedTest = 600;
constexpr std::uint16_t kAnnunciator = 502;
constexpr std::uint16_t kCbClear = 59100;
constexpr std::uint16_t kReference = 59105;
constexpr std::uint16_t kFirstCalCommand = 59101;
constexpr std::uint16_t kLastCalCommand = 59107;
constexpr std::uint16_t kCommand = 0xFF00;
constexpr std::uint16_t kProductionFirst = 59050;
constexpr std::uint16_t kProductionLast = 59067;
constexpr int kFrequency = 1059;

// A register that a model block has already mapped keeps its access mode and just takes the new
// value; a free one is created first.
void defineIfFree(SimImage& image, std::uint16_t reg, Access access, std::uint16_t value)
{
    if (!image.isMapped(reg))
        image.define(reg, 1, access, value);
    image.set(reg, value);
}

// Registers of one entry name in a block, in entry order.
std::vector<int> registersOf(const CRegBlock& block, const char* name)
{
    std::vector<int> out;
    for (const auto& e : block.entries())
        if (e->m_strName == QLatin1String(name))
            out.push_back(e->m_nAddress);
    return out;
}

// The production measurements each command calibrates: magnitude registers
// (the angle is the next register).
std::vector<int> channelsOf(const ModelContext& ctx, std::uint16_t command)
{
    const bool tovb = ctx.IsTOVB();
    // Commands come in pairs that share their channels, for example 59101 and 59102. The two
    // commands of a pair differ in the factors they set, not in the measurements they feed.
    switch (command) {
    case 59101:
    case 59102:
        if (ctx.IsDARO())
            return {59050};
        if (ctx.IsNEVA())
            return {59050, 59052, 59054};
        return tovb ? std::vector<int>{59050, 59052, 59054, 59058, 59060, 59062}
                    : std::vector<int>{59050, 59052, 59054};
    case 59103:
    case 59104:
        return ctx.IsDARO() ? std::vector<int>{59060, 59062, 59064, 59066} : std::vector<int>{59066};
    case 59106:
    case 59107:
        if (ctx.IsNEVA())
            return {59058};
        return tovb ? std::vector<int>{59056, 59064} : std::vector<int>{59056};
    default:
        return {};
    }
}

// Scale of a production magnitude register.
double magnitudeScale(const ModelContext& ctx, int reg)
{
    return ctx.IsNEVA() && reg == 59058 ? 0.1 : 0.01;
}

} // namespace

void addFactoryBehaviour(SimRelay& relay, const ModelContext& ctx, const FactoryRecords& records)
{
    const bool vante = ctx.IsVANTE();
    // Production status lamps: the error and CAL lamps and their words.
    const CInfoStatus_Production status(ctx);
    const std::vector<int> calLamp = registersOf(status, "LED_AutoCalib");
    const std::vector<int> errLamp = registersOf(status, "LEDOut_SysErr");
    const std::vector<int> diagWord = registersOf(status, "SelfDiagnosys");
    const std::vector<int> frontWord = registersOf(status, "Front LED");
    const std::unique_ptr<CInfoCalFactor> factors = createInfoCalFactor(ctx);
    std::vector<int> factorRegs;
    for (const auto& e : factors->entries())
        factorRegs.push_back(e->m_nAddress);

    installRecordStore(relay, ctx, {.events = records.events, .waveforms = records.waveforms, .year = records.year});
    relay.withImage([&](SimImage& image) {
        defineIfFree(image, kBreakerOps, Access::ReadOnly, std::uint16_t(records.breakerOps));
        defineIfFree(image, kLcdLedTest, Access::ReadWrite, 0);
        image.define(kCbClear, kLastCalCommand - kCbClear + 1, Access::ReadWrite);
        // Factors near 1 until the first calibration.
        for (int reg : factorRegs)
            image.set(std::uint16_t(reg), 10000);
    });

    // What the production registers read once a calibration bench feeds the
    // relay; empty until the first calibration, while they read the live
    // measurements. The hook runs after the live one and overwrites it.
    auto bench = std::make_shared<std::map<std::uint16_t, std::uint16_t>>();
    std::vector<std::uint16_t> benchRegs;
    const CInfoMeasure_Production measures(ctx);
    // 1059 lies outside the hooked range and belongs to the monitor block; if it were listed here,
    // the first calibration would force it to 0.
    for (const auto& e : measures.entries())
        if (e->m_nAddress != kFrequency)
            benchRegs.push_back(std::uint16_t(e->m_nAddress));
    auto applyBench = [bench](SimImage& image) {
        for (const auto& [reg, word] : *bench)
            image.set(reg, word);
    };
    // The live hook rewrites these registers on a read, so the bench values have to be laid over
    // them again each time; writing them once would not last.
    relay.addReadHook(kProductionFirst, kProductionLast, [=](SimImage& image, std::uint16_t, std::uint16_t) {
        applyBench(image);
        return std::uint8_t(0);
    });

    auto setLamp = [=](SimImage& image, bool on) {
        for (int r : calLamp)
            image.set(std::uint16_t(r), on ? 1 : 0);
        // Bit 3 alone changes, so the other flags in the word survive.
        for (int r : diagWord) {
            const std::uint16_t w = image.value(std::uint16_t(r));
            image.set(std::uint16_t(r), on ? std::uint16_t(w | 8u) : std::uint16_t(w & ~8u));
        }
        if (vante) {
            const std::uint16_t w = image.value(3000);
            image.set(3000, on ? std::uint16_t(w | 8u) : std::uint16_t(w & ~8u));
        }
    };

    relay.addWriteHook(kAnnunciator, kAnnunciator, [=](SimImage& image, std::uint16_t, std::uint16_t) {
        if (image.value(kAnnunciator) == kCommand) {
            for (int r : errLamp)
                image.set(std::uint16_t(r), 0);
            for (int r : frontWord)
                image.set(std::uint16_t(r), std::uint16_t(image.value(std::uint16_t(r)) & ~1u));
        }
        return std::uint8_t(0);
    });

    relay.addWriteHook(kCbClear, kLastCalCommand, [=](SimImage& image, std::uint16_t start, std::uint16_t count) {
        // One block write can carry several commands, handled in ascending register order. The
        // 32-bit counter lets start + count pass 65535 without wrapping.
        for (std::uint32_t reg = start; reg < std::uint32_t(start) + count; ++reg) {
            if (reg == kCbClear) {
                // Zero is the trigger here, unlike 0xFF00 for the calibration commands.
                if (image.value(kCbClear) == 0)
                    image.set(kBreakerOps, 0);
                continue;
            }
            // The reference is skipped by address, because a reference of 65280 equals the command
            // word 0xFF00.
            if (reg == kReference || image.value(std::uint16_t(reg)) != kCommand)
                continue;
            const std::uint16_t reference = image.value(kReference);
            // A non-zero reference puts the CAL lamp out again; zero lights it and ends the step
            // with factors and bench untouched.
            setLamp(image, reference == 0);
            if (reference == 0)
                continue;
            // Factor of the step: a little off 1, different per command.
            const std::uint16_t factor = std::uint16_t(10000 + 7 * (reg - kFirstCalCommand + 1));
            // Distance from 59101: 59102 gives 1 with factor 10014, 59107 gives 6 with factor
            // 10049.
            const int k = int(reg) - kFirstCalCommand;
            if (vante) {
                // 59101 writes 59000, 59002 and 59004; the other commands write 59001, 59003 and
                // 59005. The step ends before the bench is filled, so the production registers
                // stay on live values here.
                for (int ch = 0; ch < 3; ++ch)
                    image.set(std::uint16_t(59000 + 2 * ch + (k == 0 ? 0 : 1)), factor);
                continue;
            }
            // Even k sets the factors at even offsets from 59000, odd k those at odd offsets:
            // 59104 (k = 3) sets 59001, 59003 and so on, where the model has them.
            for (int r : factorRegs)
                if ((r - 59000) % 2 == (k % 2))
                    image.set(std::uint16_t(r), factor);
            // Currents come in hundredths of an ampere, voltages in tenths of a volt.
            const bool current = reg == 59101 || reg == 59102 || reg == 59106 || reg == 59107;
            // A reference of 500 means 5.00 A for 59101, stored as 500 at scale 0.01; for 59103 it
            // means 50.0 V, stored as 5000.
            const double value = current ? reference / 100.0 : reference / 10.0;
            // The bench feeds the reference to the channels of the step and
            // nothing to the others, every angle at 0 degrees.
            if (bench->empty())
                for (std::uint16_t r : benchRegs)
                    (*bench)[r] = 0;
            // Channels fed by earlier commands keep their readings, so currents and voltages
            // calibrated in turn accumulate in the map.
            for (int m : channelsOf(ctx, std::uint16_t(reg))) {
                const double scale = magnitudeScale(ctx, m);
                (*bench)[std::uint16_t(m)] = std::uint16_t(std::lround(value / scale) & 0xFFFF);
                (*bench)[std::uint16_t(m + 1)] = 0;
            }
            applyBench(image);
        }
        return std::uint8_t(0);
    });
}

} // namespace sim

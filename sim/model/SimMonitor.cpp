/*
 * Gives a simulated relay registers that move with time and react to commands. addMonitorBehaviour
 * writes the start values into the image, then installs a read hook that recomputes live values
 * just for the reply and a write hook that carries out commands. Both hooks share one State
 * object, so a clear command changes what the next read computes. The synchro-check model takes a
 * separate path with one read hook and no State.
 */
#include "sim/model/SimMonitor.h"

#include "model/maps/StatusBlocks.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

namespace sim {

// The steady clock never jumps back, so differences between two calls are valid elapsed times; the
// absolute value has no calendar meaning.
double secondsNow()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

namespace {

// Turns a measurement into a register count: word(63.5, 0.01) gives 6350. Negative results become
// 0 and large ones 65535, because an unclamped value would not fit the 16-bit cast.
std::uint16_t word(double value, double scale)
{
    return std::uint16_t(std::lround(std::clamp(value / scale, 0.0, 65535.0)));
}

// Front-LED trip flag: register and bit (-1 for the whole register).
std::pair<int, int> tripLed(const ModelContext& ctx)
{
    // Order matters: a TOVB with firmware below 1.1 fails the second test and falls through to the
    // whole-register flag at 1581.
    if (ctx.IsTOVK())
        return {1505, 2};
    if (ctx.IsTOVB() && ctx.GetFirmwareVersionNumber() >= 1.1)
        return {1502, 1};
    return {1581, -1};
}

// Held by shared_ptr in both hooks, so it lives as long as either of them. The write hook changes
// thermalStart and wear; the other fields are fixed once the start values are set.
struct State {
    double thermalStart = 0.0;
    std::array<double, 3> wear{12.3, 45.6, 7.8};
    bool hasThermal = false;
    bool hasWear = false;
    bool hasHarmonics = false;
    double rated = 5.0;
};

// Fills 56 floats, two registers each: four RMS values at index 0 to 3, four distortion
// percentages at 4 to 7, then twelve orders for each of four phases from index 8. The last one, 8
// + 12 * 3 + 11 = 55, ends at register 1343.
void writeHarmonics(SimImage& image, double t, double rated)
{
    const double wobble = std::sin(t / 5.0);
    for (int phase = 0; phase < 4; ++phase) {
        // With rated 5 and wobble 0, phase 0 gets 4.0, while the fourth channel stays at 2 % of
        // rated, 0.1.
        const double fundamental = phase == 3 ? 0.02 * rated : rated * (0.8 + 0.05 * wobble + 0.01 * phase);
        std::array<double, 12> h{};
        double sum = 0.0;
        double higher = 0.0;
        for (int order = 1; order <= 12; ++order) {
            // Odd orders are stronger than even ones and both fade with the order: for a
            // fundamental of 4.0, order 2 gives 0.04 and order 3 gives 0.16.
            h[order - 1] = order == 1 ? fundamental : fundamental * (order % 2 ? 0.12 : 0.02) / order;
            sum += h[order - 1] * h[order - 1];
            if (order > 1)
                higher += h[order - 1] * h[order - 1];
        }
        auto put = [&](int index, double v) {
            const float f = float(v);
            std::uint32_t bits = 0;
            // memcpy takes the float's bit pattern without breaking the aliasing rules; the high
            // word goes to the lower register.
            std::memcpy(&bits, &f, sizeof bits);
            image.set(std::uint16_t(1232 + 2 * index), std::uint16_t(bits >> 16));
            image.set(std::uint16_t(1233 + 2 * index), std::uint16_t(bits & 0xFFFF));
        };
        put(phase, std::sqrt(sum));
        put(4 + phase, fundamental > 0 ? 100.0 * std::sqrt(higher) / fundamental : 0.0);
        for (int order = 1; order <= 12; ++order)
            put(8 + 12 * phase + order - 1, h[order - 1]);
    }
}

// The synchro-check measurements: a bus voltage and a generator voltage
// slipping slowly against it.
void addSynchroCheck(SimRelay& relay)
{
    relay.addReadHook(3004, 3014, [](SimImage& image, std::uint16_t, std::uint16_t) -> std::uint8_t {
        const double t = secondsNow();
        const double v1 = 63.5 + 0.3 * std::sin(t / 5.0);
        const double v2 = 62.9 + 0.3 * std::sin(t / 7.0);
        const double slip = 0.05;                                   // Hz
        // At 0.05 Hz the angle grows by 18 degrees a second, so a full turn takes 20 s, the 20000
        // ms reported in 3014.
        const double a2 = std::fmod(360.0 * slip * t, 360.0);       // degrees, 0..360
        const double rad = a2 * 3.14159265358979 / 180.0;
        // Length of the difference between the two voltage phasors: about v1 - v2 at 0 degrees and
        // v1 + v2 at 180.
        const double v12 = std::hypot(v1 - v2 * std::cos(rad), v2 * std::sin(rad));
        image.set(3004, word(v1, 0.01));
        image.set(3005, word(v2, 0.01));
        image.set(3006, word(v12, 0.01));
        image.set(3008, 0);
        image.set(3009, word(a2, 0.1));
        image.set(3010, word(a2, 0.1));
        image.set(3012, word(50.0, 0.01));
        image.set(3013, word(50.0 + slip, 0.01));
        image.set(3014, std::uint16_t(1000.0 / slip));              // one slip cycle, ms
        // Both sides live, the asynchronous block while the angle is wide.
        image.set(3001, std::uint16_t(0x0003 | (a2 > 20.0 && a2 < 340.0 ? 0x0080 : 0)));
        return 0;
    });
}

} // namespace

// The breaker number is range-checked only off the TOVB path, so callers must pass 0 or 1. Test
// the result for -1 before casting it, as the cast would turn it into register 65535.
int breakerStatusRegister(const ModelContext& ctx, int breaker)
{
    if (ctx.IsTOVB()) {
        const bool packed = ctx.GetFirmwareVersionNumber() >= 1.1;
        return (packed ? 1520 : 1504) + breaker;
    }
    if (breaker != 0 || ctx.IsVANTE() || !model::isValidDeviceCode(ctx.m_nDeviceCode))
        return -1;
    return ctx.IsTOVK() ? 1507 : 1587;
}

void addMonitorBehaviour(SimRelay& relay, const ModelContext& ctx)
{
    if (ctx.IsVANTE()) {
        addSynchroCheck(relay);
        return;
    }
    if (!model::isValidDeviceCode(ctx.m_nDeviceCode))
        return;
    auto state = std::make_shared<State>();
    // The state rises 2 % a second, so a start ten seconds in the past reads 20 % now and reaches
    // the 100 % cap 40 s later.
    state->thermalStart = secondsNow() - 10.0;  // 20 % at start
    state->rated = ctx.IsRated1A() ? 1.0 : 5.0;
    const auto [ledReg, ledBit] = tripLed(ctx);
    const bool tovb = ctx.IsTOVB();
    const bool tovk = ctx.IsTOVK();

    // This lambda captures locals by reference, so it has to run before the function returns. The
    // hooks below outlive the call and therefore capture by value.
    relay.withImage([&](SimImage& image) {
        for (int b = 0; b < 2; ++b) {
            const int r = breakerStatusRegister(ctx, b);
            if (r >= 0 && image.isMapped(std::uint16_t(r)))
                image.set(std::uint16_t(r), 1);
        }
        // Sets the flag alone: 1 for a whole-register flag, 4 for bit 2, 2 for bit 1.
        if (image.isMapped(std::uint16_t(ledReg)))
            image.set(std::uint16_t(ledReg), std::uint16_t(ledBit < 0 ? 1 : 1u << ledBit));
        if (tovb) {
            const std::uint16_t counters[8] = {3, 1, 4, 1, 5, 9, 2, 6};
            for (int i = 0; i < 8; ++i)
                image.define(std::uint16_t(2002 + i), 1, Access::ReadOnly, counters[i]);
        } else {
            if (image.isMapped(2002))
                image.set(2002, 7);
            if (image.isMapped(2003))
                image.set(2003, 2);
        }
        state->hasThermal = image.isMapped(1058);
        state->hasWear = tovk;
        if (ctx.IsTOVM()) {
            state->hasHarmonics = true;
            // 112 registers hold the 56 floats that writeHarmonics fills, so the two must change
            // together.
            image.define(1232, 112, Access::ReadOnly);
        }
    });

    // After the live measurements: thermal state, breaker wear, harmonics.
    relay.addReadHook(1058, 1343, [state](SimImage& image, std::uint16_t, std::uint16_t) -> std::uint8_t {
        const double t = secondsNow();
        if (state->hasThermal)
            image.set(1058, word(std::min(100.0, 2.0 * (t - state->thermalStart)), 0.1));
        if (state->hasWear)
            for (int i = 0; i < 3; ++i)
                image.set(std::uint16_t(1063 + i), word(state->wear[i], 0.1));
        if (state->hasHarmonics)
            writeHarmonics(image, t, state->rated);
        return 0;
    });

    // The command values are read back from the image, so the hook relies on the write having been
    // stored before it runs. ctx is copied because the caller's object may be gone by then.
    relay.addWriteHook(500, 511, [=, ctx = ctx](SimImage& image, std::uint16_t start, std::uint16_t count) -> std::uint8_t {
        // The 32-bit counter keeps the loop finite when a write reaches register 65535, where a
        // 16-bit one would wrap to 0. Registers outside the cases are passed over, and one write
        // may carry several commands.
        for (std::uint32_t reg = start; reg < std::uint32_t(start) + count; ++reg) {
            const std::uint16_t v = image.value(std::uint16_t(reg));
            switch (reg) {
            case 500:
            case 501: {
                const int r = breakerStatusRegister(ctx, int(reg - 500));
                // 0 stores state 0 and 0xFF00 stores state 1; other values change nothing.
                if (r >= 0 && (v == 0 || v == 0xFF00))
                    image.set(std::uint16_t(r), v == 0 ? 0 : 1);
                break;
            }
            case 502:
                // The written value is not looked at here, nor for 505, 507 and 511: the write
                // itself is the command. With a bit flag, the register's other bits are kept.
                if (ledBit < 0)
                    image.set(std::uint16_t(ledReg), 0);
                else
                    image.set(std::uint16_t(ledReg), std::uint16_t(image.value(std::uint16_t(ledReg)) & ~(1u << ledBit)));
                break;
            case 505:
                if (tovb)
                    for (int i = 0; i < 8; ++i)
                        image.set(std::uint16_t(2002 + i), 0);
                break;
            case 507:
                state->thermalStart = secondsNow();  // rises again from 0
                break;
            case 510:
                // The low part is the group stored: 0xFF02 sets 2. Values outside 0xFF00 to 0xFF03
                // are ignored.
                if (tovk && v >= 0xFF00 && v <= 0xFF03)
                    image.set(1509, std::uint16_t(v - 0xFF00));
                break;
            case 511:
                if (tovk) {
                    // The wear has to be cleared in the state, since the read hook copies it over
                    // registers 1063 to 1065 and would bring the old values back.
                    state->wear = {0.0, 0.0, 0.0};
                    image.set(1508, 0);
                }
                break;
            default:
                break;
            }
        }
        return 0;
    });
}

} // namespace sim

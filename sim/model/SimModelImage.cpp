/*
 * Builds the register image of a simulated relay from the model's register blocks and keeps its
 * measurements moving. contextOf turns a device code and identity into the model state that
 * selects the blocks, and defineModelImage maps their entries with initial values. setUpModelRelay
 * runs the whole sequence, defining registers before it attaches the read hooks that write into
 * them. The live hooks compute values from the current time and the entry name, then store them in
 * both the block entry and the image. Monitor and production hooks share one formula, so a channel
 * shows the same quantity in both blocks.
 */
#include "sim/model/SimModelImage.h"
#include "sim/model/SimMonitor.h"

#include "model/ProtectionElements.h"
#include "model/maps/InfoCalFactor.h"
#include "model/maps/InfoEasylogic.h"
#include "model/maps/InfoFaultReport.h"
#include "model/maps/InfoMeasure.h"
#include "model/maps/InfoMonitoring.h"
#include "model/maps/InfoSetting.h"
#include "model/maps/ProtectionInfo.h"
#include "model/maps/StatusBlocks.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace sim {
namespace {

void defineBlock(SimImage& image, const CRegBlock* block, Access access)
{
    if (!block)
        return;
    for (const auto& e : block->entries()) {
        // An address outside 0 to 65535 would wrap to a different register in the 16-bit cast
        // below.
        if (!e->IsTransfer() || e->m_nAddress < 0 || e->m_nAddress > 0xFFFF)
            continue;
        image.define(std::uint16_t(e->m_nAddress), 1, access, e->ToRegister());
    }
}

// Plausible value of a measurement entry at time t.
double liveValue(const QString& name, double t, double ratedAmps)
{
    static const char* const phases = "ABC";
    const double wobble = std::sin(t / 5.0);
    // -1 marks a name without a phase letter between underscores; such a current centres on 0.79
    // of rated, phase A on 0.80.
    int phase = -1;
    for (int i = 0; i < 3; ++i)
        if (name.contains(QStringLiteral("_%1_").arg(QLatin1Char(phases[i]))))
            phase = i;
    const double shift = phase < 0 ? 0.0 : -120.0 * phase;
    // fmod keeps the sign of its argument, so two full turns are added first: a phase C current
    // angle of -270 becomes 450 and then 90 degrees.
    auto angle = [](double a) { return std::fmod(a + 720.0, 360.0); };
    if (name == QLatin1String("AI_Frequency"))
        return 50.0 + 0.05 * std::sin(t / 7.0);
    if (name.startsWith(QLatin1String("Curr_")) && name.endsWith(QLatin1String("_Mag"))) {
        // Tested before the general case, since these names match the same prefix and suffix; they
        // get about 2% of rated current, the phases about 80%.
        if (name.contains(QLatin1String("_N_")) || name.contains(QLatin1String("_SG_")))
            return 0.02 * ratedAmps * (1.0 + 0.5 * wobble);
        return ratedAmps * (0.8 + 0.05 * wobble + 0.01 * phase);
    }
    if (name.startsWith(QLatin1String("Curr_")) && name.endsWith(QLatin1String("_Ang")))
        return angle(shift - 30.0 + 2.0 * wobble);
    if (name.startsWith(QLatin1String("Volt_")) && name.endsWith(QLatin1String("_Mag")))
        return name.contains(QLatin1String("_G_")) ? 0.5 + 0.1 * wobble : 63.5 + 0.4 * wobble;
    if (name.startsWith(QLatin1String("Volt_")) && name.endsWith(QLatin1String("_Ang")))
        return angle(shift);
    if (name.startsWith(QLatin1String("LinVolt_")) && name.endsWith(QLatin1String("_Mag")))
        return 110.0 + 0.7 * wobble;
    if (name.startsWith(QLatin1String("Pos_Seq_Curr_Mag")))
        return ratedAmps * 0.8;
    if (name.startsWith(QLatin1String("Pos_Seq_Volt_Mag")))
        return 63.5;
    return 0.0;
}

constexpr int kProductionMeasureFirst = 59050;
constexpr int kProductionMeasureLast = 59067;
constexpr int kFrequencyRegister = 1059;

// The monitor register that measures the channel of a production register
// (in both blocks the angle follows its magnitude).
int monitorRegisterOf(const ModelContext& ctx, int production)
{
    // The offset from 59050 is translated per model. On NEVA, 59058 has offset 8 and gives 1016,
    // while 59066 has offset 16 and gives 1006; on DARO, 59060 has offset 10 and gives 1000.
    const int i = production - kProductionMeasureFirst;
    if (ctx.IsNEVA()) {
        if (i < 6)
            return 1008 + i;        // IA..IC
        if (i < 10)
            return 1016 + i - 8;    // Is: the sensitive ground current
        return 1006 + i - 16;       // VN: the ground voltage
    }
    if (ctx.IsDARO())
        return i < 2 ? 1008 + i : 1000 + i - 10;   // IA; VA..VC and VN
    return 1008 + i;                // IA..IN; on TOVB feeder 2 from 1016
}

// The production block reads the monitor's measurements: each register the
// value of its channel's monitor register, at the production scale. A channel
// the monitor block lacks is measured under the production entry's own name.
void addLiveProduction(SimRelay& relay, const ModelContext& ctx, double rated)
{
    auto block = std::make_shared<CInfoMeasure_Production>(ctx);
    const std::shared_ptr<CInfoMeasure> monitor = createInfoMeasure(ctx);
    std::vector<std::pair<CRegDouble*, QString>> channels;
    for (const auto& e : block->entries()) {
        auto* d = dynamic_cast<CRegDouble*>(e.get());
        if (!d || e->m_nAddress == kFrequencyRegister)   // the monitor's own register
            continue;
        // The entry's own name is the fallback. A matching monitor entry replaces it, so both
        // hooks pass liveValue the same name for a channel.
        QString quantity = e->m_strName;
        if (monitor)
            for (const auto& m : monitor->entries())
                if (m->m_nAddress == monitorRegisterOf(ctx, e->m_nAddress))
                    quantity = m->m_strName;
        channels.emplace_back(d, quantity);
    }
    // The channels hold raw pointers into block, so the hook captures block as well; without that,
    // the entries would be destroyed when this function returns.
    relay.addReadHook(kProductionMeasureFirst, kProductionMeasureLast,
                      [block, channels, rated](SimImage& image, std::uint16_t, std::uint16_t) -> std::uint8_t {
                          const double t = secondsNow();
                          for (const auto& [entry, quantity] : channels) {
                              *entry->m_pValue = liveValue(quantity, t, rated);
                              image.set(std::uint16_t(entry->m_nAddress), entry->ToRegister());
                          }
                          return 0;
                      });
}

} // namespace

ModelContext contextOf(int deviceCode, const Identity& id)
{
    ModelContext ctx;
    ctx.m_nDeviceCode = deviceCode;
    ctx.m_strDeviceType = QString::fromStdString(id.typeString);
    ctx.m_strFirmwareVersion = QString::fromStdString(id.firmware);
    ctx.m_nCtSecondary = id.ctSecondary;
    const QString option = QString::fromStdString(id.optionCode);
    ctx.m_strOptionCode = option;
    // Done before ApplyOptionCode so that the option fields are filled when it runs. A code
    // shorter than two characters is taken whole, as mid stops at its end.
    if (!ctx.IsVANTE())
        ctx.m_strOptionL = option.mid(0, 2);
    model::ApplyOptionCode(ctx);
    ctx.SetModelNames();
    model::BuildProtectionElementList(ctx);
    return ctx;
}

void defineModelImage(SimImage& image, const ModelContext& ctxIn)
{
    // Working on a copy lets the element list be built when the caller left it empty, without
    // changing the caller's context.
    ModelContext ctx = ctxIn;
    if (ctx.m_arrProtectionElements.isEmpty())
        model::BuildProtectionElementList(ctx);

    // Read-only blocks first: a register that a setting block also maps stays writable.
    defineBlock(image, createInfoMeasure(ctx).get(), Access::ReadOnly);
    defineBlock(image, std::make_unique<CInfoStatus>(ctx).get(), Access::ReadOnly);
    defineBlock(image, createInfoMonitoring(ctx).get(), Access::ReadOnly);
    defineBlock(image, createInfoFaultReport(ctx).get(), Access::ReadOnly);
    defineBlock(image, std::make_unique<CInfoMeasure_Production>(ctx).get(), Access::ReadOnly);
    defineBlock(image, std::make_unique<CInfoStatus_Production>(ctx).get(), Access::ReadOnly);
    defineBlock(image, createInfoCalFactor(ctx).get(), Access::ReadWrite);

    defineBlock(image, std::make_unique<CInfoSetting>(ctx).get(), Access::ReadWrite);
    defineBlock(image, createInfoEasylogic(ctx).get(), Access::ReadWrite);
    if (!ctx.IsVANTE() && model::isValidDeviceCode(ctx.m_nDeviceCode)) {
        // TOVK maps kGroupCount protection groups, the other models that get here just group 0.
        const int groups = ctx.IsTOVK() ? CInfoProtection::kGroupCount : 1;
        for (int g = 0; g < groups; ++g)
            defineBlock(image, CInfoProtection::Create(ctx, g).get(), Access::ReadWrite);
    }
    // Password: high byte of 2510 first.
    const char* pw = kDefaultPassword;
    // The casts to uint8_t keep a negative char from spreading its sign into the high byte. Text
    // starting with 12 would give 0x3132. At least four characters are needed, as pw[0] to pw[3]
    // are read.
    image.define(2510, 1, Access::ReadOnly, std::uint16_t((std::uint8_t(pw[0]) << 8) | std::uint8_t(pw[1])));
    image.define(2511, 1, Access::ReadOnly, std::uint16_t((std::uint8_t(pw[2]) << 8) | std::uint8_t(pw[3])));
}

void addLiveMeasurements(SimRelay& relay, const ModelContext& ctx)
{
    const double rated = ctx.IsRated1A() ? 1.0 : 5.0;
    // Called ahead of the early return below, so the production registers stay live even when the
    // monitor block is absent or empty.
    addLiveProduction(relay, ctx, rated);
    std::shared_ptr<CInfoMeasure> block = createInfoMeasure(ctx);
    if (!block || block->entries().empty())
        return;
    // The bounds start inverted so that the first entry sets both. A read that touches the span
    // from lowest to highest address refreshes the whole block, not just the registers asked for.
    int low = 0xFFFF;
    int high = 0;
    for (const auto& e : block->entries()) {
        low = std::min(low, e->m_nAddress);
        high = std::max(high, e->m_nAddress);
    }
    relay.addReadHook(std::uint16_t(low), std::uint16_t(high),
                      [block, rated](SimImage& image, std::uint16_t, std::uint16_t) -> std::uint8_t {
                          const double t = secondsNow();
                          for (const auto& e : block->entries()) {
                              auto* d = dynamic_cast<CRegDouble*>(e.get());
                              if (!d)
                                  continue;
                              *d->m_pValue = liveValue(e->m_strName, t, rated);
                              image.set(std::uint16_t(e->m_nAddress), e->ToRegister());
                          }
                          return 0;
                      });
}

void setUpModelRelay(SimRelay& relay, const ModelContext& ctx, const Identity& id)
{
    // The registers are defined before the live hooks are attached, because those hooks set values
    // and define nothing themselves.
    relay.withImage([&](SimImage& image) {
        setIdentity(image, id);
        defineCommandRegisters(image);
        defineModelImage(image, ctx);
        // The I6 models report their CT secondary there; elsewhere a setting may own it.
        if (ctx.IsI6())
            image.define(kCtSecondaryRegister, 1, Access::ReadOnly, id.ctSecondary);
    });
    addLiveMeasurements(relay, ctx);
    addMonitorBehaviour(relay, ctx);
}

void installModelImageFiller()
{
    // The filler gets a bare device code, so the other identity fields keep their defaults. It
    // defines registers but attaches no hooks, so measurements in an image filled this way stay at
    // their initial values.
    setModelImageFiller([](SimImage& image, int code) {
        Identity id;
        id.typeString = model::DeviceCodeToTypeString(code).toStdString();
        defineModelImage(image, contextOf(code, id));
    });
}

} // namespace sim

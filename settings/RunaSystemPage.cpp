#include "settings/RunaSystemPage.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"
#include "settings/StandardRows.h"

namespace settings {

namespace runa {
namespace {

constexpr std::uint32_t kPowerBit = 0x1;
constexpr std::uint32_t kWaveformBit = 0x2;
constexpr std::uint32_t kBreakerBit = 0x8;
constexpr std::uint32_t kComBit = 0x10;
constexpr std::uint32_t kDnpBit = 0x20;
constexpr std::uint32_t kPasswordBit = 0x200;

// The ratio's range, step and texts; the sensor models set 25..1600, and on
// codes 45, 46 with a 5 A input the relay holds the ratio on a 1 A base
// (shown = stored x 5).
std::vector<LimitsCase> ctRatioRanges()
{
    return {
        {.when = modelIs(&ModelContext::IsRUNAIR),
         .limits = {.min = 25, .max = 1600, .step = 25, .text = "(25~1600)", .unit = ":150mV"}},
        {.when = modelIs(&ModelContext::IsRUNAIE),
         .limits = {.min = 25, .max = 1600, .step = 25, .text = "(25~1600)", .unit = ":22.5mV"}},
        {.when = modelIs(&ModelContext::IsRated1A),
         .limits = {.min = 1, .max = 6000, .step = 1, .text = "(1~6000)", .unit = ":1A"}},
        {.when = modelIs(&ModelContext::IsRUNAI6),
         .limits = {.min = 5, .max = 30000, .step = 5, .factor = 5, .text = "(5~30000)", .unit = ":5A"}},
        {.when = always(), .limits = {.min = 5, .max = 6000, .step = 5, .text = "(5~6000)", .unit = ":5A"}},
    };
}

PageTable buildTable()
{
    // The on/off switch leaves the refresh to the view update its selection causes.
    Row function = rows::comFunction(kComBit, true);
    function.refreshOnFocusLoss = false;

    // An inactive DNP link is hidden, not disabled.
    Group dnp = rows::dnpGroup(kDnpBit, true, 2526);
    dnp.visible = dnp.enable;
    dnp.enable = always();
    dnp.column = 1;

    // Network edits count as communication changes.
    Group tcpIp = rows::tcpIpGroup(kComBit, modelIs(&hasNetworkOption));
    tcpIp.column = 1;

    // Power system to the clock in the first column, the ports in the second.
    return PageTable{
        .dialog = 1113,
        .caption = "System1",
        .groups = {
            {.control = 2390,
             .caption = txt::PowerSystem,
             .rows = {rows::frequency(kPowerBit), rows::phaseCtRatio(kPowerBit, ctRatioRanges()),
                      rows::groundCtRatio(kPowerBit, ctRatioRanges()), rows::tripRelay(kPowerBit, true)}},
            rows::breakerGroup(kBreakerBit),
            rows::waveformGroup(ListId::WaveformOther, true, kWaveformBit),
            rows::passwordGroup(kPasswordBit),
            rows::rtcGroup(2512),
            {.control = 2399,
             .caption = txt::Com,
             .column = 1,
             .rows = {function, rows::comSlaveAddress(kComBit), rows::comBaudRate(ListId::BaudShort, kComBit),
                      rows::comProtocol(ListId::ProtocolVariant, kComBit)}},
            dnp,
            tcpIp,
        }};
}

} // namespace
} // namespace runa

bool hasNetworkOption(const ModelContext& ctx)
{
    return !ctx.m_strOptionE.isEmpty() && ctx.m_strOptionE != QLatin1String("E0");
}

const PageTable& runaSystemPageTable()
{
    static const PageTable table = runa::buildTable();
    return table;
}

} // namespace settings

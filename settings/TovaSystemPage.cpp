#include "settings/TovaSystemPage.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"
#include "settings/StandardRows.h"

namespace settings {

namespace tova {
namespace {

constexpr std::uint32_t kPowerBit = 0x1;
constexpr std::uint32_t kBreakerBit = 0x2;
constexpr std::uint32_t kComBit = 0x8;
constexpr std::uint32_t kDnpBit = 0x10;
constexpr std::uint32_t kPasswordBit = 0x100;

// Plain integers 1..6000; only the unit follows the rating.
std::vector<LimitsCase> ctRatioRanges()
{
    return {
        {.when = modelIs(&ModelContext::IsRated1A),
         .limits = {.min = 1, .max = 6000, .text = "(1~6000)", .unit = ":1A"}},
        {.when = always(), .limits = {.min = 1, .max = 6000, .text = "(1~6000)", .unit = ":5A"}},
    };
}

Row ctRatio(Row r)
{
    r.kind = Kind::Int;
    r.rangeText = "(1~6000)";
    return r;
}

PageTable buildTable()
{
    Row frequency = rows::frequency(kPowerBit);
    frequency.unitLabel = 1046;

    Row function = rows::comFunction(kComBit, true);
    function.refreshOnFocusLoss = false;

    // The box and labels of the DNP link stay enabled; only its inputs follow.
    Group dnp = rows::dnpGroup(kDnpBit, true, 2526);
    dnp.enable = always();
    dnp.column = 1;

    // Power system, breaker and password in the first column, the port in the second.
    return PageTable{
        .dialog = 1048,
        .caption = "System",
        .groups = {
            {.control = 1293,
             .caption = txt::PowerSystem,
             .rows = {frequency,
                      // "Frequency Tracking" is a literal on this page; its list has no Turkish entries.
                      {.control = 2243, .kind = Kind::Combo, .label = 1228,
                       .caption = ui::literal("Frequency Tracking"), .reg = 2669, .list = ListId::Function,
                       .bit = kPowerBit},
                      ctRatio(rows::phaseCtRatio(kPowerBit, ctRatioRanges())),
                      ctRatio(rows::groundCtRatio(kPowerBit, ctRatioRanges()))}},
            rows::breakerGroup(kBreakerBit, rows::PulseLabels::Own, 1231),
            rows::passwordGroup(kPasswordBit),
            {.control = 2399,
             .caption = txt::Com,
             .column = 1,
             .rows = {function, rows::comSlaveAddress(kComBit), rows::comBaudRate(ListId::BaudShort, kComBit),
                      rows::comProtocol(ListId::ProtocolC2, kComBit)}},
            dnp,
        }};
}

} // namespace
} // namespace tova

const PageTable& tovaSystemPageTable()
{
    static const PageTable table = tova::buildTable();
    return table;
}

} // namespace settings

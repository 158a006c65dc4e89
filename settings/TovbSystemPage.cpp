/*
 * Assembles the table of one system page from the shared rows and this dialog's own control ids.
 * buildTable takes copies of the shared rows, changes the few members that differ here and places
 * them in groups; tovbSystemPageTable keeps the finished table and hands out a reference to it.
 */
#include "settings/TovbSystemPage.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"
#include "settings/StandardRows.h"

namespace settings {

namespace tovb {
namespace {

constexpr std::uint32_t kPowerBit = 0x1;
constexpr std::uint32_t kWaveformBit = 0x2;
constexpr std::uint32_t kBreakerBit = 0x8;
constexpr std::uint32_t kComBit = 0x10;
constexpr std::uint32_t kPasswordBit = 0x200;

// With a 1 A rating every whole ratio from 1 is allowed; otherwise ratios start at 5 and go in
// steps of 5. The unconditional case belongs at the end, as it would also match a 1 A model.
std::vector<LimitsCase> ctRatioRanges()
{
    return {
        {.when = modelIs(&ModelContext::IsRated1A),
         .limits = {.min = 1, .max = 6000, .step = 1, .text = "(1~6000)", .unit = ":1A"}},
        {.when = always(), .limits = {.min = 5, .max = 6000, .step = 5, .text = "(5~6000)", .unit = ":5A"}},
    };
}

PageTable buildTable()
{
    // The shared rows with this dialog's own label ids.
    Row frequency = rows::frequency(kPowerBit);
    frequency.unitLabel = 1046;
    Group waveform = rows::waveformGroup(ListId::WaveformTOVB, true, kWaveformBit);
    // Picked by position: reordering the rows of the shared waveform group would give this label
    // to another row.
    waveform.rows[1].unitLabel = 1328;
    Row com = rows::comFunction(kComBit, true);
    com.refreshOnFocusLoss = false;

    PageTable t{
        .dialog = 2783,
        .caption = "System1",
        .groups = {
            {.control = 2390,
             .caption = txt::PowerSystem,
             .rows = {frequency, rows::phaseCtRatio(kPowerBit, ctRatioRanges()),
                      rows::groundCtRatio(kPowerBit, ctRatioRanges())}},
            rows::breakerGroup(kBreakerBit, rows::PulseLabels::Own),
            waveform,
            rows::passwordGroup(kPasswordBit),
            rows::rtcGroup(2512),
            {.control = 2399,
             .caption = txt::Com,
             .column = 1,
             .rows = {com, rows::comSlaveAddress(kComBit), rows::comBaudRate(ListId::BaudShort, kComBit)}},
        }};
    return t;
}

} // namespace
} // namespace tovb

const PageTable& tovbSystemPageTable()
{
    static const PageTable table = tovb::buildTable();
    return table;
}

} // namespace settings

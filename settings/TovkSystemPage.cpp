/*
 * Assembles the system page table with the most blocks of this family: supply, breaker,
 * supervision, wear and two ports. Small builders make the rows that repeat, and buildTable
 * combines them with the shared groups over three columns. The supervision, wear and COM2 blocks
 * each begin with a function switch whose register also decides whether the inputs below it are
 * enabled. tovkSystemPageTable builds the table once and returns that same object from then on.
 */
#include "settings/TovkSystemPage.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"
#include "settings/StandardRows.h"

namespace settings {

namespace tovk {
namespace {

// Each block has a single bit of its own, so several can be combined in one mask without overlap.
// The clock group is built without a bit, and COM2's fixed protocol row sets none.
constexpr std::uint32_t kPowerBit = 0x1;
constexpr std::uint32_t kWaveformBit = 0x2;
constexpr std::uint32_t kBreakerBit = 0x8;
constexpr std::uint32_t kCom1Bit = 0x10;
constexpr std::uint32_t kDnpBit = 0x20;
constexpr std::uint32_t kPasswordBit = 0x200;
constexpr std::uint32_t kTcsBit = 0x2000000;
constexpr std::uint32_t kWearBit = 0x4000000;
constexpr std::uint32_t kCom2Bit = 0x10000000;

// Each of these registers is used twice: as the storage of a block's on/off switch and as the
// nonZero condition of the inputs that depend on it. Sharing the constant keeps the switch and its
// dependents on the same register.
constexpr Reg kTcsFunction = 2537;
constexpr Reg kWearFunction = 2539;
constexpr Reg kCom2Function = 2526;

// The ratio's range, step and texts; on code 47 with a 5 A input the relay
// holds the ratio on a 1 A base (shown = stored x 5).
std::vector<LimitsCase> ctRatioRanges()
{
    // The cases run from the special to the general, and the unconditional one must stay last
    // because it matches any model. The limits of the factor 5 case are in shown values: 5 to
    // 30000 on screen is 1 to 6000 in the relay, the same span as the 1 A case, and the step of 5
    // is one stored unit.
    return {
        {.when = modelIs(&ModelContext::IsTOVKIE),
         .limits = {.min = 25, .max = 1600, .step = 25, .text = "(25~1600)", .unit = ":22.5mV"}},
        {.when = modelIs(&ModelContext::IsRated1A),
         .limits = {.min = 1, .max = 6000, .step = 1, .text = "(1~6000)", .unit = ":1A"}},
        {.when = modelIs(&ModelContext::IsTOVKI6),
         .limits = {.min = 5, .max = 30000, .step = 5, .factor = 5, .text = "(5~30000)", .unit = ":5A"}},
        {.when = always(), .limits = {.min = 5, .max = 6000, .step = 5, .text = "(5~6000)", .unit = ":5A"}},
    };
}

// The on/off switches leave the refresh to the view update their selection causes.
Row functionCombo(int control, int label, Reg reg, std::uint32_t bit)
{
    return Row{.control = control, .kind = Kind::Combo, .label = label, .caption = txt::Function,
               .reg = reg, .list = ListId::Function, .turkishList = true, .bit = bit,
               .refreshOnFocusLoss = false};
}

// A kA input of the wear block, enabled only while the wear function register is not zero. The
// last two parameters are both plain ids, range label first and unit label second, so the compiler
// accepts them swapped.
Row currentEdit(int control, int label, ui::TextId caption, Reg reg, int rangeLabel, int unitLabel)
{
    return Row{.control = control, .kind = Kind::Double, .label = label, .caption = caption, .reg = reg,
               .range = {.min = 0.0, .max = 650.0}, .rangeLabel = rangeLabel, .rangeText = "(0.00~650.00)",
               .unitLabel = unitLabel, .unit = "kA", .bit = kWearBit, .enable = nonZero(kWearFunction)};
}

// The whole-number partner of currentEdit: it follows the same wear switch but has no unit, so it
// takes only a range label.
Row counterEdit(int control, int label, ui::TextId caption, Reg reg, int rangeLabel)
{
    return Row{.control = control, .kind = Kind::Int, .label = label, .caption = caption, .reg = reg,
               .range = {.min = 0, .max = 65000}, .rangeLabel = rangeLabel, .rangeText = "(0~65000)",
               .bit = kWearBit, .enable = nonZero(kWearFunction)};
}

// In the wear block, currents and counters alternate on consecutive registers: low 2540 and 2541,
// middle 2542 and 2543, high 2544 and 2545, then the alarm level on 2546. The COM2 address takes
// its limits from a function bound to register 2529, the register of the protocol row, so those
// two numbers must change together.
PageTable buildTable()
{
    Row com1 = rows::comFunction(kCom1Bit, true);
    com1.refreshOnFocusLoss = false;
    // The link starts at 2530 here because COM2 occupies registers 2526 to 2529; the base 2526
    // used on other pages would collide with COM2's function switch.
    Group dnp = rows::dnpGroup(kDnpBit, true, 2530);
    dnp.column = 2;

    // Power system to the clock in the first column, breaker supervision in
    // the second, the ports in the third.
    PageTable t{
        .dialog = 2786,
        .caption = "System1",
        .groups = {
            {.control = 2390,
             .caption = txt::PowerSystem,
             .rows = {rows::frequency(kPowerBit), rows::phaseCtRatio(kPowerBit, ctRatioRanges()),
                      rows::groundCtRatio(kPowerBit, ctRatioRanges()), rows::tripRelay(kPowerBit, true)}},
            rows::breakerGroup(kBreakerBit),
            rows::waveformGroup(ListId::WaveformTOVK, true, kWaveformBit),
            rows::passwordGroup(kPasswordBit),
            rows::rtcGroup(2512),
            {.control = 2865,
             .caption = txt::TripCircuitSupervision,
             .column = 1,
             .rows = {functionCombo(2616, 2420, kTcsFunction, kTcsBit),
                      {.control = 2266, .kind = Kind::Double, .label = 2658, .caption = txt::AlarmDelay,
                       .reg = 2538, .range = {.min = 0.01, .max = 300.0}, .rangeLabel = 1012,
                       .rangeText = "(0.01~300.00)", .unitLabel = 1013, .unit = "sec", .bit = kTcsBit,
                       .enable = nonZero(kTcsFunction)}}},
            {.control = 2866,
             .caption = txt::CbWearMonitor,
             .column = 1,
             .rows = {functionCombo(2617, 2421, kWearFunction, kWearBit),
                      currentEdit(2267, 2659, txt::LowCurrent, 2540, 1014, 1016),
                      counterEdit(2268, 2660, txt::LowCounter, 2541, 1015),
                      currentEdit(2269, 2661, txt::MiddleCurrent, 2542, 1018, 1017),
                      counterEdit(2270, 2662, txt::MiddleCounter, 2543, 1019),
                      currentEdit(2271, 2663, txt::HighCurrent, 2544, 1020, 1021),
                      counterEdit(2272, 2664, txt::HighCounter, 2545, 1022),
                      // "Alarm Level" is a literal on this page, not a string-table text.
                      {.control = 2273, .kind = Kind::Double, .label = 2665, .caption = ui::literal("Alarm Level"),
                       .reg = 2546, .range = {.min = 0.0, .max = 100.0}, .rangeLabel = 1023,
                       .rangeText = "(0.0~100.0)", .unitLabel = 1024, .unit = "%", .bit = kWearBit,
                       .enable = nonZero(kWearFunction)}}},
            {.control = 2399,
             .caption = txt::Com1,
             .column = 2,
             .rows = {com1, rows::comSlaveAddress(kCom1Bit), rows::comBaudRate(ListId::BaudLong, kCom1Bit),
                      rows::comProtocol(ListId::ProtocolFull, kCom1Bit)}},
            dnp,
            {.control = 2400,
             .caption = txt::Com2,
             .column = 2,
             .rows = {
                 functionCombo(1307, 2402, kCom2Function, kCom2Bit),
                 // The label keeps its text; the check follows the COM2 protocol.
                 {.control = 1193, .kind = Kind::Int, .label = 2416, .caption = txt::SlaveAddress,
                  .reg = 2527, .rangeOf = rows::slaveAddressLimits<2529>, .rangeLabel = 2391,
                  .rangeText = "(0~255)", .bit = kCom2Bit, .enable = nonZero(kCom2Function)},
                 {.control = 1195, .kind = Kind::Combo, .label = 2417, .caption = txt::Bps, .reg = 2528,
                  .list = ListId::BaudLong, .bit = kCom2Bit, .enable = nonZero(kCom2Function)},
                 // The one entry "MODBUS" stands for the stored value 1; never changed here.
                 {.control = 1198, .kind = Kind::Combo, .label = 2418, .caption = txt::Protocol,
                  .reg = 2529, .list = ListId::ProtocolModbus, .listCoding = 1, .enable = never()},
             }},
        }};
    return t;
}

} // namespace
} // namespace tovk

// The table is built on the first call, and the reference stays valid until the program ends.
// Callers share one const object, so nothing a caller does to its own view may be stored in it.
const PageTable& tovkSystemPageTable()
{
    static const PageTable table = tovk::buildTable();
    return table;
}

} // namespace settings

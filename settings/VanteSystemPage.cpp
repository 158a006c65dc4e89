/*
 * Assembles a system page whose captions are literals instead of string-table texts. voltage and
 * contactOutput build the repeated rows, while the password and clock groups start as shared ones
 * and are then given this dialog's captions. One firmware rule decides whether the two VI check
 * rows are visible, and the address limits are worked out from the model at run time through
 * slaveAddressLimits. vanteSystemPageTable builds everything once and returns the same table
 * afterwards.
 */
#include "settings/VanteSystemPage.h"

#include "model/ModelContext.h"
#include "settings/Binder.h"
#include "settings/StandardRows.h"

namespace settings {

namespace vante {
namespace {

constexpr std::uint32_t kSyncBit = 0x2;
constexpr std::uint32_t kComBit = 0x4;
constexpr std::uint32_t kContactBit = 0x8;
constexpr std::uint32_t kPasswordBit = 0x10;

// The VI check exists only on firmware below 1.3.
constexpr double kNoVoltSumCheckFrom = 1.3;

// The port speaks one protocol; the model gives its address range.
Limits slaveAddressLimits(const PageEnv& env)
{
    // The range and its text are requested with the same protocol value, so the limits that apply
    // and the limits displayed agree. The value is fixed because this page has no protocol row to
    // read it from.
    constexpr int kModbus = 1;
    const model::AddressRange a = model::SlaveAddressRange(env.ctx, kModbus);
    return Limits{.min = double(a.low), .max = double(a.high), .step = 1,
                  .text = model::AddressRangeText(env.ctx, kModbus)};
}

// Builds the decimal inputs of the first block, including the frequency slip, which is in Hz; the
// unit string tells them apart. It has no parameter for a unit label id, so a row that needs one
// sets it afterwards.
Row voltage(int control, int label, const char* caption, int reg, double min, double max, int rangeLabel,
            const char* rangeText, const char* unit)
{
    return Row{.control = control, .kind = Kind::Double, .label = label, .caption = ui::literal(caption),
               .reg = reg, .range = {.min = min, .max = max}, .rangeLabel = rangeLabel,
               .rangeText = rangeText, .unit = unit, .bit = kSyncBit};
}

// The outputs differ only in ids, caption and register. Their registers lie two apart (2512, 2514,
// 2516), so a further output can't simply take the next number.
Row contactOutput(int control, int label, const char* caption, int reg)
{
    return Row{.control = control, .kind = Kind::Combo, .label = label, .caption = ui::literal(caption),
               .reg = reg, .list = ListId::ContactFunction, .bit = kContactBit};
}

PageTable buildTable()
{
    // The negation makes the limit exclusive: firmware 1.2 shows the check, 1.3 hides it. Both the
    // switch row and the level row take this one rule, so neither can appear without the other.
    const Rule voltSumCheck = !firmwareAtLeast(kNoVoltSumCheckFrom);

    Row voltSumCheckRow{.control = 1308, .kind = Kind::Combo, .label = 1120,
                        .caption = ui::literal("VI CHECK"), .reg = 2528, .list = ListId::NoYes,
                        .bit = kSyncBit, .visible = voltSumCheck};
    Row voltSumLevel = voltage(1200, 1121, "VI CHECK LEVEL", 2529, 0.01, 0.50, 1045, "(0.01~0.50)", "[*Vn]");
    voltSumLevel.unitLabel = 1053;
    voltSumLevel.visible = voltSumCheck;

    // The password and clock keep their template captions in every language.
    Group password = rows::passwordGroup(kPasswordBit);
    // The shared group comes with the control id used on other pages; this dialog has its own box
    // for it.
    password.control = 1112;
    password.caption = ui::literal("PASSWORD");
    // The first row gives up its label id and caption, which leaves PASSWORD on the group as the
    // caption set here. Indexing row 0 relies on the shared group having at least one row.
    password.rows[0].label = 0;
    password.rows[0].caption = {};
    Group rtc = rows::rtcGroup(2530);
    rtc.caption = ui::literal("RTC");

    // Contact outputs and port are put in column 1 explicitly, while password and clock keep the
    // column their shared builders gave them.
    return PageTable{
        .dialog = 29032,
        .caption = "System",
        .groups = {
            {.control = 1110,
             .caption = ui::literal("ASYNC BLOCK"),
             .rows = {{.control = 1307, .kind = Kind::Combo, .label = 1114, .caption = ui::literal("FREQUENCY"),
                       .reg = 2522, .list = ListId::Frequency, .unit = "[Hz]", .bit = kSyncBit},
                      voltage(1193, 1115, "RATED VOLT(Vn)", 2523, 50.0, 150.0, 2371, "(50.0~150.0)", "[V]"),
                      voltage(1196, 1116, "DEAD VOLT", 2524, 0.05, 0.50, 2373, "(0.05~0.50)", "[*Vn]"),
                      voltage(1195, 1117, "LIVE VOLT", 2525, 0.50, 1.10, 2372, "(0.50~1.10)", "[*Vn]"),
                      voltage(1198, 1118, "ASYNC VOLT", 2526, 0.05, 1.10, 2374, "(0.05~1.10)", "[*Vn]"),
                      voltage(1199, 1119, "FREQUENCY SLIP", 2527, 0.05, 2.00, 2375, "(0.05~2.00)", "[Hz]"),
                      voltSumCheckRow, voltSumLevel}},
            {.control = 1111,
             .caption = ui::literal("CONTACT OUTPUT"),
             .column = 1,
             .rows = {contactOutput(1309, 1122, "CO1", 2512), contactOutput(1310, 1123, "CO2", 2514),
                      contactOutput(1311, 1124, "CO3", 2516)}},
            {.control = 2534,
             .caption = ui::literal("COM"),
             .column = 1,
             .rows = {{.control = 1192, .kind = Kind::Int, .label = 1125, .caption = ui::literal("ADDRESS"),
                       .reg = 2520, .rangeOf = slaveAddressLimits, .rangeLabel = 2376, .bit = kComBit},
                      {.control = 1194, .kind = Kind::Combo, .label = 1058, .caption = ui::literal("BPS"),
                       .reg = 2521, .list = ListId::BaudVante, .bit = kComBit}}},
            password,
            rtc,
        }};
}

} // namespace
} // namespace vante

const PageTable& vanteSystemPageTable()
{
    static const PageTable table = vante::buildTable();
    return table;
}

} // namespace settings

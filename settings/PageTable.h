#pragma once

#include "common/UserMessages.h"

#include <QString>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

struct ModelContext;

// A setting page as data: group boxes of rows, each row a control bound to
// one register of the page's block. The block's entry of that register gives
// the row its key, field and scale, so a row never repeats them. Written with
// designated initializers, fields in the order declared here:
//
//   {.control = 2265, .kind = Kind::Double, .label = 2657, .caption = txt::TripPulse,
//    .reg = 2680, .range = {.min = 0.1, .max = 5.0}, .rangeLabel = 1196,
//    .rangeText = "(0.1~5.0)", .unitLabel = 1201, .unit = "sec", .bit = 0x8}
//
// The settings::Binder functions read these tables; settings/ui's table page
// shows them.
namespace settings {

// A register a row or rule names: absolute, or (off(n)) the row at offset n
// of the table of the stage the page edits (see CMapBlock::AddStage).
struct Reg {
    int value = -1;
    bool inStage = false;
    constexpr Reg() = default;
    constexpr Reg(int reg) : value(reg) {}
    constexpr bool named() const { return value >= 0; }
};
constexpr Reg off(int offset)
{
    Reg r(offset);
    r.inStage = true;
    return r;
}

using ModelMember = bool (ModelContext::*)() const;
using ModelTest = bool (*)(const ModelContext&);

// One condition of a rule. A register the block lacks reads as 0.
struct Cond {
    enum class Op : std::uint8_t {
        Never,
        NonZero,          // the register's value is not 0
        Equals,           // the register's value is `value`
        DnpProtocol,      // the register holds a DNP protocol code for the model
        Model,            // a model predicate holds
        FirmwareAtLeast,  // the firmware number is at least `value`
    };
    Op op = Op::Never;
    Reg reg{};
    double value = 0;
    ModelMember member = nullptr;
    ModelTest test = nullptr;
    bool negate = false;
};

// When a row or group is shown or enabled: no condition (holds), every
// condition, or (any) one of them. Built from the functions below and
// combined with &&, || and !.
struct Rule {
    static constexpr int kMaxConds = 4;
    std::array<Cond, kMaxConds> conds{};
    int count = 0;
    bool any = false;
};

constexpr Rule single(Cond c)
{
    Rule r;
    r.conds[0] = c;
    r.count = 1;
    return r;
}
constexpr Rule always() { return Rule{}; }
constexpr Rule never() { return single(Cond{}); }
constexpr Rule nonZero(Reg reg) { return single(Cond{.op = Cond::Op::NonZero, .reg = reg}); }
constexpr Rule equals(Reg reg, int value)
{
    return single(Cond{.op = Cond::Op::Equals, .reg = reg, .value = double(value)});
}
constexpr Rule dnpProtocol(Reg protocol) { return single(Cond{.op = Cond::Op::DnpProtocol, .reg = protocol}); }
constexpr Rule modelIs(ModelMember m) { return single(Cond{.op = Cond::Op::Model, .member = m}); }
constexpr Rule modelIs(ModelTest t) { return single(Cond{.op = Cond::Op::Model, .test = t}); }
constexpr Rule firmwareAtLeast(double number)
{
    return single(Cond{.op = Cond::Op::FirmwareAtLeast, .value = number});
}

namespace detail {
constexpr Rule join(Rule a, const Rule& b, bool any)
{
    if ((a.count > 1 && a.any != any) || (b.count > 1 && b.any != any))
        throw std::logic_error("page rule mixes && and ||");
    if (a.count + b.count > Rule::kMaxConds)
        throw std::logic_error("page rule has too many conditions");
    for (int i = 0; i < b.count; ++i)
        a.conds[size_t(a.count + i)] = b.conds[size_t(i)];
    a.count += b.count;
    a.any = any;
    return a;
}
} // namespace detail

constexpr Rule operator&&(const Rule& a, const Rule& b) { return detail::join(a, b, false); }
constexpr Rule operator||(const Rule& a, const Rule& b) { return detail::join(a, b, true); }
// Negated by De Morgan: !(a && b) is !a || !b.
constexpr Rule operator!(Rule r)
{
    if (r.count == 0)
        return never();
    for (int i = 0; i < r.count; ++i)
        r.conds[size_t(i)].negate = !r.conds[size_t(i)].negate;
    r.any = !r.any;
    return r;
}

// What a row's control is.
enum class Kind : std::uint8_t {
    Combo,       // drop list; stores the entry's index (plus the list's coding)
    EditCombo,   // editable drop-down whose typed text is undone at once
    Int,         // integer edit with a range check
    SteppedInt,  // integer edit snapped down to its step before the range check
    Double,      // real edit: range, step and decimals
    Password,    // read-only masked text of the block's password, never written back
    ClockDate,   // read-only "yyyy/MM/dd" of the registers from reg (year, month, day)
    ClockTime,   // read-only "HH:mm:ss.zzz" from reg (hour, minute, second, ms)
    Label,       // a text alone: the caption, no register
    IpAddress,   // dotted four octets, 0..255 each; reg holds the last octet,
                 // reg + 3 the first (the relay stores them last first)
};

// Lists of the combos; the stored value is the entry's index.
enum class ListId : std::uint8_t {
    None,
    Function,      // "DISABLE", "ENABLE" (Turkish "PASIF", "AKTIF")
    TripRelay,     // "CONT_OUT_1".."CONT_OUT_4" (Turkish "CIKIS_KONTAK_1"..)
    Frequency,     // "60", "50"
    BaudShort,     // 300 .. 38400
    BaudLong,      // .. 57600
    BaudVante,     // .. 115200
    NoYes,         // "NO", "YES"
    ContactFunction,  // what a synchronism-check contact output signals
    ProtocolFull,  // "DNP3.0", "MODBUS", "IEC870-5-103"
    ProtocolC2,
    ProtocolC3,
    ProtocolVariant, // the C2 list on variant-C2 models, the C3 list on variant-C3 ones
    ProtocolModbus,  // "MODBUS" alone, standing for the stored value 1
    LinkConfirm,
    WaveformTOVK,  // "16*50", "8*100", "4*200"
    WaveformTOVB,  // "8*12", "16*6"
    WaveformOther, // "10*12", "20*6"
    Signals,       // the family's logic-signal names
    LogicType,     // "OR8" .. "HALF_AND8"
    ResetType,     // "SELF", "MANUAL"
    ResetInput,    // the four-group family's reset inputs, by language
    ContactInputFunction,  // the functions of a contact input, by model and language
    OutputSignals, // what a logic input can take, by model and language
    PtConnection,  // "WYE", "DELTA"
    DataLogMode,   // "CONTINEOUS", "ONE TIME"
    DcmaOutput,    // "IA", "IB", "IC", "IN"
    CurveList,     // the time-overcurrent curves of the single-group models
    CurveListTOVB, // those of the dual-feeder models
    CurveListTOVK, // those of the four-group models, "DT" first
    InputSwitch,   // "NONE", "CONT_IN_1".."CONT_IN_4"
    PrepareCondition, // "L_ON", "CONT_IN_1".."CONT_IN_4" (Turkish "GIR_KONT_1"..)
    TocResetType,  // "INST", "TIMED"
    Direction,     // "None", "Forward", "Reverse"
    VoltageMode,   // "DEFINITE TIME", "INVERSE CURVE"
    GroundVoltageMode, // "DEFINITE TIME", "INVERSE_TRIP", "INVERSE_ALARM"
    FrequencyMode, // "UNDER", "OVER"
};

// The first case whose rule holds gives a combo its list; none gives the row's.
struct ListCase {
    Rule when;
    ListId list = ListId::None;
};

// An edit's range. Step and decimals left at their defaults follow the
// register's scale (a scale of 0.01 steps by 0.01 and shows 2 decimals).
struct Limits {
    double min = 0, max = 0;
    double step = 0;           // 0: the register's scale (1 for integers)
    int decimals = -1;         // -1: those of the register's scale
    int factor = 1;            // shown = stored x factor
    QString text;              // range label text
    QString unit;              // unit text, where the range decides it
    int width = 0;             // a value in range is shown zero-padded to this
                               // many characters (5: "%05.1f", 12.5 as 012.5)
};
// The first case whose rule holds gives the range; none gives the row's.
struct LimitsCase {
    Rule when;
    Limits limits;
};

struct PageEnv;
// A range no table can give (one that follows another register's value).
using LimitsOf = Limits (*)(const PageEnv&);

struct Row {
    int control = 0;
    Kind kind = Kind::Int;
    int label = 0;                // the label's control id; 0 for none
    ui::TextId caption{};         // label text; id 0 for a literal
    const char* suffix = nullptr; // appended to the caption
    Reg reg{};
    ListId list = ListId::None;
    bool turkishList = false;     // the list takes its Turkish entries with language 1
    int listCoding = 0;           // stored value = index + coding
    std::vector<ListCase> listCases{};
    Limits range{};
    std::vector<LimitsCase> rangeCases{};
    LimitsOf rangeOf = nullptr;
    int rangeLabel = 0;
    const char* rangeText = nullptr;  // fixed range text; wins over the range's
    int unitLabel = 0;
    const char* unit = nullptr;
    std::uint32_t bit = 0;        // modified bit; 0: the page's own bit
    Rule enable{};
    Rule visible{};
    // The visibility rule applies only while this holds; otherwise the row
    // keeps what it shows.
    Rule visibleKnown{};
    // Losing the focus exchanges and refreshes the page.
    bool refreshOnFocusLoss = true;
    // A selection refreshes the page itself (not only through the view update).
    bool refreshOnSelect = false;
    // An offset row that edits its record's field even where the map leaves
    // the register out of the block; the value then stays with the record.
    bool keepsLocal = false;
    // The control stands directly after the previous row's, on its line and
    // without a label of its own (a value split into a high and a low part).
    bool besidePrevious = false;
    // Edits are taken back in ascending order of this, rows of one order in
    // table order; the first refusal stops the exchange.
    int exchangeOrder = 0;
};

struct Group {
    int control = 0;              // the group box; 0 for rows without a box
    ui::TextId caption{};
    int column = 0;               // where the page places the box
    Rule enable{};                // for the box, its labels and inputs together
    Rule visible{};
    std::vector<Row> rows;
};

struct PageTable {
    int dialog = 0;
    const char* caption = "";
    std::vector<Group> groups;
};

} // namespace settings

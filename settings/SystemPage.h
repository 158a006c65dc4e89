#pragma once

#include "common/UserMessages.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct ModelContext;
class CInfoSetting;
class SignalTables;

// The system-page pattern without widgets: a page is a list of group boxes,
// each a list of settings of the document's CInfoSetting, described as data
// (control, caption, binding, kind, range, step, decimals, modified bit and
// enable rule). The widget layer builds its controls from these tables and
// calls the functions below for every refresh and exchange.
namespace settings {

enum class FieldKind : std::uint8_t {
    Combo,       // drop list; stores the entry's index (plus the list's coding)
    EditCombo,   // editable drop-down whose typed text is undone at once
    Int,         // integer edit with a range check
    SteppedInt,  // integer edit snapped down to a step before the range check
    Double,      // real edit: range, step and decimals from the scale
    Password,    // read-only masked text, never written back
    ClockDate,   // read-only "%d/%d/%d" of the clock fields
    ClockTime,   // read-only "%d:%d:%d.%d"
};

// Shared combo lists; the stored value is the entry's index.
enum class ListId : std::uint8_t {
    None,
    Function,      // "DISABLE", "ENABLE" (Turkish "PASIF", "AKTIF")
    TripRelay,     // "CONT_OUT_1".."CONT_OUT_4" (Turkish "CIKIS_KONTAK_1"..)
    Frequency,     // "60", "50"
    BaudShort,     // 300 .. 38400
    BaudLong,      // .. 57600
    BaudVante,     // .. 115200
    ProtocolFull,  // "DNP3.0", "MODBUS", "IEC870-5-103"
    ProtocolC2,
    ProtocolC3,
    ProtocolModbus,  // "MODBUS" alone, standing for the stored value 1
    LinkConfirm,
    WaveformTOVK,  // "16*50", "8*100", "4*200"
    WaveformTOVB,  // "8*12", "16*6"
    WaveformOther, // "10*12", "20*6"
    TriggerSource, // the family's logic-signal names
};

// When a control can be edited. Rules read the block as it stands.
enum class Rule : std::uint8_t {
    Always,
    Never,
    ComOn,       // COM1 "Function" (2522) not 0
    Com2On,      // COM2 "Function" (2526) not 0
    TcsOn,       // trip-circuit "Function" (2537) not 0
    WearOn,      // breaker-wear "Function" (2539) not 0
    DnpActive,   // COM1 on and its protocol is DNP for the model
};

// How an edit's range is found.
enum class RangeKind : std::uint8_t {
    Fixed,            // min, max, step, scale of the row
    SlaveAddressCom1, // the model's address range of the COM1 protocol
    SlaveAddressCom2, // of the COM2 protocol
    CtRatio,          // the page's CT-ratio rule
};

using IntAccess = int* (*)(CInfoSetting&);
using DoubleAccess = double* (*)(CInfoSetting&);

struct SettingField {
    int control = 0;
    FieldKind kind = FieldKind::Int;
    // Label beside the control: its id and text.
    int label = 0;
    ui::TextId caption;
    // Range label: a fixed text, or (null) the text the range kind gives.
    int rangeLabel = 0;
    const char* rangeText = nullptr;
    int unitLabel = 0;
    const char* unit = nullptr;
    // The register entry the control edits (name and register, for the record).
    const char* key = "";
    int reg = 0;
    IntAccess intField = nullptr;
    DoubleAccess doubleField = nullptr;
    double min = 0, max = 0, step = 1;
    int scale = 1;
    RangeKind range = RangeKind::Fixed;
    ListId list = ListId::None;
    bool turkishList = false;   // the list takes its Turkish entries with language 1
    int listCoding = 0;         // stored value = index + coding
    std::uint32_t bit = 0;
    Rule enable = Rule::Always;
    // Losing the focus exchanges and refreshes the page; the on/off switches
    // leave that to the refresh their selection causes.
    bool refreshOnFocusLoss = true;
};

struct SettingGroup {
    int control = 0;
    ui::TextId caption;
    Rule enable = Rule::Always;   // for the box, its labels and inputs together
    std::vector<SettingField> fields;
    int column = 0;               // where the page places the box
};

// CT ratio of a model: range, step, unit and range texts, and the factor
// between the shown and the stored value (shown = stored x factor).
struct CtRule {
    int min = 1, max = 6000, step = 1;
    int factor = 1;
    QString unit;
    QString rangeText;
};
using CtRuleOf = CtRule (*)(const ModelContext&);

struct SystemPageSpec {
    int dialogId = 0;
    const char* caption = "";
    std::vector<SettingGroup> groups;
    CtRuleOf ctRule = nullptr;
};

// Entries of a shared list, in the language where the row asks for it.
QStringList listEntries(ListId list, const ModelContext& ctx, int language, bool turkish,
                        const SignalTables* signalTables);

// The relay has a register for the setting: an entry of the block binds the
// field. The password and the clock are always offered (read-only).
bool isOffered(const SettingField& f, const CInfoSetting& block);
// A group is offered when one of its fields is.
bool isOffered(const SettingGroup& g, const CInfoSetting& block);
bool ruleHolds(Rule rule, const ModelContext& ctx, const CInfoSetting& block);

// Combo: entry to select for the stored value; -1 (no selection) when the
// value lies outside the list of `count` entries.
int comboIndex(const SettingField& f, CInfoSetting& block, int count);
void storeComboIndex(const SettingField& f, CInfoSetting& block, int index);

struct EditRange {
    double min = 0, max = 0, step = 1;
    int scale = 1;
    int factor = 1;
};
EditRange editRange(const SettingField& f, const SystemPageSpec& page, const ModelContext& ctx,
                    CInfoSetting& block);
// Text of the range label: the row's fixed text or the one its range gives.
QString rangeLabelText(const SettingField& f, const SystemPageSpec& page, const ModelContext& ctx,
                       CInfoSetting& block);
// Unit text: the CT rule's unit for the CT ratios, else the row's.
QString unitLabelText(const SettingField& f, const SystemPageSpec& page, const ModelContext& ctx);

// Loading direction: the text the control shows for the field's value; the
// password masked is the widget's business, this is the stored text.
QString displayText(const SettingField& f, const SystemPageSpec& page, const ModelContext& ctx,
                    CInfoSetting& block);

// Saving direction: the text of an edit taken into the field. On failure
// the field keeps its value and `message` is what the user is told.
struct TakeResult {
    bool ok = true;
    bool changed = false;
    QString message;
};
TakeResult takeText(const SettingField& f, const SystemPageSpec& page, const ModelContext& ctx,
                    CInfoSetting& block, const QString& text);

// The stored password text (four characters at most).
QString passwordText(const CInfoSetting& block);

} // namespace settings

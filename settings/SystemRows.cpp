/*
 * Builds the rows and group boxes of the system pages as plain data. combo, intEdit and doubleEdit
 * fill in what each kind of control needs, and the named rows call them and then override what is
 * special, such as the enable rule, range kind or Turkish list. Each accessor is a captureless
 * lambda that yields the address of one block member, so no block is needed while the tables are
 * built. Everything is returned by value, and a page can go on changing its copy.
 */
#include "settings/SystemRows.h"

#include "common/TextIds.h"
#include "model/maps/InfoSetting.h"

namespace settings::rows {

// The remaining members keep their defaults: listCoding 0, English entries, no unit label and
// Rule::Always. A caller that needs something else sets it on the returned row.
SettingField combo(int control, int label, ui::TextId caption, const char* key, int reg,
                   IntAccess field, ListId list, std::uint32_t bit)
{
    SettingField f;
    f.control = control;
    f.kind = FieldKind::Combo;
    f.label = label;
    f.caption = caption;
    f.key = key;
    f.reg = reg;
    f.intField = field;
    f.list = list;
    f.bit = bit;
    return f;
}

// Step and scale stay 1 and the range stays Fixed, so min and max count as given unless the caller
// changes the range kind. A null rangeText lets rangeLabelText derive the label from that kind.
SettingField intEdit(int control, int label, ui::TextId caption, int rangeLabel,
                     const char* rangeText, int unitLabel, const char* unit, const char* key, int reg,
                     IntAccess field, int min, int max, std::uint32_t bit)
{
    SettingField f;
    f.control = control;
    f.kind = FieldKind::Int;
    f.label = label;
    f.caption = caption;
    f.rangeLabel = rangeLabel;
    f.rangeText = rangeText;
    f.unitLabel = unitLabel;
    f.unit = unit;
    f.key = key;
    f.reg = reg;
    f.intField = field;
    f.min = min;
    f.max = max;
    f.bit = bit;
    return f;
}

// Sets only doubleField, which is the accessor the Double branches of displayText and takeText
// look for. Step and scale have to agree: a step of 0.1 goes with a scale of 10.
SettingField doubleEdit(int control, int label, ui::TextId caption, int rangeLabel,
                        const char* rangeText, int unitLabel, const char* unit, const char* key, int reg,
                        DoubleAccess field, double min, double max, double step, int scale,
                        std::uint32_t bit, Rule enable)
{
    SettingField f;
    f.control = control;
    f.kind = FieldKind::Double;
    f.label = label;
    f.caption = caption;
    f.rangeLabel = rangeLabel;
    f.rangeText = rangeText;
    f.unitLabel = unitLabel;
    f.unit = unit;
    f.key = key;
    f.reg = reg;
    f.doubleField = field;
    f.min = min;
    f.max = max;
    f.step = step;
    f.scale = scale;
    f.bit = bit;
    f.enable = enable;
    return f;
}

// The row has no accessor: isOffered, displayText and takeText recognise it by its kind, and
// takeText stores nothing for it. Rule::Never applies to the field alone, while the box keeps
// Rule::Always.
SettingGroup passwordGroup(std::uint32_t bit)
{
    SettingField f;
    f.control = 1217;
    f.kind = FieldKind::Password;
    f.label = 2388;
    f.caption = txt::Set;
    f.bit = bit;
    f.enable = Rule::Never;
    return SettingGroup{2414, txt::Password, Rule::Always, {f}};
}

// Neither row has an accessor; displayText reads the clock members of the block directly according
// to the kind. The key and register name only the first part of each text, the year and the hour.
SettingGroup rtcGroup()
{
    SettingField date;
    date.control = 1276;
    date.kind = FieldKind::ClockDate;
    date.key = "Year";
    date.reg = 2512;
    date.enable = Rule::Never;
    // The copy carries Rule::Never over to the time row.
    SettingField time = date;
    time.control = 1279;
    time.kind = FieldKind::ClockTime;
    time.key = "Hour";
    time.reg = 2515;
    return SettingGroup{2395, txt::Rtc, Rule::Always, {date, time}};
}

SettingGroup waveformGroup(ListId typeList, bool editableCombos, std::uint32_t bit)
{
    const FieldKind comboKind = editableCombos ? FieldKind::EditCombo : FieldKind::Combo;
    SettingField type = combo(2614, 2396, txt::TriggerType, "WaveformType", 2519,
                              [](CInfoSetting& b) { return &b.m_nWaveformType; }, typeList, bit);
    // combo() has set FieldKind::Combo, so the kind is replaced afterwards. The exchange functions
    // treat both combo kinds alike: the value travels as an index, not as text.
    type.kind = comboKind;
    type.unitLabel = 2622;
    type.unit = "Cycle";
    SettingField pos = intEdit(1219, 2397, txt::TriggerPos, 2621, "(0~99)", 1203, "%",
                               "WaveformTrigPos", 2520,
                               [](CInfoSetting& b) { return &b.m_nWaveformTrigPos; }, 0, 99, bit);
    // The entries come from the signal tables at run time, so the stored index has a meaning only
    // together with the model's own list.
    SettingField source = combo(2615, 2398, txt::TriggerSource, "WaveformTrigSour", 2521,
                                [](CInfoSetting& b) { return &b.m_nWaveformTrigSource; },
                                ListId::TriggerSource, bit);
    source.kind = comboKind;
    return SettingGroup{2415, txt::Waveform, Rule::Always, {type, pos, source}};
}

// Keeps Rule::Always on purpose of use: the other COM rows depend on this value through
// Rule::ComOn, and if the switch did too, it could not be turned on again once off.
SettingField comFunction(std::uint32_t bit, bool turkish)
{
    SettingField f = combo(1306, 2401, txt::Function, "Function", 2522,
                           [](CInfoSetting& b) { return &b.m_nComFunction; }, ListId::Function, bit);
    f.turkishList = turkish;
    return f;
}

SettingField comSlaveAddress(std::uint32_t bit)
{
    // The limits 0 and 0 are never applied, because editRange replaces them with the address range
    // of the stored COM1 protocol. The null range text makes the label follow the same protocol.
    SettingField f = intEdit(1192, 2403, txt::SlaveAddress, 2370, nullptr, 0, nullptr,
                             "SlaveAddress", 2523,
                             [](CInfoSetting& b) { return &b.m_nComSlaveAddress; }, 0, 0, bit);
    f.range = RangeKind::SlaveAddressCom1;
    f.enable = Rule::ComOn;
    return f;
}

// The block holds the position in the list, not the rate: 9600 is stored as 4.
SettingField comBaudRate(ListId list, std::uint32_t bit)
{
    SettingField f = combo(1194, 2404, txt::Bps, "BPS", 2524,
                           [](CInfoSetting& b) { return &b.m_nComBaudRate; }, list, bit);
    f.enable = Rule::ComOn;
    return f;
}

// The stored value also decides the slave-address range and whether Rule::DnpActive holds, so both
// need refreshing after a new selection. The list passed in must suit the row's listCoding, which
// is 0 here.
SettingField comProtocol(ListId list, std::uint32_t bit)
{
    SettingField f = combo(1197, 2405, txt::Protocol, "Protocol", 2525,
                           [](CInfoSetting& b) { return &b.m_nComProtocol; }, list, bit);
    f.enable = Rule::ComOn;
    return f;
}

// The rows are appended in register order, starting from firstRegister. With 2526, TxDelay gets
// 2526 and ColdRestart, the seventh row, 2532; with 2530 they run from 2530 to 2536.
SettingGroup dnpGroup(std::uint32_t bit, bool turkishColdRestart, int firstRegister)
{
    SettingGroup g{2371, txt::Dnp, Rule::DnpActive, {}};
    g.fields.push_back(intEdit(1200, 2376, txt::TxDelay, 2377, "(0~65000)", 2372, "msec", "TxDelay", 0,
                               [](CInfoSetting& b) { return &b.m_nDnpTxDelay; }, 0, 65000, bit));
    g.fields.push_back(combo(1204, 2378, txt::LinkConfirm, "LinkConfirm", 0,
                             [](CInfoSetting& b) { return &b.m_nDnpLinkConfirm; }, ListId::LinkConfirm,
                             bit));
    g.fields.push_back(intEdit(1206, 2379, txt::LinkRetry, 2380, "(0~5)", 0, nullptr, "LinkRetry", 0,
                               [](CInfoSetting& b) { return &b.m_nDnpLinkRetry; }, 0, 5, bit));
    g.fields.push_back(intEdit(1209, 2381, txt::LinkTimeout, 2382, "(1~65000)", 2373, "msec",
                               "LinkTimeout", 0, [](CInfoSetting& b) { return &b.m_nDnpLinkTimeout; }, 1,
                               65000, bit));
    g.fields.push_back(intEdit(1211, 2383, txt::SboTimeout, 2384, "(1~65000)", 2374, "msec",
                               "SBOTimeout", 0, [](CInfoSetting& b) { return &b.m_nDnpSboTimeout; }, 1,
                               65000, bit));
    g.fields.push_back(intEdit(1213, 2385, txt::WriteTimeInterval, 2386, "(0~65000)", 2375, "min",
                               "WriteTimeInterval", 0,
                               [](CInfoSetting& b) { return &b.m_nDnpWriteTimeInterval; }, 0, 65000, bit));
    SettingField cold = combo(1215, 2387, txt::ColdRestart, "ColdRestart", 0,
                              [](CInfoSetting& b) { return &b.m_nDnpColdRestart; }, ListId::Function, bit);
    cold.turkishList = turkishColdRestart;
    g.fields.push_back(cold);
    // Runs after the last row is added, since it replaces the register 0 and the default rule the
    // builders left in each. Inserting a row in the middle would shift the registers of those
    // behind it.
    for (size_t i = 0; i < g.fields.size(); ++i) {
        g.fields[i].reg = firstRegister + int(i);
        g.fields[i].enable = Rule::DnpActive;
    }
    return g;
}

// The stored value is an index here too: 0 stands for 60 Hz and 1 for 50 Hz.
SettingField frequency(std::uint32_t bit)
{
    SettingField f = combo(2253, 2389, txt::Frequency, "Frequency", 2668,
                           [](CInfoSetting& b) { return &b.m_nFrequency; }, ListId::Frequency, bit);
    f.unitLabel = 1161;
    f.unit = "Hz";
    return f;
}

SettingField phaseCtRatio(std::uint32_t bit)
{
    SettingField f = intEdit(2347, 2393, txt::PhaseCtRatio, 2406, nullptr, 2628, nullptr,
                             "PhaseCTRatio", 2677, [](CInfoSetting& b) { return &b.m_nPhaseCTRatio; }, 0,
                             0, bit);
    // SteppedInt makes displayText and takeText apply the factor of the CT rule; as a plain Int
    // the row would show the stored number unconverted. The 0 and 0 limits count only on a page
    // without a ctRule.
    f.kind = FieldKind::SteppedInt;
    f.range = RangeKind::CtRatio;
    return f;
}

// Uses the same page-wide ctRule as the phase ratio, so range, unit and factor are the same for
// both rows.
SettingField groundCtRatio(std::uint32_t bit)
{
    SettingField f = intEdit(2348, 2350, txt::GroundCtRatio, 2655, nullptr, 2653, nullptr,
                             "GroundCTRatio", 2678, [](CInfoSetting& b) { return &b.m_nGroundCTRatio; }, 0,
                             0, bit);
    f.kind = FieldKind::SteppedInt;
    f.range = RangeKind::CtRatio;
    return f;
}

// Index 0 is the first output contact in either language, so switching the language leaves the
// stored value valid.
SettingField tripRelay(std::uint32_t bit, bool turkish)
{
    SettingField f = combo(2255, 2651, txt::TripRelay, "Trip Relay", 2679,
                           [](CInfoSetting& b) { return &b.m_nTripRelay; }, ListId::TripRelay, bit);
    f.turkishList = turkish;
    return f;
}

SettingField tripPulse(std::uint32_t bit)
{
    // The scale of 10 matches the step of 0.1, one decimal place: 0.5 s is five steps.
    return doubleEdit(2265, 2657, txt::TripPulse, 1196, "(0.1~5.0)", 1201, "sec", "TripPulse", 2680,
                      [](CInfoSetting& b) { return &b.m_dTripPulse; }, 0.1, 5.0, 0.1, 10, bit);
}

// Starts as a copy of the trip pulse and so shares its limits, step, scale, range text and unit; a
// change to those in tripPulse applies here too.
SettingField closePulse(std::uint32_t bit)
{
    SettingField f = tripPulse(bit);
    f.control = 2220;
    f.label = 2442;
    f.caption = txt::ClosePulse;
    f.rangeLabel = 1199;
    f.unitLabel = 1202;
    f.key = "ClosePulse";
    f.reg = 2681;
    // Has to be replaced along with the ids, or this control would edit m_dTripPulse.
    f.doubleField = [](CInfoSetting& b) { return &b.m_dClosePulse; };
    return f;
}

} // namespace settings::rows

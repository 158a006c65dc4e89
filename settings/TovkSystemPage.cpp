#include "settings/TovkSystemPage.h"

#include "common/TextIds.h"
#include "model/ModelContext.h"
#include "model/maps/InfoSetting.h"
#include "settings/SystemRows.h"

namespace settings {

namespace {

constexpr std::uint32_t kPowerBit = 0x1;
constexpr std::uint32_t kWaveformBit = 0x2;
constexpr std::uint32_t kBreakerBit = 0x8;
constexpr std::uint32_t kCom1Bit = 0x10;
constexpr std::uint32_t kDnpBit = 0x20;
constexpr std::uint32_t kPasswordBit = 0x200;
constexpr std::uint32_t kTcsBit = 0x2000000;
constexpr std::uint32_t kWearBit = 0x4000000;
constexpr std::uint32_t kCom2Bit = 0x10000000;

SettingField counterEdit(int control, int label, ui::TextId caption, int rangeLabel,
                         const char* key, int reg, IntAccess field)
{
    SettingField f = rows::intEdit(control, label, caption, rangeLabel, "(0~65000)", 0, nullptr,
                                   key, reg, field, 0, 65000, kWearBit);
    f.enable = Rule::WearOn;
    return f;
}

SettingField functionCombo(int control, int label, const char* key, int reg, IntAccess field,
                           std::uint32_t bit)
{
    SettingField f = rows::combo(control, label, txt::Function, key, reg, field, ListId::Function, bit);
    f.turkishList = true;
    f.refreshOnFocusLoss = false;
    return f;
}

SystemPageSpec buildSpec()
{
    SystemPageSpec page;
    page.dialogId = 2786;
    page.caption = "System1";
    page.ctRule = tovkCtRule;

    page.groups.push_back(SettingGroup{2390, txt::PowerSystem, Rule::Always,
                                       {rows::frequency(kPowerBit), rows::phaseCtRatio(kPowerBit),
                                        rows::groundCtRatio(kPowerBit), rows::tripRelay(kPowerBit, true)}});
    page.groups.push_back(SettingGroup{2626, txt::CircuitBreakerControl, Rule::Always,
                                       {rows::tripPulse(kBreakerBit), rows::closePulse(kBreakerBit)}});
    page.groups.push_back(rows::waveformGroup(ListId::WaveformTOVK, true, kWaveformBit));
    page.groups.push_back(rows::passwordGroup(kPasswordBit));
    page.groups.push_back(rows::rtcGroup());

    SettingGroup tcs{2865, txt::TripCircuitSupervision, Rule::Always, {}};
    tcs.fields.push_back(functionCombo(2616, 2420, "Function", 2537,
                                       [](CInfoSetting& b) { return &b.m_nTcsFunction; }, kTcsBit));
    tcs.fields.push_back(rows::doubleEdit(2266, 2658, txt::AlarmDelay, 1012, "(0.01~300.00)", 1013, "sec",
                                    "AlarmDelay", 2538, [](CInfoSetting& b) { return &b.m_dTcsAlarmDelay; },
                                    0.01, 300.0, 0.01, 100, kTcsBit, Rule::TcsOn));
    page.groups.push_back(tcs);

    SettingGroup wear{2866, txt::CbWearMonitor, Rule::Always, {}};
    wear.fields.push_back(functionCombo(2617, 2421, "Function", 2539,
                                        [](CInfoSetting& b) { return &b.m_nCbWearFunction; }, kWearBit));
    wear.fields.push_back(rows::doubleEdit(2267, 2659, txt::LowCurrent, 1014, "(0.00~650.00)", 1016, "kA",
                                     "LowCurrent", 2540,
                                     [](CInfoSetting& b) { return &b.m_dCbWearLowCurrent; }, 0.0, 650.0,
                                     0.01, 100, kWearBit, Rule::WearOn));
    wear.fields.push_back(counterEdit(2268, 2660, txt::LowCounter, 1015, "LowCounter", 2541,
                                      [](CInfoSetting& b) { return &b.m_nCbWearLowCounter; }));
    wear.fields.push_back(rows::doubleEdit(2269, 2661, txt::MiddleCurrent, 1018, "(0.00~650.00)", 1017, "kA",
                                     "MidCurrent", 2542,
                                     [](CInfoSetting& b) { return &b.m_dCbWearMidCurrent; }, 0.0, 650.0,
                                     0.01, 100, kWearBit, Rule::WearOn));
    wear.fields.push_back(counterEdit(2270, 2662, txt::MiddleCounter, 1019, "MidCounter", 2543,
                                      [](CInfoSetting& b) { return &b.m_nCbWearMidCounter; }));
    wear.fields.push_back(rows::doubleEdit(2271, 2663, txt::HighCurrent, 1020, "(0.00~650.00)", 1021, "kA",
                                     "HighCurrent", 2544,
                                     [](CInfoSetting& b) { return &b.m_dCbWearHighCurrent; }, 0.0, 650.0,
                                     0.01, 100, kWearBit, Rule::WearOn));
    wear.fields.push_back(counterEdit(2272, 2664, txt::HighCounter, 1022, "HighCounter", 2545,
                                      [](CInfoSetting& b) { return &b.m_nCbWearHighCounter; }));
    // "Alarm Level" is a literal on this page, not a string-table text.
    wear.fields.push_back(rows::doubleEdit(2273, 2665, ui::literal("Alarm Level"), 1023, "(0.0~100.0)", 1024, "%",
                                     "AlarmLevel", 2546,
                                     [](CInfoSetting& b) { return &b.m_dCbWearAlarmLevel; }, 0.0, 100.0,
                                     0.1, 10, kWearBit, Rule::WearOn));
    page.groups.push_back(wear);

    SettingField com1 = rows::comFunction(kCom1Bit, true);
    com1.refreshOnFocusLoss = false;
    page.groups.push_back(SettingGroup{2399, txt::Com1, Rule::Always,
                                       {com1, rows::comSlaveAddress(kCom1Bit),
                                        rows::comBaudRate(ListId::BaudLong, kCom1Bit),
                                        rows::comProtocol(ListId::ProtocolFull, kCom1Bit)}});
    page.groups.push_back(rows::dnpGroup(kDnpBit, true, 2530));

    SettingGroup com2{2400, txt::Com2, Rule::Always, {}};
    SettingField f2 = functionCombo(1307, 2402, "Function", 2526,
                                    [](CInfoSetting& b) { return &b.m_nCom2Function; }, kCom2Bit);
    com2.fields.push_back(f2);
    SettingField a2 = rows::comSlaveAddress(kCom2Bit);
    a2.control = 1193;
    a2.label = 2416;
    a2.rangeLabel = 2391;
    a2.rangeText = "(0~255)";   // the label keeps its text; the check follows the COM2 protocol
    a2.range = RangeKind::SlaveAddressCom2;
    a2.reg = 2527;
    a2.intField = [](CInfoSetting& b) { return &b.m_nCom2SlaveAddress; };
    a2.enable = Rule::Com2On;
    com2.fields.push_back(a2);
    SettingField b2 = rows::comBaudRate(ListId::BaudLong, kCom2Bit);
    b2.control = 1195;
    b2.label = 2417;
    b2.reg = 2528;
    b2.intField = [](CInfoSetting& b) { return &b.m_nCom2BaudRate; };
    b2.enable = Rule::Com2On;
    com2.fields.push_back(b2);
    // The one entry "MODBUS" stands for the stored value 1; never changed here.
    SettingField p2 = rows::comProtocol(ListId::ProtocolModbus, 0);
    p2.control = 1198;
    p2.label = 2418;
    p2.reg = 2529;
    p2.intField = [](CInfoSetting& b) { return &b.m_nCom2Protocol; };
    p2.listCoding = 1;
    p2.enable = Rule::Never;
    com2.fields.push_back(p2);
    page.groups.push_back(com2);

    // Power system to the clock in the first column, breaker supervision in
    // the second, the ports in the third.
    for (auto& g : page.groups)
        g.column = (g.control == 2865 || g.control == 2866) ? 1
                   : (g.control == 2399 || g.control == 2371 || g.control == 2400) ? 2
                                                                                   : 0;
    return page;
}

} // namespace

const SystemPageSpec& tovkSystemPageSpec()
{
    static const SystemPageSpec spec = buildSpec();
    return spec;
}

CtRule tovkCtRule(const ModelContext& ctx)
{
    if (ctx.IsTOVKIE())
        return CtRule{25, 1600, 25, 1, QStringLiteral(":22.5mV"), QStringLiteral("(25~1600)")};
    if (ctx.IsRated1A())
        return CtRule{1, 6000, 1, 1, QStringLiteral(":1A"), QStringLiteral("(1~6000)")};
    if (ctx.IsTOVKI6())
        return CtRule{5, 30000, 5, 5, QStringLiteral(":5A"), QStringLiteral("(5~30000)")};
    return CtRule{5, 6000, 5, 1, QStringLiteral(":5A"), QStringLiteral("(5~6000)")};
}

} // namespace settings

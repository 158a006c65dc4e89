/*
 * Builds the setting map of one model. The constructor fills in defaults, sizes the logic-element
 * array and then takes one of two ways: VANTE gets a map of its own, while any other model gets
 * the rows of each area that settingAreasOf switches on for it. Logic elements are placed by
 * AddLogicElements and bound one at a time by AddLogicElement. Rows are added in transfer order,
 * which does not always follow the register numbers.
 */
#include "model/maps/InfoSetting.h"

#include <QDateTime>

#include <algorithm>

namespace {

bool isOneOf(int code, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (c == code)
            return true;
    return false;
}

} // namespace

// Turns family, device code and options into one yes or no for each register area, so the
// constructor needs no model tests of its own when adding them. The constructor calls it after
// VANTE has branched off, so its result does not describe that model's map.
SettingAreas settingAreasOf(const ModelContext& c)
{
    const int code = c.m_nDeviceCode;
    const bool firstGeneration = c.IsFirstGeneration();
    const bool optionE = c.m_strOptionE == QLatin1String("E1");
    const bool flagDnp = c.m_bHasDnpLinkSettings;
    const bool flagFt = c.m_bHasFrequencyTracking;

    // The empty braces set every flag to false, so an area left unassigned below stays off.
    SettingAreas a{};
    // The option alone is not enough: TOVB gets no TCP/IP rows even with E1.
    a.tcpIp = !c.IsTOVB() && optionE;
    a.clock = !firstGeneration;
    a.waveform = !firstGeneration;
    a.comPort2 = c.IsTOVK();
    // Variant C2 brings the DNP link rows, but a TOVL model also needs the DNP flag: TOVL with C2
    // and no flag gets none. TOVK is left to the next line because its rows start at another
    // register.
    a.dnpLink = !c.IsTOVK() && !c.IsTOVB() && c.IsVariantC2() && (!c.IsTOVL() || flagDnp);
    a.dnpLinkTovk = c.IsTOVK() && flagDnp;
    // Hangs on the same condition as dnpLinkTovk, so on TOVK registers 2530 to 2536 and 2537 to
    // 2546 come and go together.
    a.tcsAndBreakerWear = c.IsTOVK() && flagDnp;
    // The four-group models have their logic elements and contact inputs in CInfoEasylogic, so
    // this flag and contactInputs are off for TOVK.
    a.logic = !c.IsTOVK();
    a.motorAndDataLogger = c.IsMIRA() || c.IsNEVA();
    a.dcmaOutput = c.IsMIRA();
    a.contactInputs = !c.IsTOVK();
    // There are three cases. The families in the first bracket do not get the row, whatever the
    // flag says; TOVL and DARO get it with the flag set; the remaining models get it without
    // asking the flag.
    a.frequencyTracking = !(c.IsMIRA() || c.IsTOVANew() || c.IsNEVA() || c.IsTOVB() ||
                            c.IsRUNAI6() || c.IsTOVK()) &&
                          (!(c.IsTOVL() || c.IsDARO()) || flagFt);
    a.phasePT = isOneOf(code, {4, 5}) || c.IsDARO();
    // Adds codes 2 and 3 and NEVA to the phasePT cases. Their measurement lists carry the Volt_G
    // pair but no phase voltages.
    a.groundPT = isOneOf(code, {2, 3, 4, 5}) || c.IsNEVA() || c.IsDARO();
    a.groundCTRatio = !c.IsNEVA() && !c.IsDARO();
    a.tripRelay = !firstGeneration && !c.IsNEVA() && !c.IsDARO();
    a.ptFuseMonitor = isOneOf(code, {4, 5}) || c.IsDARO();
    return a;
}

// The order of steps matters. AddLogicElements passes on references to entries of m_arrContOut, so
// the array needs its final size first; a later resize could move the entries away from the rows
// bound to them.
CInfoSetting::CInfoSetting(const ModelContext& ctx)
{
    SetDefaults(ctx);
    // Every model gets its logic elements, also where no entry binds them.
    m_arrContOut.resize(size_t(std::max(0, ctx.GetOutputCount())));

    // VANTE gives the same registers other meanings: 2512 is CO1Connection there and Year
    // elsewhere. The return keeps the common areas from being added on top.
    if (ctx.IsVANTE()) {
        AddVanteMap();
        return;
    }

    const SettingAreas a = settingAreasOf(ctx);

    // Octets go from the last to the first: 210 is the IP address's fourth.
    if (a.tcpIp)
        AddRows({
            {210, "IPAddress", m_anIPAddress[3]},
            {211, "IPAddress", m_anIPAddress[2]},
            {212, "IPAddress", m_anIPAddress[1]},
            {213, "IPAddress", m_anIPAddress[0]},
            {214, "NetworkMask", m_anNetworkMask[3]},
            {215, "NetworkMask", m_anNetworkMask[2]},
            {216, "NetworkMask", m_anNetworkMask[1]},
            {217, "NetworkMask", m_anNetworkMask[0]},
            {218, "Gateway", m_anGateway[3]},
            {219, "Gateway", m_anGateway[2]},
            {220, "Gateway", m_anGateway[1]},
            {221, "Gateway", m_anGateway[0]},
        });
    // On first-generation models the clock fields still hold the values from SetDefaults, but no
    // row carries them.
    if (a.clock)
        AddRows({
            {2512, "Year", m_nYear},
            {2513, "Month", m_nMonth},
            {2514, "Day", m_nDay},
            {2515, "Hour", m_nHour},
            {2516, "Minute", m_nMinute},
            {2517, "Second", m_nSecond},
            {2518, "Millisecond", m_nMillisecond},
        });
    if (a.waveform)
        AddRows({
            {2519, "WaveformType", m_nWaveformType},
            {2520, "WaveformTrigPos", m_nWaveformTrigPos},
            {2521, "WaveformTrigSour", m_nWaveformTrigSource},
        });
    AddRows({
        {2522, "Function", m_nComFunction},
        {2523, "SlaveAddress", m_nComSlaveAddress},
        {2524, "BPS", m_nComBaudRate},
        {2525, "Protocol", m_nComProtocol},
    });
    if (a.comPort2)
        AddRows({
            {2526, "Function", m_nCom2Function},
            {2527, "SlaveAddress", m_nCom2SlaveAddress},
            {2528, "BPS", m_nCom2BaudRate},
            {2529, "Protocol", m_nCom2Protocol},
        });
    // At most one of the two flags is set, since one requires TOVK and the other rules it out.
    if (a.dnpLink || a.dnpLinkTovk) {
        // On TOVK the second port takes 2526 to 2529, so the DNP rows follow at 2530 to 2536.
        // Elsewhere they run from 2526 to 2532 and end right before the first logic element at
        // 2533.
        const int first = a.dnpLinkTovk ? 2530 : 2526;
        AddRows(
            {
                {0, "TxDelay", m_nDnpTxDelay},
                {1, "LinkConfirm", m_nDnpLinkConfirm},
                {2, "LinkRetry", m_nDnpLinkRetry},
                {3, "LinkTimeout", m_nDnpLinkTimeout},
                {4, "SBOTimeout", m_nDnpSboTimeout},
                {5, "WriteTimeInterval", m_nDnpWriteTimeInterval},
                {6, "ColdRestart", m_nDnpColdRestart},
            },
            {}, first);
    }
    // "Function" is the key of two rows here and of the port rows too, so a key does not identify
    // a setting without its register. Currents and the alarm delay count in hundredths, the alarm
    // level in tenths.
    if (a.tcsAndBreakerWear)
        AddRows({
            {2537, "Function", m_nTcsFunction},
            {2538, "AlarmDelay", m_dTcsAlarmDelay, 0.01},
            {2539, "Function", m_nCbWearFunction},
            {2540, "LowCurrent", m_dCbWearLowCurrent, 0.01},
            {2541, "LowCounter", m_nCbWearLowCounter},
            {2542, "MidCurrent", m_dCbWearMidCurrent, 0.01},
            {2543, "MidCounter", m_nCbWearMidCounter},
            {2544, "HighCurrent", m_dCbWearHighCurrent, 0.01},
            {2545, "HighCounter", m_nCbWearHighCounter},
            {2546, "AlarmLevel", m_dCbWearAlarmLevel, 0.1},
        });
    if (a.logic)
        AddLogicElements(ctx);
    if (a.motorAndDataLogger) {
        AddRows({
            {2631, "MotorStartCurrent", m_dMotorStartCurrent, 0.01},
            {2632, "MotorStopCurrent", m_dMotorStopCurrent, 0.01},
            {2633, "mode", m_nDataLogMode},
            {2634, "record Time", m_nDataLogRecordTime},
        });
        // Channels 0 to 15 take registers 2635 to 2650. The next rows start at 2653, so 2651 and
        // 2652 stay unmapped.
        for (int ch = 0; ch < 16; ++ch)
            AddRows({{2635 + ch, "Digital Ch", m_anDataLogDigitalCh[ch]}});
    }
    if (a.dcmaOutput)
        AddRows({
            {2653, "Function", m_nDcmaFunction},
            {2654, "OutputValueSelect", m_nDcmaOutputSelect},
            {2655, "FullRange", m_dDcmaFullRange, 0.1},
        });
    if (a.contactInputs)
        AddStage(m_anContactIn,
                 {
                     {0, "Contact In1", m_anContactIn[0]},
                     {1, "Contact In2", m_anContactIn[1]},
                     {2, "Contact In3", m_anContactIn[2]},
                     {3, "Contact In4", m_anContactIn[3]},
                 },
                 {}, 2664);
    AddRows({{2668, "Frequency", m_nFrequency}});
    if (a.frequencyTracking)
        AddRows({{2669, "FrequencyTracking", m_nFrequencyTracking}});
    // The primary value is spread over two fields, a high part without scale and a low part in
    // tenths. The map binds them separately and does not combine them.
    if (a.phasePT)
        AddRows({
            {2670, "PhasePTConnection", m_nPhasePTConnection},
            {2671, "PhasePTPrimary_H", m_nPhasePTPrimaryHigh},
            {2672, "PhasePTPrimary_L", m_dPhasePTPrimaryLow, 0.1},
            {2673, "PhasePTSecondary", m_dPhasePTSecondary, 0.1},
        });
    if (a.groundPT)
        AddRows({
            {2674, "GroundPTPrimary_H", m_nGroundPTPrimaryHigh},
            {2675, "GroundPTPrimary_L", m_dGroundPTPrimaryLow, 0.1},
            {2676, "GroundPTSecondary", m_dGroundPTSecondary, 0.1},
        });
    AddRows({{2677, "PhaseCTRatio", m_nPhaseCTRatio}});
    if (a.groundCTRatio)
        AddRows({{2678, "GroundCTRatio", m_nGroundCTRatio}});
    if (a.tripRelay)
        AddRows({{2679, "Trip Relay", m_nTripRelay}});
    AddRows({
        {2680, "TripPulse", m_dTripPulse, 0.1},
        {2681, "ClosePulse", m_dClosePulse, 0.1},
    });
    // These rows end at 2685, directly below 2686, where a fifth contact output has its registers
    // up to 2696.
    if (a.ptFuseMonitor)
        AddRows({
            {2682, "Function", m_nPtFuseFunction},
            {2683, "PosUnderVoltVPkp", m_nPtFusePosUnderVoltPickup},
            {2684, "NegOverVoltPkp", m_nPtFuseNegOverVoltPickup},
            {2685, "Delay", m_dPtFuseDelay, 0.01},
        });
}

void CInfoSetting::SetDefaults(const ModelContext& ctx)
{
    // The clock is read once, so all seven fields describe the same instant; separate reads for
    // date and time could fall on either side of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    m_nYear = d.year();
    m_nMonth = d.month();
    m_nDay = d.day();
    m_nHour = t.hour();
    m_nMinute = t.minute();
    m_nSecond = t.second();
    m_nMillisecond = t.msec();

    // The rated current is tested first, so the family list counts only for a model rated neither
    // 1A nor 5A. A 5A model gets 5, but RUNAI6 rated 5A gets 1; an unrated RUNAIR gets 25, and a
    // model matching nothing gets 0.
    if (ctx.IsRated1A())
        m_nPhaseCTRatio = 1;
    else if (ctx.IsRated5A())
        m_nPhaseCTRatio = ctx.IsRUNAI6() ? 1 : 5;
    else if (ctx.IsRUNAIR() || ctx.IsRUNAIE() || ctx.IsTOVKIE())
        m_nPhaseCTRatio = 25;
    else
        m_nPhaseCTRatio = 0;
    // Copied once as a starting value; a later change of the phase ratio does not carry over. NEVA
    // and DARO get the value too, though they have no row for it.
    m_nGroundCTRatio = m_nPhaseCTRatio;

    if (ctx.IsVANTE()) {
        m_nComBaudRate = 6;
        // Defaults are scaled values, not register words: with the scales in AddVanteMap, 110.0
        // corresponds to a word of 1100 and the dead voltage 0.2 to 20.
        m_dSyncRatedVolt = 110.0;
        m_dSyncDeadVolt = 0.2;
        m_dSyncLiveVolt = 0.8;
        m_dSyncAsyncVolt = 0.1;
        m_dSyncFrequencySlip = 0.2;
        m_dSyncVoltSumLevel = 0.1;
        m_anCoConnection[0] = 4;
        m_anCoConnection[1] = 4;
        m_anCoConnection[2] = 4;
        m_anCoConnection[3] = 6;
    }
}

// Covers 2512 to 2536 without a gap. Connection and off-delay alternate for the four outputs:
// index k has its connection at 2512 + 2k and its delay at 2513 + 2k, so index 3 uses 2518 and
// 2519. Port address, baud rate and clock go to the same fields as on other models, only at other
// registers.
void CInfoSetting::AddVanteMap()
{
    AddRows({
        {2512, "CO1Connection", m_anCoConnection[0]},
        {2513, "CO1OffDelay", m_adCoOffDelay[0], 0.01},
        {2514, "CO2Connection", m_anCoConnection[1]},
        {2515, "CO2OffDelay", m_adCoOffDelay[1], 0.01},
        {2516, "CO3Connection", m_anCoConnection[2]},
        {2517, "CO3OffDelay", m_adCoOffDelay[2], 0.01},
        {2518, "CO4Connection", m_anCoConnection[3]},
        {2519, "CO4OffDelay", m_adCoOffDelay[3], 0.01},
        {2520, "SlaveAddress", m_nComSlaveAddress},
        {2521, "BPS", m_nComBaudRate},
        {2522, "Frequency", m_nSyncFrequency},
        {2523, "RatedVolt", m_dSyncRatedVolt, 0.1},
        {2524, "DeadVolt", m_dSyncDeadVolt, 0.01},
        {2525, "LiveVolt", m_dSyncLiveVolt, 0.01},
        {2526, "AsyncVolt", m_dSyncAsyncVolt, 0.01},
        {2527, "FrequencySlip", m_dSyncFrequencySlip, 0.01},
        {2528, "VoltSumCheck", m_nSyncVoltSumCheck},
        {2529, "VoltSumLevel", m_dSyncVoltSumLevel, 0.01},
        {2530, "Year", m_nYear},
        {2531, "Month", m_nMonth},
        {2532, "Day", m_nDay},
        {2533, "Hour", m_nHour},
        {2534, "Minute", m_nMinute},
        {2535, "Second", m_nSecond},
        {2536, "Millisecond", m_nMillisecond},
    });
}

// Collects the placements first and binds them afterwards, so the order of the list is the order
// of transfer. Each element takes 11 registers, which is why the first registers step by 11.
void CInfoSetting::AddLogicElements(const ModelContext& ctx)
{
    // Element index, output or LED number (the key's "CO%d-"), first register.
    struct Placement {
        int element, number, firstRegister;
    };
    std::vector<Placement> order;
    // Output 5 runs from 2577 to 2587 here, and 2587 is the first register of LED 1 on other
    // models, so the two layouts cannot be mixed.
    if (ctx.IsTOVB()) {
        // Five contact outputs, no LEDs.
        order = {{0, 1, 2533}, {1, 2, 2544}, {2, 3, 2555}, {3, 4, 2566}, {4, 5, 2577}};
    } else {
        const int n = ctx.GetContactOutputCount();
        order = {{0, 1, 2533}, {1, 2, 2544}, {2, 3, 2555}, {3, 4, 2566}};
        // Output 5 sits above the LEDs' registers but moves before them.
        if (n > 4)
            order.push_back({4, 5, 2686});
        const int leds[4] = {2587, 2598, 2609, 2620};
        // LEDs follow the contact outputs in the array but restart their numbers at 1. With five
        // outputs, LED 1 is element 5 with number 1 at 2587, and its keys begin with "CO1-" just
        // like those of contact output 1.
        for (int led = 0; led < 4; ++led)
            order.push_back({n + led, led + 1, leds[led]});
    }
    for (const Placement& p : order) {
        if (p.element < 0 || size_t(p.element) >= m_arrContOut.size())
            continue;   // cannot happen: the array holds every output
        AddLogicElement(p.number, p.firstRegister, m_arrContOut[size_t(p.element)]);
    }
}

// Binds one element as offsets from its first register: output 1 at 2533 has its logic type there
// and its reset delay at 2543, right before output 2 at 2544. CInfoEasylogic has a longer element
// with a reset input at offset 10, so the two layouts are not interchangeable.
void CInfoSetting::AddLogicElement(int number, int firstRegister, KVZ_CONT_OUT& e)
{
    AddStage(&e,
        {
            {0, "Logic Type", e.nLogicType},
            {1, "Logic Input1", e.anLogicInput[0]},
            {2, "Logic Input2", e.anLogicInput[1]},
            {3, "Logic Input3", e.anLogicInput[2]},
            {4, "Logic Input4", e.anLogicInput[3]},
            {5, "Logic Input5", e.anLogicInput[4]},
            {6, "Logic Input6", e.anLogicInput[5]},
            {7, "Logic Input7", e.anLogicInput[6]},
            {8, "Logic Input8", e.anLogicInput[7]},
            {9, "Reset Type", e.nResetType},
            {10, "Reset Delay", e.dResetDelay, 0.01},
        },
        QStringLiteral("CO%1-").arg(number), firstRegister);
}

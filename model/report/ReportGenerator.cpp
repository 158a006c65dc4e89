/*
 * Renders the settings held by one relay document as a plain-text report, returned as UTF-8 bytes
 * or saved to a path. A Report object lives for one run: it takes the document, model context,
 * language and signal names, then Build runs the sections in a fixed order and they append lines
 * to one shared text. Model predicates, device codes and firmware numbers choose the sections,
 * units and option tables, and the model's list of protection elements decides which protection
 * sections appear. The section methods read the settings block without checking it, so Build must
 * have found it first. Line ends become CRLF only once the whole text is built.
 */
#include "model/report/ReportGenerator.h"

#include "common/Numbers.h"
#include "common/SafeSave.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/KVZSetDoc.h"

#include <QStringList>

#include <cstdarg>
#include <deque>
#include <initializer_list>
#include <span>

namespace {

using Table = std::span<const char* const>;

// In these tables the position is the raw setting value, so the order carries the meaning:
// kBaud[5] is "19200". Inserting or reordering an entry changes what every later value prints. An
// English table and its Tr twin are indexed by the same value and must keep the same order and
// length.
constexpr const char* kOnOff[] = {"DISABLE", "ENABLE"};
constexpr const char* kOnOffTr[] = {"PASIF", "AKTIF"};
constexpr const char* kNoYes[] = {"NO", "YES"};
constexpr const char* kRatedFrequency[] = {"60", "50"};
constexpr const char* kPtConnection[] = {"WYE", "DELTA"};
constexpr const char* kTriggerDualFeeder[] = {"8*12", "16*6"};
constexpr const char* kTriggerFourGroup[] = {"16*50", "8*100", "4*200"};
constexpr const char* kTriggerOther[] = {"10*12", "20*6"};
// Callers cut this table to the rates a model offers by taking the first 7, 8 or 9 entries. A new
// rate therefore belongs at the end, and the cut lengths must be checked with it.
constexpr const char* kBaud[] = {"300", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
constexpr const char* kProtocolC2[] = {"DNP3.0", "MODBUS"};
constexpr const char* kProtocolC3[] = {"MODBUS", "IEC870-5-103"};
constexpr const char* kProtocolOther[] = {"DNP3.0", "MODBUS", "IEC870-5-103"};
// Value 0 has no text here. The null entry makes pick print "0" while value 1 still prints
// "MODBUS".
constexpr const char* kProtocolCom2[] = {nullptr, "MODBUS"};
constexpr const char* kLinkConfirm[] = {"NEVER", "ALWAYS", "SOMETIMES"};
constexpr const char* kTripRelay[] = {"CONT_OUT_1", "CONT_OUT_2", "CONT_OUT_3", "CONT_OUT_4", "CONT_OUT_5"};
constexpr const char* kTripRelayTr[] = {"CIKIS_KONTAK_1", "CIKIS_KONTAK_2", "CIKIS_KONTAK_3",
                                        "CIKIS_KONTAK_4", "CIKIS_KONTAK_5"};
constexpr const char* kDataLogMode[] = {"CONTINEOUS", "ONE TIME"};
constexpr const char* kDcmaOutput[] = {"IA", "IB", "IC", "IN"};
constexpr const char* kVanteConnection[] = {"LIVE_S1", "LIVE_S2", "VOLT_BLK", "FREQ_BLK",
                                            "ASYNC_BLK", "VI_ERR", "SYS_ERR"};
constexpr const char* kContactInSecondGen[] = {"NOT_CONNECTED", "CB_OPENED", "CB_CLOSED",
                                               "ANNUN_RESET", "TCS_INPUT", "GENERAL_INPUT"};
constexpr const char* kContactInSecondGenTr[] = {"BAGLI_DEGIL", "KES_ACIK", "KES_KAPALI",
                                                 "IHBAR_RESET", "CIKIS_KONTAK", "GENEL_GIRIS"};
constexpr const char* kContactInDualFeeder[] = {"NOT_CONNECTED", "F1_CB_OPENED", "F1_CB_CLOSED",
                                                "F2_CB_OPENED", "F2_CB_CLOSED", "GENERAL_INPUT"};
constexpr const char* kContactInFourGroup[] = {"GENERAL INPUT", "CB OPENED", "CB CLOSED",
                                               "ANNUN RESET", "SG SEL0", "SG SEL1"};
constexpr const char* kContactInOther[] = {"NOT_CONNECTED", "CB_OPENED", "CB_CLOSED",
                                           "ANNUN_RESET", "PROT_BLOCK", "GENERAL_INPUT"};
constexpr const char* kLogicType[] = {"OR8", "HALF_OR8", "AND8", "HALF_AND8"};
constexpr const char* kResetType[] = {"SELF", "MANUAL"};
// Logic input names for device codes 0 and 1, used in place of the document's signal list. The
// assertion below guards only the count, not the order: value 8 must stay "SYS_ERR" and value 52
// "46_OP".
constexpr const char* kFirstGenTova[] = {
    "L_OFF",       "L_ON",        "CB_OPEN_CTL", "CB_CLOSE_CTL", "CONT_IN_1",   "CONT_IN_2",
    "CONT_IN_3",   "CONT_IN_4",   "SYS_ERR",     "PROT_PKP_OR",  "PROT_OP_OR",  "50_1_PKP_OR",
    "50_1_PKP_A",  "50_1_PKP_B",  "50_1_PKP_C",  "50_1_OP_OR",   "50_1_OP_A",   "50_1_OP_B",
    "50_1_OP_C",   "50_2_PKP_OR", "50_2_PKP_A",  "50_2_PKP_B",   "50_2_PKP_C",  "50_2_OP_OR",
    "50_2_OP_A",   "50_2_OP_B",   "50_2_OP_C",   "51_PKP_OR",    "51_PKP_A",    "51_PKP_B",
    "51_PKP_C",    "51_OP_OR",    "51_OP_A",     "51_OP_B",      "51_OP_C",     "50N_1_PKP",
    "50N_1_OP",    "50N_2_PKP",   "50N_2_OP",    "51N_PKP",      "51N_OP",      "37_PKP_OR",
    "37_PKP_A",    "37_PKP_B",    "37_PKP_C",    "37_OP_OR",     "37_OP_A",     "37_OP_B",
    "37_OP_C",     "49_ALARM",    "49_OP",       "46_PKP",       "46_OP"};
static_assert(std::size(kFirstGenTova) == 53);

// Protection part.
constexpr const char* kCurveFourGroup[] = {"DT",     "IEC_NI", "IEC_VI", "IEC_EI", "IEC_LI",
                                           "ANSI_I", "ANSI_SI", "ANSI_LI", "ANSI_MI", "ANSI_VI",
                                           "ANSI_EI", "ANSI_DI", "KNI",    "kVI"};
// This list has no "DT" entry, so its values sit one lower than in the four-group list: value 1 is
// "IEC_VI" here but "IEC_NI" there. Picking from the wrong table would print a plausible but wrong
// curve name.
constexpr const char* kCurveOther[] = {"IEC_NI",  "IEC_VI",  "IEC_EI",  "IEC_LI",  "ANSI_I",
                                       "ANSI_SI", "ANSI_LI", "ANSI_MI", "ANSI_VI", "ANSI_EI",
                                       "ANSI_DI", "KNI",     "KVI"};
constexpr const char* kTocResetType[] = {"INST", "TIMED"};
constexpr const char* kSgDirection[] = {"None", "Forward", "Reverse"};
constexpr const char* kVoltageMode[] = {"DEFINITE TIME", "INVERSE CURVE"};
// Shares value 0 with kVoltageMode but splits the inverse choice in two: value 1 is "INVERSE_TRIP"
// here and "INVERSE CURVE" there.
constexpr const char* kGroundVoltageMode[] = {"DEFINITE TIME", "INVERSE_TRIP", "INVERSE_ALARM"};
constexpr const char* kFrequencyMode[] = {"UNDER", "OVER"};
constexpr const char* kPrepareCondition[] = {"L_ON", "CONT_IN_1", "CONT_IN_2", "CONT_IN_3", "CONT_IN_4"};
constexpr const char* kPrepareConditionTr[] = {"L_ON", "GIR_KONT_1", "GIR_KONT_2", "GIR_KONT_3",
                                               "GIR_KONT_4"};
constexpr const char* kInputSwitch[] = {"NONE", "CONT_IN_1", "CONT_IN_2", "CONT_IN_3", "CONT_IN_4"};

bool isOneOf(int code, std::initializer_list<int> codes)
{
    for (int c : codes)
        if (c == code)
            return true;
    return false;
}

// One run: the text being built and what every line reads.
class Report {
public:
    // Keeps references to the document and its model context, so the document must outlive this
    // object. Language 1 selects the Turkish tables wherever a twin exists.
    explicit Report(const CKVZSetDoc& doc)
        : m_doc(doc), m_c(doc.Model()), m_tr(doc.Host().Language() == 1)
    {
        doc.GetSignalList(m_signals);
        // The conditional covers the whole "or" chain: each of the three models gets multiples of
        // In, the rest get amperes. The text goes only with pickups and minimum currents printed
        // through m_unit; several sections write a fixed "[A]" or "[mA]" instead.
        m_unit = m_c.IsRUNAIR() || m_c.IsRUNAIE() || m_c.IsTOVKIE() ? "[*In]" : "[A]";
    }

    QString Build();

private:
    using CP = CInfoProtection;

    // printf-style; %s takes UTF-8.
    void f(const char* fmt, ...)
    {
        // The arguments are variadic and are not converted to fit the format: %d needs an int, %f
        // a double and %s a const char*. A QString has to go through s() first, and a literal
        // percent sign is written %%.
        va_list ap;
        va_start(ap, fmt);
        m_text += num::vformat(fmt, ap);
        va_end(ap);
    }
    // UTF-8 text that lives until the end of the run.
    const char* s(const QString& t)
    {
        // Appending to a std::deque leaves references to its existing elements valid, and stored
        // arrays are not changed afterwards. Several results can therefore be used in one f()
        // call, or kept in a local across a loop, until the Report is destroyed.
        m_arena.push_back(t.toUtf8());
        return m_arena.back().constData();
    }
    // Looks the text up and stores a new copy on each call, which is why loops over inputs and
    // outputs fetch their label once beforehand.
    const char* lab(ui::TextId t) { return s(ui::str(t)); }
    // A value without a text in its table prints as its number.
    const char* pick(Table table, int v)
    {
        // The sign is tested before the cast because a negative int would turn into a huge size_t.
        // Out-of-range values and null entries both fall through to the number, so an unexpected
        // setting stays visible: value 7 in a seven-entry baud table prints "7".
        if (v >= 0 && size_t(v) < table.size() && table[size_t(v)])
            return table[size_t(v)];
        return s(QString::number(v));
    }
    const char* pick(Table table, Table turkish, int v) { return pick(m_tr ? turkish : table, v); }
    // With twin false the English words are printed even when the report language is Turkish.
    // Sections that pass false rely on this.
    const char* onOff(int v, bool twin = true) { return twin ? pick(kOnOff, kOnOffTr, v) : pick(kOnOff, v); }
    const char* signal(int v)
    {
        // Here the value is an index into the list filled by GetSignalList in the constructor;
        // outside that list the number itself is printed.
        if (v >= 0 && v < m_signals.size())
            return s(m_signals.at(v));
        return s(QString::number(v));
    }

    void star() { f("*****************************************\n"); }
    void dash() { f("-----------------------------------\n"); }
    void header(ui::TextId t)
    {
        f("\n\n[%s]\n", lab(t));
        dash();
    }
    void literal(const char* h)
    {
        // The title goes in as an argument and not as the format, so a percent sign in it would be
        // printed as it is. Unlike header(), the caller supplies the blank lines, brackets and
        // final newline.
        f("%s", h);
        dash();
    }
    // A framed title: "\n\n", star line, the title line, star line.
    void frame(const char* fmt, const char* a, const char* b = nullptr, const char* c = nullptr)
    {
        f("\n\n");
        star();
        // Three arguments are passed whatever fmt asks for; printf-style formatting ignores the
        // surplus ones. A format with more %s than the caller gave texts would receive a null
        // pointer.
        f(fmt, a, b, c);
        star();
    }

    void Systems();
    void PowerSystem();
    void CtRatioLines();
    void ContactInputs();
    bool OutputBlocks();   // false on VANTE: the report ends there
    void Protection();
    void ProtectionGroup(const CP& p, double scale);
    void FeederTwo(const CP& p);

    // Sections of the protection part shared by both feeders.
    void Ioc(ui::TextId title, const CP::IOCR& r, double scale, bool dropDelay);
    void Toc(ui::TextId title, const CP::TOCR& r, double scale, bool ground, bool feeder2);
    void Nsoc(const CP::IOCR& r, double scale);
    void Inrush(const CP::INRUSH& r, double scale);

    // True if the model lists at least one of the keys. Several keys in one call are variants of
    // the same element that share a section, such as TOCR, TOCR_OLD and TOCR_TOVK.
    bool has(std::initializer_list<const char*> keys) const
    {
        for (const char* k : keys)
            if (m_c.IndexOfProtectionElement(QLatin1String(k)) != -1)
                return true;
        return false;
    }
    // Returns null instead of reading past the end, so a block that holds fewer records than the
    // model suggests loses that section and nothing else. The pointer refers into the vector and
    // is valid only while the vector is unchanged.
    template <typename T>
    static const T* at(const std::vector<T>& v, size_t i)
    {
        return i < v.size() ? &v[i] : nullptr;
    }

    // Members are initialised in declaration order, and m_c and m_tr are both taken from the same
    // document as m_doc.
    const CKVZSetDoc& m_doc;
    const ModelContext& m_c;
    const bool m_tr;
    QStringList m_signals;
    const char* m_unit;
    QString m_text;
    std::deque<QByteArray> m_arena;
};

// Yields an empty string when there is no settings block; this test is what allows Systems,
// PowerSystem, CtRatioLines, ContactInputs and OutputBlocks to dereference the pointer directly.
// VANTE skips the contact inputs and stops after its outputs, so it gets no protection part.
QString Report::Build()
{
    const CInfoSetting* set = m_doc.m_pInfoSetting.get();
    if (!set)
        return {};

    star();
    f("*   %s\n", lab(m_c.IsVANTE() ? txt::Setting : txt::System));
    star();

    // The password shows only how many characters it holds.
    int length = 0;
    // The limit of 4 is tested before the character is read, so a password that fills all four
    // places needs no terminator. Two characters followed by a zero print as "**"; an empty
    // password prints nothing after the equals sign.
    while (length < 4 && set->m_szPassword[length] != '\0')
        ++length;
    f("\n\n%s\n", lab(txt::Password));
    dash();
    f("%s = %s\n", lab(txt::Set), s(QString(length, u'*')));

    Systems();
    if (!m_c.IsVANTE())
        ContactInputs();
    if (!OutputBlocks())
        return m_text;
    Protection();
    return m_text;
}

// Writes the device-wide settings. VANTE leaves through an early return after its own block, so
// whatever is added below that return does not reach it.
void Report::Systems()
{
    const CInfoSetting& v = *m_doc.m_pInfoSetting;
    const int code = m_c.m_nDeviceCode;
    const bool firstGen = m_c.IsFirstGeneration();
    const bool vante = m_c.IsVANTE();
    const bool fourGroup = m_c.IsTOVK();

    if (!firstGen) {
        header(txt::Rtc);
        f("%s = %04d/%02d/%02d %02d:%02d:%02d.%03d\n", lab(txt::Clock), v.m_nYear, v.m_nMonth, v.m_nDay,
          v.m_nHour, v.m_nMinute, v.m_nSecond, v.m_nMillisecond);
    }
    if (!firstGen && !vante) {
        header(txt::Waveform);
        // The same raw value means a different choice on each model family: 1 prints "16*6" on
        // TOVB, "8*100" on the four-group models and "20*6" on the others.
        const Table trigger = m_c.IsTOVB() ? Table(kTriggerDualFeeder)
                              : fourGroup  ? Table(kTriggerFourGroup)
                                           : Table(kTriggerOther);
        f("%s = %s [Cycle]\n", lab(txt::TriggerType), pick(trigger, v.m_nWaveformType));
        f("%s = %d [%%]\n", lab(txt::TriggerPos), v.m_nWaveformTrigPos);
        f("%s = %s\n", lab(txt::TriggerSource), signal(v.m_nWaveformTrigSource));
    }

    header(fourGroup ? txt::Com1 : txt::Com);
    if (!vante)
        f("%s = %s\n", lab(txt::Function), onOff(v.m_nComFunction));
    f("%s = %d\n", lab(txt::SlaveAddress), v.m_nComSlaveAddress);
    // The cut ends at 115200 on VANTE, 57600 on the four-group models and 38400 elsewhere. Value 7
    // thus prints "57600" on a four-group model but "7" on one limited to seven rates.
    const Table baud = Table(kBaud).first(vante ? 9 : fourGroup ? 8 : 7);
    f("%s = %s [bps]\n", lab(txt::Bps), pick(baud, v.m_nComBaudRate));
    if (!vante) {
        // The variants number their protocols differently: value 0 is "MODBUS" on C3 but "DNP3.0"
        // in the other two tables.
        const Table protocol = m_c.IsVariantC2() ? Table(kProtocolC2)
                               : m_c.IsVariantC3() ? Table(kProtocolC3)
                                                   : Table(kProtocolOther);
        f("%s = %s\n", lab(txt::Protocol), pick(protocol, v.m_nComProtocol));
    }

    if (fourGroup) {
        header(txt::Com2);
        f("%s = %s\n", lab(txt::Function), onOff(v.m_nCom2Function));
        f("%s = %d\n", lab(txt::SlaveAddress), v.m_nCom2SlaveAddress);
        f("%s = %s [bps]\n", lab(txt::Bps), pick(Table(kBaud).first(8), v.m_nCom2BaudRate));
        f("%s = %s\n", lab(txt::Protocol), pick(kProtocolCom2, v.m_nCom2Protocol));
    }

    // Protocol value 0 stands for DNP3.0 only in the C2 table and the general one, so the test is
    // tied to first-generation or C2 models and not made on the value alone. TOVL must also report
    // that it has the link settings, and TOVB is left out altogether.
    if (!m_c.IsTOVB() && (firstGen || m_c.IsVariantC2()) &&
        (!m_c.IsTOVL() || m_c.m_bHasDnpLinkSettings) && v.m_nComProtocol == 0) {
        header(txt::Dnp);
        f("%s = %d\n", lab(txt::TxDelay), v.m_nDnpTxDelay);
        f("%s = %s\n", lab(txt::LinkConfirm), pick(kLinkConfirm, v.m_nDnpLinkConfirm));
        f("%s = %d\n", lab(txt::LinkRetry), v.m_nDnpLinkRetry);
        f("%s = %d [sec]\n", lab(txt::LinkTimeout), v.m_nDnpLinkTimeout);
        f("%s = %d [sec]\n", lab(txt::SboTimeout), v.m_nDnpSboTimeout);
        f("%s = %d [sec]\n", lab(txt::WriteTimeInterval), v.m_nDnpWriteTimeInterval);
        f("%s = %s\n", lab(txt::ColdRestart), onOff(v.m_nDnpColdRestart));
    }

    if (fourGroup) {
        header(txt::TripCircuitSupervision);
        f("%s = %s \n", lab(txt::Function), onOff(v.m_nTcsFunction));
        f("%s = %.02f [sec]\n", lab(txt::Delay), v.m_dTcsAlarmDelay);

        header(txt::CbWearMonitor);
        f("%s = %s \n", lab(txt::Function), onOff(v.m_nCbWearFunction));
        f("Low Current = %.02f [kA]\n", v.m_dCbWearLowCurrent);
        f("Low Counter = %d \n", v.m_nCbWearLowCounter);
        f("Middle Current = %.02f [kA]\n", v.m_dCbWearMidCurrent);
        f("Middle Counter = %d \n", v.m_nCbWearMidCounter);
        f("High Current = %.02f [kA]\n", v.m_dCbWearHighCurrent);
        f("High Counter = %d \n", v.m_nCbWearHighCounter);
        f("Alarm Level = %.01f [%%]\n", v.m_dCbWearAlarmLevel);
    }

    if (!m_c.IsTOVB() && m_c.m_strOptionE == QLatin1String("E1")) {
        literal("\n\n[TCP/IP]\n");
        // Taking the array by reference with its length makes the compiler reject anything but
        // exactly four ints. Each int is one part of the dotted address.
        const auto quad = [&](ui::TextId label, const int (&w)[4]) {
            f("%s = %d.%d.%d.%d\n", lab(label), w[0], w[1], w[2], w[3]);
        };
        quad(txt::IpAddress, v.m_anIPAddress);
        quad(txt::NetworkMask, v.m_anNetworkMask);
        quad(txt::Gateway, v.m_anGateway);
    }

    // The condition matches phasePt in PowerSystem, so the fuse monitor appears on the same models
    // as the phase PT lines. A model added to one should be considered for the other.
    if (isOneOf(code, {4, 5}) || m_c.IsDARO()) {
        header(txt::PtFuseMonitor);
        f("%s = %s \n", lab(txt::Function), onOff(v.m_nPtFuseFunction, false));
        f("%s = %d [V]\n", lab(txt::PositiveUndervoltagePickup), v.m_nPtFusePosUnderVoltPickup);
        f("%s = %d [V]\n", lab(txt::NegativeOvervoltagePickup), v.m_nPtFuseNegOverVoltPickup);
        f("%s = %.02f [sec]\n", lab(txt::Delay), v.m_dPtFuseDelay);
    }

    if (vante) {
        header(txt::AsyncBlock);
        f("%s = %s [Hz]\n", lab(txt::Frequency), pick(kRatedFrequency, v.m_nSyncFrequency));
        f("%s = %.01f [*Vn]\n", lab(txt::RatedVolt), v.m_dSyncRatedVolt);
        f("%s = %.02f [*Vn]\n", lab(txt::DeadVolt), v.m_dSyncDeadVolt);
        f("%s = %.02f [*Vn]\n", lab(txt::LiveVolt), v.m_dSyncLiveVolt);
        f("%s = %.02f [*Vn]\n", lab(txt::AsyncVolt), v.m_dSyncAsyncVolt);
        f("%s = %.02f [Hz]\n", lab(txt::FrequencySlip), v.m_dSyncFrequencySlip);
        // The firmware number is compared as a double. Below 1.3 the two voltage-sum lines are
        // printed; from 1.3 on they are left out.
        if (m_c.GetFirmwareVersionNumber() < 1.3) {
            f("%s = %s\n", lab(txt::ViCheck), pick(kNoYes, v.m_nSyncVoltSumCheck));
            f("%s = %.02f [*Vn]\n", lab(txt::ViCheckLevel), v.m_dSyncVoltSumLevel);
        }
        // Ends the section for VANTE before the power system, breaker control, data logger and
        // DCMA parts.
        return;
    }

    PowerSystem();

    header(txt::CircuitBreakerControl);
    f("%s = %.1f [sec]\n", lab(txt::TripPulse), v.m_dTripPulse);
    f("%s = %.1f [sec]\n", lab(txt::ClosePulse), v.m_dClosePulse);

    if (m_c.IsNEVA() || m_c.IsMIRA()) {
        f("\n\n");
        literal("\n\n[Data Logger]\n");
        f("Mode = %s \n", pick(kDataLogMode, v.m_nDataLogMode));
        f("Record Time = %d [min]\n", v.m_nDataLogRecordTime);
        // Channels are numbered from 1 in the text but stored from 0, so "Digital Channel#1" reads
        // element 0 and the sixteenth reads element 15.
        for (int n = 1; n <= 16; ++n)
            f("Digital Channel#%0d = %s \n", n, signal(v.m_anDataLogDigitalCh[n - 1]));
    }
    if (m_c.IsMIRA()) {
        f("\n\n");
        literal("\n\n[DCMA Output]\n");
        f("Function = %s \n", onOff(v.m_nDcmaFunction, false));
        f("Output Value Select = %s \n", pick(kDcmaOutput, v.m_nDcmaOutputSelect));
        f("Full Range = %.1f [*In]\n", v.m_dDcmaFullRange);
    }
}

void Report::PowerSystem()
{
    const CInfoSetting& v = *m_doc.m_pInfoSetting;
    const int code = m_c.m_nDeviceCode;
    // Phase PT lines need code 4 or 5, or DARO. Ground PT lines cover more models: codes 2 to 5,
    // NEVA and DARO.
    const bool phasePt = isOneOf(code, {4, 5}) || m_c.IsDARO();
    const bool groundPt = (code >= 2 && code <= 5) || m_c.IsNEVA() || m_c.IsDARO();

    header(txt::PowerSystem);
    f("%s = %s [Hz]\n", lab(txt::Frequency), pick(kRatedFrequency, v.m_nFrequency));
    if (code >= 0 && code <= 13)
        f("%s = %s\n", lab(txt::FrequencyTracking), onOff(v.m_nFrequencyTracking));
    if (phasePt) {
        f("Phase PT Connection = %s\n", pick(kPtConnection, v.m_nPhasePTConnection));
        // The primary voltage is held in two parts, with the high part counting thousands. The low
        // part is padded with zeros to three digits before the point, so 13 and 50.0 print as
        // "13050.0"; without the padding it would read "1350.0". A high part of 0 is dropped,
        // since it would otherwise print as a leading zero. The low part must stay below 1000 for
        // the joined digits to be right.
        if (v.m_nPhasePTPrimaryHigh == 0)
            f("Phase PT Primary = %05.01f [V]\n", v.m_dPhasePTPrimaryLow);
        else
            f("Phase PT Primary = %d%05.01f [V]\n", v.m_nPhasePTPrimaryHigh, v.m_dPhasePTPrimaryLow);
        f("Phase PT Secondary = %.01f [V]\n", v.m_dPhasePTSecondary);
    }
    if (groundPt) {
        // Uses the same two-part form as the phase PT primary, so both formats must be changed
        // together.
        if (v.m_nGroundPTPrimaryHigh == 0)
            f("Ground PT Primary = %05.01f [V]\n", v.m_dGroundPTPrimaryLow);
        else
            f("Ground PT Primary = %d%05.01f [V]\n", v.m_nGroundPTPrimaryHigh, v.m_dGroundPTPrimaryLow);
        f("Ground PT Secondary = %.01f [V]\n", v.m_dGroundPTSecondary);
    }
    CtRatioLines();
    if (m_c.IsNEVA() || m_c.IsMIRA()) {
        f("%s = %.2f [A]\n", lab(txt::MotorStartCurrent), v.m_dMotorStartCurrent);
        f("%s = %.2f [A]\n", lab(txt::MotorStopCurrent), v.m_dMotorStopCurrent);
    }
    if (m_c.IsTOVANew() || m_c.IsRUNA() || (code >= 10 && code <= 13) || m_c.IsMIRA() || m_c.IsTOVL() ||
        m_c.IsTOVM() || m_c.IsTOVK())
        f("%s = %s\n", lab(txt::TripRelay), pick(kTripRelay, kTripRelayTr, v.m_nTripRelay));
}

// Prints the phase ratio and then, by a separate chain of tests, the ground ratio. The phase line
// depends on the rated input, while the ground line also depends on the device code, so the two
// secondaries can differ.
void Report::CtRatioLines()
{
    const CInfoSetting& v = *m_doc.m_pInfoSetting;
    const int code = m_c.m_nDeviceCode;
    if (m_c.IsRUNAIR() || m_c.IsRUNAIE() || m_c.IsTOVKIE()) {
        f("%s = %d:22.5[mA]\n", lab(txt::PhaseCtRatio), v.m_nPhaseCTRatio);
        f("%s= %d:22.5[mA]\n", lab(txt::GroundCtRatio), v.m_nGroundCTRatio);
    } else if (m_c.IsRated1A()) {
        f("%s = %d:1 [A]\n", lab(txt::PhaseCtRatio), v.m_nPhaseCTRatio);
    } else if (m_c.IsRated5A()) {
        f("%s = %d:5 [A]\n", lab(txt::PhaseCtRatio), v.m_nPhaseCTRatio);
    }

    // Every 5 A model whose block holds the ground ratio prints it too.
    const bool holdsGroundRatio = settingAreasOf(m_c).groundCTRatio;
    // This test comes first and wins: a listed code prints a 1 A ground secondary even if its
    // phase input is rated 5 A. Only codes that fail it can reach the 5 A line, which needs the 5
    // A rating plus either a listed code or a settings area that contains the ground ratio.
    if (isOneOf(code, {0, 6, 7, 14, 15, 18, 19, 30, 31, 34, 35, 38, 39}) || m_c.IsRated1A())
        f("%s= %d:1 [A]\n", lab(txt::GroundCtRatio), v.m_nGroundCTRatio);
    else if (m_c.IsRated5A() &&
             (isOneOf(code, {1, 8, 9, 16, 17, 20, 21, 32, 33, 36, 37, 40, 41, 42}) || holdsGroundRatio))
        f("%s= %d:5 [A]\n", lab(txt::GroundCtRatio), v.m_nGroundCTRatio);
}

void Report::ContactInputs()
{
    frame("*    %s \n", lab(txt::ContactIn));
    const char* label = lab(txt::ContactIn);
    // Four-group models keep seven contact inputs in the Easylogic block; the others keep four in
    // the settings block. If the Easylogic block is absent, the framed title stands alone.
    if (m_c.IsTOVK()) {
        const CInfoEasylogic* logic = m_doc.m_pInfoEasylogic.get();
        if (!logic)
            return;
        for (int n = 0; n < 7; ++n)
            f("%s%d = %s\n", label, n + 1, pick(kContactInFourGroup, logic->m_anContactIn[n]));
        return;
    }
    const int code = m_c.m_nDeviceCode;
    // The general table is the default and is replaced by model. Value 4 shows why the choice
    // matters: it is "PROT_BLOCK" here, "F2_CB_CLOSED" on TOVB and "TCS_INPUT" on the
    // second-generation models. Only the last of these has a Turkish twin.
    Table table = kContactInOther;
    if (m_c.IsTOVB())
        table = kContactInDualFeeder;
    else if (m_c.IsTOVANew() || m_c.IsRUNA() || (code >= 10 && code <= 13) || m_c.IsMIRA() ||
             m_c.IsTOVL() || m_c.IsTOVM())
        table = m_tr ? Table(kContactInSecondGenTr) : Table(kContactInSecondGen);
    for (int n = 0; n < 4; ++n)
        f("%s%d = %s\n", label, n + 1, pick(table, m_doc.m_pInfoSetting->m_anContactIn[n]));
}

// Prints one block per contact output, LED and, on four-group models, user logic element. The
// result tells Build whether to go on to the protection part, not whether anything was printed.
bool Report::OutputBlocks()
{
    const CInfoSetting& v = *m_doc.m_pInfoSetting;
    const char* output = lab(txt::ContactOutput);
    if (m_c.IsVANTE()) {
        frame("*    %s\n", output);
        for (int n = 1; n <= 3; ++n) {
            f("\n\n[%s%d]\n", output, n);
            dash();
            f("%s = %s\n", lab(txt::Connect), pick(kVanteConnection, v.m_anCoConnection[n - 1]));
        }
        return false;
    }

    const bool fourGroup = m_c.IsTOVK();
    const char* led = lab(txt::Led);
    const char* userLogic = lab(txt::UserLogic);
    if (fourGroup)
        frame("*    %s & %s & %s\n", output, led, userLogic);
    else
        frame("*    %s & %s \n", output, m_c.IsTOVB() ? "" : led);

    const CInfoEasylogic* logic = m_doc.m_pInfoEasylogic.get();
    // A missing Easylogic block drops only the output blocks. Returning true keeps the protection
    // part in the report.
    if (fourGroup && !logic)
        return true;
    const int contacts = m_c.GetContactOutputCount();
    const int outputs = m_c.GetOutputCount();
    // Four-group models run on past the physical outputs into user logic elements; the others stop
    // at the last output.
    const int count = fourGroup ? m_c.GetLogicElementCount() : outputs;
    const bool firstGenTova = m_c.m_nDeviceCode == 0 || m_c.m_nDeviceCode == 1;
    for (int i = 0; i < count; ++i) {
        // The model states how many blocks to expect, while the vector holds those really present.
        // Checking each index against the vector ends the loop early when it is shorter.
        const size_t held = fourGroup ? logic->m_arrContOut.size() : v.m_arrContOut.size();
        if (size_t(i) >= held)
            break;
        // One running index covers three ranges: contacts, then LEDs up to outputs, then user
        // logic, each numbered again from 1. With 5 contacts and 11 outputs, index 4 is contact 5,
        // index 5 is LED 1 and index 11 is user logic 1. The contact test must come first, because
        // the LED case is simply what remains.
        const char* name = i < contacts ? output : i >= outputs ? userLogic : led;
        const int number = i < contacts ? i + 1 : i >= outputs ? i - outputs + 1 : i - contacts + 1;
        f("\n\n%s\n", s(num::format("[%s%d]", name, number)));
        dash();

        // The two blocks use different record types, so the fields are gathered into common locals
        // and printed by one piece of code. The inputs pointer refers to the array inside the
        // document's record and is not a copy. A reset input is read only from the four-group
        // record.
        int logicType = 0, resetType = 0, resetInput = 0;
        const int* inputs = nullptr;
        double resetDelay = 0.0;
        if (fourGroup) {
            const auto& e = logic->m_arrContOut[size_t(i)];
            logicType = e.nLogicType, inputs = e.anLogicInput, resetType = e.nResetType;
            resetInput = e.nResetInput, resetDelay = e.dResetDelay;
        } else {
            const auto& e = v.m_arrContOut[size_t(i)];
            logicType = e.nLogicType, inputs = e.anLogicInput, resetType = e.nResetType;
            resetDelay = e.dResetDelay;
        }
        f("%s = %s\n", lab(txt::LogicType), pick(kLogicType, logicType));
        const char* logicInput = lab(txt::LogicInput);
        for (int n = 0; n < 8; ++n)
            f("%s%d = %s\n", logicInput, n + 1,
              firstGenTova ? pick(kFirstGenTova, inputs[n]) : signal(inputs[n]));
        f("%s = %s\n", lab(txt::ResetType), pick(kResetType, resetType));
        // Self reset (0) is timed and prints its delay. With another reset type a four-group model
        // names the signal that resets the output, and the other models print no further line.
        if (resetType == 0)
            f("%s = %.02f\n", lab(txt::ResetDelay), resetDelay);
        else if (fourGroup)
            f("%s = %s\n", lab(txt::SettingInput), signal(resetInput));
    }
    return true;
}

// Runs once for a single-group model and four times for a four-group one, with a framed title for
// each pass. The scale is worked out here once and handed down, so the section methods need not
// know about input ratings.
void Report::Protection()
{
    const bool fourGroup = m_c.IsTOVK();
    // Pickups of the I6 models are held per ampere of a 1 A input.
    const double scale = m_c.IsI6() && m_c.IsRated5A() ? 5.0 : 1.0;
    const int groups = fourGroup ? 4 : 1;
    for (int g = 1; g <= groups; ++g) {
        // Group numbers start at 1 in the title and at 0 in the array. A group whose block is
        // absent keeps its title and the loop goes on to the next one.
        const CP* p = fourGroup ? m_doc.m_apInfoProtectionGroup[size_t(g - 1)].get()
                                : m_doc.m_pInfoProtection.get();
        QString title = ui::str(txt::Protection);
        // On TOVB both feeders live in the same protection block: this title marks the first, and
        // FeederTwo then prints the second from later records.
        if (m_c.IsTOVB())
            title += QLatin1String("_F1");
        const QString suffix = fourGroup ? QStringLiteral("#%1").arg(g) : QString();
        frame("*    %s %s\n", s(title), s(suffix));
        if (!p)
            continue;
        ProtectionGroup(*p, scale);
        if (m_c.IsTOVB())
            FeederTwo(*p);
    }
}

// Serves phase and ground instantaneous stages of both feeders. Only the pickup is scaled: a held
// 0.50 with scale 5 prints as 2.50, while times are printed as stored. The caller decides on the
// drop-delay line because it depends on stage and firmware.
void Report::Ioc(ui::TextId title, const CP::IOCR& r, double scale, bool dropDelay)
{
    header(title);
    f("%s = %s\n", lab(txt::Function), onOff(r.m_nFunction));
    f("%s = %.02f %s\n", lab(txt::Pickup), r.m_dPickup * scale, m_unit);
    f("%s = %.02f [sec]\n", lab(txt::Delay), r.m_dDelay);
    if (dropDelay)
        f("%s = %.02f [sec]\n", lab(txt::DropDelay), r.m_dDropDelay);
    f("%s = %s\n", lab(txt::Block), signal(r.m_nBlock));
}

void Report::Toc(ui::TextId title, const CP::TOCR& r, double scale, bool ground, bool feeder2)
{
    const int code = m_c.m_nDeviceCode;
    const bool fourGroup = m_c.IsTOVK();
    header(title);
    f("%s = %s\n", lab(txt::Function), onOff(r.m_nFunction));
    f("%s = %s\n", lab(txt::Curve), pick(fourGroup ? Table(kCurveFourGroup) : Table(kCurveOther), r.m_nCurve));
    f("%s = %.02f %s\n", lab(txt::Pickup), r.m_dPickup * scale, m_unit);
    f("%s = %.02f \n", lab(txt::Multiplier), r.m_dTimeMulti);
    // Feeder 2 gets neither reset type nor delays. For the rest, a phase stage shows the reset
    // type on codes 0 to 3 and a delay on four-group models only. A ground stage shows the reset
    // type on codes 0 and 1, prints its delay on every model, and adds the drop delay on
    // four-group firmware 1.2 or later.
    if (!feeder2) {
        const bool dropDelay = fourGroup && m_c.GetFirmwareVersionNumber() >= 1.2;
        if (!ground) {
            if (code >= 0 && code <= 3)
                f("%s = %s\n", lab(txt::ResetType), pick(kTocResetType, r.m_nResetType));
            if (fourGroup)
                f("%s = %.02f [sec]\n", lab(txt::Delay), r.m_dDelay);
        } else {
            if (code == 0 || code == 1)
                f("%s = %s\n", lab(txt::ResetType), pick(kTocResetType, r.m_nResetType));
            f("%s = %.02f\n", lab(txt::Delay), r.m_dDelay);
            if (dropDelay)
                f("%s = %.02f\n", lab(txt::DropDelay), r.m_dDropDelay);
        }
    }
    f("%s = %s\n", lab(txt::Block), signal(r.m_nBlock));
}

// Takes the same record type as Ioc but prints no drop delay, whatever the model.
void Report::Nsoc(const CP::IOCR& r, double scale)
{
    header(txt::Nsoc);
    f("%s = %s\n", lab(txt::Function), onOff(r.m_nFunction));
    f("%s = %.02f %s\n", lab(txt::Pickup), r.m_dPickup * scale, m_unit);
    f("%s = %.02f [sec]\n", lab(txt::Delay), r.m_dDelay);
    f("%s = %s\n", lab(txt::Block), signal(r.m_nBlock));
}

// The harmonic ratio is a percentage and is not scaled; only the minimum current is. Feeder 1
// passes the restricted scale47, feeder 2 passes 1.0.
void Report::Inrush(const CP::INRUSH& r, double scale)
{
    header(txt::Inrush);
    f("%s = %s\n", lab(txt::Function), onOff(r.m_nFunction));
    f("%s = %d [%%]\n", lab(txt::SecondHarmonics), r.m_nRatio);
    f("%s = %.2f %s\n", lab(txt::MinimumCurrentI1f), r.m_dMinCurrent * scale, m_unit);
    f("%s = %.2f [sec]\n", lab(txt::Delay), r.m_dDelay);
    f("%s = %s\n", lab(txt::Block), signal(r.m_nBlock));
}

// The section order is fixed here and does not follow the model's element list. Records kept in
// vectors need both a listed element and an existing entry; records held directly in the block,
// such as SGR or THERMAL, need only the listed element.
void Report::ProtectionGroup(const CP& p, double scale)
{
    const bool fourGroup = m_c.IsTOVK();
    const bool dropDelay = fourGroup && m_c.GetFirmwareVersionNumber() >= 1.2;
    // Undercurrent, cold-load, inrush and breaker-failure pickups scale on code 47 only.
    const double scale47 = m_c.IsTOVKI6() ? scale : 1.0;

    // Entries 0 and 1 are the two stages of the only or first feeder. On a dual-feeder model the
    // same vector continues with feeder 2 at 2 and 3, which FeederTwo reads.
    if (has({"IOCR1"}))
        if (const auto* r = at(p.m_arrIOCR, 0))
            Ioc(txt::Ioc1, *r, scale, false);
    if (has({"IOCR2"}))
        if (const auto* r = at(p.m_arrIOCR, 1))
            Ioc(txt::Ioc2, *r, scale, false);
    if (has({"TOCR", "TOCR_OLD", "TOCR_TOVK"}))
        if (const auto* r = at(p.m_arrTOCR, 0))
            Toc(txt::Toc, *r, scale, false, false);
    if (has({"IOCGR1"}))
        if (const auto* r = at(p.m_arrIOCGR, 0))
            Ioc(txt::Iocg1, *r, scale, dropDelay);
    if (has({"IOCGR2"}))
        if (const auto* r = at(p.m_arrIOCGR, 1))
            Ioc(txt::Iocg2, *r, scale, dropDelay);
    if (has({"TOCGR", "TOCGR_OLD", "TOCGR_TOVK"}))
        if (const auto* r = at(p.m_arrTOCGR, 0))
            Toc(txt::Tocg, *r, scale, true, false);

    if (has({"SGR"})) {
        const CP::SGR& r = p.m_SGR;
        literal("\n\n[SG / 67N]\n");
        f("%s = %s\n", lab(txt::Function), onOff(r.m_nFunction));
        f("Direction = %s\n", pick(kSgDirection, r.m_nDirection));
        f("Voltage Pickup = %d [V]\n", r.m_nVoltPickup);
        // The pickup is read from one of two members, a double or an int, and the model flag says
        // which. The format has to change along with the member, because %d cannot take a double.
        if (m_c.m_bSgrCurrentAsDouble)
            f("Current Pickup = %.01f[mA]\n", r.m_dCurrPickup);
        else
            f("Current Pickup = %d[mA]\n", r.m_nCurrPickup);
        f("Delay = %.02f [sec]\n", r.m_dDelay);
        f("MTA = %d [Degree]\n", r.m_nMaxTorqueAngle);
        f("Block = %s\n", signal(r.m_nBlock));
    }

    if (has({"THERMAL", "THERMAL_MIRA"})) {
        const CP::THERMAL& r = p.m_THERMAL;
        header(txt::Thermal);
        f("%s = %s\n", lab(txt::Function), onOff(r.m_nFunction));
        f("%s = %.02f \n", lab(txt::KFactor), r.m_dKFactor);
        f("%s = %.1f [min]\n", lab(txt::TimeConstant), r.m_dTimeConst);
        if (m_c.IsNEVA() || m_c.IsMIRA())
            f("%s = %.1f \n", lab(txt::CoolingTimeFactor), r.m_dCoolingFactor);
        f("%s= %d[%%]\n", lab(txt::ThermalAlarm), r.m_nAlarm);
        f("%s = %s\n", lab(txt::Block), signal(r.m_nBlock));
    }

    if (has({"UCR"})) {
        const CP::UCR& r = p.m_UCR;
        header(txt::Uc);
        f("%s = %s\n", lab(txt::Function), onOff(r.m_nFunction));
        f("%s = %.02f %s\n", lab(txt::Pickup), r.m_dPickup * scale47, m_unit);
        f("%s = %.02f [sec]\n", lab(txt::Delay), r.m_dDelay);
        f("%s = %s\n", lab(txt::Block), signal(r.m_nBlock));
    }

    // Receives the full scale like the overcurrent stages, unlike the undercurrent section above
    // it, which uses scale47.
    if (has({"NSOCR"}))
        if (const auto* r = at(p.m_arrNSOCR, 0))
            Nsoc(*r, scale);

    // Shared by overvoltage, undervoltage and ground overvoltage stages, whose records have the
    // same type. Only the title and the mode table differ between them.
    const auto voltageStage = [&](const char* title, const CP::OVR& r, Table modes) {
        literal(title);
        f("%s = %s\n", lab(txt::Function), onOff(r.m_nFunction));
        f("Mode = %s\n", pick(modes, r.m_nMode));
        f("Pickup = %d [V]\n", r.m_nPickup);
        f("Multiplier = %.02f \n", r.m_dTimeMulti);
        f("Delay = %.02f [sec]\n", r.m_dDelay);
        f("Block = %s\n", signal(r.m_nBlock));
    };
    // Each row ties an element key to its title, vector, position and mode table; for example
    // OVGR3 reads entry 2 of m_arrOVGR. Adding a stage means adding a row, and the row order is
    // the print order.
    const struct {
        const char* key;
        const char* title;
        // A reference member, so building the table copies no vector. The rows are usable only
        // while p exists, which holds because they are used within this call.
        const std::vector<CP::OVR>& records;
        size_t index;
        Table modes;
    } voltages[] = {
        {"OVR1", "\n\n[OV1 / 59_1]\n", p.m_arrOVR, 0, kVoltageMode},
        {"OVR2", "\n\n[OV2 / 59_2]\n", p.m_arrOVR, 1, kVoltageMode},
        {"UVR1", "\n\n[UV1 / 27_1]\n", p.m_arrUVR, 0, kVoltageMode},
        {"UVR2", "\n\n[UV2 / 27_2]\n", p.m_arrUVR, 1, kVoltageMode},
        {"OVGR1", "\n\n[OVG1 / 59G_1]\n", p.m_arrOVGR, 0, kGroundVoltageMode},
        {"OVGR2", "\n\n[OVG2 / 59G_2]\n", p.m_arrOVGR, 1, kGroundVoltageMode},
        {"OVGR3", "\n\n[OVG3 / 59G_3]\n", p.m_arrOVGR, 2, kGroundVoltageMode},
    };
    for (const auto& stage : voltages)
        if (has({stage.key}))
            if (const auto* r = at(stage.records, stage.index))
                voltageStage(stage.title, *r, stage.modes);

    if (has({"NSOVR"})) {
        const CP::NSOVR& r = p.m_NSOVR;
        literal("\n\n[NSOV / 47]\n");
        f("Function = %s\n", onOff(r.m_nFunction, false));
        f("Pickup = %d [V]\n", r.m_nPickup);
        f("Delay = %.02f [sec]\n", r.m_dDelay);
        f("Block = %s\n", signal(r.m_nBlock));
    }

    // Concerns stage 1 only, on DARO with option P2 from firmware 4.21. There the current setting
    // is labelled as undercurrent instead of overcurrent.
    const bool undercurrent = m_c.IsDARO() && m_c.m_strOptionP == QLatin1String("P2") &&
                              m_c.GetFirmwareVersionNumber() >= 4.21;
    const char* const freqKeys[] = {"FREQ1", "FREQ2", "FREQ3", "FREQ4"};
    const char* const freqTitles[] = {"\n\n[FREQ1 / 81_1]\n", "\n\n[FREQ2 / 81_2]\n",
                                      "\n\n[FREQ3 / 81_3]\n", "\n\n[FREQ4 / 81_4]\n"};
    for (size_t n = 0; n < 4; ++n) {
        // Null covers both reasons to skip a stage: the model does not list it, or the block has
        // no such entry. Stages are tested one by one, so a gap does not end the loop.
        const CP::FREQ* r = has({freqKeys[n]}) ? at(p.m_arrFREQ, n) : nullptr;
        if (!r)
            continue;
        const bool under = n == 0 && undercurrent;
        literal(freqTitles[n]);
        f("Function = %s\n", onOff(r->m_nFunction, false));
        f("Mode = %s\n", pick(kFrequencyMode, r->m_nMode));
        f("Undervoltage Pickup = %d [V]\n", r->m_nUnderVoltPickup);
        // Only the wording changes; the value comes from the same member either way. Both formats
        // must keep a single double conversion.
        f(under ? "Undercurrent Pickup = %.02f [A]\n" : "Overcurrent Pickup = %.02f [A]\n",
          r->m_dCurrentPickup);
        f("dF/dT = %.02f [Hz/s]\n", r->m_dDfDt);
        f("Frequency = %.02f [Hz]\n", r->m_dFrequency);
        f("Delay = %.02f [sec]\n", r->m_dDelay);
        f("Undervoltage Block = %s\n", pick(kNoYes, r->m_nUnderVoltBlock));
        f(under ? "Undercurrent Block = %s\n" : "Overcurrent Block = %s\n", pick(kNoYes, r->m_nOverCurrBlock));
        f("dF/dT Block = %s\n", pick(kNoYes, r->m_nDfDtBlock));
        f("Block = %s\n", signal(r->m_nBlock));
    }

    if (has({"ARECL", "ARECL_TOVK"})) {
        const CP::ARECL& r = p.m_ARECL;
        header(txt::Arecl);
        f("%s = %s\n", lab(txt::Function), onOff(r.m_nFunction));
        f("%s = %d\n", lab(txt::ShotNumber), r.m_nShotNum);
        // The raw value has two meanings. On four-group models it indexes the signal list; on the
        // others it indexes a table of five conditions in which 0 is "L_ON".
        f("%s = %s\n", lab(txt::PrepareCondition),
          fourGroup ? signal(r.m_nPrepareCond) : pick(kPrepareCondition, kPrepareConditionTr, r.m_nPrepareCond));
        f("%s = %s\n", lab(txt::CycleStartCondition), signal(r.m_nStartCond));
        f("%s = %.02f [sec]\n", lab(txt::PrepareTime), r.m_dPrepareTime);
        f("%s = %.02f [sec]\n", lab(txt::DiscriminatingTime), r.m_dDiscrimTime);
        f("%s = %.02f [sec]\n", lab(txt::ReclaimTime), r.m_dReclaimTime);
        const ui::TextId shots[] = {txt::FirstDelay, txt::SecondDelay, txt::ThirdDelay, txt::FourthDelay};
        // Prints all four delays whatever the shot number says, so delays of unused shots appear
        // as well.
        for (size_t n = 0; n < 4; ++n)
            f("%s = %.02f [sec]\n", lab(shots[n]), r.m_adShotDelay[n]);
        f("%s = %s\n", lab(txt::Block), signal(r.m_nBlock));
    }

    // Currents here and in the STALL section carry a fixed "[A]" and are not scaled.
    if (has({"UBOC"})) {
        const CP::UBOC& r = p.m_UBOC;
        literal("\n\n[UBOC / 46U]\n");
        f("%s = %s\n", lab(txt::Function), onOff(r.m_nFunction, false));
        f("Minimum I1 = %0.2f [A]\n", r.m_dMinI1);
        f("I2/I1 Pickup = %d [%%]\n", r.m_nI2I1Pickup);
        f("%s = %0.2f [sec]\n", lab(txt::Delay), r.m_dDelay);
        f("%s = %s\n", lab(txt::Block), signal(r.m_nBlock));
    }

    if (has({"STALL"})) {
        const CP::STALL& r = p.m_STALL;
        literal("\n\n[STALL / 48/51L]\n");
        f("%s = %s\n", lab(txt::Function), onOff(r.m_nFunction, false));
        f("Start-up Current = %0.2f [A]\n", r.m_dStartCurrent);
        f("Start-up Time = %0.1f [sec]\n", r.m_dStartTime);
        f("Locked Rotor Time = %0.1f [sec]\n", r.m_dLockedRotorTime);
        // In this table 0 means no switch and the contacts start at 1. The prepare-condition table
        // looks alike but has "L_ON" at 0, so the two are not interchangeable.
        f("Speed Switch = %s \n", pick(kInputSwitch, r.m_nSpeedSwitch));
        f("%s = %s\n", lab(txt::Block), signal(r.m_nBlock));
    }

    if (has({"START"})) {
        const CP::START& r = p.m_START;
        literal("\n\n[START / 66/68]\n");
        f("%s = %s\n", lab(txt::Function), onOff(r.m_nFunction, false));
        f("Start Monitoring Time = %d [min]\n", r.m_nMonTime);
        f("Cold Start Num = %d\n", r.m_nColdStarts);
        f("Hot Start Num = %d\n", r.m_nHotStarts);
        f("Consecutive Start Interval = %d [min]\n", r.m_nStartInterval);
        f("Emergency Start Switch = %s \n", pick(kInputSwitch, r.m_nEmergencyStart));
        f("%s = %s\n", lab(txt::Block), signal(r.m_nBlock));
    }

    if (has({"CBF"})) {
        const CP::CBF& r = p.m_CBF;
        header(txt::Cbf);
        f("%s = %s\n", lab(txt::Function), onOff(r.m_nFunction));
        // Scaled with scale47, so the factor of 5 can apply only where IsTOVKI6 holds; on other
        // models the stored pickup is printed unchanged.
        f("%s = %0.2f %s\n", lab(txt::PickupCurrentCbClosed), r.m_dPickup * scale47, m_unit);
        f("%s = %.02f [sec]\n", lab(txt::OperatingDelay), r.m_dDelay);
        f("%s = %s\n", lab(txt::Block), signal(r.m_nBlock));
    }

    if (has({"COLDLOAD", "COLDLOAD_TOVK"})) {
        const CP::COLDLOAD& r = p.m_COLDLOAD;
        header(txt::ColdLoad);
        f("%s = %s\n", lab(txt::Function), onOff(r.m_nFunction));
        f("%s = %0.2f %s\n", lab(txt::Pickup), r.m_dPickup * scale47, m_unit);
        // Both cold-load delays are whole seconds held as ints, unlike the fractional delays of
        // most other sections.
        f("%s = %d [sec]\n", lab(txt::OpDelayTime), r.m_nOpDelay);
        f("%s = %d [sec]\n", lab(txt::ResetDelayTime), r.m_nResetDelay);
        f("%s = %s\n", lab(txt::Block), signal(r.m_nBlock));
    }

    if (has({"INRUSH", "INRUSH_TOVK"}))
        if (const auto* r = at(p.m_arrINRUSH, 0))
            Inrush(*r, scale47);

    const char* const dfdtTitles[] = {"\n\n[dF/dT1 / 81R_1]\n", "\n\n[dF/dT2 / 81R_2]\n"};
    for (size_t n = 0; n < 2; ++n) {
        const CP::DFDT* r = has({n == 0 ? "DFDT1" : "DFDT2"}) ? at(p.m_arrDFDT, n) : nullptr;
        if (!r)
            continue;
        literal(dfdtTitles[n]);
        f("Function = %s\n", onOff(r->m_nFunction, false));
        f("Pickup = %0.1f [Hz/s]\n", r->m_dPickup);
        f("Minimum Volt = %d [V]\n", r->m_nMinVolt);
        // This delay counts cycles, not seconds, so its duration depends on the system frequency.
        f("Delay = %d [cycles]\n", r->m_nDelayCycles);
        f("Block = %s\n", signal(r->m_nBlock));
    }
}

// Prints the second feeder from the block that supplied the first. Two-stage elements are found at
// entries 2 and 3, single-stage ones at entry 1. The element list is not consulted: a section
// appears whenever its record exists. The scale is fixed at 1.0.
void Report::FeederTwo(const CP& p)
{
    frame("*    %s \n", s(ui::str(txt::Protection) + QLatin1String("_F2")));
    if (const auto* r = at(p.m_arrIOCR, 2))
        Ioc(txt::Ioc1, *r, 1.0, false);
    if (const auto* r = at(p.m_arrIOCR, 3))
        Ioc(txt::Ioc2, *r, 1.0, false);
    if (const auto* r = at(p.m_arrTOCR, 1))
        Toc(txt::Toc, *r, 1.0, false, true);
    if (const auto* r = at(p.m_arrIOCGR, 2))
        Ioc(txt::Iocg1, *r, 1.0, false);
    if (const auto* r = at(p.m_arrIOCGR, 3))
        Ioc(txt::Iocg2, *r, 1.0, false);
    if (const auto* r = at(p.m_arrTOCGR, 1))
        Toc(txt::Tocg, *r, 1.0, true, true);
    if (const auto* r = at(p.m_arrNSOCR, 1))
        Nsoc(*r, 1.0);
    if (const auto* r = at(p.m_arrINRUSH, 1))
        Inrush(*r, 1.0);
}

} // namespace

// Gives an empty array when no document is set, and also when the document has no settings block.
QByteArray CReportGenerator::Text() const
{
    if (!m_pDoc)
        return {};
    // The temporary Report and its arena are gone after this statement; the returned QString owns
    // its data and does not depend on them.
    QString text = Report(*m_pDoc).Build();
    // Converting here lets the sections write plain "\n". It must be done once only, since a
    // second pass would turn "\r\n" into "\r\r\n".
    text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text.toUtf8();
}

// Returns true only if SaveFile succeeded. On failure the reason it left in why goes to the log,
// the user sees a message box, and the caller gets false.
bool CReportGenerator::Generate(const QString& path)
{
    QString why;
    if (SaveFile(path, Text(), &why))
        return true;
    // The box keeps its own text; the log line says which file and why.
    ui::log(why, true);
    ui::messageBox(ui::str(txt::FileOpenError), ui::Icon::Stop);
    return false;
}

/*
 * Checks the settings map, the one that varies most: its entries depend on the device code, the
 * two option texts and the DNP and frequency-tracking flags, all passed in a ModelContext. A
 * Config row names such a combination, contextOf turns it into the context, and describe labels
 * failures. The tests go from entry counts and read or write runs to single registers, defaults
 * and word conversion, then to the serialized length by which old setting files are recognised.
 * The final two run through all device codes, looking for double bindings and for values lost on
 * the way to the relay and back.
 */
#include "maps_setting/MapTestSupport.h"
#include "model/maps/InfoEasylogic.h"
#include "model/maps/InfoSetting.h"

#include <QDate>

#include <gtest/gtest.h>

#include <functional>

using namespace maptest;

namespace {

// Members left out of a row keep these defaults, so {{6}, ...} means code 6 with E1, O1, the DNP
// link present and frequency tracking off. Changing a default changes the meaning of nearly every
// table below.
struct Config {
    int code;
    const char* optionE = "E1";
    const char* optionO = "O1";
    bool dnp = true;
    bool ft = false;
};

ModelContext contextOf(const Config& c)
{
    return context(c.code, c.optionE, c.optionO, c.dnp, c.ft);
}

QString describe(const Config& c)
{
    // The two option texts go in with one arg call, which fills %2 and %3 together; text from the
    // first can then never be taken for a place marker of the second.
    return QStringLiteral("code %1 %2 %3 dnp %4 ft %5")
        .arg(c.code)
        .arg(QString::fromLatin1(c.optionE), QString::fromLatin1(c.optionO))
        .arg(c.dnp)
        .arg(c.ft);
}

} // namespace

TEST(SettingMap, EntryCountsPerConfiguration)
{
    // Differences between rows come from whole groups. A contact element has 11 registers, so code
    // 0 drops from 132 to 121 without output 5. The network settings take 12: code 47 goes from 36
    // to 24 without E1. The DNP settings take 7 on code 30 (142 to 135) and 17 on code 42 (53 to
    // 36).
    struct Case {
        Config config;
        int entries;
    } cases[] = {
        {{0}, 132}, {{1}, 132},
        {{0, "E1", ""}, 121},   // four contact outputs: output 5 absent
        {{2}, 135}, {{3}, 135}, {{4}, 143}, {{5}, 143},
        {{6}, 143}, {{8}, 143}, {{10}, 143}, {{12}, 143},
        {{7}, 136}, {{9}, 136}, {{11}, 136}, {{13}, 136},
        {{14}, 165}, {{16}, 165}, {{15}, 158}, {{17}, 158},
        {{18}, 142}, {{20}, 142}, {{45}, 142},
        {{19}, 135}, {{21}, 135}, {{46}, 135},
        {{22}, 163}, {{24}, 163}, {{23}, 156}, {{25}, 156},
        {{26}, 151}, {{28}, 151}, {{26, "E1", "O1", true, true}, 152},
        {{30}, 142}, {{30, "E1", "O1", false}, 135},
        {{34}, 143}, {{36}, 143}, {{35}, 136}, {{37}, 136},
        {{38}, 79}, {{39}, 79}, {{40}, 79}, {{41}, 79},
        {{42}, 53}, {{43}, 53}, {{47}, 53},
        {{42, "E1", "O1", false}, 36}, {{47, "E0", "O1", false}, 24},
        {{44}, 25}, {{44, "E0", ""}, 25},
    };
    for (const auto& c : cases) {
        CInfoSetting block(contextOf(c.config));
        EXPECT_EQ(block.GetCount(), c.entries) << describe(c.config).toStdString();
    }
}

TEST(SettingMap, OptionECountsOnlyAsTheWholeTextE1)
{
    // The option text is compared whole and with case, so a trailing blank or a small e switches
    // the network settings off. Codes 38 and 44 have no such settings whatever the option says.
    struct Case {
        int code;
        const char* optionE;
        bool hasTcpIp;
    } cases[] = {
        {6, "E1", true}, {6, "E0", false}, {6, "E2", false}, {6, "", false},
        {6, "e1", false}, {6, "E1 ", false}, {38, "E1", false}, {44, "E1", false},
        {43, "E1", true},
    };
    for (const auto& c : cases) {
        CInfoSetting block(context(c.code, c.optionE));
        // 210 is the first of the twelve network registers, 210 to 221, and stands for the group.
        EXPECT_EQ(entryAt(block, 210) != nullptr, c.hasTcpIp) << c.code << " " << c.optionE;
    }
}

TEST(SettingMap, LayoutFlagsMatterOnlyWhereTheMapUsesThem)
{
    for (int code = 0; code < model::kDeviceCodeCount; ++code) {
        // Both flags are compared with a block that has neither, so the differences are exactly
        // the entries a flag adds. A model outside the conditions below must give 0, meaning that
        // its map ignores the flag.
        const int plain = CInfoSetting(context(code, "E1", "O1", false, false)).GetCount();
        const int dnp = CInfoSetting(context(code, "E1", "O1", true, false)).GetCount();
        const int ft = CInfoSetting(context(code, "E1", "O1", false, true)).GetCount();
        const ModelContext c = context(code);
        const int dnpEntries = c.IsTOVK() ? 17 : (c.IsTOVL() && c.IsVariantC2() ? 7 : 0);
        const int ftEntries = (c.IsTOVL() || c.IsDARO()) ? 1 : 0;
        EXPECT_EQ(dnp - plain, dnpEntries) << code;
        EXPECT_EQ(ft - plain, ftEntries) << code;
    }
}

TEST(SettingMap, RunsOfAFullTransfer)
{
    // Runs follow the order of the entries, not of the addresses. On code 6 the fifth output lives
    // apart at 2686 but comes right after the fourth, so its run of 11 is sent before 2587. The
    // first long run is 21 general settings plus four outputs of 11 registers: 21 + 44 = 65.
    struct Case {
        Config config;
        std::vector<RegRun> runs;
    } cases[] = {
        {{42}, {{210, 12}, {2512, 35}, {2668, 1}, {2677, 5}}},
        {{43}, {{210, 12}, {2512, 35}, {2668, 1}, {2677, 5}}},
        {{6}, {{210, 12}, {2512, 65}, {2686, 11}, {2587, 44}, {2664, 6}, {2677, 5}}},
        {{44}, {{2512, 25}}},
    };
    for (auto& c : cases) {
        CInfoSetting block(contextOf(c.config));
        EXPECT_EQ(readRuns(block), c.runs) << describe(c.config).toStdString();
        RecordingRelay relay;
        // A full write must use the same runs in the same order as the read. RecordingRelay logs
        // block writes but not single-register writes, so a setting sent singly would be missing
        // from this list.
        block.WriteToRelay(relay);
        EXPECT_EQ(relay.writes, c.runs) << describe(c.config).toStdString();
    }
}

TEST(SettingMap, AnchorRows)
{
    using Field = std::function<const void*(CInfoSetting&)>;
    // Keys repeat inside a block: the four IPAddress registers share one, and Function occurs at
    // both 2526 and 2539 on code 42. The register finds the entry and the bound field proves its
    // meaning. In the address groups the index falls as the register rises, so 210 holds element 3
    // and 213 element 0.
    struct Case {
        Config config;
        int reg;
        const char* key;
        bool isDouble;
        double scale;
        Field field;
    } cases[] = {
        {{6}, 210, "IPAddress", false, 1, [](CInfoSetting& b) { return &b.m_anIPAddress[3]; }},
        {{6}, 213, "IPAddress", false, 1, [](CInfoSetting& b) { return &b.m_anIPAddress[0]; }},
        {{6}, 217, "NetworkMask", false, 1, [](CInfoSetting& b) { return &b.m_anNetworkMask[0]; }},
        {{6}, 218, "Gateway", false, 1, [](CInfoSetting& b) { return &b.m_anGateway[3]; }},
        {{6}, 2512, "Year", false, 1, [](CInfoSetting& b) { return &b.m_nYear; }},
        {{6}, 2518, "Millisecond", false, 1, [](CInfoSetting& b) { return &b.m_nMillisecond; }},
        {{6}, 2521, "WaveformTrigSour", false, 1,
         [](CInfoSetting& b) { return &b.m_nWaveformTrigSource; }},
        {{6}, 2524, "BPS", false, 1, [](CInfoSetting& b) { return &b.m_nComBaudRate; }},
        {{6}, 2526, "TxDelay", false, 1, [](CInfoSetting& b) { return &b.m_nDnpTxDelay; }},
        {{6}, 2532, "ColdRestart", false, 1, [](CInfoSetting& b) { return &b.m_nDnpColdRestart; }},
        {{6}, 2533, "CO1-Logic Type", false, 1,
         [](CInfoSetting& b) { return &b.m_arrContOut[0].nLogicType; }},
        {{6}, 2541, "CO1-Logic Input8", false, 1,
         [](CInfoSetting& b) { return &b.m_arrContOut[0].anLogicInput[7]; }},
        {{6}, 2543, "CO1-Reset Delay", true, 0.01,
         [](CInfoSetting& b) { return &b.m_arrContOut[0].dResetDelay; }},
        {{6}, 2686, "CO5-Logic Type", false, 1,
         [](CInfoSetting& b) { return &b.m_arrContOut[4].nLogicType; }},
        // LED 1 carries the keys of contact output 1.
        {{6}, 2587, "CO1-Logic Type", false, 1,
         [](CInfoSetting& b) { return &b.m_arrContOut[5].nLogicType; }},
        {{6}, 2630, "CO4-Reset Delay", true, 0.01,
         [](CInfoSetting& b) { return &b.m_arrContOut[8].dResetDelay; }},
        {{0, "E1", ""}, 2587, "CO1-Logic Type", false, 1,
         [](CInfoSetting& b) { return &b.m_arrContOut[4].nLogicType; }},
        {{38}, 2577, "CO5-Logic Type", false, 1,
         [](CInfoSetting& b) { return &b.m_arrContOut[4].nLogicType; }},
        {{38}, 2587, "CO5-Reset Delay", true, 0.01,
         [](CInfoSetting& b) { return &b.m_arrContOut[4].dResetDelay; }},
        {{14}, 2631, "MotorStartCurrent", true, 0.01,
         [](CInfoSetting& b) { return &b.m_dMotorStartCurrent; }},
        {{14}, 2633, "mode", false, 1, [](CInfoSetting& b) { return &b.m_nDataLogMode; }},
        {{22}, 2634, "record Time", false, 1,
         [](CInfoSetting& b) { return &b.m_nDataLogRecordTime; }},
        {{14}, 2650, "Digital Ch", false, 1,
         [](CInfoSetting& b) { return &b.m_anDataLogDigitalCh[15]; }},
        {{14}, 2654, "OutputValueSelect", false, 1,
         [](CInfoSetting& b) { return &b.m_nDcmaOutputSelect; }},
        {{14}, 2655, "FullRange", true, 0.1, [](CInfoSetting& b) { return &b.m_dDcmaFullRange; }},
        {{6}, 2667, "Contact In4", false, 1, [](CInfoSetting& b) { return &b.m_anContactIn[3]; }},
        {{6}, 2669, "FrequencyTracking", false, 1,
         [](CInfoSetting& b) { return &b.m_nFrequencyTracking; }},
        {{26}, 2670, "PhasePTConnection", false, 1,
         [](CInfoSetting& b) { return &b.m_nPhasePTConnection; }},
        {{26}, 2672, "PhasePTPrimary_L", true, 0.1,
         [](CInfoSetting& b) { return &b.m_dPhasePTPrimaryLow; }},
        {{2}, 2676, "GroundPTSecondary", true, 0.1,
         [](CInfoSetting& b) { return &b.m_dGroundPTSecondary; }},
        {{6}, 2679, "Trip Relay", false, 1, [](CInfoSetting& b) { return &b.m_nTripRelay; }},
        {{6}, 2680, "TripPulse", true, 0.1, [](CInfoSetting& b) { return &b.m_dTripPulse; }},
        {{4}, 2683, "PosUnderVoltVPkp", false, 1,
         [](CInfoSetting& b) { return &b.m_nPtFusePosUnderVoltPickup; }},
        {{4}, 2685, "Delay", true, 0.01, [](CInfoSetting& b) { return &b.m_dPtFuseDelay; }},
        {{42}, 2526, "Function", false, 1, [](CInfoSetting& b) { return &b.m_nCom2Function; }},
        {{42}, 2530, "TxDelay", false, 1, [](CInfoSetting& b) { return &b.m_nDnpTxDelay; }},
        {{42}, 2538, "AlarmDelay", true, 0.01, [](CInfoSetting& b) { return &b.m_dTcsAlarmDelay; }},
        {{42}, 2539, "Function", false, 1, [](CInfoSetting& b) { return &b.m_nCbWearFunction; }},
        {{42}, 2545, "HighCounter", false, 1,
         [](CInfoSetting& b) { return &b.m_nCbWearHighCounter; }},
        {{42}, 2546, "AlarmLevel", true, 0.1,
         [](CInfoSetting& b) { return &b.m_dCbWearAlarmLevel; }},
        {{44}, 2512, "CO1Connection", false, 1,
         [](CInfoSetting& b) { return &b.m_anCoConnection[0]; }},
        {{44}, 2519, "CO4OffDelay", true, 0.01, [](CInfoSetting& b) { return &b.m_adCoOffDelay[3]; }},
        {{44}, 2520, "SlaveAddress", false, 1,
         [](CInfoSetting& b) { return &b.m_nComSlaveAddress; }},
        {{44}, 2522, "Frequency", false, 1, [](CInfoSetting& b) { return &b.m_nSyncFrequency; }},
        {{44}, 2523, "RatedVolt", true, 0.1, [](CInfoSetting& b) { return &b.m_dSyncRatedVolt; }},
        {{44}, 2529, "VoltSumLevel", true, 0.01,
         [](CInfoSetting& b) { return &b.m_dSyncVoltSumLevel; }},
        {{44}, 2530, "Year", false, 1, [](CInfoSetting& b) { return &b.m_nYear; }},
    };
    for (const auto& c : cases) {
        CInfoSetting block(contextOf(c.config));
        const CRegEntry* e = entryAt(block, c.reg);
        const std::string where = describe(c.config).toStdString() + " reg " + std::to_string(c.reg);
        // A missing register ends the test here, since e is used in the checks that follow.
        ASSERT_NE(e, nullptr) << where;
        EXPECT_EQ(e->m_strName, QLatin1String(c.key)) << where;
        EXPECT_EQ(e->IsDouble(), c.isDouble) << where;
        EXPECT_EQ(e->m_dScale, c.scale) << where;
        EXPECT_EQ(e->m_dOffset, 0.0) << where;
        EXPECT_EQ(e->m_nFlags, 3) << where;
        EXPECT_EQ(e->BoundField(), c.field(block)) << where;
    }
}

TEST(SettingMap, AbsentRegisters)
{
    // Several rows probe the register just past the end of a group: 2588 follows the last delay of
    // code 38 at 2587, and 2547 follows the last wear setting of code 42 at 2546. Code 31 shows
    // that the DNP flag alone adds nothing on a model whose map has no DNP rows.
    struct Case {
        Config config;
        int reg;
    } cases[] = {
        {{0, "E1", ""}, 2686},   // no fifth output without option O1
        {{0}, 2512},             // first generation: no clock
        {{7}, 2526},             // C3: no DNP link
        {{31, "E1", "O1", true}, 2526},
        {{30, "E1", "O1", false}, 2526},
        {{38}, 2526}, {{38}, 2669}, {{38}, 2588},
        {{18}, 2669}, {{45}, 2669}, {{22}, 2678}, {{22}, 2679}, {{26}, 2678},
        {{14}, 2670}, {{42}, 2547}, {{42}, 2587}, {{42}, 2664}, {{42, "E1", "O1", false}, 2530},
        {{44}, 2668}, {{44}, 2677},
    };
    for (const auto& c : cases) {
        CInfoSetting block(contextOf(c.config));
        EXPECT_EQ(entryAt(block, c.reg), nullptr)
            << describe(c.config).toStdString() << " reg " << c.reg;
    }
}

TEST(SettingMap, DefaultsFollowTheModel)
{
    // The CT ratio comes from the code on some models and from the CT secondary on others: code 47
    // turns 5 into 5 and 0 into 1, while code 45 stays at 1 for both. The element count is the
    // size of m_arrContOut, which is filled even where the map has no rows for it: code 44 has 8
    // elements, yet its 25 entries contain none of them.
    struct Case {
        int code;
        int ctSecondary;
        int ctRatio;
        int baud;
        size_t elements;
    } cases[] = {
        {0, 0, 1, 4, 8},    {1, 0, 5, 4, 8},   {8, 0, 5, 4, 8},   {10, 0, 25, 4, 8},
        {12, 0, 25, 4, 8},  {43, 0, 25, 4, 11}, {42, 0, 5, 4, 11}, {45, 0, 1, 4, 8},
        {45, 5, 1, 4, 8},   {47, 5, 5, 4, 11}, {47, 0, 1, 4, 11}, {38, 0, 1, 4, 5},
        {30, 0, 1, 4, 9},   {44, 0, 0, 6, 8},
    };
    for (const auto& c : cases) {
        ModelContext ctx = context(c.code, "E1", "");
        // Has to be set before the block is built, because the constructor takes its defaults from
        // the context.
        ctx.m_nCtSecondary = c.ctSecondary;
        CInfoSetting block(ctx);
        EXPECT_EQ(block.m_nPhaseCTRatio, c.ctRatio) << c.code;
        EXPECT_EQ(block.m_nGroundCTRatio, c.ctRatio) << c.code;
        EXPECT_EQ(block.m_nComBaudRate, c.baud) << c.code;
        EXPECT_EQ(block.m_arrContOut.size(), c.elements) << c.code;
    }
    // The synchronising and output-connection defaults belong to code 44. Code 6 has the same
    // fields, but there they must stay 0.
    CInfoSetting vante(context(44));
    EXPECT_EQ(vante.m_arrContOut.size(), 9u);   // option O1
    EXPECT_EQ(vante.m_dSyncRatedVolt, 110.0);
    EXPECT_EQ(vante.m_dSyncLiveVolt, 0.8);
    EXPECT_EQ(vante.m_anCoConnection[3], 6);
    CInfoSetting runa(context(6));
    EXPECT_EQ(runa.m_dSyncRatedVolt, 0.0);
    EXPECT_EQ(runa.m_anCoConnection[0], 0);
    EXPECT_STREQ(runa.m_szPassword, "****");
    EXPECT_EQ(runa.m_nWaveformTrigPos, 50);
    EXPECT_EQ(runa.m_nPtFuseNegOverVoltPickup, 170);
    EXPECT_EQ(runa.m_dTcsAlarmDelay, 0.01);
    // The tolerance of one lets the test pass when the year changes between building the block and
    // this check.
    EXPECT_NEAR(runa.m_nYear, QDate::currentDate().year(), 1);   // the PC's clock
}

TEST(SettingMap, RelayWordsConvertWithTheEntryScale)
{
    CInfoSetting block(context(26));
    RecordingRelay relay;
    // Expected values are word * scale: 50 * 0.1 = 5.0, 9000 * 0.1 = 900.0, and 65535 * 0.01 =
    // 655.35, which also shows that the highest word is taken as unsigned.
    relay.image[2680] = 50;     // trip pulse
    relay.image[2672] = 9000;   // phase PT primary, low part
    relay.image[2685] = 65535;
    ASSERT_TRUE(block.ReadFromRelay(relay));
    EXPECT_DOUBLE_EQ(block.m_dTripPulse, 5.0);
    EXPECT_DOUBLE_EQ(block.m_dPhasePTPrimaryLow, 900.0);
    EXPECT_DOUBLE_EQ(block.m_dPtFuseDelay, 655.35);
    // As doubles, 0.7 / 0.1 comes out slightly below 7. The conversion to a word therefore has to
    // round; cutting off the fraction would send 6.
    block.m_dClosePulse = 0.7;
    ASSERT_TRUE(block.WriteToRelay(relay));
    EXPECT_EQ(relay.image[2681], 7);
}

// Setting files of older tool versions are recognised by their length:
// header + system block + protection block. The protection bytes are those
// of the model's protection block with the flags the length implies.
TEST(SettingMap, LegacySettingFileLengths)
{
    // Worked example: code 0 without options has 476 bytes of settings, and 4 + 476 + 236 = 716.
    // The rows for code 3 share a block of 496 bytes but differ by 4 in the protection part, where
    // a value is an int instead of a double. Adding or retyping an entry changes these sums, and
    // files already saved would no longer be recognised.
    struct Case {
        Config config;
        int header;            // 4 code, 16 + option code, 24 + version, 32 + date, 36 + firmware
        int protectionBytes;
        int fileLength;
    } cases[] = {
        {{0, "E0", "", true, false}, 4, 236, 716},
        {{1, "E0", "", true, false}, 4, 236, 716},
        {{3, "E0", "", true, false}, 4, 284, 784},     // sensitive-ground pickup as int
        {{3, "E0", "", true, false}, 32, 288, 816},
        {{7, "E0", "", true, false}, 4, 388, 884},
        {{9, "E0", "", true, false}, 16, 388, 896},
        {{9, "E0", "", true, false}, 16, 384, 892},    // without the reset type
        {{11, "E0", "", true, false}, 4, 388, 884},
        {{30, "E0", "", true, true}, 4, 384, 956},
        {{32, "E0", "", true, true}, 16, 384, 968},
        {{30, "E0", "", true, true}, 32, 384, 984},
        {{32, "E0", "", true, true}, 36, 384, 988},
        {{4, "E0", "", true, true}, 4, 300, 844},
        {{5, "E0", "", true, false}, 16, 300, 856},
        {{22, "E1", "", true, false}, 16, 404, 1084},
        {{24, "E1", "", true, false}, 4, 404, 1072},
        {{22, "E1", "", true, false}, 24, 404, 1092},
        {{14, "E1", "", true, false}, 16, 356, 1040},
        {{26, "E0", "", true, false}, 16, 412, 1000},   // older DARO layout
    };
    for (const auto& c : cases) {
        CInfoSetting block(contextOf(c.config));
        const qint64 bytes = serializedBytes(block);
        // The size the block states must equal the bytes it really writes, since a file's length
        // is matched against such sums.
        EXPECT_EQ(bytes, block.SerializedSize());
        EXPECT_EQ(c.header + bytes + c.protectionBytes, c.fileLength)
            << describe(c.config).toStdString();
    }
}

TEST(SettingMap, SerializedLengthPerModel)
{
    // Ints take 4 bytes and doubles 8. A contact element is ten ints and one double, 48 bytes, and
    // the network settings are twelve ints, also 48, so code 6 grows from 520 to 616 when both
    // options are present.
    struct Case {
        Config config;
        int bytes;
    } cases[] = {
        {{0, "E0", ""}, 476},  {{3, "E0", ""}, 496},  {{4, "E0", ""}, 540},
        {{6, "E0", ""}, 520},  {{7, "E0", ""}, 492},  {{6}, 616},
        {{14}, 716},           {{22}, 712},           {{26}, 668},
        {{38}, 344},           {{42}, 240},           {{43, "E0", "O1", false}, 104},
        {{44}, 140},           {{46, "E0", ""}, 488},
    };
    for (const auto& c : cases) {
        CInfoSetting block(contextOf(c.config));
        EXPECT_EQ(serializedBytes(block), c.bytes) << describe(c.config).toStdString();
    }
}

// An old DARO file holds the system block without the network settings; its
// values land on the last entries of the current block.
TEST(SettingMap, OlderDaroLayoutIsTheTailOfTheCurrentOne)
{
    for (int code : {26, 27, 28, 29}) {
        CInfoSetting current(context(code, "E1"));
        CInfoSetting older(context(code, "E0"));
        // The network settings come first in the block, so the entry at index i of the older
        // layout is the one at i + 12 now. Adding an entry before or between them would shift old
        // values onto wrong settings.
        const int d = current.GetCount() - older.GetCount();
        ASSERT_EQ(d, 12) << code;
        for (int i = 0; i < older.GetCount(); ++i) {
            const CRegEntry& o = *older.entries()[size_t(i)];
            const CRegEntry& n = *current.entries()[size_t(i + d)];
            // Bound fields are not compared, as the two blocks have fields of their own. Register,
            // key, kind and scale have to agree for an old value to keep its meaning.
            EXPECT_EQ(o.m_nAddress, n.m_nAddress) << code << " " << i;
            EXPECT_EQ(o.m_strName, n.m_strName) << code << " " << i;
            EXPECT_EQ(o.IsDouble(), n.IsDouble()) << code << " " << i;
            EXPECT_EQ(o.m_dScale, n.m_dScale) << code << " " << i;
        }
    }
}

TEST(SettingMap, SweepOverEveryModelAndOption)
{
    const char* optionsE[] = {"E1", "E0", ""};
    const char* optionsO[] = {"O1", ""};
    for (int code = 0; code < model::kDeviceCodeCount; ++code)
        for (const char* e : optionsE)
            for (const char* o : optionsO)
                for (int flags = 0; flags < 4; ++flags) {
                    // Bit 0 of flags is the DNP link and bit 1 frequency tracking, so 0 to 3 give
                    // the four combinations. With six option pairs that makes 24 blocks per device
                    // code.
                    const Config config{code, e, o, (flags & 1) != 0, (flags & 2) != 0};
                    const ModelContext ctx = contextOf(config);
                    CInfoSetting block(ctx);
                    const std::string where = describe(config).toStdString();
                    // A register listed twice would be sent twice and could be written with two
                    // different values; a field bound twice would keep whichever word was read
                    // last.
                    EXPECT_TRUE(repeatedRegisters(block).empty()) << where;
                    EXPECT_TRUE(repeatedFieldRegisters(block).empty()) << where;
                    EXPECT_EQ(block.RefusedCount(), 0) << where;
                    // Output rows point into m_arrContOut, so its size has to match the number of
                    // outputs the context reports.
                    EXPECT_EQ(int(block.m_arrContOut.size()), ctx.GetOutputCount()) << where;
                    // Every entry binds a field of this block.
                    const auto* lo = reinterpret_cast<const char*>(&block);
                    const auto* hi = lo + sizeof(block);
                    // The contact elements are stored outside the block object, so their memory is
                    // a second permitted range. Both ranges exclude their end address. An entry
                    // pointing elsewhere would make a read write into foreign memory.
                    const auto* elo = reinterpret_cast<const char*>(block.m_arrContOut.data());
                    const auto* ehi = elo + block.m_arrContOut.size() * sizeof(CInfoSetting::KVZ_CONT_OUT);
                    for (const auto& entry : block.entries()) {
                        const auto* f = static_cast<const char*>(entry->BoundField());
                        EXPECT_TRUE((f >= lo && f < hi) || (f >= elo && f < ehi))
                            << where << " reg " << entry->m_nAddress;
                    }

                    // The logic map goes through the same contexts, including the models for which
                    // it is empty and the checks hold trivially.
                    CInfoEasylogic logic(ctx);
                    EXPECT_TRUE(repeatedRegisters(logic).empty()) << where;
                    EXPECT_TRUE(repeatedFieldRegisters(logic).empty()) << where;
                }
}

TEST(SettingMap, RoundTripThroughTheRelayPerModel)
{
    for (int code = 0; code < model::kDeviceCodeCount; ++code) {
        // With both options and both flags on, the block has every optional group its model can
        // offer.
        const ModelContext ctx = context(code, "E1", "O1", true, true);
        CInfoSetting written(ctx);
        // Gives the fields values made from words that differ between entries and are never 0, so
        // a swapped, skipped or unwritten register cannot look right by chance.
        fillDistinct(written);
        RecordingRelay relay;
        ASSERT_TRUE(written.WriteToRelay(relay)) << code;

        // Counts in the order of the entries, the same order fillDistinct used, so wordFor returns
        // the word that entry started from. The word must come back unchanged after going through
        // the scaled double.
        size_t i = 0;
        for (const auto& e : written.entries())
            EXPECT_EQ(relay.image[e->m_nAddress], wordFor(i++)) << code << " reg " << e->m_nAddress;

        CInfoSetting fresh(ctx);
        ASSERT_TRUE(fresh.ReadFromRelay(relay)) << code;
        // Guards the indexing below, which uses one k for both blocks.
        ASSERT_EQ(fresh.GetCount(), written.GetCount());
        for (size_t k = 0; k < written.entries().size(); ++k)
            EXPECT_EQ(valueOf(*fresh.entries()[k]), valueOf(*written.entries()[k]))
                << code << " reg " << written.entries()[k]->m_nAddress;
    }
}

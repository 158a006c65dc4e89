/*
 * Checks how an opened record gets its display and power-system preferences, and how they travel
 * between memory and INI files. Most tests build a small record in code, write it to a temporary
 * folder and open it in a document, then compare the document's fields and the files left on disk.
 * Several tests close one document and open the record again, so a value can only come back
 * through a file. The fixture supplies the folders a document looks in, so anything a test puts
 * there before opening steers the result. The last tests need no record: they cover a failed save
 * and the export name rule.
 */
#include "ondrix/core/CsvExport.h"
#include "ondrix/core/OndrixDocData.h"

#include "common/IniFile.h"
#include "ondrix/RecordWriter.h"

#include "common/UserMessages.h"
#include "support/UiRecorder.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using ondrix::colorRef;

// The red byte is the lowest, so Red is 255, Yellow 65535 and Blue 16711680; these are the decimal
// numbers that appear in the [COLOR] sections below.
const int Red = colorRef(255, 0, 0);
const int Yellow = colorRef(255, 255, 0);
const int Blue = colorRef(0, 0, 255);
const int Green = colorRef(0, 255, 0);

// Opened without text translation, so CRLF line ends reach the comparison as stored. A file that
// cannot be opened gives an empty array, the same as an empty file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A record with one sample of the given channels (name, unit, phase).
testrec::Record recordOf(const std::vector<std::tuple<std::string, std::string, std::string>>& channels, int digital = 0)
{
    // The names in the record and the values in the sample grow together in both loops, so the
    // single sample has exactly one value per channel. Analog values are 1 and digital values 0.
    testrec::Record r;
    testrec::Sample s;
    for (const auto& [name, unit, phase] : channels) {
        r.analog.push_back({.name = name, .unit = unit, .phase = phase});
        s.analog.push_back(1);
    }
    for (int i = 0; i < digital; ++i) {
        r.digital.push_back("D" + std::to_string(i + 1));
        s.digital.push_back(0);
    }
    r.samples = {s};
    return r;
}

// Names the channels C1, C2 and so on with no phase, so that only the unit differs between
// channels. Expected group names such as "C1,C2" rely on this numbering from 1.
testrec::Record unitsRecord(const std::vector<std::string>& units)
{
    std::vector<std::tuple<std::string, std::string, std::string>> ch;
    for (size_t i = 0; i < units.size(); ++i)
        ch.emplace_back("C" + std::to_string(i + 1), units[i], "");
    return recordOf(ch);
}

// Each test gets a fresh temporary folder, removed with the fixture, so no preference file leaks
// from one test into the next. Record names must still differ within a test unless it means to
// find the earlier files again.
class DocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only "prog" and "sys" are created here. The "config" folder does not exist at first, so
        // a test that puts a file there before any document has written one must create it.
        QDir(dir.path()).mkpath("prog");
        QDir(dir.path()).mkpath("sys");
    }
    // The folders must be set before a record is opened, because opening already reads BaseCh.ini
    // and SetUserConfig.ini from them.
    std::unique_ptr<COndrixDocData> makeDoc() const
    {
        auto doc = std::make_unique<COndrixDocData>();
        doc->m_strProgramFolder = dir.filePath("prog");
        doc->m_strSystemFolder = dir.filePath("sys");
        doc->m_strConfigFolder = dir.filePath("config");
        return doc;
    }
    // Writes the record as name.cfg/name.dat and opens it in a new document.
    std::unique_ptr<COndrixDocData> open(const testrec::Record& r, const char* name = "rec") const
    {
        testrec::write(dir.filePath(name), r);
        auto doc = makeDoc();
        // EXPECT is used because GoogleTest's ASSERT macros need a function returning void. After
        // a failed open the caller still receives the document and the test runs on.
        EXPECT_EQ(doc->OpenRecord(dir.filePath(name) + ".dat"), 1) << doc->record().m_comtrade.m_strError.toStdString();
        return doc;
    }
    QString hdr(const char* name = "rec") const { return dir.filePath(name) + ".hdr"; }

    QTemporaryDir dir;
};

TEST(PhaseIndex, RulesOfNameAndPhase)
{
    // Indexes 0 to 3 are A, B, C and neutral. A usable phase wins over the name: "VA" with phase
    // "c" gives 2. A pair of phases counts by its first letter, so "VCA" gives 2, and digits 1 to
    // 3 count like letters, so "I2" gives 1. With nothing recognised, an empty phase gives 3
    // ("freq") but the unknown phase "Q" gives 0.
    struct Case {
        const char* name;
        const char* phase;
        int index;
    } cases[] = {
        {"VA", "", 0},     {"IB", "", 1},       {"VC", "", 2},     {"IN", "", 3},   {"V2N", "", 3},
        {"VA", "c", 2},    {"IA", "0", 0},      {"x", "b", 1},     {"x", "n", 3},   {"x", "Q", 0},
        {"VAB", "", 0},    {"VBC", "", 1},      {"VCA", "", 2},    {"V1", "", 0},   {"I2", "", 1},
        {"I3", "", 2},     {"IG", "", 3},       {"freq", "", 3},   {"v1b", "", 1},  {"I1C", "", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(COndrixDocData::GetPhaseIndex(c.name, c.phase), c.index) << c.name << "/" << c.phase;
}

TEST(SplitList, CommasAndBlanks)
{
    // The list starts with an old entry to show that it is replaced, not appended to. Of the five
    // pieces of "1,2,, 3 ," the two empty ones are dropped and " 3 " is trimmed, which leaves
    // three.
    QStringList out{"old"};
    EXPECT_EQ(COndrixDocData::SplitList("1,2,, 3 ,", out), 3);
    EXPECT_EQ(out, QStringList({"1", "2", "3"}));
    EXPECT_EQ(COndrixDocData::SplitList("", out), 0);
    EXPECT_TRUE(out.isEmpty());
}

TEST_F(DocumentTest, NewPreferenceFileLayout)
{
    auto doc = open(recordOf({{"VA", "V", ""}}));
    // The file is compared while the document is still open, so it must be written by the opening
    // itself. Section order, key order and CRLF all count. Ratings are stored as hundredths: 15400
    // is 154.0 and 1125 is 11.25. The colour 255 is red, from phase index 0 of "VA".
    EXPECT_EQ(readAll(hdr()),
              "[Preference]\r\nAnalog Channel=1\r\nDIF_CUR=0\r\nSAMPLE RATE=1\r\nAnalog Scale Group=0\r\n"
              "[COLOR]\r\n0=255\r\n[DISPLAY TITLE]\r\n0=0\r\n[DISPLAY LEGEND]\r\n0=0\r\n[SCALE WINDOW]\r\n0=20\r\n"
              "[POWER SYSTEM(TRANSFORMER)]\r\nTRANS TYPE=1\r\nW1-W2 PHS=0\r\nW1 RATE VOLT=15400\r\n"
              "W1 RATE LOAD=6000\r\nW2 RATE VOLT=2290\r\nW2 RATE LOAD=6000\r\n"
              "[POWER SYSTEM(SRC1)]\r\nPHS CT PRI=1200\r\nPHS CT SEC=5\r\nGND CT PRI=5\r\nGND CT SEC=5\r\n"
              "[POWER SYSTEM(SRC2)]\r\nPHS CT PRI=2000\r\nPHS CT SEC=5\r\nGND CT PRI=2000\r\nGND CT SEC=5\r\n"
              "[PHS DIFF(87)]\r\n50/87 PICKUP=456\r\n87 PICKUP=25\r\nSLOPE1=40\r\nSLOPE2=40\r\nKNEE POINT=1125\r\n");
    EXPECT_EQ(doc->record().m_strRecordName, "rec");
    EXPECT_EQ(doc->m_strTitle, "rec");
    EXPECT_EQ(doc->record().m_nSamples, 1);
    EXPECT_EQ(doc->record().m_nSampleRate, 3840);
    EXPECT_EQ(doc->record().m_strRecordPS, "S");
}

TEST_F(DocumentTest, NewPreferenceDefaults)
{
    // Units outside the voltage and current classes keep the default groups.
    auto doc = open(recordOf({{"VA", "Hz", ""},
                              {"IB", "Hz", ""},
                              {"VC", "Hz", ""},
                              {"IN", "Hz", ""},
                              {"V2N", "Hz", ""},
                              {"VA", "Hz", "c"},
                              {"Q", "Hz", ""},
                              {"I1", "Hz", ""},
                              {"I2", "Hz", ""}}));
    // Without voltage or current units, the default puts three consecutive channels in each group,
    // so nine channels give groups 0, 1 and 2.
    EXPECT_EQ(doc->m_prefs.m_scaleGroup, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
    EXPECT_EQ(doc->m_prefs.m_analogShown, std::vector<int>(9, 1));
    EXPECT_EQ(doc->m_prefs.m_difCur, (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 0, 0}));
    EXPECT_EQ(doc->m_prefs.m_scaleWindow, std::vector<int>(9, 20));
    // Default colours follow the phase index: 0 red, 1 yellow, 2 blue, 3 green. The sixth channel
    // is named "VA" but has phase "c", hence blue; "Q" matches no phase and gets index 3, green.
    EXPECT_EQ(doc->m_prefs.m_colors, (std::vector<int>{Red, Yellow, Blue, Green, Green, Blue, Green, Red, Yellow}));
    const IniFile ini(hdr());
    EXPECT_EQ(ini.getString("Preference", "Analog Scale Group"), "0,0,0,1,1,1,2,2,2");
    EXPECT_EQ(ini.getString("Preference", "DIF_CUR"), "1,1,1,1,1,1,0,0,0");
    EXPECT_EQ(ini.getString("COLOR", "2"), "16711680");  // blue as 0x00BBGGRR
    EXPECT_EQ(ini.getString("COLOR", "1"), "65535");

    // With nine channels the first six had DIF_CUR set; a record of only four gets none set.
    auto four = open(unitsRecord({"Hz", "Hz", "Hz", "Hz"}), "four");
    EXPECT_EQ(four->m_prefs.m_difCur, std::vector<int>(4, 0));
}

TEST_F(DocumentTest, ExistingPreferenceFile)
{
    // The file is incomplete on purpose: lists shorter than the seven channels, missing keys and
    // unusable values, each of which has its own fallback below.
    testrec::writeFile(hdr(), "[Preference]\r\nAnalog Scale Group=2,1\r\nAnalog Channel=0,-1,1,0\r\n"
                              "DIF_CUR=0,0,0,0,0,0,1\r\n[COLOR]\r\n0=16711680\r\n[SCALE WINDOW]\r\n0=0\r\n1=35\r\n"
                              "[POWER SYSTEM(TRANSFORMER)]\r\nW2 RATE VOLT=2290\r\nW1 RATE VOLT=-1\r\n"
                              "[POWER SYSTEM(SRC1)]\r\nPHS CT SEC=1\r\n[PHS DIFF(87)]\r\n87 PICKUP=31\r\n");
    auto doc = open(unitsRecord(std::vector<std::string>(7, "Hz")));
    EXPECT_EQ(doc->m_prefs.m_scaleGroup, (std::vector<int>{2, 1, 0, 0, 0, 0, 0}));
    // An unusable entry and a missing one differ: the stored -1 reads as 1, while channels 5 to 7,
    // past the end of the list, read as 0.
    EXPECT_EQ(doc->m_prefs.m_analogShown, (std::vector<int>{0, 1, 1, 0, 0, 0, 0}));
    // The stored entries win over the defaults: a stored 0 clears a default 1.
    EXPECT_EQ(doc->m_prefs.m_difCur, (std::vector<int>{0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(doc->m_prefs.m_colors[0], Blue);
    // Once the file exists, a colour missing from it reads as 0 and not as the phase colour a new
    // file would get.
    EXPECT_EQ(doc->m_prefs.m_colors[1], 0);
    // A scale window of 0 is not usable and becomes the default 20, while the stored 35 is kept.
    EXPECT_EQ(doc->m_prefs.m_scaleWindow[0], 20);
    EXPECT_EQ(doc->m_prefs.m_scaleWindow[1], 35);
    EXPECT_EQ(doc->m_prefs.m_nStep, 1);
    EXPECT_DOUBLE_EQ(doc->m_prefs.m_dW2RateVolt, 22.9);
    // The stored -1 is rejected in favour of the default 154.0, whereas 2290 above is accepted and
    // divided by 100 to give 22.9.
    EXPECT_DOUBLE_EQ(doc->m_prefs.m_dW1RateVolt, 154.0);
    EXPECT_EQ(doc->m_prefs.m_nSrc1PhsCtPri, 1200);
    EXPECT_EQ(doc->m_prefs.m_nSrc1PhsCtSec, 1);
    EXPECT_DOUBLE_EQ(doc->m_prefs.m_d87Pickup, 0.31);
    EXPECT_DOUBLE_EQ(doc->m_prefs.m_dKneePoint, 11.25);
}

TEST_F(DocumentTest, StoredValuesOutsideWhatTheProgramUsesReadAsDefaults)
{
    // Each file holds one value out of bounds; the user configuration is read with the same bounds.
    const QString userConfig = QDir(dir.filePath("config")).filePath("SetUserConfig.ini");
    // The user configuration is written into this folder below, and SetUp does not create it.
    QDir().mkpath(dir.filePath("config"));
    const testrec::Record two = unitsRecord({"A", "A"});
    struct Case {
        const char* text;
        std::function<void(const COndrixDocData&)> check;
    };
    // The step is accepted up to 64; 65 and negative values give 1. Colours are not replaced by a
    // default but keep their low 24 bits: -1 becomes 0xFFFFFF and 16777216, which is 0x1000000,
    // becomes 0.
    const Case cases[] = {
        {"[Preference]\r\nSAMPLE RATE=2147483647\r\n", [](auto& d) { EXPECT_EQ(d.m_prefs.m_nStep, 1); }},
        {"[Preference]\r\nSAMPLE RATE=65\r\n", [](auto& d) { EXPECT_EQ(d.m_prefs.m_nStep, 1); }},
        {"[Preference]\r\nSAMPLE RATE=-4\r\n", [](auto& d) { EXPECT_EQ(d.m_prefs.m_nStep, 1); }},
        {"[Preference]\r\nSAMPLE RATE=64\r\n", [](auto& d) { EXPECT_EQ(d.m_prefs.m_nStep, 64); }},
        {"[SCALE WINDOW]\r\n0=2147483647\r\n1=-20\r\n",
         [](auto& d) { EXPECT_EQ(d.m_prefs.m_scaleWindow, (std::vector<int>{20, 20})); }},
        {"[COLOR]\r\n0=-1\r\n1=16777216\r\n", [](auto& d) { EXPECT_EQ(d.m_prefs.m_colors, (std::vector<int>{0xFFFFFF, 0})); }},
        {"[Preference]\r\nAnalog Channel=7,0\r\n[DISPLAY TITLE]\r\n0=9\r\n[DISPLAY LEGEND]\r\n1=-3\r\n",
         [](auto& d) {
             // The flags 7, 9 and -3 all read as 1, while a stored 0 stays 0. A title or legend
             // entry that is absent reads as 0.
             EXPECT_EQ(d.m_prefs.m_analogShown, (std::vector<int>{1, 0}));
             EXPECT_EQ(d.m_prefs.m_displayTitle, (std::vector<int>{1, 0}));
             EXPECT_EQ(d.m_prefs.m_displayLegend, (std::vector<int>{0, 1}));
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new name for each case keeps the header file of an earlier case from being read again.
        const std::string name = "rec" + std::to_string(n++);
        // DIF_CUR makes the file one of ours.
        std::string text = c.text;
        const std::string section = "[Preference]\r\n";
        // The added key has to sit in [Preference], so a case that starts with that heading has it
        // cut off first and the section appears once. "[Preference] SAMPLE RATE=65" becomes
        // "[Preference] DIF_CUR=0,0 SAMPLE RATE=65", each part on its own line.
        text = section + "DIF_CUR=0,0\r\n" + (text.starts_with(section) ? text.substr(section.size()) : text);
        testrec::writeFile(hdr(name.c_str()), text);
        // The temporary document lives until the end of this statement, so the reference handed to
        // the check stays valid throughout the call.
        c.check(*open(two, name.c_str()));

        // The same text now comes from the user configuration. CH=2,2,0 has to match the record of
        // two analog and no digital channels, or the configuration would not be applied. The "u"
        // name has no header file of its own yet.
        testrec::writeFile(userConfig,
                           std::string("[CONFIG]\r\nSET USER CONFIG=1\r\n[CHANNEL]\r\nCH=2,2,0\r\n") + c.text);
        c.check(*open(two, (name + "u").c_str()));
        // Left in place, this file would also apply to the next case, which must first be read
        // from its own header.
        QFile::remove(userConfig);
    }
}

TEST_F(DocumentTest, PreferencesRoundTrip)
{
    const testrec::Record r = unitsRecord({"Hz", "Hz", "Hz"});
    {
        // The inner block destroys this document before the record is opened again, so the values
        // checked at the end can only come from the file.
        auto doc = open(r);
        doc->m_prefs.m_scaleGroup = {2, 0, 1};
        doc->m_prefs.m_analogShown = {1, 0, 1};
        doc->m_prefs.m_difCur = {0, 1, 0};
        doc->m_prefs.m_colors = {colorRef(1, 2, 3), Green, 0};
        doc->m_prefs.m_displayTitle = {1, 0, 0};
        doc->m_prefs.m_displayLegend = {0, 0, 1};
        doc->m_prefs.m_scaleWindow = {0, 40, 10};
        doc->m_prefs.m_nStep = 16;
        doc->m_prefs.m_nTransType = 3;
        doc->m_prefs.m_dW1RateVolt = 345.0;
        doc->m_prefs.m_d5087Pickup = 4.56;
        // 0.29 times 100 is slightly below 29 in floating point, so cutting off the fraction when
        // writing would store 28. The expected "29" below requires rounding.
        doc->m_prefs.m_d87Pickup = 0.29;
        doc->m_prefs.m_dKneePoint = 2.5;
        doc->m_prefs.m_nSlope2 = 70;
        doc->m_prefs.m_nSrc2GndCtPri = 600;
        doc->WritePreferences();
        // Writing also corrects the value in memory: the 0 set above has become 20, so document
        // and file agree.
        EXPECT_EQ(doc->m_prefs.m_scaleWindow[0], 20);
    }
    const IniFile ini(hdr());
    // 1 + 2 * 256 + 3 * 65536 = 197121, with red in the lowest byte.
    EXPECT_EQ(ini.getString("COLOR", "0"), "197121");  // 0x030201
    EXPECT_EQ(ini.getString("PHS DIFF(87)", "50/87 PICKUP"), "456");
    EXPECT_EQ(ini.getString("PHS DIFF(87)", "87 PICKUP"), "29");
    auto doc = open(r);
    EXPECT_EQ(doc->m_prefs.m_scaleGroup, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(doc->m_prefs.m_analogShown, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(doc->m_prefs.m_difCur, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(doc->m_prefs.m_colors, (std::vector<int>{colorRef(1, 2, 3), Green, 0}));
    EXPECT_EQ(doc->m_prefs.m_displayTitle, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(doc->m_prefs.m_displayLegend, (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(doc->m_prefs.m_scaleWindow, (std::vector<int>{20, 40, 10}));
    EXPECT_EQ(doc->m_prefs.m_nStep, 16);
    EXPECT_EQ(doc->m_prefs.m_nTransType, 3);
    EXPECT_DOUBLE_EQ(doc->m_prefs.m_dW1RateVolt, 345.0);
    EXPECT_DOUBLE_EQ(doc->m_prefs.m_d5087Pickup, 4.56);
    EXPECT_DOUBLE_EQ(doc->m_prefs.m_d87Pickup, 0.29);
    EXPECT_DOUBLE_EQ(doc->m_prefs.m_dKneePoint, 2.5);
    EXPECT_EQ(doc->m_prefs.m_nSlope2, 70);
    EXPECT_EQ(doc->m_prefs.m_nSrc2GndCtPri, 600);
    EXPECT_EQ(doc->m_prefs.m_scaleGroup, (std::vector<int>{2, 0, 1}));
    // ASSERT stops the test before the indexing below can run past the end. Groups count from 0
    // and the channels in them from 1: stored groups 2,0,1 put channel 2 in group 0 and channel 1
    // in group 2.
    ASSERT_EQ(doc->m_prefs.m_nScaleGroups, 3);
    EXPECT_EQ(doc->m_prefs.m_groupChannels[0], std::vector<int>{2});
    EXPECT_EQ(doc->m_prefs.m_groupChannels[2], std::vector<int>{1});
}

TEST_F(DocumentTest, ForeignHeaderFileIsNeverTouched)
{
    const std::string header = "Substation North, feeder 7\r\nRecorded after a trip of breaker 52-1.\r\n";
    // Free text without any section or key, as another program might leave beside a record. It
    // must be byte for byte the same after every open and write below.
    testrec::writeFile(hdr(), header);
    {
        auto doc = open(unitsRecord({"A", "A"}));
        EXPECT_EQ(doc->m_prefs.m_analogShown, (std::vector<int>{1, 1}));  // defaults in memory
        EXPECT_NE(doc->m_strPrefPath, hdr());  // the header is the record's, not ours
        // The foreign header does not make the preferences read-only, because they are redirected
        // to another path.
        EXPECT_TRUE(doc->PreferencesWritable());
        doc->m_prefs.m_nStep = 8;
        doc->WritePreferences();
        EXPECT_FALSE(ondrix::RemoveOwnPreferenceFile(hdr()));
    }
    EXPECT_EQ(readAll(hdr()), QByteArray::fromStdString(header));

    // The record's preferences live in a file of Ondrix's own and come back at the next load.
    {
        auto again = open(unitsRecord({"A", "A"}));
        EXPECT_EQ(again->m_prefs.m_nStep, 8);
        EXPECT_TRUE(again->m_strPrefPath.startsWith(dir.filePath("config")));
        // Changes the value once more, so that the write replaces an existing redirected file and
        // not just creates one.
        again->m_prefs.m_nStep = 4;
        again->WritePreferences();
    }
    EXPECT_EQ(open(unitsRecord({"A", "A"}))->m_prefs.m_nStep, 4);
    EXPECT_EQ(readAll(hdr()), QByteArray::fromStdString(header));

    // The file Ondrix wrote itself is recognised and may go.
    auto doc = open(unitsRecord({"A", "A"}), "own");
    // The document ends first, so the file is examined and removed with no document open on it.
    doc.reset();
    EXPECT_TRUE(ondrix::IsOwnPreferenceFile(hdr("own")));
    EXPECT_TRUE(ondrix::RemoveOwnPreferenceFile(hdr("own")));
    EXPECT_FALSE(QFile::exists(hdr("own")));
}

TEST_F(DocumentTest, AutomaticScaleGroups)
{
    // Expected groups hold channel numbers from 1. A group takes up to four channels of one class,
    // voltage or current, and a change of class starts a new one: A, V, A gives three groups. A
    // channel of another unit is skipped without ending the group, so A, Hz, A gives {1, 3}.
    // "Amps" joins no group here.
    struct Case {
        std::vector<std::string> units;
        std::vector<std::vector<int>> groups;
    } cases[] = {
        {{"V", "V", "V", "A", "A", "A", "A", "A"}, {{1, 2, 3}, {4, 5, 6, 7}, {8}}},
        {{"A", "V", "A"}, {{1}, {2}, {3}}},
        {{"A", "Hz", "A"}, {{1, 3}}},
        {std::vector<std::string>(10, "V"), {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10}}},
        {{"kV", "mA", "MV", "MA", "Amps"}, {{1}, {2}, {3}, {4}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "auto" + std::to_string(n++);
        auto doc = open(unitsRecord(c.units), name.c_str());
        ASSERT_EQ(doc->m_prefs.m_nScaleGroups, int(c.groups.size())) << name;
        EXPECT_EQ(doc->m_prefs.m_groupChannels, c.groups) << name;
        EXPECT_EQ(doc->m_prefs.m_groupChannelsCopy, c.groups) << name;
        QStringList stored;
        for (size_t g = 0; g < c.groups.size(); ++g) {
            EXPECT_EQ(doc->m_prefs.m_groupSize[g], int(c.groups[g].size()));
            QStringList names, members;
            for (int ch : c.groups[g]) {
                names << QString("C%1").arg(ch);
                // Automatic groups keep a comma after the last member, as in "1,2,3,", unlike
                // groups read from a file, whose text is "1,2".
                members << QString::number(ch) + ",";
                EXPECT_EQ(doc->m_prefs.m_scaleGroup[size_t(ch - 1)], int(g)) << name;
            }
            EXPECT_EQ(doc->m_prefs.m_groupNames[g], names.join(','));
            EXPECT_EQ(doc->m_prefs.m_groupNamesCopy[g], names.join(','));
            EXPECT_EQ(doc->m_prefs.m_groupMembers[g], members.join(""));
        }
        // Takes in channels that belong to no group as well, which the loop above does not reach;
        // for them the test only requires that file and memory agree.
        for (int g : doc->m_prefs.m_scaleGroup)
            stored << QString::number(g);
        EXPECT_EQ(IniFile(hdr(name.c_str())).getString("Preference", "Analog Scale Group"), stored.join(','));
        EXPECT_TRUE(doc->m_prefs.m_digitalGroupSize.empty());
    }
}

TEST_F(DocumentTest, StoredScaleGroupsAndDigitalGroup)
{
    // Four channels give four group slots, used or not. Channels 1 and 2 go to group 1 and channel
    // 3 to group 0; 7 lies beyond the last slot, so channel 4 joins none.
    testrec::writeFile(hdr(), "[Preference]\r\nAnalog Scale Group=1,1,0,7\r\n");
    testrec::Record r = unitsRecord({"A", "A", "V", "V"});
    r.digital = {"D1", "D2", "D3"};
    // The sample needs one value for each digital channel added above. All three channels end up
    // in a single group named "Digital".
    r.samples[0].digital = {0, 1, 0};
    auto doc = open(r);
    ASSERT_EQ(doc->m_prefs.m_nScaleGroups, 4);
    EXPECT_EQ(doc->m_prefs.m_groupChannels, (std::vector<std::vector<int>>{{3}, {1, 2}, {}, {}}));
    EXPECT_EQ(doc->m_prefs.m_groupSize, (std::vector<int>{1, 2, 0, 0}));
    EXPECT_EQ(doc->m_prefs.m_groupMembers, (std::vector<QString>{"3", "1,2", "", ""}));
    EXPECT_EQ(doc->m_prefs.m_groupNames, (std::vector<QString>{"C3", "C1,C2", "", ""}));
    EXPECT_EQ(doc->m_prefs.m_digitalGroupSize, std::vector<int>{3});
    EXPECT_EQ(doc->m_prefs.m_digitalGroupName, std::vector<QString>{"Digital"});
}

TEST_F(DocumentTest, ReferenceChannel)
{
    // The reference is an index from 0. In the PIXOL cases a current channel is taken if there is
    // one, and "s1-IB" goes ahead of the earlier "IA". Without a current, BC from BaseCh.ini
    // decides: 1 selects channel 1, while 9 does not exist in a record of two and gives 0. At
    // other stations "V2-A" is chosen when the first channel is a voltage, but not when it is a
    // current.
    struct Case {
        const char* station;
        std::vector<std::tuple<std::string, std::string, std::string>> channels;
        const char* baseCh;  // BaseCh.ini content, or null for none
        int reference;
    } cases[] = {
        {"PIXOL", {{"IA", "A", ""}, {"s1-IB", "A", ""}, {"VA", "V", ""}}, nullptr, 1},
        {"OTHER", {{"IA", "A", ""}, {"s1-IB", "A", ""}, {"VA", "V", ""}}, nullptr, 0},
        {"VQX-PIXOL", {{"VA", "V", ""}, {"SRC1 IA", "A", ""}}, nullptr, 1},
        {"OTHER", {{"IA", "A", ""}, {"V2-A", "V", ""}}, nullptr, 0},
        {"OTHER", {{"VA", "V", ""}, {"V2-A", "V", ""}, {"IA", "A", ""}}, nullptr, 1},
        {"PIXOL", {{"VA", "V", ""}, {"F", "Hz", ""}, {"IB", "Amps", ""}}, nullptr, 2},
        {"PIXOL", {{"VA", "V", ""}, {"F", "Hz", ""}}, "[BaseChannel]\r\nBC=1\r\n", 1},
        {"PIXOL", {{"VA", "V", ""}, {"F", "Hz", ""}}, "[BaseChannel]\r\nBC=9\r\n", 0},
        {"PIXOL", {{"VA", "V", ""}, {"F", "Hz", ""}}, nullptr, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString baseCh = QDir(dir.filePath("sys")).filePath("BaseCh.ini");
        // The file of the case before must go, or the last case, which expects no BaseCh.ini,
        // would still find one.
        QFile::remove(baseCh);
        if (c.baseCh)
            testrec::writeFile(baseCh, c.baseCh);
        testrec::Record r = recordOf(c.channels);
        r.station = c.station;
        const std::string name = "ref" + std::to_string(n++);
        auto doc = open(r, name.c_str());
        EXPECT_EQ(doc->m_nBaseChannel, c.reference) << name;
    }
}

TEST_F(DocumentTest, UserConfiguration)
{
    const QString userConfig = QDir(dir.filePath("config")).filePath("SetUserConfig.ini");
    const testrec::Record eight = unitsRecord(std::vector<std::string>(8, "Hz"));
    {
        auto doc = open(eight, "first");
        // With these two fields at 1, the write below also produces SetUserConfig.ini, which later
        // records pick up.
        doc->m_bRecordShown = 1;
        doc->m_nUserConfig = 1;
        doc->m_prefs.m_colors.assign(8, Blue);
        doc->m_prefs.m_analogShown = {1, 0, 1, 0, 1, 0, 1, 0};
        doc->m_prefs.m_scaleGroup = {0, 0, 0, 0, 1, 1, 1, 1};
        doc->m_prefs.m_scaleWindow.assign(8, 50);
        doc->m_prefs.m_nStep = 4;
        doc->m_prefs.m_dW1RateLoad = 75.5;
        doc->WritePreferences();  // as the program does when it ends
    }
    const IniFile ini(userConfig);
    EXPECT_EQ(ini.getString("CONFIG", "SET USER CONFIG"), "1");
    EXPECT_EQ(ini.getString("CHANNEL", "CH"), "8,8,0");
    // The scale window is not carried over: 50 was set above, yet the user configuration receives
    // 20.
    EXPECT_EQ(ini.getString("SCALE WINDOW", "3"), "20");
    EXPECT_EQ(ini.getString("POWER SYSTEM(TRANSFORMER)", "W1 RATE LOAD"), "7550");

    // Applied to another record of the same channel counts.
    auto same = open(eight, "second");
    EXPECT_EQ(same->m_nUserConfig, 1);
    // The flag is 0 when the user configuration supplied the preferences and 1 when the record's
    // own were used, as for the nine-channel record below.
    EXPECT_EQ(same->m_bOwnPreferences, 0);
    EXPECT_EQ(same->m_prefs.m_colors, std::vector<int>(8, Blue));
    EXPECT_EQ(same->m_prefs.m_analogShown, (std::vector<int>{1, 0, 1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(same->m_prefs.m_scaleGroup, (std::vector<int>{0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(same->m_prefs.m_nScaleGroups, 0);  // a new file groups automatically: Hz channels join none
    EXPECT_EQ(same->m_prefs.m_nStep, 4);
    EXPECT_DOUBLE_EQ(same->m_prefs.m_dW1RateLoad, 75.5);

    // Not applied to a record of 9 channels.
    auto nine = open(unitsRecord(std::vector<std::string>(9, "Hz")), "third");
    EXPECT_EQ(nine->m_bOwnPreferences, 1);
    EXPECT_EQ(nine->m_prefs.m_analogShown, std::vector<int>(9, 1));

    // Absent keys take their own defaults.
    testrec::writeFile(userConfig, "[CONFIG]\r\nSET USER CONFIG=1\r\n[CHANNEL]\r\nCH=8,8,0\r\n");
    auto bare = open(eight, "fourth");
    // The fallback for a missing colour is 1 here, whereas a record's own preference file gives 0.
    EXPECT_EQ(bare->m_prefs.m_colors, std::vector<int>(8, 1));
    EXPECT_EQ(bare->m_prefs.m_analogShown, std::vector<int>(8, 1));
    EXPECT_EQ(bare->m_prefs.m_scaleWindow, std::vector<int>(8, 20));
    EXPECT_EQ(bare->m_prefs.m_difCur, (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 0}));

    // Without a file of the user's own, the one beside the program is read; writing goes to the user's folder.
    QFile::remove(userConfig);
    const QString beside = QDir(dir.filePath("prog")).filePath("SetUserConfig.ini");
    testrec::writeFile(beside, "[CONFIG]\r\nSET USER CONFIG=1\r\n[CHANNEL]\r\nCH=8,8,0\r\n[COLOR]\r\n0=255\r\n");
    {
        auto fallback = open(eight, "sixth");
        EXPECT_EQ(fallback->m_nUserConfig, 1);
        EXPECT_EQ(fallback->m_prefs.m_colors[0], 255);
        fallback->m_bRecordShown = 1;
        fallback->WritePreferences();
    }
    EXPECT_TRUE(QFile::exists(userConfig));
    // The bytes are unchanged, which shows that the write went to the user's folder and left the
    // program's copy alone.
    EXPECT_EQ(readAll(beside), QByteArray("[CONFIG]\r\nSET USER CONFIG=1\r\n[CHANNEL]\r\nCH=8,8,0\r\n[COLOR]\r\n0=255\r\n"));

    // A flag other than 1 leaves the record's own preferences.
    testrec::writeFile(userConfig, "[CONFIG]\r\nSET USER CONFIG=2\r\n[CHANNEL]\r\nCH=8,8,0\r\n");
    auto off = open(eight, "fifth");
    EXPECT_EQ(off->m_nUserConfig, 0);
    EXPECT_EQ(off->m_bOwnPreferences, 1);
}

} // namespace

// A preference file that cannot be written is reported with its reason, and
// what stood at the path stays.
TEST(PreferenceFile, AFileThatCannotBeSavedIsReported)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("record.hdr"));
    // A FIFO exists at the path but is not a regular file, whichever user runs the test;
    // permission bits alone would not stop root. A plain open for writing would wait for a reader
    // and hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    QStringList boxes;
    bool ok = false;
    {
        // The recorder has to exist before the save so that it catches the message box, and its
        // texts are copied out before it is destroyed at the end of the block.
        UiRecorder ui;
        IniFile ini;
        ini.setInt(QStringLiteral("Preference"), QStringLiteral("SAMPLE RATE"), 2);
        ok = SavePreferenceFile(ini, fifo);
        boxes = ui.boxTexts();
    }

    EXPECT_FALSE(ok);
    // Exactly one box is expected, and ASSERT protects the access to the first entry below.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("record.hdr"))) << boxes[0].toStdString();
    // Still there and still not a regular file, so the failed save neither deleted the FIFO nor
    // put a new file in its place.
    EXPECT_TRUE(QFileInfo(fifo).isFile() == false && QFileInfo(fifo).exists());
}

// Save As Excel's name rule: a name typed without an extension is saved as CSV.
TEST(CsvExportName, BareNamesGetTheCsvExtension)
{
    // Only the last part of the path decides: the dot in "records.v2" does not count as an
    // extension, so "wave1" gets one. A trailing dot is reused, giving "wave1.csv" and not
    // "wave1..csv". Any extension already typed stays, including "txt" and upper-case "CSV".
    const struct {
        const char* typed;
        const char* saved;
    } cases[] = {
        {"/tmp/wave1_export", "/tmp/wave1_export.csv"},
        {"/tmp/x.csv", "/tmp/x.csv"},
        {"/tmp/x.CSV", "/tmp/x.CSV"},
        {"/tmp/x.txt", "/tmp/x.txt"},
        {"/tmp/records.v2/wave1", "/tmp/records.v2/wave1.csv"},
        {"/tmp/wave1.", "/tmp/wave1.csv"},
        {"wave1", "wave1.csv"},
        {"/tmp/x.tar.gz", "/tmp/x.tar.gz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ondrix::WithDefaultExtension(QString::fromUtf8(c.typed), QStringLiteral("csv")),
                  QString::fromUtf8(c.saved))
            << c.typed;
}

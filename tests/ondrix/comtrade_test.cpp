/*
 * Checks the COMTRADE reader by writing small records to a temporary directory, loading them with
 * ReadComtrade() and comparing the fields, samples and messages with known values. Most tests
 * start from a testrec::Record, change a field or patch the rendered text, and write the .cfg and
 * .dat files under one base path before reading. A test that loads twice overwrites the same
 * files, and where it keeps the same CCOMTRADE object it also checks that nothing of the earlier
 * load survives. Failures are checked both in m_strError and in the boxes the fixture's recorder
 * has gathered, which therefore has to be cleared between failing loads.
 */
#include "ondrix/core/Comtrade.h"

#include "common/UserMessages.h"
#include "ondrix/RecordWriter.h"
#include "support/UiRecorder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <span>

namespace {

// Two analog and two digital channels with three samples. Other tests search the rendered text for
// pieces such as "4,2A,2D", "3840,3" and "3,500,0,7", so a change to these values has to be
// carried over to those patterns.
testrec::Record mixedRecord()
{
    testrec::Record r;
    r.analog = {{.name = "IA", .unit = "A", .a = 0.01, .b = 0.5}, {.name = "VA", .unit = "kV", .a = 2.0}};
    r.digital = {"TRIP", "CLOSE"};
    r.samples = {{0, {100, -1234}, {0, 1}}, {250, {32767, -32768}, {1, 0}}, {500, {0, 7}, {1, 1}}};
    return r;
}

// GoogleTest builds a new fixture for each test, so files and recorded boxes never pass from one
// test to the next, but they do add up within a test.
class ComtradeTest : public ::testing::Test {
protected:
    // The path has no extension: the writer appends .cfg and .dat, and the reader is given the
    // same stem.
    QString base(const char* name = "rec") const { return dir.filePath(name); }
    QTemporaryDir dir;
    UiRecorder boxes;   // the boxes the reader shows
};

// A comma becomes a blank and a blank inside a field becomes "_", so the fields can still be told
// apart. An empty field between two commas becomes 0, but one at the start or end of the line does
// not. The date variant also splits at slashes, colons and the decimal point.
TEST(CfgLine, Normalisation)
{
    struct Case {
        const char* line;
        const char* normal;
        const char* date;
    } cases[] = {
        {"A,,B", "A 0 B", "A 0 B"},
        {"BUS 1,x", "BUS_1 x", "BUS_1 x"},
        {",A", " A", " A"},
        {"A,", "A ", "A "},
        {"01/02/2023,10:11:12.000500", "01/02/2023 10:11:12.000500", "01 02 2023 10 11 12 000500"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadCfgLine(c.line), c.normal) << c.line;
        EXPECT_EQ(ReadCfgDateLine(c.line), c.date) << c.line;
    }
}

TEST_F(ComtradeTest, AsciiRecordExactValues)
{
    testrec::Record r;
    r.analog = {{.name = "IA"}, {.name = "IB"}};
    r.digital = {"D1", "D2"};
    r.timemult = "2";
    testrec::write(base(), r);
    // The data line without a trailing comma, as relays write it.
    testrec::writeFile(base() + ".dat", "1,100,1.5,-2,0,1\r\n");
    testrec::writeFile(base() + ".cfg", [&] {
        // One default sample makes the configuration announce 3840,1. Its content is never
        // written, because the data line above is already in place.
        r.samples.resize(1);
        return r.cfg();
    }());
    CCOMTRADE rec;
    // ASSERT rather than EXPECT: it leaves the test on failure, so the indexing below never runs
    // on an empty record.
    ASSERT_EQ(rec.ReadComtrade(base()), 1) << rec.m_strError.toStdString();
    ASSERT_EQ(rec.data.size(), 1u);
    EXPECT_EQ(rec.m_dataType, CCOMTRADE::DataType::Ascii);
    const DATA d = rec.data[0];
    EXPECT_EQ(d.timestamp, 100);  // as stored; the multiplier applies to the time
    // Stamp 100 times multiplier 2.
    EXPECT_DOUBLE_EQ(rec.TimeStampMicros(0), 200.0);
    ASSERT_EQ(d.value.size(), 2u);
    EXPECT_DOUBLE_EQ(d.value[0], 1.5);
    EXPECT_DOUBLE_EQ(d.value[1], -2.0);
    ASSERT_EQ(d.digital.size(), 2u);
    EXPECT_EQ(d.digital[0], 0);
    EXPECT_EQ(d.digital[1], 1);
    EXPECT_TRUE(d.raw.empty());
    // The status words of all samples are ORed together; D2 is channel index 1, so its bit is 1 <<
    // 1 = 2.
    EXPECT_EQ(rec.status_or, std::vector<std::uint16_t>{2});
    EXPECT_EQ(rec.status_mask[0], 2);
    EXPECT_TRUE(boxes.boxTexts().isEmpty());
}

// A second load into the same record reuses its sample memory: empty fields
// and the data-logger layout read as 0, never as the previous record's values.
TEST_F(ComtradeTest, EmptyFieldsReadAsZeroOnReload)
{
    testrec::Record r;
    r.analog = {{.name = "IA"}, {.name = "IB"}};
    r.digital = {"D1", "D2"};
    testrec::write(base(), r);
    testrec::writeFile(base() + ".cfg", [&] {
        r.samples.resize(2);
        return r.cfg();
    }());
    CCOMTRADE rec;
    // Every value and state is non-zero here, so anything left over from this load would show up
    // after the next one.
    testrec::writeFile(base() + ".dat", "1,100,7.5,-7,1,1\r\n2,200,8.5,-8,1,1\r\n");
    ASSERT_EQ(rec.ReadComtrade(base()), 1) << rec.m_strError.toStdString();
    // In the first line the time stamp, IA and D1 are empty; in the second IA is a blank, and IB
    // and D2 are empty.
    testrec::writeFile(base() + ".dat", "1,,,-3,,1\r\n2,300, ,,0,\r\n");
    ASSERT_EQ(rec.ReadComtrade(base()), 1) << rec.m_strError.toStdString();
    EXPECT_EQ(rec.data.timestamp, (SampleVector<std::int32_t>{0, 300}));
    // Stored channel by channel: both IA samples first, then IB with -3 and 0.
    EXPECT_EQ(rec.data.value, (SampleVector<double>{0.0, 0.0, -3.0, 0.0}));
    // The states lie sample by sample instead: 0, 1 for the first line, then 0, 0.
    EXPECT_EQ(rec.data.digital, (SampleVector<std::uint16_t>{0, 1, 0, 0}));

    // Fills the memory with non-zero values again before the data-logger load, which leaves the
    // data file as it is and changes just the station name.
    testrec::writeFile(base() + ".dat", "1,100,7.5,-7,1,1\r\n2,200,8.5,-8,1,1\r\n");
    ASSERT_EQ(rec.ReadComtrade(base()), 1) << rec.m_strError.toStdString();
    r.station = "LOGGER DL";
    testrec::writeFile(base() + ".cfg", r.cfg());
    ASSERT_EQ(rec.ReadComtrade(base()), 1) << rec.m_strError.toStdString();
    ASSERT_TRUE(rec.m_bDataLogger);
    for (const double v : rec.data.value)
        EXPECT_EQ(v, 0.0);
    for (const std::uint16_t d : rec.data.digital)
        EXPECT_EQ(d, 0);
}

TEST_F(ComtradeTest, ConfigurationFields)
{
    testrec::Record r = mixedRecord();
    r.station = "SUB STATION DL";
    r.analog[0].name = "BUS 1 ";
    r.analog[0].phase = "c";
    // The widest range the reader takes; BadRecordsFailClearly shows -100000 and 100000 being
    // refused.
    r.analog[0].min = -99999;
    r.analog[0].max = 99999;
    r.analog[0].primary = 1200;
    r.analog[0].secondary = 5;
    r.analog[0].ps = "P";
    r.digital[0] = "Reserve 1^";
    r.lf = 50;
    r.timemult = "1.0";
    // The writer goes by the ASCII prefix and writes text; the reader drops the underscore, hence
    // ASCIITEXT below.
    r.type = "ASCII_TEXT";
    testrec::write(base(), r);

    CCOMTRADE rec;
    ASSERT_EQ(rec.ReadComtrade(base()), 1) << rec.m_strError.toStdString();
    // The station name loses its blanks altogether, while channel names keep inner ones as "_".
    EXPECT_EQ(rec.station_name, "SUBSTATIONDL");
    EXPECT_TRUE(rec.m_bDataLogger);
    EXPECT_EQ(rec.rec_dev_id, "DEV");
    EXPECT_EQ(rec.rev_year, "1999");
    EXPECT_EQ(rec.TT, 4);
    EXPECT_EQ(rec.nA, 2);
    EXPECT_EQ(rec.nD, 2);
    const ACHCFG& a = rec.achcfg[0];
    EXPECT_EQ(a.An, "1");
    EXPECT_EQ(a.ch_id, "BUS_1");  // inner blank kept as "_", trailing one cut
    EXPECT_EQ(a.ph, "c");
    EXPECT_EQ(a.ccbm, "0");       // empty field between two commas
    EXPECT_EQ(a.uu, "A");
    EXPECT_DOUBLE_EQ(a.a, 0.01);
    EXPECT_DOUBLE_EQ(a.b, 0.5);
    EXPECT_EQ(a.min, -99999);
    EXPECT_EQ(a.max, 99999);
    EXPECT_DOUBLE_EQ(a.primary, 1200);
    EXPECT_DOUBLE_EQ(a.secondary, 5);
    EXPECT_EQ(a.PS, "P");
    // The blank becomes "_" and the "^" is dropped.
    EXPECT_EQ(rec.dchcfg[0].ch_id, "Reserve_1");
    EXPECT_EQ(rec.dchcfg[0].name, "Reserve_1");
    EXPECT_EQ(rec.lf, 50);
    EXPECT_EQ(rec.timemult, 1);
    EXPECT_EQ(rec.ft, "ASCIITEXT");
    EXPECT_EQ(rec.m_dataType, CCOMTRADE::DataType::Ascii);
    // dd/mm/yyyy in the 1999 revision; stored month first.
    EXPECT_EQ(rec.start_time, (std::array<int, 7>{2, 1, 2023, 10, 11, 12, 500}));
    EXPECT_EQ(rec.trigger_time, (std::array<int, 7>{2, 1, 2023, 10, 11, 12, 100250}));
    // A data-logger record's ASCII lines are not split: the samples exist, all 0.
    ASSERT_EQ(rec.data.size(), 3u);
    EXPECT_DOUBLE_EQ(rec.data[1].value[0], 0.0);

    // The DL mark is case-sensitive. With dl the same data lines are split, and sample 1 now gives
    // its stored 32767 instead of 0.
    r.station = "SUB STATION dl";
    testrec::write(base(), r);
    ASSERT_EQ(rec.ReadComtrade(base()), 1);
    EXPECT_FALSE(rec.m_bDataLogger);
    EXPECT_DOUBLE_EQ(rec.data[1].value[0], 32767);
}

// Stored dates are month first. The 1991 revision already writes them so and 03/04 stays 3, 4; the
// 1999 revision writes the day first, so the same text becomes 4, 3. A two-digit year is kept as
// 95.
TEST_F(ComtradeTest, RevisionYearDecidesDateOrder)
{
    testrec::Record r = mixedRecord();
    r.revision = "1991";
    r.start = "03/04/95,01:02:03.000004";
    testrec::write(base(), r);
    CCOMTRADE rec;
    ASSERT_EQ(rec.ReadComtrade(base()), 1);
    EXPECT_EQ(rec.start_time, (std::array<int, 7>{3, 4, 95, 1, 2, 3, 4}));
    r.revision = "1999";
    testrec::write(base(), r);
    ASSERT_EQ(rec.ReadComtrade(base()), 1);
    EXPECT_EQ(rec.start_time, (std::array<int, 7>{4, 3, 95, 1, 2, 3, 4}));
}

TEST_F(ComtradeTest, SamplingRates)
{
    struct Case {
        std::vector<std::pair<int, int>> rates;
        const char* nrates;  // written in place of the count when set
        size_t samples;
    } cases[] = {
        {{{1200, 6}}, nullptr, 6},
        {{{0, 6}}, "0", 6},                 // nrates 0 still reads one rate line
        {{{1200, 4}, {600, 6}}, nullptr, 4},  // the first rate's last sample counts
    };
    for (const Case& c : cases) {
        testrec::Record r = mixedRecord();
        // Pads the record to six samples with copies of the first, so that the data file has
        // enough lines for every case.
        r.samples.resize(6, r.samples[0]);
        r.rates = c.rates;
        std::string cfg = r.cfg();
        if (c.nrates) {
            // The count stands alone on its line, which the line ends on both sides pin down. The
            // time multiplier can look the same, but it comes later and find() returns the first
            // match.
            const std::string from = "\r\n" + std::to_string(c.rates.size()) + "\r\n";
            cfg.replace(cfg.find(from), from.size(), std::string("\r\n") + c.nrates + "\r\n");
        }
        testrec::writeFile(base() + ".cfg", cfg);
        testrec::writeFile(base() + ".dat", r.ascii());
        CCOMTRADE rec;
        ASSERT_EQ(rec.ReadComtrade(base()), 1) << rec.m_strError.toStdString();
        // In the last case the file has six lines, yet four samples are read.
        EXPECT_EQ(rec.data.size(), c.samples);
        EXPECT_EQ(rec.sampcfg.size(), c.rates.size());
        EXPECT_EQ(rec.sampcfg[0].samp, c.rates[0].first);
    }
}

TEST_F(ComtradeTest, BinaryRecordExactValues)
{
    testrec::Record r = mixedRecord();
    r.type = "BINARY";
    // Twenty channels need two status words, which brings the step from one word to the next into
    // the test.
    r.digital.clear();
    for (int i = 0; i < 20; ++i)
        r.digital.push_back("D" + std::to_string(i));
    r.samples = {{0, {100, -1234}, std::vector<int>(20, 0)}, {-5, {32767, -32768}, std::vector<int>(20, 0)}};
    r.samples[0].digital[17] = 1;
    r.samples[1].digital[3] = 1;
    r.samples[1].digital[19] = 1;
    testrec::write(base(), r);

    CCOMTRADE rec;
    ASSERT_EQ(rec.ReadComtrade(base()), 1) << rec.m_strError.toStdString();
    EXPECT_EQ(rec.m_dataType, CCOMTRADE::DataType::Binary);
    ASSERT_EQ(rec.data.size(), 2u);
    EXPECT_EQ(rec.data[0].n, 1);
    EXPECT_EQ(rec.data[1].n, 2);
    EXPECT_EQ(rec.data[1].timestamp, -5);  // as stored, no multiplier
    EXPECT_EQ(rec.data[0].raw[1], -1234);
    EXPECT_EQ(rec.data[1].raw[0], 32767);
    EXPECT_EQ(rec.data[1].raw[1], -32768);
    // Scaled as a * raw + b, here 1.5; the second channel gives 2 * -1234 = -2468.
    EXPECT_DOUBLE_EQ(rec.Value(0, 0), 0.01 * 100 + 0.5);
    EXPECT_DOUBLE_EQ(rec.Value(0, 1), -2468.0);
    EXPECT_TRUE(std::isnan(rec.Value(1, 1)));  // 0x8000 marks a missing value
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(rec.data[0].state[size_t(k)], k == 17 ? 1 : 0) << k;
        EXPECT_EQ(rec.data[1].state[size_t(k)], k == 3 || k == 19 ? 1 : 0) << k;
    }
    // Channel 17 is bit 1 of the second status word.
    ASSERT_EQ(rec.status_or.size(), 2u);
    // Channel 3 is set in the second sample alone, and the OR still holds it. In word 1, bit 1
    // comes from the first sample and bit 3 from the second.
    EXPECT_EQ(rec.status_or[0], 1u << 3);
    EXPECT_EQ(rec.status_or[1], (1u << 1) | (1u << 3));
    EXPECT_EQ(rec.status_mask[1], rec.status_or[1]);
    // Past the two words this record uses, the mask reads 0.
    EXPECT_EQ(rec.status_mask[2], 0);

    // Data-logger layout: no sample number and no time stamp.
    r.station = "LOGGER DL";
    // The flag shapes the data and the station name tells the reader, so both must change
    // together. A sample shrinks from 16 to 8 bytes: two analog words and two status words.
    r.dataLogger = true;
    testrec::write(base(), r);
    ASSERT_EQ(rec.ReadComtrade(base()), 1) << rec.m_strError.toStdString();
    EXPECT_TRUE(rec.m_bDataLogger);
    EXPECT_EQ(rec.data[1].raw[1], -32768);
    EXPECT_EQ(rec.data[1].state[19], 1);
    EXPECT_EQ(rec.data.stateBit(1, 19), 1);
    EXPECT_EQ(rec.data.stateBit(1, 18), 0);
    EXPECT_EQ(rec.data.stateBit(2, 19), 0);   // past the last sample
    EXPECT_EQ(rec.data.stateBit(1, 20), 0);   // past the last channel
    // This layout stores no stamp, and the -5 of the previous load must not remain.
    EXPECT_EQ(rec.data[1].timestamp, 0);
}

TEST_F(ComtradeTest, ManyDigitalChannelsAreAllDecoded)
{
    testrec::Record r;
    r.type = "BINARY";
    for (int i = 0; i < 600; ++i)
        r.digital.push_back("D" + std::to_string(i));
    r.samples = {{0, {}, std::vector<int>(600, 0)}};
    r.samples[0].digital[599] = 1;
    testrec::write(base(), r);
    CCOMTRADE rec;
    ASSERT_EQ(rec.ReadComtrade(base()), 1) << rec.m_strError.toStdString();
    EXPECT_EQ(rec.data[0].state[599], 1);
    // 599 = 37 * 16 + 7, so the last channel is bit 7 of word 37. The record has no analog
    // channels, so the status words follow the time stamp directly.
    EXPECT_EQ(rec.status_or[37], 1u << 7);
}

TEST_F(ComtradeTest, LineEndsReadTheSame)
{
    const testrec::Record r = mixedRecord();
    // Writes both files with the given line end and tail and reads them into a record of its own,
    // so the CRLF result stays intact for comparison. EXPECT is used because ASSERT needs a
    // function that returns void.
    const auto readWith = [&](const char* eol, const std::string& tail) {
        testrec::writeFile(base() + ".cfg", r.cfg(eol) + tail);
        testrec::writeFile(base() + ".dat", r.ascii(eol) + tail);
        auto rec = std::make_unique<CCOMTRADE>();
        EXPECT_EQ(rec->ReadComtrade(base()), 1) << eol << rec->m_strError.toStdString();
        return rec;
    };
    const auto crlf = readWith("\r\n", "");
    // 0x1A is the old DOS end-of-file character. It follows the last line end, so it must count
    // neither as a sample nor as part of a field.
    for (const auto& [eol, tail] : std::vector<std::pair<const char*, std::string>>{
             {"\n", ""}, {"\r\n", "\x1a"}, {"\n", "\x1a"}, {"\r\n", "\x1a\x1a"}}) {
        const auto rec = readWith(eol, tail);
        // The file type, the multiplier and PS end their lines, where a carriage return left
        // behind would show.
        EXPECT_EQ(rec->ft, crlf->ft);
        EXPECT_EQ(rec->timemult, crlf->timemult);
        EXPECT_EQ(rec->achcfg[1].PS, crlf->achcfg[1].PS);
        EXPECT_EQ(rec->dchcfg[1].ch_id, crlf->dchcfg[1].ch_id);
        EXPECT_EQ(rec->data.digital, crlf->data.digital);
        EXPECT_EQ(rec->data.value, crlf->data.value);
        EXPECT_EQ(rec->data.timestamp, crlf->data.timestamp);
    }
    // Fixed values, so that the comparisons above cannot pass on results that are equally wrong.
    EXPECT_EQ(crlf->achcfg[1].PS, "S");
    EXPECT_EQ(crlf->timemult, 1);
}

// Each bad record fails with a message and no samples.
TEST_F(ComtradeTest, BadRecordsFailClearly)
{
    const testrec::Record good = mixedRecord();
    testrec::Record binary = good;
    binary.type = "BINARY";
    // Replaces the first match and throws when there is none; otherwise a pattern that no longer
    // fits would leave the record good and the case would test nothing.
    auto replace = [](std::string s, const std::string& from, const std::string& to) {
        const size_t at = s.find(from);
        if (at == std::string::npos)
            throw std::runtime_error("test pattern not found: " + from);
        return s.replace(at, from.size(), to);
    };

    // write creates the files for a base path, and message is a part of the text expected in
    // m_strError.
    struct Case {
        const char* what;
        std::function<void(const QString&)> write;
        const char* message;
    } cases[] = {
        {"no configuration file", [&](const QString& b) { testrec::writeFile(b + ".dat", good.ascii()); },
         "Cannot open the configuration file"},
        {"no data file", [&](const QString& b) { testrec::writeFile(b + ".cfg", good.cfg()); },
         "Cannot open the data file"},
        {"empty configuration",
         [&](const QString& b) {
             testrec::writeFile(b + ".cfg", "");
             testrec::writeFile(b + ".dat", good.ascii());
         },
         "is empty"},
        {"binary data one byte short",
         [&](const QString& b) {
             testrec::writeFile(b + ".cfg", binary.cfg());
             std::string d = binary.binary();
             // Three samples of 14 bytes make 42, so 41 remain.
             d.pop_back();
             testrec::writeFile(b + ".dat", d);
         },
         "too short"},
        {"ascii data one line short",
         [&](const QString& b) {
             testrec::writeFile(b + ".cfg", good.cfg());
             std::string d = good.ascii();
             // Cuts at the start of the third data line; the configuration still announces three
             // samples.
             d.resize(d.rfind("3,"));
             testrec::writeFile(b + ".dat", d);
         },
         "holds only 2 samples"},
        {"more channels than columns",
         [&](const QString& b) {
             testrec::writeFile(b + ".cfg", good.cfg());
             // Six values are the sample number, the time stamp, two analog values and two states;
             // the last state is taken away.
             testrec::writeFile(b + ".dat", replace(good.ascii(), "2,250,32767,-32768,1,0", "2,250,32767,-32768,1"));
         },
         "line 2: 6 values expected, 5 found"},
        {"absurd sample count",
         [&](const QString& b) {
             // At 14 bytes a sample this would need 28,000,000,000 bytes, more than 32 bits can
             // count.
             testrec::writeFile(b + ".cfg", replace(binary.cfg(), "3840,3", "3840,2000000000"));
             testrec::writeFile(b + ".dat", binary.binary());
         },
         "too short"},
        {"absurd channel count",
         [&](const QString& b) {
             testrec::writeFile(b + ".cfg", replace(good.cfg(), "4,2A,2D", "4,200000000A,2D"));
             testrec::writeFile(b + ".dat", good.ascii());
         },
         "announces 200000000 analog"},
        {"negative sample count",
         [&](const QString& b) {
             testrec::writeFile(b + ".cfg", replace(good.cfg(), "3840,3", "3840,-3"));
             testrec::writeFile(b + ".dat", good.ascii());
         },
         "number of samples -3"},
        {"non-numeric multiplier",
         [&](const QString& b) {
             // Fields count from 1 with empty ones included: number, name, phase, an empty field,
             // unit, then the multiplier as field 6.
             testrec::writeFile(b + ".cfg", replace(good.cfg(), "A,0.01,", "A,abc,"));
             testrec::writeFile(b + ".dat", good.ascii());
         },
         "line 3: field 6 (\"abc\") is not a number"},
        {"non-numeric channel count",
         [&](const QString& b) {
             testrec::writeFile(b + ".cfg", replace(good.cfg(), "4,2A,2D", "4,xA,2D"));
             testrec::writeFile(b + ".dat", good.ascii());
         },
         "line 2: field 2"},
        {"non-numeric data value",
         [&](const QString& b) {
             testrec::writeFile(b + ".cfg", good.cfg());
             testrec::writeFile(b + ".dat", replace(good.ascii(), "3,500,0,7", "3,500,zero,7"));
         },
         "line 3: field 3 (\"zero\") is not a number"},
        {"BINARY32", [&](const QString& b) {
             testrec::writeFile(b + ".cfg", replace(binary.cfg(), "BINARY", "BINARY32"));
             // The data is doubled to 84 bytes, enough even for four-byte analog values (54
             // bytes), so the type and not the length is what gets refused.
             testrec::writeFile(b + ".dat", binary.binary() + binary.binary());
         },
         "\"BINARY32\" is not supported"},
        {"FLOAT32", [&](const QString& b) {
             testrec::writeFile(b + ".cfg", replace(binary.cfg(), "BINARY", "FLOAT32"));
             testrec::writeFile(b + ".dat", binary.binary() + binary.binary());
         },
         "\"FLOAT32\" is not supported"},
        {"lower-case binary", [&](const QString& b) {
             testrec::writeFile(b + ".cfg", replace(binary.cfg(), "BINARY", "binary"));
             testrec::writeFile(b + ".dat", binary.binary());
         },
         "\"binary\" is not supported"},
        {"range minimum", [&](const QString& b) {
             testrec::writeFile(b + ".cfg", replace(good.cfg(), "-32767", "-100000"));
             testrec::writeFile(b + ".dat", good.ascii());
         },
         "The range minimum data value for data values of this channel = -100000 is incorrect. minimum value = "
         "-99999 or maximum value = 99999."},
        {"range maximum", [&](const QString& b) {
             // The leading comma keeps the pattern off the minimum, where a minus sign precedes
             // 32767.
             testrec::writeFile(b + ".cfg", replace(good.cfg(), ",32767,", ",100000,"));
             testrec::writeFile(b + ".dat", good.ascii());
         },
         "The range maximum data value for data values of this channel = 100000 is incorrect."},
        {"nrates", [&](const QString& b) {
             // Includes the rate line so that the count is matched and not another line holding
             // just 1.
             testrec::writeFile(b + ".cfg", replace(good.cfg(), "\r\n1\r\n3840", "\r\n1000\r\n3840"));
             testrec::writeFile(b + ".dat", good.ascii());
         },
         "nrates = 1000 is incorrect. minimum value = 0 or maximum value = 999."},
        {"configuration ends in the channels", [&](const QString& b) {
             std::string cfg = good.cfg();
             // Ends the text after the two analog lines, although four channels are announced.
             cfg.resize(cfg.find("1,TRIP"));
             testrec::writeFile(b + ".cfg", cfg);
             testrec::writeFile(b + ".dat", good.ascii());
         },
         "announces 2 analog and 2 digital channels but has only 2 lines left"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own file name; a file left by an earlier case would otherwise stand
        // in for the one that is meant to be absent.
        const QString b = base(("bad" + std::to_string(n++)).c_str());
        c.write(b);
        boxes.clearBoxes();
        CCOMTRADE rec;
        EXPECT_EQ(rec.ReadComtrade(b), 0) << c.what;
        EXPECT_TRUE(rec.m_strError.contains(QString::fromUtf8(c.message)))
            << c.what << ": " << rec.m_strError.toStdString();
        // Exactly one box, with the same text as m_strError.
        EXPECT_EQ(boxes.boxTexts(), QStringList{rec.m_strError}) << c.what;
        EXPECT_TRUE(rec.data.empty()) << c.what;
    }
}

} // namespace

// Each channel's samples lie together; missing values are gaps in the scaled span.
TEST_F(ComtradeTest, ChannelSpansAndGaps)
{
    for (const char* type : {"ASCII", "BINARY"}) {
        SCOPED_TRACE(type);
        testrec::Record r;
        r.type = type;
        r.analog = {{.name = "IA", .a = 2.0, .b = 1.0}, {.name = "IB"}};
        const bool ascii = std::string(type) == "ASCII";
        // The value that marks a missing sample differs by format: 99999 in text, 0x8000 in 16-bit
        // words.
        const double gap = ascii ? 99999 : -32768;
        r.samples = {{0, {10, 20}, {}}, {1, {11, gap}, {}}, {2, {12, 22}, {}}};
        testrec::write(base(), r);
        CCOMTRADE rec;
        ASSERT_EQ(rec.ReadComtrade(base()), 1) << rec.m_strError.toStdString();
        const std::span<const double> ia = rec.Scaled(0);
        ASSERT_EQ(ia.size(), 3u);
        // Scaled with a = 2 and b = 1: 10, 11 and 12 become 21, 23 and 25.
        EXPECT_EQ(std::vector<double>(ia.begin(), ia.end()), (std::vector<double>{21, 23, 25}));
        const std::span<const double> ib = rec.Scaled(1);
        ASSERT_EQ(ib.size(), 3u);
        EXPECT_EQ(ib[0], 20.0);
        EXPECT_TRUE(std::isnan(ib[1]));
        EXPECT_EQ(ib[2], 22.0);
        EXPECT_TRUE(rec.IsGap(1, 1));
        EXPECT_FALSE(rec.IsGap(1, 0));
        // A record fills either raw or value, never both, so the two sizes add up to the two
        // channels in both formats.
        EXPECT_EQ(rec.data[1].raw.size() + rec.data[1].value.size(), 2u);
        if (ascii) {
            EXPECT_EQ(std::vector<double>(rec.data.valueChannel(0).begin(), rec.data.valueChannel(0).end()),
                      (std::vector<double>{10, 11, 12}));
            EXPECT_EQ(rec.data[2].value[1], 22.0);
        } else {
            // The raw span keeps the marker itself; it becomes NaN only in the scaled values.
            EXPECT_EQ(std::vector<std::int16_t>(rec.data.rawChannel(1).begin(), rec.data.rawChannel(1).end()),
                      (std::vector<std::int16_t>{20, -32768, 22}));
            EXPECT_EQ(rec.data[2].raw[1], 22);
        }
        // A channel index past the end or below zero gives an empty span.
        EXPECT_TRUE(rec.Scaled(2).empty());
        EXPECT_TRUE(rec.Scaled(-1).empty());
    }
}

// The multiplier is a real number and applies to both formats; one that
// would overflow the time is refused.
TEST_F(ComtradeTest, TimeMultiplier)
{
    for (const char* type : {"ASCII", "BINARY"}) {
        SCOPED_TRACE(type);
        testrec::Record r;
        r.type = type;
        r.analog = {{.name = "IA"}};
        r.timemult = "0.5";
        // The second stamp is the largest a signed 32-bit field can hold.
        r.samples = {{0, {1}, {}}, {2147483647, {2}, {}}};
        testrec::write(base(), r);
        CCOMTRADE rec;
        ASSERT_EQ(rec.ReadComtrade(base()), 1) << rec.m_strError.toStdString();
        EXPECT_DOUBLE_EQ(rec.m_dTimeMult, 0.5);
        // The integer copy of the multiplier loses the fraction, so times have to come from
        // m_dTimeMult.
        EXPECT_EQ(rec.timemult, 0);
        EXPECT_DOUBLE_EQ(rec.TimeStampMicros(1), 2147483647 * 0.5);

        // Multiplied by the last stamp this is about 2.1e309, beyond the largest double of about
        // 1.8e308.
        r.timemult = "1e300";
        testrec::write(base(), r);
        boxes.clearBoxes();
        EXPECT_EQ(rec.ReadComtrade(base()), 0);
        const QStringList shown = boxes.boxTexts();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains("multiplier"));
    }
    // A stamp beyond 32 bits in an ASCII file is saturated, never wrapped.
    testrec::Record r;
    r.analog = {{.name = "IA"}};
    r.samples = {{0, {1}, {}}};
    testrec::write(base(), r);
    // Twenty digits exceed even a 64-bit integer, so the limit has to hold while the text is being
    // converted.
    testrec::writeFile(base() + ".dat", "1,99999999999999999999,1\r\n");
    CCOMTRADE rec;
    ASSERT_EQ(rec.ReadComtrade(base()), 1) << rec.m_strError.toStdString();
    EXPECT_EQ(rec.data[0].timestamp, 2147483647);
}


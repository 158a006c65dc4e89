/*
 * Checks that the record counters of a simulated relay agree with its event, waveform and data log
 * files. StoreRelay sets up the register image first; a test then adds the store with
 * installRecordStore or through addFactoryBehaviour. Counters are read as registers, while lists
 * and configuration files are split into lines and fields so that a listed record can be matched
 * with its own files. Clears are register writes, after which both the files and the counters are
 * looked at again.
 */
#include "model/maps/InfoFaultReport.h"
#include "sim/model/FileStore.h"
#include "sim/SimDirectAccess.h"
#include "sim/model/SimFactory.h"
#include "sim/model/SimModelImage.h"

#include <gtest/gtest.h>

#include <QDate>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A relay of one model as the tests and the program set it up.
struct StoreRelay {
    explicit StoreRelay(int code)
    {
        sim::Identity id;
        id.typeString = model::DeviceCodeToTypeString(code).toStdString();
        ctx = sim::contextOf(code, id);
        sim::setUpModelRelay(relay, ctx, id);
    }

    // Reads through the access object as a client would, while registerValue looks at the relay's
    // stored word. A failed read is reported with its register number.
    int count(int reg)
    {
        CWordArray w(1);
        EXPECT_TRUE(access.ReadRegisters(reg, 1, w, 0)) << reg;
        return w[0];
    }

    // A missing file and an empty one both give an empty string, so tests of existence ask
    // relay.file() instead.
    std::string text(const std::string& name) const
    {
        const auto f = relay.file(name);
        return f ? std::string(f->begin(), f->end()) : std::string();
    }

    // Lines of a list, or the NUL-padded records of "event.log".
    std::vector<std::string> lines(const std::string& name) const
    {
        std::vector<std::string> out;
        const std::string all = text(name);
        // "a\n\0\0b\n" gives "a" and "b": after each newline the NUL padding is skipped. When
        // nothing but padding is left the search returns npos, which ends the loop. A last line
        // without a newline is taken up to the end.
        for (std::size_t at = 0; at < all.size();) {
            const std::size_t end = all.find('\n', at);
            out.push_back(all.substr(at, end - at));
            at = end == std::string::npos ? all.size() : all.find_first_not_of('\0', end + 1);
        }
        return out;
    }

    ModelContext ctx;
    sim::SimRelay relay;
    // Declared after relay because it is initialised from it; members are built in order of
    // declaration.
    sim::DirectAccess access{relay};
};

std::vector<std::string> fields(const std::string& line)
{
    // Starts with one empty field, so the result has one more field than there are commas:
    // "a,,b\r" gives "a", "" and "b".
    std::vector<std::string> out(1);
    for (char c : line) {
        if (c == ',')
            out.emplace_back();
        else if (c != '\r')
            out.back() += c;
    }
    return out;
}

// "DD/MM/YYYY,hh:mm:ss.mmm000" of a list line's "YYYY/MM/DD,hh:mm:ss.mmm".
std::string comtradeStampOf(const std::vector<std::string>& f)
{
    // "2031/03/07" and "10:20:30.123" become "07/03/2031,10:20:30.123000". The date and the time
    // must be the first two fields.
    const std::string& d = f[0];
    return d.substr(8, 2) + "/" + d.substr(5, 2) + "/" + d.substr(0, 4) + "," + f[1] + "000";
}

// Line `n` (0-based) of a COMTRADE configuration file.
std::string cfgLine(const std::string& cfg, int n)
{
    // The text needs at least n line ends. For n = 1 in "a\r\nbc\r\n" the start moves to 1 + 2 =
    // 3, and the line is "bc".
    std::size_t at = 0;
    for (int i = 0; i < n; ++i)
        at = cfg.find("\r\n", at) + 2;
    return cfg.substr(at, cfg.find("\r\n", at) - at);
}

} // namespace

TEST(RecordStore, CountersFollowTheFilesAndEachClearEmptiesItsKind)
{
    struct Case {
        int code;
        std::uint16_t clear;
        int reg;
        const char* gone;   // a file the clear removes
        const char* kept;   // a file it leaves
    } cases[] = {
        {6, 503, 2000, "event.log", "wave_1.lst"},
        {6, 504, 2001, "wave_3.dat", "event.log"},
        {44, 501, 2001, "wave_1.cfg", "datalog.lst"},
        {6, 508, 2004, "datalog.dat", "wave_2.cfg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clear);
        StoreRelay s(c.code);
        // With no options given, the store starts with five events, three waveforms and one data
        // log.
        sim::installRecordStore(s.relay, s.ctx);
        EXPECT_EQ(s.count(2000), 5);
        EXPECT_EQ(s.count(2001), 3);
        EXPECT_EQ(s.count(2004), 1);
        // A file put in place of the store's is counted.
        s.relay.putFile("wave_1.lst", {'a', '\n', 'b', '\n'});
        // The list now has two lines, so the counter follows the file and drops from 3 to 2.
        EXPECT_EQ(s.count(2001), 2);

        // Writing 0xFF00 triggers the clear. The kept file is of another kind, which shows that
        // the clear does not reach further.
        ASSERT_TRUE(s.access.WriteSingleRegister(c.clear, 0xFF00));
        EXPECT_FALSE(s.relay.file(c.gone));
        EXPECT_TRUE(s.relay.file(c.kept));
        // The counter is zero at once, before anyone reads it.
        EXPECT_EQ(s.relay.registerValue(std::uint16_t(c.reg)), 0);
        EXPECT_EQ(s.count(c.reg), 0);
    }
    // Off the VANTE, 501 closes the breaker and leaves the waveforms.
    StoreRelay s(6);
    sim::installRecordStore(s.relay, s.ctx);
    ASSERT_TRUE(s.access.WriteSingleRegister(501, 0xFF00));
    EXPECT_EQ(s.count(2001), 3);
}

TEST(RecordStore, OptionsGiveTheCountsAndStampEveryRecordInTheYear)
{
    struct Case {
        int code;
        std::size_t eventFields;   // number, date, time, text and the detail values
    } cases[] = {{6, 8}, {23, 9}, {42, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        StoreRelay s(c.code);
        // The year is fixed so that stamps can be checked whatever the date of the run.
        sim::installRecordStore(s.relay, s.ctx, {.events = 4, .waveforms = 2, .year = 2031});
        EXPECT_EQ(s.count(2000), 4);
        EXPECT_EQ(s.count(2001), 2);
        EXPECT_EQ(s.count(2004), 1);

        const auto events = s.lines("event.log");
        ASSERT_EQ(events.size(), 4u);
        for (std::size_t i = 0; i < events.size(); ++i) {
            const auto f = fields(events[i]);
            EXPECT_EQ(f.size(), c.eventFields) << events[i];
            // Events are numbered from 1 in file order.
            EXPECT_EQ(f[0], std::to_string(i + 1));
            EXPECT_EQ(f[1].substr(0, 5), "2031/") << events[i];
        }

        // Each listed waveform has its pair, stamped as its line; no pair beyond the list.
        const auto waves = s.lines("wave_1.lst");
        ASSERT_EQ(waves.size(), 2u);
        for (std::size_t i = 0; i < waves.size(); ++i) {
            const auto f = fields(waves[i]);
            ASSERT_EQ(f.size(), 4u) << waves[i];
            EXPECT_EQ(f[0].substr(0, 5), "2031/") << waves[i];
            const std::string cfg = s.text("wave_" + std::to_string(i + 1) + ".cfg");
            ASSERT_FALSE(cfg.empty());
            EXPECT_TRUE(s.relay.file("wave_" + std::to_string(i + 1) + ".dat"));
            EXPECT_EQ(cfgLine(cfg, 13), comtradeStampOf(f)) << "trigger";
            EXPECT_EQ(cfgLine(cfg, 11), "3840," + f[3]) << "rate and the listed sample count";
        }
        EXPECT_FALSE(s.relay.file("wave_3.cfg"));
        EXPECT_FALSE(s.relay.file("wave_3.dat"));

        const auto logged = s.lines("datalog.lst");
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(cfgLine(s.text("datalog.cfg"), 13), comtradeStampOf(fields(logged[0])));
        EXPECT_EQ(logged[0].substr(0, 5), "2031/");

        // Models for which no fault report block is created skip this check.
        if (createInfoFaultReport(s.ctx)) {
            CWordArray year(1);
            ASSERT_TRUE(s.access.ReadRegisters(CInfoFaultReport::kFirstRegister, 1, year, 0));
            EXPECT_EQ(year[0], 2031);
        }
    }
}

TEST(RecordStore, FactorySideServesItsRecordsThroughTheOneStore)
{
    // No year is passed to the factory side, so its waveforms are expected in the current one.
    const int year = QDate::currentDate().year();
    StoreRelay s(6);
    sim::addFactoryBehaviour(s.relay, s.ctx);
    // The counters and files agree: three events, two waveforms, each with its pair.
    EXPECT_EQ(s.count(2000), 3);
    EXPECT_EQ(s.count(2001), 2);
    EXPECT_EQ(s.count(2002), 5);
    EXPECT_EQ(s.lines("event.log").size(), 3u);
    const auto waves = s.lines("wave_1.lst");
    // Checked first, because all_of also holds for an empty list.
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_TRUE(std::all_of(waves.begin(), waves.end(),
                            [&](const std::string& l) { return l.starts_with(std::to_string(year) + "/"); }));
    EXPECT_TRUE(s.relay.file("wave_2.cfg"));
    EXPECT_FALSE(s.relay.file("wave_3.cfg"));

    // The clears empty the files as well as the counters.
    ASSERT_TRUE(s.access.WriteSingleRegister(503, 0xFF00));
    ASSERT_TRUE(s.access.WriteSingleRegister(504, 0xFF00));
    EXPECT_FALSE(s.relay.file("event.log"));
    EXPECT_FALSE(s.relay.file("wave_1.lst"));
    EXPECT_EQ(s.count(2000), 0);
    EXPECT_EQ(s.count(2001), 0);
}

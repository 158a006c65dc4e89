/*
 * Drives the record classes from end to end against the simulated relay: read a list, export or
 * save it, clear it. Results are checked in the document's lists, in files under the temporary
 * folder, in the relay's files and request log, and in the lines and boxes that the UI recorder
 * caught. Faults are mostly added after Use, and often after a first good read, to show what a
 * failure leaves behind. The later tests turn on production mode, in which records are checked and
 * logged instead of listed.
 */
#include "RecordsFixture.h"

#include "common/HandOverFile.h"

#include "ondrix/core/Comtrade.h"
#include "support/WaitFor.h"

#include <QDate>
#include <QFileInfo>

namespace {

// Golden exports of the simulated relay's records; KVZ_WRITE_GOLDEN=1 writes
// them afresh (check them by hand before committing).
void ExpectGolden(const QString& name, const QByteArray& actual)
{
    const QString path = QStringLiteral(RECORDS_GOLDEN_DIR "/") + name;
    // It is enough that the variable is set, whatever its value. Such a run compares nothing, so
    // it passes with any output that can be written.
    if (qEnvironmentVariableIsSet("KVZ_WRITE_GOLDEN")) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual);
        return;
    }
    // Opened without text mode, so line ends count in the comparison. A failed ASSERT here leaves
    // this helper alone; the calling test goes on.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(f.readAll(), actual) << name.toStdString();
}

using sim::FaultKind;

class Events : public RecordsFixture {};
class Faults : public RecordsFixture {};
class Waveforms : public RecordsFixture {};
class DataLogger : public RecordsFixture {};

TEST_F(Events, DownloadExportAndSortedCopy)
{
    Use(42);
    auto events = Make<records::EventRecords>();
    ASSERT_TRUE(events.ReadEvents());
    EXPECT_EQ(events.m_nEventCount, 5);
    EXPECT_EQ(m_doc->m_nEventCount, 5);
    // ASSERT, not EXPECT, because the lines below index into the list.
    ASSERT_EQ(m_doc->m_vecEvents.size(), 5u);
    // The last record of the file comes first.
    EXPECT_EQ(m_doc->m_vecEvents[0].event(), "Group Change 1 to 2");
    EXPECT_EQ(m_doc->m_vecEvents[2].strDetail, "1.234 0.012 0.010 0.000");
    EXPECT_EQ(m_ui.count("EventRead SUCCESS"), 1);

    ASSERT_TRUE(events.ExportEventText(Path("log.txt")));
    ExpectGolden("events_42.txt", ReadAll(Path("log.txt")));

    // The sorted copy follows the list as sorted.
    m_doc->SortEventRecords(2, true);
    // The export writes a second file beside the named one, sorted_Sort.txt for sorted.txt, and
    // that copy is what gets compared here.
    ASSERT_TRUE(events.ExportEventText(Path("sorted.txt")));
    ExpectGolden("events_42_Sort.txt", ReadAll(Path("sorted_Sort.txt")));
}

TEST_F(Events, DetailOnTheEventLineWhereTheModelPrintsIt)
{
    Use(22);
    auto events = Make<records::EventRecords>();
    ASSERT_TRUE(events.ReadEvents());
    // This model's detail has five values where model 42 above has four; in the export they follow
    // the event text on the same line.
    EXPECT_EQ(m_doc->m_vecEvents[2].strDetail, "1.234 0.012 0.010 0.000 59.98");
    // The false turns off the sorted copy, as the check for neva_Sort.txt shows.
    ASSERT_TRUE(events.ExportEventText(Path("neva.txt"), false));
    EXPECT_TRUE(ReadAll(Path("neva.txt")).contains("50_1 Trip Phase A\t1.234 0.012 0.010 0.000 59.98\t\t"));
    EXPECT_FALSE(QFileInfo::exists(Path("neva_Sort.txt")));
}

TEST_F(Events, ClearEmptiesTheLogAndTheList)
{
    Use(6);
    auto events = Make<records::EventRecords>();
    ASSERT_TRUE(events.ReadEvents());
    ASSERT_TRUE(events.ClearEvents());
    EXPECT_EQ(Writes(records::kClearEventsRegister), 1);
    EXPECT_FALSE(m_relay->file("event.log"));
    EXPECT_EQ(m_doc->m_nEventCount, 0);
    EXPECT_TRUE(m_doc->m_vecEvents.empty());
    EXPECT_TRUE(m_doc->m_strEventText.isEmpty());

    // With nothing stored, nothing is written.
    ASSERT_TRUE(events.ClearEvents());
    // Still 1, from the first clear: the second one succeeds without sending the command.
    EXPECT_EQ(Writes(records::kClearEventsRegister), 1);
}

TEST_F(Events, CancelledClearWritesNothing)
{
    Use(6);
    m_ui.answer(ui::IdCancel);
    auto events = Make<records::EventRecords>();
    // A cancelled clear also returns true, so the result does not tell a caller whether the log
    // was emptied; the write count does.
    EXPECT_TRUE(events.ClearEvents());
    EXPECT_EQ(Writes(records::kClearEventsRegister), 0);
}

TEST_F(Events, FailedCountReadLeavesNoStaleRows)
{
    Use(42);
    auto events = Make<records::EventRecords>();
    ASSERT_TRUE(events.ReadEvents());
    // Function 4 is the Modbus read of input registers, and 2000 holds the event count. The list
    // is full from the read before, so empty rows afterwards mean that the failed read dropped
    // them.
    m_relay->addFault({.kind = FaultKind::Exception, .function = 4, .first = 2000, .last = 2000});
    EXPECT_FALSE(events.ReadEvents());
    EXPECT_TRUE(m_doc->m_vecEvents.empty());
    EXPECT_TRUE(m_doc->m_strEventText.isEmpty());
    EXPECT_EQ(m_ui.count("Communication Error!"), 1);
}

TEST_F(Events, BrokenTransferFails)
{
    Use(42);
    // The skip lets the first matching read through, so the transfer breaks off after it has
    // begun, and no part of the log may reach the list.
    m_relay->addFault({.kind = FaultKind::Exception, .skip = 1, .function = 4, .first = 60600, .last = 60724});
    auto events = Make<records::EventRecords>();
    EXPECT_FALSE(events.ReadEvents());
    EXPECT_TRUE(m_doc->m_vecEvents.empty());
}

TEST_F(Faults, DownloadAndExport)
{
    Use(42);
    auto faults = Make<records::FaultRecords>();
    ASSERT_TRUE(faults.CanRead());
    ASSERT_TRUE(faults.ReadFaults());
    ASSERT_EQ(m_doc->m_vecFaults.size(), 50u);
    EXPECT_EQ(m_doc->m_vecFaults[0].time(), "2026/3/14 10:02:11.480");
    EXPECT_EQ(m_doc->m_vecFaults[0].protection(), "50_1(A:-:C)");
    EXPECT_EQ(m_doc->m_vecFaults[49].nNo, 50);
    EXPECT_EQ(m_doc->m_pInfoFaultReport->m_arrRecords[1].anFlag2Bits[15], 1);
    // In the raw text '=' ends each protection entry; protection() above gives the same entry
    // without it.
    EXPECT_TRUE(m_doc->m_strFaultText.startsWith("2026/3/14 10:02:11.480 1.234 0.000 1.210 0.010 50_1(A:-:C)=\r\n"));

    ASSERT_TRUE(faults.ExportFaultText(Path("faults.txt")));
    ExpectGolden("faults_42.txt", ReadAll(Path("faults.txt")));
}

TEST_F(Faults, FailedReadKeepsTheTextAndWritesNoHeaderOnlyFile)
{
    Use(42);
    auto faults = Make<records::FaultRecords>();
    // A count of 1 spends the fault on one request, so the next ReadFaults works without
    // clearFaults.
    m_relay->addFault({.kind = FaultKind::Exception, .count = 1, .function = 4, .first = 20000, .last = 20799});
    EXPECT_FALSE(faults.ReadFaults());
    EXPECT_EQ(m_ui.count("Setting Read Fail!"), 1);
    // No read has succeeded yet, so there are no rows to export; the call must refuse before it
    // creates the file.
    EXPECT_FALSE(faults.ExportFaultText(Path("none.txt")));
    EXPECT_FALSE(QFileInfo::exists(Path("none.txt")));

    ASSERT_TRUE(faults.ReadFaults());
    const QString text = m_doc->m_strFaultText;
    m_relay->addFault({.kind = FaultKind::Exception, .count = 1, .function = 4, .first = 20000, .last = 20799});
    EXPECT_FALSE(faults.ReadFaults());
    // Unlike the event list, the fault list outlives a failed read: text and rows of the last good
    // one stay.
    EXPECT_EQ(m_doc->m_strFaultText, text);
    EXPECT_EQ(m_doc->m_vecFaults.size(), 50u);
}

TEST_F(Faults, ModelsWithoutAFaultReportReadNothing)
{
    Use(6);
    auto faults = Make<records::FaultRecords>();
    EXPECT_FALSE(faults.CanRead());
    EXPECT_FALSE(faults.ReadFaults());
    // The model is checked before anything is sent, so not even a failed request shows up.
    EXPECT_EQ(m_relay->requestCount(), 0u);
}

// A stand-in for Ondrix that writes its argument and the hand-over file it
// found into started.txt.
QString StandIn(const QString& folder)
{
    const QString script = QDir(folder).filePath("ondrix-stand-in.sh");
    QFile f(script);
    f.open(QIODevice::WriteOnly);
    // The output is built in a .tmp file and renamed at the end, because the tests wait for
    // started.txt to exist and would otherwise read it half written. $XDG_CONFIG_HOME is what Use
    // put into the environment, which the started program inherits.
    f.write("#!/bin/sh\nprintf '%s|' \"$1\" > \"$0.tmp\"\ncat \"$XDG_CONFIG_HOME/Zentrova/datfile.ini\" >> \"$0.tmp\"\n"
            "mv \"$0.tmp\" \"$(dirname \"$0\")/started.txt\"\n");
    // Closing writes out the buffer, and Linux refuses to run a file that is still open for
    // writing.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return script;
}

TEST_F(Waveforms, ListSaveAndHandOver)
{
    Use(42);
    // This setting lives outside the fixture, so it is emptied again at the end for the tests that
    // follow.
    SetOndrixProgramPath(StandIn(m_dir.path()));
    auto waves = Make<records::WaveformRecords>();
    ASSERT_TRUE(waves.ReadWaveformList());
    ASSERT_EQ(waves.m_rows.size(), 3u);
    EXPECT_EQ(waves.m_rows[1].number, 2);
    EXPECT_EQ(waves.m_rows[1].time, "2026/03/14 11:40:05.007");
    EXPECT_EQ(waves.m_rows[1].source, "External Trigger");
    EXPECT_EQ(waves.m_rows[1].samples, "384");

    // Rows count from 0 and records from 1: row 1 is record 2, hence wave_2.cfg and wave_2.dat
    // below.
    waves.m_nSelectedRow = 1;
    QDir().mkpath(Path("data"));
    // Within this name "dat" occurs three times, and just the extension may change for the second
    // file: data/data.dat goes with data/data.cfg.
    const QString target = Path("data/data.dat");
    // Reading the list has fetched files too; what follows is about the pair alone.
    m_fetched.clear();
    ASSERT_TRUE(waves.SaveWaveform(target));
    EXPECT_EQ(m_fetched, QStringList({"wave_2.cfg", "wave_2.dat"}));
    EXPECT_EQ(ReadAll(Path("data/data.cfg")), Relay("wave_2.cfg"));
    EXPECT_EQ(ReadAll(target), Relay("wave_2.dat"));
    EXPECT_EQ(ReadAll(m_dir.filePath("config/Zentrova/datfile.ini")), target.toUtf8());
    // The program runs on its own after SaveWaveform returns, so its output has to be waited for.
    ASSERT_TRUE(kvztest::waitFor([&] { return QFileInfo::exists(Path("started.txt")); }, 20000));
    // Before the bar stands the program's argument, after it the hand-over file's content: the
    // target path both times, with no line end.
    EXPECT_EQ(ReadAll(Path("started.txt")), (target + '|' + target).toUtf8());
    SetOndrixProgramPath({});
}

TEST_F(Waveforms, FailedStartIsReported)
{
    Use(42);
    SetOndrixProgramPath(Path("no-such-program"));
    auto waves = Make<records::WaveformRecords>();
    ASSERT_TRUE(waves.ReadWaveformList());
    waves.m_nSelectedRow = 0;
    // False although the record is saved: the program is started after the files are in place, and
    // its failure decides the result.
    EXPECT_FALSE(waves.SaveWaveform(Path("r1.dat")));
    EXPECT_EQ(ReadAll(Path("r1.dat")), Relay("wave_1.dat"));
    ASSERT_FALSE(m_ui.boxes().empty());
    EXPECT_TRUE(m_ui.boxes().back().text.contains("no-such-program"));
    SetOndrixProgramPath({});
}

TEST_F(Waveforms, BrokenTransferLeavesTheSavedRecordAlone)
{
    Use(42);
    auto waves = Make<records::WaveformRecords>();
    ASSERT_TRUE(waves.ReadWaveformList());
    waves.m_nSelectedRow = 0;
    QFile old(Path("r1.dat"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // The size of wave_1.dat cannot be read.
    m_relay->addFault({.kind = FaultKind::Exception, .skip = 1, .function = 4, .first = 60526, .last = 60527});
    EXPECT_FALSE(waves.SaveWaveform(Path("r1.dat")));
    EXPECT_EQ(ReadAll(Path("r1.dat")), "old");
}

TEST_F(Waveforms, ClearByModel)
{
    for (const int code : {42, 44}) {
        Use(code);
        auto waves = Make<records::WaveformRecords>();
        ASSERT_TRUE(waves.ReadWaveformList());
        waves.m_nSelectedRow = 2;
        ASSERT_TRUE(waves.ClearWaveforms());
        // Model 44 takes the clear command at a register of its own.
        const int reg = code == 44 ? records::kClearWavesVanteRegister : records::kClearWavesRegister;
        EXPECT_EQ(Writes(reg), 1) << code;
        EXPECT_FALSE(m_relay->file("wave_1.lst"));
        EXPECT_FALSE(m_relay->file("wave_3.dat"));
        EXPECT_EQ(m_doc->m_nWaveCount, 0);
        EXPECT_TRUE(waves.m_rows.empty());
        // Row 2 was selected; once the list is empty the selection has to go back to -1, or it
        // would point past the end.
        EXPECT_EQ(waves.m_nSelectedRow, -1);
        EXPECT_TRUE(waves.SelectedNumber().isEmpty());
        EXPECT_EQ(m_ui.count("Wave Clear Success!"), 1);
        // Count 0: the list is emptied and nothing is fetched.
        m_fetches = 0;
        // An empty store makes this read return false, though nothing went wrong on the line.
        EXPECT_FALSE(waves.ReadWaveformList());
        EXPECT_EQ(m_fetches, 0);
        // Use leaves the recorder alone, so without this the second model would count the first
        // one's success line too.
        m_ui.clear();
    }
}

TEST_F(Waveforms, FailedClearIsNoSuccess)
{
    Use(42);
    auto waves = Make<records::WaveformRecords>();
    ASSERT_TRUE(waves.ReadWaveformList());
    // The clear command itself is refused, so the rows still match what the relay holds and must
    // stay.
    m_relay->addFault({.kind = FaultKind::Exception, .function = 6, .first = 504, .last = 504});
    EXPECT_FALSE(waves.ClearWaveforms());
    EXPECT_EQ(m_ui.count("Wave Clear Success!"), 0);
    EXPECT_EQ(waves.m_rows.size(), 3u);

    // The count read after the clear fails.
    m_relay->clearFaults();
    // The skip passes the count read before the clear and fails the one after it, so the command
    // went out but its effect is unconfirmed.
    m_relay->addFault({.kind = FaultKind::Exception, .skip = 1, .function = 4, .first = 2001, .last = 2001});
    EXPECT_FALSE(waves.ClearWaveforms());
    EXPECT_EQ(m_ui.count("Wave Clear Success!"), 0);
}

TEST_F(Waveforms, ShortListShowsTheLinesItHas)
{
    Use(42);
    m_relay->putFile("wave_1.lst", {'d', ',', 't', ',', 's', ',', '1', '\n'});
    // The counter follows the file: make it claim more than the list holds.
    m_relay->addFault({.kind = FaultKind::AlterReply, .function = 4, .first = 2001, .last = 2001,
                       .alterPdu = [](CByteArray& pdu) { pdu[4] = 3; }});
    auto waves = Make<records::WaveformRecords>();
    // Outside production mode a short list is a success: m_nCount keeps the claimed 3 while m_rows
    // has the single line found.
    EXPECT_TRUE(waves.ReadWaveformList());
    EXPECT_EQ(waves.m_nCount, 3);
    ASSERT_EQ(waves.m_rows.size(), 1u);
    EXPECT_EQ(waves.m_rows[0].number, 1);

    // The same relay and the same list: production mode alone turns the missing lines into a
    // failure.
    m_host.m_bProductionMode = true;
    EXPECT_FALSE(waves.ReadWaveformList());
}

TEST_F(DataLogger, ListSaveClearAndStop)
{
    Use(14);
    SetOndrixProgramPath(StandIn(m_dir.path()));
    auto log = Make<records::DataLoggerRecords>();
    ASSERT_TRUE(log.ReadDataLogList());
    ASSERT_EQ(log.m_rows.size(), 1u);
    EXPECT_EQ(log.m_rows[0].number, 1);
    EXPECT_EQ(log.m_rows[0].source, "Periodic Log");

    log.m_nSelectedRow = 0;
    m_fetched.clear();
    ASSERT_TRUE(log.SaveDataLog(Path("dl.dat")));
    EXPECT_EQ(m_fetched, QStringList({"datalog.cfg", "datalog.dat"}));
    EXPECT_EQ(ReadAll(Path("dl.cfg")), Relay("datalog.cfg"));
    ASSERT_TRUE(kvztest::waitFor([&] { return QFileInfo::exists(Path("started.txt")); }, 20000));
    SetOndrixProgramPath({});

    ASSERT_TRUE(log.StopDataLogging());
    EXPECT_EQ(Writes(records::kStopDataLogRegister), 1);
    EXPECT_EQ(m_ui.count("Command Success \"DataLogging Stop\""), 1);

    ASSERT_TRUE(log.ClearDataLog());
    EXPECT_EQ(Writes(records::kClearDataLogRegister), 1);
    EXPECT_FALSE(m_relay->file("datalog.lst"));
    EXPECT_EQ(m_doc->m_nDataLogCount, 0);
    EXPECT_TRUE(log.m_rows.empty());

    // A failed clear write is a failure, not "DataLogger clear!".
    m_relay->putFile("datalog.lst", {'d', ',', 't', ',', 's', ',', '1', '\n'});
    m_relay->addFault({.kind = FaultKind::Exception, .function = 6, .first = 508, .last = 508});
    m_ui.clear();
    EXPECT_FALSE(log.ClearDataLog());
    for (const auto& box : m_ui.boxes())
        EXPECT_NE(box.text, "DataLogger clear!");
}

} // namespace

namespace {

// Factory mode checks each record's time and text instead of listing it.
TEST_F(Events, FactoryModeChecksEveryEvent)
{
    Use(6);
    // Production mode compares the records' year with the present one, so the test data takes its
    // year from the clock.
    const QByteArray year = QByteArray::number(QDate::currentDate().year());
    const auto store = [&](const QByteArray& otherYear) {
        // The first record has this year in both rounds. The second gets the year passed in and,
        // as the last of the file, is checked first: a wrong year there is reported as event 1,
        // not 2.
        m_relay->putFile("event.log", sim::eventLog({"1," + year.toStdString() + "/01/02,10:11:12.345,Power On\n",
                                                    "2," + otherYear.toStdString() + "/01/02,10:11:13.000,Trip\n"}));
    };
    m_host.m_bProductionMode = true;
    auto events = Make<records::EventRecords>();

    store(year);
    EXPECT_TRUE(events.ReadEvents());
    // Production mode leaves the document's list empty; the result is in the log lines alone.
    EXPECT_TRUE(m_doc->m_vecEvents.empty());
    // The last record of the file is checked first, as row 1.
    EXPECT_EQ(m_ui.count("1 : " + year + "/01/02   10:11:13.000   Trip"), 1);
    EXPECT_EQ(m_ui.count("EventRead SUCCESS"), 0);

    store(QByteArray::number(year.toInt() - 1));
    EXPECT_FALSE(events.ReadEvents());
    bool timeError = false;
    for (const auto& line : m_ui.lines())
        timeError = timeError || (line.error && line.text.startsWith(QStringLiteral("시간 오류  Event Num : 1")));
    EXPECT_TRUE(timeError);

    // The clear asks nothing and logs its own line.
    m_ui.clearBoxes();
    EXPECT_TRUE(events.ClearEvents());
    EXPECT_TRUE(m_ui.boxes().empty());
    EXPECT_EQ(m_ui.count(QStringLiteral("이벤트 데이타 클리어")), 1);
}

// A clear whose count cannot be read passes only outside the production run
// while not connected; the production run says why it failed.
TEST_F(Events, ClearsWithAFailedCountRead)
{
    struct Case {
        bool factory;
        bool connected;
        bool result;
    } cases[] = {{false, true, false}, {false, false, true}, {true, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "factory " << c.factory << ", connected " << c.connected);
        Use(6);
        // The range covers both count registers, 2000 for events and 2001 for waveforms, so one
        // fault fails both clears.
        m_relay->addFault({.kind = FaultKind::Exception, .function = 4, .first = 2000, .last = 2001});
        m_host.m_bProductionMode = c.factory;
        // Has to follow Use, which sets m_bConnected to true.
        m_host.m_bConnected = c.connected;
        m_ui.clear();
        auto events = Make<records::EventRecords>();
        auto waves = Make<records::WaveformRecords>();
        EXPECT_EQ(events.ClearEvents(), c.result);
        EXPECT_EQ(waves.ClearWaveforms(), c.result);
        // One line from each of the two clears in production mode; outside it none, even where the
        // clear fails.
        EXPECT_EQ(m_ui.count("Communication Error!"), c.factory ? 2 : 0);
        EXPECT_EQ(Writes(records::kClearEventsRegister) + Writes(records::kClearWavesRegister), 0);
    }
}

// The production run checks the last waveform record first; its failures
// go to the log and come as boxes only when errors stop the run.
TEST_F(Waveforms, FactoryModeChecksFromTheLastRecord)
{
    Use(42);
    const QByteArray year = QByteArray::number(QDate::currentDate().year());
    const QByteArray list = year + "/01/02,10:11:12.345,External Trigger,384\n" + year + "/01/03,09:08:07.006,Trip,384\n";
    m_relay->putFile("wave_1.lst", CByteArray(list.begin(), list.end()));
    m_host.m_bProductionMode = true;
    auto waves = Make<records::WaveformRecords>();

    ASSERT_TRUE(waves.ReadWaveformList());
    EXPECT_TRUE(waves.m_rows.empty());
    QStringList checked;
    // Three blanks before the sample count mark the lines about a record; other log lines are
    // passed over.
    for (const auto& line : m_ui.lines())
        if (line.text.contains(QStringLiteral("   384")))
            checked << line.text;
    // The last record comes first but keeps its number in the file, 2, whereas events are numbered
    // in the order of checking.
    EXPECT_EQ(checked, QStringList({"2 : " + year + "/01/03   09:08:07.006   Trip   384",
                                    "1 : " + year + "/01/02   10:11:12.345   External Trigger   384"}));
    EXPECT_TRUE(m_ui.boxes().empty());

    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        m_ui.clear();
        m_host.m_bStopOnError = stop;
        // Added in each round, because a count of 1 is used up by one failed read.
        m_relay->addFault({.kind = FaultKind::Exception, .count = 1, .function = 4, .first = 2001, .last = 2001});
        EXPECT_FALSE(waves.ReadWaveformList());
        EXPECT_EQ(m_ui.count("Communication Error!"), 1);
        EXPECT_EQ(m_ui.boxes().size(), stop ? 1u : 0u);
    }
}

} // namespace

namespace {

// The saved pairs are records Ondrix's reader takes whole.
TEST_F(Waveforms, SavedRecordsReadAsComtrade)
{
    Use(14);
    // std::pair deduces const char* for both names, so the two entries have one type although the
    // literals differ in length.
    for (const auto& [remote, dataLogger] : {std::pair{"wave_3", false}, std::pair{"datalog", true}}) {
        const QString base = Path(QString::fromLatin1(remote));
        for (const char* ext : {".cfg", ".dat"}) {
            // Declared inside the loop, so each file is closed and written out before the reader
            // opens it. The bytes come straight from the relay's store, not through SaveWaveform.
            QFile f(base + ext);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(Relay(std::string(remote) + ext));
        }
        CCOMTRADE record;
        // The reader gets the path without extension and finds the .cfg and .dat itself; 1 means
        // success.
        ASSERT_EQ(record.ReadComtrade(base), 1) << record.m_strError.toStdString();
        EXPECT_EQ(record.nA, 4);
        EXPECT_EQ(record.nD, 3);
        EXPECT_EQ(record.sampleCount(), 384);
        EXPECT_EQ(record.m_bDataLogger, dataLogger);
        // Phase A after the trigger peaks at the record's peak current.
        double peak = 0;
        // Samples 200 to 299 of the 384, on channel 0, are enough to meet a crest.
        for (std::size_t i = 200; i < 300; ++i)
            peak = std::max(peak, record.Value(i, 0));
        EXPECT_NEAR(peak, dataLogger ? 10.0 : 30.0, 0.1) << remote;
    }
}

} // namespace

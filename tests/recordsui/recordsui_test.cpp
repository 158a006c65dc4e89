/*
 * Drives the event, waveform, fault and data-logger record views and pages against a simulated
 * relay, then compares the widgets, the recorded notes and boxes, and the relay's own files with
 * what is expected. A test connects a model with open(), builds a view with show() or puts a page
 * in a sheet, and then sends commands or calls the panel directly. The services handed over carry
 * the sort flags, the link and the save path, so a test steers a save through m_savePath. Later
 * tests swap these services or load faults into the relay to check the order of results, the jobs
 * used on the link and what a failed or cancelled transfer leaves behind.
 */
#include "support/ConnectedRelay.h"

#include "appcore/KVZSetApp.h"
#include "filetransfer/FileTransferDlg.h"
#include "framework/CommandIds.h"
#include "comm/NetPort.h"
#include "comm/RelayLink.h"
#include "common/HandOverFile.h"
#include "common/UserMessages.h"
#include "model/DocumentHost.h"
#include "model/KVZSetDoc.h"
#include "records/OndrixHandOver.h"
#include "records/ui/RecordGrid.h"
#include "records/ui/RecordPages.h"
#include "records/ui/RecordViews.h"
#include "controls/PropertySheet.h"
#include "sim/SimLinks.h"
#include "sim/model/FileStore.h"
#include "sim/model/SimModelImage.h"
#include "support/UiRecorder.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <set>

namespace {

// Record views on a document of one model, the application connected to the
// simulated relay (with its record store) over loopback TCP; relay files
// come through the file-transfer dialog.
class RecordViewsTest : public kvztest::ConnectedRelayTest {
protected:
    // The configuration folder is moved into the temporary folder before the application is
    // connected, so files written there stay inside the test; the waveform test reads datfile.ini
    // back from it.
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toLocal8Bit());
    }

    // The view goes before the link, because it was built on the application's context, document
    // and link. The program path is held outside the fixture and is emptied so that the next test
    // does not start this one's script.
    void TearDown() override
    {
        m_ui.answerWith({});   // a test's own answer may see its locals
        m_widget.reset();
        disconnectRelay();
        SetOndrixProgramPath({});
    }

    // Comes before services() and show(), which use m_app and m_doc. The code picks both the model
    // and the identity the relay reports, and the callback fills the relay with that model's
    // records.
    void open(int code)
    {
        connectRelay(code, identityOf(code),
                     [](sim::SimRelay& r, const ModelContext& ctx) { sim::installRecordStore(r, ctx); });
    }

    recordsui::PanelServices services()
    {
        recordsui::PanelServices s = recordsui::DefaultServices(m_app->SortAscending(), m_app->m_link);
        // Stands in for the save dialog. It reads m_savePath when it is called, so a test may set
        // the path after the view is built: ".../events" asked for with suffix "txt" gives
        // ".../events.txt". While m_savePath is empty the answer is a null string.
        s.askSavePath = [this](const QString&, const QString& suffix) {
            return m_savePath.isEmpty() ? QString() : m_savePath + u'.' + suffix;
        };
        return s;
    }

    template <class View>
    View* show()
    {
        return show<View>(services());
    }

    // The new view is built first, then reset() deletes the one shown before, so a pointer from an
    // earlier show() dangles after this call. The returned pointer is not owned by the caller.
    template <class View>
    View* show(const recordsui::PanelServices& services)
    {
        auto* view = new View(m_app->Context(), *m_doc, services);
        m_widget.reset(view);
        view->resize(1000, 700);
        view->show();
        view->OnInitialUpdate();
        return view;
    }

    // Passing a CCmdUI asks for the state of the command, where a null pointer in its place runs
    // it. A command for which no handler sets a state counts as disabled.
    bool enabled(CCmdTarget& target, int command)
    {
        CCmdUI ui(command);
        target.OnCmdMsg(command, &ui);
        return ui.enabled().value_or(false);
    }

    // A file that cannot be opened reads as empty, just as an empty file does.
    static QByteArray readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Copies the bytes, since the file object returned by the relay is local to this call. An
    // absent file gives an empty array.
    QByteArray relayFile(const std::string& name) const
    {
        const auto f = m_relay.file(name);
        return f ? QByteArray(reinterpret_cast<const char*>(f->data()), qsizetype(f->size())) : QByteArray();
    }

    QStringList notes() const { return m_ui.lineTexts(UiRecorder::Lines::Notes); }
    QStringList boxes() const { return m_ui.boxTexts(); }

    UiRecorder m_ui;
    QTemporaryDir m_dir;
    // Path without its suffix, which askSavePath appends.
    QString m_savePath;
    // Owns the one view shown at a time.
    std::unique_ptr<QWidget> m_widget;
};

// Before the read only Read is offered; Save follows once there are rows to write. The clear at
// the end must empty the grid, the count and the relay's own event.log.
TEST_F(RecordViewsTest, EventViewReadsSortsSavesAndClears)
{
    open(6);
    auto* view = show<CKVZEventView>();
    EXPECT_FALSE(enabled(*view, cmd::FileSave));
    EXPECT_TRUE(enabled(*view, cmd::Read));
    EXPECT_FALSE(enabled(*view, cmd::Report));

    ASSERT_TRUE(view->OnCmdMsg(cmd::Read, nullptr));
    CMySuperGrid* grid = view->Panel()->Grid();
    ASSERT_EQ(grid->topLevelItemCount(), 5);
    EXPECT_EQ(grid->topLevelItem(0)->text(2), "Group Change 1 to 2");
    EXPECT_EQ(grid->topLevelItem(2)->childCount(), 1);
    EXPECT_EQ(view->Panel()->CountEdit()->text(), "5");
    EXPECT_TRUE(enabled(*view, cmd::FileSave));

    // The first click on "Time" sorts descending; the flags of the fault grid stay.
    grid->OnColumnClick(1);
    EXPECT_FALSE(m_app->SortAscending()[1]);
    // A click on column 0 of the fault grid changes flag 3, as the fault view test shows, so flag
    // 4 belongs to its column 1. A click on column 1 here may change flag 1 only.
    EXPECT_TRUE(m_app->SortAscending()[4]);
    EXPECT_EQ(grid->topLevelItem(0)->text(1), "2026/03/14 11:40:05.007");
    EXPECT_EQ(grid->topLevelItem(4)->text(1), "2026/03/14 09:26:53.100");
    grid->OnColumnClick(1);
    EXPECT_EQ(grid->topLevelItem(0)->text(1), "2026/03/14 09:26:53.100");

    m_savePath = m_dir.filePath("events");
    // One Save writes two files: the chosen name, and a second one with "_Sort" put before the
    // suffix.
    view->OnCmdMsg(cmd::FileSave, nullptr);
    EXPECT_TRUE(readAll(m_dir.filePath("events.txt")).contains("Group Change 1 to 2"));
    EXPECT_TRUE(readAll(m_dir.filePath("events_Sort.txt")).startsWith(QByteArray(117, '-')));

    view->Panel()->ClearButton()->click();
    EXPECT_EQ(grid->topLevelItemCount(), 0);
    EXPECT_EQ(view->Panel()->CountEdit()->text(), "0");
    EXPECT_FALSE(m_relay.file("event.log"));
}

TEST_F(RecordViewsTest, WaveformViewSavesTheSelectedRecordAndStartsOndrix)
{
    open(42);
    const QString standIn = m_dir.filePath("ondrix.sh");
    QFile script(standIn);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The script stands in for the external program and records its first argument. It writes to a
    // .tmp file and renames it, so the .arg file appears complete and the wait below cannot read
    // half a path. printf adds no newline, which keeps the comparison exact.
    script.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.arg\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SetOndrixProgramPath(standIn);

    auto* view = show<CKVZWaveformView>();
    ASSERT_TRUE(view->ReadWaveformList());
    QTreeWidget* list = view->Panel()->List();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(1)->text(2), "External Trigger");
    EXPECT_FALSE(enabled(*view, cmd::FileSave));

    // Save depends on the selection here, not on the rows alone: three rows are listed, yet it
    // stays disabled until one is selected.
    list->topLevelItem(1)->setSelected(true);
    EXPECT_EQ(view->Panel()->SelectedRow(), 1);
    ASSERT_TRUE(enabled(*view, cmd::FileSave));
    m_savePath = m_dir.filePath("rec");
    view->OnCmdMsg(cmd::FileSave, nullptr);
    // Rows count from 0 and relay files from 1, so selected row 1 is wave_2. Its .cfg and .dat are
    // both saved under the chosen name.
    EXPECT_EQ(readAll(m_dir.filePath("rec.cfg")), relayFile("wave_2.cfg"));
    EXPECT_EQ(readAll(m_dir.filePath("rec.dat")), relayFile("wave_2.dat"));
    EXPECT_EQ(readAll(m_dir.filePath("config/Zentrova/datfile.ini")), m_dir.filePath("rec.dat").toUtf8());
    // The script runs as a process of its own and may finish after the command returns, hence the
    // wait of up to 20 seconds.
    ASSERT_TRUE(kvztest::waitFor([&] { return QFileInfo::exists(standIn + ".arg"); }, 20000));
    EXPECT_EQ(readAll(standIn + ".arg"), m_dir.filePath("rec.dat").toUtf8());

    // The rows go with the clear, and with them the selection.
    view->Panel()->ClearButton()->click();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(view->Panel()->SelectedRow(), -1);
    EXPECT_FALSE(enabled(*view, cmd::FileSave));
    EXPECT_TRUE(boxes().contains("Wave Clear Success!"));
}

TEST_F(RecordViewsTest, FaultViewReadsWhereTheModelHasAReport)
{
    open(42);
    auto* view = show<CKVZFaultView>();
    EXPECT_TRUE(enabled(*view, cmd::Read));
    // Unlike the event view, this one offers Save before its first read; only a failed read takes
    // it away, as FaultViewAfterAFailedRead checks.
    EXPECT_TRUE(enabled(*view, cmd::FileSave));
    ASSERT_TRUE(view->ReadFaults());
    CMySuperGrid* grid = view->Panel()->Grid();
    ASSERT_EQ(grid->topLevelItemCount(), 50);
    EXPECT_EQ(grid->topLevelItem(1)->text(3), "50N_1, 49, 46, INRUSH");
    EXPECT_EQ(grid->headerItem()->text(3), "Protection");

    // Sorting a fault column uses the fault grid's flags.
    grid->OnColumnClick(0);
    EXPECT_FALSE(m_app->SortAscending()[3]);
    // The first click turns the flag to descending, so the highest of the 50 record numbers comes
    // to the top.
    EXPECT_EQ(grid->topLevelItem(0)->text(0), "50");
}

TEST_F(RecordViewsTest, FaultViewOfAModelWithoutAReportOffersNoRead)
{
    open(6);
    auto* view = show<CKVZFaultView>();
    EXPECT_FALSE(enabled(*view, cmd::Read));
}

TEST_F(RecordViewsTest, DataLoggerPageReadsStopsAndClears)
{
    open(14);
    CPropertySheet sheet;
    recordsui::CMonitorDataloggerPage page;
    // The page gets its document and services before the sheet creates its window, so both are in
    // place when the page is first shown.
    page.SetDocument(m_doc.get());
    page.SetServices(services());
    sheet.AddPage(&page, QStringLiteral("DATALOGGER"));
    sheet.Create();
    sheet.show();
    ASSERT_TRUE(page.HasWindow());
    ASSERT_TRUE(page.ReadDataLogList());
    ASSERT_EQ(page.Panel()->List()->topLevelItemCount(), 1);
    EXPECT_EQ(page.Panel()->List()->topLevelItem(0)->text(2), "Periodic Log");

    page.Panel()->StopButton()->click();
    EXPECT_TRUE(notes().contains("Command Success \"DataLogging Stop\""));
    page.Panel()->ClearButton()->click();
    EXPECT_EQ(page.Panel()->List()->topLevelItemCount(), 0);
    EXPECT_FALSE(m_relay.file("datalog.dat"));
}

TEST_F(RecordViewsTest, EventPageCountsOnActivationAndSortsByItsHostsFlags)
{
    open(42);
    CPropertySheet sheet;
    recordsui::CMonitorEventPage page;
    page.SetDocument(m_doc.get());
    page.SetServices(services());
    sheet.AddPage(&page, QStringLiteral("EVENT"));
    sheet.Create();
    sheet.show();
    ASSERT_TRUE(page.HasWindow());
    // Nothing here asks for the count; activation of the page fetches it. It may arrive after
    // show() returns, so the test waits for it before it starts a read of its own.
    EXPECT_TRUE(kvztest::waitFor([&] { return page.Panel()->CountEdit()->text() == "5"; }));
    ASSERT_TRUE(page.ReadEvents());
    EXPECT_EQ(page.Panel()->Grid()->topLevelItemCount(), 5);
    page.Panel()->Grid()->OnColumnClick(1);
    EXPECT_FALSE(m_app->SortAscending()[1]);
    EXPECT_TRUE(m_app->SortAscending()[4]);
}

// These pages are never added to a sheet, so they have no window and get the document as an
// argument. Their results must show up as notes, and neither the checks nor the clears may open a
// box.
TEST_F(RecordViewsTest, WindowlessPagesServeTheProductionTest)
{
    open(6);
    m_state.m_bProductionMode = true;
    // Taken from today's date, so the records lie in the current year whenever the test runs.
    const std::string year = std::to_string(QDate::currentDate().year());
    const std::string wave = year + "/01/02,10:11:12.345,Trip,384\n";
    const std::string list = wave + wave;
    m_relay.putFile("wave_1.lst", CByteArray(list.begin(), list.end()));
    m_relay.putFile("event.log", sim::eventLog({"1," + year + "/01/02,10:11:12.345,Power On\n"}));

    recordsui::CMonitorWavePage wavePage;
    wavePage.SetServices(services());
    EXPECT_TRUE(wavePage.CheckWaveforms(m_doc.get()));
    // The list holds the same line twice, and the second is noted with its number in front. The
    // commas between date, time, cause and last field become three blanks:
    // "/01/02,10:11:12.345,Trip,384" ends as "/01/02   10:11:12.345   Trip   384".
    EXPECT_TRUE(notes().contains(QString::fromStdString("2 : " + year + "/01/02   10:11:12.345   Trip   384")));
    EXPECT_TRUE(wavePage.ClearWaveforms());
    EXPECT_FALSE(m_relay.file("wave_1.lst"));

    recordsui::CMonitorEventPage eventPage;
    eventPage.SetServices(services());
    EXPECT_TRUE(eventPage.CheckEvents(m_doc.get()));
    EXPECT_TRUE(eventPage.ClearEvents());
    EXPECT_FALSE(m_relay.file("event.log"));
    EXPECT_TRUE(boxes().isEmpty());
}

// A result box never covers rows that are not shown yet, and a box after a
// job comes once its wait is over.
TEST_F(RecordViewsTest, ResultsAreShownBeforeTheirBox)
{
    open(14);
    std::function<int()> shownRows;
    QStringList seen;
    // Called at the moment a box would open, so it catches the state the user would see behind it.
    // "EventRead SUCCESS | 5" means that five rows were shown and the link was idle; a box that
    // came too early would give "| 0" or end in " busy".
    m_ui.answerWith([&](const QString& text, ui::Icon, ui::Buttons) {
        seen << QStringLiteral("%1 | %2%3").arg(text).arg(shownRows ? shownRows() : -1)
                    .arg(m_app->m_link.IsBusy() ? QStringLiteral(" busy") : QString());
        return int(ui::IdOk);
    });

    auto* events = show<CKVZEventView>();
    shownRows = [events] { return events->Panel()->Grid()->topLevelItemCount(); };
    ASSERT_TRUE(events->ReadEvents());
    EXPECT_EQ(seen, QStringList{"EventRead SUCCESS | 5"});

    seen.clear();
    // This show() deletes the event view that shownRows still points to. The function must be set
    // to the new view before the next box asks for a row count.
    auto* waves = show<CKVZWaveformView>();
    shownRows = [waves] { return waves->Panel()->List()->topLevelItemCount(); };
    ASSERT_TRUE(waves->ReadWaveformList());
    ASSERT_EQ(waves->Panel()->List()->topLevelItemCount(), 3);
    waves->Panel()->ClearButton()->click();
    ASSERT_EQ(seen.size(), 2);  // the question, then the result
    EXPECT_EQ(seen[1], "Wave Clear Success! | 0");

    seen.clear();
    auto* log = show<CKVZDataLoggerView>();
    shownRows = [log] { return log->Panel()->List()->topLevelItemCount(); };
    ASSERT_TRUE(log->Panel()->ReadDataLogList());
    log->Panel()->ClearButton()->click();
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1], "DataLogger clear! | 0");
}

// After a failed read the fault view offers no Save that would write the
// header alone, and the failure box comes after the read's wait.
TEST_F(RecordViewsTest, FaultViewAfterAFailedRead)
{
    open(42);
    m_state.m_bStopOnError = true;
    QStringList seen;
    m_ui.answerWith([&](const QString& text, ui::Icon, ui::Buttons) {
        seen << text + (m_app->m_link.IsBusy() ? QStringLiteral(" busy") : QString());
        return int(ui::IdOk);
    });
    auto* view = show<CKVZFaultView>();
    // Function 4 on registers 20000 to 20799 is answered with an exception. The link itself stays
    // up, so the same view can read again once the faults are cleared.
    m_relay.addFault({.kind = sim::FaultKind::Exception, .function = 4, .first = 20000, .last = 20799});
    EXPECT_FALSE(view->ReadFaults());
    EXPECT_EQ(seen, QStringList{"Setting Read Fail!"});
    EXPECT_FALSE(enabled(*view, cmd::FileSave));
    m_savePath = m_dir.filePath("faults");
    // Sends the command although it is disabled. The save path is set, so the absent file shows
    // that the view refused to write, not that it had no name to write to.
    view->OnCmdMsg(cmd::FileSave, nullptr);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath("faults.txt")));

    // A good read offers it again.
    m_relay.clearFaults();
    ASSERT_TRUE(view->ReadFaults());
    EXPECT_TRUE(enabled(*view, cmd::FileSave));
}

// A relay access that notes on which thread each call comes and, outside
// the file window (a transfer runs under a job of its own, inside the
// sequence's), in which job. The fetcher notes the job it is called in.
class JobNotingAccess : public RelayAccess {
public:
    // Keeps references only, so the wrapped access and the link must outlive this object.
    JobNotingAccess(RelayAccess& inner, const CRelayLink& link) : m_inner(inner), m_link(link) {}

    bool ReadRegisters(int start, int count, CWordArray& out, int outOffset) override
    {
        Note(start);
        return m_inner.ReadRegisters(start, count, out, outOffset);
    }
    bool WriteRegisters(int start, int count, const CWordArray& in, int inOffset) override
    {
        Note(start);
        return m_inner.WriteRegisters(start, count, in, inOffset);
    }
    bool WriteSingleRegister(int reg, std::uint16_t value) override
    {
        Note(reg);
        return m_inner.WriteSingleRegister(reg, value);
    }

    // Called before each sequence, so that counts and jobs of the one before do not mix in.
    void Clear()
    {
        std::lock_guard g(m_mutex);
        m_onLink = m_offLink = 0;
        m_jobs.clear();
    }
    int OnLink() const
    {
        std::lock_guard g(m_mutex);
        return m_onLink;
    }
    int OffLink() const
    {
        std::lock_guard g(m_mutex);
        return m_offLink;
    }
    // The jobs noted; none outside a job.
    std::set<const CJob*> Jobs() const
    {
        std::lock_guard g(m_mutex);
        return m_jobs;
    }
    // A set keeps one entry for each job however many exchanges it makes. A call outside a job
    // adds a null pointer, which the test looks for. The pointers serve as identities and are
    // never dereferenced.
    void NoteJob()
    {
        std::lock_guard g(m_mutex);
        m_jobs.insert(CJob::Current());
    }

private:
    // The inner block must end before NoteJob(), which locks the same mutex; std::mutex is not
    // recursive, so holding it across that call would deadlock.
    void Note(int reg)
    {
        {
            std::lock_guard g(m_mutex);
            ++(m_link.IsLinkThread() ? m_onLink : m_offLink);
        }
        // Registers from the name register up to the end of the chunk registers form the file
        // window. Exchanges there count by thread but not by job, because a transfer has its own
        // job and would make every sequence with a file look like two.
        if (reg < modfile::kNameRegister || reg >= modfile::kChunkRegister + modfile::kChunkRegisters)
            NoteJob();
    }

    RelayAccess& m_inner;
    const CRelayLink& m_link;
    // Exchanges are noted on the link thread while the test reads the results on its own. It is
    // mutable so that the const getters can lock it.
    mutable std::mutex m_mutex;
    int m_onLink = 0;
    int m_offLink = 0;
    std::set<const CJob*> m_jobs;
};

// Every record sequence is one job on the relay link, and the GUI thread
// makes no exchange itself, not even for the relay files.
TEST_F(RecordViewsTest, EverySequenceIsOneJobOnTheLink)
{
    open(42);
    SetOndrixProgramPath(QStringLiteral("/bin/true"));
    JobNotingAccess access(m_app->m_link.Access(), m_app->m_link);
    recordsui::PanelServices s = services();
    s.relay = &access;
    // Notes the job of the calling sequence, then transfers through the same noting access, so the
    // exchanges of the file are also checked for their thread.
    s.fetch = [&access](const QString& remote, const QString& local) {
        access.NoteJob();
        return CFileTransferDlg::Transfer(CModFile::FromRelay, remote, local, access) == ui::IdOk;
    };
    m_savePath = m_dir.filePath("rec");
    // A sequence passes if one job was noted, that job is not null, and its exchanges all ran on
    // the link thread. A single exchange outside a job would add a null pointer and fail the
    // check, even with the rest in one job.
    const auto oneJob = [&](const char* what, const std::function<bool()>& sequence) {
        SCOPED_TRACE(what);
        access.Clear();
        EXPECT_TRUE(sequence());
        const std::set<const CJob*> jobs = access.Jobs();
        EXPECT_EQ(jobs.size(), 1u);
        EXPECT_FALSE(jobs.count(nullptr));
        EXPECT_GT(access.OnLink(), 0);
        EXPECT_EQ(access.OffLink(), 0);
    };

    auto* events = show<CKVZEventView>(s);
    // Takes out the pause in the clear, which would only lengthen the test.
    events->Panel()->Records().m_nClearPauseMs = 0;
    oneJob("event read", [&] { return events->ReadEvents(); });
    oneJob("event count", [&] { return events->Panel()->ReadEventCount(); });
    oneJob("event clear", [&] { return events->Panel()->ClearEvents(); });
    EXPECT_EQ(events->Panel()->CountEdit()->text(), "0");

    auto* faults = show<CKVZFaultView>(s);
    oneJob("fault read", [&] { return faults->ReadFaults(); });
    EXPECT_EQ(faults->Panel()->Grid()->topLevelItemCount(), 50);

    auto* waves = show<CKVZWaveformView>(s);
    oneJob("waveform list", [&] { return waves->ReadWaveformList(); });
    oneJob("waveform count", [&] { return waves->Panel()->ReadWaveformCount(); });
    // The save works on the selected row, so one must be selected first. Row 1 is again wave_2.
    waves->Panel()->List()->topLevelItem(1)->setSelected(true);
    oneJob("waveform save", [&] { return waves->Panel()->Records().SaveWaveform(m_savePath + ".dat"); });
    EXPECT_EQ(readAll(m_dir.filePath("rec.dat")), relayFile("wave_2.dat"));
    oneJob("waveform clear", [&] { return waves->Panel()->ClearWaveforms(); });
    EXPECT_EQ(waves->Panel()->List()->topLevelItemCount(), 0);

    auto* log = show<CKVZDataLoggerView>(s);
    oneJob("data-logger list", [&] { return log->Panel()->ReadDataLogList(); });
    log->Panel()->List()->topLevelItem(0)->setSelected(true);
    oneJob("data-logger save", [&] { return log->Panel()->Records().SaveDataLog(m_dir.filePath("dl.dat")); });
    EXPECT_EQ(readAll(m_dir.filePath("dl.dat")), relayFile("datalog.dat"));
    oneJob("data-logging stop", [&] { return log->Panel()->StopDataLogging(); });
    oneJob("data-logger clear", [&] { return log->Panel()->ClearDataLog(); });
    EXPECT_EQ(log->Panel()->List()->topLevelItemCount(), 0);
}

// Cancel in the File Transfer window stops that file only: the save says
// the file did not arrive, the saved pair stays, and the link goes on.
TEST_F(RecordViewsTest, CancelInTheTransferWindowStopsThatFile)
{
    open(14);
    // 9920 bytes in a pattern that starts 5, 18, 31. Together with the delay of 20 ms on register
    // 60600 this keeps the transfer running long enough to be cancelled.
    CByteArray big(248 * 40);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = std::uint8_t(i * 13 + 5);
    m_relay.putFile("datalog.dat", big);
    sim::Fault slow;
    slow.kind = sim::FaultKind::Delay;
    slow.delayMs = 20;
    slow.first = slow.last = 60600;
    m_relay.addFault(slow);
    // An earlier file under the target name, to show that a cancelled save does not replace it.
    QFile old(m_dir.filePath("dl.dat"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    auto* view = show<CKVZDataLoggerView>();
    ASSERT_TRUE(view->Panel()->ReadDataLogList());
    view->Panel()->List()->topLevelItem(0)->setSelected(true);
    // Cancel once the data file has shown some progress.
    QTimer watch;
    bool cancelled = false;
    // SaveDataLog() returns only when the transfer is over, so the cancel has to come from a timer
    // that fires while it waits. The remote name is compared so that the window of another file is
    // left alone, and the button must be enabled because click() does nothing on a disabled one.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dlg = qobject_cast<CFileTransferDlg*>(w);
            if (dlg && dlg->isVisible() && dlg->m_strRemoteName == "datalog.dat" && dlg->ProgressBar()->value() > 0 &&
                dlg->CancelButton()->isEnabled()) {
                dlg->CancelButton()->click();
                cancelled = true;
            }
        }
    });
    watch.start(5);
    // Drops what the list read recorded, so the checks below see the lines and boxes of the save
    // alone.
    m_ui.clear();
    m_savePath = m_dir.filePath("dl");
    view->Panel()->SaveDataLog();
    watch.stop();
    EXPECT_TRUE(cancelled);
    // An exchange that the cancel cut short says so.
    QStringList errors = m_ui.lineTexts(UiRecorder::Lines::Errors);
    // Whether the cancel falls inside an exchange depends on timing, so this line may or may not
    // be there and is removed before the comparison.
    errors.removeAll(QStringLiteral("CANCELLED"));
    EXPECT_EQ(errors, QStringList{"ERROR : File Not Save! datalog.dat did not arrive from the relay."});
    EXPECT_TRUE(boxes().isEmpty());
    EXPECT_EQ(readAll(m_dir.filePath("dl.dat")), "old");
    // The cancelled transfer must also close its file on the relay.
    EXPECT_EQ(m_relay.openFileName(), "");

    m_relay.clearFaults();
    EXPECT_TRUE(view->Panel()->ReadDataLogList());
    EXPECT_EQ(view->Panel()->List()->topLevelItemCount(), 1);
}

// A relay file that stops early inside a sequence: the transfer's line and
// box come first, then the failed read.
TEST_F(RecordViewsTest, ABrokenTransferIsReportedBeforeTheFailedRead)
{
    open(42);
    sim::Fault lie;
    lie.kind = sim::FaultKind::AlterReply;
    lie.first = lie.last = modfile::kSizeRegister;
    lie.alterPdu = [](CByteArray& pdu) { pdu[3] = 0x10; };  // 4 KiB more than the file holds
    m_relay.addFault(lie);
    auto* view = show<CKVZEventView>();
    m_ui.clear();
    EXPECT_FALSE(view->ReadEvents());
    // One read gives both lines, the transfer's first and the sequence's second, but only one box.
    // The first is compared by its beginning, since the rest tells how far the transfer got.
    const QStringList errors = m_ui.lineTexts(UiRecorder::Lines::Errors);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith("event.log: the transfer failed after ")) << errors[0].toStdString();
    EXPECT_EQ(errors[1], "EventRead Fail");
    EXPECT_EQ(boxes(), QStringList{"Communication Error!"});
}

} // namespace

/*
 * Drives the complete application against a simulated relay and prints, for each operation a user
 * would start, its duration and the longest stall of the GUI thread. One Program object builds the
 * relay, the application, the document template and the main window, and replaces the log and box
 * hooks so that no question waits for a user. A case typically clears the collected reports, runs
 * its work under measure() and prints the figures with what the hooks gathered. The TCP part
 * connects first, because the downloads, the monitor polling and the production run all use that
 * connection; the serial part only connects and disconnects. The links work on the relay inside
 * Program, so Program has to outlive them.
 */
#include "ProgramCases.h"

#include "StallMeter.h"

#include "appcore/AutoPortSearch.h"
#include "appcore/KVZSetApp.h"
#include "doctemplate/DocTemplate.h"
#include "framework/CommandIds.h"
#include "app/shell/AppCommands.h"
#include "app/shell/KVZSetDocument.h"
#include "app/shell/MainFrame.h"
#include "app/shell/UiHooks.h"
#include "comm/LinkPoller.h"
#include "common/HandOverFile.h"
#include "common/UserMessages.h"
#include "factory/ui/FactoryViews.h"
#include "factory/ui/ProductionView.h"
#include "model/KVZSetDoc.h"
#include "monitor/ui/KVZMonitorView.h"
#include "monitor/ui/MonitorPages.h"
#include "records/ui/RecordGrid.h"
#include "records/ui/RecordViews.h"
#include "settings/ui/SettingViewClass.h"
#include "sim/SimLinks.h"
#include "sim/SimRelay.h"
#include "sim/model/SimFactory.h"
#include "sim/model/SimModelImage.h"
#include "sim/model/SimMonitor.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace guistall {

namespace {

// Pause on the GUI thread between two waveform downloads, so that polls
// find the link free now and then.
constexpr int kDownloadGapMs = 100;
// Time a view just opened gets to lay itself out and paint.
constexpr int kSettleMs = 300;

// A user who goes on: Yes and OK; Retry is declined.
int goOn(ui::Buttons buttons)
{
    // Answering Retry could bring the same question back without end in an unattended run, so that
    // box gets Cancel.
    switch (buttons) {
    case ui::Buttons::YesNo:
    case ui::Buttons::YesNoCancel:
        return ui::IdYes;
    case ui::Buttons::RetryCancel:
        return ui::IdCancel;
    case ui::Buttons::Ok:
    case ui::Buttons::OkCancel:
        break;
    }
    return ui::IdOk;
}

// One poller's counts.
struct PollCounts {
    // countsOf() fills this struct by position, so the order of the two fields must match the
    // order there.
    int skipped = 0;
    int polls = 0;
};
PollCounts countsOf(const CLinkPoller& p)
{
    return {p.Skipped(), p.Polls()};
}

// Owns the simulated relay and the program under test. It changes process-wide state (hooks,
// document template pointer, record services, port lister, Ondrix path), which the destructor
// resets, so only one instance may exist at a time.
class Program {
public:
    // The order matters: the settings location and hooks are in place before the application
    // object loads its settings, the relay is complete before anything can connect, and the window
    // comes last, when the views and commands it can open are registered.
    explicit Program(int deviceCode)
    {
        // Stored settings, the hand-over file and saved records stay in a
        // folder of their own; Ondrix is not started.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        // Has to be set before LoadSettings() below, so that the run neither reads nor changes the
        // settings of the user's own account.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
        SetOndrixProgramPath(QStringLiteral("/bin/true"));

        // Taken before installUiHooks() replaces the hooks; the destructor puts this set back.
        m_saved = ui::hooks();
        installUiHooks();
        ui::Hooks h = ui::hooks();
        // The capture copies the installed log function before h.log is overwritten, so the new
        // hook can pass each line on. The success text is how Connect() learns that the automatic
        // Read has finished; if the program's wording changes, that wait runs into its time limit.
        h.log = [this, log = h.log](const QString& text, bool error) {
            if (text == QLatin1String("Setting Read Success."))
                ++m_reads;
            if (error) {
                // The lock ends with this block, before log() is called: the mutex is not
                // recursive, so a box raised from inside log() would otherwise block on it.
                std::lock_guard lock(m_mutex);
                m_errors << text;
            }
            log(text, error);
        };
        // Unlike the log hook this one does not call the installed function: the text is kept for
        // reports() and the answer comes at once, so no modal dialog opens.
        h.box = [this](const QString& text, ui::Icon, ui::Buttons buttons) {
            std::lock_guard lock(m_mutex);
            m_boxes << text;
            return goOn(buttons);
        };
        ui::setHooks(h);

        m_identity.typeString = model::DeviceCodeToTypeString(deviceCode).toStdString();
        const ModelContext ctx = sim::contextOf(deviceCode, m_identity);
        // Sets up the relay for this model; the two calls after it add what the production run and
        // the monitor views talk to.
        sim::setUpModelRelay(m_relay, ctx, m_identity);
        sim::addFactoryBehaviour(m_relay, ctx);
        sim::addMonitorBehaviour(m_relay, ctx);

        m_app = std::make_unique<CKVZSetApp>();
        m_app->LoadSettings(); // a first start's settings
        m_template = CreateKVZSetDocTemplate(*m_app);
        // A plain pointer to the template that m_template owns; the destructor clears it before
        // the template goes.
        SetKVZSetDocTemplate(m_template.get());
        m_template->SetViewClass(cmd::SettingView, SettingViewClass(*m_template, m_app->Context()));
        m_template->SetViewClass(cmd::MonitorView, MonitorViewClass(*m_template, m_app->Context()));
        // The program's record services; only the save dialog is answered here.
        SetRecordServicesFactory([this](const ViewContext& ctx) {
            recordsui::PanelServices s = recordsui::DefaultServices(ctx.host.SortAscending(), ctx.link);
            // Stands in for the file dialog. The counter gives each save a new name, such as
            // record_1.cfg and then record_2.cfg, and m_lastSave tells SaveFirst() where to look.
            s.askSavePath = [this](const QString&, const QString& suffix) {
                m_lastSave = m_dir.filePath(QStringLiteral("record_%1.%2").arg(++m_saves).arg(suffix));
                return m_lastSave;
            };
            return s;
        });
        InstallRecordViews(*m_template, m_app->Context());
        factory::InstallFactoryViews(*m_template, m_app->Context());
        InstallAppCommands(*m_app);
        m_frame = std::make_unique<CMainFrame>();
        m_frame->show();
        m_frame->UpdateToolbarState();
    }

    // Takes things down in the reverse order of their making: window, template, application. The
    // hooks go back last, because they capture this object and may still be called while those
    // three are being destroyed.
    ~Program()
    {
        CAutoSearch::SetPortLister({});
        m_frame.reset();
        SetKVZSetDocTemplate(nullptr);
        m_template.reset();
        m_app.reset();
        SetRecordServicesFactory({});
        SetOndrixProgramPath({});
        ui::setHooks(m_saved);
    }

    sim::SimRelay& Relay() { return m_relay; }

    // Connect as the toolbar button does, then the automatic Read of the
    // settings that follows it; false when the connect failed.
    bool Connect(const char* what)
    {
        clearReports();
        // Read before OnConnect(), so that a Read that finishes while the connect is still being
        // measured counts too.
        const int reads = m_reads;
        const Figures connect = measure([&] {
            m_frame->OnConnect();
            return m_app->m_link.m_bConnected.load();
        });
        print(what, connect, reports());
        if (!connect.ok)
            return false;
        // Waits up to two minutes while serving events, so the meter sees the Read as a user's
        // window would.
        const Figures read = measure([&] { return waitUntil([&] { return m_reads > reads; }, 120000); });
        // The reports are not cleared in between, so messages from the connect appear on this line
        // again.
        print("  the automatic Read after it", read, reports());
        return read.ok;
    }

    void Disconnect()
    {
        m_frame->OnDisconnect();
        // The condition never holds, so this just serves events for 50 ms and lets work queued by
        // the disconnect run.
        waitUntil([] { return false; }, 50);
    }

    // The result of Connect() is not passed on; a failure shows in the printed line and the later
    // cases still run.
    void ConnectTcp(const sim::SimTcpLink& link)
    {
        m_app->Line().m_bUseTcp = true;
        m_app->Line().m_strTcpAddress = QStringLiteral("127.0.0.1:%1").arg(link.port());
        Connect("connect over TCP");
    }

    void ConnectSerial(const sim::SimSerialLink& link, bool search)
    {
        const QString path = QString::fromStdString(link.devicePath());
        m_app->Line().m_bUseTcp = false;
        // Set on both paths, because the choice would otherwise carry over from the previous
        // connect.
        m_app->m_link.m_bAutoConnect = search;
        if (search) {
            // The configured port has no device; the relay is on the second listed one.
            CAutoSearch::SetPortLister([path] { return QStringList{QStringLiteral("/dev/kvz-no-such-port"), path}; });
            m_app->Line().m_strPortName = QStringLiteral("COM299");
            Connect("connect over RTU, port search");
        } else {
            m_app->Line().m_strPortName = path;
            Connect("connect over RTU, no search");
        }
    }

    // A download of each record kind through its view, as the Read and Save
    // commands run it.
    void RecordDownloads()
    {
        // A view that does not open is skipped after the message from Open(). A download that
        // leaves the grid empty counts as failed, so the simulated relay has to hold at least one
        // record of each kind.
        if (auto* view = Open<CKVZEventView>(cmd::EventView)) {
            clearReports();
            print("event download", measure([&] {
                      return view->ReadEvents() && view->Panel()->Grid()->topLevelItemCount() > 0;
                  }),
                  reports());
        }
        if (auto* view = Open<CKVZFaultView>(cmd::FaultView)) {
            clearReports();
            print("fault download", measure([&] {
                      return view->ReadFaults() && view->Panel()->Grid()->topLevelItemCount() > 0;
                  }),
                  reports());
        }
        if (auto* view = Open<CKVZWaveformView>(cmd::WaveformView)) {
            clearReports();
            print("waveform list and record", measure([&] {
                      // The list comes first, since SaveFirst() picks its record from it; a failed
                      // list read skips the save.
                      return view->ReadWaveformList() &&
                             SaveFirst(*view->Panel(), [&] { view->Panel()->SaveWaveform(); });
                  }),
                  reports());
        }
        if (auto* view = Open<CKVZDataLoggerView>(cmd::DataLoggerView)) {
            clearReports();
            print("data-logger list and record", measure([&] {
                      return view->Panel()->ReadDataLogList() &&
                          SaveFirst(*view->Panel(), [&] { view->Panel()->SaveDataLog(); });
                  }),
                  reports());
        }
    }

    // The monitor view in front with every poll of its sheet running, while
    // a waveform view (not in front) saves records one after the other.
    void MonitorWhileWaveformsDownload(int seconds)
    {
        auto* monitorView = Open<CKVZMonitorView>(cmd::MonitorView);
        CKVZSetDoc* doc = Document();
        if (!monitorView || !doc)
            return;
        CMonitorSheet& sheet = monitorView->Sheet();
        // Only pages the sheet has get an entry, so the number of pollers depends on the model.
        // The pointers belong to the pages and stay usable only while the monitor view exists.
        std::vector<std::pair<const char*, CLinkPoller*>> pollers;
        if (CMonitorModelPage* page = sheet.ModelPage())
            pollers.push_back({"model page", &page->Poll().Timer()});
        if (CHarmonicPage* page = sheet.HarmonicPage()) {
            // Started by hand, as is the command page's poll below, so that they run although
            // their pages need not be the one shown; both are stopped at the end.
            page->Poll().Activate();
            pollers.push_back({"harmonics", &page->Poll().Timer()});
        }
        if (CMonitorCommandPage* page = sheet.CommandPage()) {
            page->Poll().Activate();
            pollers.push_back({"commands", &page->Poll().Timer()});
        }

        // Built directly instead of through Open(), which would bring it to the front in place of
        // the monitor view. No frame initialises it, hence the explicit OnInitialUpdate().
        CKVZWaveformView wave(m_app->Context(), *doc, RecordServices(m_app->Context()));
        wave.OnInitialUpdate();
        if (!wave.ReadWaveformList()) {
            std::printf("  monitor polling: the waveform list could not be read\n");
            return;
        }
        // The pollers are already running, so only differences count: 12 polls before and 40 after
        // are reported as 28. The entries are in the order of pollers.
        std::vector<PollCounts> before;
        for (const auto& p : pollers)
            before.push_back(countsOf(*p.second));
        clearReports();
        int downloads = 0;
        const Figures f = measure([&] {
            QElapsedTimer span;
            span.start();
            bool ok = true;
            // The time is checked between downloads only, so the span can run over by one download
            // and its pause.
            while (span.elapsed() < qint64(seconds) * 1000) {
                // SaveFirst() stands left of && so that it still runs after an earlier failure;
                // the other way round, one failure would stop the downloads while the loop went on
                // counting them.
                ok = SaveFirst(*wave.Panel(), [&] { wave.Panel()->SaveWaveform(); }) && ok;
                ++downloads;
                waitUntil([] { return false; }, kDownloadGapMs);
            }
            return ok;
        });
        QString note = QStringLiteral("%1 waveforms;").arg(downloads);
        for (std::size_t i = 0; i < pollers.size(); ++i) {
            const PollCounts now = countsOf(*pollers[i].second);
            note += QStringLiteral(" %1 %2 polls, %3 skipped;")
                        .arg(QLatin1String(pollers[i].first))
                        .arg(now.polls - before[i].polls)
                        .arg(now.skipped - before[i].skipped);
        }
        if (!doc->m_bMonitorActive)
            note += QStringLiteral(" the monitor view was not active;");
        const QString more = reports();
        if (!more.isEmpty())
            note += QLatin1Char(' ') + more;
        char what[64];
        std::snprintf(what, sizeof what, "monitor polling %d s, waveforms", seconds);
        print(what, f, note);
        if (CMonitorCommandPage* page = sheet.CommandPage())
            page->Poll().Deactivate();
        if (CHarmonicPage* page = sheet.HarmonicPage())
            page->Poll().Deactivate();
    }

    // The production view of the setup manager runs every step, the setting
    // file being the settings the relay holds.
    void ProductionRun()
    {
        CKVZSetDoc* doc = Document();
        if (!doc)
            return;
        const QString file = m_dir.filePath(QStringLiteral("ship.vxs"));
        // The document is written out to serve as the setting file that the production run works
        // with.
        if (!doc->OnSaveDocument(file)) {
            std::printf("  factory production run: the setting file could not be written\n");
            return;
        }
        m_app->m_strDefaultSettingFile = file;
        // The file and the log-in are set before the production view is opened, so they already
        // hold when it is built.
        m_app->m_bSetupManagerLoggedIn = true;
        auto* view = Open<factory::CProductionView>(cmd::ProductionView);
        if (!view || !view->Logic())
            return;
        factory::ProductionLogic& logic = *view->Logic();
        // The LcdLed flag serves as the sign that the steps are already selected.
        if (!logic.Flag(factory::Step::LcdLed))
            view->SelectAllSteps();
        clearReports();
        const Figures f = measure([&] {
            view->RunTest();
            // Without the second condition a run in which no step was carried out would count as
            // passed.
            return logic.FailedCount() == 0 && logic.Passed() > 0;
        });
        QString note = QStringLiteral("%1 steps passed, %2 failed").arg(logic.Passed()).arg(logic.FailedCount());
        const QString more = reports();
        if (!more.isEmpty())
            note += QStringLiteral("; ") + more;
        print("factory production run", f, note);
        // The setting view in front ends factory mode and its measuring.
        m_frame->SendCommand(cmd::SettingView);
        m_app->m_bSetupManagerLoggedIn = false;
    }

private:
    CKVZSetDoc* Document() const { return KVZSetDocOf(m_template->GetOnlyDocument()); }

    // Returns null when the command is refused or the view in front is of another class, so
    // callers must test the result. The frame's view is not owned by the caller.
    template <class View>
    View* Open(int command)
    {
        View* view = m_frame->SendCommand(command) ? dynamic_cast<View*>(m_frame->GetActiveView()) : nullptr;
        if (!view)
            std::printf("  (the view of command %d did not open)\n", command);
        // Its first paint is the view's, not the case's.
        waitUntil([] { return false; }, kSettleMs);
        return view;
    }

    // Selects the first record of the list and saves it; true when both
    // files of the record arrived.
    template <class Panel>
    bool SaveFirst(Panel& panel, const std::function<void()>& save)
    {
        QTreeWidget* list = panel.List();
        if (list->topLevelItemCount() == 0)
            return false;
        // The row is selected only when it is not already the current one; repeated saves of the
        // same record leave the selection alone.
        if (panel.SelectedRow() != 0)
            list->topLevelItem(0)->setSelected(true);
        // Cleared so that a save that stops before asking for a path is seen as a failure instead
        // of finding the name of the previous one.
        m_lastSave.clear();
        save();
        if (m_lastSave.isEmpty())
            return false;
        // Drops a three-letter suffix but keeps the dot: record_1.cfg becomes "record_1.", to
        // which dat and cfg are added.
        const QString base = m_lastSave.left(m_lastSave.size() - 3);
        const bool ok =
            QFileInfo::exists(base + QStringLiteral("dat")) && QFileInfo::exists(base + QStringLiteral("cfg"));
        // Removed at once, so that a long polling span does not fill the temporary folder.
        QFile::remove(base + QStringLiteral("dat"));
        QFile::remove(base + QStringLiteral("cfg"));
        return ok;
    }

    // Called at the start of a case, so that its line shows only its own messages.
    void clearReports()
    {
        std::lock_guard lock(m_mutex);
        m_errors.clear();
        m_boxes.clear();
    }
    // Error lines and boxes since the last clear, for a case that failed.
    QString reports()
    {
        std::lock_guard lock(m_mutex);
        QStringList parts;
        // Gives, for example, "errors: a | b; boxes: c", and an empty string when nothing was
        // reported.
        if (!m_errors.isEmpty())
            parts << QStringLiteral("errors: ") + m_errors.join(QStringLiteral(" | "));
        if (!m_boxes.isEmpty())
            parts << QStringLiteral("boxes: ") + m_boxes.join(QStringLiteral(" | "));
        return parts.join(QStringLiteral("; "));
    }

    // Declared first and so destroyed last: the folder is removed after everything that may still
    // write into it.
    QTemporaryDir m_dir;
    ui::Hooks m_saved;
    std::mutex m_mutex;
    QStringList m_errors;
    QStringList m_boxes;
    // Atomic, and the two lists above are guarded by m_mutex, so the hooks may be called from a
    // thread other than the GUI thread.
    std::atomic<int> m_reads{0};
    int m_saves = 0;
    QString m_lastSave;
    sim::Identity m_identity;
    sim::SimRelay m_relay{1};
    std::unique_ptr<CKVZSetApp> m_app;
    std::unique_ptr<CSDIMVDocTemplate> m_template;
    std::unique_ptr<CMainFrame> m_frame;
};

} // namespace

void runProgramCases(int deviceCode, int pollSeconds)
{
    Program program(deviceCode);

    std::printf("The program over Modbus TCP on loopback\n");
    // Declared after program and therefore destroyed before it, also on the early returns, so the
    // link never outlasts the relay it serves.
    sim::SimTcpLink tcp(program.Relay());
    if (!tcp.start()) {
        std::printf("  the TCP link did not start\n");
        return;
    }
    program.ConnectTcp(tcp);
    program.RecordDownloads();
    program.MonitorWhileWaveformsDownload(pollSeconds);
    program.ProductionRun();
    // The program lets go of the line before the simulated end is stopped, so the stop is not met
    // as a broken connection.
    program.Disconnect();
    tcp.stop();

    std::printf("\nThe program over Modbus RTU on a pseudo-terminal (19200 baud)\n");
    sim::SimSerialLink rtu(program.Relay(), sim::SerialFraming::Rtu);
    if (!rtu.start()) {
        std::printf("  the pseudo-terminal did not start\n");
        return;
    }
    // The direct connect runs first, giving a figure to compare the port search with on the same
    // pseudo-terminal.
    program.ConnectSerial(rtu, false);
    program.Disconnect();
    program.ConnectSerial(rtu, true);
    program.Disconnect();
    rtu.stop();
}

} // namespace guistall

/*
 * Brings the line to the relay up and down and decides whether the relay found may be used.
 * Connect opens TCP or a serial port, dials if a modem is set, identifies the relay on the link's
 * job thread and then compares it with the loaded file; most failures on the way end in
 * Disconnect. Model data is read into a copy and handed back after the job, so the GUI thread does
 * not see it half written. The connected flag, the probing flag and the auto-connect flag live in
 * the application's link and steer logging and clean-up throughout.
 */
#include "appcore/ConnectionController.h"

#include "appcore/Connection.h"
#include "appcore/KVZSetApp.h"
#include "framework/CommandIds.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/Identification.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <chrono>
#include <thread>

namespace {

// The SGR current layout the relay's firmware uses; the flag as it stands on
// models without SGR.
bool RelaySgrCurrentAsDouble(const CKVZSetApp& app)
{
    // For these models the version decides: 2.00 gives false and 2.10 gives true. Connect stores
    // the answer when no file is loaded, and CheckAfterIdentification compares it with the file's
    // flag otherwise.
    if (app.IsNEVA() || app.m_nDeviceCode == 2 || app.m_nDeviceCode == 3)
        return app.GetFirmwareVersionNumber() >= 2.06;
    return app.m_bSgrCurrentAsDouble;
}

// Marks a probe of a port: its exchanges and failures stay out of the log.
struct ProbingScope {
    std::atomic<bool>& flag;
    explicit ProbingScope(std::atomic<bool>& f) : flag(f) { flag = true; }
    // Clears the flag on every way out of the scope. It sets false rather than the former value,
    // so two scopes on the same flag must not nest.
    ~ProbingScope() { flag = false; }
    ProbingScope(const ProbingScope&) = delete;
    ProbingScope& operator=(const ProbingScope&) = delete;
};

// Identification on the relay link works on a copy of the application's
// model, handed back once when the job has ended: the GUI thread reads the
// model (its idle update) while it waits.
template <typename Identify>
bool identifyOnLink(CKVZSetApp& app, Identify identify)
{
    // Takes only the ModelContext part of the application. The job fills this copy by reference,
    // which is why it may be copied back only after Run has returned.
    ModelContext model = app;
    const bool identified = app.m_link.Run([&](CJob&) { return identify(model); });
    // Done on failure too, so whatever was read before the failing step reaches the application.
    static_cast<ModelContext&>(app) = model;
    return identified;
}

} // namespace

CConnectionController::CConnectionController(CKVZSetApp& app) : m_app(app)
{
    // Set directly rather than through ShowLine, as no view is attached yet.
    m_strConnectionText = DisconnectedText();
    // A line that died under an exchange is closed at once, so the window
    // never shows a dead link as connected.
    m_app.m_link.Access().SetLineLostHandler([this](const QString& reason) {
        // Logged before Disconnect so that the reason stands ahead of the closing messages.
        ui::log(QStringLiteral("<= Connection lost: %1").arg(reason), true);
        Disconnect();
    });
}

void CConnectionController::ShowLine(Line line, const QString& text)
{
    // The state is stored before the view is called, so a view that asks CurrentLine or
    // ConnectionText gets the new values. The lambda holds line and text by reference and must run
    // before ShowLine returns.
    m_line = line;
    m_strConnectionText = text;
    if (m_view.showLine)
        CallOnThreadOf(QCoreApplication::instance(), [&] { m_view.showLine(line, text); });
}

ModemSettings CConnectionController::ModemSettingsOf() const
{
    ModemSettings s;
    s.initCommand = m_settings.m_strModemInit;
    s.dialCommand = m_settings.m_strDialCommand;
    s.phoneNumber = m_settings.m_strPhoneNumber;
    s.hangUpCommand = m_settings.m_strHangUpCommand;
    s.responseTime = m_settings.m_nModemResponseTime;
    return s;
}

// The modem's waits end early once the job is cancelled.
ModemSleep CConnectionController::CancellableSleep() const
{
    // The sleep function is captured by value, so the result does not depend on this object. The
    // job is looked up at each wait, and cancelling is noticed before a wait begins: a sleep
    // already running lasts its full time.
    return [sleep = m_modemSleep](int ms) {
        const CJob* job = CJob::Current();
        if (job && job->IsCancelled())
            return;
        if (sleep)
            sleep(ms);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    };
}

bool CConnectionController::OpenSerialLine(CKVZSetApp& app, const QString& portName, int baud,
                                           std::uint32_t timeoutMs)
{
    // A modem line does not use RTU framing. The application's mode is updated below only after
    // the port has opened, so a failed open leaves the setting as it was.
    const bool rtu = !app.Line().m_bUseModem;
    SerialLine line;
    line.portName = portName;
    line.baud = baud;
    line.times = CommLineTimes{rtu, std::uint32_t(app.Line().m_nCharInterval), std::uint32_t(app.Line().m_nCharTimeout)};
    line.timeoutMs = timeoutMs;
    if (!app.m_link.OpenSerial(line))
        return false;
    app.Line().m_bRtuMode = rtu;
    return true;
}

bool CConnectionController::ProbeSerialLine(CKVZSetApp& app, const QString& portName, int baud,
                                            std::uint32_t timeoutMs, ModelContext& model)
{
    // On success the port stays open and marked connected for the search to use. On failure the
    // probe closes it again, so the next port starts from a closed line.
    if (!OpenSerialLine(app, portName, baud, timeoutMs))
        return false;
    const ProbingScope probing(app.m_link.m_bProbing);
    app.m_link.m_bConnected = true;
    // The application's flags as they stand; a failed CT read drops only
    // this probe's connection.
    DocumentState host;
    host.m_bProbing = true;
    host.m_bDocumentLoaded = app.m_bDocumentLoaded;
    host.m_bShowMessageBoxes = app.m_autoRun.m_bShowMessageBoxes;
    host.m_bAutoConnect = true;
    host.m_bProductionMode = app.m_bProductionMode;
    host.m_bStopOnError = app.m_bStopOnError;
    host.m_bConnected = true;
    host.m_nLanguage = app.m_nLanguage;
    // The flag is tested after the verification because that step may clear it in host: a device
    // type alone is not enough if the connection was dropped on the way.
    if (model::VerifyDeviceType(model, host, app.m_link.Access()) && host.m_bConnected)
        return true;
    app.m_link.m_bConnected = false;
    app.m_link.CloseLine();
    return false;
}

std::shared_ptr<CConnectionController::Search> CConnectionController::MakePortSearch(const QString& portName,
                                                                                      int baud)
{
    auto search = std::make_shared<Search>();
    // The search starts from the application's present model and writes to its own copy, so the
    // ports it tries leave the application unchanged until Apply.
    search->model = m_app;
    CKVZSetApp& app = m_app;
    // The search holds its job; the job sees the search only while someone
    // still waits for it.
    const std::weak_ptr<Search> weak = search;
    search->job = MakeJob([&app, weak, portName, baud](CJob& job) {
        const std::shared_ptr<Search> s = weak.lock();
        // Nobody waits any more: the job ends without touching a port. While it runs, s keeps the
        // search alive, so result and model stay valid even if the waiting side lets go.
        if (!s)
            return false;
        // The port and the rate travel as texts, such as "COM3" and "19200"; the two numeric
        // progress values are unused and stay 0.
        const auto progress = [&job](const QString& port, int rate) {
            job.ReportProgress(0, 0, {port, QString::number(rate)});
        };
        s->result = CAutoSearch::Run(app, portName, baud, job.CancelFlag(), progress, s->model);
        return s->result.outcome == PortSearchResult::Found;
    });
    return search;
}

std::shared_ptr<CConnectionController::Search> CConnectionController::StartPortSearch(const QString& portName,
                                                                                      int baud)
{
    std::shared_ptr<Search> search = MakePortSearch(portName, baud);
    // Returns without waiting. The caller must keep the returned pointer, since the job holds it
    // weakly and does nothing once it is gone, and must call Apply itself after the job has ended.
    m_app.m_link.Post(search->job);
    return search;
}

bool CConnectionController::OpenSerialPort()
{
    ui::log(ui::str(txt::SerialPortInit));
    if (!IsOpenablePortName(m_settings.m_strPortName))
        return false;
    if (m_app.m_link.m_bAutoConnect) {
        // The search dialog posts the job once it listens to its progress.
        const std::shared_ptr<Search> search = MakePortSearch(m_settings.m_strPortName, m_settings.m_nBaudRate);
        if (m_view.showPortSearch && IsGuiThread())
            m_view.showPortSearch(search, m_settings.m_strPortName, m_settings.m_nBaudRate);
        m_app.m_link.Post(search->job);
        AwaitJob(*search->job);
        // The job has ended here, so result and model can be read without a race. Apply is called
        // for every outcome, before the outcome decides what is returned.
        CAutoSearch::Apply(m_app, search->result, search->model);
        // A search that found no relay fails like a cancelled one.
        if (search->result.outcome == PortSearchResult::Found)
            return true;
        ui::log(search->result.outcome == PortSearchResult::Cancelled
                    ? QStringLiteral("<= Port search cancelled.")
                    : QStringLiteral("<= No relay answered on any port."),
                true);
        return false;
    }
    return OpenAndProbe(m_settings.m_strPortName, m_settings.m_nBaudRate, 3000);
}

bool CConnectionController::OpenAndProbe(const QString& portName, int baud, std::uint32_t timeoutMs)
{
    CKVZSetApp& app = m_app;
    // With the search off, an open port is enough here and Connect identifies the relay later.
    // With it on, the device type must also be read, and failing that closes the line again.
    const bool search = app.m_link.m_bAutoConnect;
    const bool opened = app.m_link.Run([&](CJob&) { return OpenSerialLine(app, portName, baud, timeoutMs); });
    if (!opened) {
        if (!search)
            ui::log(ui::str(txt::SerialPortInitFail), true);
        return false;
    }
    if (!search) {
        ui::log(SerialOpenedLogText(portName, baud));
        return true;
    }
    app.m_link.m_bConnected = true;
    // Unlike ProbeSerialLine, the application itself is the host here, so a dropped connection is
    // the application's own.
    if (identifyOnLink(app, [&](ModelContext& model) {
            const ProbingScope probing(app.m_link.m_bProbing);
            return model::VerifyDeviceType(model, app, app.m_link.Access());
        }))
        return true;
    Disconnect();
    return false;
}

bool CConnectionController::ConnectTcp()
{
    CKVZSetApp& app = m_app;
    const std::optional<TcpAddress> address = ParseTcpAddress(app.Line().m_strTcpAddress);
    // An address that does not parse stops the condition before a socket is opened. A negative
    // time-out such as -5 becomes 0 instead of a huge unsigned number.
    const bool connected =
        address && app.m_link.OpenTcp(TcpLine{address->host, address->port,
                                              std::uint32_t(qMax(0, app.Line().m_nTcpResponseTimeout))});
    if (!connected) {
        app.m_link.m_bConnected = false;
        ui::log(QStringLiteral("<= TCP/IP Port initialize Fail. (IP:%1)").arg(m_settings.m_strTcpAddress), true);
        ui::messageBox(ui::str(txt::CommPortInitFail), ui::Icon::Stop);
        return false;
    }
    ShowLine(Line::Tcp, TcpConnectionText(*address));
    return true;
}

bool CConnectionController::DialModem()
{
    const ModemSettings settings = ModemSettingsOf();
    const ModemSleep sleep = CancellableSleep();
    return m_app.m_link.DialModem(settings, sleep);
}

void CConnectionController::HangUpModem(bool quiet)
{
    const ModemSettings settings = ModemSettingsOf();
    const ModemSleep sleep = CancellableSleep();
    m_app.m_link.HangUpModem(settings, quiet, sleep);
}

bool CConnectionController::Identify()
{
    CKVZSetApp& app = m_app;
    return identifyOnLink(app, [&](ModelContext& model) {
        RelayAccess& relay = app.m_link.Access();
        // The reads run in this order within one job, and the first that fails skips the rest.
        return model::VerifyDeviceType(model, app, relay) && model::ReadOptionCode(model, app, relay) &&
               model::ReadMpuVersion(model, app, relay);
    });
}

bool CConnectionController::Connect()
{
    CKVZSetApp& app = m_app;
    // A call left from an earlier connect must be hung up before the modem can dial again.
    if (m_settings.m_bUseModem)
        Disconnect();
    ui::log(ui::str(txt::CommStart));

    const LineOptions options = ParseLineOptions(m_settings.m_strLineOptions);
    if (m_settings.m_bUseTcp) {
        if (!ConnectTcp())
            return false;
    } else {
        if (!OpenSerialPort()) {
            Disconnect();
            ui::messageBox(ui::str(txt::CommPortInitFail), ui::Icon::Stop);
            return false;
        }
        const bool modem = app.Line().m_bUseModem;
        // The values go in as carrier detect, flow control, delay, which is not the order of the
        // stored text: "fCTSRTS=1 fDCD=0 delay=20" passes false, true, 20. This is set before
        // dialling, so the dialogue with the modem already runs under it.
        app.m_link.SetSerialControl(
            SerialControl{options.dcd != 0, options.ctsRts != 0, std::uint32_t(qMax(0, options.delay)), modem});
        if (modem && !DialModem()) {
            Disconnect();
            return false;
        }
    }

    if (m_settings.m_bUseModem)
        ShowLine(Line::Modem,
                 ModemConnectionText(m_settings.m_strPhoneNumber, m_settings.m_strPortName, m_settings.m_nBaudRate));
    else if (!m_settings.m_bUseTcp)
        ShowLine(Line::Serial, SerialConnectionText(m_settings.m_strPortName, m_settings.m_nBaudRate));

    // Remembered before the identification, so the factory view at the end depends on the mode in
    // which the connect began.
    const bool wasProduction = app.m_bProductionMode;
    app.m_link.m_bConnected = true;
    if (!Identify()) {
        // A line lost during the identification has already been closed by the lost-line handler,
        // which clears the flag; a second Disconnect would repeat its messages and, with a modem,
        // reopen the port.
        if (app.m_link.m_bConnected)
            Disconnect();
        return false;
    }
    // Stores the device code and firmware version just read. The checks below may still refuse the
    // relay, but the stored values remain.
    app.SaveSettings();

    if (!app.m_bDocumentLoaded) {
        // The blocks built next must have the layout the file header will record.
        app.m_bSgrCurrentAsDouble = RelaySgrCurrentAsDouble(app);
        app.m_bSuppressNewDocument = false;
        if (m_view.newDocument)
            m_view.newDocument();
    }
    if (m_view.showUnitAddress)
        m_view.showUnitAddress();
    if (!CheckAfterIdentification())
        return false;
    if (wasProduction && m_view.sendCommand)
        m_view.sendCommand(app.IsVANTE()  ? cmd::CalibrationView
                           : app.IsTOVB() ? cmd::ProductionTovbView
                                          : cmd::ProductionView);
    return true;
}

bool CConnectionController::CheckAfterIdentification()
{
    CKVZSetApp& app = m_app;
    // Option "L1" selects language 1 and any other text selects 0.
    if (app.m_bAutoLanguage)
        app.m_nLanguage = app.m_strOptionL == QLatin1String("L1") ? 1 : 0;

    // A loaded file keeps its own layout: a relay that differs is refused.
    if (app.m_bDocumentLoaded && RelaySgrCurrentAsDouble(app) != app.m_bSgrCurrentAsDouble) {
        model::Refuse(app, QStringLiteral("Unable to connect to the relay. (MPU Version is different.)"));
        Disconnect();
        return false;
    }
    if (app.m_bDocumentLoaded) {
        // A temporary model turns the file's version text into a number by the same method as the
        // relay's, so equal texts compare equal without a tolerance.
        ModelContext file;
        file.m_strFirmwareVersion = app.GetFileFirmwareVersion();
        const double fileVersion = file.GetFirmwareVersionNumber();
        const double relayVersion = app.GetFirmwareVersionNumber();
        if (fileVersion != relayVersion) {
            model::Refuse(app, FirmwareMismatchText(fileVersion, relayVersion));
            Disconnect();
            return false;
        }
    }

    const AutoRunSwitches& run = app.m_autoRun;
    const bool automaticRun = run.m_bAutoDownload || run.m_bAutoUpload || run.m_bAutoEvent || run.m_bAutoWaveform ||
                              run.m_bConnectAtStart;
    // An automatic run, started by any of the five switches, does its own work and must not have a
    // Read armed beside it.
    if (!automaticRun && app.m_link.m_bConnected && !app.m_bDocumentLoaded && m_view.startAutoRead)
        m_view.startAutoRead();
    return true;
}

void CConnectionController::Disconnect()
{
    CKVZSetApp& app = m_app;
    // The line kind changes at once, but the old text stays until the closing is done and the last
    // ShowLine replaces it.
    ShowLine(Line::None, m_strConnectionText);
    if (!app.m_link.m_bAutoConnect)
        ui::log(ui::str(txt::Disconnected));
    if (m_settings.m_bUseModem) {
        // The port must be open to hang up; one still open from a failed
        // dial is used as it is.
        const bool open = app.m_link.IsSerialOpen();
        if (!app.m_link.m_bConnected && !open) {
            // The GUI thread may show the port search; a job on the link takes the direct way,
            // which opens the configured port without a dialog.
            if (IsGuiThread())
                OpenSerialPort();
            else
                OpenAndProbe(m_settings.m_strPortName, m_settings.m_nBaudRate, 3000);
        }
        HangUpModem(false);
    }
    if (app.Line().m_bUseTcp)
        app.m_link.DetachLine();
    else
        app.m_link.CloseLine();
    if (!app.m_link.m_bAutoConnect)
        ui::log(ui::str(txt::CloseSerialPort));
    // Cleared after hanging up and closing, because the modem branch above uses the flag to decide
    // whether the port must be reopened.
    app.m_link.m_bConnected = false;
    ShowLine(Line::None, DisconnectedText());
}

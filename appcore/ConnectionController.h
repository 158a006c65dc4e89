#pragma once

#include "appcore/AutoPortSearch.h"
#include "comm/Modem.h"
#include "common/Job.h"
#include "model/ModelContext.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class CKVZSetApp;

// The stored settings of the line to the relay: the serial port, Modbus TCP
// and the modem. Defaults are those before the profile is read.
struct LineSettings {
    QString m_strPortName;                   // "COM%d" or a device path
    int m_nBaudRate = 0;
    bool m_bRtuMode = true;
    QString m_strLineOptions = QStringLiteral("fCTSRTS=0 fDCD=0 delay=50");
    int m_nCharInterval = 1000;              // ms
    int m_nCharTimeout = 5000;               // ms
    bool m_bUseTcp = false;
    QString m_strTcpAddress;
    int m_nTcpResponseTimeout = 0;           // ms
    bool m_bUseModem = false;
    QString m_strPhoneNumber = QStringLiteral("0");
    QString m_strDialCommand = QStringLiteral("ATDT");
    QString m_strHangUpCommand = QStringLiteral("ATH0");
    QString m_strModemInit = QStringLiteral("ATZ");
    int m_nModemResponseTime = 60;
};

// Connect and disconnect without widgets: the line (Modbus TCP, a serial
// cable with or without the port search, a modem), the relay's
// identification, the firmware, language and file-version checks, and the
// disconnect. The main frame, the port search and the automatic runs call
// it; what the window shows goes through View. Every step on the line runs
// as a job on the application's relay link while the caller awaits it.
class CConnectionController {
public:
    enum class Line { None, Serial, Modem, Tcp };

    // The port search over the link: probes the configured port, then the
    // listed ones. The identity it learnt is taken over by Apply once the
    // job has ended.
    struct Search {
        JobPtr job;
        PortSearchResult result;
        ModelContext model;  // the search's copy of the model state
    };

    struct View {
        // The connection pane: the kind of line and its text.
        std::function<void(Line line, const QString& text)> showLine;
        // Shows the port search while its job runs; returns once it ended.
        std::function<void(const std::shared_ptr<Search>& search, const QString& portName, int baud)>
            showPortSearch;
        // After the identification of a relay without a loaded file.
        std::function<void()> newDocument;
        // The unit-address choice shows the application's address.
        std::function<void()> showUnitAddress;
        // Arms the automatic Read.
        std::function<void()> startAutoRead;
        // Runs a command of the window (the factory views after connect).
        std::function<void(int commandId)> sendCommand;
    };

    explicit CConnectionController(CKVZSetApp& app);

    void SetView(View view) { m_view = std::move(view); }
    // The waits of the modem dialogue; empty sleeps for real.
    void SetModemSleep(ModemSleep sleep) { m_modemSleep = std::move(sleep); }

    // The whole connect: true when the relay is connected and identified.
    bool Connect();
    // Closes the line; from the GUI thread or from a job on the link.
    void Disconnect();

    // The serial port the application names, with the port search when it
    // is on; false leaves it closed.
    bool OpenSerialPort();
    // Opens the port and, with the port search on, asks for the device type.
    bool OpenAndProbe(const QString& portName, int baud, std::uint32_t timeoutMs);
    bool ConnectTcp();
    bool DialModem();
    void HangUpModem(bool quiet);

    std::shared_ptr<Search> StartPortSearch(const QString& portName, int baud);
    // The same, not yet posted: the caller posts search->job to the link.
    std::shared_ptr<Search> MakePortSearch(const QString& portName, int baud);

    // The line's settings; the application loads and stores them.
    LineSettings& Settings() { return m_settings; }
    const LineSettings& Settings() const { return m_settings; }

    QString ConnectionText() const { return m_strConnectionText; }
    Line CurrentLine() const { return m_line; }

    // Link thread: opens the serial line N,8,1 with the application's
    // framing and time-outs and attaches it to the Modbus master.
    static bool OpenSerialLine(CKVZSetApp& app, const QString& portName, int baud, std::uint32_t timeoutMs);
    // Link thread: the search's probe of one port into model.
    static bool ProbeSerialLine(CKVZSetApp& app, const QString& portName, int baud, std::uint32_t timeoutMs,
                                ModelContext& model);

private:
    void ShowLine(Line line, const QString& text);
    bool Identify();
    bool CheckAfterIdentification();
    ModemSettings ModemSettingsOf() const;
    ModemSleep CancellableSleep() const;

    CKVZSetApp& m_app;
    LineSettings m_settings;
    View m_view;
    ModemSleep m_modemSleep;
    Line m_line = Line::None;
    QString m_strConnectionText;
};

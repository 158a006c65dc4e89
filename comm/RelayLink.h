#pragma once

#include "comm/CommPort.h"
#include "comm/LocalModbus2.h"
#include "comm/ModbusRelayAccess.h"
#include "comm/Modem.h"
#include "common/Job.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// A serial line to open: N,8,1 at the given speed. times.rtu picks RTU
// framing (a cable), else ASCII (a modem line); timeoutMs is the reply
// time-out on a cable.
struct SerialLine {
    QString portName;
    int baud = 9600;
    CommLineTimes times;
    std::uint32_t timeoutMs = 3000;
};

// A Modbus TCP connection to open. Without waitConnected one poll starts the
// connection and the first exchange completes it; with it the connection
// must be made within the reply time-out.
struct TcpLine {
    std::string host;
    std::uint16_t port = 502;
    std::uint32_t replyTimeoutMs = 1000;
    bool waitConnected = false;
};

// The control options of an open serial line.
struct SerialControl {
    bool dcdCheck = false;
    bool rtsControl = false;
    std::uint32_t errorDelayMs = 0;  // the master's pause after a failure
    bool handshake = false;          // true turns the DCD/CTS handshake on; false leaves it
};

// The line as it stands, for display and checks.
struct LineState {
    bool serialOpen = false;
    bool attached = false;  // the master has a line
    bool tcp = false;       // that line is a TCP connection
    ModbusFramingMode framing = modbus::kAscii;
    std::uint32_t replyTimeoutMs = 0;
    int retries = 0;
};

// The one owner of the relay line: the serial port, the Modbus master on it,
// the connection state and the relay access, with a thread of its own that
// runs queued jobs one after another. Nothing but that thread touches the port, its descriptor or
// its time-outs, so a silent relay never holds up the window.
//
// How a view talks to the relay:
//   JobPtr job = link.Post([&](CJob& j) { return block.ReadFromRelay(link.Access()); });
//   connect(job.get(), &CJob::finished, view, ...);   // or AwaitJob(*job)
// Run(body) posts and awaits in one call: on the GUI thread the window keeps
// painting with user input held, and Cancel (offered by the program's
// waiter) cancels the job. A body may ask the user through ui::messageBox
// or call into the GUI thread with CallOnThreadOf: the GUI thread serves
// such calls while it awaits the job. Every exchange of a cancelled job ends
// at once with kCancelled. A poll uses PostIfIdle, so a tick that finds the
// link busy is skipped rather than queued between the steps of a sequence.
//
// The line is set up through the link's own operations (open, dial, time-outs,
// close); each runs on the link's thread like Run: at once inside a job,
// else as a job the caller awaits.
class CRelayLink {
public:
    CRelayLink();
    // Shuts down.
    ~CRelayLink();
    CRelayLink(const CRelayLink&) = delete;
    CRelayLink& operator=(const CRelayLink&) = delete;
    // Cancels every job, waits for the running one (serving its calls into
    // the GUI thread) and ends the thread; later posts are cancelled at once.
    void Shutdown();

    JobPtr Post(CJob::Body body);
    void Post(const JobPtr& job);
    // Null, and nothing queued, while a job is queued or running.
    JobPtr PostIfIdle(CJob::Body body);
    bool PostIfIdle(const JobPtr& job);
    // Posts the body and waits for it (AwaitJob); on the link thread itself
    // the body runs at once. The body's result.
    bool Run(const CJob::Body& body);

    bool IsBusy() const;
    bool IsLinkThread() const;
    // The running job and every queued one.
    void CancelAll();

    // Opens the serial port and attaches it to the master with the line's
    // framing and time-outs; a port that fails to open is left closed.
    bool OpenSerial(const SerialLine& line);
    // Attaches a TCP connection with TCP framing and the reply time-out;
    // false leaves no connection.
    bool OpenTcp(const TcpLine& line);
    bool DialModem(const ModemSettings& settings, const ModemSleep& sleep = {});
    void HangUpModem(const ModemSettings& settings, bool quiet, const ModemSleep& sleep = {});
    // The port's and the master's time-outs for the open serial line.
    void ApplyTimeouts(const CommLineTimes& times, std::uint32_t timeoutMs);
    void SetSerialControl(const SerialControl& control);
    void SetRetries(int retries);
    void SetReplyTimeout(std::uint32_t ms);
    bool IsSerialOpen();
    LineState State();
    // Closes the serial port and detaches the master.
    void CloseLine();
    // Detaches the master only (a TCP connection is closed); the serial port
    // stays as it is.
    void DetachLine();

    // The relay access for any thread: on the link thread it exchanges at
    // once; on another it runs each call as a job and waits for it.
    CModbusRelayAccess& Access() { return m_access; }

    // The connection state, owned here and read by the access on any thread;
    // written by connect, disconnect and the port search.
    std::atomic<bool> m_bConnected{false};
    std::atomic<bool> m_bAutoConnect{false};  // automatic port search on
    std::atomic<int> m_nUnitAddress{0};       // low 8 bits go out
    // A port search probes a port: its failures stay out of the log.
    std::atomic<bool> m_bProbing{false};

private:
    friend class CModbusRelayAccess;
    friend struct RelayLinkInternals;

    // The line and its master; the link thread only (a job's body).
    CCommPort& Port();
    CLocalModbus2& Modbus();

    void ThreadMain();
    void CheckLinkThread(const char* what) const;

    CCommPort m_port;
    CLocalModbus2 m_modbus{&m_port};
    CModbusRelayAccess m_access{*this};

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<JobPtr> m_queue;
    JobPtr m_running;
    bool m_stop = false;
    bool m_shutDown = false;
    std::thread m_thread;
};


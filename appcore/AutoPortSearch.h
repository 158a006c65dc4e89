#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

class CKVZSetApp;
struct ModelContext;

// The automatic serial-port search of connect, without its dialog: the
// configured port at the configured baud rate first, then every port the
// system lists at each of the search baud rates, until a relay answers.

// Baud rates tried on the listed ports, in this order.
inline constexpr std::array<int, 4> kSearchBaudRates{19200, 38400, 57600, 115200};

// The serial ports the system lists, as port names: "COM%d" where the device
// follows the naming rule of the serial port, else the device path.
QStringList EnumSerialPorts();

struct PortSearchResult {
    enum Outcome {
        Found,      // a relay answered; its port is left open
        NotFound,   // every port and rate tried without an answer
        Cancelled,  // cancel was set when the search ended
    };
    Outcome outcome = NotFound;
    // The port and rate that answered (Found, and Cancelled after a hit on
    // the configured port).
    QString portName;
    int baud = 0;
    bool answered = false;
    // The answer came from a listed port: the application's port settings
    // take it.
    bool fromList = false;
};

class CPortSearch {
public:
    // Opens the port, asks for the relay's device type; true leaves it open.
    using Probe = std::function<bool(const QString& portName, int baud)>;
    // The port and rate about to be tried.
    using Progress = std::function<void(const QString& portName, int baud)>;
    using PortLister = std::function<QStringList()>;

    // Runs the search on the calling thread. cancel is read before each
    // probe; a hit on a listed port clears it, so a cancel pressed during
    // that successful probe is dropped.
    static PortSearchResult Run(const QString& configuredPort, int configuredBaud, const PortLister& listPorts,
                                const Probe& probe, const Progress& progress, std::atomic<bool>& cancel);

    // The port name a listed entry stands for: "COM" and the number after
    // its first three characters, or a device path as it is.
    static QString PortNameOfListEntry(const QString& entry);
};

// The search of connect, run as a job on the relay link while the
// user-interface thread waits in the "Auto Connection" dialog. The job reads
// the relay's identity into a copy of the application's model state, so the
// user-interface thread never sees a half-written model; connect takes the
// identity over once the job has ended.
class CAutoSearch {
public:
    // Ports the search lists after the configured one; the system's serial
    // ports unless replaced (tests list pseudo-terminals).
    static void SetPortLister(CPortSearch::PortLister lister);
    static QStringList ListPorts();

    // Link thread: opens the port N,8,1, installs framing and time-outs on
    // the transport, and asks for the relay's device type into model. True leaves the port
    // open and the connection flag set; otherwise the port is closed.
    static bool TryConnect(CKVZSetApp& app, const QString& portName, int baud, std::uint32_t timeoutMs,
                           ModelContext& model);

    // Link thread: the whole search. A relay that answered keeps its port open with the
    // 3000 ms time-outs of a working connection (unless cancelled).
    static PortSearchResult Run(CKVZSetApp& app, const QString& configuredPort, int configuredBaud,
                                std::atomic<bool>& cancel, const CPortSearch::Progress& progress,
                                ModelContext& model);

    // After a search that found a relay: takes over what the worker learnt,
    // the identity and the port settings of a port found on the list.
    static void Apply(CKVZSetApp& app, const PortSearchResult& result, const ModelContext& model);

    static constexpr std::uint32_t kProbeTimeoutMs = 500;
    static constexpr std::uint32_t kWorkingTimeoutMs = 3000;
};

/*
 * Looks for a serial port and baud rate at which a relay answers. CPortSearch::Run holds the order
 * of tries and the cancel handling and reaches ports only through the callbacks it is given.
 * CAutoSearch::Run supplies them: probes go through the connection controller, and the list comes
 * from the replaceable lister. The probes write the relay's identity to the caller's ModelContext,
 * and Apply then copies it into the application, together with the port if that came from the
 * list.
 */
#include "appcore/AutoPortSearch.h"

#include "appcore/ConnectionController.h"
#include "appcore/KVZSetApp.h"
#include "comm/CommPort.h"
#include "common/Numbers.h"
#include "model/DocumentHost.h"
#include "model/Identification.h"

#include <QSerialPortInfo>

#include <mutex>

namespace {

// Guards g_lister, which one thread may replace while a search on another thread reads it.
std::mutex g_listerMutex;
CPortSearch::PortLister g_lister;

} // namespace

QStringList EnumSerialPorts()
{
    QStringList ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        const QString location = info.systemLocation();
        if (!location.isEmpty())
            ports << ComPortNameOfDevice(location);
    }
    return ports;
}

QString CPortSearch::PortNameOfListEntry(const QString& entry)
{
    if (entry.startsWith(u'/'))
        return entry;
    // The number after the first three characters, read as atoi reads it.
    const long long n = num::leadingInt(entry.mid(3).toStdString());
    // For example "COM12 (USB)" leaves "12 (USB)" and gives "COM12"; the first three characters
    // are dropped without being checked.
    return QStringLiteral("COM%1").arg(n);
}

PortSearchResult CPortSearch::Run(const QString& configuredPort, int configuredBaud, const PortLister& listPorts,
                                  const Probe& probe, const Progress& progress, std::atomic<bool>& cancel)
{
    PortSearchResult r;
    // Reads cancel when the search ends, so a cancel set during a successful probe of the
    // configured port gives Cancelled with answered, portName and baud still filled in.
    const auto end = [&](PortSearchResult::Outcome whenNotCancelled) {
        r.outcome = cancel.load() ? PortSearchResult::Cancelled : whenNotCancelled;
        return r;
    };

    if (progress)
        progress(configuredPort, configuredBaud);
    // With cancel set, end() turns this NotFound into Cancelled.
    if (cancel.load())
        return end(PortSearchResult::NotFound);
    if (probe(configuredPort, configuredBaud)) {
        r.answered = true;
        r.portName = configuredPort;
        r.baud = configuredBaud;
        return end(PortSearchResult::Found);
    }

    const QStringList ports = listPorts ? listPorts() : QStringList();
    // The configured port is not left out of the list, so it may be probed again here. Three
    // listed ports make at most 1 + 3 * 4 = 13 probes in all.
    for (const QString& entry : ports) {
        const QString name = PortNameOfListEntry(entry);
        for (const int baud : kSearchBaudRates) {
            if (cancel.load())
                return end(PortSearchResult::NotFound);
            if (progress)
                progress(name, baud);
            if (probe(name, baud)) {
                r.answered = true;
                r.fromList = true;
                r.portName = name;
                r.baud = baud;
                // Has to come before end(), which would otherwise report Cancelled for a cancel
                // set during this probe.
                cancel = false;
                return end(PortSearchResult::Found);
            }
        }
    }
    return end(PortSearchResult::NotFound);
}

void CAutoSearch::SetPortLister(CPortSearch::PortLister lister)
{
    std::lock_guard lock(g_listerMutex);
    g_lister = std::move(lister);
}

QStringList CAutoSearch::ListPorts()
{
    CPortSearch::PortLister lister;
    {
        std::lock_guard lock(g_listerMutex);
        // Copied under the lock but called after it is released, so a slow lister does not block
        // SetPortLister and one that calls it does not deadlock.
        lister = g_lister;
    }
    return lister ? lister() : EnumSerialPorts();
}

bool CAutoSearch::TryConnect(CKVZSetApp& app, const QString& portName, int baud, std::uint32_t timeoutMs,
                             ModelContext& model)
{
    return CConnectionController::ProbeSerialLine(app, portName, baud, timeoutMs, model);
}

PortSearchResult CAutoSearch::Run(CKVZSetApp& app, const QString& configuredPort, int configuredBaud,
                                  std::atomic<bool>& cancel, const CPortSearch::Progress& progress,
                                  ModelContext& model)
{
    const auto probe = [&](const QString& port, int baud) {
        return TryConnect(app, port, baud, kProbeTimeoutMs, model);
    };
    PortSearchResult r = CPortSearch::Run(configuredPort, configuredBaud, &CAutoSearch::ListPorts, probe, progress,
                                          cancel);
    // The probes ran with the 500 ms time-out, too short for normal work. After a cancelled hit
    // the probe's time-outs are left as they are.
    if (r.answered && r.outcome == PortSearchResult::Found)
        app.m_link.ApplyTimeouts(CommLineTimes{app.Line().m_bRtuMode, std::uint32_t(app.Line().m_nCharInterval),
                                               std::uint32_t(app.Line().m_nCharTimeout)},
                                 kWorkingTimeoutMs);
    return r;
}

void CAutoSearch::Apply(CKVZSetApp& app, const PortSearchResult& result, const ModelContext& model)
{
    // A cancelled search changes nothing here, even when a relay had answered.
    if (result.outcome != PortSearchResult::Found)
        return;
    app.m_nDeviceCode = model.m_nDeviceCode;
    app.m_nCtSecondary = model.m_nCtSecondary;
    app.m_strDeviceType = model.m_strDeviceType;
    if (result.fromList)
        app.SetPort(result.portName, result.baud);
}

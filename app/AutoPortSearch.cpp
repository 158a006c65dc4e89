/*
 * Lists the serial ports and looks for the first port and baud rate at which a supplied probe
 * succeeds. Run tries the configured pair first, and asks for the port list only when that fails;
 * then it tries each listed port at every rate in kSearchBaudRates. The cancel flag is read before
 * each probe.
 */
#include "app/AutoPortSearch.h"

#include "comm/CommPort.h"
#include "common/Numbers.h"

#include <QSerialPortInfo>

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
    return QStringLiteral("COM%1").arg(n);
}

PortSearchResult CPortSearch::Run(const QString& configuredPort, int configuredBaud, const PortLister& listPorts,
                                  const Probe& probe, const Progress& progress, std::atomic<bool>& cancel)
{
    PortSearchResult r;
    const auto end = [&](PortSearchResult::Outcome whenNotCancelled) {
        // A raised flag turns even a successful probe into Cancelled, though answered, portName
        // and baud stay filled in.
        r.outcome = cancel.load() ? PortSearchResult::Cancelled : whenNotCancelled;
        return r;
    };

    if (progress)
        progress(configuredPort, configuredBaud);
    if (cancel.load())
        return end(PortSearchResult::NotFound);
    if (probe(configuredPort, configuredBaud)) {
        r.answered = true;
        r.portName = configuredPort;
        r.baud = configuredBaud;
        return end(PortSearchResult::Found);
    }

    const QStringList ports = listPorts ? listPorts() : QStringList();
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
                // Clears a cancel that came in during the successful probe; otherwise end() would
                // report Cancelled instead of Found.
                cancel = false;
                return end(PortSearchResult::Found);
            }
        }
    }
    return end(PortSearchResult::NotFound);
}

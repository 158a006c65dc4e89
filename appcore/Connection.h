#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>

// Pieces of connect and disconnect that need no window: the stored line
// options, the relay's TCP address, the serial port name, and the texts of
// the status pane and the log.

// Serial line options, stored as "fCTSRTS=%d fDCD=%d delay=%d".
struct LineOptions {
    int ctsRts = 0;  // RTS/CTS flow control around each write
    int dcd = 0;     // wait for carrier detect before a write
    int delay = 50;  // ms the Modbus master pauses after a failed exchange
};
// Text that does not hold the three numbers gives 0, 0 and 50.
LineOptions ParseLineOptions(const QString& text);

constexpr std::uint16_t kModbusTcpPort = 502;

// The relay's TCP address: "host" (port 502) or "host:port", so that a
// relay behind a port forward or a simulated relay on an unprivileged port
// can be reached.
struct TcpAddress {
    std::string host;
    std::uint16_t port = kModbusTcpPort;
};
// Nothing for an empty host, a port that is not 1..65535, or a host longer
// than the socket port keeps.
std::optional<TcpAddress> ParseTcpAddress(const QString& text);

// Port number of a stored "COM%d" name (leading number after "COM", as the
// stored names were read); nothing when the name has none.
std::optional<int> ComPortNumber(const QString& portName);
// A port name the serial port can open: "COM%d" with a number, or a device
// path (starting with '/').
bool IsOpenablePortName(const QString& portName);

// Texts of the connection pane.
QString ModemConnectionText(const QString& phoneNumber, const QString& portName, int baud);
QString TcpConnectionText(const TcpAddress& address);
QString SerialConnectionText(const QString& portName, int baud);
QString DisconnectedText();
// Log line of a serial port opened without the port search.
QString SerialOpenedLogText(const QString& portName, int baud);
// Refusal when the loaded file was written for other firmware.
QString FirmwareMismatchText(double fileVersion, double relayVersion);

#pragma once

#include <QString>

#include <functional>

class CCommPort;

// The Hayes dialogue with the dial-up modem on the open serial port: the
// main frame's DialModem and HangUpModem call these with the application's
// modem settings. Log lines go to the message log, terminal outcomes also
// to a message box.
struct ModemSettings {
    QString initCommand = QStringLiteral("ATZ");
    QString dialCommand = QStringLiteral("ATDT");
    QString phoneNumber = QStringLiteral("0");
    QString hangUpCommand = QStringLiteral("ATH0");
    int responseTime = 60;  // RespTIme: ms before the first poll, and 2 x polls of the dial
};

// Sleeps the given milliseconds; tests pass a faster one.
using ModemSleep = std::function<void(int ms)>;

// Initialise the modem and dial the relay; true when the modem reports
// CONNECT. A command or phone number holding CR or LF is refused.
bool ModemDial(CCommPort& port, const ModemSettings& settings, const ModemSleep& sleep = {});
// Escape to command mode and hang up; quiet drops the two log lines.
void ModemHangUp(CCommPort& port, const ModemSettings& settings, bool quiet, const ModemSleep& sleep = {});

// Whether the text can go to the modem as one command (no CR or LF).
bool IsModemCommandSafe(const QString& text);

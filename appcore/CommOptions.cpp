/*
 * Carries the communication options between the application and a plain CommOptions value:
 * CommOptionsFromApp fills it, CheckCommOptions tests it and StoreCommOptions writes it back.
 * Storing checks nothing itself, so the check has to run first. The two line flags and the delay
 * are kept as one text in the line settings, split when read and rebuilt when stored.
 */
#include "appcore/CommOptions.h"

#include "appcore/Connection.h"
#include "appcore/KVZSetApp.h"
#include "framework/RangeHelpers.h"

#include <QRegularExpression>

CommOptions CommOptionsFromApp(const CKVZSetApp& app)
{
    const LineSettings& settings = app.Line();
    CommOptions o;
    o.portName = settings.m_strPortName;
    o.baudRate = settings.m_nBaudRate;
    o.unitAddress = app.m_link.m_nUnitAddress;
    o.useModem = settings.m_bUseModem;
    o.autoConnect = app.m_link.m_bAutoConnect;
    o.phoneNumber = settings.m_strPhoneNumber;
    o.modemResponseTime = settings.m_nModemResponseTime;
    o.hangUpCommand = settings.m_strHangUpCommand;
    o.dialCommand = settings.m_strDialCommand;
    o.modemInit = settings.m_strModemInit;
    o.charInterval = settings.m_nCharInterval;
    o.charTimeout = settings.m_nCharTimeout;
    o.tcpAddress = settings.m_strTcpAddress;
    o.tcpResponseTimeout = settings.m_nTcpResponseTimeout;
    o.useTcp = settings.m_bUseTcp;
    const LineOptions line = ParseLineOptions(settings.m_strLineOptions);
    o.ctsRts = line.ctsRts != 0;
    o.dcd = line.dcd != 0;
    o.lineDelay = line.delay;
    return o;
}

void StoreCommOptions(CKVZSetApp& app, const CommOptions& o)
{
    LineSettings& line = app.Line();
    line.m_strPortName = o.portName;
    line.m_nBaudRate = o.baudRate;
    app.m_link.m_nUnitAddress = o.unitAddress;
    line.m_bUseModem = o.useModem;
    app.m_link.m_bAutoConnect = o.autoConnect;
    line.m_strPhoneNumber = o.phoneNumber;
    line.m_strModemInit = o.modemInit;
    line.m_strDialCommand = o.dialCommand;
    line.m_strHangUpCommand = o.hangUpCommand;
    line.m_nModemResponseTime = o.modemResponseTime;
    line.m_nCharInterval = o.charInterval;
    line.m_nCharTimeout = o.charTimeout;
    line.m_strTcpAddress = o.tcpAddress;
    line.m_nTcpResponseTimeout = o.tcpResponseTimeout;
    line.m_bUseTcp = o.useTcp;
    // With ctsRts on, dcd off and a delay of 50 this gives "fCTSRTS=1 fDCD=0 delay=50". The whole
    // text is replaced, so anything else it held is lost, and the names have to stay those that
    // ParseLineOptions reads.
    line.m_strLineOptions = QStringLiteral("fCTSRTS=%1 fDCD=%2 delay=%3")
                                .arg(int(o.ctsRts))
                                .arg(int(o.dcd))
                                .arg(o.lineDelay);
    if (app.m_bProductionMode)
        app.m_nTestCount = o.testCount;
}

bool IsValidTcpAddress(const QString& text)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^([0-9]{1,3})\.([0-9]{1,3})\.([0-9]{1,3})\.([0-9]{1,3})(?::([0-9]{1,5}))?$)"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return false;
    // The pattern only limits a field to three digits, so 999 gets this far and is refused here.
    for (int i = 1; i <= 4; ++i) {
        if (m.captured(i).toInt() > 255)
            return false;
    }
    // Five digits reach 99999, so a port of 70000 matches the pattern and is refused here. Without
    // ":port" the fifth group captures nothing and the check is skipped.
    if (m.hasCaptured(5)) {
        const int port = m.captured(5).toInt();
        if (port < 1 || port > 65535)
            return false;
    }
    // What connect will parse.
    return ParseTcpAddress(text).has_value();
}

QString BadTcpAddressText(const QString& text)
{
    return QStringLiteral("\"%1\" is not a TCP/IP address: give four numbers from 0 to 255 "
                          "separated by dots, optionally followed by \":port\".")
        .arg(text);
}

std::optional<QString> CheckCommOptions(const CommOptions& o)
{
    // The first failing check decides the message: a unit address of 0 together with a bad TCP
    // address reports only the range 1 to 254.
    if (o.unitAddress < kMinDialogUnitAddress || o.unitAddress > kMaxDialogUnitAddress)
        return fw::intRangeMessage(kMinDialogUnitAddress, kMaxDialogUnitAddress);
    // Checked in every mode, although StoreCommOptions takes the count only in production mode;
    // the default of 1 passes.
    if (o.testCount < kMinTestCount || o.testCount > kMaxTestCount)
        return fw::intRangeMessage(kMinTestCount, kMaxTestCount);
    // Blanks alone count as empty. An address that has been filled in is checked even while TCP/IP
    // is off.
    const bool emptyUnused = !o.useTcp && o.tcpAddress.trimmed().isEmpty();
    if (!emptyUnused && !IsValidTcpAddress(o.tcpAddress))
        return BadTcpAddressText(o.tcpAddress);
    return std::nullopt;
}

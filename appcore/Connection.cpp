/*
 * Turns stored setting texts into values, and connection values into the texts shown in the window
 * and the log. The parsers answer unusable text with defaults or with nothing, so the connection
 * controller can refuse a bad address or port name before it opens a line. The functions share no
 * changing state and need no order of calls.
 */
#include "appcore/Connection.h"

#include "common/Numbers.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"

#include <QRegularExpression>

namespace {

// The socket port keeps at most 39 characters of address.
constexpr qsizetype kMaxHostLength = 39;

} // namespace

LineOptions ParseLineOptions(const QString& text)
{
    // As a scanf of "fCTSRTS=%d fDCD=%d delay=%d": blanks anywhere a blank
    // stands, text after the third number ignored.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*fCTSRTS=\s*([+-]?\d{1,9})\s*fDCD=\s*([+-]?\d{1,9})\s*delay=\s*([+-]?\d{1,9}))"));
    const QRegularExpressionMatch m = re.match(text);
    // All three numbers count or none does: "fCTSRTS=1 fDCD=0 delay=20" gives 1, 0 and 20, while a
    // text that lacks the delay gives 0, 0 and 50 even if its first two numbers are readable.
    if (!m.hasMatch())
        return {};
    LineOptions o;
    o.ctsRts = int(num::parseInt(m.captured(1)).value_or(0));
    o.dcd = int(num::parseInt(m.captured(2)).value_or(0));
    o.delay = int(num::parseInt(m.captured(3)).value_or(50));
    return o;
}

std::optional<TcpAddress> ParseTcpAddress(const QString& text)
{
    const QString t = text.trimmed();
    TcpAddress a;
    QString host = t;
    // The last colon splits host from port: "relay:1502" gives host "relay" and port 1502, and
    // "relay" alone keeps the preset 502.
    const qsizetype colon = t.lastIndexOf(u':');
    if (colon >= 0) {
        host = t.left(colon).trimmed();
        const std::optional<std::int64_t> port = num::parseInt(t.mid(colon + 1));
        // The range is checked before the cast to 16 bits, where 65537 would wrap to port 1.
        if (!port || *port < 1 || *port > 65535)
            return std::nullopt;
        a.port = std::uint16_t(*port);
    }
    if (host.isEmpty() || host.size() > kMaxHostLength)
        return std::nullopt;
    a.host = host.toStdString();
    return a;
}

std::optional<int> ComPortNumber(const QString& portName)
{
    // Anchored at the start only and case-sensitive: "COM12" gives 12, "COM3 x" gives 3 and "com3"
    // gives nothing. Nine digits at most keep the number within an int.
    static const QRegularExpression re(QStringLiteral(R"(^COM\s*([+-]?\d{1,9}))"));
    const QRegularExpressionMatch m = re.match(portName);
    if (!m.hasMatch())
        return std::nullopt;
    return int(num::parseInt(m.captured(1)).value_or(0));
}

bool IsOpenablePortName(const QString& portName)
{
    return portName.startsWith(u'/') || ComPortNumber(portName).has_value();
}

// Built by concatenation: a phone number or port name holding '%' is shown
// as it is.
QString ModemConnectionText(const QString& phoneNumber, const QString& portName, int baud)
{
    return ui::str(txt::Connected) + QStringLiteral(" MODEM : ") + phoneNumber + u' ' + portName + u',' +
           QString::number(baud) + QStringLiteral(",N,8,1");
}

QString TcpConnectionText(const TcpAddress& address)
{
    return ui::str(txt::Connected) + QStringLiteral(" IP:") + QString::fromStdString(address.host) + u'(' +
           QString::number(address.port) + u')';
}

QString SerialConnectionText(const QString& portName, int baud)
{
    return ui::str(txt::Connected) + u' ' + portName + u',' + QString::number(baud) +
           QStringLiteral(",N,8,1");
}

QString DisconnectedText()
{
    return ui::str(txt::Disconnected);
}

QString SerialOpenedLogText(const QString& portName, int baud)
{
    return QStringLiteral("=>") + ui::str(txt::Connected) + u' ' + portName + QStringLiteral("  ") +
           ui::str(txt::Bps) + u':' + QString::number(baud) + u' ' + ui::str(txt::ParityBit) +
           QStringLiteral(":N ") + ui::str(txt::DataBit) + QStringLiteral(":8 ") + ui::str(txt::StopBit) +
           QStringLiteral(":1");
}

QString FirmwareMismatchText(double fileVersion, double relayVersion)
{
    return num::format("Unable to connect to the relay.\r\nMPUVer is different.\r\n"
                       "FileMPUVer : %.02lf, Current MPUVer : %.02lf",
                       fileVersion, relayVersion);
}

/*
 * Talks to the modem in plain text and decides from its answer lines whether a call is up.
 * ModemDial checks the texts, sends the init command and waits for OK, then dials and waits for
 * CONNECT or a failure word; both waits alternate reads, fed through a LineScanner, with sleeps.
 * ModemHangUp only writes and reads no answer. Both block the calling thread, and their pauses go
 * through the sleep function, so a caller can shorten them.
 */
#include "comm/Modem.h"

#include "comm/CommPort.h"
#include "common/Numbers.h"
#include "common/UserMessages.h"

#include <QByteArray>
#include <QStringList>

#include <chrono>
#include <thread>

namespace {

void realSleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Adds no line ending: the caller appends it, or leaves it out for the escape characters.
void write(CCommPort& port, const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    port.Write(reinterpret_cast<const std::uint8_t*>(bytes.constData()), int(bytes.size()));
}

// Splits what the modem sends into lines across reads. The unfinished last
// line is reported as it stands and kept, so that a line cut between two
// reads is seen whole with the next one.
class LineScanner {
public:
    // "CONN" followed by "ECT 9600\r" gives "CONN" from the first call and "CONNECT 9600" from the
    // second, so a caller may see a fragment before the whole line.
    QStringList feed(const std::uint8_t* bytes, int n)
    {
        m_pending.append(reinterpret_cast<const char*>(bytes), n);
        QStringList lines;
        qsizetype begin = 0;
        for (qsizetype i = 0; i < m_pending.size(); ++i) {
            const char c = m_pending[i];
            if (c == '\r' || c == '\n') {
                // The LF of a CR LF pair finds i equal to begin and adds no empty line.
                if (i > begin)
                    lines << QString::fromLatin1(m_pending.mid(begin, i - begin));
                begin = i + 1;
            }
        }
        m_pending.remove(0, begin);
        // Without a line break the tail would grow with each read; its newest 256 bytes stay.
        if (m_pending.size() > kMaxLine)
            m_pending.remove(0, m_pending.size() - kMaxLine);
        if (!m_pending.isEmpty())
            lines << QString::fromLatin1(m_pending);
        return lines;
    }

private:
    static constexpr qsizetype kMaxLine = 256;
    QByteArray m_pending;
};

bool isDialFailure(const QString& line)
{
    static const QStringList words{QStringLiteral("NO CARRIER"), QStringLiteral("NO DIAL TONE"),
                                   QStringLiteral("ERROR"), QStringLiteral("BUSY"), QStringLiteral("NO ANSWER")};
    return words.contains(line);
}

// The first word decides, so "CONNECT 9600" matches and "CONNECTED" does not.
bool isConnect(const QString& line)
{
    return line.section(QLatin1Char(' '), 0, 0) == QLatin1String("CONNECT");
}

void fail(const QString& text, bool errorLine)
{
    ui::log(text, errorLine);
    ui::messageBox(text, ui::Icon::Stop);
}

} // namespace

bool IsModemCommandSafe(const QString& text)
{
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'));
}

bool ModemDial(CCommPort& port, const ModemSettings& s, const ModemSleep& sleepFn)
{
    const ModemSleep sleep = sleepFn ? sleepFn : ModemSleep(realSleep);
    // A line break would let the text issue commands of its own.
    if (!IsModemCommandSafe(s.initCommand) || !IsModemCommandSafe(s.dialCommand) ||
        !IsModemCommandSafe(s.phoneNumber)) {
        fail(QStringLiteral("<= Modem command or phone number holds a line break."), true);
        return false;
    }

    std::uint8_t buffer[100];
    if (!s.initCommand.isEmpty()) {
        ui::log(QStringLiteral("=> ") + QStringLiteral("Modem initialize.........."));
        ui::log(QStringLiteral("=> ATZ"));
        write(port, s.initCommand + QStringLiteral("\r\n"));
        ui::log(num::format("%s : %s......", "Modem Response Time", "Waiting"));
        sleep(s.responseTime);
        sleep(50);
        bool ok = false;
        LineScanner scanner;
        // 200 polls with 50 ms between them give the modem about 10 s to answer; an echoed command
        // matches neither word and is passed over.
        for (int poll = 0; poll < 200 && !ok; ++poll) {
            const int n = port.Read(buffer, 20);
            if (n > 0) {
                for (const QString& line : scanner.feed(buffer, n)) {
                    if (line == QLatin1String("OK")) {
                        ui::log(QStringLiteral("<= ") + QStringLiteral("Response OK"));
                        ok = true;
                        break;
                    }
                    if (line == QLatin1String("ERROR")) {
                        ui::log(QStringLiteral("<= Response Error!"));
                        return false;
                    }
                }
            }
            if (!ok)
                sleep(50);
        }
        if (!ok) {
            fail(QStringLiteral("Modem Initialize Fail."), true);
            return false;
        }
    }

    ui::log(QStringLiteral("=> Dial Up ") + QLatin1Char(' ') + s.phoneNumber + QStringLiteral("......"));
    write(port, s.dialCommand + s.phoneNumber + QStringLiteral("\r"));
    ui::log(num::format("=> %s : %s......", "Ring", "Waiting"));
    sleep(500);
    // A new scanner, so an unfinished line from the initialisation cannot join the first dial
    // answer.
    LineScanner scanner;
    // Each poll is followed by 500 ms, so twice responseTime turns that value into seconds: 60
    // gives 120 polls, about 60 s.
    for (int poll = 0; poll < 2 * s.responseTime; ++poll) {
        const int n = port.Read(buffer, 100);
        if (n > 0) {
            // Lines are judged in order of arrival; the first failure word or CONNECT ends the
            // dial.
            for (const QString& line : scanner.feed(buffer, n)) {
                if (isDialFailure(line)) {
                    fail(line, false);
                    return false;
                }
                if (isConnect(line)) {
                    ui::log(line);
                    ui::messageBox(QStringLiteral("CONNECT"), ui::Icon::Information);
                    return true;
                }
            }
        }
        sleep(500);
    }
    fail(QStringLiteral("<= Response Time Over"), false);
    return false;
}

void ModemHangUp(CCommPort& port, const ModemSettings& s, bool quiet, const ModemSleep& sleepFn)
{
    const ModemSleep sleep = sleepFn ? sleepFn : ModemSleep(realSleep);
    if (!quiet)
        ui::log(QStringLiteral("=> +++"));
    for (int i = 0; i < 3; ++i) {
        write(port, QStringLiteral("+"));
        sleep(30);
    }
    // Hayes modems take +++ as an escape when silence follows it; sent sooner, the hang-up command
    // could pass to the far end as data.
    sleep(1500);
    if (!quiet)
        ui::log(QStringLiteral("=> ATH0"));
    if (IsModemCommandSafe(s.hangUpCommand))
        write(port, s.hangUpCommand + QStringLiteral("\r"));
    else
        ui::log(QStringLiteral("<= Modem command or phone number holds a line break."), true);
}

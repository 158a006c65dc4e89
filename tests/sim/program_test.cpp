/*
 * Runs the simulator as a separate process and talks to it over the links it announces on its
 * output. A wrapper starts the process, collects the printed addresses and device paths, and ends
 * it either through stop(), which reports the exit, or in its destructor. The tests open raw lines
 * on those links and check replies that depend on the command line: unit, model, option string,
 * faults and served files. The last test covers the help text and arguments that must be refused.
 */
#include "SimTestUtil.h"
#include "sim/SimFrames.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <termios.h>
#include <thread>

using namespace sim;
using namespace simtest;

namespace {

// Runs the program until it has printed its links; stops it with SIGTERM.
class Program {
public:
    explicit Program(const QStringList& args)
    {
        // Reads until four different first words have been seen, or until five seconds pass
        // without output. A program that fails to start therefore leaves the map short instead of
        // hanging the test.
        m_process.start(QStringLiteral(KVZSIM_PROGRAM), args);
        while (m_links.size() < 4 && m_process.waitForReadyRead(5000))
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                const qsizetype blank = line.indexOf(QLatin1Char(' '));
                m_links[line.left(blank).toStdString()] = line.mid(blank + 1).toStdString();
            }
    }
    // Needed when a failed ASSERT leaves the test before stop(), so that the child process is
    // ended all the same.
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            m_process.waitForFinished(5000);
        }
    }
    // Gives an empty string for a link that was not printed, which the callers then meet as a
    // failed check on the address or the open line.
    std::string link(const std::string& kind) const
    {
        const auto it = m_links.find(kind);
        return it == m_links.end() ? std::string() : it->second;
    }
    // Returns the program's own exit code, -1 if it does not end within five seconds, or -2 if it
    // did not exit normally. A SIGTERM that the program did not handle would therefore give -2 and
    // not 0.
    int stop()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -2;
    }

private:
    QProcess m_process;
    std::map<std::string, std::string> m_links;
};

// Takes one character from the low byte of each register. Unit, function and byte count fill bytes
// 0 to 2, so the first low byte is at 4; 28 registers give 28 characters. The reply must come
// without TCP header or CRC.
std::string identityText(const CByteArray& reply)
{
    std::string text;
    for (std::size_t i = 4; i < reply.size(); i += 2)
        text.push_back(char(reply[i]));
    return text;
}

} // namespace

TEST(Program, ServesEveryLinkAndStopsOnSigterm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        // The inner block closes the file, so its content is on disk before the program starts.
        QFile f(dir.filePath(QStringLiteral("event.log")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("hello");
    }
    Program program({QStringLiteral("--link"), QStringLiteral("tcp,rtu"), QStringLiteral("--link"),
                     QStringLiteral("ascii"), QStringLiteral("--port"), QStringLiteral("0"),
                     QStringLiteral("--unit"), QStringLiteral("3"), QStringLiteral("--model"), QStringLiteral("6"),
                     QStringLiteral("--option"), QStringLiteral("L1E0T2D1P1O1"), QStringLiteral("--file-dir"),
                     dir.path(), QStringLiteral("--fault"), QStringLiteral("exception:6,reg=2676")});
    const std::string tcp = program.link("tcp");
    ASSERT_EQ(tcp.rfind("127.0.0.1:", 0), 0u) << tcp;
    // The prefix checked above is ten characters long; the port follows it.
    RawLine t = RawLine::tcp(std::uint16_t(std::stoi(tcp.substr(10))));
    RawLine r = RawLine::tty(program.link("rtu"));
    RawLine a = RawLine::tty(program.link("ascii"));
    ASSERT_TRUE(t.isOpen() && r.isOpen() && a.isOpen());

    ASSERT_TRUE(t.send(tcpFrame(0, readPdu(3, 1, 28))));
    // 6 header bytes, then unit, function and byte count, then 56 bytes for 28 registers.
    const CByteArray id = t.receive(6 + 3 + 56);
    ASSERT_EQ(id.size(), 65u);
    EXPECT_EQ(identityText(CByteArray(id.begin() + 6, id.end())), "VQX-RUNAI1C2L1E0T2D1P1O12.06");

    ASSERT_TRUE(r.send(rtuFrame(readPdu(3, 2676, 1))));
    EXPECT_EQ(r.receive(5), rtuFrame(bytes({3, 0x84, 6})));

    // The served file through the window, over ASCII.
    CWordArray open(21, 0);
    const std::string name = "event.log";
    // Two characters go in each word, the first in the low byte: "ev" becomes 0x7665. The words
    // behind the name stay zero.
    for (std::size_t i = 0; i < name.size(); ++i)
        open[i / 2] |= std::uint16_t(std::uint8_t(name[i]) << (i % 2 ? 8 : 0));
    ASSERT_TRUE(a.send(asciiFrame(writePdu(3, 60500, open))));
    EXPECT_EQ(a.receiveText(17), asciiFrame(bytes({3, 16, 0xEC, 0x54, 0, 21})));
    ASSERT_TRUE(a.send(asciiFrame(readPdu(3, 60600, 4))));
    // The first word is the number of bytes read, 5. The text follows low byte first, so "he"
    // appears on the wire as 'e', 'h', and the last word is filled up with a zero.
    EXPECT_EQ(a.receiveText(27), asciiFrame(bytes({3, 4, 8, 0, 5, 'e', 'h', 'l', 'l', 0, 'o'})));

    EXPECT_EQ(program.stop(), 0);
}

TEST(Program, AnswersAnRtuRequestThatArrivesInPieces)
{
    Program program({QStringLiteral("--link"), QStringLiteral("tcp,rtu,ascii"), QStringLiteral("--port"),
                     QStringLiteral("0"), QStringLiteral("--model"), QStringLiteral("6"),
                     QStringLiteral("--option"), QStringLiteral("L1E0T2D1P1O1")});
    RawLine r = RawLine::tty(program.link("rtu"), B115200);
    ASSERT_TRUE(r.isOpen());
    // 3 bytes every 5 ms: each pause is a frame gap at this speed.
    const CByteArray request = rtuFrame(readPdu(1, 1, 28));
    for (std::size_t at = 0; at < request.size(); at += 3) {
        const auto end = request.begin() + std::ptrdiff_t(std::min(request.size(), at + 3));
        ASSERT_TRUE(r.send(CByteArray(request.begin() + std::ptrdiff_t(at), end)));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Unit, function and byte count, 56 data bytes and the CRC make 61.
    const CByteArray reply = r.receive(3 + 56 + 2);
    ASSERT_EQ(reply.size(), 61u);
    EXPECT_TRUE(rtuCrcOk(reply.data(), reply.size()));
    EXPECT_EQ(identityText(CByteArray(reply.begin(), reply.end() - 2)), "VQX-RUNAI1C2L1E0T2D1P1O12.06");
    EXPECT_EQ(program.stop(), 0);
}

TEST(Program, HelpAndBadArguments)
{
    QProcess help;
    help.start(QStringLiteral(KVZSIM_PROGRAM), {QStringLiteral("--help")});
    ASSERT_TRUE(help.waitForFinished(5000));
    EXPECT_EQ(help.exitCode(), 0);
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    for (const char* option : {"--link", "--port", "--unit", "--model", "--fault", "--file-dir"})
        EXPECT_TRUE(text.contains(QLatin1String(option))) << option;

    // Each list holds one bad argument. If the program accepted it, it would go on serving and the
    // wait below would run out; port 0 keeps such a run off any fixed port.
    for (const QStringList& args : {QStringList{QStringLiteral("--fault"), QStringLiteral("sometimes")},
                                    QStringList{QStringLiteral("--link"), QStringLiteral("usb")},
                                    QStringList{QStringLiteral("--model"), QStringLiteral("48")},
                                    QStringList{QStringLiteral("--unit"), QStringLiteral("0")}}) {
        QProcess p;
        p.start(QStringLiteral(KVZSIM_PROGRAM), args + QStringList{QStringLiteral("--port"), QStringLiteral("0")});
        ASSERT_TRUE(p.waitForFinished(5000)) << args.join(' ').toStdString();
        // Code 2 and the prefix on the error output tell a refused argument from some other
        // failure.
        EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
        EXPECT_TRUE(p.readAllStandardError().startsWith("kvzsim: ")) << args.join(' ').toStdString();
    }
}

/*
 * Drives the shell's connect command and its setting-file handling against two simulated peers.
 * FakeModem answers on a pseudo-terminal from its own thread, while the test thread runs OnConnect
 * and afterwards compares the message boxes, the log lines and the bytes the modem heard. The file
 * tests save a document, open it again through the document template and check which document is
 * left. The last test connects to a simulated relay over TCP with such a file loaded, once with
 * differing firmware and once with equal firmware. The tests set the application's fields before
 * each command, because the command works from that state.
 */
#include "ShellFixture.h"

#include "framework/CommandIds.h"
#include "model/KVZSetDoc.h"
#include "model/ProtectionElements.h"

#include <QByteArray>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace shelltest;

namespace {

// A dial-up modem on a pseudo-terminal: "OK" to the initialisation, the
// given answer to a dial command; everything else goes unanswered.
class FakeModem {
public:
    explicit FakeModem(QByteArray dialAnswer) : m_dialAnswer(std::move(dialAnswer))
    {
        // Any failure here leaves m_path empty and the thread unstarted, so a test can tell from
        // path() that the modem is unusable. The destructor copes with that state too.
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        m_path = QString::fromLocal8Bit(::ptsname(m_master));
        // Raw mode turns off echo and the translation of line ends. Otherwise the modem's answers
        // could be echoed back to it, and the CR and LF bytes the test looks for could be changed.
        termios t{};
        ::tcgetattr(m_master, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(m_master, TCSANOW, &t);
        // Starting the thread in the constructor's body, as its last step, matters: m_stop,
        // m_mutex and m_heard are declared after m_thread and must exist before run() uses them.
        m_thread = std::thread([this] { run(); });
    }
    ~FakeModem()
    {
        // The order is stop, join, close. The thread notices the flag once its poll of at most 20
        // ms returns, and the descriptor stays open until nothing reads from it any more.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_master >= 0)
            ::close(m_master);
    }
    const QString& path() const { return m_path; }
    QByteArray heard() const
    {
        // Called from the test thread while run() may be appending, so the copy is made under the
        // lock.
        std::lock_guard lock(m_mutex);
        return m_heard;
    }

private:
    void run()
    {
        // Kept outside the loop so that a command split over several reads is still put together.
        QByteArray line;
        while (!m_stop) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0 || !(p.revents & POLLIN))
                continue;
            char buf[64];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                continue;
            {
                // The lock covers only the append. The replies below are written without it, so
                // heard() does not wait for them.
                std::lock_guard lock(m_mutex);
                m_heard.append(buf, n);
            }
            for (ssize_t i = 0; i < n; ++i) {
                // Either CR or LF ends a command. For "ATZ\r\n" the CR triggers the reply and
                // empties the line; the LF then finds an empty line, which matches neither prefix,
                // so OK is sent once.
                if (buf[i] != '\r' && buf[i] != '\n') {
                    line.append(buf[i]);
                    continue;
                }
                if (line.startsWith("ATZ"))
                    reply("\r\nOK\r\n");
                else if (line.startsWith("ATDT"))
                    reply("\r\n" + m_dialAnswer + "\r\n");
                line.clear();
            }
        }
    }
    // The negation together with the cast discards the result of write; GCC still warns about a
    // plain cast when the function is marked warn_unused_result.
    void reply(const QByteArray& text) { (void)!::write(m_master, text.constData(), size_t(text.size())); }

    QByteArray m_dialAnswer;
    int m_master = -1;
    QString m_path;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QByteArray m_heard;
};

using ShellModem = ShellTest;

TEST_F(ShellModem, ConnectHangsUpFirstThenDialsAndDropsTheLineOnNoCarrier)
{
    FakeModem modem("NO CARRIER");
    ASSERT_FALSE(modem.path().isEmpty());
    m_app->Line().m_bUseModem = true;
    m_app->m_link.m_bAutoConnect = false;
    m_app->Line().m_strPortName = modem.path();
    m_app->Line().m_nBaudRate = 9600;
    m_app->Line().m_strPhoneNumber = "0123";
    m_app->Line().m_nModemResponseTime = 60;
    m_app->Line().m_nCharInterval = 20;  // a read ends 20 ms after the modem's last byte
    m_app->Line().m_nCharTimeout = 200;
    // Caps each requested pause at 5 ms: a wait of 1000 ms takes about 5 ms here, and shorter ones
    // keep their length.
    m_frame->m_modemSleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 5))); };

    m_frame->OnConnect();
    EXPECT_FALSE(m_app->m_link.m_bConnected);
    EXPECT_FALSE(m_app->m_link.IsSerialOpen());
    EXPECT_EQ(boxTexts(), QStringList{"NO CARRIER"});
    // Taken once after OnConnect, so that the positions compared below all refer to the same list.
    const QStringList lines = logLines();
    // The hang-up of a previous call comes before the connection starts.
    const qsizetype start = lines.indexOf("=> COMM. START");
    ASSERT_GE(start, 0);
    // indexOf gives -1 for a missing line, and -1 would pass the "before start" check that
    // follows. This check rules that out.
    EXPECT_GE(lines.indexOf("=> +++"), 0);
    EXPECT_LT(lines.indexOf("=> +++"), start);
    // The search begins at start, so an earlier initialisation line cannot satisfy it, and a
    // missing one gives -1 and fails.
    EXPECT_GT(lines.indexOf("=> Modem initialize..........", start), start);
    EXPECT_TRUE(lines.contains("<= Response OK"));
    EXPECT_TRUE(lines.contains("=> Dial Up  0123......"));
    EXPECT_TRUE(lines.contains("NO CARRIER"));
    EXPECT_EQ(lines.last(), "=> Close Serial Port");
    // The port still open from the dial is hung up as it is, not opened again.
    EXPECT_EQ(lines.count("=> Serial Port initialize."), 2);
    EXPECT_FALSE(lines.contains("<= Serial Port initialize Fail."));
    // The log shows what the shell reports; these checks show which bytes really reached the line,
    // including the CR that ends a command.
    const QByteArray heard = modem.heard();
    EXPECT_TRUE(heard.contains("ATZ\r\n"));
    EXPECT_TRUE(heard.contains("ATDT0123\r"));
    EXPECT_TRUE(heard.contains("+++"));
    EXPECT_TRUE(heard.contains("ATH0\r"));
}

class ShellFile : public ShellTest {
protected:
    // A setting file of code 6 written with the given firmware, opened as the
    // document.
    void openSettingFile(const QString& path, const QString& firmware)
    {
        m_app->m_bSuppressNewDocument = false;
        m_app->m_nDeviceCode = 6;
        m_app->m_strFirmwareVersion = firmware;
        model::ApplyOptionCode(*m_app);
        NewKVZSetDocument(*m_app);
        // A failing ASSERT leaves only this helper, not the test that called it; the test then
        // goes on with whatever document is open.
        ASSERT_TRUE(KVZSetDocOf(m_template->GetOnlyDocument())->OnSaveDocument(path));
        ASSERT_NE(m_template->OpenDocumentFile(path), nullptr);
        ASSERT_TRUE(m_app->m_bDocumentLoaded);
    }
};

TEST_F(ShellFile, OpeningASettingFileReplacesTheOpenDocumentWithoutAQuestion)
{
    // The model state identification leaves behind.
    m_app->m_bSuppressNewDocument = false;
    m_app->m_nDeviceCode = 6;
    model::ApplyOptionCode(*m_app);
    NewKVZSetDocument(*m_app);
    CTemplateDocument* first = m_template->GetOnlyDocument();
    ASSERT_NE(first, nullptr);
    m_frame->SendCommand(cmd::EventView);
    const QString path = m_dir.filePath("relay.vxs");
    ASSERT_TRUE(KVZSetDocOf(first)->OnSaveDocument(path));
    // Set after the save, so the open document counts as changed at the moment another one takes
    // its place. The empty box list below shows that no question was asked even then.
    KVZSetDocOf(first)->SetModifiedFlag(true);

    CTemplateDocument* opened = m_template->OpenDocumentFile(path);
    ASSERT_NE(opened, nullptr) << boxTexts().join("|").toStdString();
    EXPECT_EQ(m_template->Documents().size(), 1u);
    EXPECT_EQ(opened->GetTitle(), "relay.vxs");
    EXPECT_EQ(opened->GetPathName(), path);
    EXPECT_TRUE(m_app->m_bDocumentLoaded);
    EXPECT_TRUE(boxes().empty());
    ASSERT_EQ(childFrames().size(), 1u);
    EXPECT_EQ(childFrames()[0]->windowTitle(), "relay.vxs");

    // A file that cannot be read changes nothing: the open document stays.
    EXPECT_EQ(m_template->OpenDocumentFile(m_dir.filePath("missing.vxs")), nullptr);
    EXPECT_EQ(m_template->Documents(), std::vector<CTemplateDocument*>{opened});
    EXPECT_EQ(childFrames().size(), 1u);
    // No box had appeared up to the successful open, so this single one comes from the failed
    // open.
    EXPECT_EQ(boxes().size(), 1u);
}

} // namespace

namespace {

TEST_F(ShellFile, ConnectWithALoadedFileChecksTheRelaysFirmware)
{
    // The relay has the same device code, 6, as the files written below, which leaves the firmware
    // as the difference under test.
    SimulatedRelay sim(6, "2.06");
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    useTcp(link);

    openSettingFile(m_dir.filePath("old.vxs"), "2.05");
    CTemplateDocument* doc = m_template->GetOnlyDocument();
    // Clearing after the file is opened and before the connect leaves only the connect's own boxes
    // and log lines to compare.
    clearRecords();
    m_frame->OnConnect();
    EXPECT_FALSE(m_app->m_link.m_bConnected);
    const QString text = "Unable to connect to the relay.\r\nMPUVer is different.\r\n"
                         "FileMPUVer : 2.05, Current MPUVer : 2.06";
    EXPECT_TRUE(logged(text));
    EXPECT_EQ(boxTexts(), QStringList{text});
    EXPECT_EQ(m_template->GetOnlyDocument(), doc);  // the file stays

    openSettingFile(m_dir.filePath("same.vxs"), "2.06");
    doc = m_template->GetOnlyDocument();
    clearRecords();
    m_frame->OnConnect();
    EXPECT_TRUE(m_app->m_link.m_bConnected);
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(m_template->GetOnlyDocument(), doc);  // no new document over a file
    EXPECT_FALSE(m_frame->IsAutoReadArmed());
}

} // namespace

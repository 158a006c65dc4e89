/*
 * Runs the real program as a child process with its automatic switches and checks what the user of
 * a script would see: the exit status, the log lines on standard error and the requests that reach
 * a simulated relay. The fixture first stores the relay's address in the settings, and some tests
 * save a setting file through the frame inside the test process before the child starts. The write
 * switch ends by itself with a status, whereas the read, connect and record switches leave the
 * program open, so it has to be killed. Output and recorded requests pile up, so tests with
 * several runs clear them in between.
 */
#include "shell/ShellFixture.h"

#include "framework/CommandIds.h"
#include "model/KVZSetDoc.h"
#include "model/ProtectionElements.h"
#include "model/maps/InfoSetting.h"
#include "settings/ui/SettingViewClass.h"
#include "sim/model/FileStore.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

using namespace shelltest;

namespace {

// Upper bound for a run of the program on a busy machine.
constexpr int kProcessMs = 90000;

// KVZSet run as its own process on the offscreen platform, its stored
// settings in the test's folder, against the relay simulated here.
class AutomaticRun : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_template->SetViewClass(cmd::SettingView, SettingViewClass(*m_template, m_app->Context()));
        // Port 0 lets the system choose a free port, so the link must be started before its port
        // can be stored for the child.
        ASSERT_TRUE(m_link.start(0));
        storeConnection(QStringLiteral("127.0.0.1:%1").arg(m_link.port()));
    }

    void TearDown() override
    {
        // The child goes first, while the relay link and the folder it works in still exist.
        if (m_proc.state() != QProcess::NotRunning) {
            m_proc.kill();
            m_proc.waitForFinished();
        }
        m_link.stop();
        ShellTest::TearDown();
    }

    void storeConnection(const QString& tcpAddress)
    {
        QSettings s(QStringLiteral("Zentrova"), QStringLiteral("KVZSet"));
        s.setValue("TCPIP/Enable", 1);
        s.setValue("TCPIP/Address", tcpAddress);
        s.setValue("COMM/AutoConnect", 0);
        // The child reads these values from disk, so they must be written out before it starts.
        s.sync();
    }

    void start(const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", m_dir.path());
        env.insert("HOME", m_dir.path());
        m_proc.setProcessEnvironment(env);
        m_proc.setWorkingDirectory(m_dir.path());
        m_proc.start(QStringLiteral(KVZSET_PROGRAM), args);
        ASSERT_TRUE(m_proc.waitForStarted());
    }

    // The exit status of a run that ends by itself; -1 when it did not end
    // within a generous bound.
    int finish()
    {
        // A timeout and a crash both give -1, which no check mistakes for a status the program
        // chose itself.
        if (!m_proc.waitForFinished(kProcessMs) || m_proc.exitStatus() != QProcess::NormalExit)
            return -1;
        return m_proc.exitCode();
    }

    QString output()
    {
        // Reading drains the pipe, so the text is collected in m_out and can be searched
        // repeatedly. Clear m_out before another run, or lines of the previous one will satisfy
        // the checks.
        m_out += QString::fromLocal8Bit(m_proc.readAllStandardError());
        return m_out;
    }
    bool printed(const QString& line) { return output().split(u'\n').contains(line); }
    bool waitForLine(const QString& line)
    {
        return waitFor([&] {
            // Gives the child's output up to 50 ms to arrive; without it QProcess may have nothing
            // new to hand to printed().
            m_proc.waitForReadyRead(50);
            return printed(line);
        }, kProcessMs);
    }

    // A setting file of the relay's model, saved from a real connection.
    QString saveSettingFile()
    {
        useTcp(m_link);
        m_frame->OnConnect();
        // The connection only starts the read, so the document is complete and worth saving only
        // after this line is logged.
        EXPECT_TRUE(waitFor([&] { return logged(QStringLiteral("Setting Read Success.")); }));
        CKVZSetDoc* doc = document();
        EXPECT_NE(doc, nullptr);
        const QString path = m_dir.filePath("file.vxs");
        EXPECT_TRUE(doc && doc->OnSaveDocument(path));
        m_frame->OnDisconnect();
        return path;
    }

    const CRegEntry& tripPulse()
    {
        // Searches by name, so the tests hold no register address. The result refers into the open
        // document; a missing entry throws, which gtest reports as a failure.
        for (const auto& e : document()->m_pInfoSetting->entries())
            if (e->m_strName == QLatin1String("TripPulse"))
                return *e;
        throw std::runtime_error("no TripPulse");
    }

    bool committed()
    {
        // Matches the one request that commits a write: function 6 at 506 with the single word
        // 0xFF00. The relay's list grows until clearRequests(), so clear it first when earlier
        // traffic could match.
        for (const sim::Request& r : m_sim.relay.requests())
            if (r.function == 6 && r.start == 506 && r.values == CWordArray{0xFF00})
                return true;
        return false;
    }

    // The link holds on to this relay, so the relay is declared first and destroyed last.
    SimulatedRelay m_sim{6};
    sim::SimTcpLink m_link{m_sim.relay};
    QProcess m_proc;
    QString m_out;
};

} // namespace

TEST_F(AutomaticRun, WriteSwitchWritesTheFileCommitsAndEndsWithSuccess)
{
    const QString path = saveSettingFile();
    const CRegEntry& pulse = tripPulse();
    const auto reg = std::uint16_t(pulse.m_nAddress);
    const std::uint16_t fileWord = pulse.ToRegister();
    // The file was saved from this relay, so both hold the same word. Moving the relay's word by
    // one makes the later comparison prove that the child wrote it; the cast wraps 65535 to 0.
    m_sim.relay.setRegister(reg, std::uint16_t(fileWord + 1));
    m_sim.relay.clearRequests();

    start({"/a", path, "/NOT_BT_OK"});
    EXPECT_EQ(finish(), 0) << output().toStdString();
    EXPECT_EQ(m_sim.relay.registerValue(reg), fileWord);
    EXPECT_TRUE(committed());
    EXPECT_TRUE(output().contains(QStringLiteral("Setting Write Success"))) << output().toStdString();
}

TEST_F(AutomaticRun, AnUnattendedWriteWaitsForNoBox)
{
    // Boxes on: the write reports through the log and the exit status,
    // without a success box nobody would close.
    const QString path = saveSettingFile();
    m_sim.relay.clearRequests();
    start({"/a", path});
    // A box left open would keep the child from ending, and finish() would give -1 after 90
    // seconds.
    EXPECT_EQ(finish(), 0) << output().toStdString();
    EXPECT_TRUE(committed());
    EXPECT_TRUE(printed(QStringLiteral("Setting Write Success."))) << output().toStdString();

    // Boxes off: a file of another model than the relay's is refused in the
    // log, and the run ends.
    m_app->m_bSuppressNewDocument = false;
    // The new document takes its model from the application, so the code is changed before
    // FileNew. The saved file then does not fit the relay, which was built with 6.
    m_app->m_nDeviceCode = 42;
    model::ApplyOptionCode(*m_app);
    ASSERT_TRUE(m_frame->SendCommand(cmd::FileNew));
    ASSERT_NE(document(), nullptr);
    const QString other = m_dir.filePath("tovk.vxs");
    ASSERT_TRUE(document()->OnSaveDocument(other));
    m_sim.relay.clearRequests();
    m_out.clear();
    start({"/a", other, "/NOT_BT_OK"});
    EXPECT_EQ(finish(), 3) << output().toStdString();
    EXPECT_TRUE(printed(QStringLiteral("Unable to connect because it does not match the Device ID")))
        << output().toStdString();
    EXPECT_FALSE(committed());
}

TEST_F(AutomaticRun, AFileWithoutTheOptionCodesLeadingLEndsOnAFourGroupRelay)
{
    SimulatedRelay tovk(42);
    sim::SimTcpLink link(tovk.relay);
    ASSERT_TRUE(link.start(0));
    useTcp(link);
    m_frame->OnConnect();
    ASSERT_TRUE(waitFor([&] { return logged(QStringLiteral("Setting Read Success.")); }));
    const QString path = m_dir.filePath("tovk.vxs");
    ASSERT_TRUE(document() && document()->OnSaveDocument(path));
    m_frame->OnDisconnect();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Overwrites exactly one byte, at offset 4, and leaves the file's length alone. The read
    // checks that the expected letter is there and moves the position on, hence the second seek.
    ASSERT_TRUE(f.seek(4));
    ASSERT_EQ(f.read(1), "L");
    ASSERT_TRUE(f.seek(4));
    f.write("X");
    f.close();

    storeConnection(QStringLiteral("127.0.0.1:%1").arg(link.port()));
    for (const bool boxes : {false, true}) {
        SCOPED_TRACE(boxes);
        m_out.clear();
        QStringList args{"/a", path};
        if (!boxes)
            args << "/NOT_BT_OK";
        start(args);
        const int status = finish();
        // Only an end within the time limit is required, with boxes on and off; which status it
        // ends with is left open.
        EXPECT_NE(status, -1) << output().toStdString();
        if (status == -1) {
            // QProcess cannot start again while its program is running, so a hanging run is
            // removed before the next pass.
            m_proc.kill();
            m_proc.waitForFinished();
        }
    }
    link.stop();
}

TEST_F(AutomaticRun, WriteSwitchFailuresEndWithTheirExitStatus)
{
    const QString path = saveSettingFile();

    // The file does not open.
    start({"-a", m_dir.filePath("missing.vxs"), "-NOT_BT_OK"});
    // The statuses tell the causes apart: 1 for a refused command line, 2 for a file that does not
    // open, 3 when no matching relay is reached and 4, in the next test, when the relay rejects
    // the write.
    EXPECT_EQ(finish(), 2) << output().toStdString();
    m_out.clear();

    // No relay answers at the stored address.
    m_link.stop();
    m_sim.relay.clearRequests();
    start({"/a", path, "/NOT_BT_OK"});
    EXPECT_EQ(finish(), 3) << output().toStdString();
    EXPECT_TRUE(m_sim.relay.requests().empty());
    m_out.clear();

    // Refused command lines: /a without a file, an INI name with a folder.
    start({"/a", "/NOT_BT_OK"});
    EXPECT_EQ(finish(), 1) << output().toStdString();
    m_out.clear();

    start({"/a", path, "-../other.ini"});
    EXPECT_EQ(finish(), 1) << output().toStdString();
    EXPECT_TRUE(output().contains(QStringLiteral("refused")));
}

TEST_F(AutomaticRun, WriteFailureOnTheRelayEndsWithJobFailed)
{
    const QString path = saveSettingFile();
    sim::Fault refuse;
    refuse.kind = sim::FaultKind::Exception;
    refuse.function = 16;
    // Added only after the file has been saved, so that the fault meets the child's write and not
    // the preparation.
    m_sim.relay.addFault(refuse);
    start({"/a", path, "/NOT_BT_OK"});
    EXPECT_EQ(finish(), 4) << output().toStdString();
}

TEST_F(AutomaticRun, ReadSwitchReadsTheRelayAndStaysOpen)
{
    start({"/asup", "/NOT_BT_OK"});
    ASSERT_TRUE(waitForLine(QStringLiteral("Setting Read Success."))) << output().toStdString();
    // The setting block was read from the relay.
    const CInfoSetting setting(sim::contextOf(6, m_sim.identity));
    const int reg = setting.entries().front()->m_nAddress;
    bool read = false;
    // A block covers the register when start <= reg < start + count: 10 registers from 100 reach
    // 109, not 110.
    for (const sim::Request& r : m_sim.relay.requests())
        read = read || ((r.function == 3 || r.function == 4) && r.start <= reg && reg < r.start + r.count);
    EXPECT_TRUE(read);
    EXPECT_FALSE(committed());
    EXPECT_EQ(m_proc.state(), QProcess::Running);
}

TEST_F(AutomaticRun, ConnectAndRecordSwitchesConnectAndStayOpen)
{
    // Both prefixes, slash and dash, are accepted. Each pass ends with a kill because the program
    // stays open after connecting.
    for (const char* sw : {"/Connect", "-aevt", "/awav"}) {
        SCOPED_TRACE(sw);
        m_sim.relay.clearRequests();
        m_out.clear();
        start({QString::fromLatin1(sw), "/NOT_BT_OK"});
        ASSERT_TRUE(waitForLine(QStringLiteral("=> COMM. START"))) << output().toStdString();
        // The relay is asked who it is.
        EXPECT_TRUE(waitFor([&] { return !m_sim.relay.requests().empty(); }, kProcessMs));
        EXPECT_EQ(m_proc.state(), QProcess::Running);
        m_proc.kill();
        m_proc.waitForFinished();
    }
}

namespace {

TEST_F(AutomaticRun, RecordSwitchesDownloadTheRecords)
{
    // The records must be in the relay before the child asks for them.
    sim::installRecordStore(m_sim.relay, sim::contextOf(6, m_sim.identity));
    start({"/aevt", "/NOT_BT_OK"});
    EXPECT_TRUE(waitForLine(QStringLiteral("EventRead SUCCESS"))) << output().toStdString();
    m_proc.kill();
    m_proc.waitForFinished();

    // The waveform list is fetched through the file window.
    m_sim.relay.clearRequests();
    // Drops the event run's output and, with the line above, its requests, so that only the
    // waveform run can satisfy the checks below.
    m_out.clear();
    start({"/awav", "/NOT_BT_OK"});
    EXPECT_TRUE(waitFor(
        [&] {
            for (const sim::Request& r : m_sim.relay.requests())
                if (r.function == 4 && r.start == 60600)
                    return true;
            return false;
        },
        kProcessMs))
        << output().toStdString();
    EXPECT_TRUE(waitForLine(QStringLiteral("WaveformRead"))) << output().toStdString();
}

} // namespace

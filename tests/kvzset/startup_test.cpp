/*
 * Starts the program object with different command lines and checks which settings source wins,
 * whether a link is opened and whether a document appears. The fixture stores 19200 baud and the
 * simulated relay's real address, while the INI files name other values, so a test can tell the
 * two sources apart by the numbers in Line(). The relay's request list shows whether anything was
 * sent at all. The settings must be stored before InitInstance runs, and the switches give the INI
 * file by name only, without a folder.
 */
#include "appcore/CommandLine.h"
#include "appcore/KVZSetApp.h"
#include "doctemplate/DocTemplate.h"
#include "app/shell/AppCommands.h"
#include "app/shell/KVZSetDocument.h"
#include "app/shell/UiHooks.h"
#include "common/UserMessages.h"
#include "model/KVZSetDoc.h"
#include "sim/SimLinks.h"
#include "sim/model/SimModelImage.h"
#include "support/UiRecorder.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The program's start-up in this process: stored settings in a temporary
// folder, an INI file of a name of its own beside the test program, and a
// simulated relay on loopback.
class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        m_saved = ui::hooks();
        installUiHooks();
        m_ui.emplace(UiRecorder::Log::RecordAndPassOn);
        // Only the boxes a user would see: NOT_BT_OK keeps failure boxes away.
        m_ui->recordBoxesIf([](const QString&, ui::Icon icon, ui::Buttons buttons) {
            // While no app exists, each box is recorded. With one, a failure box is left out only
            // if m_bShowMessageBoxes is off, so the tests can demand an empty list even after a
            // failed connection.
            const CKVZSetApp* app = appInstance();
            return !(isFailureBox(icon, buttons) && app && !app->m_autoRun.m_bShowMessageBoxes);
        });

        sim::Identity identity;
        identity.typeString = model::DeviceCodeToTypeString(6).toStdString();
        identity.firmware = "2.06";
        sim::setUpModelRelay(m_relay, sim::contextOf(6, identity), identity);
        ASSERT_TRUE(m_link.start(0));
        m_address = QStringLiteral("127.0.0.1:%1").arg(m_link.port());
        QSettings s(QStringLiteral("Zentrova"), QStringLiteral("KVZSet"));
        s.setValue("TCPIP/Enable", 1);
        s.setValue("TCPIP/Address", m_address);
        s.setValue("COMM/AutoConnect", 0);
        s.setValue("COMM/BPS", 19200);

        // The process id keeps test programs that run at the same time from sharing one INI file.
        m_iniName = QStringLiteral("startup_%1.ini").arg(QCoreApplication::applicationPid());
        m_iniPath = QDir(QCoreApplication::applicationDirPath()).filePath(m_iniName);
    }

    void TearDown() override
    {
        QFile::remove(m_iniPath);
        m_link.stop();
        m_ui.reset();
        ui::setHooks(m_saved);
    }

    void writeIni(const QByteArray& text)
    {
        // The file closes when f goes out of scope, so the text is written out before the caller
        // starts the program.
        QFile f(m_iniPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

    static CKVZSetDoc* document()
    {
        CSDIMVDocTemplate* t = KVZSetDocTemplate();
        return t ? KVZSetDocOf(t->GetOnlyDocument()) : nullptr;
    }

    QTemporaryDir m_dir;
    ui::Hooks m_saved;
    std::optional<UiRecorder> m_ui;
    sim::SimRelay m_relay{1};
    // Declared after m_relay, which its initializer uses; members are built in this order and
    // destroyed in reverse.
    sim::SimTcpLink m_link{m_relay};
    QString m_address;
    QString m_iniName;
    QString m_iniPath;
};

} // namespace

TEST_F(StartUp, PlainStartCreatesNoDocumentAndDoesNotConnect)
{
    CKVZSetApp app;
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(document(), nullptr);
    EXPECT_FALSE(app.m_link.m_bConnected);
    EXPECT_TRUE(m_relay.requests().empty());
}

TEST_F(StartUp, ReadSwitchTakesTheIniAndKeepsWhatItDoesNotHold)
{
    // No IP key: the stored address stays, so the relay is found.
    writeIni("[Serial]\r\nBPS=38400\r\n[TCPIP]\r\nUse=1\r\n");
    CKVZSetApp app;
    ASSERT_TRUE(app.InitInstance({"/asup", "/NOT_BT_OK", "-" + m_iniName}));
    EXPECT_EQ(app.Line().m_nBaudRate, 38400);
    EXPECT_EQ(app.Line().m_strTcpAddress, m_address);
    EXPECT_TRUE(app.m_link.m_bConnected);
    EXPECT_EQ(app.m_autoRun.m_nExitCode, exitcode::Success);
    ASSERT_NE(document(), nullptr);
    EXPECT_TRUE(m_ui->boxTexts().isEmpty()) << m_ui->boxTexts().join(u'\n').toStdString();
    // The run stored its settings, as at exit.
    EXPECT_EQ(QSettings(QStringLiteral("Zentrova"), QStringLiteral("KVZSet")).value("COMM/BPS").toInt(), 38400);
}

TEST_F(StartUp, ReadSwitchWithoutARelayStaysOpenWithItsFailure)
{
    // The stored address still names the port just closed, so the connection attempt finds nobody
    // there.
    m_link.stop();
    CKVZSetApp app;
    ASSERT_TRUE(app.InitInstance({"-asup", "-NOT_BT_OK"}));
    EXPECT_FALSE(app.m_link.m_bConnected);
    EXPECT_EQ(app.m_autoRun.m_nExitCode, exitcode::NotConnected);
    EXPECT_TRUE(m_ui->boxTexts().isEmpty()) << m_ui->boxTexts().join(u'\n').toStdString();
}

TEST_F(StartUp, ConnectSwitchAndAFileAloneReadNoIni)
{
    // Both values differ from the stored ones, so a start that took this file would show it in
    // Line().
    writeIni("[Serial]\r\nBPS=38400\r\n[TCPIP]\r\nIP=127.0.0.1:1\r\n");
    const QString path = m_dir.filePath("file.vxs");
    {
        // The scope ends the first app before the second is built; the file it saves is the second
        // one's input.
        CKVZSetApp app;
        ASSERT_TRUE(app.InitInstance({"/Connect", "/" + m_iniName}));
        EXPECT_TRUE(app.m_link.m_bConnected);
        EXPECT_EQ(app.Line().m_nBaudRate, 19200);
        EXPECT_EQ(app.Line().m_strTcpAddress, m_address);
        ASSERT_NE(document(), nullptr);
        ASSERT_TRUE(document()->OnSaveDocument(path));
    }
    // Drops the first run's traffic, so the empty list at the end speaks for the second start
    // alone.
    m_relay.clearRequests();
    CKVZSetApp app;
    ASSERT_TRUE(app.InitInstance({path, "-" + m_iniName}));
    ASSERT_NE(document(), nullptr);
    EXPECT_EQ(document()->GetPathName(), path);
    EXPECT_FALSE(app.m_link.m_bConnected);
    EXPECT_EQ(app.Line().m_nBaudRate, 19200);
    EXPECT_EQ(app.Line().m_strTcpAddress, m_address);
    EXPECT_TRUE(m_relay.requests().empty());
}

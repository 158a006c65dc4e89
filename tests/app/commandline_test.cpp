/*
 * Checks what the program takes from its command line and from its settings file. The first test
 * parses argument lists into a flat Switches record and compares it field by field with a table.
 * The second covers how a document name becomes a full path, and the third how ReadSettingIni lays
 * file values over those the application already holds.
 */
#include "appcore/CommandLine.h"
#include "appcore/KVZSetApp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// The tables fill this by position, so the order of the fields, the rows of cases and the return
// in parse must stay in step. noBoxes is the reverse of the program's flag.
struct Switches {
    bool a, asup, aevt, awav, noBoxes, import, connect;
    QString ini;
    QString file;
    QString refused;
};

// The parser writes the switches through its reference to run, while the file name and the refused
// INI name stay in info; both are gathered here before the locals end.
Switches parse(const QStringList& args)
{
    AutoRunSwitches run;
    CMyCommandLineInfo info(run);
    info.ParseCommandLine(args);
    return {run.m_bAutoDownload, run.m_bAutoUpload, run.m_bAutoEvent, run.m_bAutoWaveform,
            !run.m_bShowMessageBoxes, run.m_bImportManagerSettings, run.m_bConnectAtStart,
            run.m_strIniFile, info.m_strFileName, info.m_strRefusedIni};
}

} // namespace

TEST(CommandLine, SwitchesAreExactWordsAfterSlashOrHyphen)
{
    struct Case {
        QStringList args;
        Switches want;
    };
    const QString ini = QStringLiteral("Setting.ini");
    // The seven flags read a, asup, aevt, awav, noBoxes, import, connect. /ASUP and -Connect2 set
    // nothing, as a switch must match in case and in full length. Without an accepted INI name the
    // default Setting.ini stays, also after a refused one.
    const Case cases[] = {
        {{"/asup"}, {false, true, false, false, false, false, false, ini, {}, {}}},
        {{"-asup"}, {false, true, false, false, false, false, false, ini, {}, {}}},
        {{"/ASUP", "-Connect2"}, {false, false, false, false, false, false, false, ini, {}, {}}},
        {{"/a", "file.vxs", "/NOT_BT_OK"}, {true, false, false, false, true, false, false, ini, "file.vxs", {}}},
        {{"-aevt", "-awav", "/KVZSet", "/Connect"}, {false, false, true, true, false, true, true, ini, {}, {}}},
        {{"/my.ini"}, {false, false, false, false, false, false, false, "my.ini", {}, {}}},
        // "ini" is compared with its case; a folder in the name is refused.
        {{"/my.INI"}, {false, false, false, false, false, false, false, ini, {}, {}}},
        {{"-../x.ini"}, {false, false, false, false, false, false, false, ini, {}, "../x.ini"}},
        {{"-sub\\x.ini"}, {false, false, false, false, false, false, false, ini, {}, "sub\\x.ini"}},
        // An absolute path is a document, not a switch; the first one counts.
        {{"/a", "/tmp/f.vxs", "second.vxs"}, {true, false, false, false, false, false, false, ini, "/tmp/f.vxs", {}}},
    };
    for (const Case& c : cases) {
        // Adds the argument list to any failure message below, since the comparisons alone don't
        // tell which row failed.
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Switches got = parse(c.args);
        EXPECT_EQ(got.a, c.want.a);
        EXPECT_EQ(got.asup, c.want.asup);
        EXPECT_EQ(got.aevt, c.want.aevt);
        EXPECT_EQ(got.awav, c.want.awav);
        EXPECT_EQ(got.noBoxes, c.want.noBoxes);
        EXPECT_EQ(got.import, c.want.import);
        EXPECT_EQ(got.connect, c.want.connect);
        EXPECT_EQ(got.ini, c.want.ini);
        EXPECT_EQ(got.file, c.want.file);
        EXPECT_EQ(got.refused, c.want.refused);
    }
}

TEST(CommandLine, DocumentPath)
{
    const QString program = QStringLiteral("/opt/kvzset");
    // The flag chooses the base folder for a relative name: true takes the program folder, false
    // the current directory. Enclosing quotes are removed first, and an absolute path ignores the
    // base.
    EXPECT_EQ(CommandLineDocumentPath("file.vxs", true, program), "/opt/kvzset/file.vxs");
    EXPECT_EQ(CommandLineDocumentPath("\"file.vxs\"", true, program), "/opt/kvzset/file.vxs");
    EXPECT_EQ(CommandLineDocumentPath("/data/file.vxs", true, program), "/data/file.vxs");
    EXPECT_EQ(CommandLineDocumentPath("file.vxs", false, program), QDir::current().absoluteFilePath("file.vxs"));
    // 301 characters go in and 259 come out, the most that fits a 260-character Windows path
    // buffer with its terminating zero.
    EXPECT_EQ(CommandLineDocumentPath("/" + QString(300, u'x'), true, program).size(), 259);
}

TEST(SettingIni, ReadsItsKeysAndKeepsWhatItDoesNotHold)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Returns the path so that a call can stand directly as the argument of ReadSettingIni. The
    // file object is destroyed on return, which flushes and closes the file before it is read.
    const auto write = [&](const QByteArray& text) {
        QFile f(dir.filePath("Setting.ini"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return f.fileName();
    };
    // Stands for values loaded earlier. Each differs from its counterpart in the full file below,
    // so a key that was not read shows up as an old value.
    const auto stored = [](CKVZSetApp& app) {
        app.Line().m_strPortName = "COM1";
        app.Line().m_nBaudRate = 19200;
        app.m_link.m_nUnitAddress = 1;
        app.Line().m_bUseTcp = false;
        app.Line().m_strTcpAddress = "10.0.0.9";
        app.Line().m_bUseModem = false;
        app.Line().m_strPhoneNumber = "0";
        app.Line().m_nModemResponseTime = 60;
        app.Line().m_strModemInit = "ATZ";
        app.Line().m_strDialCommand = "ATDT";
    };

    {
        CKVZSetApp app;
        stored(app);
        // PortNum holds only the number and becomes the port name COM3. The lower-case section and
        // key names show that case does not matter here either.
        app.ReadSettingIni(write("[Serial]\r\nPortNum=3\r\nBPS=38400\r\nAddress=7\r\n"
                                 "[tcpip]\r\nuse=1\r\nIP=192.168.1.20\r\n"
                                 "[Modem]\r\nUse=1\r\nPhoneNum=5551234\r\nResponseTime=90\r\n"
                                 "ModemInit=AT&F\r\nDialCommand=ATDP\r\n"));
        EXPECT_EQ(app.Line().m_strPortName, "COM3");
        EXPECT_EQ(app.Line().m_nBaudRate, 38400);
        EXPECT_EQ(app.m_link.m_nUnitAddress, 7);
        EXPECT_TRUE(app.Line().m_bUseTcp);
        EXPECT_EQ(app.Line().m_strTcpAddress, "192.168.1.20");
        EXPECT_TRUE(app.Line().m_bUseModem);
        EXPECT_EQ(app.Line().m_strPhoneNumber, "5551234");
        EXPECT_EQ(app.Line().m_nModemResponseTime, 90);
        EXPECT_EQ(app.Line().m_strModemInit, "AT&F");
        EXPECT_EQ(app.Line().m_strDialCommand, "ATDP");
    }
    // A missing file, a missing section and missing or empty keys keep the stored values.
    for (const QByteArray& text : {QByteArray(), QByteArray("[Serial]\nBPS=\nPortNum=\n[Other]\nIP=1.2.3.4\n")}) {
        // A fresh application each round, so nothing read in one round can hide a lost value in
        // the next.
        CKVZSetApp app;
        stored(app);
        // The default-constructed QByteArray is null and marks the round where the file does not
        // exist. In the other round the keys are empty, and the IP under [Other] must not be taken
        // for the one of the TCP/IP section.
        if (text.isNull())
            app.ReadSettingIni(dir.filePath("missing.ini"));
        else
            app.ReadSettingIni(write(text));
        EXPECT_EQ(app.Line().m_strPortName, "COM1");
        EXPECT_EQ(app.Line().m_nBaudRate, 19200);
        EXPECT_EQ(app.m_link.m_nUnitAddress, 1);
        EXPECT_FALSE(app.Line().m_bUseTcp);
        EXPECT_EQ(app.Line().m_strTcpAddress, "10.0.0.9");
        EXPECT_FALSE(app.Line().m_bUseModem);
        EXPECT_EQ(app.Line().m_strPhoneNumber, "0");
        EXPECT_EQ(app.Line().m_nModemResponseTime, 60);
        EXPECT_EQ(app.Line().m_strModemInit, "ATZ");
        EXPECT_EQ(app.Line().m_strDialCommand, "ATDT");
    }
}

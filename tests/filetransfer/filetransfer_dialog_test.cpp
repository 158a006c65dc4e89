/*
 * Runs the file transfer dialog modally in both directions and checks its result code, its boxes,
 * the log lines and the files on both sides. Each test puts a file on one side or leaves it out,
 * sets the remote and local names on the dialog, and then calls DoModal(), which returns when the
 * transfer has ended. Failures are provoked by faults added to the simulated relay for single
 * register addresses. Cancelling is done from a progress signal, because the test itself is
 * blocked inside DoModal().
 */
#include "filetransfer/FileTransferDlg.h"
#include "comm/RelayLink.h"
#include "common/UserMessages.h"
#include "sim/SimLinks.h"
#include "sim/SimRelay.h"
#include "support/UiRecorder.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

CByteArray pattern(std::size_t n)
{
    CByteArray b(n);
    // The value is cut to 8 bits: 5, 18, 31 and so on, with 265 becoming 9 at index 20. As 13 is
    // odd, the bytes repeat only after 256, so a lost or shifted chunk of 248 shows up in a
    // comparison.
    for (std::size_t i = 0; i < n; ++i)
        b[i] = std::uint8_t(i * 13 + 5);
    return b;
}

// The dialog on the real transport, over RTU to the simulated relay.
class FileTransferDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The order matters: the simulated line must be running before its device path can be
        // opened.
        ASSERT_TRUE(link.start()) << link.errorString();
        m_link.SetRetries(1);
        ASSERT_TRUE(m_link.OpenSerial(SerialLine{QString::fromStdString(link.devicePath()), 115200, CommLineTimes{}, 300}));
        // The address matches the 1 the relay is built with. Nothing here performs a connect
        // sequence, so the address and the connected flag are set by hand.
        m_link.m_nUnitAddress = 1;
        m_link.m_bConnected = true;

    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QByteArray contents(const QString& p) const
    {
        QFile f(p);
        // The marker keeps a file that cannot be opened apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void slowChunks(unsigned ms)
    {
        sim::Fault f;
        f.kind = sim::FaultKind::Delay;
        f.delayMs = ms;
        // The delay is tied to address 60600 alone, so requests elsewhere, such as those to 60526,
        // keep their normal speed.
        f.first = 60600;
        f.last = 60600;
        relay.addFault(f);
    }

    QTemporaryDir dir;
    // Members are built in this order and destroyed in reverse: the serial link needs the relay,
    // and m_link is gone before the line it talks over. The dialogs get their access through a
    // reference into m_link.
    sim::SimRelay relay{1};
    sim::SimSerialLink link{relay, sim::SerialFraming::Rtu};
    CRelayLink m_link;
    CModbusRelayAccess& calls = m_link.Access();
    UiRecorder recorder;
};

} // namespace

TEST(FileTransferText, ProgressText)
{
    // 24800 / 249 is 99.6 and is cut to 99, so 100% appears only when the last byte is there.
    EXPECT_EQ(CFileTransferDlg::ProgressText(248, 249), "248/249 bytes 99% transfered...");
    EXPECT_EQ(CFileTransferDlg::ProgressText(249, 249), "249/249 bytes 100% transfered...");
    // These counts need 64 bits: 3000000000 is beyond a signed 32-bit integer, and a hundred times
    // as much is beyond an unsigned one.
    EXPECT_EQ(CFileTransferDlg::ProgressText(3000000000LL, 4000000000LL),
              "3000000000/4000000000 bytes 75% transfered...");
}

TEST_F(FileTransferDialog, DownloadEndsWithOkAndShowsTheLastProgress)
{
    // One byte more than 248, the unit in which these tests size their chunks, so the end of the
    // file falls on an odd remainder.
    relay.putFile("wave_1.lst", pattern(249));
    CFileTransferDlg dlg(CModFile::FromRelay, calls);
    dlg.m_strRemoteName = QStringLiteral("wave_1.lst");
    dlg.m_strLocalName = path("list.txt");
    EXPECT_EQ(dlg.DoModal(), ui::IdOk);
    EXPECT_EQ(dlg.windowTitle(), "File Transfer");
    EXPECT_EQ(contents(path("list.txt")), QByteArray(reinterpret_cast<const char*>(pattern(249).data()), 249));
    EXPECT_EQ(dlg.findChild<QProgressBar*>()->value(), 100);
    EXPECT_EQ(dlg.findChild<QLabel*>()->text(), "249/249 bytes 100% transfered...");
    EXPECT_TRUE(recorder.boxes().empty());
}

TEST_F(FileTransferDialog, UploadEndsWithOk)
{
    QFile f(path("settings.bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(496, 'x'));
    // Closing writes out the buffered bytes; without it the dialog could read a shorter file.
    f.close();
    CFileTransferDlg dlg(CModFile::ToRelay, calls);
    dlg.m_strRemoteName = QStringLiteral("settings.bin");
    dlg.m_strLocalName = path("settings.bin");
    EXPECT_EQ(dlg.DoModal(), ui::IdOk);
    EXPECT_EQ(relay.file("settings.bin"), CByteArray(496, 'x'));
}

TEST_F(FileTransferDialog, FailuresEndWithCancelAndTheirBox)
{
    struct Case {
        int direction;
        const char* local;
        const char* box;
        // Adds an exception reply at 60526 for this row, so the transfer fails although both file
        // names are usable.
        bool sizeFails = false;
    };
    relay.putFile("event.log", pattern(10));
    const Case cases[] = {
        {CModFile::FromRelay, "missing-dir/event.log", "Fail to open Local file."},
        {CModFile::ToRelay, "missing.bin", "Fail to open Local file."},
        // A file that did not arrive whole is a communication failure.
        {CModFile::FromRelay, "event.log", "Communication Error!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.local);
        recorder.clearBoxes();
        if (c.sizeFails) {
            sim::Fault f;
            f.kind = sim::FaultKind::Exception;
            f.first = f.last = 60526;
            // The fault stays on the relay until clearFaults() after the loop, so a row that needs
            // a working relay must not follow this one.
            relay.addFault(f);
        }
        CFileTransferDlg dlg(c.direction, calls);
        dlg.m_strRemoteName = QStringLiteral("event.log");
        dlg.m_strLocalName = path(c.local);
        EXPECT_EQ(dlg.DoModal(), ui::IdCancel);
        const auto boxes = recorder.boxes();
        // The boxes are cleared at the start of each row, so exactly one box per failure is
        // required. ASSERT guards the element access below.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.box);
        EXPECT_EQ(boxes[0].icon, ui::Icon::Stop);
        EXPECT_FALSE(QFileInfo::exists(path(c.local)));
    }
    // The next fault uses the same address, so the old one is removed first.
    relay.clearFaults();

    // The relay announces more than it sends: the log says how far it came.
    recorder.clearLines();
    sim::Fault lie;
    lie.kind = sim::FaultKind::AlterReply;
    lie.first = lie.last = 60526;
    lie.alterPdu = [](CByteArray& pdu) { pdu[3] = 0x01; };  // 256 + 10 bytes
    relay.addFault(lie);
    recorder.clearBoxes();
    {
        CFileTransferDlg dlg(CModFile::FromRelay, calls);
        dlg.m_strRemoteName = QStringLiteral("event.log");
        dlg.m_strLocalName = path("short.log");
        EXPECT_EQ(dlg.DoModal(), ui::IdCancel);
    }
    EXPECT_EQ(recorder.lineTexts(UiRecorder::Lines::Errors),
              QStringList{"event.log: the transfer failed after 10 of 266 bytes."});
    ASSERT_EQ(recorder.boxTexts(), QStringList{"Communication Error!"});
    relay.clearFaults();

    recorder.clearBoxes();
    CFileTransferDlg dlg(CModFile::FromRelay, calls);
    dlg.m_strRemoteName = QStringLiteral("no-such.log");
    dlg.m_strLocalName = path("x.log");
    EXPECT_EQ(dlg.DoModal(), ui::IdCancel);
    EXPECT_EQ(recorder.boxTexts(), QStringList{"Fail to open remote file."});
}

TEST_F(FileTransferDialog, CancelWaitsForTheWorker)
{
    relay.putFile("datalog.dat", pattern(248 * 40));
    // Forty chunks delayed by 20 ms each take at least 0.8 s, which leaves time to cancel midway.
    slowChunks(20);
    CFileTransferDlg dlg(CModFile::FromRelay, calls);
    dlg.m_strRemoteName = QStringLiteral("datalog.dat");
    dlg.m_strLocalName = path("datalog.dat");
    // Both flags start with the opposite of what is expected, so the test fails if the handler
    // below never gets as far as cancelling.
    bool visibleAfterCancel = false;
    bool doneAtCancel = true;
    auto* bar = dlg.findChild<QProgressBar*>();
    // Cancel as soon as the first chunk has shown.
    QObject::connect(bar, &QProgressBar::valueChanged, &dlg, [&](int value) {
        // Value 0 is not progress yet. A disabled button means that cancelling was already
        // requested, so later signals must not click again or overwrite the two flags.
        if (value == 0 || !dlg.findChild<QPushButton*>()->isEnabled())
            return;
        // Saves a picture of the dialog in mid-transfer when the variable is set; the checks do
        // not depend on it.
        if (qEnvironmentVariableIsSet("KVZ_GRAB_DIR"))
            dlg.grab().save(qEnvironmentVariable("KVZ_GRAB_DIR") + QStringLiteral("/filetransfer.png"));
        dlg.findChild<QPushButton*>()->click();
        dlg.close();  // Escape and the close box only cancel too
        // Read in the same signal handler as the click, before control returns to the dialog's
        // event loop.
        visibleAfterCancel = dlg.isVisible();
        doneAtCancel = dlg.IsDone();
    });
    EXPECT_EQ(dlg.DoModal(), ui::IdCancel);
    EXPECT_TRUE(visibleAfterCancel) << "the dialog stays until the worker ends";
    EXPECT_FALSE(doneAtCancel);
    EXPECT_TRUE(dlg.IsDone());
    EXPECT_EQ(dlg.Result(), FileTransferResult::Cancelled);
    EXPECT_FALSE(QFileInfo::exists(path("datalog.dat")));
    EXPECT_EQ(relay.openFileName(), "") << "the remote file was closed";
    // A value strictly between 0 and 100 proves that the cancel came in the middle of the
    // transfer.
    EXPECT_GT(bar->value(), 0);
    EXPECT_LT(bar->value(), 100);
}

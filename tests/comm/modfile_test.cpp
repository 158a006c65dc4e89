/*
 * Runs register-window file transfers against a simulated relay on a serial link and checks both
 * ends: the requests the relay saw and the files left on disk. CModFile works through the access
 * object of CRelayLink, so a test arranges the simulator first, runs Open, Download or Upload,
 * then inspects the outcome. Faults on single registers break one step of a transfer at a time.
 * The cancel flag is shared between test and transfer, and has to be lowered again before the next
 * transfer. A last test covers local temporary paths and needs no relay.
 */
#include "CommTestUtil.h"
#include "comm/ModFile.h"
#include "comm/RelayLink.h"
#include "sim/SimLinks.h"
#include "sim/SimRelay.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace commtest;

namespace {

// Byte i is i * 31 + 7 modulo 256, so the data starts 7, 38, 69 and repeats after 256 bytes. A
// 248-byte chunk does not match that period, so a chunk stored twice or in the wrong place changes
// the contents.
CByteArray pattern(std::size_t n)
{
    CByteArray b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = std::uint8_t(i * 31 + 7);
    return b;
}

QByteArray qbytes(const CByteArray& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// Relay files through the register window of the simulated relay, over RTU.
// (Its TCP link takes no frame above 254 bytes, so no 125-register write.)
class RelayFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(link.start()) << link.errorString();
        ASSERT_TRUE(attachRtu(m_link, link.devicePath(), 300, 3));
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // A file that cannot be opened gives a marker text, so a missing file cannot pass for the
    // correct result of a zero-length transfer.
    QByteArray contents(const QString& p) const
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void writeLocal(const QString& p, const QByteArray& data)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Breaks requests of one function code to one register: 4 for reads, 6 for single writes, 16
    // for multiple writes. A skip of 1 lets the first match through, which puts the fault on the
    // second chunk.
    void fault(sim::FaultKind kind, std::uint8_t function, std::uint16_t reg, int skip = 0, int count = -1)
    {
        sim::Fault f;
        f.kind = kind;
        f.function = function;
        f.first = reg;
        f.last = reg;
        f.skip = skip;
        f.count = count;
        relay.addFault(f);
    }

    // The order matters: link is built on relay, and file on the access object of m_link, so each
    // is declared after what it refers to. Destruction runs the other way round and takes the
    // users down first.
    QTemporaryDir dir;
    sim::SimRelay relay{1};
    sim::SimSerialLink link{relay, sim::SerialFraming::Rtu};
    CRelayLink m_link;
    CModFile file{m_link.Access()};
    std::atomic<bool> cancel{false};
    UiRecorder ui;
};

} // namespace

TEST_F(RelayFiles, NameAndModeGoOutTwoCharactersPerRegister)
{
    ASSERT_TRUE(file.Open("event.log", CModFile::OpenWrite));
    auto requests = relay.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].function, 16);
    EXPECT_EQ(requests[0].start, 60500);
    CWordArray expected(21, 0);
    // The second character of a pair goes in the high byte: 'e' 0x65 and 'v' 0x76 give 0x7665. The
    // nine characters take four registers and half of the fifth; the mode follows the twenty name
    // registers, at 60520.
    const std::uint16_t name[] = {0x7665, 0x6E65, 0x2E74, 0x6F6C, 0x0067};
    std::copy(std::begin(name), std::end(name), expected.begin());
    expected[20] = 1;
    EXPECT_EQ(requests[0].values, expected);

    // Forty characters or more: cut to forty, no terminator.
    relay.clearRequests();
    const QByteArray longName(45, 'a');
    ASSERT_TRUE(file.Open(longName, CModFile::OpenWrite));
    requests = relay.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].values[19], 0x6161);
    EXPECT_EQ(requests[0].values[20], 1);

    EXPECT_TRUE(file.Close());
    EXPECT_EQ(relay.requests().back().function, 6);
    EXPECT_EQ(relay.requests().back().start, 60521);
}

TEST_F(RelayFiles, DownloadsWholeFiles)
{
    for (std::size_t size : {0, 1, 248, 249, 496, 1000}) {
        SCOPED_TRACE(size);
        relay.putFile("wave_1.lst", pattern(size));
        std::vector<std::pair<std::int64_t, std::int64_t>> steps;
        const QString target = path("wave_1.lst");
        EXPECT_EQ(file.Download("wave_1.lst", target, cancel,
                                [&](std::int64_t done, std::int64_t total) { steps.emplace_back(done, total); }),
                  FileTransferResult::Ok);
        EXPECT_EQ(contents(target), qbytes(pattern(size)));
        // Rounded-up division gives one progress call per chunk: 249 bytes make 496 / 248 = 2
        // calls, 1000 bytes make 5, and an empty file makes none.
        EXPECT_EQ(steps.size(), (size + 247) / 248);
        if (size == 249) {
            EXPECT_EQ(steps[0], std::make_pair(std::int64_t(248), std::int64_t(249)));
            EXPECT_EQ(steps[1], std::make_pair(std::int64_t(249), std::int64_t(249)));
        }
        EXPECT_EQ(relay.openFileName(), "") << "closed";
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"wave_1.lst"}) << "no temporary left";
}

TEST_F(RelayFiles, UploadsWholeFiles)
{
    for (int size : {0, 1, 248, 250, 496, 744}) {
        SCOPED_TRACE(size);
        const QString local = path("settings.bin");
        writeLocal(local, qbytes(pattern(std::size_t(size))));
        std::int64_t last = -1;
        EXPECT_EQ(file.Upload(local, "upload.bin", cancel, [&](std::int64_t done, std::int64_t) { last = done; }),
                  FileTransferResult::Ok);
        EXPECT_EQ(relay.file("upload.bin"), pattern(std::size_t(size)));
        EXPECT_EQ(last, size == 0 ? -1 : size);
        EXPECT_EQ(relay.openFileName(), "");
    }
}

TEST_F(RelayFiles, FailedDownloadsLeaveTheTargetAsItWas)
{
    struct Case {
        const char* name;
        std::function<void()> arrange;
        FileTransferResult result;
    };
    // The first case relies on the relay not holding event.log yet. Later cases put it there, so
    // this one has to stay first.
    const Case cases[] = {
        {"remote file missing", [] {}, FileTransferResult::RemoteOpenFailed},
        {"size cannot be read",
         [&] {
             relay.putFile("event.log", pattern(300));
             fault(sim::FaultKind::Exception, 4, 60526);
         },
         FileTransferResult::Failed},
        {"a chunk cannot be read",
         [&] {
             relay.putFile("event.log", pattern(600));
             // 600 bytes need chunks of 248, 248 and 104. The first passes, so the transfer breaks
             // with part of the data already received.
             fault(sim::FaultKind::NoReply, 4, 60600, 1);
         },
         FileTransferResult::Failed},
        {"the relay stops early",
         [&] {
             relay.putFile("event.log", pattern(100));
             relay.addReadHook(60526, 60527, [](sim::SimImage& image, std::uint16_t, std::uint16_t) {
                 // The size registers claim 300 bytes while the file holds 100, so the data ends
                 // before the promised length.
                 image.set(60526, 300);
                 return std::uint8_t(0);
             });
         },
         FileTransferResult::Failed},
        {"cancelled before the start",
         [&] {
             relay.putFile("event.log", pattern(300));
             cancel = true;
         },
         FileTransferResult::Cancelled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = path("event.log");
        writeLocal(target, "previous contents");
        c.arrange();
        setRetries(m_link, 1);
        EXPECT_EQ(file.Download("event.log", target, cancel), c.result);
        EXPECT_EQ(contents(target), "previous contents");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"event.log"});
        EXPECT_EQ(relay.openFileName(), "") << "the remote file is closed";
        relay.clearFaults();
        cancel = false;
    }
    // Nothing usable at the target at all: no file appears.
    relay.putFile("wave_2.dat", pattern(10));
    fault(sim::FaultKind::Exception, 4, 60526);
    EXPECT_EQ(file.Download("wave_2.dat", path("wave_2.dat"), cancel), FileTransferResult::Failed);
    EXPECT_FALSE(QFileInfo::exists(path("wave_2.dat")));
    // The fault on the size register is still set, yet the result names the local file: the
    // unusable folder is reported ahead of the failing size read.
    EXPECT_EQ(file.Download("wave_2.dat", path("no-such-dir/wave_2.dat"), cancel),
              FileTransferResult::LocalFileFailed);
}

TEST_F(RelayFiles, CancelStopsAfterTheCurrentChunk)
{
    relay.putFile("datalog.dat", pattern(2000));
    int chunks = 0;
    // Progress is called once a chunk is done, so raising the flag on the second call ends the
    // transfer at 496 of 2000 bytes.
    const auto cancelAfterTwo = [&](std::int64_t, std::int64_t) {
        if (++chunks == 2)
            cancel = true;
    };
    EXPECT_EQ(file.Download("datalog.dat", path("datalog.dat"), cancel, cancelAfterTwo),
              FileTransferResult::Cancelled);
    EXPECT_EQ(chunks, 2);
    EXPECT_FALSE(QFileInfo::exists(path("datalog.dat")));
    EXPECT_EQ(relay.openFileName(), "");

    cancel = false;
    chunks = 0;
    writeLocal(path("up.bin"), qbytes(pattern(2000)));
    EXPECT_EQ(file.Upload(path("up.bin"), "up.bin", cancel, cancelAfterTwo), FileTransferResult::Cancelled);
    EXPECT_EQ(chunks, 2);
    EXPECT_EQ(relay.openFileName(), "");
}

TEST_F(RelayFiles, FailedUploadsAreNeverReportedComplete)
{
    struct Case {
        const char* name;
        int size;
        std::function<void()> arrange;
        FileTransferResult result;
    };
    // 496 bytes are exactly two chunks, so skipping one request puts the fault on the last one,
    // where an upload that ignored it would look finished.
    const Case cases[] = {
        {"last chunk not written", 496, [&] { fault(sim::FaultKind::NoReply, 16, 60600, 1); },
         FileTransferResult::Failed},
        {"first chunk refused", 100, [&] { fault(sim::FaultKind::Exception, 16, 60600); },
         FileTransferResult::Failed},
        {"remote file refused", 100, [&] { fault(sim::FaultKind::Exception, 16, 60520); },
         FileTransferResult::RemoteOpenFailed},
        {"close not acknowledged", 100, [&] { fault(sim::FaultKind::NoReply, 6, 60521); },
         FileTransferResult::Failed},
    };
    setRetries(m_link, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeLocal(path("up.bin"), qbytes(pattern(std::size_t(c.size))));
        c.arrange();
        EXPECT_EQ(file.Upload(path("up.bin"), "up.bin", cancel), c.result);
        relay.clearFaults();
        // A failed upload may leave the remote file open, so it is closed before the next case.
        // The faults have to go first, as the one on 60521 would leave this write unanswered too.
        file.Close();
    }
    EXPECT_EQ(file.Upload(path("missing.bin"), "up.bin", cancel), FileTransferResult::LocalFileFailed);
}

TEST(RelayTempFiles, PrivateFolderAndNameOnly)
{
    const QString a = RelayTempFilePath("wave_1.lst");
    ASSERT_FALSE(a.isEmpty());
    const QFileInfo folder(QFileInfo(a).path());
    EXPECT_TRUE(folder.isDir());
    EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(QFileInfo(a).fileName(), "wave_1.lst");
    // Only the last part of the remote name is used, so directory parts do not lead out of the
    // folder. Names without such a part give an empty path.
    EXPECT_EQ(QFileInfo(RelayTempFilePath("../../etc/passwd")).path(), folder.filePath());
    EXPECT_EQ(QFileInfo(RelayTempFilePath("../../etc/passwd")).fileName(), "passwd");
    EXPECT_TRUE(RelayTempFilePath("").isEmpty());
    EXPECT_TRUE(RelayTempFilePath("..").isEmpty());
    EXPECT_TRUE(RelayTempFilePath("/tmp/").isEmpty());
}

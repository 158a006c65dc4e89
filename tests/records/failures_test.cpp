#include "RecordsFixture.h"

#include "common/SafeSave.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>
#include <limits>

namespace {

using sim::FaultKind;

class RecordFailures : public RecordsFixture {
protected:
    void TearDown() override { safesave::SetTestFaults({}); }

    static bool Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    bool ErrorLogged(const QString& text) const
    {
        for (const auto& line : m_ui.lines())
            if (line.error && line.text.contains(text))
                return true;
        return false;
    }

    bool Boxed(const QString& text) const
    {
        for (const auto& box : m_ui.boxes())
            if (box.text == text)
                return true;
        return false;
    }
};

// The size register lies (too big, too small, all ones) or the chunks claim
// more than the file holds: every record read says it failed.
TEST_F(RecordFailures, TransfersThatLieAreFailedReads)
{
    struct Lie {
        const char* name;
        std::uint16_t first;
        std::function<void(CByteArray&)> alter;
    };
    const auto size = [](std::uint32_t bytes) {
        return [bytes](CByteArray& pdu) {
            pdu[3] = std::uint8_t(bytes >> 8);
            pdu[4] = std::uint8_t(bytes);
            pdu[5] = std::uint8_t(bytes >> 24);
            pdu[6] = std::uint8_t(bytes >> 16);
        };
    };
    const Lie lies[] = {
        {"size 100,000", sim::filewin::kSizeLow, size(100000)},
        {"size 1", sim::filewin::kSizeLow, size(1)},
        {"size 2^32-1", sim::filewin::kSizeLow, size(0xFFFFFFFF)},
        {"full chunks", 60600, [](CByteArray& pdu) { pdu[3] = 0, pdu[4] = 248; }},
    };
    struct Kind {
        const char* line;
        std::function<bool()> read;
    };
    const Kind kinds[] = {
        {"EventRead Fail", [this] { return Make<records::EventRecords>().ReadEvents(); }},
        {"WaveformRead Fail", [this] { return Make<records::WaveformRecords>().ReadWaveformList(); }},
        {"DataLoggerRead Fail", [this] { return Make<records::DataLoggerRecords>().ReadDataLogList(); }},
    };
    for (const Lie& lie : lies) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(lie.name) + ", " + kind.line);
            Use(14);
            m_ui.clear();
            m_relay->addFault({.kind = FaultKind::AlterReply, .first = lie.first, .last = lie.first, .alterPdu = lie.alter});
            EXPECT_FALSE(kind.read());
            EXPECT_EQ(m_ui.count(kind.line), 1);
            EXPECT_TRUE(ErrorLogged(kind.line));
        }
    }
}

// A record's pair is replaced together or not at all.
TEST_F(RecordFailures, ASavedPairIsReplacedWholeOrNotAtAll)
{
    Use(14);
    const QString cfg = Path("r1.cfg");
    const QString dat = Path("r1.dat");
    const auto old = [&] { return ReadAll(cfg) == "old cfg" && ReadAll(dat) == "old dat"; };
    // Faults of the local disk start once both files have come from the relay.
    safesave::TestFaults armed;
    const auto fetch = Fetcher();
    records::WaveformRecords waves(*m_doc, *m_access, [&](const QString& remote, const QString& local) {
        const bool ok = fetch(remote, local);
        if (remote.endsWith(".dat"))
            safesave::SetTestFaults(armed);
        return ok;
    });
    ASSERT_TRUE(waves.ReadWaveformList());
    waves.m_nSelectedRow = 0;
    ASSERT_TRUE(Write(cfg, "old cfg") && Write(dat, "old dat"));

    // The relay has lost the data file.
    const auto kept = m_relay->file("wave_1.dat");
    m_relay->removeFile("wave_1.dat");
    EXPECT_FALSE(waves.SaveWaveform(dat));
    EXPECT_TRUE(old());
    EXPECT_TRUE(ErrorLogged("wave_1.dat"));
    m_relay->putFile("wave_1.dat", *kept);

    // A full disk while the pair is written.
    m_ui.clear();
    armed = {.writeDevice = QStringLiteral("/dev/full")};
    EXPECT_FALSE(waves.SaveWaveform(dat));
    safesave::SetTestFaults({});
    EXPECT_TRUE(old());
    EXPECT_TRUE(Boxed("ERROR : File Not Save!"));
    EXPECT_TRUE(ErrorLogged("No space left on device"));

    // The second file cannot be put in place: the first gets its old contents back.
    armed = {.failRename = 2};
    EXPECT_FALSE(waves.SaveWaveform(dat));
    safesave::SetTestFaults({});
    EXPECT_TRUE(old());
    armed = {};

    // The data logger's pair the same way; its data file is a FIFO here.
    auto log = Make<records::DataLoggerRecords>();
    ASSERT_TRUE(log.ReadDataLogList());
    log.m_nSelectedRow = 0;
    const QString fifo = Path("dl.dat");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(Write(Path("dl.cfg"), "old cfg"));
    m_ui.clear();
    EXPECT_FALSE(log.SaveDataLog(fifo));
    EXPECT_EQ(ReadAll(Path("dl.cfg")), "old cfg");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(ErrorLogged(fifo + QStringLiteral(": a FIFO, not a regular file")));

    // Nothing of the failed saves stays beside the records.
    EXPECT_EQ(QDir(m_dir.path()).entryList({"*.tmp", "*.old"}, QDir::Files | QDir::Hidden), QStringList());
}

// The text exports keep the old file on a full disk and say why.
TEST_F(RecordFailures, ExportsToAFullDiskKeepTheOldFile)
{
    Use(42);
    auto events = Make<records::EventRecords>();
    ASSERT_TRUE(events.ReadEvents());
    auto faults = Make<records::FaultRecords>();
    ASSERT_TRUE(faults.ReadFaults());
    ASSERT_TRUE(Write(Path("e.txt"), "old") && Write(Path("f.txt"), "old"));
    m_ui.clear();
    safesave::SetTestFaults({.writeDevice = QStringLiteral("/dev/full")});
    EXPECT_FALSE(events.ExportEventText(Path("e.txt")));
    EXPECT_FALSE(faults.ExportFaultText(Path("f.txt")));
    safesave::SetTestFaults({});
    EXPECT_EQ(ReadAll(Path("e.txt")), "old");
    EXPECT_EQ(ReadAll(Path("f.txt")), "old");
    EXPECT_EQ(m_ui.boxes().size(), 2u);
    EXPECT_TRUE(ErrorLogged(Path("e.txt") + QStringLiteral(": No space left on device")));
}

// A failed fault read in one view keeps every other view of the document
// from writing the header alone.
TEST_F(RecordFailures, AFailedFaultReadReachesEveryFaultView)
{
    Use(42);
    auto page = Make<records::FaultRecords>();
    auto view = Make<records::FaultRecords>();
    EXPECT_TRUE(view.CanExport());
    m_relay->addFault({.kind = FaultKind::Exception, .count = 1, .function = 4, .first = 20000, .last = 20799});
    EXPECT_FALSE(page.ReadFaults());
    EXPECT_FALSE(view.CanExport());
    EXPECT_FALSE(view.ExportFaultText(Path("none.txt")));
    EXPECT_FALSE(QFileInfo::exists(Path("none.txt")));
    ASSERT_TRUE(view.ReadFaults());
    EXPECT_TRUE(page.CanExport());
}

// A data-logger list of 65,535 lines: the last line first, built in linear
// time (eight times the lines take about eight times as long, not 64).
TEST(DataLogList, LongListInOrderAndInLinearTime)
{
    const auto list = [](int lines) {
        QByteArray text;
        for (int i = 1; i <= lines; ++i)
            text += "2026/01/02 10:11:12.345 Log_" + QByteArray::number(i) + " 10\n";
        return text;
    };
    const auto rows = records::ParseDataLogList(list(65535), 65535);
    ASSERT_EQ(rows.size(), 65535u);
    EXPECT_EQ(rows.front().number, 1);
    EXPECT_EQ(rows.front().source, "Log 65535");
    EXPECT_EQ(rows.back().number, 65535);
    EXPECT_EQ(rows.back().source, "Log 1");

    // The best of five runs each, so that a loaded machine does not decide.
    const auto fastest = [](const QByteArray& text, int count) {
        qint64 best = std::numeric_limits<qint64>::max();
        for (int run = 0; run < 5; ++run) {
            QElapsedTimer timer;
            timer.start();
            records::ParseDataLogList(text, count);
            best = std::min(best, timer.nsecsElapsed());
        }
        return double(best);
    };
    const double small = fastest(list(4096), 4096);
    const double large = fastest(list(32768), 32768);
    EXPECT_LT(large / small, 24.0);
}

} // namespace

/*
 * Checks the message log as a list with the newest line at row 0, a line cap and error marks, and
 * its use from several threads. Lines logged by a worker are queued and enter the list when the
 * GUI thread applies them, either in its event loop or before it adds a line of its own. The free
 * functions write to whichever log is active and do nothing without one. Most of the tests use a
 * fixture that makes its log active.
 */
#include "appcore/MessageLog.h"
#include "app/shell/UiHooks.h"
#include "support/WaitFor.h"

#include "common/UserMessages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using kvztest::waitFor;


// An active log, as the message-log bar makes it.
class AppLog : public ::testing::Test {
protected:
    // The active log is process-wide, so each test sets its own and TearDown withdraws it before
    // m_log is destroyed.
    void SetUp() override { CMessageLog::setActive(&m_log); }
    void TearDown() override { m_log.deactivate(); }
    CMessageLog m_log;
};

} // namespace

TEST_F(AppLog, NewestLineOnTopAndTheLineCap)
{
    struct Case {
        int added;
        int kept;
        const char* top;
        const char* bottom;
    } cases[] = {
        {1, 1, "line 1", "line 1"},
        {3000, 3000, "line 3000", "line 1"},
        {3001, 3001, "line 3001", "line 1"},  // the 3001st line is kept
        {3002, 3001, "line 3002", "line 2"},  // the next one drops the oldest
        {5000, 3001, "line 5000", "line 2000"},
    };
    for (const Case& c : cases) {
        // Starts each row from an empty log; without it the counts would carry over from the row
        // before.
        ClearLog();
        ASSERT_EQ(m_log.lineCount(), 0);
        for (int i = 1; i <= c.added; ++i)
            LogText(QStringLiteral("line %1").arg(i));
        EXPECT_EQ(m_log.lineCount(), c.kept) << c.added;
        EXPECT_EQ(m_log.line(0), c.top) << c.added;
        EXPECT_EQ(m_log.line(m_log.lineCount() - 1), c.bottom) << c.added;
    }
}

TEST_F(AppLog, ErrorLinesBeepOnceAndKeepTheirText)
{
    int beeps = 0;
    QObject::connect(&m_log, &CMessageLog::errorLine, [&] { ++beeps; });
    LogText("=> COMM. START");
    LogText("<= Serial Port initialize Fail.", true);
    LogText("TIME OUT", true);
    // Two of the three lines are errors, and the signal comes once for each of them.
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(m_log.line(0), "TIME OUT");
    EXPECT_EQ(m_log.line(1), "<= Serial Port initialize Fail.");
    // The model gives views the same text as line(), without an added error mark.
    EXPECT_EQ(m_log.data(m_log.index(1), Qt::DisplayRole).toString(),
              "<= Serial Port initialize Fail.");
    EXPECT_TRUE(m_log.isErrorLine(1));
    EXPECT_FALSE(m_log.isErrorLine(2));
}

TEST_F(AppLog, StringIdsAndClear)
{
    const ui::Hooks saved = ui::hooks();
    ui::Hooks h = saved;
    h.text = [](int id) { return id == 1644 ? QStringLiteral("=> COMM. START") : QString(); };
    ui::setHooks(h);
    LogStringId(1644);
    LogStringId(99999, true);  // no such string: an empty line
    // Put back before the first ASSERT, which would leave the test at once and keep the replaced
    // hook for later tests.
    ui::setHooks(saved);
    ASSERT_EQ(m_log.lineCount(), 2);
    EXPECT_EQ(m_log.line(0), "");
    EXPECT_EQ(m_log.line(1), "=> COMM. START");

    ClearLog();
    EXPECT_EQ(m_log.lineCount(), 0);
    LogText("a");
    LogText("b");
    EXPECT_EQ(m_log.line(0), "b");
}

TEST_F(AppLog, TheProgramsSinkWritesAndClearsTheActiveLog)
{
    const ui::Hooks saved = ui::hooks();
    // With the program's hooks in place, ui::log and ui::clearLog must end up in the fixture's
    // log.
    installUiHooks();
    ui::log(QStringLiteral("a"));
    ui::log(QStringLiteral("b"), true);
    EXPECT_EQ(m_log.lineCount(), 2);
    ui::clearLog();
    EXPECT_EQ(m_log.lineCount(), 0);
    ui::setHooks(saved);
}

// Uses no fixture, so no log is active at the start. The calls must return quietly instead of
// reaching for a missing object.
TEST(AppLogWithoutBar, DoesNothingBeforeAndAfter)
{
    EXPECT_EQ(CMessageLog::active(), nullptr);
    LogText("before", true);
    LogStringId(1644);
    ClearLog();
    {
        CMessageLog log;
        CMessageLog::setActive(&log);
        LogText("while");
        EXPECT_EQ(log.lineCount(), 1);
    }
    // Nobody reset the pointer by hand: the log withdraws itself when destroyed, so no later call
    // can reach a dead object.
    EXPECT_EQ(CMessageLog::active(), nullptr);
    std::thread worker([] { LogText("after, from a worker"); });
    worker.join();
    LogText("after");
}

TEST_F(AppLog, QueuedLinesComeBeforeLaterGuiLines)
{
    // Nothing drains the queue while the worker runs: no events are processed.
    std::thread worker([] {
        // The clear is queued in its place among the lines. It therefore removes worker 1 but not
        // worker 2, which was logged after it.
        LogText("worker 1");
        ClearLog();
        LogText("worker 2");
    });
    worker.join();
    // Still empty although the worker has ended, which shows that its calls only queued their
    // work.
    EXPECT_EQ(m_log.lineCount(), 0);
    LogText("gui");  // the GUI thread applies the queue first
    ASSERT_EQ(m_log.lineCount(), 2);
    EXPECT_EQ(m_log.line(0), "gui");
    EXPECT_EQ(m_log.line(1), "worker 2");
}

TEST_F(AppLog, SeveralThreadsAtOnce)
{
    constexpr int kThreads = 4;
    constexpr int kLines = 300;
    std::atomic<int> started{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([t, &started] {
            ++started;
            // Holds each worker until all four have started, so that their logging really
            // overlaps.
            while (started < kThreads)
                std::this_thread::yield();
            for (int i = 0; i < kLines; ++i)
                LogText(QStringLiteral("%1 %2").arg(t).arg(i), i % 50 == 0);
        });
    for (int i = 0; i < 100; ++i)  // the GUI thread logs meanwhile
        LogText(QStringLiteral("gui %1").arg(i));
    for (std::thread& w : workers)
        w.join();
    // 4 * 300 + 100 = 1300 lines, well below the cap, so a smaller count means a lost line and not
    // a dropped one.
    ASSERT_TRUE(waitFor([&] { return m_log.lineCount() == kThreads * kLines + 100; }));

    // Every line once; each thread's lines in its own order (newest on top).
    std::map<QString, int> last;
    // Walks from the oldest row to the newest, which makes each thread's numbers count upwards.
    for (int row = m_log.lineCount() - 1; row >= 0; --row) {
        const QStringList parts = m_log.line(row).split(u' ');
        ASSERT_EQ(parts.size(), 2);
        const int n = parts[1].toInt();
        const auto it = last.find(parts[0]);
        // Each source must start at 0 and go up by one; a lost, doubled or swapped line breaks the
        // sequence. The key is the thread number, or gui for the GUI thread.
        EXPECT_EQ(n, it == last.end() ? 0 : it->second + 1) << m_log.line(row).toStdString();
        last[parts[0]] = n;
    }
    EXPECT_EQ(last.size(), size_t(kThreads + 1));
}

TEST_F(AppLog, WorkerLogsWhileHoldingALockTheGuiThreadWaitsFor)
{
    // A timed mutex lets the wait below give up after five seconds and fail the test where a plain
    // one would hang.
    std::timed_mutex transaction;
    std::atomic<bool> locked{false};
    std::thread worker([&] {
        std::lock_guard lock(transaction);
        // Set only once the mutex is held, so the GUI thread cannot get it first and make the test
        // meaningless.
        locked = true;
        for (int i = 0; i < 200; ++i)
            LogText(QStringLiteral("<= reply %1").arg(i), i == 199);
    });
    while (!locked)
        std::this_thread::yield();
    // The GUI thread blocks on the lock without running its event loop; the
    // worker must finish its logging without it.
    const bool got = transaction.try_lock_for(std::chrono::seconds(5));
    EXPECT_TRUE(got);
    // Unlocking a mutex that this thread does not own is undefined behaviour, hence the check
    // after a timeout.
    if (got)
        transaction.unlock();
    worker.join();
    ASSERT_TRUE(waitFor([&] { return m_log.lineCount() == 200; }));
    EXPECT_EQ(m_log.line(0), "<= reply 199");
}

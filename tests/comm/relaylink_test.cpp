/*
 * Tests the threading of the relay link over TCP to the simulator: work is posted as jobs, the
 * link's own thread runs them in order, and the posting thread serves its events in AwaitJob
 * meanwhile. The cases cover cancelling, a lost line, a call that would wait on itself, and
 * shutdown. CLinkPoller sits on top and posts a job per tick unless its gate, a modal box, a busy
 * link or an unreported poll holds it back. Timers and queued signals reach the test thread when
 * it processes events, and several tests depend on that.
 */
#include "CommTestUtil.h"
#include "comm/LinkPoller.h"
#include "comm/NetPort.h"
#include "comm/RelayLinkInternals.h"
#include "sim/SimLinks.h"
#include "sim/SimRelay.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using kvztest::waitFor;

// The link on a TCP connection to the simulated relay.
class RelayLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_relay.define(0, CWordArray(600, 7), sim::Access::ReadWrite);
        ASSERT_TRUE(m_sim.start());
        // The transport is set up inside a job, so it is touched on the link's thread and not from
        // here. The port is moved into it only after the connection stands.
        const bool attached = m_link.Run([this](CJob&) {
            PortHandlePtr port = PortCreateTcp("127.0.0.1", m_sim.port());
            if (!PortWaitConnected(port.get(), 2000))
                return false;
            CLocalModbus2& modbus = RelayLinkInternals::Modbus(m_link);
            modbus.SetTcpPortHandle(std::move(port));
            modbus.SetFramingMode(modbus::kTcp);
            modbus.SetReplyTimeout(kReplyTimeout);
            modbus.SetRetries(3);
            return true;
        });
        ASSERT_TRUE(attached);
        m_link.m_bConnected = true;
        m_link.m_nUnitAddress = 1;
    }
    void TearDown() override { m_sim.stop(); }

    void silence()
    {
        sim::Fault silent;
        silent.kind = sim::FaultKind::NoReply;
        m_relay.addFault(silent);
    }

    // Long enough for a cancel 200 ms after the request to land inside the first reply wait; three
    // full waits would take 4500 ms.
    static constexpr std::uint32_t kReplyTimeout = 1500;
    // m_link is declared last and so destroyed first, while the simulator and the recorder still
    // exist.
    commtest::UiRecorder m_ui;
    sim::SimRelay m_relay{1};
    sim::SimTcpLink m_sim{m_relay};
    CRelayLink m_link;
};

TEST_F(RelayLinkTest, JobsRunInOrderOnTheLinkThreadAlone)
{
    // These vectors need no lock: the jobs write them one after another on the link thread, and
    // the test reads them after every job has been awaited.
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::vector<JobPtr> jobs;
    for (int i = 0; i < 5; ++i)
        jobs.push_back(m_link.Post([&, i](CJob&) {
            order.push_back(i);
            threads.push_back(std::this_thread::get_id());
            CWordArray out(10, 0);
            return m_link.Access().ReadRegisters(i * 10, 10, out, 0);
        }));
    for (const JobPtr& job : jobs)
        AwaitJob(*job);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    for (const JobPtr& job : jobs)
        EXPECT_TRUE(job->Succeeded());
    for (const auto& id : threads) {
        EXPECT_EQ(id, threads[0]);
        EXPECT_NE(id, std::this_thread::get_id());
    }
    EXPECT_FALSE(m_link.IsBusy());

    // Relay access from this thread is carried out by the link as a job.
    CWordArray out(3, 0);
    EXPECT_TRUE(m_link.Access().ReadRegisters(5, 3, out, 0));
    EXPECT_EQ(out, (CWordArray{7, 7, 7}));
    EXPECT_EQ(m_relay.requestCount(), 6u);
}

TEST_F(RelayLinkTest, SilentRelayLeavesTheCallingThreadServingEventsAndCancelEndsTheJob)
{
    silence();
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);

    // Cancel a while after the first attempt went on the wire.
    JobPtr job;
    QElapsedTimer sinceRequest;
    QTimer canceller;
    // The timer fires when AwaitJob serves events, and by then job has been assigned. The first
    // sight of a request starts the clock, and once 200 ms have passed the job is cancelled in the
    // middle of its reply wait.
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        if (m_relay.requestCount() == 0)
            return;
        if (!sinceRequest.isValid())
            sinceRequest.start();
        else if (sinceRequest.elapsed() >= 200)
            job->Cancel();
    });
    canceller.start(5);
    QElapsedTimer clock;
    clock.start();
    CWordArray out(4, 0);
    job = m_link.Post([&](CJob&) { return m_link.Access().ReadRegisters(0, 4, out, 0); });
    AwaitJob(*job);
    const qint64 elapsed = clock.elapsed();

    EXPECT_FALSE(job->Succeeded());
    // One attempt, not three, and well under the three reply time-outs.
    EXPECT_EQ(m_relay.requestCount(), 1u);
    EXPECT_LT(elapsed, 3 * qint64(kReplyTimeout));
    EXPECT_GT(ticks, 3) << "the waiting thread kept serving its timers";
    EXPECT_EQ(m_ui.count("CANCELLED"), 1);
}

TEST_F(RelayLinkTest, PollTickDuringARunningJobIsSkippedNotInterleaved)
{
    // A long job of several exchanges; the poll reads register 500.
    std::atomic<bool> release{false};
    std::vector<int> starts;
    std::mutex startsMutex;
    auto read = [&](int start) {
        {
            std::lock_guard lock(startsMutex);
            starts.push_back(start);
        }
        CWordArray out(1, 0);
        return m_link.Access().ReadRegisters(start, 1, out, 0);
    };
    JobPtr transfer = m_link.Post([&](CJob&) {
        // The job parks between its two reads until release is set, which keeps the link busy at a
        // known point.
        read(1);
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return read(2);
    });
    // The poller is not started here: the test gives the ticks itself, and the interval of 1000 ms
    // plays no part.
    CLinkPoller poller(m_link, 1000, [&](CJob&) { return read(500); });
    int polls = 0;
    QObject::connect(&poller, &CLinkPoller::polled, [&](bool ok) {
        EXPECT_TRUE(ok);
        ++polls;
    });

    ASSERT_TRUE(waitFor([&] { return m_link.IsBusy() && m_relay.requestCount() == 1; }));
    poller.OnTick();
    EXPECT_EQ(poller.Skipped(), 1);
    release = true;
    AwaitJob(*transfer);
    ASSERT_TRUE(waitFor([&] { return !m_link.IsBusy(); }));
    poller.OnTick();
    ASSERT_TRUE(waitFor([&] { return polls == 1; }));
    EXPECT_EQ(poller.Skipped(), 1);
    EXPECT_EQ(starts, (std::vector<int>{1, 2, 500}));

    // A modal box holds the poll back as well.
    CLinkPoller::SetModalCheck([] { return true; });
    poller.OnTick();
    // The check belongs to the class and not to one poller, so it is cleared at once to keep it
    // from holding back polls in later tests.
    CLinkPoller::SetModalCheck({});
    EXPECT_EQ(poller.Skipped(), 2);
}

// The poller's own timer drives the polls: ticks while the link runs a job,
// or while the gate is shut, send nothing; a box run with the timer stopped
// sees no tick; Stop ends the ticks.
TEST_F(RelayLinkTest, PollerTimerSkipsBusyTicksAndHonoursItsGate)
{
    std::atomic<int> polls{0};
    CLinkPoller poller(m_link, 10, [&](CJob&) {
        ++polls;
        CWordArray out(1, 0);
        return m_link.Access().ReadRegisters(500, 1, out, 0);
    });
    bool open = false;
    poller.SetGate([&] { return open; });
    poller.Start();
    EXPECT_TRUE(poller.IsActive());
    // The sleep alone delivers no timer events. processEvents then hands over what is due, so a
    // count of zero means that the gate held it back.
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(poller.Ticks(), 0);   // the gate holds every tick back

    open = true;
    std::atomic<bool> release{false};
    JobPtr transfer = m_link.Post([&](CJob&) {
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    });
    ASSERT_TRUE(waitFor([&] { return poller.Ticks() >= 3; }));
    // While the transfer parks the link, a tick that passes the gate is counted as skipped and
    // posts nothing.
    EXPECT_EQ(poller.Skipped(), poller.Ticks());
    EXPECT_EQ(polls.load(), 0);
    release = true;
    AwaitJob(*transfer);
    ASSERT_TRUE(waitFor([&] { return poller.Polls() >= 2; }));

    int ticksInBox = -1;
    poller.WithTimerStopped([&] {
        EXPECT_FALSE(poller.IsTimerRunning());
        const int before = poller.Ticks();
        QThread::msleep(50);
        QCoreApplication::processEvents();
        ticksInBox = poller.Ticks() - before;
    });
    EXPECT_EQ(ticksInBox, 0);
    EXPECT_TRUE(poller.IsTimerRunning());

    poller.Stop();
    EXPECT_FALSE(poller.IsActive());
    // A last poll may still be running. It is left to finish, and its report is delivered, before
    // the count is taken.
    ASSERT_TRUE(waitFor([&] { return !m_link.IsBusy(); }));
    QCoreApplication::processEvents();
    const int ticks = poller.Ticks();
    QThread::msleep(50);
    QCoreApplication::processEvents();
    EXPECT_EQ(poller.Ticks(), ticks);
}

// What a poll read is handed over before the next poll writes it: a tick
// after the poll has ended on the link but before its end was reported here
// is skipped.
TEST_F(RelayLinkTest, NoPollGoesOutBeforeThePreviousOneIsReported)
{
    std::atomic<int> started{0};
    std::vector<int> startedAtReport;
    CLinkPoller poller(m_link, 1000, [&](CJob&) {
        ++started;
        return true;
    });
    QObject::connect(&poller, &CLinkPoller::polled, [&](bool) { startedAtReport.push_back(started.load()); });
    poller.OnTick();
    // The link is idle again, the end not yet delivered to this thread.
    while (started.load() == 0 || m_link.IsBusy())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The loop above sleeps without handling events, so the end of the poll still waits for
    // delivery, and this tick is skipped although the link is idle.
    poller.OnTick();
    EXPECT_EQ(poller.Skipped(), 1);
    ASSERT_TRUE(waitFor([&] { return poller.Polls() == 1; }));
    poller.OnTick();
    ASSERT_TRUE(waitFor([&] { return poller.Polls() == 2; }));
    // Each report sees just its own poll begun; a 2 in first place would mean that a second poll
    // started before the first was handed over.
    EXPECT_EQ(startedAtReport, (std::vector<int>{1, 2}));
}

TEST_F(RelayLinkTest, RelayAccessFromACallTheRunningJobWaitsForIsRefusedNotDeadlocked)
{
    // The job asks the GUI thread (as for a box); a relay read made there
    // would queue behind the waiting job.
    bool nestedResult = true;
    JobPtr job = m_link.Post([&](CJob&) {
        // AwaitJob serves this call on the test thread, which is why it can run while the job
        // blocks on it.
        CallOnThreadOf(QCoreApplication::instance(), [&] {
            CWordArray out(1, 0);
            nestedResult = m_link.Access().ReadRegisters(0, 1, out, 0);
        });
        return true;
    });
    AwaitJob(*job);
    EXPECT_TRUE(job->Succeeded());
    EXPECT_FALSE(nestedResult);
    EXPECT_EQ(m_ui.count("<= The relay link is busy."), 1);
    EXPECT_EQ(m_relay.requestCount(), 0u);
}

// The relay goes away under a job of two reads, while connected and while a
// port search probes.
TEST_F(RelayLinkTest, ALostLineEndsTheJobAndIsReportedOnceUnlessProbing)
{
    std::mutex mutex;
    QStringList reasons;
    // The handler may be called on the link thread, so the list is guarded by a lock on both
    // sides.
    m_link.Access().SetLineLostHandler([&](const QString& reason) {
        std::lock_guard lock(mutex);
        reasons << reason;
    });
    for (const bool probing : {false, true}) {
        SCOPED_TRACE(probing ? "probing" : "connected");
        // The first round leaves the line dead, so the second restarts the simulator and attaches
        // a new port. The port number is asked for again, as it may have changed.
        if (probing) {
            ASSERT_TRUE(m_sim.start());
            ASSERT_TRUE(m_link.Run([this](CJob&) {
                PortHandlePtr port = PortCreateTcp("127.0.0.1", m_sim.port());
                if (!PortWaitConnected(port.get(), 2000))
                    return false;
                RelayLinkInternals::Modbus(m_link).SetTcpPortHandle(std::move(port));
                return true;
            }));
        }
        m_link.m_bProbing = probing;
        m_ui.clear();
        m_sim.stop();
        bool second = true;
        const JobPtr job = m_link.Post([&](CJob&) {
            CWordArray out(1, 0);
            const bool first = m_link.Access().ReadRegisters(0, 1, out, 0);
            second = m_link.Access().ReadRegisters(1, 1, out, 0);
            return first;
        });
        AwaitJob(*job);
        EXPECT_FALSE(job->Succeeded());
        EXPECT_FALSE(second);
        // Losing a connected line cancels the job, which stops the second read before it is sent.
        // A probing job is not cancelled, and its reads simply fail.
        EXPECT_EQ(job->IsCancelled(), !probing) << "the rest of the job would meet the dead line";
        const auto lines = m_ui.lines();
        if (probing) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u) << "the second read sent and logged nothing";
            EXPECT_TRUE(lines[0].error);
        }
        std::lock_guard lock(mutex);
        // The list is not cleared between the rounds: the connected one adds its reason, and the
        // probing one must add none.
        EXPECT_EQ(reasons.size(), 1) << "only the connected line's loss is reported";
        EXPECT_FALSE(reasons.value(0).isEmpty());
    }
    m_link.m_bProbing = false;
}

TEST(RelayLink, ShutdownEndsQueuedJobsWithoutRunningThem)
{
    CRelayLink link;
    std::atomic<bool> release{false};
    // release is never set in this test, so the job ends only when Shutdown cancels it.
    JobPtr first = link.Post([&](CJob& job) {
        while (!release.load() && !job.IsCancelled())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    });
    std::atomic<int> ran{0};
    JobPtr second = link.Post([&](CJob& job) {
        ++ran;
        // Gives false once cancelled, so second cannot succeed even if its body is entered during
        // the shutdown.
        return !job.IsCancelled();
    });
    link.Shutdown();
    EXPECT_TRUE(first->IsFinished());
    EXPECT_TRUE(second->IsFinished());
    EXPECT_FALSE(second->Succeeded());
    // After shutdown nothing more runs.
    JobPtr late = link.Post([&](CJob&) {
        ++ran;
        return true;
    });
    // Posting after shutdown still returns a job, already finished and not successful, so a caller
    // has nothing left to wait for.
    EXPECT_TRUE(late->IsFinished());
    EXPECT_FALSE(late->Succeeded());
    EXPECT_LE(ran.load(), 1);
}

} // namespace

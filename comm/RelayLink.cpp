/*
 * Runs the work on the relay line on one worker thread, fed from a queue. Post and PostIfIdle
 * queue a job, ThreadMain takes jobs in order, and Run posts one and waits, or calls the body
 * directly when already on that thread. The line operations are short bodies passed to Run.
 * m_mutex guards the queue, m_running and m_stop; the port and the master have no lock and rely on
 * staying with the link thread while it lives.
 */
#include "comm/RelayLink.h"

#include "common/UserMessages.h"

#include <QCoreApplication>
#include <QtGlobal>

CRelayLink::CRelayLink()
{
    // An exchange of a cancelled job ends at once.
    m_modbus.SetAbortCheck([] { return CJob::CurrentIsCancelled(); });
    m_thread = std::thread([this] { ThreadMain(); });
}

CRelayLink::~CRelayLink()
{
    Shutdown();
}

// The destructor calls this again after an explicit Shutdown, hence the early return. Not for the
// link thread, which cannot join itself.
void CRelayLink::Shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    CancelAll();
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // A cancelled job may still ask the GUI thread for a box on its way out:
    // serve such calls while waiting for it.
    if (IsGuiThread() && QCoreApplication::instance()) {
        while (IsBusy())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    // With the thread gone, the members are used directly; Port() and Modbus() would fail their
    // thread check here.
    m_thread.join();
    // The port is closed with the link.
    m_modbus.ClearPortHandle();
    m_port.Close();
}

void CRelayLink::ThreadMain()
{
    for (;;) {
        JobPtr job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            // Stop alone does not end the loop: jobs still queued are taken first, so each goes
            // through its Run.
            if (m_queue.empty())
                return;
            job = m_queue.front();
            m_queue.pop_front();
            // Set under the same lock as the pop, so IsBusy sees no gap between queued and
            // running.
            m_running = job;
        }
        // The hook takes m_mutex itself, so the lock above must be released before the job runs.
        job->SetFinishHook([this] {
            std::lock_guard lock(m_mutex);
            m_running.reset();
        });
        job->Run();
        job.reset();
    }
}

JobPtr CRelayLink::Post(CJob::Body body)
{
    JobPtr job = MakeJob(std::move(body));
    Post(job);
    return job;
}

void CRelayLink::Post(const JobPtr& job)
{
    if (!job || !job->MarkPosted())
        return;
    {
        std::lock_guard lock(m_mutex);
        if (!m_stop) {
            m_queue.push_back(job);
            m_wake.notify_one();
            return;
        }
    }
    // Once stopped, there may be no thread left to run the job, so it is skipped here, with the
    // mutex released.
    job->Skip();
}

JobPtr CRelayLink::PostIfIdle(CJob::Body body)
{
    JobPtr job = MakeJob(std::move(body));
    return PostIfIdle(job) ? job : nullptr;
}

bool CRelayLink::PostIfIdle(const JobPtr& job)
{
    {
        std::lock_guard lock(m_mutex);
        // MarkPosted comes last: a job turned down because the link is busy stays unmarked and can
        // be offered again.
        if (!job || m_running || !m_queue.empty() || m_stop || !job->MarkPosted())
            return false;
        m_queue.push_back(job);
    }
    m_wake.notify_one();
    return true;
}

bool CRelayLink::Run(const CJob::Body& body)
{
    // Posting from here and waiting would block for good, as this thread is the one that runs the
    // jobs.
    if (IsLinkThread()) {
        // Inside a job: the body is part of it and shares its cancel flag.
        CJob* outer = CJob::Current();
        return outer ? body(*outer) : false;
    }
    if (IsServingWorkerCall()) {
        // A job waits for this thread (a box it asked for): one posted now
        // would wait for that job, and that job for this one.
        ui::log(QStringLiteral("<= The relay link is busy."), true);
        return false;
    }
    // Bodies that capture locals by reference rely on the wait below; without it they could run
    // after those locals are gone.
    JobPtr job = Post(body);
    AwaitJob(*job);
    return job->Succeeded();
}

bool CRelayLink::IsBusy() const
{
    std::lock_guard lock(m_mutex);
    return m_running || !m_queue.empty();
}

bool CRelayLink::IsLinkThread() const
{
    return std::this_thread::get_id() == m_thread.get_id();
}

// Cancelled jobs stay in the queue; ThreadMain still takes each in turn.
void CRelayLink::CancelAll()
{
    std::lock_guard lock(m_mutex);
    if (m_running)
        m_running->Cancel();
    for (const JobPtr& job : m_queue)
        job->Cancel();
}

void CRelayLink::CheckLinkThread(const char* what) const
{
    if (!IsLinkThread())
        qFatal("%s used outside the relay link's thread", what);
}

CCommPort& CRelayLink::Port()
{
    CheckLinkThread("The serial port");
    return m_port;
}

CLocalModbus2& CRelayLink::Modbus()
{
    CheckLinkThread("The Modbus master");
    return m_modbus;
}

bool CRelayLink::OpenSerial(const SerialLine& line)
{
    return Run([&](CJob&) {
        if (!m_port.Open(line.portName, line.baud, 'N', 8, 1)) {
            // Open may leave a half-configured port behind.
            m_port.Close();
            m_modbus.ClearPortHandle();
            return false;
        }
        m_modbus.SetFramingMode(line.times.rtu ? modbus::kRtu : modbus::kAscii);
        // Framing and time-outs are set before the master gets the port, so its first exchange
        // uses them.
        ApplyCommTimeouts(m_port, m_modbus, line.times, line.timeoutMs);
        m_modbus.SetSerialPortHandle();
        return true;
    });
}

bool CRelayLink::OpenTcp(const TcpLine& line)
{
    return Run([&](CJob&) {
        return ConnectTcpPort(m_modbus, line.host, line.port, line.replyTimeoutMs, line.waitConnected);
    });
}

bool CRelayLink::DialModem(const ModemSettings& settings, const ModemSleep& sleep)
{
    // Holds the link for the whole dialogue, about a minute for an unanswered call at the default
    // responseTime; meanwhile other jobs queue and PostIfIdle turns jobs away.
    return Run([&](CJob&) { return ModemDial(m_port, settings, sleep); });
}

void CRelayLink::HangUpModem(const ModemSettings& settings, bool quiet, const ModemSleep& sleep)
{
    Run([&](CJob&) {
        ModemHangUp(m_port, settings, quiet, sleep);
        return true;
    });
}

void CRelayLink::ApplyTimeouts(const CommLineTimes& times, std::uint32_t timeoutMs)
{
    Run([&](CJob&) {
        ApplyCommTimeouts(m_port, m_modbus, times, timeoutMs);
        return true;
    });
}

void CRelayLink::SetSerialControl(const SerialControl& control)
{
    Run([&](CJob&) {
        m_port.m_bDcdCheck = control.dcdCheck;
        m_port.SetRtsControl(control.rtsControl);
        m_modbus.SetErrorDelay(control.errorDelayMs);
        if (control.handshake)
            m_port.m_bHandshake = true;
        return true;
    });
}

void CRelayLink::SetRetries(int retries)
{
    Run([&](CJob&) {
        m_modbus.SetRetries(std::uint16_t(retries));
        return true;
    });
}

void CRelayLink::SetReplyTimeout(std::uint32_t ms)
{
    Run([&](CJob&) {
        m_modbus.SetReplyTimeout(ms);
        return true;
    });
}

bool CRelayLink::IsSerialOpen()
{
    return Run([&](CJob&) { return m_port.IsOpen(); });
}

// The fields are read in one job, so no other job changes the line between two of them. If Run
// refuses, the defaults come back: closed, detached, zero time-out.
LineState CRelayLink::State()
{
    LineState state;
    Run([&](CJob&) {
        state.serialOpen = m_port.IsOpen();
        state.attached = m_modbus.IsActive();
        state.tcp = m_modbus.GetTcpPortHandle() != nullptr;
        state.framing = m_modbus.GetFramingMode();
        state.replyTimeoutMs = m_modbus.GetReplyTimeout();
        state.retries = m_modbus.GetRetries();
        return true;
    });
    return state;
}

void CRelayLink::CloseLine()
{
    Run([&](CJob&) {
        m_port.Close();
        m_modbus.ClearPortHandle();
        return true;
    });
}

void CRelayLink::DetachLine()
{
    Run([&](CJob&) {
        m_modbus.ClearPortHandle();
        return true;
    });
}

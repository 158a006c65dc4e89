#include "comm/RelayLink.h"

#include "common/UserMessages.h"

#include <QCoreApplication>
#include <QtGlobal>

#include <atomic>

namespace {
std::atomic<CRelayLink*> g_link{nullptr};
}

CRelayLink* relayLink()
{
    return g_link.load();
}

void setRelayLink(CRelayLink* link)
{
    g_link.store(link);
}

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
            if (m_queue.empty())
                return;
            job = m_queue.front();
            m_queue.pop_front();
            m_running = job;
        }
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
        if (!job || m_running || !m_queue.empty() || m_stop || !job->MarkPosted())
            return false;
        m_queue.push_back(job);
    }
    m_wake.notify_one();
    return true;
}

bool CRelayLink::Run(const CJob::Body& body)
{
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

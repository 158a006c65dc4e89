#include "comm/LinkPoller.h"

#include <QPointer>

#include <mutex>

namespace {

std::mutex g_modalMutex;
std::function<bool()> g_modalCheck;

bool modalBoxShown()
{
    std::lock_guard lock(g_modalMutex);
    return g_modalCheck && g_modalCheck();
}

} // namespace

CLinkPoller::CLinkPoller(CRelayLink& link, int intervalMs, CJob::Body poll, QObject* parent)
    : QObject(parent), m_link(link), m_poll(std::move(poll))
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &CLinkPoller::OnTick);
}

CLinkPoller::~CLinkPoller()
{
    Stop();
    // The poll may read what its owner is about to free: cancel it and let it
    // end before the owner goes (AwaitJob serves a box the poll may ask for).
    // Its end, handled while awaiting it, drops m_pending: hold it here.
    if (const JobPtr pending = m_pending) {
        pending->Cancel();
        AwaitJob(*pending);
    }
}

void CLinkPoller::SetModalCheck(std::function<bool()> check)
{
    std::lock_guard lock(g_modalMutex);
    g_modalCheck = std::move(check);
}

void CLinkPoller::Start()
{
    m_bActive = true;
    m_timer.start();
}

void CLinkPoller::Stop()
{
    m_bActive = false;
    m_timer.stop();
}

void CLinkPoller::WithTimerStopped(const std::function<void()>& f)
{
    m_timer.stop();
    f();
    if (m_bActive)
        m_timer.start();
}

void CLinkPoller::OnTick()
{
    if (m_gate && !m_gate())
        return;
    ++m_nTicks;
    if (m_pending || modalBoxShown()) {
        ++m_nSkipped;
        return;
    }
    const JobPtr job = MakeJob(m_poll);
    connect(job.get(), &CJob::finished, this, [this, raw = job.get()](bool ok) {
        // Its end, ordered after what the poll wrote, is taken over here.
        raw->WaitFinished();
        ++m_nPolls;
        // The poll counts as pending until its end has been handled: a tick
        // inside the handler (a box's event loop) is skipped.
        const QPointer<CLinkPoller> alive(this);
        emit polled(ok);
        if (alive && m_pending.get() == raw)
            m_pending.reset();
    }, Qt::QueuedConnection);
    if (!m_link.PostIfIdle(job)) {
        ++m_nSkipped;
        return;
    }
    m_pending = job;
}

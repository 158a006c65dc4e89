#include "common/Job.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

namespace {

thread_local CJob* t_current = nullptr;
thread_local int t_cleanups = 0;
// Calls from a worker that this thread is running (a box the job asked for).
thread_local int t_servingCalls = 0;

std::mutex g_waiterMutex;
JobWaiter g_waiter;

// Waits in a local event loop without user input, so timers, painting and
// queued calls go on.
void waitInEventLoop(CJob& job)
{
    QEventLoop loop;
    QObject::connect(&job, &CJob::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    if (job.IsFinished())
        return;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

CJob::CJob(Body body) : m_body(std::move(body)) {}

CJob::~CJob()
{
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

CJob* CJob::Current()
{
    return t_current;
}

bool CJob::CurrentIsCancelled()
{
    return t_current && t_current->IsCancelled() && t_cleanups == 0;
}

CJob::Cleanup::Cleanup()
{
    ++t_cleanups;
}

CJob::Cleanup::~Cleanup()
{
    --t_cleanups;
}

void CJob::ReportProgress(qint64 done, qint64 total, const QStringList& info)
{
    emit progress(done, total, info);
}

void CJob::Cancel()
{
    m_cancel = true;
}

void CJob::Run()
{
    if (m_started.exchange(true))
        return;
    CJob* outer = t_current;
    t_current = this;
    bool ok = false;
    try {
        ok = m_body && m_body(*this);
    } catch (...) {
        ok = false;
    }
    t_current = outer;
    if (m_finishHook)
        m_finishHook();
    m_ok = ok;
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_done.notify_all();
    emit finished(ok);
}

void CJob::Skip()
{
    if (m_started.exchange(true))
        return;
    m_cancel = true;
    m_ok = false;
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
    }
    m_done.notify_all();
    emit finished(false);
}

void CJob::Start()
{
    if (!MarkPosted())
        return;
    m_thread = std::thread([this] { Run(); });
}

void CJob::WaitFinished()
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_finished.load(); });
}

JobPtr MakeJob(CJob::Body body)
{
    return JobPtr(new CJob(std::move(body)), [](CJob* job) {
        if (QThread::currentThread() == job->thread() || !QCoreApplication::instance())
            delete job;
        else
            job->deleteLater();
    });
}

void SetJobWaiter(JobWaiter waiter)
{
    std::lock_guard lock(g_waiterMutex);
    g_waiter = std::move(waiter);
}

void AwaitJob(CJob& job)
{
    if (job.IsFinished())
        return;
    if (!IsGuiThread() || !QCoreApplication::instance()) {
        job.WaitFinished();
        return;
    }
    JobWaiter waiter;
    {
        std::lock_guard lock(g_waiterMutex);
        waiter = g_waiter;
    }
    if (waiter)
        waiter(job);
    else
        waitInEventLoop(job);
    // A waiter may give up early (its window closed); the job still ends.
    while (!job.IsFinished())
        waitInEventLoop(job);
}

bool IsGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void CallOnThreadOf(QObject* obj, const std::function<void()>& fn)
{
    if (!obj || QThread::currentThread() == obj->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(
        obj,
        [&fn] {
            ++t_servingCalls;
            fn();
            --t_servingCalls;
        },
        Qt::BlockingQueuedConnection);
}

bool IsServingWorkerCall()
{
    return t_servingCalls > 0;
}

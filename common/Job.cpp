#include "common/Job.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#if defined(__SANITIZE_THREAD__)
#define KVZ_RACE_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KVZ_RACE_CHECKED 1
#endif
#endif

#ifdef KVZ_RACE_CHECKED
extern "C" {
void __tsan_acquire(void* addr);
void __tsan_release(void* addr);
void AnnotateIgnoreReadsBegin(const char* file, int line);
void AnnotateIgnoreReadsEnd(const char* file, int line);
void AnnotateIgnoreWritesBegin(const char* file, int line);
void AnnotateIgnoreWritesEnd(const char* file, int line);
}
#endif

namespace {

// Qt's event queue and semaphores order a call handed to another thread
// where a race checker cannot see it (Qt is not built for one). In a build
// with ThreadSanitizer these say what they order; elsewhere they do nothing.
// handOver: what this thread wrote so far is seen by the thread that takes
// the same key over.
void handOver([[maybe_unused]] const void* key)
{
#ifdef KVZ_RACE_CHECKED
    __tsan_release(const_cast<void*>(key));
#endif
}

void takeOver([[maybe_unused]] const void* key)
{
#ifdef KVZ_RACE_CHECKED
    __tsan_acquire(const_cast<void*>(key));
#endif
}

// While Qt queues a call: the call object it builds from the functor and
// frees again is Qt's own business, not checked.
class QueueingUnchecked {
public:
    QueueingUnchecked()
    {
#ifdef KVZ_RACE_CHECKED
        AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
        AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
#endif
    }
    ~QueueingUnchecked()
    {
#ifdef KVZ_RACE_CHECKED
        AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
        AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
#endif
    }
    QueueingUnchecked(const QueueingUnchecked&) = delete;
    QueueingUnchecked& operator=(const QueueingUnchecked&) = delete;
};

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
    // The last owner may be another thread than the worker (a deleteLater):
    // the worker's last touch of the job is under this lock.
    m_mutex.lock();
    m_mutex.unlock();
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
        m_done.notify_all();
    }
    // Every receiver lives on another thread: the emit only queues.
    const QueueingUnchecked unchecked;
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
        m_done.notify_all();
    }
    const QueueingUnchecked unchecked;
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
    // The caller waits on a lock of its own, not on Qt's blocking connection:
    // its end is ordered where a race checker sees it, and nothing on this
    // thread's stack is read once the call has run. The wait ends when the
    // queued call has run, or was dropped because obj went first.
    struct Wait {
        std::mutex mutex;
        std::condition_variable wake;
        bool ended = false;
    };
    struct EndOnRelease {
        explicit EndOnRelease(std::shared_ptr<Wait> w) : wait(std::move(w)) {}
        EndOnRelease(const EndOnRelease&) = delete;
        EndOnRelease& operator=(const EndOnRelease&) = delete;
        ~EndOnRelease()
        {
            std::lock_guard lock(wait->mutex);
            wait->ended = true;
            wait->wake.notify_all();
        }
        std::shared_ptr<Wait> wait;
    };
    const auto wait = std::make_shared<Wait>();
    auto end = std::make_shared<EndOnRelease>(wait);
    handOver(&fn);
    {
        const QueueingUnchecked unchecked;
        QMetaObject::invokeMethod(
            obj,
            [&fn, end] {
                takeOver(&fn);
                ++t_servingCalls;
                fn();
                --t_servingCalls;
                handOver(&fn);
            },
            Qt::QueuedConnection);
    }
    end.reset();
    std::unique_lock lock(wait->mutex);
    wait->wake.wait(lock, [&] { return wait->ended; });
    takeOver(&fn);
}

void PostToThreadOf(QObject* obj, std::function<void()> fn)
{
    const auto call = std::make_shared<const std::function<void()>>(std::move(fn));
    handOver(call.get());
    {
        const QueueingUnchecked unchecked;
        QMetaObject::invokeMethod(
            obj,
            [call] {
                takeOver(call.get());
                (*call)();
                handOver(call.get());
            },
            Qt::QueuedConnection);
    }
    // The call may have run already, and this may free it.
    takeOver(call.get());
}

bool IsServingWorkerCall()
{
    return t_servingCalls > 0;
}

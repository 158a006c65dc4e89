#pragma once

#include <QObject>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// One long piece of work: a body that runs on a worker (the relay link's
// thread, or a thread of its own), a cancel flag the body polls, progress
// and the end reported through signals. The job object itself lives on the
// thread that made it; receivers there get progress and finished() queued.
class CJob : public QObject {
    Q_OBJECT
public:
    // Returns whether the work succeeded.
    using Body = std::function<bool(CJob&)>;

    explicit CJob(Body body);
    ~CJob() override;
    CJob(const CJob&) = delete;
    CJob& operator=(const CJob&) = delete;

    // Worker side.
    bool IsCancelled() const { return m_cancel.load(); }
    // The flag itself, for code that polls a plain flag (a search may clear
    // it to keep a hit found while Cancel was pressed).
    std::atomic<bool>& CancelFlag() { return m_cancel; }
    // True only the first time it is asked: a worker reports the end of a
    // cancelled job once, not for every step that the cancel stops.
    bool FirstCancelNotice() { return !m_cancelNoticed.exchange(true); }
    // Safe from any thread; receivers get it queued.
    void ReportProgress(qint64 done, qint64 total, const QStringList& info = {});
    // The job the calling thread runs, or null.
    static CJob* Current();
    // The job the calling thread runs was cancelled, outside a cleanup.
    static bool CurrentIsCancelled();

    // While one lives, the calling thread's exchanges go out even when its
    // job was cancelled: the steps that put the relay back (closing a
    // remote file) must still run.
    class Cleanup {
    public:
        Cleanup();
        ~Cleanup();
        Cleanup(const Cleanup&) = delete;
        Cleanup& operator=(const Cleanup&) = delete;
    };

    // Either side.
    void Cancel();
    bool IsStarted() const { return m_started.load(); }
    bool IsFinished() const { return m_finished.load(); }
    bool Succeeded() const { return m_ok.load(); }

    // True the first time only: a job is handed to one worker once.
    bool MarkPosted() { return !m_posted.exchange(true); }
    bool IsPosted() const { return m_posted.load(); }

    // Called on the worker right after the body, before the job counts as
    // finished (the relay link marks itself idle there).
    void SetFinishHook(std::function<void()> hook) { m_finishHook = std::move(hook); }

    // Runs the body on the calling thread, once; a second call does nothing.
    void Run();
    // Ends the job as cancelled without running its body.
    void Skip();
    // Runs the body on a thread of its own; the destructor joins it.
    void Start();
    // Blocks the calling thread until the job has finished; on the GUI thread
    // use AwaitJob, which keeps the window alive.
    void WaitFinished();

signals:
    void progress(qint64 done, qint64 total, const QStringList& info);
    void finished(bool ok);

private:
    Body m_body;
    std::function<void()> m_finishHook;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_cancelNoticed{false};
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_posted{false};
    std::atomic<bool> m_finished{false};
    std::atomic<bool> m_ok{false};
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::thread m_thread;
};

using JobPtr = std::shared_ptr<CJob>;
// A job shared between the thread that made it and its worker; whichever
// lets go last, the object is deleted on the thread it belongs to.
JobPtr MakeJob(CJob::Body body);

// How a thread waits for a job that runs elsewhere. On the GUI thread the
// installed waiter runs a local event loop with user input held, so the
// window keeps painting and queued calls from the job (boxes, page
// exchanges) are served; the program's waiter also offers Cancel once the
// job takes long. On other threads AwaitJob blocks.
using JobWaiter = std::function<void(CJob&)>;
void SetJobWaiter(JobWaiter waiter);
void AwaitJob(CJob& job);

// True on the thread of the application object (the GUI thread), and
// wherever there is no application object.
bool IsGuiThread();

// Calls fn on the thread of obj and returns once it has run there. From
// another thread that thread must be serving its events (the GUI thread is,
// while it awaits a job).
void CallOnThreadOf(QObject* obj, const std::function<void()>& fn);
// Queues fn to run on the thread of obj and returns at once; fn is dropped
// when obj goes first.
void PostToThreadOf(QObject* obj, std::function<void()> fn);
// True while the calling thread runs such a call for a worker that waits for
// it: a job started now would queue behind that worker and never run.
bool IsServingWorkerCall();

#pragma once

#include "comm/CommPort.h"
#include "comm/LocalModbus2.h"
#include "comm/ModbusRelayAccess.h"
#include "common/Job.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// The one owner of the relay line: the serial port, the Modbus master on it,
// the connection state and the relay access, with a thread of its own that
// runs queued jobs one after another. Nothing but that thread touches the port, its descriptor or
// its time-outs, so a silent relay never holds up the window.
//
// How a view talks to the relay:
//   JobPtr job = link.Post([&](CJob& j) { return block.ReadFromRelay(link.Access()); });
//   connect(job.get(), &CJob::finished, view, ...);   // or AwaitJob(*job)
// Run(body) posts and awaits in one call: on the GUI thread the window keeps
// painting with user input held, and Cancel (offered by the program's
// waiter) cancels the job. A body may ask the user through ui::messageBox
// or call into the GUI thread with CallOnThreadOf: the GUI thread serves
// such calls while it awaits the job. Every exchange of a cancelled job ends
// at once with kCancelled. A poll uses PostIfIdle, so a tick that finds the
// link busy is skipped rather than queued between the steps of a sequence.
class CRelayLink {
public:
    CRelayLink();
    // Shuts down.
    ~CRelayLink();
    // Cancels every job, waits for the running one (serving its calls into
    // the GUI thread) and ends the thread; later posts are cancelled at once.
    CRelayLink(const CRelayLink&) = delete;
    CRelayLink& operator=(const CRelayLink&) = delete;
    void Shutdown();

    JobPtr Post(CJob::Body body);
    void Post(const JobPtr& job);
    // Null, and nothing queued, while a job is queued or running.
    JobPtr PostIfIdle(CJob::Body body);
    bool PostIfIdle(const JobPtr& job);
    // Posts the body and waits for it (AwaitJob); on the link thread itself
    // the body runs at once. The body's result.
    bool Run(const CJob::Body& body);

    bool IsBusy() const;
    bool IsLinkThread() const;
    // The running job and every queued one.
    void CancelAll();

    // The line and its master; the link thread only (a job's body).
    CCommPort& Port();
    CLocalModbus2& Modbus();
    // The relay access for any thread: on the link thread it exchanges at
    // once; on another it runs each call as a job and waits for it.
    CModbusRelayAccess& Access() { return m_access; }

    // The connection state, owned here and read by the access on any thread;
    // written by connect, disconnect and the port search.
    std::atomic<bool> m_bConnected{false};
    std::atomic<bool> m_bAutoConnect{false};  // automatic port search on
    std::atomic<int> m_nUnitAddress{0};       // low 8 bits go out
    // A port search probes a port: its failures stay out of the log.
    std::atomic<bool> m_bProbing{false};

private:
    void ThreadMain();
    void CheckLinkThread(const char* what) const;

    CCommPort m_port;
    CLocalModbus2 m_modbus{&m_port};
    CModbusRelayAccess m_access{*this};

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<JobPtr> m_queue;
    JobPtr m_running;
    bool m_stop = false;
    bool m_shutDown = false;
    std::thread m_thread;
};

// The application's relay link; null until set.
CRelayLink* relayLink();
void setRelayLink(CRelayLink* link);

#pragma once

#include "comm/LinkPoller.h"
#include "model/ModelContext.h"
#include "monitor/MonitorModel.h"
#include "monitor/MonitorTables.h"

#include <QObject>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class CKVZSetDoc;
class CInfoMeasure;
class CInfoStatus;
class CInfoMonitoring;
class RelayAccess;

namespace monitor {

// A page's timer: while active, each tick that the gate lets through posts
// the poll on the relay link (skipped while the link is busy or a modal box
// is up, so ticks never pile up or re-enter), and done() hears the end on
// this thread. A box shown from done() runs with the timer stopped.
class CMonitorTimer : public QObject {
    Q_OBJECT
public:
    CMonitorTimer(CRelayLink& link, int intervalMs, std::function<bool()> gate, CJob::Body poll,
                  std::function<void(bool ok)> done, QObject* parent = nullptr);
    ~CMonitorTimer() override;

    void Activate();
    void Deactivate();
    bool IsActive() const { return m_bActive; }
    bool IsTimerRunning() const { return m_timer.isActive(); }
    // One tick as the timer gives it.
    void Tick();
    // Runs f (a box) with the timer stopped, then sets it again if the page
    // is still active.
    void WithTimerStopped(const std::function<void()>& f);

    int Ticks() const { return m_link.Ticks(); }
    int Skipped() const { return m_link.Skipped(); }
    int Polls() const { return m_nPolls; }

private:
    QTimer m_timer;
    CLinkPoller m_link;
    std::function<bool()> m_gate;
    std::function<void(bool)> m_done;
    bool m_bActive = false;
    int m_nPolls = 0;
};

// What the view provides the pages: the document, the relay link and the
// main frame's commands and disconnect.
struct MonitorEnv {
    CRelayLink* link = nullptr;
    CKVZSetDoc* doc = nullptr;
    ModelContext model;
    // The main frame's relay command (confirmation, write, report).
    std::function<void(RelayCommand)> command;
    // The main frame's disconnect.
    std::function<void()> disconnect;
    std::function<bool()> connected;
    std::function<int()> language;
};

// The live model page's poll: the measurement and status blocks (or the
// monitoring block), then the dual-feeder fault counters; the failure rule
// of the page's table. Reads go into blocks of its own on the link thread
// and reach the document's blocks on this thread.
class CModelPagePoll : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 2000;
    static constexpr int kFailuresToDisconnect = 3;

    CModelPagePoll(const MonitorEnv& env, QObject* parent = nullptr);
    ~CModelPagePoll() override;

    const MonitorPageTable& Table() const { return m_table; }
    // Captions anew in the language in force.
    void RebuildTable();
    MonitorBlocks Blocks() const;

    // Page shown / left: the timer runs; leaving clears the count.
    void Activate();
    void Deactivate();
    void Tick() { m_timer->Tick(); }
    CMonitorTimer& Timer() { return *m_timer; }
    int FailCount() const { return m_nFailCount; }

signals:
    // The document's blocks hold a new poll.
    void updated();

private:
    bool Poll(RelayAccess& relay);
    void Done(bool ok);
    void Apply();

    MonitorEnv m_env;
    MonitorPageTable m_table;
    std::unique_ptr<CInfoMeasure> m_measure;
    std::unique_ptr<CInfoStatus> m_status;
    std::unique_ptr<CInfoMonitoring> m_monitoring;
    int m_anCounters[kFaultCounterCount] = {};
    bool m_abCounterRead[kFaultCounterCount] = {};
    int m_nFailCount = 0;
    std::unique_ptr<CMonitorTimer> m_timer;   // last: goes first, with its poll
};

// The harmonic page's poll: 112 registers from 1232 every 2 s while
// connected, whether or not the monitor view is active.
class CHarmonicPoll : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 2000;
    static constexpr int kSilentFailures = 3;

    CHarmonicPoll(const MonitorEnv& env, QObject* parent = nullptr);
    ~CHarmonicPoll() override;

    void Activate() { m_timer->Activate(); }
    void Deactivate() { m_timer->Deactivate(); }
    void Tick() { m_timer->Tick(); }
    CMonitorTimer& Timer() { return *m_timer; }
    int FailCount() const { return m_nFailCount; }
    // The rows shown; empty after a failed read.
    const std::vector<QStringList>& Rows() const { return m_rows; }

signals:
    void updated();

private:
    void Done(bool ok);

    MonitorEnv m_env;
    HarmonicWords m_words{};
    std::vector<QStringList> m_rows;
    int m_nFailCount = 0;
    std::unique_ptr<CMonitorTimer> m_timer;
};

// The command page: breaker state and active group every 5 s while the
// monitor view is active; the commands go to the main frame.
class CCommandPoll : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 5000;

    CCommandPoll(const MonitorEnv& env, QObject* parent = nullptr);
    ~CCommandPoll() override;

    bool HasSecondBreaker() const { return m_model.IsTOVB(); }
    bool HasGroups() const { return m_model.IsTOVK(); }
    // Registers of the breaker states (one, or two on TOVB) and the group.
    std::vector<int> BreakerRegisters() const;
    int GroupRegister() const { return HasGroups() ? 1509 : -1; }

    void Activate();
    void Deactivate() { m_timer->Deactivate(); }
    void Tick() { m_timer->Tick(); }
    CMonitorTimer& Timer() { return *m_timer; }

    // Lamps of breaker b (0 or 1): open, close, trouble, set error.
    std::array<LampState, 4> BreakerLamps(int b) const { return m_lamps[b]; }
    QString ActiveGroupText() const { return m_strActiveGroup; }

    void SetGroupChoice(int choice) { m_nGroupChoice = choice; }
    int GroupChoice() const { return m_nGroupChoice; }
    void Open(int breaker);
    void Close(int breaker);
    void ConfirmGroup();

signals:
    void updated();

private:
    void Done(bool ok);

    MonitorEnv m_env;
    ModelContext m_model;
    std::vector<int> m_regs;            // the group, then the breakers
    std::vector<std::optional<std::uint16_t>> m_words;
    std::array<std::array<LampState, 4>, 2> m_lamps{};
    QString m_strActiveGroup;
    int m_nGroupChoice = 0;
    bool m_bFirst = true;
    std::unique_ptr<CMonitorTimer> m_timer;
};

} // namespace monitor

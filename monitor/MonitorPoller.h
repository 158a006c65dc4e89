#pragma once

#include "comm/LinkPoller.h"
#include "model/ModelContext.h"
#include "monitor/MonitorModel.h"
#include "monitor/MonitorTables.h"

#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class CKVZSetDoc;
class RelayAccess;

namespace monitor {

// What the view provides the pages: the document, the relay link, the
// relay access of the commands and the main frame's disconnect.
struct MonitorEnv {
    CRelayLink* link = nullptr;
    // The commands write through it on the link's thread; null: the link's.
    RelayAccess* relay = nullptr;
    CKVZSetDoc* doc = nullptr;
    ModelContext model;
    // The main frame's disconnect.
    std::function<void()> disconnect;
    std::function<bool()> connected;
    std::function<int()> language;
};

// A relay command of a page, as one job on the environment's link.
bool RunCommand(const MonitorEnv& env, RelayCommand command);

// A run of consecutive registers one request reads.
struct RegisterRun {
    int first = 0;
    int count = 0;
};

// The live model page's poll: the measurement and status blocks (or the
// monitoring block), then the dual-feeder fault counters; the failure rule
// of the page's table. The link thread reads the blocks' registers as words;
// on this thread the document's blocks take them and the page shows them.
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
    // The document's blocks and the words of the last poll.
    MonitorBlocks Blocks() const;

    // Page shown / left: the timer runs; leaving clears the count.
    void Activate();
    void Deactivate();
    void Tick() { m_poller->OnTick(); }
    CLinkPoller& Timer() { return *m_poller; }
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
    // The requests of each block the table reads, in transfer order.
    std::vector<RegisterRun> m_measureRuns;
    std::vector<RegisterRun> m_statusRuns;
    std::vector<RegisterRun> m_monitoringRuns;
    // What the poll on the wire reads (link thread), handed over when its
    // end is reported.
    MonitorWords m_read;
    std::array<std::optional<std::uint16_t>, kFaultCounterCount> m_readCounters;
    // What the last good poll read.
    MonitorWords m_words;
    int m_nFailCount = 0;
    std::unique_ptr<CLinkPoller> m_poller;   // last: goes first, with its poll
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

    void Activate() { m_poller->Start(); }
    void Deactivate() { m_poller->Stop(); }
    void Tick() { m_poller->OnTick(); }
    CLinkPoller& Timer() { return *m_poller; }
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
    std::unique_ptr<CLinkPoller> m_poller;
};

// The command page: breaker state and active group every 5 s while the
// monitor view is active, and the breaker and group commands.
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
    void Deactivate() { m_poller->Stop(); }
    void Tick() { m_poller->OnTick(); }
    CLinkPoller& Timer() { return *m_poller; }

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
    std::unique_ptr<CLinkPoller> m_poller;
};

} // namespace monitor

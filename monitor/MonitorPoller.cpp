#include "monitor/MonitorPoller.h"

#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "comm/RelayAccess.h"
#include "model/KVZSetDoc.h"
#include "model/maps/InfoMeasure.h"
#include "model/maps/InfoMonitoring.h"
#include "model/maps/StatusBlocks.h"
#include "monitor/MonitorFormat.h"

#include <algorithm>
#include <map>

namespace monitor {

// ----------------------------------------------------------- CMonitorTimer

CMonitorTimer::CMonitorTimer(CRelayLink& link, int intervalMs, std::function<bool()> gate, CJob::Body poll,
                             std::function<void(bool)> done, QObject* parent)
    : QObject(parent),
      m_link(link, intervalMs, std::move(poll)),
      m_gate(std::move(gate)),
      m_done(std::move(done))
{
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &CMonitorTimer::Tick);
    connect(&m_link, &CLinkPoller::polled, this, [this](bool ok) {
        ++m_nPolls;
        if (m_done)
            m_done(ok);
    });
}

CMonitorTimer::~CMonitorTimer() = default;

void CMonitorTimer::Activate()
{
    m_bActive = true;
    m_timer.start();
}

void CMonitorTimer::Deactivate()
{
    m_bActive = false;
    m_timer.stop();
}

void CMonitorTimer::Tick()
{
    if (m_gate && !m_gate())
        return;
    m_link.OnTick();
}

void CMonitorTimer::WithTimerStopped(const std::function<void()>& f)
{
    m_timer.stop();
    f();
    if (m_bActive)
        m_timer.start();
}

// ----------------------------------------------------------- helpers

namespace {

bool connectedIn(const MonitorEnv& env)
{
    return env.connected ? env.connected() : false;
}

bool monitorActive(const MonitorEnv& env)
{
    return env.doc && env.doc->m_bMonitorActive;
}

// Copies the words of one block into another of the same model, register
// by register.
void copyWords(const CRegBlock& from, CRegBlock* to)
{
    if (!to)
        return;
    std::map<int, std::uint16_t> words;
    for (const auto& e : from.entries())
        words[e->m_nAddress] = e->ToRegister();
    for (const auto& e : to->entries()) {
        const auto it = words.find(e->m_nAddress);
        if (it != words.end())
            e->FromRegister(&it->second);
    }
}

} // namespace

// ----------------------------------------------------------- CModelPagePoll

CModelPagePoll::CModelPagePoll(const MonitorEnv& env, QObject* parent)
    : QObject(parent), m_env(env), m_table(BuildMonitorPageTable(env.model))
{
    if (m_table.readsMeasure)
        m_measure = std::make_unique<CInfoMeasure>(env.model);
    if (m_table.readsStatus)
        m_status = std::make_unique<CInfoStatus>(env.model);
    if (m_table.readsMonitoring)
        m_monitoring = std::make_unique<CInfoMonitoring>();
    m_timer = std::make_unique<CMonitorTimer>(
        *env.link, kIntervalMs, [this] { return connectedIn(m_env) && monitorActive(m_env); },
        [this](CJob&) { return Poll(m_env.link->Access()); }, [this](bool ok) { Done(ok); }, this);
}

CModelPagePoll::~CModelPagePoll()
{
    m_timer.reset();
}

void CModelPagePoll::RebuildTable()
{
    m_table = BuildMonitorPageTable(m_env.model);
}

MonitorBlocks CModelPagePoll::Blocks() const
{
    return m_env.doc ? BlocksOf(*m_env.doc) : MonitorBlocks{};
}

void CModelPagePoll::Activate()
{
    m_timer->Activate();
}

void CModelPagePoll::Deactivate()
{
    m_nFailCount = 0;
    m_timer->Deactivate();
}

// Link thread: only the poll's own blocks are touched here.
bool CModelPagePoll::Poll(RelayAccess& relay)
{
    if (m_monitoring && !m_monitoring->ReadFromRelay(relay))
        return false;
    if (m_measure && !m_measure->ReadFromRelay(relay))
        return false;
    if (m_status && !m_status->ReadFromRelay(relay))
        return false;
    if (m_table.readsFaultCounters) {
        for (int i = 0; i < kFaultCounterCount; ++i) {
            CWordArray w(1, 0);
            m_abCounterRead[i] = relay.ReadRegisters(kFaultCounterRegister + i, 1, w, 0);
            if (m_abCounterRead[i])
                m_anCounters[i] = w[0];
        }
    }
    return true;
}

void CModelPagePoll::Apply()
{
    CKVZSetDoc* doc = m_env.doc;
    if (!doc)
        return;
    if (m_measure)
        copyWords(*m_measure, doc->m_pInfoMeasure.get());
    if (m_status && doc->m_pInfoStatus) {
        copyWords(*m_status, doc->m_pInfoStatus.get());
        if (doc->m_pInfoStatus->layout() == CInfoStatus::Layout::DualFeederPacked)
            doc->m_pInfoStatus->UnpackDualFeederWords();
    }
    if (m_monitoring && doc->m_pInfoMonitoring) {
        CInfoMonitoring& b = *doc->m_pInfoMonitoring;
        copyWords(*m_monitoring, &b);
        // Each flag beside its word.
        for (int i = 0; i < 5; ++i)
            b.m_anSelfDiagnosisFlags[i] = ModelContext::GetBit(unsigned(b.m_nSelfDiagnosis), i);
        const int async[5] = {0, 1, 3, 5, 7};
        for (int i = 0; i < 5; ++i)
            b.m_anAsyncBlockFlags[i] = ModelContext::GetBit(unsigned(b.m_nAsyncBlock), async[i]);
        for (int i = 0; i < 3; ++i)
            b.m_anContOut[i] = ModelContext::GetBit(unsigned(b.m_nContOut), i);
        for (int i = 0; i < 2; ++i)
            b.m_anContIn[i] = ModelContext::GetBit(unsigned(b.m_nContIn), i);
    }
    if (m_table.readsFaultCounters)
        for (int i = 0; i < kFaultCounterCount; ++i)
            if (m_abCounterRead[i])
                doc->m_anFaultCounters[i] = m_anCounters[i];
}

void CModelPagePoll::Done(bool ok)
{
    if (ok) {
        // Failures count in a row: a good poll starts the count afresh.
        m_nFailCount = 0;
        Apply();
        emit updated();
        return;
    }
    if (m_table.failure == FailureRule::Box) {
        m_timer->WithTimerStopped([] { ui::messageBox(ui::str(txt::UploadFail), ui::Icon::Stop); });
        return;
    }
    ++m_nFailCount;
    m_timer->WithTimerStopped([this] {
        ui::messageBox(QStringLiteral("%1 : %2 times").arg(ui::str(txt::UploadFail)).arg(m_nFailCount),
                       ui::Icon::Stop);
        if (m_nFailCount >= kFailuresToDisconnect) {
            ui::messageBox(QStringLiteral("upload fail 3 times. disconnect."), ui::Icon::Stop);
            if (m_env.disconnect)
                m_env.disconnect();
            m_nFailCount = 0;
        }
    });
}

// ----------------------------------------------------------- CHarmonicPoll

CHarmonicPoll::CHarmonicPoll(const MonitorEnv& env, QObject* parent) : QObject(parent), m_env(env)
{
    m_timer = std::make_unique<CMonitorTimer>(
        *env.link, kIntervalMs, [this] { return connectedIn(m_env); },
        [this](CJob&) {
            CWordArray w(kHarmonicRegisters, 0);
            if (!m_env.link->Access().ReadRegisters(kHarmonicRegister, kHarmonicRegisters, w, 0))
                return false;
            std::copy(w.begin(), w.end(), m_words.begin());
            return true;
        },
        [this](bool ok) { Done(ok); }, this);
}

CHarmonicPoll::~CHarmonicPoll()
{
    m_timer.reset();
}

void CHarmonicPoll::Done(bool ok)
{
    if (ok) {
        m_nFailCount = 0;
        m_rows = HarmonicRows(m_words);
        emit updated();
        return;
    }
    m_rows.clear();
    if (m_nFailCount < kSilentFailures) {
        ++m_nFailCount;
        emit updated();
        return;
    }
    m_nFailCount = 0;
    int answer = ui::IdCancel;
    m_timer->WithTimerStopped([&] {
        answer = ui::messageBox(ui::str(txt::MachineNotConnected), ui::Icon::None, ui::Buttons::OkCancel);
        if (answer != ui::IdOk) {
            if (m_env.disconnect)
                m_env.disconnect();
            ui::messageBox(ui::str(txt::CommLineDisconnect));
        }
    });
    if (answer == ui::IdOk)
        m_rows = HarmonicRows(HarmonicWords{});
    emit updated();
}

// ----------------------------------------------------------- CCommandPoll

CCommandPoll::CCommandPoll(const MonitorEnv& env, QObject* parent)
    : QObject(parent), m_env(env), m_model(env.model)
{
    // The active group comes first, then the breakers.
    if (HasGroups())
        m_regs.push_back(GroupRegister());
    for (int reg : BreakerRegisters())
        m_regs.push_back(reg);
    m_words.resize(m_regs.size());
    for (auto& lamps : m_lamps)
        lamps = {LampState::Off, LampState::Off, LampState::Off, LampState::Off};
    m_timer = std::make_unique<CMonitorTimer>(
        *env.link, kIntervalMs, [this] { return connectedIn(m_env) && monitorActive(m_env); },
        [this](CJob&) {
            RelayAccess& relay = m_env.link->Access();
            for (std::size_t i = 0; i < m_regs.size(); ++i) {
                CWordArray w(1, 0);
                if (relay.ReadRegisters(m_regs[i], 1, w, 0))
                    m_words[i] = w[0];
                else
                    m_words[i].reset();
            }
            return true;
        },
        [this](bool ok) { Done(ok); }, this);
}

CCommandPoll::~CCommandPoll()
{
    m_timer.reset();
}

std::vector<int> CCommandPoll::BreakerRegisters() const
{
    if (m_model.IsTOVK())
        return {1507};
    if (m_model.IsTOVB()) {
        // The status layout of the firmware, as the model page reads it.
        if (IsTovbPackedFirmware(m_model))
            return {1520, 1521};
        return {1504, 1505};
    }
    return {};
}

void CCommandPoll::Activate()
{
    m_timer->Activate();
    if (m_bFirst) {
        m_bFirst = false;
        m_timer->Tick();
    }
}

void CCommandPoll::Done(bool)
{
    for (std::size_t i = 0; i < m_regs.size(); ++i) {
        if (!m_words[i])
            continue;
        const int v = *m_words[i];
        if (m_regs[i] == GroupRegister()) {
            m_strActiveGroup = ui::str(txt::P) + QString::number(v + 1).rightJustified(2, QLatin1Char(' '));
        } else if (m_model.IsTOVK()) {
            m_lamps[0][0] = v == 0 ? LampState::Lit : LampState::Grey;
            m_lamps[0][1] = v != 0 ? LampState::Lit : LampState::Off;
        } else {
            const std::size_t breaker = i - (HasGroups() ? 1 : 0);
            for (int s = 0; s < 4; ++s)
                m_lamps[breaker][s] = v == s ? LampState::Lit : LampState::Grey;
        }
    }
    emit updated();
}

void CCommandPoll::Open(int breaker)
{
    if (m_env.command)
        m_env.command(breaker == 0 ? RelayCommand::Cb1Open : RelayCommand::Cb2Open);
}

void CCommandPoll::Close(int breaker)
{
    if (m_env.command)
        m_env.command(breaker == 0 ? RelayCommand::Cb1Close : RelayCommand::Cb2Close);
}

void CCommandPoll::ConfirmGroup()
{
    if (m_env.command)
        m_env.command(RelayCommand(int(RelayCommand::ActiveGroup1) + std::clamp(m_nGroupChoice, 0, 3)));
}

} // namespace monitor

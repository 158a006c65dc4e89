/*
 * Runs the periodic relay reads behind the monitor pages and sends the operator's breaker and
 * group commands. Each poll class owns a CLinkPoller: its job reads registers into members, and
 * the polled signal then leads to Done, which turns them into display state and emits updated. The
 * model page keeps words in flight apart from the words on show, so a read that fails halfway
 * never reaches the page. Failure handling differs: the model page reports in boxes and may
 * disconnect, the harmonic page first blanks its rows and later asks, and the command page just
 * keeps its last state.
 */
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

namespace monitor {

// ----------------------------------------------------------- helpers

namespace {

bool connectedIn(const MonitorEnv& env)
{
    // An environment without a connected callback counts as disconnected, so the gates built on it
    // stay shut.
    return env.connected ? env.connected() : false;
}

bool monitorActive(const MonitorEnv& env)
{
    return env.doc && env.doc->m_bMonitorActive;
}

// The requests that read a block, as its transfer makes them.
std::vector<RegisterRun> runsOf(const CRegBlock& block)
{
    std::vector<RegisterRun> runs;
    int pos = 0;
    RegisterRun run;
    // The search starts at pos, and the inner loop moves pos on by one entry per register of the
    // run, so the next search begins behind it.
    while (block.FindRegisterRun(run.first, run.count, pos, 0, 65535)) {
        runs.push_back(run);
        for (int i = 0; i < run.count; ++i)
            block.GetNextTransferEntry(pos);
    }
    return runs;
}

// Reads the runs into words; false at the first refused request.
bool readRuns(RelayAccess& relay, const std::vector<RegisterRun>& runs, RegisterWords& words)
{
    for (const RegisterRun& run : runs) {
        CWordArray w(std::size_t(run.count), 0);
        // Registers from runs before a refused one stay in words; the caller has to discard them.
        if (!relay.ReadRegisters(run.first, run.count, w, 0))
            return false;
        for (int i = 0; i < run.count; ++i)
            words[run.first + i] = w[std::size_t(i)];
    }
    return true;
}

} // namespace

bool RunCommand(const MonitorEnv& env, RelayCommand command)
{
    if (!env.link)
        return false;
    // A relay given in the environment takes precedence over the link's own access.
    return RunRelayCommand(command, *env.link, env.relay ? *env.relay : env.link->Access());
}

// ----------------------------------------------------------- CModelPagePoll

CModelPagePoll::CModelPagePoll(const MonitorEnv& env, QObject* parent)
    : QObject(parent), m_env(env), m_table(BuildMonitorPageTable(env.model))
{
    // Temporary blocks supply the register layout, so the runs are ready without a document and
    // the poll never has to touch the document's blocks.
    if (m_table.readsMeasure)
        m_measureRuns = runsOf(CInfoMeasure(env.model));
    if (m_table.readsStatus)
        m_statusRuns = runsOf(CInfoStatus(env.model));
    if (m_table.readsMonitoring)
        m_monitoringRuns = runsOf(CInfoMonitoring());
    // The link is dereferenced here, so it must be set before a page is built, unlike in
    // RunCommand, which accepts a null one.
    m_poller = std::make_unique<CLinkPoller>(*env.link, kIntervalMs,
                                             [this](CJob&) { return Poll(m_env.link->Access()); }, this);
    m_poller->SetGate([this] { return connectedIn(m_env) && monitorActive(m_env); });
    connect(m_poller.get(), &CLinkPoller::polled, this, &CModelPagePoll::Done);
}

CModelPagePoll::~CModelPagePoll()
{
    // The poller goes first, while the members its job and gate use still exist.
    m_poller.reset();
}

// Replaces the table alone. The register runs keep the form the constructor gave them, so the new
// table must read the same blocks.
void CModelPagePoll::RebuildTable()
{
    m_table = BuildMonitorPageTable(m_env.model);
}

MonitorBlocks CModelPagePoll::Blocks() const
{
    // Without a document the block pointers stay null and fields show their initial text. The
    // words pointer refers to this object's member and is valid only as long as the object lives.
    MonitorBlocks b = m_env.doc ? BlocksOf(*m_env.doc) : MonitorBlocks{};
    b.words = &m_words;
    return b;
}

void CModelPagePoll::Activate()
{
    m_poller->Start();
}

void CModelPagePoll::Deactivate()
{
    // Failures from this visit must not count towards a disconnect on the next one.
    m_nFailCount = 0;
    m_poller->Stop();
}

// Link thread: only the words in flight are touched here.
bool CModelPagePoll::Poll(RelayAccess& relay)
{
    // Clearing first drops whatever an earlier failed poll left half read.
    m_read = {};
    m_readCounters = {};
    if (!readRuns(relay, m_monitoringRuns, m_read.monitoring))
        return false;
    if (!readRuns(relay, m_measureRuns, m_read.measure))
        return false;
    if (!readRuns(relay, m_statusRuns, m_read.status))
        return false;
    if (m_table.readsFaultCounters) {
        for (int i = 0; i < kFaultCounterCount; ++i) {
            CWordArray w(1, 0);
            // A refused counter does not fail the poll; its slot stays empty and Apply keeps the
            // document's previous count.
            if (relay.ReadRegisters(kFaultCounterRegister + i, 1, w, 0))
                m_readCounters[std::size_t(i)] = w[0];
        }
    }
    return true;
}

void CModelPagePoll::Apply()
{
    // The words on show are replaced as a whole, so no register survives from an earlier poll.
    // This happens even without a document, since Blocks hands them out either way.
    m_words = std::move(m_read);
    m_read = {};
    CKVZSetDoc* doc = m_env.doc;
    if (!doc)
        return;
    if (doc->m_pInfoMeasure)
        TakeWords(*doc->m_pInfoMeasure, m_words.measure);
    if (doc->m_pInfoStatus) {
        TakeWords(*doc->m_pInfoStatus, m_words.status);
        // Unpacking works on the words just taken, so it has to follow TakeWords.
        if (m_table.readsStatus && doc->m_pInfoStatus->layout() == CInfoStatus::Layout::DualFeederPacked)
            doc->m_pInfoStatus->UnpackDualFeederWords();
    }
    if (m_table.readsMonitoring && doc->m_pInfoMonitoring) {
        CInfoMonitoring& b = *doc->m_pInfoMonitoring;
        TakeWords(b, m_words.monitoring);
        // Each flag beside its word.
        for (int i = 0; i < 5; ++i)
            b.m_anSelfDiagnosisFlags[i] = ModelContext::GetBit(unsigned(b.m_nSelfDiagnosis), i);
        // The flags are not consecutive bits of this word: flag 2 comes from bit 3 and flag 4 from
        // bit 7.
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
            if (const auto& word = m_readCounters[std::size_t(i)])
                doc->m_anFaultCounters[i] = *word;
}

// Only a good poll reaches Apply; after a failure the page keeps the words of the last good one.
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
        // The timer is held while the box is open, so that no further poll starts behind it and
        // stacks up another box. This rule neither counts failures nor disconnects.
        m_poller->WithTimerStopped([] { ui::messageBox(ui::str(txt::UploadFail), ui::Icon::Stop); });
        return;
    }
    ++m_nFailCount;
    m_poller->WithTimerStopped([this] {
        ui::messageBox(QStringLiteral("%1 : %2 times").arg(ui::str(txt::UploadFail)).arg(m_nFailCount),
                       ui::Icon::Stop);
        // The count restarts after the disconnect, so a new connection gets the full number of
        // attempts again.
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
    m_poller = std::make_unique<CLinkPoller>(
        *env.link, kIntervalMs,
        [this](CJob&) {
            CWordArray w(kHarmonicRegisters, 0);
            // All harmonic registers come in one request and are copied only on success, so a
            // refused read leaves m_words as it was.
            if (!m_env.link->Access().ReadRegisters(kHarmonicRegister, kHarmonicRegisters, w, 0))
                return false;
            std::copy(w.begin(), w.end(), m_words.begin());
            return true;
        },
        this);
    // Unlike the other two polls, this one needs only a connection, not the document's monitor
    // flag.
    m_poller->SetGate([this] { return connectedIn(m_env); });
    connect(m_poller.get(), &CLinkPoller::polled, this, &CHarmonicPoll::Done);
}

CHarmonicPoll::~CHarmonicPoll()
{
    m_poller.reset();
}

void CHarmonicPoll::Done(bool ok)
{
    if (ok) {
        m_nFailCount = 0;
        m_rows = HarmonicRows(m_words);
        emit updated();
        return;
    }
    // Stale harmonics are not left on screen: the list goes empty at the first failure, and the
    // first kSilentFailures failures in a row show nothing else.
    m_rows.clear();
    if (m_nFailCount < kSilentFailures) {
        ++m_nFailCount;
        emit updated();
        return;
    }
    // Reset before asking, so that after OK the same number of silent failures passes before the
    // next question.
    m_nFailCount = 0;
    // The callback fills answer by reference and the code below reads it, so WithTimerStopped must
    // run it before returning. Anything but OK disconnects.
    int answer = ui::IdCancel;
    m_poller->WithTimerStopped([&] {
        answer = ui::messageBox(ui::str(txt::MachineNotConnected), ui::Icon::None, ui::Buttons::OkCancel);
        if (answer != ui::IdOk) {
            if (m_env.disconnect)
                m_env.disconnect();
            ui::messageBox(ui::str(txt::CommLineDisconnect));
        }
    });
    // OK keeps the connection and shows rows of zeros until the next poll; after a disconnect the
    // list stays empty.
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
    // m_words runs parallel to m_regs: slot i holds the word of register i, or nothing if it was
    // refused.
    m_words.resize(m_regs.size());
    for (auto& lamps : m_lamps)
        lamps = {LampState::Off, LampState::Off, LampState::Off, LampState::Off};
    m_poller = std::make_unique<CLinkPoller>(
        *env.link, kIntervalMs,
        [this](CJob&) {
            // Each register is its own request, so one refusal does not cost the others. The job
            // reports success regardless, which is why Done ignores its argument.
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
        this);
    m_poller->SetGate([this] { return connectedIn(m_env) && monitorActive(m_env); });
    connect(m_poller.get(), &CLinkPoller::polled, this, &CCommandPoll::Done);
}

CCommandPoll::~CCommandPoll()
{
    m_poller.reset();
}

// One register per breaker, in breaker order, because Done derives the lamp row from the position.
// A model of neither kind has none.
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
    m_poller->Start();
    if (m_bFirst) {
        m_bFirst = false;
        // The first activation polls at once instead of waiting out an interval; later ones leave
        // it to the timer.
        m_poller->OnTick();
    }
}

void CCommandPoll::Done(bool)
{
    for (std::size_t i = 0; i < m_regs.size(); ++i) {
        // An unread register keeps its previous lamps or group text.
        if (!m_words[i])
            continue;
        const int v = *m_words[i];
        if (m_regs[i] == GroupRegister()) {
            m_strActiveGroup = ui::str(txt::P) + QString::number(v + 1).rightJustified(2, QLatin1Char(' '));
        } else if (m_model.IsTOVK()) {
            // This model has two lamps from one word: 0 lights the first, anything else lights the
            // second and greys the first.
            m_lamps[0][0] = v == 0 ? LampState::Lit : LampState::Grey;
            m_lamps[0][1] = v != 0 ? LampState::Lit : LampState::Off;
        } else {
            // The group register, if present, takes slot 0 and shifts the breakers by one: slot 1
            // is then breaker 0, slot 2 breaker 1.
            const std::size_t breaker = i - (HasGroups() ? 1 : 0);
            for (int s = 0; s < 4; ++s)
                m_lamps[breaker][s] = v == s ? LampState::Lit : LampState::Grey;
        }
    }
    emit updated();
}

void CCommandPoll::Open(int breaker)
{
    // Any index other than 0 addresses the second breaker, and the command's result is not passed
    // on.
    RunCommand(m_env, breaker == 0 ? RelayCommand::Cb1Open : RelayCommand::Cb2Open);
}

void CCommandPoll::Close(int breaker)
{
    RunCommand(m_env, breaker == 0 ? RelayCommand::Cb1Close : RelayCommand::Cb2Close);
}

void CCommandPoll::ConfirmGroup()
{
    // The sum relies on four consecutive group commands starting at ActiveGroup1: choice 2 sends
    // the third. Clamping keeps an unset or out-of-range choice from becoming some other command.
    RunCommand(m_env, RelayCommand(int(RelayCommand::ActiveGroup1) + std::clamp(m_nGroupChoice, 0, 3)));
}

} // namespace monitor

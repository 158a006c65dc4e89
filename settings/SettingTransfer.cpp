/*
 * Carries a document's settings to and from the relay and puts written values into force with a
 * commit. The public operations hand a job to Run, which executes it through m_onLink or in place
 * and then applies the recorded view updates and result boxes on the calling thread. A write has
 * two halves: PrepareWrite binds the document and takes the page's values before the job, and
 * WriteJob sends them inside it. Jobs call one another directly, as WriteJob does with CommitJob,
 * and share m_outcome and m_pSettingDoc. CommitJob works on m_pSettingDoc, so a document has to be
 * bound before any commit.
 */
#include "settings/SettingTransfer.h"

#include "comm/RelayAccess.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/KVZSetDoc.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

namespace settings {

namespace {

constexpr int kPasswordRegister = 2510;
constexpr int kMaskHighRegister = 2500;
constexpr int kMaskLowRegister = 2501;
constexpr int kCommitRegister = 506;
constexpr int kCommitRegisterVante = 500;
constexpr std::uint16_t kCommitCommand = 0xFF00;
constexpr int kCommitPauseMs = 500;

QString joined(ui::TextId first, ui::TextId second)
{
    return ui::str(first) + ui::str(second);
}

// Sets a flag for the length of a scope.
class FlagScope {
public:
    // The old value is kept, not assumed to be false, so an inner scope on the same flag leaves it
    // set for the outer one.
    explicit FlagScope(bool& flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagScope() { m_flag = m_old; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

} // namespace

// Any answer other than Yes counts as a refusal.
bool SettingTransferHost::ConfirmWrite()
{
    return ui::messageBox(ui::str(txt::ConfirmWriteToRelay), ui::Icon::Question,
                          ui::Buttons::YesNo) == ui::IdYes;
}

void SettingTransferHost::Pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// --- WireFormGuard ---------------------------------------------------------

double WireFormGuard::OffsetOf(const ModelContext& ctx, CInfoProtection& block, const void* field)
{
    // These two families leave first, so the code and family tests below can never give one of
    // their fields an offset.
    if (ctx.IsTOVK() || ctx.IsVANTE())
        return 0.0;
    const int code = ctx.m_nDeviceCode;
    // Fields are recognised by address, so the pointer has to lead into this same block; a copy of
    // the value would get offset 0.
    if (code == 4 || code == 5 || ctx.IsDARO()) {
        for (auto& f : block.m_arrFREQ)
            if (field == &f.m_dDfDt)
                return 10.0;
        for (auto& d : block.m_arrDFDT)
            if (field == &d.m_dPickup)
                return 10.0;
    }
    if (code == 2 || code == 3 || ctx.IsNEVA()) {
        if (field == &block.m_SGR.m_nMaxTorqueAngle)
            return 90.0;
    }
    return 0.0;
}

// A null block gives an empty guard, which lets callers build it before their own null check. The
// guard keeps raw entry pointers, so the block must outlive it.
WireFormGuard::WireFormGuard(const ModelContext& ctx, CInfoProtection* block)
{
    if (!block)
        return;
    // The relay holds value + offset: a word w reads as w x scale - offset,
    // a value v goes out as (v + offset) / scale, exactly as if the field
    // had been shifted, but only on the way through the entry.
    for (const auto& e : block->entries()) {
        // With the torque angle's offset of 90, an angle of -45 goes out as 45 before scaling, and
        // 45 reads back as -45. The range -90 to 90 thus becomes 0 to 180 and needs no sign.
        const double offset = OffsetOf(ctx, *block, e->BoundField());
        if (offset != 0.0) {
            // The original offset is stored instead of being added back later, so the destructor
            // restores exactly the same double without a rounding difference.
            m_shifted.push_back({e.get(), e->m_dOffset});
            e->m_dOffset -= offset;
        }
    }
}

// Runs on every way out of the scope, so an early return leaves no entry shifted for the next
// transfer.
WireFormGuard::~WireFormGuard()
{
    for (const Shifted& s : m_shifted)
        s.entry->m_dOffset = s.offset;
}

// --- SettingTransfer -------------------------------------------------------

SettingTransfer::SettingTransfer(RelayAccess& relay, SettingTransferHost& host)
    : m_relay(relay), m_host(host)
{
}

// The model state works as a flag here: 0 stands for 1 A and any other value for 5 A.
void SettingTransfer::RecordCtSecondary(const ModelContext& ctx)
{
    m_nReadCtSecondary = ctx.m_nCtSecondary != 0 ? 5 : 1;
}

// Always false on models without a selectable CT. The record starts at 1, so a 5 A state counts as
// changed until RecordCtSecondary has run.
bool SettingTransfer::CtSecondaryChanged(const ModelContext& ctx) const
{
    return ctx.IsI6() && m_nReadCtSecondary != (ctx.m_nCtSecondary != 0 ? 5 : 1);
}

// Silences the questions and success boxes of a write. Failure boxes don't depend on it; they
// follow the host's message-box flags.
bool SettingTransfer::AskNothing() const
{
    return m_host.IsProductionMode() || m_bAutomaticJob;
}

bool SettingTransfer::ReadPassword(CKVZSetDoc& doc)
{
    CWordArray w(2, 0);
    if (!m_relay.ReadRegisters(kPasswordRegister, 2, w, 0))
        return false;
    // The words 0x3132 and 0x3334 give the text "1234". Without a settings block the words are
    // dropped and the read still counts as successful.
    if (CInfoSetting* s = doc.m_pInfoSetting.get()) {
        // High byte first; the text always ends after the fourth character.
        s->m_szPassword[0] = char(w[0] >> 8);
        s->m_szPassword[1] = char(w[0] & 0xFF);
        s->m_szPassword[2] = char(w[1] >> 8);
        s->m_szPassword[3] = char(w[1] & 0xFF);
        s->m_szPassword[4] = '\0';
    }
    return true;
}

bool SettingTransfer::ReadCtSecondaryIfSelectable(const ModelContext& ctx)
{
    // Nothing to read on the other models, which counts as success so that ReadJob goes on.
    if (!ctx.IsI6())
        return true;
    if (!m_host.ReadCtSecondary())
        return false;
    // Recorded only after a successful read; a failed one leaves the earlier reference for
    // CtSecondaryChanged.
    RecordCtSecondary(ctx);
    return true;
}

// Not to be nested: an inner Run would clear what the outer job has already recorded. That is why
// jobs call ReadJob, WriteJob and CommitJob and not the public operations.
bool SettingTransfer::Run(const std::function<bool()>& job)
{
    m_outcome = TransferOutcome();
    const bool ok = m_onLink ? m_onLink(job) : job();
    // The outcome leaves the member before it is applied, so a transfer started from a view update
    // or a box begins with an empty one. It is applied after a failed job too, since failures also
    // queue boxes.
    const TransferOutcome outcome = std::exchange(m_outcome, TransferOutcome());
    Apply(outcome);
    return ok;
}

// View updates need a document; the repaint and the boxes work without one.
void SettingTransfer::Apply(const TransferOutcome& outcome)
{
    // The views show what the job changed before a box covers them.
    CKVZSetDoc* doc = outcome.m_doc;
    if (doc && outcome.m_rebind)
        doc->UpdateAllViews(CKVZSetDoc::kHintRebind);
    if (doc && outcome.m_refresh)
        doc->UpdateAllViews(CKVZSetDoc::kHintRefresh);
    if (outcome.m_repaint)
        m_host.InvalidateView();
    if (doc && outcome.m_reloadPage)
        doc->UpdateActivePage(false);
    for (const TransferOutcome::Box& box : outcome.m_boxes)
        ui::messageBox(box.m_text, box.m_icon);
}

// Only queues the box. The job may run on another thread through m_onLink, and Apply shows the
// boxes later in the order they were queued.
void SettingTransfer::Box(const QString& text, ui::Icon icon)
{
    m_outcome.m_boxes.push_back({text, icon});
}

// Always returns false, so a caller can log, queue the box and leave in one statement. The log
// entry is written even when the box is suppressed.
bool SettingTransfer::ReadFailed()
{
    ui::log(ui::str(txt::SettingReadFail), true);
    if (m_host.IsStopOnError() && m_host.ShowMessageBoxes())
        Box(ui::str(txt::SettingReadFail), ui::Icon::Stop);
    return false;
}

bool SettingTransfer::ReadSettings()
{
    return Run([this] { return ReadJob(); });
}

bool SettingTransfer::ReadJob()
{
    ui::log(joined(txt::Setting, txt::Read));
    // In production mode the document stays the one bound by the caller, for example by
    // WriteAndVerifySettings.
    if (!m_host.IsProductionMode())
        m_pSettingDoc = m_pViewDoc;
    CKVZSetDoc* doc = m_pSettingDoc;
    if (!doc || !doc->m_pInfoSetting)
        return ReadFailed();
    if (!ReadPassword(*doc))
        return ReadFailed();

    const ModelContext& ctx = doc->Model();
    // The CT secondary read reports its own failure.
    if (!ReadCtSecondaryIfSelectable(ctx))
        return false;

    bool ok = doc->m_pInfoSetting->ReadFromRelay(m_relay);
    // The running result stands on the right of each && because a false left side skips the right
    // one; with ok in front, one failed block would keep the later ones from being read. A missing
    // block counts as a failure.
    if (ctx.IsTOVK()) {
        // Every block is attempted, whatever an earlier one returned.
        ok = (doc->m_pInfoEasylogic && doc->m_pInfoEasylogic->ReadFromRelay(m_relay)) && ok;
        for (auto& group : doc->m_apInfoProtectionGroup)
            ok = (group && group->ReadFromRelay(m_relay)) && ok;
    } else if (!ctx.IsVANTE()) {
        // The guard ends with this branch, so the offsets are back before any view update is
        // applied.
        WireFormGuard wire(ctx, doc->m_pInfoProtection.get());
        ok = (doc->m_pInfoProtection && doc->m_pInfoProtection->ReadFromRelay(m_relay)) && ok;
    }
    // Leaves before the modified bits are cleared and before a rebind or page reload is requested.
    if (!ok)
        return ReadFailed();

    ui::log(ui::str(txt::SettingReadSuccess));
    // After a complete read the document matches the relay, so nothing is left to mark as
    // modified.
    doc->ClearModifiedBits();
    if (!m_host.IsProductionMode()) {
        m_outcome.m_doc = doc;
        m_outcome.m_rebind = true;
        m_outcome.m_refresh = true;
        m_outcome.m_repaint = true;
        m_outcome.m_reloadPage = true;
        if (m_host.ShowMessageBoxes())
            Box(ui::str(txt::SettingReadSuccess), ui::Icon::Information);
    }
    return true;
}

// Takes the time once, so date and time belong to the same instant even around midnight. It runs
// after the page's values were taken and therefore replaces any clock values among them.
void SettingTransfer::StampClock(CKVZSetDoc& doc)
{
    CInfoSetting* s = doc.m_pInfoSetting.get();
    if (!s)
        return;
    const QDateTime now = m_host.Now();
    const QDate d = now.date();
    const QTime t = now.time();
    s->m_nYear = d.year();
    s->m_nMonth = d.month();
    s->m_nDay = d.day();
    s->m_nHour = t.hour();
    s->m_nMinute = t.minute();
    s->m_nSecond = t.second();
    s->m_nMillisecond = t.msec();
}

// Stays outside the job because UpdateActivePage works on the page, which belongs to the calling
// thread. In production mode no page is taken and the exchange keeps its defaults; WriteJob looks
// at it only outside that mode.
CKVZSetDoc* SettingTransfer::PrepareWrite(PageExchange& page)
{
    if (!m_host.IsProductionMode())
        m_pSettingDoc = m_pViewDoc;
    ui::log(joined(txt::Setting, txt::Write));
    CKVZSetDoc* doc = m_pSettingDoc;
    if (!doc || !doc->m_pInfoSetting)
        return nullptr;
    // What the page shows when Write is chosen is what goes out.
    if (!m_host.IsProductionMode())
        page = doc->UpdateActivePage(true);
    return doc;
}

bool SettingTransfer::WriteSettings()
{
    PageExchange page;
    CKVZSetDoc* doc = PrepareWrite(page);
    if (!doc)
        return false;
    // The job borrows doc and page by reference, so m_onLink has to finish it before returning.
    return Run([&] { return WriteJob(doc, page); });
}

bool SettingTransfer::WriteJob(CKVZSetDoc* doc, const PageExchange& page)
{
    // The device check talks to the relay and so belongs inside the job. It comes before the
    // page's refusal is looked at, and both come before the first setting is sent.
    if (!m_host.IsProductionMode()) {
        // The check shows its own messages.
        if (!doc->VerifyDeviceType(m_relay)) {
            ui::log(ui::str(txt::SettingWriteFail), true);
            m_outcome.m_doc = doc;
            m_outcome.m_refresh = true;
            return false;
        }
        // A value the page refused stops the write before anything is sent;
        // the page has told the user and keeps the focus on it.
        if (!page.taken) {
            const QString fail = ui::str(txt::SettingWriteFail);
            ui::log(page.refusal.isEmpty() ? fail : QStringLiteral("%1 (%2)").arg(fail, page.refusal), true);
            return false;
        }
    }
    // Sets the mask that CommitJob sends later; it must be complete before the first commit.
    doc->SetAllModifiedBits();
    StampClock(*doc);
    return doc->Model().IsTOVK() ? WriteFourGroups(*doc) : WriteSingleGroup(*doc);
}

bool SettingTransfer::WriteSingleGroup(CKVZSetDoc& doc)
{
    const ModelContext& ctx = doc.Model();
    if (!AskNothing() && !m_host.ConfirmWrite())
        return false;

    // The protection block is attempted even if this one fails, but the commit follows only when
    // both succeeded. VANTE models have just this block to send.
    bool ok = doc.m_pInfoSetting->WriteToRelay(m_relay);
    if (!ctx.IsVANTE()) {
        // The relay gets the register form; the document keeps what the pages show.
        WireFormGuard wire(ctx, doc.m_pInfoProtection.get());
        ok = (doc.m_pInfoProtection && doc.m_pInfoProtection->WriteToRelay(m_relay)) && ok;
    }
    if (!ok) {
        ui::log(ui::str(txt::CommunicationError), true);
        if (m_host.ShowMessageBoxes())
            Box(ui::str(txt::CommunicationError), ui::Icon::Stop);
        return false;
    }
    // CommitJob clears the modified bits and reports success for the single-group models.
    return CommitJob(0);
}

// Sends the chosen parts and commits once per chosen group. With the system part and the first and
// third groups chosen, the commits carry 0xFF00 and 0xFF02. Cancelling the dialog ends the write
// before anything is sent.
bool SettingTransfer::WriteFourGroups(CKVZSetDoc& doc)
{
    WriteChoice choice = WriteChoice::all();
    if (!AskNothing()) {
        m_host.SetSelectForWrite(true);
        WriteChoice asked;
        if (!m_host.SelectWriteParts(asked))
            return false;
        choice = asked;
    }

    auto failBox = [this] {
        if (m_host.ShowMessageBoxes())
            Box(ui::str(txt::SettingWriteFail), ui::Icon::Stop);
    };

    // A part that is not chosen counts as written.
    const bool systemOk = !choice.system || doc.m_pInfoSetting->WriteToRelay(m_relay);
    // A missing logic block is a failure only if that part was chosen.
    const bool logicOk =
        !choice.easyLogic || (doc.m_pInfoEasylogic && doc.m_pInfoEasylogic->WriteToRelay(m_relay));
    // A commit takes the whole mask into force; none follows a block that
    // reached the relay only in part.
    const bool commonOk = systemOk && logicOk;

    bool groupsOk = true;
    // After a failure in the system or logic part the chosen groups are still written, but none is
    // committed. A group that fails by itself loses only its own commit.
    for (int g = 0; g < 4; ++g) {
        if (!choice.group[g])
            continue;
        CInfoProtection* block = doc.m_apInfoProtectionGroup[size_t(g)].get();
        const bool written = block && block->WriteToRelay(m_relay);
        groupsOk = groupsOk && written;
        if (!written || !commonOk)
            continue;
        // A failed commit ends the write, and later groups are not sent. Commits already made for
        // earlier groups are not undone.
        if (!CommitJob(g)) {
            doc.ClearModifiedBits();
            failBox();
            return false;
        }
    }
    // With no group chosen, the loop has made no commit, so the system and logic parts need this
    // one.
    if (!choice.anyGroup() && (choice.system || choice.easyLogic) && commonOk) {
        if (!CommitJob(0)) {
            doc.ClearModifiedBits();
            failBox();
            return false;
        }
    }
    doc.ClearModifiedBits();

    if (!commonOk || !groupsOk) {
        ui::log(ui::str(txt::SettingWriteFail), true);
        failBox();
        return false;
    }
    if (m_host.ShowMessageBoxes()) {
        QString tags;
        if (choice.system)
            tags += QStringLiteral(" [SYSTEM]");
        if (choice.easyLogic)
            tags += QStringLiteral(" [EASYLOGIC]");
        // Groups are indexed from 0 but named from 1: the system part with groups 0 and 2 gives "
        // [SYSTEM] [P1] [P3]".
        for (int g = 0; g < 4; ++g)
            if (choice.group[g])
                tags += QStringLiteral(" [P%1]").arg(g + 1);
        ui::log(tags + QLatin1Char(' ') + ui::str(txt::SettingWriteSuccess));
        if (!AskNothing())
            Box(ui::str(txt::SettingWriteSuccess), ui::Icon::Information);
    }
    return true;
}

// Commits the mask as it stands and sends no settings itself.
bool SettingTransfer::CommitSettings(int group)
{
    return Run([=, this] { return CommitJob(group); });
}

// Sends the mask, waits, then sends the command. Any failing step returns at once and leaves the
// modified bits set; on the four-group models WriteFourGroups clears them instead.
bool SettingTransfer::CommitJob(int group)
{
    CKVZSetDoc* doc = m_pSettingDoc;
    auto fail = [this] {
        ui::log(ui::str(txt::SettingWriteFail), true);
        if (m_host.IsStopOnError() && m_host.ShowMessageBoxes())
            Box(ui::str(txt::SettingWriteFail), ui::Icon::Stop);
        return false;
    };
    if (!doc)
        return fail();
    const ModelContext& ctx = doc->Model();
    // The 32-bit mask fills two registers: 0x00030001 puts 3 into the high one and 1 into the low
    // one.
    const std::uint32_t mask = doc->m_dwModifiedBits;
    // Both halves are sent, whatever the first one returned.
    const bool high = m_relay.WriteSingleRegister(kMaskHighRegister, std::uint16_t(mask >> 16));
    const bool low = m_relay.WriteSingleRegister(kMaskLowRegister, std::uint16_t(mask & 0xFFFF));
    if (!high || !low)
        return fail();
    m_host.Pause(kCommitPauseMs);

    std::uint16_t command = kCommitCommand;
    // Groups 1 to 3 add their index, so group 2 sends 0xFF02. Group 0, any other number and all
    // other models send the plain 0xFF00.
    if (ctx.IsTOVK() && group >= 1 && group <= 3)
        command = std::uint16_t(kCommitCommand + group);
    const int reg = ctx.IsVANTE() ? kCommitRegisterVante : kCommitRegister;
    // This call returns a result code where 0 means success, unlike the boolean register writes
    // above.
    if (m_host.SendCommitCommand(reg, command) != 0)
        return fail();

    // On the four-group models every chosen group is committed with the
    // full mask; the write clears it after the last one.
    if (!ctx.IsTOVK()) {
        doc->ClearModifiedBits();
        ui::log(ui::str(txt::SettingWriteSuccess));
        // An automatic write reports through the log and the exit status:
        // nobody is there to close a box.
        if (!AskNothing() && m_host.ShowMessageBoxes())
            Box(ui::str(txt::SettingWriteSuccess), ui::Icon::Information);
    }
    return true;
}

// The argument counts only in production mode; otherwise the document already bound is used. The
// active page is not taken first, so the document's values go out as they are.
bool SettingTransfer::WriteCommSettings(CKVZSetDoc* given)
{
    if (m_host.IsProductionMode())
        m_pSettingDoc = given;
    CKVZSetDoc* doc = m_pSettingDoc;
    if (!doc || !doc->m_pInfoSetting)
        return false;
    return Run([doc, this] { return WriteCommJob(*doc); });
}

bool SettingTransfer::WriteCommJob(CKVZSetDoc& doc)
{
    doc.SetCommModifiedBit();

    // The words go to the registers the model's map gives them (2522-2525
    // on every model but VANTE, whose port settings lie at 2520-2521).
    CInfoSetting& s = *doc.m_pInfoSetting;
    // The addresses of the four fields serve as keys to their entries. A field without an entry on
    // this model is simply not sent.
    const void* fields[] = {&s.m_nComFunction, &s.m_nComSlaveAddress, &s.m_nComBaudRate, &s.m_nComProtocol};
    std::vector<std::pair<int, std::uint16_t>> words;
    for (const void* f : fields)
        for (const auto& e : s.entries())
            if (e->BoundField() == f) {
                words.emplace_back(e->m_nAddress, e->ToRegister());
                break;
            }
    // Sorting by register brings neighbours together, which the grouping below relies on.
    std::sort(words.begin(), words.end());
    size_t i = 0;
    while (i < words.size()) {
        size_t j = i + 1;
        // Extends the run while registers follow without a gap. 2522 to 2525 go out as one write
        // of four words; 2520, 2521 and 2524 would need two writes.
        while (j < words.size() && words[j].first == words[j - 1].first + 1)
            ++j;
        CWordArray run;
        for (size_t k = i; k < j; ++k)
            run.push_back(words[k].second);
        // A failed run ends the job before the commit, so the remaining runs are not sent either.
        if (!m_relay.WriteRegisters(words[i].first, int(run.size()), run, 0))
            return false;
        i = j;
    }
    return CommitJob(0);
}

// Outside production mode PrepareWrite replaces this binding with the view's document. Write and
// read share one Run, so their boxes appear together at the end, and a failed write skips the
// read.
bool SettingTransfer::WriteAndVerifySettings(CKVZSetDoc* given)
{
    m_pSettingDoc = given;
    PageExchange page;
    CKVZSetDoc* doc = PrepareWrite(page);
    if (!doc)
        return false;
    return Run([&] { return WriteJob(doc, page) && ReadJob(); });
}

// The flag stays set until WriteSettings returns, which covers the job and the applying of its
// outcome.
bool SettingTransfer::RunAutomaticJob()
{
    FlagScope job(m_bAutomaticJob);
    return WriteSettings();
}

bool SettingTransfer::RunAutomaticUpload()
{
    FlagScope job(m_bAutomaticJob);
    return UploadSettings();
}

} // namespace settings

#pragma once

#include "common/UserMessages.h"
#include "settings/SheetLayout.h"

#include <QDateTime>

#include <cstdint>
#include <functional>
#include <vector>

class CKVZSetDoc;
class CInfoProtection;
class CRegEntry;
class RelayAccess;
struct ModelContext;
struct PageExchange;

namespace settings {

// What a settings transfer needs of the application and of the view that
// runs it: the message-box and factory flags, the CT-secondary read, the
// commit command, the questions it asks, the clock and the pause before the
// commit command.
class SettingTransferHost {
public:
    virtual ~SettingTransferHost() = default;

    virtual bool IsProductionMode() const = 0;
    virtual bool ShowMessageBoxes() const = 0;
    virtual bool IsStopOnError() const = 0;
    // Reads register 2676 into the model state; reports its own failure.
    virtual bool ReadCtSecondary() = 0;
    // Function 6 through the relay access at the current unit address,
    // without its not-connected refusal; the result code, 0 for success.
    virtual int SendCommitCommand(int reg, std::uint16_t value) = 0;
    // The group-selection dialog of the four-group models: false on Cancel,
    // else the choice made (the dialog asks its own confirmation).
    virtual bool SelectWriteParts(WriteChoice& choice) = 0;
    virtual void SetSelectForWrite(bool on) = 0;
    // "Are you sure you want to write to Relay?"; true for Yes.
    virtual bool ConfirmWrite();
    virtual QDateTime Now() const { return QDateTime::currentDateTime(); }
    // The relay needs the mask in place before the command.
    virtual void Pause(int ms);
    // The view repaints after a read; called on the thread that started
    // the transfer, after its job.
    virtual void InvalidateView() {}
};

// What a transfer's job leaves for the thread that started it: the view
// updates due and the boxes that report the transfer. Applied once after the
// job, in this order: rebind, refresh, repaint, the active page, the boxes.
struct TransferOutcome {
    struct Box {
        QString m_text;
        ui::Icon m_icon;
    };
    CKVZSetDoc* m_doc = nullptr;   // whose views
    bool m_rebind = false;         // UpdateAllViews(kHintRebind)
    bool m_refresh = false;        // UpdateAllViews(kHintRefresh)
    bool m_repaint = false;        // the host's InvalidateView
    bool m_reloadPage = false;     // UpdateActivePage(false)
    std::vector<Box> m_boxes;
};

// Moves the offsets between the values the protection pages show (signed
// dF/dT, torque angle -90..90) and the relay's register form onto the
// entries for the length of one transfer, so the document's fields never
// hold the register form, not even after a transfer that failed half-way.
class WireFormGuard {
public:
    WireFormGuard(const ModelContext& ctx, CInfoProtection* block);
    ~WireFormGuard();
    WireFormGuard(const WireFormGuard&) = delete;
    WireFormGuard& operator=(const WireFormGuard&) = delete;

    // Register-form offset of a field: 10.0 for the DARO dF/dT values, 90
    // for the NEVA torque angle, 0 otherwise.
    static double OffsetOf(const ModelContext& ctx, CInfoProtection& block, const void* field);

private:
    struct Shifted {
        CRegEntry* entry;
        double offset;
    };
    std::vector<Shifted> m_shifted;
};

// Reading, writing and committing the settings of one document: the
// operations of the setting view, without widgets. Each public operation is
// one job run through m_onLink: a Write takes the active page's values
// before it, and what the job leaves for the views and the user is applied
// on the calling thread after it.
class SettingTransfer {
public:
    SettingTransfer(RelayAccess& relay, SettingTransferHost& host);

    // Runs a job and returns its result; empty runs it in place.
    std::function<bool(const std::function<bool()>& job)> m_onLink;

    // The document of the view that runs the transfers; outside production
    // mode every read and write acts on it. It is also the document of a
    // commit until a transfer binds another one.
    void SetViewDocument(CKVZSetDoc* doc)
    {
        m_pViewDoc = doc;
        m_pSettingDoc = doc;
    }
    CKVZSetDoc* ViewDocument() const { return m_pViewDoc; }
    CKVZSetDoc* SettingDocument() const { return m_pSettingDoc; }

    // Password (2510-2511), CT secondary where the model selects it, then
    // every setting block; one attempt.
    bool ReadSettings();
    bool UploadSettings() { return ReadSettings(); }
    // Every setting block, then the commit.
    bool WriteSettings();
    // Modified mask to 2500/2501, a pause, then the commit command.
    bool CommitSettings(int group);
    // Function, slave address, baud rate and protocol of COM1, then the commit.
    bool WriteCommSettings(CKVZSetDoc* doc);
    // Write, then read back; both must succeed.
    bool WriteAndVerifySettings(CKVZSetDoc* doc);
    // The automatic jobs of the command line: while one runs the write
    // asks no question and shows no group selection.
    bool RunAutomaticJob();
    bool RunAutomaticUpload();
    bool IsAutomaticJobRunning() const { return m_bAutomaticJob; }

    // CT secondary in amperes the view last saw (1 or 5).
    int m_nReadCtSecondary = 1;
    void RecordCtSecondary(const ModelContext& ctx);
    // On the selectable-CT models: the model state's CT secondary differs
    // from the one recorded.
    bool CtSecondaryChanged(const ModelContext& ctx) const;

private:
    // Runs job through m_onLink, then applies its outcome.
    bool Run(const std::function<bool()>& job);
    void Apply(const TransferOutcome& outcome);
    // The calling thread's part of a Write: binds and checks the document
    // and takes the active page's values. Null when there is nothing to write.
    CKVZSetDoc* PrepareWrite(PageExchange& page);
    // The parts that run inside the job.
    bool ReadJob();
    bool WriteJob(CKVZSetDoc* doc, const PageExchange& page);
    bool CommitJob(int group);
    bool WriteCommJob(CKVZSetDoc& doc);
    void Box(const QString& text, ui::Icon icon);
    bool ReadFailed();
    bool WriteSingleGroup(CKVZSetDoc& doc);
    bool WriteFourGroups(CKVZSetDoc& doc);
    bool ReadCtSecondaryIfSelectable(const ModelContext& ctx);
    bool ReadPassword(CKVZSetDoc& doc);
    void StampClock(CKVZSetDoc& doc);
    bool AskNothing() const;

    RelayAccess& m_relay;
    SettingTransferHost& m_host;
    CKVZSetDoc* m_pViewDoc = nullptr;
    CKVZSetDoc* m_pSettingDoc = nullptr;
    bool m_bAutomaticJob = false;
    // The running job's outcome.
    TransferOutcome m_outcome;
};

} // namespace settings

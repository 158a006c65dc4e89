/*
 * Connects a setting transfer to the running program: it answers the transfer's questions from the
 * program's flags, runs its work on the relay link and asks the user what to write. Serve has to
 * come first for the CT read to reach the transfer's document; otherwise a temporary state stands
 * in.
 */
#include "settings/ui/AppTransferHost.h"

#include "model/Identification.h"
#include "model/KVZSetDoc.h"
#include "settings/ui/SelectSettingDlg.h"

#include <QCoreApplication>

namespace {

// The document host of a transfer without a document: the program's flags.
class AppDocumentState : public DocumentState {
public:
    explicit AppDocumentState(const ViewHost& host)
    {
        m_bProductionMode = host.IsProductionMode();
        m_bShowMessageBoxes = host.ShowMessageBoxes();
    }
};

} // namespace

void CAppTransferHost::Serve(settings::SettingTransfer& transfer)
{
    // Only the address is kept, so the transfer must outlive its use here.
    m_transfer = &transfer;
    CRelayLink& link = m_ctx.link;
    // The callback holds a reference to the link, and the job's own result becomes the result of
    // the run.
    transfer.m_onLink = [&link](const std::function<bool()>& job) {
        return link.Run([&](CJob&) { return job(); });
    };
}

bool CAppTransferHost::IsProductionMode() const { return m_ctx.host.IsProductionMode(); }

bool CAppTransferHost::ShowMessageBoxes() const { return m_ctx.host.ShowMessageBoxes(); }

bool CAppTransferHost::IsStopOnError() const { return m_ctx.host.IsStopOnError(); }

bool CAppTransferHost::ReadCtSecondary()
{
    if (CKVZSetDoc* doc = m_transfer ? m_transfer->SettingDocument() : nullptr)
        return model::ReadCtSecondary(m_ctx.model, doc->Host(), m_ctx.link.Access());
    AppDocumentState state(m_ctx.host);
    return model::ReadCtSecondary(m_ctx.model, state, m_ctx.link.Access());
}

int CAppTransferHost::SendCommitCommand(int reg, std::uint16_t value)
{
    // Inside the transfer's job; no not-connected refusal here.
    return m_ctx.link.Access().WriteSingleRegisterUnrefused(reg, value) ? 0 : 1;
}

bool CAppTransferHost::SelectWriteParts(settings::WriteChoice& choice)
{
    bool chosen = false;
    // The lambda fills locals by reference, so the call has to finish before this method returns.
    // Cancelling leaves choice untouched and returns false.
    CallOnThreadOf(QCoreApplication::instance(), [&] {
        CSelectSettingDlg dlg(nullptr, m_ctx.host.IsSelectForWrite());
        if (dlg.exec() != QDialog::Accepted)
            return;
        choice = dlg.Choice();
        chosen = true;
    });
    return chosen;
}

void CAppTransferHost::SetSelectForWrite(bool on) { m_ctx.host.SetSelectForWrite(on); }

#include "settings/ui/AppTransferHost.h"

#include "app/core/KVZSetApp.h"
#include "model/Identification.h"
#include "model/KVZSetDoc.h"
#include "settings/ui/SelectSettingDlg.h"

#include <QCoreApplication>

namespace {

// The document host of a transfer without a document: the application's flags.
class AppDocumentState : public DocumentState {
public:
    explicit AppDocumentState(const CKVZSetApp& app)
    {
        m_bProductionMode = app.m_bProductionMode;
        m_bShowMessageBoxes = app.m_bShowMessageBoxes;
    }
};

} // namespace

bool CAppTransferHost::IsProductionMode() const { return m_app.m_bProductionMode; }

bool CAppTransferHost::ShowMessageBoxes() const { return m_app.m_bShowMessageBoxes; }

bool CAppTransferHost::IsStopOnError() const { return m_app.m_bStopOnError; }

bool CAppTransferHost::ReadCtSecondary()
{
    if (CKVZSetDoc* doc = m_transfer ? m_transfer->SettingDocument() : nullptr)
        return model::ReadCtSecondary(m_app, doc->Host(), m_app.m_link.Access());
    AppDocumentState state(m_app);
    return model::ReadCtSecondary(m_app, state, m_app.m_link.Access());
}

int CAppTransferHost::SendCommitCommand(int reg, std::uint16_t value)
{
    // Inside the transfer's job; no not-connected refusal here.
    return m_app.m_link.Access().WriteSingleRegisterUnrefused(reg, value) ? 0 : 1;
}

bool CAppTransferHost::SelectWriteParts(settings::WriteChoice& choice)
{
    bool chosen = false;
    CallOnThreadOf(QCoreApplication::instance(), [&] {
        CSelectSettingDlg dlg(nullptr, m_app.m_bSelectForWrite);
        if (dlg.exec() != QDialog::Accepted)
            return;
        choice = dlg.Choice();
        chosen = true;
    });
    return chosen;
}

void CAppTransferHost::SetSelectForWrite(bool on) { m_app.m_bSelectForWrite = on; }

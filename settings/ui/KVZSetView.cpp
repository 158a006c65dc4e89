/*
 * Shows the setting sheet for a document and runs transfers between that document and the relay.
 * The constructor connects the transfer to its host, the document's signals and the commands;
 * OnInitialUpdate then binds the pages and creates the sheet's window. Later changes arrive as
 * hints in OnUpdate, which refreshes the active page, while UpdateActivePage also carries edits
 * from the controls back to the document.
 */
#include "settings/ui/KVZSetView.h"
#include "settings/ui/AppTransferHost.h"
#include "settings/ui/NestedSheetPage.h"

#include "framework/CommandIds.h"
#include "model/KVZSetDoc.h"

#include <QPainter>

// The application's side of the transfers, with the view's repaint and
// commit pause.
class CKVZSetView::AppHost : public CAppTransferHost {
public:
    AppHost(CKVZSetView& view, const ViewContext& ctx) : CAppTransferHost(ctx), m_view(view) {}

    void Pause(int ms) override
    {
        // Without a pause function the base class does the waiting.
        if (m_view.m_commitPause)
            m_view.m_commitPause(ms);
        else
            SettingTransferHost::Pause(ms);
    }
    void InvalidateView() override { m_view.update(); }

private:
    CKVZSetView& m_view;
};

// Members are built in the order of their declaration. The sheet comes before m_ctx and so reads
// the parameter ctx, and m_host must stay declared before m_transfer, which is built on a
// reference to it.
CKVZSetView::CKVZSetView(CKVZSetDoc* doc, const ViewContext& ctx, QWidget* parent)
    : CView(parent),
      m_wndSheet(doc ? doc->Model() : ctx.model, this),
      m_ctx(ctx),
      m_pDoc(doc),
      m_host(std::make_unique<AppHost>(*this, ctx)),
      m_transfer(ctx.link.Access(), *m_host)
{
    m_host->Serve(m_transfer);
    setObjectName(QStringLiteral("CKVZSetView"));
    setAutoFillBackground(false);
    // The pages keep their size; a small window scrolls them.
    ShowScrolled(&m_wndSheet);
    m_transfer.SetViewDocument(doc);
    if (doc) {
        connect(doc, &CKVZSetDoc::viewUpdate, this, [this](int hint) {
            // Inside a framework document the update arrives through it.
            if (!GetDocument())
                OnUpdate(nullptr, hint, nullptr);
        });
        // The outcome goes back through the pointer; a sender that passes null does not receive
        // it.
        connect(doc, &CKVZSetDoc::activePageExchange, this, [this](bool save, PageExchange* result) {
            const PageExchange exchange = UpdateActivePage(save);
            if (result)
                *result = exchange;
        });
        connect(doc, &CKVZSetDoc::groupCopied, this, [this](int group) { RefreshProtectionGroup(group); });
    }
    RegisterCommands();
}

// Defined here, where AppHost is a complete type, as the unique_ptr needs that to delete it.
CKVZSetView::~CKVZSetView() = default;

void CKVZSetView::RegisterCommands()
{
    OnCommand(cmd::Read, [this] { UploadSettings(); });
    OnCommand(cmd::Write, [this] { WriteSettings(); });
    auto whileConnected = [this](CCmdUI* ui) { ui->Enable(m_ctx.host.IsConnected()); };
    OnUpdateCommand(cmd::Read, whileConnected);
    OnUpdateCommand(cmd::Write, whileConnected);
    for (int id : {cmd::CalibrationView, cmd::ProductionTovbView, cmd::ProductionView})
        OnUpdateCommand(id, [this](CCmdUI* ui) {
            ui->Enable(m_ctx.host.IsSetupManagerLoggedIn());
            ui->SetCheck(m_ctx.host.IsProductionMode() ? 1 : 0);
        });
    OnUpdateCommand(cmd::Ondrix, [](CCmdUI* ui) { ui->Enable(true); });
}

void CKVZSetView::BindPages()
{
    m_wndSheet.SetDocument(m_pDoc);
}

void CKVZSetView::OnInitialUpdate()
{
    m_transfer.SetViewDocument(m_pDoc);
    BindPages();
    m_wndSheet.SetActivePage(0);
    if (!m_wndSheet.HasWindow())
        m_wndSheet.Create();
    OnUpdate(nullptr, HintChanged, nullptr);
    // The flag keeps a repeated initial update from asking for the event view again.
    if (!m_bInitialUpdateDone) {
        m_bInitialUpdateDone = true;
        emit templateCommand(cmd::EventView);
    }
    m_transfer.RecordCtSecondary(m_ctx.model);
}

void CKVZSetView::OnUpdate(CViewBase*, long hint, void*)
{
    CPropertyPage* active = m_wndSheet.GetActivePage();
    if (hint == HintReloaded) {
        // A read or an opened file: the pages take the document's blocks again.
        BindPages();
        // This reset does not test for a window, so a page without one gets this reset but not the
        // one at the end.
        if (active)
            active->OnReset();
    }
    if (hint == HintLanguage) {
        // The sheet's own tabs come first; then a nested sheet or protection page is activated
        // again, which renews its texts. Other pages get only the reset below.
        m_wndSheet.SetTabTitles();
        // The sheet shown on the active page titles its tabs again and
        // reactivates its page, which re-reads its texts.
        if (auto* nested = dynamic_cast<CNestedSheetPage*>(active); nested && nested->HasWindow())
            nested->OnSetActive();
        // The protection page re-titles its element tabs and re-reads the element shown.
        if ((dynamic_cast<CProtectPage*>(active) || dynamic_cast<CProtectPageGroup*>(active)) && active->HasWindow())
            active->OnSetActive();
    }
    if (active && active->HasWindow())
        active->OnReset();
}

void CKVZSetView::OnActivateView(bool activate)
{
    // Production mode is cleared on deactivation too, as activate is not tested here.
    m_ctx.host.SetProductionMode(false);
    if (activate && m_pDoc && m_transfer.CtSecondaryChanged(m_ctx.model)) {
        // The first pass makes a setting view bind its pages to the document's blocks again; the
        // second is a plain refresh.
        m_pDoc->UpdateAllViews(HintReloaded);
        m_pDoc->UpdateAllViews(HintChanged);
    }
}

// With no sheet window or no active page window the default result is returned, just as after a
// reload. Only a failed OnApply marks the values as not taken and passes on the page's reason.
PageExchange CKVZSetView::UpdateActivePage(bool save)
{
    PageExchange result;
    if (!m_wndSheet.HasWindow())
        return result;
    CPropertyPage* page = m_wndSheet.GetActivePage();
    if (!page || !page->HasWindow())
        return result;
    if (!save) {
        page->OnSetActive();
        return result;
    }
    if (!page->OnApply()) {
        result.taken = false;
        result.refusal = page->Refusal();
    }
    return result;
}

void CKVZSetView::RefreshProtectionGroup(int group)
{
    // The group page is a member of the sheet even when it is not among its tabs; a negative index
    // means there is nothing to refresh.
    if (m_wndSheet.GetPageIndex(&m_wndSheet.m_pageProtectGroup) >= 0)
        m_wndSheet.m_pageProtectGroup.RefreshGroup(group);
}

void CKVZSetView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The constructor turns automatic background filling off, so the view paints its own grey
    // behind the sheet.
    p.fillRect(rect(), QColor(0xAD, 0xAD, 0xAD));
}

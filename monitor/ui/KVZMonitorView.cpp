/*
 * Hosts the monitor sheet as a view and routes Read and Save to the page shown. ActiveKind reduces
 * that page to a tab kind, and both the enabling tests and the dispatchers switch on it, so they
 * have to cover the same kinds. Document and host may be missing, which disables the commands that
 * depend on them. MonitorViewClass supplies the factory that ties a new view to the document, the
 * link and the host's callbacks.
 */
#include "monitor/ui/KVZMonitorView.h"

#include "doctemplate/DocTemplate.h"
#include "framework/CommandIds.h"
#include "model/KVZSetDoc.h"
#include "records/ui/RecordPages.h"
#include "records/ui/RecordViews.h"

#include <QPainter>

using namespace monitor;

CKVZMonitorView::CKVZMonitorView(CKVZSetDoc* doc, const MonitorEnv& env, ViewHost* host, QWidget* parent)
    : CView(parent), m_pDoc(doc), m_pHost(host), m_wndMonitorSheet(new CMonitorSheet(env)),
      m_connected(env.connected)
{
    setObjectName(QStringLiteral("CKVZMonitorView"));
    ShowScrolled(m_wndMonitorSheet);
    // Acts on the document's signal only while GetDocument() returns null. With the view as
    // context object, the connection ends when the view is destroyed.
    if (doc)
        connect(doc, &CKVZSetDoc::viewUpdate, this, [this](int hint) {
            if (!GetDocument())
                OnUpdate(nullptr, hint, nullptr);
        });
    RegisterCommands();
}

// Shuts the sheet down in the destructor body, which runs before the members and the CView base
// are torn down.
CKVZMonitorView::~CKVZMonitorView()
{
    m_wndMonitorSheet->Shutdown();
}

void CKVZMonitorView::RegisterCommands()
{
    OnCommand(cmd::Read, [this] { ReadActivePage(); });
    OnCommand(cmd::FileSave, [this] { SaveActivePage(); });
    OnUpdateCommand(cmd::Read, [this](CCmdUI* ui) { ui->Enable(IsReadEnabled()); });
    OnUpdateCommand(cmd::FileSave, [this](CCmdUI* ui) { ui->Enable(IsSaveEnabled()); });
    OnUpdateCommand(cmd::Report, [](CCmdUI* ui) { ui->Enable(false); });
    OnUpdateCommand(cmd::FileSaveAs, [](CCmdUI* ui) { ui->Enable(false); });
    // The event page offers no Open; elsewhere Open is the application's.
    OnUpdateCommand(cmd::FileOpen, [this](CCmdUI* ui) {
        ui->Enable(ActiveKind() != TabKind::Event && m_pHost && m_pHost->HasCommandHandler(cmd::FileOpen));
    });
    // Without a host these commands are both disabled and unchecked. The check mark mirrors the
    // host's production mode, which OnActivateView clears.
    for (int id : {cmd::CalibrationView, cmd::ProductionTovbView, cmd::ProductionView})
        OnUpdateCommand(id, [this](CCmdUI* ui) {
            ui->Enable(m_pHost && m_pHost->IsSetupManagerLoggedIn());
            ui->SetCheck(m_pHost && m_pHost->IsProductionMode() ? 1 : 0);
        });
    OnUpdateCommand(cmd::Ondrix, [](CCmdUI* ui) { ui->Enable(true); });
}

// An index below 0, when no page is active, is taken as Model, a kind that the switches below send
// to their default branch: nothing to read, nothing to save.
TabKind CKVZMonitorView::ActiveKind() const
{
    const int index = m_wndMonitorSheet->indexOf(m_wndMonitorSheet->GetActivePage());
    return index < 0 ? TabKind::Model : m_wndMonitorSheet->KindAt(index);
}

// Every kind needs the connection here, and an unset callback counts as disconnected. After that a
// page qualifies once its panel exists; the fault page must also report CanRead.
bool CKVZMonitorView::IsReadEnabled() const
{
    if (!IsConnected())
        return false;
    const CMonitorSheet& sheet = *m_wndMonitorSheet;
    switch (ActiveKind()) {
    case TabKind::Event: return sheet.EventPage()->Panel();
    case TabKind::Fault: return sheet.FaultPage()->Panel() && sheet.FaultPage()->Panel()->CanRead();
    case TabKind::Waveform: return sheet.WavePage()->Panel();
    case TabKind::DataLogger: return sheet.DataloggerPage()->Panel();
    default: return false;
    }
}

// Events and faults depend on text held in the document, so they can be saved offline as long as
// it isn't empty. Waveforms and data logs need both the link and a selected row: row 0 qualifies,
// -1 doesn't.
bool CKVZMonitorView::IsSaveEnabled() const
{
    if (!m_pDoc)
        return false;
    const CMonitorSheet& sheet = *m_wndMonitorSheet;
    switch (ActiveKind()) {
    case TabKind::Event: return sheet.EventPage()->Panel() && !m_pDoc->m_strEventText.isEmpty();
    case TabKind::Fault: return sheet.FaultPage()->Panel() && !m_pDoc->m_strFaultText.isEmpty();
    case TabKind::Waveform: return IsConnected() && sheet.WavePage()->SelectedRow() >= 0;
    case TabKind::DataLogger: return IsConnected() && sheet.DataloggerPage()->SelectedRow() >= 0;
    default: return false;
    }
}

void CKVZMonitorView::ReadActivePage()
{
    CMonitorSheet& sheet = *m_wndMonitorSheet;
    switch (ActiveKind()) {
    case TabKind::Event: sheet.EventPage()->ReadEvents(); break;
    case TabKind::Fault: sheet.FaultPage()->ReadFaults(); break;
    case TabKind::Waveform: sheet.WavePage()->ReadWaveformList(); break;
    case TabKind::DataLogger: sheet.DataloggerPage()->ReadDataLogList(); break;
    default: break;
    }
}

void CKVZMonitorView::SaveActivePage()
{
    CMonitorSheet& sheet = *m_wndMonitorSheet;
    switch (ActiveKind()) {
    case TabKind::Event: sheet.EventPage()->ExportEventText(); break;
    case TabKind::Fault: sheet.FaultPage()->ExportFaultText(); break;
    case TabKind::Waveform: sheet.WavePage()->SaveWaveform(); break;
    case TabKind::DataLogger: sheet.DataloggerPage()->SaveDataLog(); break;
    default: break;
    }
}

// The flag makes later calls return early, so a repeated initial update can't throw the user back
// to page 0.
void CKVZMonitorView::OnInitialUpdate()
{
    if (m_bInitialUpdateDone)
        return;
    m_bInitialUpdateDone = true;
    m_wndMonitorSheet->SetActivePage(0);
}

// Production mode ends on leaving the view as well as on entering it; only the document's flag
// follows the argument.
void CKVZMonitorView::OnActivateView(bool activate)
{
    if (m_pHost)
        m_pHost->SetProductionMode(false);
    if (m_pDoc)
        m_pDoc->m_bMonitorActive = activate;
}

void CKVZMonitorView::OnUpdate(CViewBase*, long hint, void*)
{
    if (hint != HintLanguage)
        return;
    m_wndMonitorSheet->SetTabTitles();
    // The shown page is refreshed first, and the loop then skips it so that it isn't reset twice.
    // Model and Harmonic pages are reset here only while shown.
    if (CMonitorPage* page = m_wndMonitorSheet->GetActivePage())
        page->OnReset();
    for (int i = 0; i < m_wndMonitorSheet->count(); ++i) {
        CMonitorPage* page = m_wndMonitorSheet->Page(i);
        const TabKind kind = m_wndMonitorSheet->KindAt(i);
        if (page != m_wndMonitorSheet->GetActivePage() && kind != TabKind::Model && kind != TabKind::Harmonic)
            page->OnReset();
    }
}

void CKVZMonitorView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), QColor(173, 173, 173));
}

// The factory copies the context but keeps a reference to the template, which must therefore
// outlive it. The document is looked up when a view is made, not when the class is registered.
CViewClass MonitorViewClass(CSDIMVDocTemplate& docTemplate, const ViewContext& ctx)
{
    return CViewClass{QStringLiteral("CKVZMonitorView"), [&docTemplate, ctx]() -> CView* {
                          CKVZSetDoc* doc = KVZSetDocOf(docTemplate.GetOnlyDocument());
                          ViewHost& host = ctx.host;
                          MonitorEnv env;
                          env.link = &ctx.link;
                          env.relay = &ctx.link.Access();
                          env.doc = doc;
                          env.model = doc ? static_cast<const ModelContext&>(doc->Model()) : ctx.model;
                          // These closures refer to the host itself, so it has to outlive the view
                          // that stores them.
                          env.connected = [&host] { return host.IsConnected(); };
                          env.language = [&host] { return host.Language(); };
                          env.disconnect = [&host] { host.Disconnect(); };
                          auto* view = new CKVZMonitorView(doc, env, &host);
                          view->Sheet().SetRecordServices(RecordServices(ctx));
                          return view;
                      }};
}

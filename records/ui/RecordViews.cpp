/*
 * Wraps each record panel in a view that the document template opens by command, and ties the
 * frame's Read and Save commands to it. The base view holds the rules common to the four; each
 * derived view adds its own actions and its rule for Save. InstallRecordViews registers a factory
 * per view, which looks up the document and the panel services only when it runs. The services
 * come from a replaceable factory when one is set, otherwise from the host and the link.
 */
#include "records/ui/RecordViews.h"

#include "doctemplate/DocTemplate.h"
#include "framework/CommandIds.h"
#include "framework/CommandRules.h"
#include "model/KVZSetDoc.h"

#include <QVBoxLayout>

namespace {

// Starts empty and is created on first use, so a factory may be set at any point of start-up.
ServicesFactory& servicesFactory()
{
    static ServicesFactory factory;
    return factory;
}

} // namespace

recordsui::PanelServices RecordServices(const ViewContext& ctx)
{
    if (servicesFactory())
        return servicesFactory()(ctx);
    return recordsui::DefaultServices(ctx.host.SortAscending(), ctx.link);
}

// Passing an empty function brings the default services back. Views already built keep the
// services they were given.
void SetRecordServicesFactory(ServicesFactory factory)
{
    servicesFactory() = std::move(factory);
}

CRecordView::CRecordView(const ViewContext& ctx, CKVZSetDoc& doc, QWidget* parent)
    : CView(parent), m_ctx(ctx), m_doc(doc)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    // CanRead is virtual and is called when the command state is updated, not here. The fault
    // view's override uses its panel, which does not exist yet at this point.
    OnUpdateCommand(cmd::Read, [this](CCmdUI* ui) { ui->Enable(m_ctx.host.IsConnected() && CanRead()); });
    for (int id : {cmd::Report, cmd::FileOpen})
        OnUpdateCommand(id, [](CCmdUI* ui) { ui->Enable(false); });
}

void CRecordView::SetPanel(recordsui::CRecordPanel* panel)
{
    m_pPanel = panel;
    layout()->addWidget(panel);
}

void CRecordView::OnUpdate(CViewBase*, long hint, void*)
{
    if (hint == HintLanguage && m_pPanel)
        m_pPanel->SetCaptions();
}

void CRecordView::OnInitialUpdate()
{
    if (m_pPanel)
        m_pPanel->Refresh();
}

CKVZEventView::CKVZEventView(const ViewContext& ctx, CKVZSetDoc& doc, recordsui::PanelServices services, QWidget* parent)
    : CRecordView(ctx, doc, parent), m_panel(new recordsui::CEventPanel(doc, std::move(services), this))
{
    SetPanel(m_panel);
    OnCommand(cmd::Read, [this] { ReadEvents(); });
    OnCommand(cmd::FileSave, [this] { m_panel->ExportEventText(true); });
    // Only needs text in the document, so saving is offered without a connected relay.
    OnUpdateCommand(cmd::FileSave, [this](CCmdUI* ui) { ui->Enable(m_panel->CanSave()); });
}

CKVZFaultView::CKVZFaultView(const ViewContext& ctx, CKVZSetDoc& doc, recordsui::PanelServices services, QWidget* parent)
    : CRecordView(ctx, doc, parent), m_panel(new recordsui::CFaultPanel(doc, std::move(services), this))
{
    SetPanel(m_panel);
    OnCommand(cmd::Read, [this] { ReadFaults(); });
    OnCommand(cmd::FileSave, [this] { m_panel->ExportFaultText(); });
    OnUpdateCommand(cmd::FileSave, [this](CCmdUI* ui) { ui->Enable(m_panel->CanSave()); });
}

CKVZWaveformView::CKVZWaveformView(const ViewContext& ctx, CKVZSetDoc& doc, recordsui::PanelServices services,
                                   QWidget* parent)
    : CRecordView(ctx, doc, parent), m_panel(new recordsui::CWavePanel(doc, std::move(services), this))
{
    SetPanel(m_panel);
    OnCommand(cmd::Read, [this] { ReadWaveformList(); });
    OnCommand(cmd::FileSave, [this] { m_panel->SaveWaveform(); });
    // Save needs a selected row and, unlike events and faults, a connected relay.
    OnUpdateCommand(cmd::FileSave,
                    [this](CCmdUI* ui) { ui->Enable(m_ctx.host.IsConnected() && m_panel->CanSave()); });
    OnUpdateCommand(cmd::CalibrationView, [this](CCmdUI* ui) { ui->Enable(m_ctx.host.IsSetupManagerLoggedIn()); });
}

CKVZDataLoggerView::CKVZDataLoggerView(const ViewContext& ctx, CKVZSetDoc& doc, recordsui::PanelServices services,
                                       QWidget* parent)
    : CRecordView(ctx, doc, parent), m_panel(new recordsui::CDataLogPanel(doc, std::move(services), this))
{
    SetPanel(m_panel);
    OnCommand(cmd::Read, [this] { m_panel->ReadDataLogList(); });
    OnCommand(cmd::FileSave, [this] { m_panel->SaveDataLog(); });
    OnUpdateCommand(cmd::FileSave,
                    [this](CCmdUI* ui) { ui->Enable(m_ctx.host.IsConnected() && m_panel->CanSave()); });
    OnUpdateCommand(cmd::CalibrationView, [this](CCmdUI* ui) { ui->Enable(m_ctx.host.IsSetupManagerLoggedIn()); });
}

void InstallRecordViews(CSDIMVDocTemplate& docTemplate, const ViewContext& ctx)
{
    struct Kind {
        int command;
        const char* className;
        std::function<CView*(CKVZSetDoc&)> make;
    };
    const Kind kinds[] = {
        {cmd::EventView, "CKVZEventView",
         [ctx](CKVZSetDoc& doc) { return new CKVZEventView(ctx, doc, RecordServices(ctx)); }},
        {cmd::FaultView, "CKVZFaultView",
         [ctx](CKVZSetDoc& doc) { return new CKVZFaultView(ctx, doc, RecordServices(ctx)); }},
        {cmd::WaveformView, "CKVZWaveformView",
         [ctx](CKVZSetDoc& doc) { return new CKVZWaveformView(ctx, doc, RecordServices(ctx)); }},
        {cmd::DataLoggerView, "CKVZDataLoggerView",
         [ctx](CKVZSetDoc& doc) { return new CKVZDataLoggerView(ctx, doc, RecordServices(ctx)); }},
    };
    for (const Kind& kind : kinds) {
        const QString className = QString::fromLatin1(kind.className);
        // The name and the maker are captured as copies because kinds ends with this function,
        // while the factory runs later. docTemplate is captured by reference and must still exist
        // then.
        docTemplate.SetViewClass(kind.command,
                                 CViewClass{className, [&docTemplate, className, make = kind.make]() -> CView* {
                                                CKVZSetDoc* doc = KVZSetDocOf(docTemplate.GetOnlyDocument());
                                                // Without a document the result is a CTitleView
                                                // carrying the class name, since the record views
                                                // need a document reference.
                                                if (!doc)
                                                    return new CTitleView(className, className);
                                                return make(*doc);
                                            }});
    }
}

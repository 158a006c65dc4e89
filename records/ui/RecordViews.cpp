#include "records/ui/RecordViews.h"

#include "app/core/KVZSetApp.h"
#include "app/doctemplate/DocTemplate.h"
#include "app/framework/CommandIds.h"
#include "app/framework/CommandRules.h"
#include "model/KVZSetDoc.h"

#include <QVBoxLayout>

namespace {

ServicesFactory& servicesFactory()
{
    static ServicesFactory factory;
    return factory;
}

} // namespace

recordsui::PanelServices RecordServices(CKVZSetApp& app)
{
    if (servicesFactory())
        return servicesFactory()(app);
    return recordsui::DefaultServices(app.m_abSortAscending);
}

void SetRecordServicesFactory(ServicesFactory factory)
{
    servicesFactory() = std::move(factory);
}

CRecordView::CRecordView(CKVZSetApp& app, CKVZSetDoc& doc, QWidget* parent)
    : CView(parent), m_app(app), m_doc(doc)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    OnUpdateCommand(cmd::Read, [this](CCmdUI* ui) { ui->Enable(m_app.m_bConnected.load() && CanRead()); });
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

CKVZEventView::CKVZEventView(CKVZSetApp& app, CKVZSetDoc& doc, recordsui::PanelServices services, QWidget* parent)
    : CRecordView(app, doc, parent), m_panel(new recordsui::CEventPanel(doc, std::move(services), this))
{
    SetPanel(m_panel);
    OnCommand(cmd::Read, [this] { ReadEvents(); });
    OnCommand(cmd::FileSave, [this] { m_panel->ExportEventText(true); });
    OnUpdateCommand(cmd::FileSave, [this](CCmdUI* ui) { ui->Enable(m_panel->CanSave()); });
}

CKVZFaultView::CKVZFaultView(CKVZSetApp& app, CKVZSetDoc& doc, recordsui::PanelServices services, QWidget* parent)
    : CRecordView(app, doc, parent), m_panel(new recordsui::CFaultPanel(doc, std::move(services), this))
{
    SetPanel(m_panel);
    OnCommand(cmd::Read, [this] { ReadFaults(); });
    OnCommand(cmd::FileSave, [this] { m_panel->ExportFaultText(); });
    OnUpdateCommand(cmd::FileSave, [this](CCmdUI* ui) { ui->Enable(m_panel->CanSave()); });
}

CKVZWaveformView::CKVZWaveformView(CKVZSetApp& app, CKVZSetDoc& doc, recordsui::PanelServices services,
                                   QWidget* parent)
    : CRecordView(app, doc, parent), m_panel(new recordsui::CWavePanel(doc, std::move(services), this))
{
    SetPanel(m_panel);
    OnCommand(cmd::Read, [this] { ReadWaveformList(); });
    OnCommand(cmd::FileSave, [this] { m_panel->SaveWaveform(); });
    OnUpdateCommand(cmd::FileSave,
                    [this](CCmdUI* ui) { ui->Enable(m_app.m_bConnected.load() && m_panel->CanSave()); });
    OnUpdateCommand(cmd::CalibrationView, [this](CCmdUI* ui) { ui->Enable(m_app.m_bSetupManagerLoggedIn); });
}

CKVZDataLoggerView::CKVZDataLoggerView(CKVZSetApp& app, CKVZSetDoc& doc, recordsui::PanelServices services,
                                       QWidget* parent)
    : CRecordView(app, doc, parent), m_panel(new recordsui::CDataLogPanel(doc, std::move(services), this))
{
    SetPanel(m_panel);
    OnCommand(cmd::Read, [this] { m_panel->ReadDataLogList(); });
    OnCommand(cmd::FileSave, [this] { m_panel->SaveDataLog(); });
    OnUpdateCommand(cmd::FileSave,
                    [this](CCmdUI* ui) { ui->Enable(m_app.m_bConnected.load() && m_panel->CanSave()); });
    OnUpdateCommand(cmd::CalibrationView, [this](CCmdUI* ui) { ui->Enable(m_app.m_bSetupManagerLoggedIn); });
}

void InstallRecordViews(CSDIMVDocTemplate& docTemplate, CKVZSetApp& app)
{
    struct Kind {
        int command;
        const char* className;
        std::function<CView*(CKVZSetDoc&)> make;
    };
    const Kind kinds[] = {
        {cmd::EventView, "CKVZEventView",
         [&app](CKVZSetDoc& doc) { return new CKVZEventView(app, doc, RecordServices(app)); }},
        {cmd::FaultView, "CKVZFaultView",
         [&app](CKVZSetDoc& doc) { return new CKVZFaultView(app, doc, RecordServices(app)); }},
        {cmd::WaveformView, "CKVZWaveformView",
         [&app](CKVZSetDoc& doc) { return new CKVZWaveformView(app, doc, RecordServices(app)); }},
        {cmd::DataLoggerView, "CKVZDataLoggerView",
         [&app](CKVZSetDoc& doc) { return new CKVZDataLoggerView(app, doc, RecordServices(app)); }},
    };
    for (const Kind& kind : kinds) {
        const QString className = QString::fromLatin1(kind.className);
        docTemplate.SetViewClass(kind.command,
                                 CViewClass{className, [&docTemplate, className, make = kind.make]() -> CView* {
                                                CKVZSetDoc* doc = KVZSetDocOf(docTemplate.GetOnlyDocument());
                                                if (!doc)
                                                    return new CTitleView(className, className);
                                                return make(*doc);
                                            }});
    }
}

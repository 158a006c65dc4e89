/*
 * Puts the record panels on property pages. A page that has its document builds its panel in
 * OnInitDialog and passes reads, clears and saves on to it; without a panel the reads and saves do
 * nothing. Clearing events or waveforms and the two checks can also run without a panel, through a
 * records object made for the call.
 */
#include "records/ui/RecordPages.h"

#include "app/framework/ViewContext.h"
#include "model/KVZSetDoc.h"

#include <QVBoxLayout>

namespace recordsui {

namespace {

// The sort order of a page without a host.
std::array<bool, 7>& OwnSortFlags()
{
    // One array for all pages without a host; being static, it keeps the returned reference valid
    // until the program ends.
    static std::array<bool, 7> flags{true, true, true, true, true, true, true};
    return flags;
}

} // namespace

CRecordPage::CRecordPage(QWidget* parent) : CPropertyPage(parent)
{
    // Given the page as parent, it becomes the page's layout, which OnInitDialog adds the panel
    // to.
    new QVBoxLayout(this);
}

PanelServices CRecordPage::Services() const
{
    if (m_bServicesSet)
        return m_services;
    return DefaultServices(m_pHost ? m_pHost->SortAscending() : OwnSortFlags());
}

void CRecordPage::OnInitDialog()
{
    // Builds the panel once, and only with a document. The panel is handed that document here, so
    // a later change of m_pDoc does not reach it.
    if (!m_pDoc || m_pPanel)
        return;
    m_pPanel = MakePanel(*m_pDoc, Services());
    layout()->addWidget(m_pPanel);
}

bool CRecordPage::OnSetActive()
{
    const bool ok = CPropertyPage::OnSetActive();
    if (m_pPanel) {
        m_pPanel->SetCaptions();
        // Whatever the activation read returns is dropped; the result is the base class's alone.
        OnActivated();
    }
    return ok;
}

void CRecordPage::OnReset()
{
    if (m_pPanel) {
        m_pPanel->SetCaptions();
        m_pPanel->Refresh();
    }
}

// Panel() casts m_pPanel to CEventPanel without a check, so this has to return that type. The
// other pages pair up the same way.
CRecordPanel* CMonitorEventPage::MakePanel(CKVZSetDoc& doc, PanelServices services)
{
    return new CEventPanel(doc, std::move(services), this);
}

bool CMonitorEventPage::ReadEventCount() { return Panel() && Panel()->ReadEventCount(); }
bool CMonitorEventPage::ReadEvents() { return Panel() && Panel()->ReadEvents(); }
bool CMonitorEventPage::ClearEvents()
{
    if (Panel())
        return Panel()->ClearEvents();
    if (!m_pDoc)
        return false;
    // CheckEvents may have set m_pDoc on a page that has no panel.
    return MakeRecords<records::EventRecords>(*m_pDoc, Services()).ClearEvents();
}

bool CMonitorEventPage::CheckEvents(CKVZSetDoc* doc)
{
    // A null document passes as true here, while CheckWaveforms returns false for it. Returning
    // before the binding leaves m_pDoc unchanged outside production mode.
    if (!doc || !doc->Host().IsProductionMode())
        return true;
    m_pDoc = doc;
    return MakeRecords<records::EventRecords>(*doc, Services()).ReadEvents();
}

void CMonitorEventPage::ExportEventText()
{
    if (Panel())
        Panel()->ExportEventText(false);
}

CRecordPanel* CMonitorFaultPage::MakePanel(CKVZSetDoc& doc, PanelServices services)
{
    return new CFaultPanel(doc, std::move(services), this);
}

bool CMonitorFaultPage::ReadFaults() { return Panel() && Panel()->ReadFaults(); }

void CMonitorFaultPage::ExportFaultText()
{
    if (Panel())
        Panel()->ExportFaultText();
}

CRecordPanel* CMonitorWavePage::MakePanel(CKVZSetDoc& doc, PanelServices services)
{
    return new CWavePanel(doc, std::move(services), this);
}

bool CMonitorWavePage::ReadWaveformCount() { return Panel() && Panel()->ReadWaveformCount(); }
bool CMonitorWavePage::ReadWaveformList() { return Panel() && Panel()->ReadWaveformList(); }
bool CMonitorWavePage::ClearWaveforms()
{
    if (Panel())
        return Panel()->ClearWaveforms();
    if (!m_pDoc)
        return false;
    return MakeRecords<records::WaveformRecords>(*m_pDoc, Services()).ClearWaveforms();
}

bool CMonitorWavePage::CheckWaveforms(CKVZSetDoc* doc)
{
    if (!doc)
        return false;
    m_pDoc = doc;
    // Has no production-mode test, unlike CheckEvents, so the list read starts in either mode.
    return MakeRecords<records::WaveformRecords>(*doc, Services()).ReadWaveformList();
}

void CMonitorWavePage::SaveWaveform()
{
    if (Panel())
        Panel()->SaveWaveform();
}

CRecordPanel* CMonitorDataloggerPage::MakePanel(CKVZSetDoc& doc, PanelServices services)
{
    return new CDataLogPanel(doc, std::move(services), this);
}

bool CMonitorDataloggerPage::ReadDataLogList() { return Panel() && Panel()->ReadDataLogList(); }
// Needs the panel, unlike the event and waveform clears: without one it returns false even when a
// document is set.
bool CMonitorDataloggerPage::ClearDataLog() { return Panel() && Panel()->ClearDataLog(); }
bool CMonitorDataloggerPage::StopDataLogging() { return Panel() && Panel()->StopDataLogging(); }

void CMonitorDataloggerPage::SaveDataLog()
{
    if (Panel())
        Panel()->SaveDataLog();
}

} // namespace recordsui

/*
 * Builds the tab pages of a monitor view from the device code and passes activation from one to
 * the next. The constructor makes one page per entry of m_kinds, so a tab, its kind and its page
 * share one index. Tab changes end in OnCurrentChanged, which tells the old page that it is left
 * before the new one starts, and moves the blue caption along with it. Shutdown deactivates the
 * current page; the destructor calls it too, which does nothing if no page is active.
 */
#include "monitor/ui/MonitorSheet.h"

#include "records/ui/RecordPages.h"

#include <QTabBar>

#include <algorithm>

using namespace monitor;

namespace {

// Fills the caller's typed member with the new record page and returns the tab page that wraps it,
// so the sheet can reach both. The document and host are set before the wrapper gets the page.
template <class Page>
CMonitorPage* recordTab(Page*& page, CKVZSetDoc* doc, ViewHost* host)
{
    page = new Page;
    page->SetDocument(doc);
    page->SetHost(host);
    return new CMonitorRecordTab(page);
}

} // namespace

CMonitorSheet::CMonitorSheet(const MonitorEnv& env, ViewHost* host, QWidget* parent)
    : QTabWidget(parent), m_kinds(MonitorSheetTabs(env.model.m_nDeviceCode)), m_bFourGroup(env.model.IsTOVK())
{
    setObjectName(QStringLiteral("CMonitorSheet"));
    for (TabKind kind : m_kinds) {
        CMonitorPage* page = nullptr;
        switch (kind) {
        case TabKind::Model: page = m_model = new CMonitorModelPage(env); break;
        case TabKind::Harmonic: page = m_harmonic = new CHarmonicPage(env); break;
        case TabKind::Command: page = m_command = new CMonitorCommandPage(env); break;
        case TabKind::Event: page = recordTab(m_event, env.doc, host); break;
        case TabKind::Fault: page = recordTab(m_fault, env.doc, host); break;
        case TabKind::Waveform: page = recordTab(m_wave, env.doc, host); break;
        case TabKind::DataLogger: page = recordTab(m_datalogger, env.doc, host); break;
        }
        m_pages.push_back(page);
        addTab(page, QString());
    }
    SetTabTitles();
    // Connected after the tabs are added, because QTabWidget emits currentChanged for the first
    // one. Until a later change or a SetActivePage call, m_active stays null although tab 0 is
    // current.
    connect(this, &QTabWidget::currentChanged, this, &CMonitorSheet::OnCurrentChanged);
}

CMonitorSheet::~CMonitorSheet()
{
    Shutdown();
}

void CMonitorSheet::Shutdown()
{
    if (m_active)
        m_active->OnKillActive();
    m_active = nullptr;
}

void CMonitorSheet::SetRecordServices(const recordsui::PanelServices& services)
{
    for (CMonitorPage* page : m_pages)
        if (auto* tab = qobject_cast<CMonitorRecordTab*>(page))
            tab->Page()->SetServices(services);
}

void CMonitorSheet::SetTabTitles()
{
    QFont tab(QStringLiteral("Tahoma"));
    tab.setPixelSize(19);
    tabBar()->setFont(tab);
    for (int i = 0; i < count(); ++i)
        setTabText(i, TabCaption(m_kinds[std::size_t(i)]));
}

void CMonitorSheet::SetActivePage(int index)
{
    // setCurrentIndex emits nothing for an index that is already current, as with tab 0 of a new
    // sheet, so the handler is called directly.
    if (index == currentIndex())
        OnCurrentChanged(index);
    else
        setCurrentIndex(index);
}

CMonitorPage* CMonitorSheet::GetActivePage() const
{
    return m_active;
}

CMonitorPage* CMonitorSheet::Page(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[std::size_t(index)] : nullptr;
}

bool CMonitorSheet::Highlights(int index) const
{
    // The four-group model page, the record pages and the command page mark
    // their own tab.
    switch (KindAt(index)) {
    case TabKind::Model: return m_bFourGroup;
    case TabKind::Harmonic: return false;
    default: return true;
    }
}

bool CMonitorSheet::IsHighlighted(int index) const
{
    return tabBar()->tabTextColor(index) == QColor(Qt::blue);
}

int CMonitorSheet::IndexOf(TabKind kind) const
{
    for (int i = 0; i < int(m_kinds.size()); ++i)
        if (m_kinds[std::size_t(i)] == kind)
            return i;
    return -1;
}

void CMonitorSheet::OnCurrentChanged(int index)
{
    CMonitorPage* page = Page(index);
    if (page == m_active)
        return;
    if (m_active) {
        m_active->OnKillActive();
        // An invalid QColor gives the tab its default text colour back.
        tabBar()->setTabTextColor(int(std::find(m_pages.begin(), m_pages.end(), m_active) - m_pages.begin()), QColor());
    }
    m_active = page;
    if (m_active) {
        if (Highlights(index))
            tabBar()->setTabTextColor(index, QColor(Qt::blue));
        m_active->OnSetActive();
    }
}

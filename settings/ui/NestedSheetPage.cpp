/*
 * Hosts a sheet inside a setting page and forwards the outer page's calls to it. SetDocument
 * reaches every owned page, while refresh, refusal and apply go to the active inner page only. The
 * inner sheet is created from OnInitDialog, and its own OnInitDialog calls back into SetTabTitles.
 */
#include "settings/ui/NestedSheetPage.h"

#include "settings/ui/PageFonts.h"

#include <QVBoxLayout>

// ctx is kept by reference for later SetTabTitles calls, so it must outlive the page.
CNestedSheetPage::CNestedSheetPage(const QString& caption, const ModelContext& ctx, Titles titles,
                                   QWidget* parent)
    : CSettingPage(parent), m_ctx(ctx), m_titles(titles), m_wndSheet(*this)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(&m_wndSheet);
}

CNestedSheetPage::~CNestedSheetPage()
{
    // The pages go inside the sheet: given back first, each would take its
    // looks afresh outside the sheet's style.
    m_pages.clear();
}

void CNestedSheetPage::AddPage(std::unique_ptr<CSettingPage> page)
{
    m_wndSheet.AddPage(page.get());
    m_pages.push_back(std::move(page));
}

CSettingPage* CNestedSheetPage::Page(int index) const
{
    return qobject_cast<CSettingPage*>(m_wndSheet.GetPage(index));
}

void CNestedSheetPage::SetTabStyle(bool groupFont, const QString& styleSheet)
{
    // Only stored here; the next SetTabTitles puts it on the tabs.
    m_bGroupFontTabs = groupFont;
    m_tabStyle = styleSheet;
}

void CNestedSheetPage::SetTabTitles()
{
    if (m_bGroupFontTabs)
        m_wndSheet.tabBar()->setFont(settingsui::pageFont(settingsui::FontRole::Group));
    if (!m_tabStyle.isEmpty())
        m_wndSheet.setStyleSheet(m_tabStyle);
    const QStringList titles = m_titles ? m_titles(m_ctx) : QStringList();
    // Stops at the shorter of the two counts, so surplus titles are ignored and tabs without one
    // keep their caption.
    for (int i = 0; i < m_wndSheet.count() && i < titles.size(); ++i)
        m_wndSheet.setTabText(i, titles[i]);
}

void CNestedSheetPage::SetDocument(CKVZSetDoc* doc)
{
    CSettingPage::SetDocument(doc);
    for (const auto& p : m_pages)
        p->SetDocument(doc);
}

void CNestedSheetPage::OnInitDialog()
{
    // Repeated so that pages added since the last SetDocument have the document before Create
    // activates the first one.
    SetDocument(m_pDoc);
    m_wndSheet.SetActivePage(0);
    if (!m_wndSheet.HasWindow())
        m_wndSheet.Create();
}

bool CNestedSheetPage::OnSetActive()
{
    HighlightOwnTab(true);
    SetTabTitles();
    if (CPropertyPage* p = m_wndSheet.GetActivePage(); p && p->HasWindow()) {
        p->OnReset();
        p->UpdateData(false);
    }
    return true;
}

QString CNestedSheetPage::Refusal() const
{
    const QString own = CSettingPage::Refusal();
    if (!own.isEmpty())
        return own;
    const CPropertyPage* p = m_wndSheet.GetActivePage();
    return p ? p->Refusal() : QString();
}

bool CNestedSheetPage::OnApply()
{
    // The page's own values go first; if they are refused, the inner page is not applied. An empty
    // sheet counts as success.
    if (!UpdateData(true))
        return false;
    CPropertyPage* p = m_wndSheet.GetActivePage();
    return p ? p->OnApply() : true;
}

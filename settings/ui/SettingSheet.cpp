/*
 * Picks the pages a model needs and hands them the document. The constructor adds them in the
 * order settingSheetPages gives, and SystemPage maps the model to one of eight system pages, a
 * choice that SetDocument and SystemTablePage reuse. The model context is kept by reference, so it
 * must outlive the sheet.
 */
#include "settings/ui/SettingSheet.h"

#include "model/KVZSetDoc.h"
#include "settings/SheetLayout.h"
#include "settings/ui/PageFonts.h"

using settings::SheetPage;
using settings::SystemPageKind;

CSettingSheet::CSettingSheet(const ModelContext& ctx, QWidget* parent)
    : CPropertySheet(parent),
      m_pageMIRA(ctx),
      m_pageNEVA(ctx),
      m_pageProtect1(ctx, 0, 0),
      m_pageProtect2(ctx, 0, 1),
      m_pageContact(ctx),
      m_pageLED(ctx),
      m_pageProtectGroup(ctx),
      m_ctx(ctx)
{
    // The order of this list becomes the tab order. m_ctx is already set when the body runs, so
    // SystemPage can be called here.
    for (SheetPage p : settings::settingSheetPages(ctx)) {
        switch (p) {
        case SheetPage::System:
            AddPage(SystemPage());
            break;
        case SheetPage::Protection:
            AddPage(&m_pageProtect1);
            break;
        case SheetPage::Protection2:
            AddPage(&m_pageProtect2);
            break;
        case SheetPage::ProtectionGroup:
            AddPage(&m_pageProtectGroup);
            break;
        case SheetPage::Contact:
            AddPage(&m_pageContact);
            break;
        case SheetPage::Led:
            AddPage(&m_pageLED);
            break;
        }
    }
}

CPropertyPage* CSettingSheet::SystemPage()
{
    switch (settings::systemPageKindOf(m_ctx)) {
    case SystemPageKind::TOVA: return &m_pageTOVA;
    case SystemPageKind::DARO: return &m_pageDARO;
    case SystemPageKind::NEVA: return &m_pageNEVA;
    case SystemPageKind::RUNA: return &m_pageRUNA;
    case SystemPageKind::TOVK: return &m_pageTOVK;
    case SystemPageKind::MIRA: return &m_pageMIRA;
    case SystemPageKind::TOVB: return &m_pageTOVB;
    case SystemPageKind::VANTE: return &m_pageVANTE;
    }
    // Reached only for a value outside the cases above, so callers get a page and not null.
    return &m_pageRUNA;
}

CTablePage* CSettingSheet::SystemTablePage()
{
    return qobject_cast<CTablePage*>(SystemPage());
}

void CSettingSheet::SetDocument(CKVZSetDoc* doc)
{
    if (auto* page = qobject_cast<CSettingPage*>(SystemPage()))
        page->SetDocument(doc);
    // A page that was not added has an index below 0 and is given no document.
    for (CSettingPage* page : {static_cast<CSettingPage*>(&m_pageProtect1), static_cast<CSettingPage*>(&m_pageProtect2),
                               static_cast<CSettingPage*>(&m_pageProtectGroup)})
        if (GetPageIndex(page) >= 0)
            page->SetDocument(doc);
    if (GetPageIndex(&m_pageContact) >= 0)
        m_pageContact.SetDocument(doc);
    if (GetPageIndex(&m_pageLED) >= 0)
        m_pageLED.SetDocument(doc);
}

void CSettingSheet::SetTabTitles()
{
    tabBar()->setFont(settingsui::pageFont(settingsui::FontRole::Caption));
    const QStringList titles = settings::settingSheetTabTitles(m_ctx);
    // Titles are matched by position, so they must follow the order of the added pages. With 4
    // tabs and 3 titles the loop stops at 3 and the last tab keeps its text.
    for (int i = 0; i < count() && i < titles.size(); ++i)
        setTabText(i, titles[i]);
}

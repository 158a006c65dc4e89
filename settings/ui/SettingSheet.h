#pragma once

#include "settings/ui/protect/ProtectGroup.h"
#include "settings/ui/protect/ProtectPage.h"
#include "settings/ui/ContactPages.h"
#include "settings/ui/DaroSystemPage.h"
#include "settings/ui/MiraSystemPage.h"
#include "settings/ui/NevaSystemPage.h"
#include "controls/PropertySheet.h"
#include "settings/ui/RunaSystemPage.h"
#include "settings/ui/TablePage.h"
#include "settings/ui/VanteSystemPage.h"

class CKVZSetDoc;
struct ModelContext;

// The property sheet of the setting view: the model's system page, the
// protection page or pages (or the setting-group page), the contact page and
// the LED page. Every page object exists whatever the model; only the
// model's pages are added, once, at construction.
class CSettingSheet : public CPropertySheet {
    Q_OBJECT

public:
    explicit CSettingSheet(const ModelContext& ctx, QWidget* parent = nullptr);

    // Gives the document to the pages of the model.
    void SetDocument(CKVZSetDoc* doc);
    // Tab font and titles in the current language.
    void SetTabTitles();

    // The system page of the model.
    CPropertyPage* SystemPage();
    // The model's system page when it is built from a table; else null.
    CTablePage* SystemTablePage();

    // Members in construction order.
    CSystemMIRAPage m_pageMIRA;
    CSystemTOVAPage m_pageTOVA;
    CSystemRUNAPage m_pageRUNA;
    CSystemTOVKPage m_pageTOVK;
    CSystemDAROPage m_pageDARO;
    CSystemNEVAPage m_pageNEVA;
    CSystemTOVBPage m_pageTOVB;
    CSystemVANTEPage m_pageVANTE;
    CProtectPage m_pageProtect1;
    CProtectPage m_pageProtect2;
    CContectPage m_pageContact;
    CLEDPage m_pageLED;
    CProtectPageGroup m_pageProtectGroup;

protected:
    void OnInitDialog() override { SetTabTitles(); }

private:
    const ModelContext& m_ctx;
};

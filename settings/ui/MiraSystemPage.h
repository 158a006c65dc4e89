#pragma once

#include "settings/ui/NestedSheetPage.h"
#include "settings/ui/TablePage.h"

struct ModelContext;

// "Setting" tab of the MIRA system page (dialog 2774).
class CSystemMIRAPage1 : public CTablePage {
    Q_OBJECT

public:
    explicit CSystemMIRAPage1(QWidget* parent = nullptr);
};

// "Comm." tab of the MIRA system page (dialog 2776).
class CSystemMIRAPage2 : public CTablePage {
    Q_OBJECT

public:
    explicit CSystemMIRAPage2(QWidget* parent = nullptr);
};

// The system page of the MIRA models (dialog 2775 "System1"): a nested
// sheet of the two pages above, whose tabs keep their dialog captions.
// Becoming active refreshes the inner page shown; applying applies it.
class CSystemMIRAPage : public CNestedSheetPage {
    Q_OBJECT

public:
    explicit CSystemMIRAPage(const ModelContext& ctx, QWidget* parent = nullptr);

    CSystemMIRAPage1& SettingPage() const { return *m_pPage1; }
    CSystemMIRAPage2& CommPage() const { return *m_pPage2; }

private:
    CSystemMIRAPage1* m_pPage1 = nullptr;
    CSystemMIRAPage2* m_pPage2 = nullptr;
};

#pragma once

#include "settings/ui/NestedSheetPage.h"
#include "settings/ui/TablePage.h"

struct ModelContext;

// First inner page of the NEVA system page (dialog 1052 "Setting1").
class CSystemNEVAPage1 : public CTablePage {
    Q_OBJECT

public:
    explicit CSystemNEVAPage1(QWidget* parent = nullptr);
};

// Second inner page (dialog 2781 "Setting2"): data logger and waveform.
class CSystemNEVAPage2 : public CTablePage {
    Q_OBJECT

public:
    explicit CSystemNEVAPage2(QWidget* parent = nullptr);
};

// The NEVA system page (dialog 1051 "System1"): a nested sheet of
// CSystemNEVAPage1 and, on device codes 22-25, CSystemNEVAPage2. Its inner
// pages refresh on their own activation; applying the container applies the
// inner page shown, so a Write takes the value typed there.
class CSystemNEVAPage : public CNestedSheetPage {
    Q_OBJECT

public:
    explicit CSystemNEVAPage(const ModelContext& ctx, QWidget* parent = nullptr);
};

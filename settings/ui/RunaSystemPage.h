#pragma once

#include "settings/ui/TablePage.h"

// The system page of the single-group feeder models of the second
// generation (dialog 1113 "System1").
class CSystemRUNAPage : public CTablePage {
    Q_OBJECT

public:
    explicit CSystemRUNAPage(QWidget* parent = nullptr);
};

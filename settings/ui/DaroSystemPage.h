#pragma once

#include "settings/ui/TablePage.h"

// The system page of the voltage and frequency relays (dialog 1050 "System").
class CSystemDAROPage : public CTablePage {
    Q_OBJECT

public:
    explicit CSystemDAROPage(QWidget* parent = nullptr);

protected:
    void BuildContent() override;
};

#pragma once

#include "settings/ui/TablePage.h"

// The only setting page of the synchronism-check model (dialog 29032
// "System"). Its group boxes take the shared large caption font.
class CSystemVANTEPage : public CTablePage {
    Q_OBJECT

public:
    explicit CSystemVANTEPage(QWidget* parent = nullptr);

protected:
    void BuildContent() override;
    void AfterReset(const settings::PageEnv&) override;

private:
    void SetBoxFonts();
};

#pragma once

#include "settings/ui/protect/ProtectSheet.h"

// The frequency page: the current rows' labels follow the model's current
// supervision, and a model without a mode register shows the stage's Mode
// read-only.
class CFrequencyPage : public CElementPage {
    Q_OBJECT

public:
    using CElementPage::CElementPage;

protected:
    void AfterElementReset(const settings::PageEnv& env) override;
};

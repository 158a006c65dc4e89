#pragma once

#include "settings/ui/NestedSheetPage.h"
#include "settings/ui/TablePage.h"

class QLabel;
struct ModelContext;

// One logic element (contact output, LED or user-logic block) on its table:
// logic type, eight inputs, reset type, reset input (four-group models) and
// reset delay. The page's own part is its title and the element's diagram,
// beside which the input lists line up with the diagram's input lines.
class CLogicElementPage : public CTablePage {
    Q_OBJECT

public:
    // Edits record `outputIndex` of the model's output array.
    CLogicElementPage(bool fourGroup, int outputIndex, QWidget* parent = nullptr);

    int OutputIndex() const { return m_nOutputIndex; }
    // Resource id of the diagram shown; 0 when none.
    int DiagramId() const;
    QLabel* TitleLabel()
    {
        EnsureBuilt();
        return m_title;
    }

protected:
    void BuildContent() override;
    void AfterReset(const settings::PageEnv& env) override;

private:
    void Arrange();

    int m_nOutputIndex;
    QLabel* m_title = nullptr;
    QWidget* m_diagram = nullptr;
};

// The "CONTACT IN/OUT" page ("EASYLOGIC" on the four-group models): Contact
// In and one page per output record (on the four-group models also the LEDs
// and user-logic blocks).
class CContectPage : public CNestedSheetPage {
    Q_OBJECT

public:
    explicit CContectPage(const ModelContext& ctx, QWidget* parent = nullptr);
};

// The "LED" page of the single-group models: LEDs 1 to 4.
class CLEDPage : public CNestedSheetPage {
    Q_OBJECT

public:
    explicit CLEDPage(const ModelContext& ctx, QWidget* parent = nullptr);
};

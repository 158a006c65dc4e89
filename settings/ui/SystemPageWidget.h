#pragma once

#include "settings/SystemPage.h"
#include "settings/ui/PropertySheet.h"

#include <vector>

class CKVZSetDoc;
class CInfoSetting;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

// A system page built from its table (the system-page pattern): group boxes
// with a label, a control, a range text and a unit per setting. The page
// edits the document's CInfoSetting in place: a combo stores its index on
// selection, an edit's text reaches the block when the edit loses the focus;
// every change sets the setting's bit in the document's modified mask.
// Settings the relay has no register for are not shown.
class CSystemPageBase : public CPropertyPage {
    Q_OBJECT

public:
    explicit CSystemPageBase(const settings::SystemPageSpec& spec, QWidget* parent = nullptr);

    CKVZSetDoc* m_pDoc = nullptr;
    CInfoSetting* m_pSetting = nullptr;

    bool OnSetActive() override;
    void OnReset() override;

    const settings::SystemPageSpec& Spec() const { return m_spec; }
    // The control of a control identifier (an edit or a combo), or its
    // label, group box or range text; null when the page has none.
    QWidget* Control(int id) const;

protected:
    void OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    virtual void SetCaptions();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        const settings::SettingField* field;
        QLabel* label = nullptr;
        QWidget* control = nullptr;
        QLabel* range = nullptr;
        QLabel* unit = nullptr;
    };
    struct Box {
        const settings::SettingGroup* group;
        QGroupBox* box = nullptr;
        std::vector<Row> rows;
    };

    void BuildControls();
    void FillAndSelect();
    void ApplyRules();
    void OnComboActivated(const Row& row, int index);
    void OnEditKilledFocus();
    void SetModifiedBits(std::uint32_t bits);
    bool Bound() const { return m_pDoc && m_pSetting; }

    const settings::SystemPageSpec& m_spec;
    std::vector<Box> m_boxes;
    bool m_bExchanging = false;
};

// The system page of the four-group models (dialog 2786 "System1").
class CSystemTOVKPage : public CSystemPageBase {
    Q_OBJECT

public:
    explicit CSystemTOVKPage(QWidget* parent = nullptr);
};

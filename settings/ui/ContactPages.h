#pragma once

#include "settings/ui/PropertySheet.h"

#include <array>
#include <cstdint>

class CKVZSetDoc;
class CInfoSetting;
class CInfoEasylogic;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
struct ModelContext;

// Contact inputs: the function of each input as the index in the model's list.
class CContInPage : public CPropertyPage {
    Q_OBJECT

public:
    explicit CContInPage(QWidget* parent = nullptr);

    CKVZSetDoc* m_pDoc = nullptr;
    CInfoSetting* m_pSetting = nullptr;
    CInfoEasylogic* m_pEasylogic = nullptr;

    void SetCaptions();
    void OnReset() override;
    bool OnSetActive() override;
    void OnSelchangeInput(int k, int index);
    void MarkModified();

    QComboBox* InputCombo(int k) const { return m_combos[size_t(k)]; }

protected:
    void OnInitDialog() override;

private:
    QGroupBox* m_box;
    std::array<QLabel*, 7> m_labels{};
    std::array<QComboBox*, 7> m_combos{};
};

// One logic element (contact output, LED or user-logic block): logic type,
// eight inputs, reset type, reset input (four-group models) and reset delay,
// with the element's diagram beside the inputs.
class CContactLEDPage : public CPropertyPage {
    Q_OBJECT

public:
    explicit CContactLEDPage(QWidget* parent = nullptr);

    CKVZSetDoc* m_pDoc = nullptr;
    CInfoSetting* m_pSetting = nullptr;
    CInfoEasylogic* m_pEasylogic = nullptr;
    // The record of the block's output array this page edits; set once by
    // the sheet that adds the page.
    int m_nOutputIndex = 0;
    bool m_bRedrawDiagram = false;

    void SetCaptions();
    void OnReset() override;
    bool OnSetActive() override;
    void MarkModified();
    // Resource id of the diagram shown; 0 when none.
    int DiagramId() const;

    QComboBox* LogicTypeCombo() const { return m_logicType; }
    QComboBox* InputCombo(int k) const { return m_inputs[size_t(k)]; }
    QComboBox* ResetTypeCombo() const { return m_resetType; }
    QComboBox* ResetInputCombo() const { return m_resetInput; }
    QLineEdit* ResetDelayEdit() const { return m_delay; }
    QLabel* TitleLabel() const { return m_title; }
    QLabel* AnnunciatorLabel() const { return m_annunciator; }

protected:
    void OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnControlKillFocus();
    void StoreSelection(QComboBox* combo, int index);
    void ApplyResetVisibility();

    QLabel* m_title;
    QLabel* m_logicTypeLabel;
    QComboBox* m_logicType;
    std::array<QComboBox*, 8> m_inputs{};
    QLabel* m_resetTypeLabel;
    QComboBox* m_resetType;
    QLabel* m_annunciator;    // "Annunciator", or "Setting Input" on the four-group models
    QComboBox* m_resetInput;
    QLabel* m_delayLabel;
    QLineEdit* m_delay;
    QLabel* m_delayRange;
    QWidget* m_diagram;
    bool m_bExchanging = false;
};

// The nested sheet of the contact page: Contact In and one page per output
// record (on the four-group models also the LEDs and user-logic blocks).
class CContactSheet : public CPropertySheet {
    Q_OBJECT

public:
    explicit CContactSheet(const ModelContext& ctx, QWidget* parent = nullptr);

    void SetDocument(CKVZSetDoc* doc);
    void SetTabTitles();

    CContInPage m_pageIn;
    std::array<CContactLEDPage, 15> m_pageOut;

protected:
    void OnInitDialog() override { SetTabTitles(); }

private:
    const ModelContext& m_ctx;
};

// The "CONTACT IN/OUT" page ("EASYLOGIC" on the four-group models).
class CContectPage : public CPropertyPage {
    Q_OBJECT

public:
    explicit CContectPage(const ModelContext& ctx, QWidget* parent = nullptr);

    CKVZSetDoc* m_pDoc = nullptr;
    CContactSheet m_wndSheet;

    bool OnSetActive() override;
    bool OnApply() override;

protected:
    void OnInitDialog() override;
};

// The nested sheet of the LED page: LEDs 1 to 4.
class CLEDSheet : public CPropertySheet {
    Q_OBJECT

public:
    explicit CLEDSheet(const ModelContext& ctx, QWidget* parent = nullptr);

    void SetDocument(CKVZSetDoc* doc);
    void SetTabTitles();

    std::array<CContactLEDPage, 6> m_pages;

protected:
    void OnInitDialog() override { SetTabTitles(); }

private:
    const ModelContext& m_ctx;
};

// The "LED" page of the single-group models.
class CLEDPage : public CPropertyPage {
    Q_OBJECT

public:
    explicit CLEDPage(const ModelContext& ctx, QWidget* parent = nullptr);

    CKVZSetDoc* m_pDoc = nullptr;
    CLEDSheet m_wndSheet;

    bool OnSetActive() override;
    bool OnApply() override;

protected:
    void OnInitDialog() override;
};

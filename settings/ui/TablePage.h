#pragma once

#include "settings/Binder.h"
#include "settings/PageTable.h"
#include "controls/PropertySheet.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CKVZSetDoc;
class CMapBlock;
class QGroupBox;
class QLabel;
class QLineEdit;

// A page of the setting sheet (or of a nested sheet) that works on the
// document given to it. It asks the document for its blocks whenever it
// uses them, so a document that replaced its blocks leaves no page on the
// old ones.
class CSettingPage : public CPropertyPage {
    Q_OBJECT

public:
    using CPropertyPage::CPropertyPage;

    CKVZSetDoc* m_pDoc = nullptr;
    virtual void SetDocument(CKVZSetDoc* doc) { m_pDoc = doc; }
};

// What a table page edits, asked of the document at every use: the block,
// the record of the stage its offset rows name (none for a page of
// absolute registers), and the modified bit of the rows that name none.
struct PageBinding {
    CMapBlock* block = nullptr;
    const void* record = nullptr;
    std::uint32_t bit = 0;
};
using BindingOf = std::function<PageBinding(CKVZSetDoc&)>;
// The binding of the system pages: the document's setting block.
PageBinding settingBlockOf(CKVZSetDoc& doc);

// Shows any page table: per row a label, the control, a range text and a
// unit, in group boxes laid out in the table's columns. One data exchange
// for every page: a combo stores its index on selection, an edit's text
// reaches the block on focus loss, on apply and on leaving the page (range,
// step and snapping by the binder), every change sets the row's modified
// bit, and each refresh re-applies captions, lists, visibility and enables.
// Rows whose register the block lacks are not shown.
class CTablePage : public CSettingPage {
    Q_OBJECT

public:
    // The table must outlive the page (tables are static). With arrange
    // false the derived page lays the widgets out itself.
    CTablePage(const settings::PageTable& table, BindingOf binding, QWidget* parent = nullptr,
               bool arrange = true);

    bool OnSetActive() override;
    void OnReset() override;

    const settings::PageTable& Table() const { return m_table; }
    // The widget of a control id: the control, its label, range text or unit
    // label, or a group box; null when the page has none. Makes the page's
    // widgets if they are not made yet.
    QWidget* Control(int id) const;
    // What the page works on now; none without a document or block.
    std::optional<settings::PageEnv> Env() const;

protected:
    // The rows' widgets, laid out in the table's columns unless the derived
    // page arranges them.
    void BuildContent() override;
    void OnInitDialog() override;
    bool DoDataExchange(bool save) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The page's own work after each refresh.
    virtual void AfterReset(const settings::PageEnv&) {}

private:
    struct RowWidgets {
        const settings::Row* row = nullptr;
        size_t group = 0;
        QGroupBox* box = nullptr;
        QLabel* label = nullptr;
        QWidget* control = nullptr;
        QLabel* range = nullptr;
        QLabel* unit = nullptr;
        bool shown = true;
    };
    struct BoxWidgets {
        const settings::Group* group = nullptr;
        QGroupBox* box = nullptr;
    };

    void BuildWidgets();
    void ArrangeInColumns();
    void SetCaptions(const settings::PageEnv& env);
    void FillAndSelect(const settings::PageEnv& env);
    void ApplyRules(const settings::PageEnv& env);
    void OnComboActivated(size_t rowIndex, int index);
    void OnControlKilledFocus();
    // Gives a refused field the focus back, with its text selected.
    void RefocusRefused(QLineEdit* edit);
    void SetModifiedBits(std::uint32_t bits);

    const settings::PageTable& m_table;
    BindingOf m_binding;
    const bool m_bArrange;
    std::vector<BoxWidgets> m_boxes;
    std::vector<RowWidgets> m_rows;
    bool m_bExchanging = false;
    bool m_bRefusing = false;   // a refusal box is up
};

// The system page of the four-group models (dialog 2786 "System1").
class CSystemTOVKPage : public CTablePage {
    Q_OBJECT

public:
    explicit CSystemTOVKPage(QWidget* parent = nullptr);
};

// The system page of the first-generation TOVA models (dialog 1048 "System").
class CSystemTOVAPage : public CTablePage {
    Q_OBJECT

public:
    explicit CSystemTOVAPage(QWidget* parent = nullptr);
};

// The system page of the dual-feeder models (dialog 2783 "System1").
class CSystemTOVBPage : public CTablePage {
    Q_OBJECT

public:
    explicit CSystemTOVBPage(QWidget* parent = nullptr);
};

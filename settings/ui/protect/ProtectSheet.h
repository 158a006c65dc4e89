#pragma once

#include "settings/protect/ElementPageTables.h"
#include "settings/protect/ElementTable.h"
#include "controls/PropertySheet.h"
#include "settings/ui/TablePage.h"

#include <map>
#include <memory>
#include <vector>

class CKVZSetDoc;
class CProtectSheet;
struct ModelContext;

// One element page of the protection sheet: a page table bound to the
// record of its element key in the sheet's setting group, plus what every
// element page does: the curve element code it gives the curve window, the
// Function it re-applies on activation, and its tab's colour.
class CElementPage : public CTablePage {
    Q_OBJECT

public:
    // The page of `info` with its table; the sheet it stands in gives the
    // setting group and the feeder.
    CElementPage(const protect::ElementInfo& info, const protect::ElementPageSpec& spec, CProtectSheet& sheet);

    const protect::ElementInfo& Info() const { return m_info; }
    QString Key() const { return QString::fromLatin1(m_info.key); }

    bool OnSetActive() override;
    // The stage (array element) the page edits, by its key and feeder.
    int Stage() const;
    // The modified bit of the stage shown.
    std::uint32_t ElementBit() const;
    CProtectSheet& Sheet() const { return m_sheet; }

protected:
    void OnInitDialog() override;
    // Keeps the tab colour with the Function, then AfterElementReset.
    void AfterReset(const settings::PageEnv& env) final;
    // A page's own refresh work beyond its table.
    virtual void AfterElementReset(const settings::PageEnv&) {}

private:
    // The curve element code of this page in its group.
    void SetCurveCode();

    const protect::ElementInfo& m_info;
    const protect::ElementPageSpec m_spec;
    CProtectSheet& m_sheet;
};

// The page object of an element key: a page class of its own where the
// element has one, else the table page of its spec.
std::unique_ptr<CElementPage> CreateElementPage(const protect::ElementInfo& info, CProtectSheet& sheet);

// The element tabs of one setting group (and feeder): one page per element
// key of the model's list, titled from the string table, the title red
// while the element is enabled and the selected tab on yellow.
class CProtectSheet : public CPropertySheet {
    Q_OBJECT

public:
    // group: the setting group the pages edit (0 on single-group models);
    // feeder: 1 for the second protection page of the dual-feeder models.
    CProtectSheet(const ModelContext& ctx, int group, int feeder, QWidget* parent = nullptr);
    ~CProtectSheet() override;

    void SetDocument(CKVZSetDoc* doc);
    CKVZSetDoc* Document() const { return m_pDoc; }
    void SetTabTitles();
    void UpdateEnabledMap(CKVZSetDoc* doc);
    void ReadElementEnabled(int index, const QString& key, CKVZSetDoc* doc);
    // The Function value shown on tab `index`: its title colour follows.
    void SetEnabled(int index, int function);
    bool IsEnabledTab(int index) const;

    // The element key on tab `index`; empty outside the sheet.
    QString KeyAt(int index) const;
    QString ActiveKey() const { return KeyAt(GetActiveIndex()); }
    CElementPage* Page(const QString& key) const;
    CElementPage* ActiveElementPage() const;

    int Group() const { return m_nGroup; }
    int Feeder() const { return m_nFeeder; }
    const ModelContext& Model() const { return m_ctx; }

    // Tab index -> Function of its element; a tab without an entry is disabled.
    std::map<int, int> m_mapEnabled;

protected:
    void OnInitDialog() override;

private:
    bool AddElementPage(const QString& key);

    const ModelContext& m_ctx;
    const int m_nGroup;
    const int m_nFeeder;
    CKVZSetDoc* m_pDoc = nullptr;
    // The pages of the model's elements, in tab order.
    std::vector<std::unique_ptr<CElementPage>> m_pages;
};

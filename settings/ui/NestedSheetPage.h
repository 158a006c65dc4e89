#pragma once

#include "controls/PropertySheet.h"
#include "settings/ui/TablePage.h"

#include <memory>
#include <vector>

struct ModelContext;

// A page whose content is a sheet of its own pages: the contact and LED
// pages, and the setting-group sheets. It owns its pages, hands them the
// document, titles their tabs, and on activation refreshes the inner page
// shown; applying applies that page.
class CNestedSheetPage : public CSettingPage {
    Q_OBJECT

public:
    using Titles = QStringList (*)(const ModelContext&);

    CNestedSheetPage(const QString& caption, const ModelContext& ctx, Titles titles, QWidget* parent = nullptr);
    ~CNestedSheetPage() override;

    void AddPage(std::unique_ptr<CSettingPage> page);
    CPropertySheet& Sheet() { return m_wndSheet; }
    // Inner page `index`; null outside the sheet.
    CSettingPage* Page(int index) const;
    // The tab font (the group-box font when groupFont) and style of the tabs.
    void SetTabStyle(bool groupFont, const QString& styleSheet);
    void SetTabTitles();

    void SetDocument(CKVZSetDoc* doc) override;
    bool OnSetActive() override;
    bool OnApply() override;
    // The refusal of the inner page shown, or the page's own.
    QString Refusal() const override;

protected:
    void OnInitDialog() override;

private:
    class InnerSheet : public CPropertySheet {
    public:
        explicit InnerSheet(CNestedSheetPage& owner) : CPropertySheet(&owner), m_owner(owner) {}

    protected:
        void OnInitDialog() override { m_owner.SetTabTitles(); }

    private:
        CNestedSheetPage& m_owner;
    };

    const ModelContext& m_ctx;
    Titles m_titles;
    bool m_bGroupFontTabs = false;
    QString m_tabStyle;
    // The pages outlive the sheet, which gives them back when it goes.
    std::vector<std::unique_ptr<CSettingPage>> m_pages;
    InnerSheet m_wndSheet;
};

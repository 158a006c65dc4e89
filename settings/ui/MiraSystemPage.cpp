/*
 * Builds a nested sheet of two table-driven pages; passing no title function leaves the tabs with
 * the captions they were added with.
 */
#include "settings/ui/MiraSystemPage.h"

#include "model/KVZSetDoc.h"
#include "settings/MiraSystemPage.h"
#include "settings/ui/PageFonts.h"

CSystemMIRAPage1::CSystemMIRAPage1(QWidget* parent)
    : CTablePage(settings::miraSettingPageTable(), settingBlockOf, parent)
{
}

CSystemMIRAPage2::CSystemMIRAPage2(QWidget* parent)
    : CTablePage(settings::miraCommPageTable(), settingBlockOf, parent)
{
}

CSystemMIRAPage::CSystemMIRAPage(const ModelContext& ctx, QWidget* parent)
    : CNestedSheetPage(QStringLiteral("System1"), ctx, nullptr, parent)
{
    auto page1 = std::make_unique<CSystemMIRAPage1>();
    auto page2 = std::make_unique<CSystemMIRAPage2>();
    // Taken before the moves below empty page1 and page2; the base's m_pages then keeps both
    // objects alive.
    m_pPage1 = page1.get();
    m_pPage2 = page2.get();
    AddPage(std::move(page1));
    AddPage(std::move(page2));
    Sheet().TabBar()->setFont(settingsui::pageFont(settingsui::FontRole::NestedTab));
}

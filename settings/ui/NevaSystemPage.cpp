/*
 * Assembles the nested system page from one or two table-driven pages, depending on the model's
 * generation, with tab titles supplied by a function that the base calls whenever it titles the
 * tabs.
 */
#include "settings/ui/NevaSystemPage.h"

#include "common/TextIds.h"
#include "model/KVZSetDoc.h"
#include "settings/NevaSystemPage.h"
#include "settings/ui/PageFonts.h"

#include <QTabBar>

namespace {

// Returns two titles even for a first-generation model; SetTabTitles then uses only the first, as
// there is one tab.
QStringList nevaTabTitles(const ModelContext&)
{
    return {ui::str(txt::Setting), QStringLiteral("Setting2")};
}

} // namespace

CSystemNEVAPage1::CSystemNEVAPage1(QWidget* parent)
    : CTablePage(settings::nevaSystemPage1Table(), settingBlockOf, parent)
{
}

CSystemNEVAPage2::CSystemNEVAPage2(QWidget* parent)
    : CTablePage(settings::nevaSystemPage2Table(), settingBlockOf, parent)
{
}

CSystemNEVAPage::CSystemNEVAPage(const ModelContext& ctx, QWidget* parent)
    : CNestedSheetPage(QStringLiteral("System1"), ctx, nevaTabTitles, parent)
{
    Sheet().tabBar()->setFont(settingsui::pageFont(settingsui::FontRole::NestedTab));
    AddPage(std::make_unique<CSystemNEVAPage1>());
    if (!ctx.IsFirstGeneration())
        AddPage(std::make_unique<CSystemNEVAPage2>());
}

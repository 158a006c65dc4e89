/*
 * Feeds a page table and the setting-block binding to the generic table page, and sets the font of
 * the table's group boxes once they are built and again after each refresh.
 */
#include "settings/ui/VanteSystemPage.h"

#include "model/KVZSetDoc.h"
#include "settings/VanteSystemPage.h"
#include "settings/ui/PageFonts.h"

CSystemVANTEPage::CSystemVANTEPage(QWidget* parent)
    : CTablePage(
          settings::vanteSystemPageTable(),
          settingBlockOf, parent)
{
}

void CSystemVANTEPage::BuildContent()
{
    CTablePage::BuildContent();
    SetBoxFonts();
}

void CSystemVANTEPage::AfterReset(const settings::PageEnv&)
{
    SetBoxFonts();
}

void CSystemVANTEPage::SetBoxFonts()
{
    const QFont font = settingsui::pageFont(settingsui::FontRole::LargeCaption);
    // A group whose box the page lacks gives null and is skipped.
    for (const settings::Group& g : Table().groups)
        if (QWidget* box = Control(g.control))
            box->setFont(font);
}

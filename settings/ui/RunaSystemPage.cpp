/*
 * Supplies the table-driven base page with the RUNA table and settingBlockOf.
 */
#include "settings/ui/RunaSystemPage.h"

#include "model/KVZSetDoc.h"
#include "settings/RunaSystemPage.h"

CSystemRUNAPage::CSystemRUNAPage(QWidget* parent)
    : CTablePage(
          settings::runaSystemPageTable(),
          settingBlockOf, parent)
{
}

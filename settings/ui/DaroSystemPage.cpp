#include "settings/ui/DaroSystemPage.h"

#include "model/KVZSetDoc.h"
#include "settings/DaroSystemPage.h"

#include <QLineEdit>

CSystemDAROPage::CSystemDAROPage(QWidget* parent)
    : CTablePage(
          settings::daroSystemPageTable(),
          settingBlockOf, parent)
{
}

void CSystemDAROPage::BuildContent()
{
    CTablePage::BuildContent();
    // A primary's high part is right-aligned against its low part, so the
    // two read as one voltage.
    for (int high : {2215, 2219})
        if (auto* edit = qobject_cast<QLineEdit*>(Control(high)))
            edit->setAlignment(Qt::AlignRight);
}

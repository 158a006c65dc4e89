/*
 * Opens the settings view for one device code at a time and counts the line edits and combo boxes
 * visible on its system page.
 */
#include "SettingsViewFixture.h"

#include "model/ModelContext.h"
#include "controls/PropertySheet.h"
#include "settings/ui/SettingSheet.h"

#include <QComboBox>
#include <QLineEdit>

// Every model's sheet opens on a system page of its own that shows inputs
// bound to the relay's settings.
class SheetSweep : public SettingsViewTest, public ::testing::WithParamInterface<int> {};

TEST_P(SheetSweep, SystemPageShowsTheModelsSettings)
{
    const int code = GetParam();
    open(code);
    CSettingSheet& sheet = m_view->m_wndSheet;
    CPropertyPage* page = sheet.SystemPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(qobject_cast<CPlaceholderPage*>(page), nullptr) << code;
    ASSERT_GE(sheet.GetPageIndex(page), 0) << code;
    // isVisible() is false for widgets on a page that is not showing, so the page is activated
    // before the count.
    sheet.SetActivePage(page);
    QApplication::processEvents();

    int inputs = 0;
    for (QWidget* w : page->findChildren<QWidget*>())
        if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) && w->isVisible())
            ++inputs;
    EXPECT_GE(inputs, 5) << code;
}

// Range leaves out its end, so the last code tested is kDeviceCodeCount - 1.
INSTANTIATE_TEST_SUITE_P(EveryDeviceCode, SheetSweep, ::testing::Range(0, model::kDeviceCodeCount));

/*
 * Drives the system page of device code 44 through a read, edits and a write, and checks its
 * fonts. In the first test, values start in the simulated relay's registers, reach the page
 * through Read, are edited into the document's settings and return to the registers through Write.
 * The second test builds a further sheet and page beside the open one and compares the fonts
 * before and after.
 */
#include "SettingsViewFixture.h"

#include "controls/PageFontSet.h"
#include "framework/RangeHelpers.h"
#include "settings/ui/PageFonts.h"
#include "settings/ui/SettingSheet.h"
#include "settings/ui/VanteSystemPage.h"

#include <QGroupBox>
#include <QTabBar>

using settingsui::FontRole;
using settingsui::pageFont;

TEST_F(SettingsViewTest, VanteSystemPageEditsAndWrites)
{
    open(44);
    // The registers must be set before the Read, which brings them to the page.
    m_relay.setRegister(2523, 1100);   // rated volt 110.0
    m_relay.setRegister(2524, 10);     // dead volt 0.10
    m_relay.setRegister(2514, 3);      // CO2: FREQ_BLK
    ASSERT_TRUE(run(cmd::Read));

    CSettingSheet& sheet = m_view->m_wndSheet;
    ASSERT_EQ(sheet.count(), 1);
    auto* page = qobject_cast<CSystemVANTEPage*>(sheet.SystemPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->windowTitle(), "System");
    EXPECT_EQ(control<QLineEdit>(page, 1193)->text(), "110.0");
    auto* dead = control<QLineEdit>(page, 1196);
    EXPECT_EQ(dead->text(), "0.10");
    auto* co2 = control<QComboBox>(page, 1310);
    EXPECT_EQ(co2->currentText(), "FREQ_BLK");
    EXPECT_EQ(control<QComboBox>(page, 1194)->count(), 9);
    // Firmware 2.06: no VI check.
    EXPECT_FALSE(control<QComboBox>(page, 1308)->isVisible());
    EXPECT_FALSE(control<QLabel>(page, 1053)->isVisible());

    // A dead voltage below its range is refused and the value stays.
    auto* slip = control<QLineEdit>(page, 1199);
    typeInto(dead, "0.04", slip);
    EXPECT_TRUE(boxes().contains(fw::realRangeMessage(0.05, 0.5)));
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoSetting->m_dSyncDeadVolt, 0.1);
    typeInto(dead, "0.25", slip);
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoSetting->m_dSyncDeadVolt, 0.25);
    // The edits mark different bits, 0x2 here, then 0x8 for the output and 0x4 for the address, so
    // each check shows its own edit was noticed.
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x2);

    pickNext(co2);   // ASYNC_BLK
    // CO2 is at index 1 because the array counts from 0; the choice went from 3, as read, to 4.
    EXPECT_EQ(m_doc->m_pInfoSetting->m_anCoConnection[1], 4);
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x8);
    typeInto(control<QLineEdit>(page, 1192), "17", slip);
    EXPECT_EQ(m_doc->m_pInfoSetting->m_nComSlaveAddress, 17);
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x4);

    // Firmware below 1.3 brings the VI check back at the next refresh.
    m_app->m_strFirmwareVersion = QStringLiteral("1.25");
    page->OnReset();
    // Taken as a decimal number 1.25 is below 1.3, while comparing the parts after the point as
    // integers would put 25 above 3.
    EXPECT_TRUE(control<QComboBox>(page, 1308)->isVisible());
    EXPECT_TRUE(control<QLineEdit>(page, 1200)->isVisible());
    shoot(m_view.get(), "vante_system");

    m_relay.clearRequests();
    ASSERT_TRUE(run(cmd::Write));
    EXPECT_TRUE(notes().contains("Setting Write Success."));
    // 0.25 goes out as 25, the same factor of 100 that showed the register's 10 as 0.10.
    EXPECT_EQ(m_relay.registerValue(2524), 25);
    EXPECT_EQ(m_relay.registerValue(2514), 4);
    EXPECT_EQ(m_relay.registerValue(2520), 17);
    EXPECT_EQ(m_doc->m_dwModifiedBits, 0u);
}

TEST_F(SettingsViewTest, VantePageLeavesTheSharedCaptionFontAlone)
{
    open(44);
    // A copy, not a reference, so a later change to the shared font would show up as a difference.
    const QFont caption = PageFontSet::instance().m_fontTahoma19;
    // Another sheet and another page built while the first lives.
    CSettingSheet second(*m_app);
    CSystemVANTEPage more;
    EXPECT_EQ(PageFontSet::instance().m_fontTahoma19, caption);
    EXPECT_EQ(pageFont(FontRole::Caption), caption);
    EXPECT_EQ(m_view->m_wndSheet.findChild<QTabBar*>()->font(), caption);

    auto* page = qobject_cast<CSystemVANTEPage*>(m_view->m_wndSheet.SystemPage());
    ASSERT_NE(page, nullptr);
    const QFont large = pageFont(FontRole::LargeCaption);
    EXPECT_GT(large.pixelSize(), caption.pixelSize());
    for (int box : {1110, 1111, 2534, 1112, 2395})
        EXPECT_EQ(control<QGroupBox>(page, box)->font(), large) << box;
    // A refresh must not put the group boxes or labels back to another font.
    page->OnReset();
    EXPECT_EQ(control<QGroupBox>(page, 1110)->font(), large);
    EXPECT_EQ(control<QLabel>(page, 1114)->font(), pageFont(FontRole::Label));
}

/*
 * Checks the pages of reclosing, inrush, breaker failure, cold load and motor elements through
 * their controls. Each test opens a model, reads the simulated relay, shows an element page, edits
 * it and writes, then compares registers with what was typed. The four-group test also checks the
 * records between edit and write, and that the neighbouring group is left alone. Values are stored
 * in fixed steps and, for currents on a 5 A secondary, rescaled, so the text typed, the record and
 * the register can differ.
 */
#include "../settingsui/SettingsViewFixture.h"
#include "framework/RangeHelpers.h"
#include "settings/ui/protect/ProtectGroup.h"
#include "settings/ui/protect/ProtectPage.h"

#include <QTabBar>

// Its own namespace: the test files of a folder are compiled together.
namespace scheme_pages_ui_test {

namespace {

// Adds a way to reach an element page by key, which works for the single-group and the four-group
// pages alike.
class SchemePagesTest : public SettingsViewTest {
protected:
    // The element page of `key` on a protection page, shown.
    CElementPage* show(CProtectPage& page, const char* key)
    {
        // The position comes from the model's element list, the page from the key. The checks are
        // EXPECT because ASSERT cannot be used in a function that returns a value, so callers test
        // the result for null.
        const int index = m_app->IndexOfProtectionElement(QLatin1String(key));
        EXPECT_GE(index, 0);
        EXPECT_TRUE(page.m_wndSheet.SetActivePage(index));
        return page.m_wndSheet.Page(QLatin1String(key));
    }
};

} // namespace

// Four-group pages: edits through the controls reach the record of the
// group shown.
TEST_F(SchemePagesTest, FourGroupPagesEditTheirGroup)
{
    open(47, 5);
    const int base = 2700 + 1000;   // group 2
    // Group 2 starts at 3700, so reclosing begins at 3804 and inrush at 3827. The word after a
    // function belongs to the same element.
    m_relay.setRegister(std::uint16_t(base + 104), 1);        // ARECL Function
    m_relay.setRegister(std::uint16_t(base + 127), 1);        // INRUSH Function
    m_relay.setRegister(std::uint16_t(base + 127 + 2), 10);   // INRUSH MinCurr 0.10
    ASSERT_TRUE(run(cmd::Read));
    // Kept as the reference for the end of the test: neither the edits nor the write of group 2
    // may change it.
    const std::uint16_t group1Shots = m_relay.registerValue(std::uint16_t(2700 + 104 + 1));
    CSettingSheet& sheet = m_view->m_wndSheet;
    ASSERT_TRUE(sheet.SetActivePage(1));
    CProtGroupSheet& groups = sheet.m_pageProtectGroup.m_wndGroupSheet;
    ASSERT_TRUE(groups.SetActivePage(1));
    CProtectPage_TOVK& page = groups.Page(1);

    CElementPage* arecl = show(page, "ARECL_TOVK");
    ASSERT_NE(arecl, nullptr);
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x80000);   // showing marks it
    // Reclosing has no curve, so the slot of group 2 holds 0.
    EXPECT_EQ(m_doc->m_anCurveCode[1], 0);
    auto* shots = control<QLineEdit>(arecl, 1324);
    auto* fifth = control<QLineEdit>(arecl, 2368);
    ASSERT_NE(fifth, nullptr);
    EXPECT_TRUE(fifth->isEnabled());
    EXPECT_EQ(control<QLabel>(arecl, 1034)->text(), "(1~5)");
    typeInto(shots, "5", fifth);
    typeInto(fifth, "12.345", shots);
    // Two decimals are kept and the rest is cut, not rounded: 12.345 becomes 12.34.
    EXPECT_EQ(fifth->text(), "12.34");
    auto* prepare = control<QComboBox>(arecl, 1335);
    EXPECT_EQ(prepare->itemText(1), "L_ON");
    // Setting the index from code does not emit activated, which Qt reserves for a choice by the
    // user, so the test emits it itself to reach the page's handler.
    prepare->setFocus();
    prepare->setCurrentIndex(1);
    emit prepare->activated(1);
    EXPECT_EQ(m_doc->m_apInfoProtectionGroup[1]->m_ARECL.m_nPrepareCond, 1);

    // The selectable-CT model on 5 A shows the inrush current on its secondary.
    CElementPage* inrush = show(page, "INRUSH_TOVK");
    ASSERT_NE(inrush, nullptr);
    // Control ids are unique only within an element page: 2368 is the fifth shot delay on the
    // reclosing page and the current here. The lookup must start from the right page.
    auto* current = control<QLineEdit>(inrush, 2368);
    // The stored 0.10 is shown times 5, as 0.50, and the range label is scaled in the same way.
    EXPECT_EQ(current->text(), "0.50");
    EXPECT_EQ(control<QLabel>(inrush, 2441)->text(), "(0.50~2.50)");
    typeInto(current, "2.00", control<QLineEdit>(inrush, 2369));
    // The way back divides by 5: 2.00 typed is 0.40 in the record.
    EXPECT_DOUBLE_EQ(m_doc->m_apInfoProtectionGroup[1]->m_arrINRUSH[0].m_dMinCurrent, 0.40);

    // Disabling greys the values out at once and turns the tab black.
    auto* function = control<QComboBox>(inrush, 1322);
    function->setFocus();
    function->setCurrentIndex(0);
    emit function->activated(0);
    EXPECT_FALSE(current->isEnabled());
    EXPECT_FALSE(control<QComboBox>(inrush, 2110)->isEnabled());
    EXPECT_FALSE(page.m_wndSheet.IsEnabledTab(m_app->IndexOfProtectionElement("INRUSH_TOVK")));
    shoot(m_view.get(), "tovk_inrush");

    // Checked before the write, so these values can only have come from the controls.
    const CInfoProtection& g2 = *m_doc->m_apInfoProtectionGroup[1];
    EXPECT_EQ(g2.m_ARECL.m_nShotNum, 5);
    EXPECT_EQ(g2.m_ARECL.m_nPrepareCond, 1);
    EXPECT_DOUBLE_EQ(g2.m_ARECL.m_adShotDelay[4], 12.34);
    EXPECT_EQ(g2.m_arrINRUSH[0].m_nFunction, 0);
    // Group 1 kept what it had.
    EXPECT_EQ(m_doc->m_apInfoProtectionGroup[0]->m_ARECL.m_nShotNum, int(group1Shots));

    // Writing group 2 alone puts its words on the relay.
    m_relay.clearRequests();
    m_ui.clearBoxes();
    onModal([](QWidget* w) {
        auto* dlg = qobject_cast<CSelectSettingDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        // Each box is clicked only if it is in the wrong state, so the result does not depend on
        // which groups the dialog has checked at the start. 8002 is group 1 and 8003 group 2.
        if (dlg->Box(8002)->isChecked())
            dlg->Box(8002)->click();
        if (!dlg->Box(8003)->isChecked())
            dlg->Box(8003)->click();
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(m_view->WriteSettings());
    EXPECT_TRUE(boxes().contains("Setting Write Success.")) << boxes().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(m_relay.registerValue(std::uint16_t(base + 104 + 1)), 5);          // shots
    EXPECT_EQ(m_relay.registerValue(std::uint16_t(base + 104 + 2)), 1);          // prepare condition
    // Delays and currents go out in hundredths: 12.34 becomes 1234, and 0.40 becomes 40 below.
    EXPECT_EQ(m_relay.registerValue(std::uint16_t(base + 104 + 11)), 1234);      // fifth shot delay
    EXPECT_EQ(m_relay.registerValue(std::uint16_t(base + 127)), 0);              // inrush off
    EXPECT_EQ(m_relay.registerValue(std::uint16_t(base + 127 + 2)), 40);         // 0.40 A primary side
    // Group 1 was left out in the dialog, so its word must be the one noted after the read.
    EXPECT_EQ(m_relay.registerValue(std::uint16_t(2700 + 104 + 1)), group1Shots);
}

// Single-group pages: the breaker-failure pickup and the motor pages.
TEST_F(SchemePagesTest, SingleGroupPagesWriteTheRelay)
{
    open(8);
    ASSERT_TRUE(run(cmd::Read));
    CSettingSheet& sheet = m_view->m_wndSheet;
    ASSERT_TRUE(sheet.SetActivePage(1));
    CElementPage* cbf = show(sheet.m_pageProtect1, "CBF");
    ASSERT_NE(cbf, nullptr);
    auto* function = control<QComboBox>(cbf, 1322);
    function->setFocus();
    function->setCurrentIndex(1);
    emit function->activated(1);
    auto* pickup = control<QLineEdit>(cbf, 1330);
    // The pickup can be edited only once the function is on, so the function is chosen first.
    ASSERT_TRUE(pickup->isEnabled());
    EXPECT_EQ(control<QLabel>(cbf, 2351)->text(), "(0.50~5.00)");
    EXPECT_EQ(control<QLabel>(cbf, 2453)->text(), "A");
    typeInto(pickup, "1.23", control<QLineEdit>(cbf, 2109));
    // The value falls back to the step below, 1.20, and is therefore written as 120.
    EXPECT_EQ(pickup->text(), "1.20");

    CElementPage* cold = show(sheet.m_pageProtect1, "COLDLOAD");
    ASSERT_NE(cold, nullptr);
    EXPECT_EQ(control<QLabel>(cold, 1028)->text(), "(0~1000)");
    // The lookup gives null for a control the page does not have, so this checks that the field is
    // absent, not just hidden.
    EXPECT_EQ(control<QLineEdit>(cold, 2365), nullptr);

    m_relay.clearRequests();
    // No selection dialog is answered here, unlike in the four-group test.
    ASSERT_TRUE(run(cmd::Write));
    EXPECT_EQ(m_relay.registerValue(2816), 1);
    EXPECT_EQ(m_relay.registerValue(2817), 120);
}

TEST_F(SchemePagesTest, MotorPagesWriteTheRelay)
{
    open(16);
    // The functions are switched on through the relay, so the pages open with their fields ready
    // for editing.
    m_relay.setRegister(2855, 1);   // STALL Function
    m_relay.setRegister(2861, 1);   // START Function
    ASSERT_TRUE(run(cmd::Read));
    CSettingSheet& sheet = m_view->m_wndSheet;
    ASSERT_TRUE(sheet.SetActivePage(1));
    CElementPage* stall = show(sheet.m_pageProtect1, "STALL");
    ASSERT_NE(stall, nullptr);
    auto* speed = control<QComboBox>(stall, 2566);
    ASSERT_TRUE(speed->isEditable());
    EXPECT_EQ(speed->count(), 5);
    speed->setFocus();
    speed->setCurrentIndex(3);
    emit speed->activated(3);
    // Typing into the switch is undone at once.
    QTest::keyClicks(speed->lineEdit(), "x");
    // An editable combo box passes keystrokes to its line edit, so the page itself has to put the
    // chosen entry back.
    EXPECT_EQ(speed->currentText(), "CONT_IN_3");
    auto* current = control<QLineEdit>(stall, 2563);
    typeInto(current, "5.07", control<QLineEdit>(stall, 2564));
    // Cut to a step of 0.05: 5.07 becomes 5.05, which is 505 in the register.
    EXPECT_EQ(current->text(), "5.05");

    CElementPage* start = show(sheet.m_pageProtect1, "START");
    ASSERT_NE(start, nullptr);
    auto* monitoring = control<QLineEdit>(start, 2567);
    auto* cold = control<QLineEdit>(start, 2568);
    auto* interval = control<QLineEdit>(start, 2570);
    typeInto(control<QLineEdit>(start, 2569), "0", interval);
    // Zero is a valid number of hot starts and must be stored, unlike zero cold starts, which are
    // refused below.
    EXPECT_EQ(m_doc->m_pInfoProtection->m_START.m_nHotStarts, 0);
    // Two values out of range: the cold starts are taken first and reported alone.
    m_ui.clearBoxes();
    // The texts are set without typing, so neither field is checked on its own and both are wrong
    // when UpdateData validates the page.
    monitoring->setText("200");
    cold->setText("0");
    EXPECT_FALSE(start->UpdateData(true));
    // Without this check the loop would also pass if no box had appeared.
    ASSERT_FALSE(boxes().isEmpty());
    for (const QString& box : boxes())
        EXPECT_EQ(box, fw::intRangeMessage(1, 5));
    cold->setText("4");
    monitoring->setText("60");
    // With both values back in range the same call succeeds and stores them for the write.
    EXPECT_TRUE(start->UpdateData(true));

    m_relay.clearRequests();
    ASSERT_TRUE(run(cmd::Write));
    EXPECT_EQ(m_relay.registerValue(2859), 3);
    EXPECT_EQ(m_relay.registerValue(2856), 505);
    // The words are in a different order from the edits: 2862 is the monitoring time, 2863 the
    // cold starts and 2864 the hot starts.
    EXPECT_EQ(m_relay.registerValue(2864), 0);
    EXPECT_EQ(m_relay.registerValue(2863), 4);
    EXPECT_EQ(m_relay.registerValue(2862), 60);
}

} // namespace scheme_pages_ui_test

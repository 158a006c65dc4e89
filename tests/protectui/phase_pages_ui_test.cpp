/*
 * Follows edits on protection element pages through the document records to the relay's registers,
 * for models with one group, two feeders and several groups. Tests preset registers, run Read,
 * find the page, type values, check the record and its modified bit, then Write and compare
 * registers. Between the three stages a value can change form, by rescaling to the CT base and by
 * conversion to a whole number.
 */
#include "../settingsui/SettingsViewFixture.h"

#include "settings/ui/protect/ProtectGroup.h"
#include "settings/ui/protect/ProtectPage.h"

#include <QTabBar>

namespace {

class PhasePagesTest : public SettingsViewTest {
protected:
    // The element page of `key` on a protection page, shown.
    CElementPage* show(CProtectSheet& sheet, const char* key)
    {
        CElementPage* page = sheet.Page(QString::fromLatin1(key));
        // A non-fatal check, because ASSERT macros cannot be used in a function that returns a
        // value. Callers test the result for null.
        EXPECT_NE(page, nullptr);
        if (page)
            EXPECT_TRUE(sheet.SetActivePage(page->IndexInSheet()));
        return page;
    }

    void pick(QComboBox* combo, int index)
    {
        combo->setFocus();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        QApplication::processEvents();
    }

    CProtectSheet& singleGroupSheet(int protectionPage)
    {
        CSettingSheet& s = m_view->m_wndSheet;
        EXPECT_TRUE(s.SetActivePage(protectionPage));
        // Page 1 gives the first protection sheet; another number gives the second, so callers
        // pass 1 or 2.
        return protectionPage == 1 ? s.m_pageProtect1.m_wndSheet : s.m_pageProtect2.m_wndSheet;
    }
};

} // namespace

TEST_F(PhasePagesTest, ThermalCoolingFactorReachesTheRelay)
{
    open(14);
    m_relay.setRegister(2739, 1);
    ASSERT_TRUE(run(cmd::Read));
    CElementPage* page = show(singleGroupSheet(1), "THERMAL_MIRA");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x20000);
    auto* cooling = control<QLineEdit>(page, 1350);
    auto* kFactor = control<QLineEdit>(page, 2186);
    ASSERT_NE(cooling, nullptr);
    EXPECT_EQ(control<QLabel>(page, 1224)->text(), "(1.0~10.0)");
    typeInto(cooling, "7.5", kFactor);
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoProtection->m_THERMAL.m_dCoolingFactor, 7.5);
    // Out of range: refused, the record keeps its value.
    m_ui.clearBoxes();
    typeInto(kFactor, "4.10", cooling);
    // The boxes were cleared just before the entry, so this one is the refusal of 4.10.
    EXPECT_EQ(boxes().size(), 1);
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoProtection->m_THERMAL.m_dKFactor, 4.0);
    typeInto(kFactor, "2.50", cooling);
    shoot(m_view.get(), "thermal_mira");

    m_relay.clearRequests();
    ASSERT_TRUE(run(cmd::Write));
    // The two factors have different scales: 7.5 is sent in tenths as 75, the K factor 2.50 in
    // hundredths as 250.
    EXPECT_EQ(m_relay.registerValue(2830), 75);
    EXPECT_EQ(m_relay.registerValue(2740), 250);
    // Disabling greys the rows at once.
    pick(control<QComboBox>(page, 1322), 0);
    EXPECT_FALSE(cooling->isEnabled());
    // Function itself stays enabled, otherwise the element could not be switched on again.
    EXPECT_TRUE(control<QComboBox>(page, 1322)->isEnabled());
}

TEST_F(PhasePagesTest, InstantaneousStageOfFeederTwoReachesTheRelay)
{
    open(38);
    m_relay.setRegister(2804, 1);   // feeder 2, IOCR2 Function
    ASSERT_TRUE(run(cmd::Read));
    CProtectSheet& sheet = singleGroupSheet(2);
    CElementPage* page = show(sheet, "IOCR2");
    ASSERT_NE(page, nullptr);
    // The stage index runs on across the feeders, so IOCR2 of feeder 2 is 3 and not 1.
    EXPECT_EQ(page->Stage(), 3);
    auto* pickup = control<QLineEdit>(page, 1330);
    EXPECT_EQ(control<QLabel>(page, 2351)->text(), "(0.005~20.000)");
    typeInto(pickup, "0.005", control<QLineEdit>(page, 2109));
    EXPECT_EQ(pickup->text(), "0.005");
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x400);

    m_relay.clearRequests();
    ASSERT_TRUE(run(cmd::Write));
    // Sent in thousandths: the lowest accepted pickup, 0.005, becomes 5. Feeder 1 keeps its pickup
    // in 2705, and the edit must not reach it.
    EXPECT_EQ(m_relay.registerValue(2805), 5);
    EXPECT_EQ(m_relay.registerValue(2705), 20000);   // feeder 1 as read
}

TEST_F(PhasePagesTest, TimeOvercurrentOnTheOneAmpBaseReachesTheRelay)
{
    open(46);   // selectable CT on a 5 A secondary
    m_relay.setRegister(2708, 1);
    ASSERT_TRUE(run(cmd::Read));
    CElementPage* page = show(singleGroupSheet(1), "TOCR");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(control<QComboBox>(page, 2115)->isVisible());
    auto* curve = control<QComboBox>(page, 1359);
    EXPECT_EQ(curve->count(), 13);
    auto* pickup = control<QLineEdit>(page, 1330);
    typeInto(pickup, "2.50", control<QLineEdit>(page, 2142));
    // The page shows secondary amps but the record is kept on a 1 A base: 2.50 / 5 = 0.5, which is
    // written as 50 hundredths.
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoProtection->m_arrTOCR[0].m_dPickup, 0.5);
    pick(curve, 3);

    m_relay.clearRequests();
    ASSERT_TRUE(run(cmd::Write));
    EXPECT_EQ(m_relay.registerValue(2710), 50);
    EXPECT_EQ(m_relay.registerValue(2709), 3);
}

TEST_F(PhasePagesTest, NegativeSequenceOfAGroupReachesTheRelay)
{
    open(42);
    // Index 1 is the second group. Its registers are addressed from the group's base: +44 is
    // preset before Read, and +46 receives the delay.
    const int g2 = CInfoProtection::GroupBase(1);
    m_relay.setRegister(std::uint16_t(g2 + 44), 1);
    ASSERT_TRUE(run(cmd::Read));
    CSettingSheet& s = m_view->m_wndSheet;
    ASSERT_TRUE(s.SetActivePage(1));
    CProtGroupSheet& groups = s.m_pageProtectGroup.m_wndGroupSheet;
    ASSERT_TRUE(groups.SetActivePage(1));
    CElementPage* page = show(groups.Page(1).m_wndSheet, "NSOCR");
    ASSERT_NE(page, nullptr);
    auto* delay = control<QLineEdit>(page, 2109);
    EXPECT_TRUE(delay->isEnabled());
    EXPECT_EQ(control<QLabel>(page, 2718)->text(), "(0.00~180.00)");
    typeInto(delay, "180", control<QLineEdit>(page, 1330));
    EXPECT_DOUBLE_EQ(m_doc->m_apInfoProtectionGroup[1]->m_arrNSOCR[0].m_dDelay, 180.0);
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x40000);

    m_relay.clearRequests();
    // Set up before Write, which blocks while the dialog is open. P1 is ticked at the start, so
    // one click clears it and another ticks P2, the group that was edited.
    onModal([](QWidget* w) {
        auto* dlg = qobject_cast<CSelectSettingDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->Box(8002)->click();   // not P1
        dlg->Box(8003)->click();   // P2
        dlg->OkButton()->click();
    });
    ASSERT_TRUE(run(cmd::Write));
    // 180 s is the upper limit and is sent in hundredths as 18000.
    EXPECT_EQ(m_relay.registerValue(std::uint16_t(g2 + 46)), 18000);
}

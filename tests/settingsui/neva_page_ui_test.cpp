#include "SettingsViewFixture.h"

#include "settings/ui/NevaSystemPage.h"

namespace {

class NevaPageTest : public SettingsViewTest {
protected:
    CSystemNEVAPage& nevaPage()
    {
        auto* page = qobject_cast<CSystemNEVAPage*>(m_view->m_wndSheet.SystemPage());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    CTablePage* inner(int index) { return qobject_cast<CTablePage*>(nevaPage().Page(index)); }
};

} // namespace

// One edit per inner page reaches the relay on Write; the network address
// sets the COM bit so the write includes it.
TEST_F(NevaPageTest, EditsOnBothInnerPagesReachTheRelay)
{
    open(24);   // second generation, 5 A, variant C2, with the network option
    m_relay.setRegister(2522, 1);   // COM on
    m_relay.setRegister(2525, 0);   // DNP3.0
    m_relay.setRegister(2675, 70);  // ground PT primary, volts below a thousand: 7.0 V
    ASSERT_TRUE(run(cmd::Read));

    CSystemNEVAPage& container = nevaPage();
    EXPECT_EQ(container.windowTitle(), "System1");
    ASSERT_EQ(container.Sheet().count(), 2);
    EXPECT_EQ(container.Sheet().tabText(0), "Setting");
    EXPECT_EQ(container.Sheet().tabText(1), "Setting2");
    CTablePage* page1 = inner(0);
    ASSERT_NE(page1, nullptr);
    ASSERT_TRUE(page1->HasWindow());

    auto* low = control<QLineEdit>(page1, 2217);
    EXPECT_EQ(low->text(), "007.0");
    EXPECT_TRUE(control<QWidget>(page1, 2371)->isVisible());
    auto* range = control<QLabel>(page1, 2370);
    EXPECT_EQ(range->text(), "(1~65534)");

    // MODBUS hides the DNP block and changes the address range at once.
    auto* protocol = control<QComboBox>(page1, 1197);
    pickNext(protocol);
    EXPECT_EQ(m_doc->m_pInfoSetting->m_nComProtocol, 1);
    EXPECT_FALSE(control<QWidget>(page1, 2371)->isVisible());
    EXPECT_EQ(range->text(), "(1~255)");

    typeInto(low, "12.56", control<QLineEdit>(page1, 2228));
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoSetting->m_dGroundPTPrimaryLow, 12.5);
    EXPECT_EQ(low->text(), "012.5");

    m_doc->m_dwModifiedBits = 0;
    auto* ip = control<QLineEdit>(page1, 2411);
    ip->setFocus();
    ip->selectAll();
    QTest::keyClicks(ip, "10.1.2.3");
    EXPECT_EQ(m_doc->m_dwModifiedBits & 0x8u, 0x8u);
    shoot(m_view.get(), "neva_system_1");

    container.Sheet().SetActivePage(1);
    CTablePage* page2 = inner(1);
    ASSERT_NE(page2, nullptr);
    ASSERT_TRUE(page2->HasWindow());
    auto* recordTime = control<QLineEdit>(page2, 2825);
    typeInto(recordTime, "120", control<QLineEdit>(page2, 1219));
    EXPECT_EQ(m_doc->m_pInfoSetting->m_nDataLogRecordTime, 120);
    pickNext(control<QComboBox>(page2, 2592), 2);   // channel 16
    EXPECT_EQ(m_doc->m_pInfoSetting->m_anDataLogDigitalCh[15], 2);
    shoot(m_view.get(), "neva_system_2");

    m_relay.clearRequests();
    ASSERT_TRUE(run(cmd::Write));
    EXPECT_TRUE(notes().contains("Setting Write Success."));
    EXPECT_EQ(m_relay.registerValue(2525), 1);
    EXPECT_EQ(m_relay.registerValue(2675), 125);
    EXPECT_EQ(m_relay.registerValue(213), 10);
    EXPECT_EQ(m_relay.registerValue(210), 3);
    EXPECT_EQ(m_relay.registerValue(2634), 120);
    EXPECT_EQ(m_relay.registerValue(2650), 2);
    EXPECT_EQ(m_doc->m_dwModifiedBits, 0u);
}

// A value typed on an inner page and not yet left is taken by Write.
TEST_F(NevaPageTest, WriteTakesTheValueTypedOnTheInnerPage)
{
    open(22);
    ASSERT_TRUE(run(cmd::Read));
    CTablePage* page1 = inner(0);
    ASSERT_NE(page1, nullptr);
    auto* pulse = control<QLineEdit>(page1, 2265);
    pulse->setFocus();
    pulse->selectAll();
    QTest::keyClicks(pulse, "2.5");
    ASSERT_TRUE(pulse->hasFocus());

    m_relay.clearRequests();
    ASSERT_TRUE(run(cmd::Write));
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoSetting->m_dTripPulse, 2.5);
    EXPECT_EQ(m_relay.registerValue(2680), 25);
}

// The first generation has a single inner page without clock, network or
// motor currents, but with frequency tracking.
TEST_F(NevaPageTest, FirstGenerationHasOneInnerPage)
{
    open(2);
    ASSERT_TRUE(run(cmd::Read));
    CSystemNEVAPage& container = nevaPage();
    EXPECT_EQ(container.Sheet().count(), 1);
    CTablePage* page1 = inner(0);
    ASSERT_NE(page1, nullptr);
    EXPECT_TRUE(control<QComboBox>(page1, 2243)->isVisible());
    EXPECT_FALSE(control<QWidget>(page1, 2395)->isVisible());
    EXPECT_FALSE(control<QWidget>(page1, 2407)->isVisible());
    EXPECT_FALSE(control<QLineEdit>(page1, 2266)->isVisible());
}

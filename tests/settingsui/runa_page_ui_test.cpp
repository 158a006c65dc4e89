/*
 * Takes the system page of one model through a full round trip against a simulated relay.
 * Registers are seeded first, because the Read copies them into the document and the controls;
 * edits then go through the widgets, are checked in the document and on screen, and a Write has to
 * bring them back to the registers. The COM and protocol combos also decide which other inputs are
 * shown or enabled.
 */
#include "SettingsViewFixture.h"

namespace {

class RunaPageTest : public SettingsViewTest {};

} // namespace

TEST_F(RunaPageTest, SystemPageEditsReachTheRelay)
{
    open(8);   // 5 A, variant C2, network option E1
    m_relay.setRegister(2677, 100);   // phase CT ratio
    m_relay.setRegister(2522, 0);     // COM off
    m_relay.setRegister(2525, 0);     // DNP3.0
    m_relay.setRegister(213, 192);    // IP address, first octet
    ASSERT_TRUE(run(cmd::Read));

    CTablePage* page = m_view->m_wndSheet.SystemTablePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Table().dialog, 1113);
    EXPECT_EQ(m_view->m_wndSheet.SystemPage(), &m_view->m_wndSheet.m_pageRUNA);
    auto* ratio = control<QLineEdit>(page, 2347);
    EXPECT_EQ(ratio->text(), "100");
    EXPECT_EQ(control<QLabel>(page, 2628)->text(), ":5A");
    EXPECT_EQ(control<QLabel>(page, 2406)->text(), "(5~6000)");
    EXPECT_EQ(control<QComboBox>(page, 2614)->count(), 2);
    EXPECT_EQ(control<QComboBox>(page, 1194)->count(), 7);
    EXPECT_EQ(control<QComboBox>(page, 1197)->itemText(0), "DNP3.0");
    auto* ip = control<QLineEdit>(page, 2411);
    EXPECT_TRUE(page->Control(2407)->isVisible());
    EXPECT_TRUE(ip->text().startsWith("192."));
    // COM is off, so the DNP link box stays hidden although the protocol is already DNP3.0.
    EXPECT_FALSE(page->Control(2371)->isVisible());
    auto* slave = control<QLineEdit>(page, 1192);
    EXPECT_FALSE(slave->isEnabled());

    // 12 is inside 5~6000 but is cut to 10 instead of refused, and the field is rewritten to the
    // stored value.
    typeInto(ratio, "12", control<QLineEdit>(page, 2348));
    EXPECT_EQ(m_doc->m_pInfoSetting->m_nPhaseCTRatio, 10);
    EXPECT_EQ(ratio->text(), "10");
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x1);

    // COM on with DNP: the port's inputs and the DNP link follow at once.
    pickNext(control<QComboBox>(page, 1306));
    EXPECT_EQ(m_doc->m_pInfoSetting->m_nComFunction, 1);
    EXPECT_TRUE(slave->isEnabled());
    EXPECT_TRUE(page->Control(2371)->isVisible());
    EXPECT_EQ(control<QLabel>(page, 2370)->text(), "(1~65534)");
    pickNext(control<QComboBox>(page, 1197));   // MODBUS
    EXPECT_EQ(m_doc->m_pInfoSetting->m_nComProtocol, 1);
    EXPECT_FALSE(page->Control(2371)->isVisible());
    EXPECT_EQ(control<QLabel>(page, 2370)->text(), "(0~255)");

    // A network edit is stored at once and marks the port modified.
    m_doc->m_dwModifiedBits = 0;
    // The bits were reset just above, so 0x10 can come from the address edit alone.
    typeInto(ip, "10.0.0.7", control<QLineEdit>(page, 2412));
    EXPECT_EQ(m_doc->m_pInfoSetting->m_anIPAddress[0], 10);
    EXPECT_EQ(m_doc->m_pInfoSetting->m_anIPAddress[3], 7);
    EXPECT_EQ(m_doc->m_dwModifiedBits & 0x10u, 0x10u);
    shoot(m_view.get(), "runa_system");

    m_relay.clearRequests();
    ASSERT_TRUE(run(cmd::Write));
    EXPECT_EQ(m_relay.registerValue(2677), 10);
    EXPECT_EQ(m_relay.registerValue(2522), 1);
    EXPECT_EQ(m_relay.registerValue(2525), 1);
    EXPECT_EQ(m_relay.registerValue(213), 10);
    EXPECT_EQ(m_relay.registerValue(212), 0);
    EXPECT_EQ(m_relay.registerValue(210), 7);
    EXPECT_EQ(m_doc->m_dwModifiedBits, 0u);
}

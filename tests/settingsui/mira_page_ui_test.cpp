/*
 * Drives the Mira system page, which holds a nested sheet with a setting and a communication tab,
 * against a simulated relay. Preset registers are read into the document, then edited through the
 * controls of both tabs, and one cmd::Write at the end sends the changes of both. On the way it
 * checks that the communication controls follow the port and protocol selections without another
 * read.
 */
#include "SettingsViewFixture.h"

#include "settings/ui/MiraSystemPage.h"

namespace {

// A suite of its own: the fixture header gives each test file its own class.
class MiraPageTest : public SettingsViewTest {};

} // namespace

TEST_F(MiraPageTest, PagesEditThroughTheirControlsAndWrite)
{
    open(14);   // a 1 A variant-C2 model with the network option
    m_relay.setRegister(2655, 15);   // full range 1.5
    m_relay.setRegister(2525, 1);    // MODBUS
    ASSERT_TRUE(run(cmd::Read));

    auto* system = qobject_cast<CSystemMIRAPage*>(m_view->m_wndSheet.SystemPage());
    ASSERT_NE(system, nullptr);
    // The system page is the one shown after opening, so its controls can take the focus without a
    // page switch.
    EXPECT_EQ(m_view->m_wndSheet.GetActivePage(), system);
    CPropertySheet& sheet = system->Sheet();
    ASSERT_EQ(sheet.count(), 2);
    EXPECT_EQ(sheet.tabText(0), "Setting");
    EXPECT_EQ(sheet.tabText(1), "Comm.");

    // "Setting": the analogue output's full range and output value.
    CTablePage& setting = system->SettingPage();
    EXPECT_EQ(control<QLabel>(&setting, 2628)->text(), ":1A");
    auto* fullRange = control<QLineEdit>(&setting, 2624);
    ASSERT_NE(fullRange, nullptr);
    EXPECT_EQ(fullRange->text(), "1.5");
    // 2.97 is cut to 2.9, not rounded to 3.0. The second edit only serves to take the focus, which
    // completes the entry.
    typeInto(fullRange, "2.97", control<QLineEdit>(&setting, 2825));
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoSetting->m_dDcmaFullRange, 2.9);
    EXPECT_EQ(fullRange->text(), "2.9");
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x10);
    auto* output = control<QComboBox>(&setting, 2613);
    pickNext(output, 3);   // IA -> IN
    EXPECT_EQ(output->currentText(), "IN");
    EXPECT_EQ(m_doc->m_pInfoSetting->m_nDcmaOutputSelect, 3);
    EXPECT_EQ(control<QComboBox>(&setting, 2592)->count(), control<QComboBox>(&setting, 2615)->count());
    shoot(m_view.get(), "mira_setting");

    // "Comm.": the port and its DNP link follow the selections at once.
    ASSERT_TRUE(sheet.SetActivePage(1));
    CTablePage& comm = system->CommPage();
    auto* slave = control<QLineEdit>(&comm, 1192);
    auto* dnp = comm.Control(2371);
    // The port is still off, so the slave address is disabled although MODBUS was read.
    EXPECT_FALSE(slave->isEnabled());
    EXPECT_FALSE(dnp->isVisible());
    EXPECT_TRUE(comm.Control(2407)->isVisible());
    pickNext(control<QComboBox>(&comm, 1306));   // ENABLE
    EXPECT_EQ(m_doc->m_pInfoSetting->m_nComFunction, 1);
    EXPECT_TRUE(slave->isEnabled());
    // The link block needs both the port on and DNP3.0; the protocol is still MODBUS here.
    EXPECT_FALSE(dnp->isVisible());
    auto* protocol = control<QComboBox>(&comm, 1197);
    protocol->setFocus();
    // pickNext only moves down, so the step from index 1 to 0 is sent directly.
    QTest::keyClick(protocol, Qt::Key_Up);       // DNP3.0
    EXPECT_EQ(m_doc->m_pInfoSetting->m_nComProtocol, 0);
    EXPECT_TRUE(dnp->isVisible());
    EXPECT_EQ(control<QLabel>(&comm, 2370)->text(), "(1~65534)");

    // Cleared first, so that only the address edit can set it again. The network bit is 0x80 on
    // this page, where the Daro page uses 0x8.
    m_doc->m_dwModifiedBits &= ~0x80u;
    typeInto(control<QLineEdit>(&comm, 2413), "192.168.1.254", slave);
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x80);
    shoot(m_view.get(), "mira_comm");

    m_relay.clearRequests();
    ASSERT_TRUE(run(cmd::Write));
    // The full range goes out in tenths, 2.9 as 29, and the output selection as its list index.
    EXPECT_EQ(m_relay.registerValue(2655), 29);
    EXPECT_EQ(m_relay.registerValue(2654), 3);
    EXPECT_EQ(m_relay.registerValue(2522), 1);
    EXPECT_EQ(m_relay.registerValue(2525), 0);
    // The address runs backwards through the registers, first number in 221 and last in 218.
    EXPECT_EQ(m_relay.registerValue(221), 192);
    EXPECT_EQ(m_relay.registerValue(218), 254);
    EXPECT_EQ(m_doc->m_dwModifiedBits, 0u);
}

/*
 * Drives the Daro system page inside the setting view with key strokes, against a simulated relay.
 * Values preset in the relay reach the controls through cmd::Read; edits change the document's
 * block and set modified bits, and cmd::Write carries them back to the relay and leaves the bits
 * clear. The second test checks what the same page hides on an older model.
 */
#include "SettingsViewFixture.h"

TEST_F(SettingsViewTest, DaroSystemPageEditsAndWrites)
{
    open(26);   // second generation, 1 A, DNP-capable, with the network option
    m_relay.setRegister(2671, 13);     // phase PT primary 13 800.0 V
    m_relay.setRegister(2672, 8000);
    m_relay.setRegister(2675, 50);     // ground PT primary, volts below a thousand: 5.0 V
    m_relay.setRegister(2525, 0);      // DNP3.0, port off
    ASSERT_TRUE(run(cmd::Read));

    CTablePage* page = m_view->m_wndSheet.SystemTablePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Table().dialog, 1050);
    EXPECT_EQ(page->windowTitle(), "System");
    auto* high = control<QLineEdit>(page, 2215);
    // One voltage is spread over two edits: 13 thousands from register 2671, and 8000 tenths from
    // 2672 as 800.0.
    EXPECT_EQ(high->text(), "13");
    EXPECT_EQ(high->alignment() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_EQ(control<QLineEdit>(page, 2213)->text(), "800.0");
    // 50 tenths are 5.0 V, padded to three whole digits.
    EXPECT_EQ(control<QLineEdit>(page, 2217)->text(), "005.0");
    // open() sets ctSecondary to 5 for both models, so the 1 here and the 5 in the other test come
    // with the model code.
    EXPECT_EQ(control<QLabel>(page, 2628)->text(), ":1[A]");
    EXPECT_FALSE(control<QComboBox>(page, 2243)->isVisible());
    EXPECT_TRUE(control<QWidget>(page, 2395)->isVisible());
    EXPECT_TRUE(control<QWidget>(page, 2407)->isVisible());
    EXPECT_FALSE(control<QWidget>(page, 2371)->isVisible());

    auto* groundLow = control<QLineEdit>(page, 2217);
    auto* delay = control<QLineEdit>(page, 1295);
    // The edit is taken when the focus moves on. 45.67 is cut to the 0.1 step, not rounded, giving
    // 45.6.
    typeInto(groundLow, "45.67", delay);
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoSetting->m_dGroundPTPrimaryLow, 45.6);
    EXPECT_EQ(groundLow->text(), "045.6");
    EXPECT_EQ(m_doc->m_dwModifiedBits & 0x1, 0x1u);
    typeInto(delay, "45", groundLow);
    EXPECT_EQ(m_doc->m_dwModifiedBits & 0x4, 0x4u);

    // The port on with DNP shows the link block at once.
    pickNext(control<QComboBox>(page, 1306));
    EXPECT_EQ(m_doc->m_pInfoSetting->m_nComFunction, 1);
    EXPECT_TRUE(control<QWidget>(page, 2371)->isVisible());

    // Cleared first, so that the check below can only pass through the address edit.
    m_doc->m_dwModifiedBits &= ~0x8u;
    auto* address = control<QLineEdit>(page, 2411);
    typeInto(address, "10.0.0.7", delay);
    EXPECT_EQ(m_doc->m_dwModifiedBits & 0x8, 0x8u);
    shoot(m_view.get(), "daro_system");

    m_relay.clearRequests();
    ASSERT_TRUE(run(cmd::Write));
    // The registers hold scaled whole numbers: 45.6 V goes out as 456 tenths, the delay of 45 as
    // 4500 hundredths.
    EXPECT_EQ(m_relay.registerValue(2675), 456);
    EXPECT_EQ(m_relay.registerValue(2685), 4500);
    EXPECT_EQ(m_relay.registerValue(2522), 1);
    // The address is stored backwards: its first number in 213, its last in 210.
    EXPECT_EQ(m_relay.registerValue(213), 10);
    EXPECT_EQ(m_relay.registerValue(210), 7);
    EXPECT_EQ(m_doc->m_dwModifiedBits, 0u);
}

TEST_F(SettingsViewTest, FirstGenerationDaroPageHasNoClockWaveformOrNetwork)
{
    open(5);
    ASSERT_TRUE(run(cmd::Read));
    CTablePage* page = m_view->m_wndSheet.SystemTablePage();
    ASSERT_NE(page, nullptr);
    // The same template as for model 26, so the boxes below exist but are hidden.
    EXPECT_EQ(page->Table().dialog, 1050);
    EXPECT_TRUE(control<QComboBox>(page, 2243)->isVisible());
    for (int box : {2395, 2415, 2407})
        EXPECT_FALSE(control<QWidget>(page, box)->isVisible()) << box;
    EXPECT_EQ(control<QLabel>(page, 2628)->text(), ":5[A]");
    EXPECT_EQ(control<QComboBox>(page, 1197)->count(), 3);
}

/*
 * Tests the unbalance, voltage, frequency and rate-of-change pages on the first protection page of
 * several models. A shared fixture shows a page by element key and edits its controls by id; each
 * editing test then writes and compares registers or records. The expected words carry the rules
 * of the stored form: values are cut to a step, signed rates are offset to stay positive, and
 * refused input leaves the earlier value in place.
 */
#include "ProtectViewFixture.h"

#include "settings/ui/protect/ProtectPage.h"

#include <QLabel>

namespace {

// The element pages of the first protection page.
class ElementPageViewTest : public ProtectViewTest {
protected:
    CProtectPage& protection() { return m_view->m_wndSheet.m_pageProtect1; }

    // Shows the element page of `key` on the protection page.
    CElementPage* show(const char* key)
    {
        // The settings page has to be active before the element tab. Its position is looked up, so
        // it may differ between models. A null result means that the page could not be shown or
        // the model lacks the element.
        CSettingSheet& sheet = m_view->m_wndSheet;
        if (!sheet.SetActivePage(sheet.indexOf(&protection())))
            return nullptr;
        const int index = m_app->IndexOfProtectionElement(QString::fromLatin1(key));
        if (index < 0 || !protection().m_wndSheet.SetActivePage(index))
            return nullptr;
        return protection().m_wndSheet.Page(QString::fromLatin1(key));
    }

    // Takes control ids in place of widgets. Declaring it hides the base function of the same
    // name, hence the qualified call inside. A missing control ends this helper only, and the test
    // goes on with the failure recorded.
    void typeInto(QWidget* page, int id, const QString& text, int next)
    {
        auto* edit = control<QLineEdit>(page, id);
        ASSERT_NE(edit, nullptr) << id;
        ProtectViewTest::typeInto(edit, text, control<QWidget>(page, next));
    }

    // Selects by id in the same way, and hides the base version too.
    void pick(QWidget* page, int id, int index)
    {
        auto* combo = control<QComboBox>(page, id);
        ASSERT_NE(combo, nullptr) << id;
        ProtectViewTest::pick(combo, index);
    }
};

} // namespace

TEST_F(ElementPageViewTest, UnbalancePageWritesItsRegisters)
{
    open(16);   // MIRA, 5 A
    m_relay.setRegister(2850, 1);
    ASSERT_TRUE(run(cmd::Read));
    CElementPage* page = show("UBOC");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(control<QLabel>(page, 2351)->text(), "(0.50~5.00)");
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x400000);   // showing marks it
    // Cut to the step below, 0.50, which is written as 50.
    typeInto(page, 2561, "0.52", 1330);
    typeInto(page, 1330, "81", 2109);   // refused, keeps its value
    typeInto(page, 1330, "35", 2109);
    write();
    EXPECT_EQ(m_relay.registerValue(2851), 50);
    // 35 and not 81: the refused input left nothing behind, and the next valid one was taken.
    EXPECT_EQ(m_relay.registerValue(2852), 35);
}

TEST_F(ElementPageViewTest, VoltagePagesFollowModeAndWriteTheStageShown)
{
    open(27);   // DARO, 1 A
    m_relay.setRegister(2754, 1);   // OVR2 enabled, definite time
    m_relay.setRegister(2750, 99);  // OVR1 pickup
    ASSERT_TRUE(run(cmd::Read));
    CElementPage* page = show("OVR2");
    ASSERT_NE(page, nullptr);
    // The curve code is specific to the stage: OVR2 gives 7, where the time overcurrent pages give
    // 1.
    EXPECT_EQ(m_doc->m_anCurveCode[0], 7);
    // Building the undervoltage pages left their calculator inputs alone.
    EXPECT_DOUBLE_EQ(m_doc->m_adCalcInput[8], 0.0);
    EXPECT_DOUBLE_EQ(m_doc->m_adCalcInput[9], 0.0);
    EXPECT_FALSE(control<QLineEdit>(page, 2142)->isEnabled());
    EXPECT_TRUE(control<QLineEdit>(page, 2109)->isEnabled());
    // Changing the mode swaps the two time fields: the multiplier 2142 opens and the delay 2109
    // closes. It must come before the multiplier is typed.
    pick(page, 2139, 1);   // inverse curve
    EXPECT_TRUE(control<QLineEdit>(page, 2142)->isEnabled());
    EXPECT_FALSE(control<QLineEdit>(page, 2109)->isEnabled());
    typeInto(page, 1330, "123", 2142);
    typeInto(page, 2142, "2.5", 1330);
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x100000);
    write();
    EXPECT_EQ(m_relay.registerValue(2755), 1);
    EXPECT_EQ(m_relay.registerValue(2756), 123);
    // The multiplier is stored in hundredths, 2.5 as 250, while the pickup of 123 goes out
    // unscaled.
    EXPECT_EQ(m_relay.registerValue(2757), 250);
    EXPECT_EQ(m_relay.registerValue(2750), 99);   // OVR1 untouched
    EXPECT_EQ(static_cast<QLabel*>(protection().Control(2033))->text(), "Voltage [%]");
}

// One axis label serves all elements of the page, so it must change to voltage in percent for
// OVGR1 and back to current when TOCR is shown.
TEST_F(ElementPageViewTest, NevaTitlesItsVoltageCurvesInVolts)
{
    open(22);
    ASSERT_TRUE(run(cmd::Read));
    ASSERT_NE(show("OVGR1"), nullptr);
    EXPECT_EQ(m_doc->m_anCurveCode[0], 3);
    EXPECT_EQ(static_cast<QLabel*>(protection().Control(2033))->text(), "Voltage [%]");
    ASSERT_NE(show("TOCR"), nullptr);
    EXPECT_EQ(static_cast<QLabel*>(protection().Control(2033))->text(), "Current [%]");
}

TEST_F(ElementPageViewTest, FrequencyPageWritesAndShowsAModeWithoutRegisterReadOnly)
{
    open(26, "L0E1T2D1P2O1");
    m_relay.setRegister(2794, 1);
    ASSERT_TRUE(run(cmd::Read));
    CElementPage* page = show("FREQ1");
    ASSERT_NE(page, nullptr);
    pick(page, 2139, 1);   // over
    typeInto(page, 1448, "-3.47", 1452);
    typeInto(page, 1452, "61.5", 1448);
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x8000000);
    write();
    // The mode has a word of its own at 2831, away from the stage's other words, which follow its
    // function at 2794.
    EXPECT_EQ(m_relay.registerValue(2831), 1);
    // -3.47 is cut to -3.4, the offset makes it 6.6, and tenths give 66.
    EXPECT_EQ(m_relay.registerValue(2797), 66);     // -3.4 Hz/s offset by 10
    EXPECT_EQ(m_relay.registerValue(2798), 6150);
}

// On this model the mode is visible with its two entries but cannot be changed, even though the
// stage is enabled.
TEST_F(ElementPageViewTest, FirstGenerationFrequencyModeIsShownButNotEdited)
{
    open(4);
    m_relay.setRegister(2794, 1);
    ASSERT_TRUE(run(cmd::Read));
    CElementPage* page = show("FREQ1");
    ASSERT_NE(page, nullptr);
    auto* mode = control<QComboBox>(page, 2139);
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->isVisible());
    EXPECT_FALSE(mode->isEnabled());
    EXPECT_EQ(mode->count(), 2);
    EXPECT_EQ(control<QLabel>(page, 1010)->text(), "Overcurrent Pickup");
}

TEST_F(ElementPageViewTest, RateOfChangePageWritesTheOffsetPickup)
{
    open(27);   // P0: DFDT after FREQ2
    m_relay.setRegister(2916, 1);   // DFDT2 enabled
    ASSERT_TRUE(run(cmd::Read));
    CElementPage* page = show("DFDT2");
    ASSERT_NE(page, nullptr);
    typeInto(page, 1330, "-2.35", 2625);
    // 61 is over the limit, so the 12 typed next is the value that must reach the register.
    typeInto(page, 2109, "61", 2625);   // refused
    typeInto(page, 2109, "12", 2625);
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x400000);
    write();
    // -2.35 is cut towards zero to -2.3; with the offset of 10 that is 7.7, stored in tenths as
    // 77.
    EXPECT_EQ(m_relay.registerValue(2917), 77);   // -2.3 + 10
    EXPECT_EQ(m_relay.registerValue(2919), 12);
}

// On DARO P1 the relay has no registers for frequency stages 3 and 4: their
// pages edit the records, and Write leaves them out.
TEST_F(ElementPageViewTest, UnmappedFrequencyStageIsEditedButNotWritten)
{
    // The option string differs from that of the writing test above in P1 instead of P2, which is
    // what leaves stage 3 without registers.
    open(26, "L0E1T2D1P1O1");
    ASSERT_TRUE(run(cmd::Read));
    CElementPage* page = show("FREQ3");
    ASSERT_NE(page, nullptr);
    auto* function = control<QComboBox>(page, 1322);
    ASSERT_NE(function, nullptr);
    EXPECT_TRUE(function->isVisible());
    pick(page, 1322, 1);
    typeInto(page, 1452, "58.25", 1448);
    auto* frequency = control<QLineEdit>(page, 1452);
    ASSERT_NE(frequency, nullptr);
    EXPECT_TRUE(frequency->isVisible());
    EXPECT_TRUE(frequency->isEnabled());
    CInfoProtection* group = protect::protectionGroup(*m_doc, 0);
    ASSERT_NE(group, nullptr);
    // Stage 3 is index 2 of the records.
    EXPECT_EQ(group->m_arrFREQ[2].m_nFunction, 1);
    EXPECT_DOUBLE_EQ(group->m_arrFREQ[2].m_dFrequency, 58.25);
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x8000000);
    write();
    // Leaving the stage out of the write must not reset the record either: the edited 58.25 is
    // still there.
    EXPECT_DOUBLE_EQ(group->m_arrFREQ[2].m_dFrequency, 58.25);
}

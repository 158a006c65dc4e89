/*
 * Drives the real setting view against a simulated relay, from the typed key to the register. A
 * test opens a model, presets registers, runs Read, shows an element page, edits its controls and
 * runs Write, then looks at the relay's registers. Presets must come before Read, because the page
 * works on the records that Read fills. Message boxes go through replaced ui hooks, which answer
 * them and keep their texts in m_boxes.
 */
#include "support/ConnectedRelay.h"

#include "app/KVZSetApp.h"
#include "app/controls/JobProgressDlg.h"
#include "app/framework/CommandIds.h"
#include "comm/NetPort.h"
#include "common/UserMessages.h"
#include "model/DocumentHost.h"
#include "model/KVZSetDoc.h"
#include "settings/protect/ui/ProtectPage.h"
#include "settings/ui/KVZSetView.h"
#include "settings/ui/SelectSettingDlg.h"
#include "sim/SimLinks.h"
#include "sim/SimModelImage.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A setting view of one model on its simulated relay over loopback TCP; the
// element pages of the first protection page.
class ElementPageViewTest : public kvztest::ConnectedRelayTest {
protected:
    void SetUp() override
    {
        // The hooks are global, so the old set is kept for TearDown. The box hook captures this
        // and must not outlive the fixture.
        m_saved = ui::hooks();
        ui::Hooks h = m_saved;
        h.log = [](const QString&, bool) {};
        h.box = [this](const QString& text, ui::Icon, ui::Buttons buttons) {
            // Yes/No questions are answered Yes and left out of m_boxes, which therefore holds
            // just the other messages.
            if (buttons == ui::Buttons::YesNo)
                return int(ui::IdYes);
            m_boxes << text;
            return int(ui::IdOk);
        };
        ui::setHooks(h);
    }

    void TearDown() override
    {
        // The view goes first: it was built on a raw pointer to m_doc and a reference to the app,
        // and the hooks stay in place until nothing here can raise a box.
        m_view.reset();
        disconnectRelay();
        ui::setHooks(m_saved);
    }

    void open(int code, const char* optionCode = "L0E1T2D1P0O1")
    {
        sim::Identity id = identityOf(code);
        id.optionCode = optionCode;
        id.ctSecondary = 5;
        connectRelay(code, id);
        // A fatal assertion in a helper returns from that helper alone, so it has to be tested for
        // here before the view is built.
        if (HasFatalFailure())
            return;
        m_view = std::make_unique<CKVZSetView>(m_doc.get(), *m_app);
        m_view->SetCommitPause([](int) {});
        m_view->resize(1280, 820);
        m_view->show();
        m_view->OnInitialUpdate();
        m_view->activateWindow();
        // Keyboard focus follows the active window, and typeInto() depends on focus moving between
        // controls.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_view.get()));
    }

    bool run(int command) { return m_view->OnCmdMsg(command, nullptr); }

    CProtectPage& protection() { return m_view->m_wndSheet.m_pageProtect1; }

    // Shows the element page of `key` on the protection page.
    CElementPage* show(const char* key)
    {
        CSettingSheet& sheet = m_view->m_wndSheet;
        // The outer sheet is switched first, then the inner sheet to the element. Null means that
        // a sheet refused the switch or the model has no such element.
        if (!sheet.SetActivePage(sheet.indexOf(&protection())))
            return nullptr;
        const int index = m_app->IndexOfProtectionElement(QString::fromLatin1(key));
        if (index < 0 || !protection().m_wndSheet.SetActivePage(index))
            return nullptr;
        return protection().m_wndSheet.Page(QString::fromLatin1(key));
    }

    template <class T>
    static T* control(QWidget* within, int id)
    {
        // Controls are found by object name, for example idc_1330. Several element pages use the
        // same ids, so the search must start from the page concerned.
        return within->findChild<T*>(QStringLiteral("idc_%1").arg(id));
    }

    void typeInto(QWidget* page, int id, const QString& text, int next)
    {
        auto* edit = control<QLineEdit>(page, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Moving the focus away is what commits the text. The control `next` must exist, as it is
        // not checked, and must be enabled, since a disabled widget takes no focus.
        control<QWidget>(page, next)->setFocus();
        QApplication::processEvents();
    }

    void pick(QWidget* page, int id, int index)
    {
        auto* combo = control<QComboBox>(page, id);
        ASSERT_NE(combo, nullptr) << id;
        combo->setFocus();
        combo->setCurrentIndex(index);
        // setCurrentIndex() from code does not emit activated(), which Qt reserves for a user's
        // choice, so it is emitted by hand.
        emit combo->activated(index);
        QApplication::processEvents();
    }

    // Writes the settings through the selection dialog.
    void write()
    {
        // Write blocks in the dialog's own event loop, so a timer started beforehand has to press
        // OK from inside it. It polls every 5 ms and passes over the progress dialog. After 10 s
        // without another modal window w is still null and the assertion below fails.
        auto* timer = new QTimer;
        auto deadline = std::make_shared<QDeadlineTimer>(10000);
        QObject::connect(timer, &QTimer::timeout, [timer, deadline] {
            QWidget* w = QApplication::activeModalWidget();
            if (w && qobject_cast<CJobProgressDlg*>(w))
                w = nullptr;
            if (!w && !deadline->hasExpired())
                return;
            // Stopped before the click, because the click can run further event loops in which the
            // timer would fire again.
            timer->stop();
            timer->deleteLater();
            auto* dlg = qobject_cast<CSelectSettingDlg*>(w);
            ASSERT_NE(dlg, nullptr);
            dlg->OkButton()->click();
        });
        timer->start(5);
        ASSERT_TRUE(run(cmd::Write));
        EXPECT_TRUE(m_boxes.contains("Setting Write Success.")) << m_boxes.join(QLatin1Char('|')).toStdString();
    }

    ui::Hooks m_saved;
    QStringList m_boxes;
    std::unique_ptr<CKVZSetView> m_view;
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
    typeInto(page, 2561, "0.52", 1330);
    typeInto(page, 1330, "81", 2109);   // refused, keeps its value
    typeInto(page, 1330, "35", 2109);
    write();
    // 0.52 was snapped to 0.50 on the 0.05 grid and is sent in hundredths, hence 50.
    EXPECT_EQ(m_relay.registerValue(2851), 50);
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
    EXPECT_EQ(m_doc->m_anCurveCode[0], 7);
    // Building the undervoltage pages left their calculator inputs alone.
    EXPECT_DOUBLE_EQ(m_doc->m_adCalcInput[8], 0.0);
    EXPECT_DOUBLE_EQ(m_doc->m_adCalcInput[9], 0.0);
    EXPECT_FALSE(control<QLineEdit>(page, 2142)->isEnabled());
    EXPECT_TRUE(control<QLineEdit>(page, 2109)->isEnabled());
    // The mode has to change before the typing below: 2142 is disabled under definite time and
    // would take neither focus nor keys.
    pick(page, 2139, 1);   // inverse curve
    EXPECT_TRUE(control<QLineEdit>(page, 2142)->isEnabled());
    EXPECT_FALSE(control<QLineEdit>(page, 2109)->isEnabled());
    typeInto(page, 1330, "123", 2142);
    typeInto(page, 2142, "2.5", 1330);
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x100000);
    write();
    EXPECT_EQ(m_relay.registerValue(2755), 1);
    EXPECT_EQ(m_relay.registerValue(2756), 123);
    // The multiplier travels in hundredths: 2.5 becomes 250.
    EXPECT_EQ(m_relay.registerValue(2757), 250);
    EXPECT_EQ(m_relay.registerValue(2750), 99);   // OVR1 untouched
    EXPECT_EQ(static_cast<QLabel*>(protection().Control(2033))->text(), "Voltage [%]");
}

// Label 2033 belongs to the protection page, not to an element page, and is retitled when another
// element is shown: voltage for OVGR1, current for TOCR.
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
    EXPECT_EQ(m_relay.registerValue(2831), 1);
    // -3.47 is cut towards zero to -3.4; adding 10 and counting in tenths gives 66, so a negative
    // rate fits an unsigned register.
    EXPECT_EQ(m_relay.registerValue(2797), 66);     // -3.4 Hz/s offset by 10
    EXPECT_EQ(m_relay.registerValue(2798), 6150);
}

// On this model the mode list is filled with its two entries and visible, yet disabled, even
// though register 2794 was set before Read.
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
    typeInto(page, 2109, "61", 2625);   // refused
    typeInto(page, 2109, "12", 2625);
    // The UBOC test on model 16 expects this same bit, so a bit value alone does not identify an
    // element.
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x400000);
    write();
    EXPECT_EQ(m_relay.registerValue(2917), 77);   // -2.3 + 10
    EXPECT_EQ(m_relay.registerValue(2919), 12);
}

// On DARO P1 the relay has no registers for frequency stages 3 and 4: their
// pages edit the records, and Write leaves them out.
TEST_F(ElementPageViewTest, UnmappedFrequencyStageIsEditedButNotWritten)
{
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
    // Stage numbers start at 1 and the array at 0, so FREQ3 is entry 2.
    EXPECT_EQ(group->m_arrFREQ[2].m_nFunction, 1);
    EXPECT_DOUBLE_EQ(group->m_arrFREQ[2].m_dFrequency, 58.25);
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x8000000);
    write();
    // The write must succeed without this stage and must leave its record as edited.
    EXPECT_DOUBLE_EQ(group->m_arrFREQ[2].m_dFrequency, 58.25);
}

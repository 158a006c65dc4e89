/*
 * Runs the copy command through the main frame and checks the document's four group records
 * afterwards. Register values set on the simulated relay reach group 1 by connecting and reading.
 * The dialog then copies them to groups 3 and 4, while group 2 must stay as it was.
 */
#include "shell/ShellFixture.h"

#include "framework/CommandIds.h"
#include "settings/ui/protect/CopySettingCommand.h"
#include "settings/ui/protect/ProtectGroup.h"
#include "settings/ui/SettingViewClass.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace shelltest;

namespace {

class CopySetting : public ShellTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, as m_template, m_app and m_frame are used right after it.
        // The document is passed as a function because it is fetched anew on each call.
        ShellTest::SetUp();
        m_template->SetViewClass(cmd::SettingView, SettingViewClass(*m_template, m_app->Context()));
        InstallCopySettingCommand(*m_app, [this] { return document(); }, m_frame.get());
    }
};

} // namespace

// Copy Setting from the menu on a connected four-group relay: P1 to P3 and
// P1 to P4 in one dialog, then CLOSE.
TEST_F(CopySetting, FromTheMenuCopiesGroupsOfTheConnectedRelay)
{
    SimulatedRelay sim(42);
    sim.relay.setRegister(2700 + 9, 5);    // group 1: TOC curve ANSI_I
    sim.relay.setRegister(2700 + 35, 1);   // group 1: UC Function
    // The link refers to sim.relay, so it is declared after sim and destroyed before it.
    sim::SimTcpLink link(sim.relay);
    ASSERT_TRUE(link.start(0));
    ASSERT_TRUE(connectAndRead(link));
    CKVZSetDoc* doc = document();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_apInfoProtectionGroup[0]->m_arrTOCR[0].m_nCurve, 5);
    ASSERT_EQ(doc->m_apInfoProtectionGroup[0]->m_UCR.m_nFunction, 1);
    ASSERT_EQ(doc->m_apInfoProtectionGroup[2]->m_UCR.m_nFunction, 0);

    bool seen = false;
    // Queued before the command, since SendCommand blocks in the dialog; the callback fires in the
    // dialog's event loop. A failed assertion leaves just the lambda, and `seen` shows that the
    // dialog was found.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CProtGroupCopy*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        seen = true;
        EXPECT_TRUE(dlg->Source(0)->isChecked());
        EXPECT_TRUE(dlg->Destination(0)->isChecked());
        // Indices start at 0, so this is P3. Confirm copies and keeps the dialog open, which
        // allows the second copy.
        dlg->Destination(2)->click();
        dlg->ConfirmButton()->click();
        dlg->Destination(3)->click();
        dlg->ConfirmButton()->click();
        EXPECT_TRUE(dlg->isVisible());
        dlg->reject();
    });
    ASSERT_TRUE(m_frame->SendCommand(cmd::CopySetting));
    EXPECT_TRUE(seen);
    for (int g : {2, 3}) {
        EXPECT_EQ(doc->m_apInfoProtectionGroup[size_t(g)]->m_arrTOCR[0].m_nCurve, 5);
        EXPECT_EQ(doc->m_apInfoProtectionGroup[size_t(g)]->m_UCR.m_nFunction, 1);
    }
    EXPECT_EQ(doc->m_apInfoProtectionGroup[1]->m_UCR.m_nFunction, 0);
    EXPECT_TRUE(boxTexts().filter("Nothing copied").isEmpty());
    m_frame->OnDisconnect();
    link.stop();
}

/*
 * Runs the program object in this process against a simulated relay on loopback TCP and checks
 * that the monitor view, opened by command, fills the document by polling. The stored settings
 * must be in place before InitInstance, which connects with the address they hold. The inner scope
 * destroys the app while the link and the recorder still work; then the link stops, the recorder
 * goes and the saved hooks come back.
 */
#include "appcore/KVZSetApp.h"
#include "doctemplate/DocTemplate.h"
#include "framework/CommandIds.h"
#include "app/shell/AppCommands.h"
#include "app/shell/KVZSetDocument.h"
#include "app/shell/MainFrame.h"
#include "app/shell/UiHooks.h"
#include "common/UserMessages.h"
#include "model/KVZSetDoc.h"
#include "monitor/ui/KVZMonitorView.h"
#include "sim/SimLinks.h"
#include "sim/model/SimModelImage.h"
#include "support/UiRecorder.h"
#include "support/WaitFor.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The program connected to a simulated four-group relay opens the monitor
// view by its command and watches the relay live.
TEST(MonitorViewInProgram, OpensByItsCommandAndPollsTheConnectedRelay)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    const ui::Hooks saved = ui::hooks();
    installUiHooks();
    // Held in an optional so that reset() can end the recorder before the saved hooks are put
    // back.
    std::optional<UiRecorder> recorder(std::in_place, UiRecorder::Log::RecordAndPassOn);

    sim::SimRelay relay(1);
    sim::Identity identity;
    identity.typeString = model::DeviceCodeToTypeString(42).toStdString();
    identity.firmware = "2.06";
    sim::setUpModelRelay(relay, sim::contextOf(42, identity), identity);
    sim::SimTcpLink tcp(relay);
    // Port 0 lets the system pick a free port, which tcp.port() then puts into the stored address.
    ASSERT_TRUE(tcp.start(0));
    {
        QSettings s(QStringLiteral("Zentrova"), QStringLiteral("KVZSet"));
        s.setValue("TCPIP/Enable", 1);
        s.setValue("TCPIP/Address", QStringLiteral("127.0.0.1:%1").arg(tcp.port()));
        s.setValue("COMM/AutoConnect", 0);
    }
    {
        CKVZSetApp app;
        ASSERT_TRUE(app.InitInstance({"/Connect"}));
        ASSERT_TRUE(app.m_link.m_bConnected);
        ASSERT_EQ(app.m_nDeviceCode, 42);
        CMainFrame* frame = GetMainFrame();
        ASSERT_NE(frame, nullptr);
        // Changed only after the connect, so the active group of 1 expected below has to come from
        // a read made later.
        relay.setRegister(1509, 1);
        ASSERT_TRUE(frame->SendCommand(cmd::MonitorView));
        auto* view = dynamic_cast<CKVZMonitorView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        CKVZSetDoc* doc = KVZSetDocOf(KVZSetDocTemplate()->GetOnlyDocument());
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(doc->m_bMonitorActive);
        CMonitorModelPage* page = view->Sheet().ModelPage();
        ASSERT_NE(page, nullptr);
        // The page's own timer brings the relay's values.
        EXPECT_TRUE(kvztest::waitFor([&] { return page->Poll().Timer().Polls() > 0; }, 15000));
        EXPECT_EQ(doc->m_pInfoStatus->m_nActiveGroup, 1);
        EXPECT_TRUE(recorder->boxTexts().isEmpty()) << recorder->boxTexts().join(u'\n').toStdString();
    }
    tcp.stop();
    recorder.reset();
    ui::setHooks(saved);
}

} // namespace

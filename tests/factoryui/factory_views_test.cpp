/*
 * Drives the factory views by their controls and compares three records: the texts the controls
 * show, the write requests the simulated relay received, and the boxes and error lines the UI
 * recorder caught. A test calls connect() with a model code and then open(), which builds the view
 * on the fixture's document and stores it in m_view. The lookup helpers search inside m_view, so
 * they work only after open(). Measuring runs in the background through a poller that shares one
 * link with the calibration steps, which is why several tests first wait for the link to be idle.
 */
#include "support/ConnectedRelay.h"
#include "support/UiRecorder.h"
#include "support/WaitFor.h"

#include "controls/Label.h"
#include "appcore/KVZSetApp.h"
#include "framework/CommandIds.h"
#include "comm/LinkPoller.h"
#include "comm/NetPort.h"
#include "common/UserMessages.h"
#include "factory/ui/CalibrationView.h"
#include "factory/ui/ProductionView.h"
#include "model/KVZSetDoc.h"
#include "sim/SimLinks.h"
#include "sim/model/SimFactory.h"
#include "settings/ui/KVZSetView.h"
#include "sim/model/SimModelImage.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <utility>

namespace {

QString u8(const char* s)
{
    return QString::fromUtf8(s);
}

// The application connected over loopback TCP to a simulated relay of one
// model with its factory side, a document of that model, and a factory view.
class FactoryViewTest : public kvztest::ConnectedRelayTest {
protected:
    void TearDown() override
    {
        // The view goes first: it was built on the document and the application context, and a
        // poll of its own may still hold the link that disconnectRelay() takes down.
        m_view.reset();
        disconnectRelay();
    }

    void connect(int code)
    {
        sim::Identity id = identityOf(code);
        // The identity is handed to the simulated relay by connectRelay(), so the option code has
        // to be set before that call.
        id.optionCode = "L0E1T2D1P0O1";
        connectRelay(code, id, [](sim::SimRelay& r, const ModelContext& ctx) { sim::addFactoryBehaviour(r, ctx); });
        // A failed ASSERT in a called function returns only from that function, so this check
        // keeps the lines below from running on a failed connection.
        if (HasFatalFailure())
            return;
        m_app->Line().m_bUseTcp = true;
        m_app->m_bSetupManagerLoggedIn = true;
    }

    template <class View>
    View* open()
    {
        auto* view = new View(m_doc.get(), m_app->Context());
        // m_view owns the view from here on, so it is deleted even when a test stops early. The
        // returned pointer is valid until m_view is reset.
        m_view.reset(view);
        view->resize(1200, 800);
        view->show();
        view->OnInitialUpdate();
        view->OnActivateView(true);
        return view;
    }

    template <class T = QWidget>
    T* control(int id)
    {
        // Controls carry the object name "c" plus their id, for example c2457. The result is null
        // when no child has both that name and the type T.
        return m_view->findChild<T*>(QStringLiteral("c%1").arg(id));
    }
    QString text(int id)
    {
        if (auto* l = control<QLabel>(id))
            return l->text();
        if (auto* b = control<QAbstractButton>(id))
            return b->text();
        if (auto* e = control<QLineEdit>(id))
            return e->text();
        return QStringLiteral("<none>");
    }
    std::vector<std::uint16_t> singleWrites(int reg) const
    {
        std::vector<std::uint16_t> out;
        // Function 6 is Modbus "write single register". Requests the relay did not execute are
        // left out, and the values stay in the order of arrival, so comparing with a one-element
        // list also proves that nothing was written twice.
        for (const auto& r : m_relay.requests())
            if (r.function == 6 && r.start == reg && r.executed)
                out.push_back(r.values.at(0));
        return out;
    }

    QStringList errors() const { return m_ui.lineTexts(UiRecorder::Lines::Errors); }
    QStringList boxes() const { return m_ui.boxTexts(); }

    UiRecorder m_ui;
    std::unique_ptr<CView> m_view;
};

TEST_F(FactoryViewTest, TechnicianRunsTheProductionTestEndToEnd)
{
    connect(6);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ship.vxs"));
    // The file is saved with address 9 and the document then goes back to 1. The 9 expected in
    // register 2523 at the end therefore shows that the run sent the file's settings and not the
    // document's.
    m_doc->m_pInfoSetting->m_nComSlaveAddress = 9;
    ASSERT_TRUE(m_doc->OnSaveDocument(file));
    m_doc->m_pInfoSetting->m_nComSlaveAddress = 1;
    m_app->m_strDefaultSettingFile = file;

    auto* view = open<factory::CProductionView>();
    EXPECT_TRUE(m_app->m_bProductionMode);
    EXPECT_EQ(text(2500), QStringLiteral("VQX-RUNA"));
    EXPECT_EQ(text(2457), QStringLiteral("1.00"));
    EXPECT_EQ(text(2458), QStringLiteral("3.00"));
    EXPECT_EQ(text(2717), QStringLiteral("ship.vxs"));
    // The caption names what a click would do: "stop measuring" is shown while the poller is
    // active, and "start measuring" once it has stopped.
    EXPECT_EQ(text(2204), u8("계측 중지"));
    EXPECT_TRUE(view->MeasuringPoll()->IsActive());
    // A model without voltage inputs shows no voltage calibration.
    EXPECT_TRUE(control(2460)->isHidden());
    EXPECT_TRUE(control(1246)->isHidden());
    EXPECT_FALSE(control(2457)->isHidden());
    // The first ticks bring the counters.
    QTRY_COMPARE_WITH_TIMEOUT(text(2716), QStringLiteral("5"), 5000);

    // Calibrate the low current, then run every step.
    QTest::mouseClick(control<QPushButton>(1242), Qt::LeftButton);
    // The 1.00 in control 2457 goes out in hundredths, as 100. The box text below means "low
    // current CAL succeeded".
    EXPECT_EQ(singleWrites(59105), std::vector<std::uint16_t>{100});
    EXPECT_TRUE(boxes().contains(u8("저전류 CAL 성공")));
    EXPECT_EQ(text(2900), QStringLiteral("1.00"));

    // One click on this box ticks the other step boxes as well. Two are sampled here, and the nine
    // finished steps expected below depend on it.
    control<QCheckBox>(2459)->click();
    EXPECT_TRUE(control<QCheckBox>(2501)->isChecked());
    EXPECT_TRUE(control<QCheckBox>(1199)->isChecked());
    // The steps' setting transfers build no setting view, hidden or not.
    int settingViewsSeen = 0;
    QTimer watch;
    // The click on 1238 returns only when the run is over, but the wait handles events, so this
    // timer fires during the steps. allWidgets() lists hidden widgets too. The sum counts
    // sightings, not distinct views, so only zero has a clear meaning.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::allWidgets())
            settingViewsSeen += qobject_cast<CKVZSetView*>(w) ? 1 : 0;
    });
    watch.start(5);
    QTest::mouseClick(control<QPushButton>(1238), Qt::LeftButton);
    watch.stop();
    EXPECT_EQ(settingViewsSeen, 0);

    // Controls 2487 to 2495 hold one verdict per step. Each must read "done", and 2496 sums them
    // up as "done : 9".
    for (int i = 0; i < 9; ++i) {
        EXPECT_TRUE(control(2487 + i)->isVisible()) << i;
        EXPECT_EQ(text(2487 + i), u8("완료")) << i;
    }
    EXPECT_EQ(text(2496), u8("완료 : 9"));
    EXPECT_FALSE(control(2497)->isVisible());
    EXPECT_TRUE(text(2464).endsWith(u8("초")));
    EXPECT_EQ(text(2204), u8("계측 중지"));
    EXPECT_EQ(m_relay.registerValue(2000), 0);
    EXPECT_EQ(m_relay.registerValue(2001), 0);
    EXPECT_EQ(m_relay.registerValue(2002), 0);
    EXPECT_EQ(m_relay.registerValue(2523), 9);
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();

    // Leaving the view ends factory mode; the next tick stops measuring.
    view->OnActivateView(false);
    EXPECT_FALSE(m_app->m_bProductionMode);
    QTRY_COMPARE_WITH_TIMEOUT(text(2204), u8("계측 시작"), 5000);
    EXPECT_FALSE(view->MeasuringPoll()->IsActive());
}

TEST_F(FactoryViewTest, AStepIsOneJobOnTheLinkThatTicksAndOtherStepsDoNotEnter)
{
    connect(6);
    auto* view = open<factory::CProductionView>();
    CLinkPoller* poll = view->MeasuringPoll();
    ASSERT_TRUE(poll->IsActive());
    // Measuring is switched off so that ticks come only from the calls below. A poll that had
    // already begun may still hold the link, hence the wait for it to be idle before anything is
    // counted.
    QTest::mouseClick(control<QPushButton>(2204), Qt::LeftButton);
    ASSERT_FALSE(poll->IsActive());
    ASSERT_TRUE(kvztest::waitFor([&] { return !m_app->m_link.IsBusy(); }));

    // The window awaits each job it runs: count them. Every request the relay
    // hears must come while the link runs a job.
    int jobsAwaited = 0;
    SetJobWaiter([&](CJob&) { ++jobsAwaited; });
    // Atomic because the relay may call its observer from a thread other than the test's.
    std::atomic<bool> outsideJob{false};
    m_relay.setObserver([&](const sim::Request&) {
        if (!m_app->m_link.IsBusy())
            outsideJob = true;
    });

    // The step's verdict box is asked from the link while the step holds it.
    bool firstBox = true;
    bool boxWhileLinkBusy = false;
    m_ui.answerWith([&](const QString&, ui::Icon, ui::Buttons) {
        // std::exchange lets only the first box be examined; later boxes are just answered with
        // OK.
        if (std::exchange(firstBox, false))
            boxWhileLinkBusy = m_app->m_link.IsBusy() && IsServingWorkerCall();
        return int(ui::IdOk);
    });
    // While the window waits for the step, a tick is skipped and a second
    // step is refused.
    bool stepRunning = false;
    int skippedInStep = -1;
    // Queued before Calibrate(0) starts, this runs from the event handling inside its wait, so it
    // sees the step in progress. If it never ran, stepRunning would stay false and skippedInStep
    // would stay -1.
    QTimer::singleShot(0, view, [&] {
        stepRunning = m_app->m_link.IsBusy();
        const int skipped = poll->Skipped();
        poll->OnTick();
        skippedInStep = poll->Skipped() - skipped;
        view->Calibrate(1);
    });
    view->Calibrate(0);
    // Both callbacks refer to local variables, so they are removed before those go out of scope.
    SetJobWaiter({});
    m_relay.setObserver({});

    EXPECT_TRUE(boxes().contains(u8("저전류 CAL 성공")));
    EXPECT_TRUE(boxWhileLinkBusy);
    EXPECT_TRUE(stepRunning);
    EXPECT_EQ(skippedInStep, 1);
    EXPECT_EQ(singleWrites(59105), std::vector<std::uint16_t>{100});
    // Together with the single value in 59105 and the single job, this shows that the nested
    // Calibrate(1) started nothing.
    EXPECT_TRUE(singleWrites(59102).empty());
    EXPECT_EQ(jobsAwaited, 1);
    EXPECT_FALSE(outsideJob);

    // With the step over, a tick polls.
    const int skipped = poll->Skipped();
    bool polled = false;
    // The connection ends with this object, which is destroyed before the polled flag that the
    // lambda writes to.
    QObject context;
    QObject::connect(poll, &CLinkPoller::polled, &context, [&](bool ok) { polled = ok; });
    poll->OnTick();
    EXPECT_EQ(poll->Skipped(), skipped);
    EXPECT_TRUE(kvztest::waitFor([&] { return polled; }));
}

TEST_F(FactoryViewTest, ClosingTheViewDuringAPollEndsThePollQuietly)
{
    connect(6);
    auto* view = open<factory::CProductionView>();
    // With the link idle, the tick below starts a poll instead of being skipped.
    ASSERT_TRUE(kvztest::waitFor([&] { return !m_app->m_link.IsBusy(); }));
    view->MeasuringPoll()->OnTick();
    ASSERT_TRUE(m_app->m_link.IsBusy());
    m_view.reset();
    // No events are handled between the reset and this check, so deleting the view must itself
    // bring the poll to an end.
    EXPECT_FALSE(m_app->m_link.IsBusy());
    EXPECT_TRUE(errors().isEmpty()) << errors().join(u'\n').toStdString();
    EXPECT_TRUE(boxes().isEmpty());
}

TEST_F(FactoryViewTest, DualFeederViewOpensWithItsDefaults)
{
    connect(40);
    auto* view = open<factory::CProductionTOVBView>();
    EXPECT_EQ(view->ViewClassName(), QStringLiteral("CProductionTOVBView"));
    EXPECT_EQ(text(2500), QStringLiteral("VQX-TOVB"));
    EXPECT_EQ(text(2457), QStringLiteral("5.00"));
    EXPECT_EQ(text(2461), QStringLiteral("15.00"));
    // Controls 1193 and 2289 do not exist in this view at all, while 2519 exists and is hidden.
    EXPECT_EQ(control(1193), nullptr);
    EXPECT_EQ(control(2289), nullptr);
    EXPECT_TRUE(control(2519)->isHidden());
    // No default setting file was named before open(), so the view asks for one: "select a file".
    EXPECT_EQ(text(2717), u8("파일을 선택하세요."));
    QTRY_COMPARE_WITH_TIMEOUT(text(2715), QStringLiteral("2"), 5000);
    QTest::mouseClick(control<QPushButton>(1243), Qt::LeftButton);
    EXPECT_EQ(singleWrites(59105), std::vector<std::uint16_t>{500});
    // A calibration writes the reference value to 59105, here 5.00 as 500, and 0xFF00 to a
    // register that depends on the kind: 59106 here, 59101 for the voltage inputs.
    EXPECT_EQ(singleWrites(59106), std::vector<std::uint16_t>{0xFF00});
    EXPECT_EQ(text(2907), QStringLiteral("5.00"));   // IN of feeder 2
}

TEST_F(FactoryViewTest, ClearAllClearsTheMessageLogThroughTheLogSink)
{
    connect(40);
    auto* view = open<factory::CProductionTOVBView>();
    int clears = 0;
    // The current hooks are copied and only clearLog is replaced, so the recorder keeps catching
    // the rest. They are put back because the new hook refers to a local counter.
    const ui::Hooks recording = ui::hooks();
    ui::Hooks h = recording;
    h.clearLog = [&clears] { ++clears; };
    ui::setHooks(h);
    EXPECT_TRUE(view->OnCmdMsg(cmd::ClearLog, nullptr));
    ui::setHooks(recording);
    EXPECT_EQ(clears, 1);
}

TEST_F(FactoryViewTest, CalibrationViewCalibratesTheVoltageInputs)
{
    connect(44);
    auto* view = open<factory::CKVZCalibrationView>();
    EXPECT_EQ(text(2500), QStringLiteral("VQX-VANTE"));
    EXPECT_EQ(text(1061), QStringLiteral("10.0"));
    EXPECT_EQ(text(1062), QStringLiteral("110.0"));
    EXPECT_EQ(text(2204), u8("계측 중지"));
    QTest::mouseClick(control<QPushButton>(1241), Qt::LeftButton);
    EXPECT_EQ(singleWrites(59105), std::vector<std::uint16_t>{100});
    EXPECT_EQ(singleWrites(59101), std::vector<std::uint16_t>{0xFF00});
    EXPECT_EQ(text(2920), QStringLiteral("1.0007"));

    // Only the flag is cleared. The view finds out at a later tick, stops its poller and changes
    // the caption, so the text has to be waited for.
    m_app->m_link.m_bConnected = false;
    QTRY_COMPARE_WITH_TIMEOUT(text(2204), u8("계측 시작"), 5000);
    EXPECT_FALSE(view->MeasuringPoll()->IsActive());
}

TEST_F(FactoryViewTest, CalibrationViewOfAnotherModelOffersNothing)
{
    connect(6);
    open<factory::CKVZCalibrationView>();
    EXPECT_FALSE(control(1241)->isEnabled());
    EXPECT_FALSE(control(2204)->isEnabled());
    // Handling events for a while gives a poll that should not exist the chance to send something
    // before the request list is checked.
    QTest::qWait(50);
    EXPECT_TRUE(m_relay.requests().empty());
}

} // namespace

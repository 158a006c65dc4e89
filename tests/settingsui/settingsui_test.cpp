/*
 * Drives the settings window through its real controls and commands against a simulated relay, for
 * several model codes. The usual path is open, seed registers, Read, edit by control id, check the
 * document, then Write and compare registers, commit commands, boxes and log lines. The document's
 * m_dwModifiedBits ties the steps together: edits set bits and a successful Write leaves it at
 * zero. Modal dialogs block the calling test, so handlers or timers that answer them are installed
 * before the command runs. Later tests cover failing, cancelled and refused operations.
 */
#include "SettingsViewFixture.h"

TEST_F(SettingsViewTest, TovkReadEditWriteAndCommit)
{
    open(42);
    EXPECT_EQ(m_templateCommands, QList<int>({cmd::EventView}));
    EXPECT_EQ(m_view->m_wndSheet.count(), 3);
    EXPECT_EQ(m_view->m_wndSheet.tabText(2), "EASYLOGIC");
    EXPECT_TRUE(enabled(cmd::Read));
    EXPECT_TRUE(enabled(cmd::Write));

    // Each register packs two ASCII characters, high byte first: 0x31 0x32 and 0x33 0x34 join to
    // the password "1234" expected in the edit below.
    m_relay.setRegister(2510, 0x3132);   // "12"
    m_relay.setRegister(2511, 0x3334);   // "34"
    m_relay.setRegister(2677, 250);      // phase CT ratio
    m_relay.setRegister(2680, 30);       // trip pulse 3.0 s
    ASSERT_TRUE(run(cmd::Read));
    EXPECT_TRUE(notes().contains("Setting Read Success."));
    EXPECT_TRUE(boxes().contains("Setting Read Success."));

    CTablePage* page = m_view->m_wndSheet.SystemTablePage();
    ASSERT_NE(page, nullptr);
    auto* password = control<QLineEdit>(page, 1217);
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->text(), "1234");
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(password->isEnabled());
    EXPECT_EQ(control<QLineEdit>(page, 2347)->text(), "250");
    EXPECT_EQ(control<QLabel>(page, 2628)->text(), ":5A");
    auto* tripPulse = control<QLineEdit>(page, 2265);
    EXPECT_EQ(tripPulse->text(), "3.0");
    auto* slave = control<QLineEdit>(page, 1192);
    EXPECT_FALSE(slave->isEnabled());
    for (const QString& line : m_ui.lineTexts())
        EXPECT_FALSE(line.contains("1234"));

    // Edit through the controls.
    typeInto(tripPulse, "2.55", control<QLineEdit>(page, 2220));
    // One decimal is kept and the rest dropped, so 2.55 is stored as 2.5 and the field is
    // rewritten to match. The Write further down sends it in tenths of a second, as 25.
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoSetting->m_dTripPulse, 2.5);
    EXPECT_EQ(tripPulse->text(), "2.5");
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x8);
    pickNext(control<QComboBox>(page, 1306));    // COM1: ENABLE
    EXPECT_EQ(m_doc->m_pInfoSetting->m_nComFunction, 1);
    EXPECT_TRUE(slave->isEnabled());   // the view's refresh follows at once
    typeInto(control<QLineEdit>(page, 2347), "1003", tripPulse);
    EXPECT_EQ(m_doc->m_pInfoSetting->m_nPhaseCTRatio, 1000);

    EXPECT_TRUE(shoot(m_view.get(), "tovk_system"));

    // User-logic block 1 on the EASYLOGIC tab: tab 12 of its sheet.
    ASSERT_TRUE(m_view->m_wndSheet.SetActivePage(2));
    CPropertySheet& logic = m_view->m_wndSheet.m_pageContact.Sheet();
    ASSERT_EQ(logic.count(), 16);
    EXPECT_EQ(logic.tabText(12), "User Logic1           ");
    ASSERT_TRUE(logic.SetActivePage(12));
    CLogicElementPage& block1 = elementPage(logic, 12);
    auto* resetInput = control<QComboBox>(&block1, 2202);
    EXPECT_EQ(block1.TitleLabel()->text(), "User Logic1");
    EXPECT_FALSE(resetInput->isVisible());
    pickNext(control<QComboBox>(&block1, 2201));       // MANUAL
    EXPECT_TRUE(resetInput->isVisible());
    EXPECT_FALSE(control<QLabel>(&block1, 2345)->isVisible());
    EXPECT_EQ(block1.DiagramId(), 1142);
    pickNext(resetInput, 2);                           // CONT_IN_2
    // Tab 0 holds the contact inputs, so tab n edits element n - 1: tab 12 is m_arrContOut[11].
    EXPECT_EQ(m_doc->m_pInfoEasylogic->m_arrContOut[11].nResetInput, 2);
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x8000000);
    EXPECT_TRUE(shoot(m_view.get(), "tovk_user_logic1"));
    ASSERT_TRUE(logic.SetActivePage(0));
    auto* input7 = control<QComboBox>(logic.GetPage(0), 3124);
    EXPECT_EQ(input7->count(), 6);
    EXPECT_TRUE(input7->isVisible());
    ASSERT_TRUE(m_view->m_wndSheet.SetActivePage(0));

    // Write: P1 and P2 chosen in the group selection.
    m_relay.clearRequests();
    // The handler has to be registered before the Write, since the selection dialog holds run()
    // until it is closed. Boxes 8000 and 8002 come checked; clicking 8001 and 8003 adds to them,
    // which gives the four names in the success note.
    onModal([this](QWidget* w) {
        auto* dlg = qobject_cast<CSelectSettingDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->Box(8000)->isChecked());
        EXPECT_TRUE(dlg->Box(8002)->isChecked());
        shoot(dlg, "select_dialog");
        dlg->Box(8001)->click();
        dlg->Box(8003)->click();
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    ASSERT_TRUE(run(cmd::Write));
    EXPECT_TRUE(m_app->IsSelectForWrite());
    EXPECT_EQ(m_relay.registerValue(2680), 25);
    EXPECT_EQ(m_relay.registerValue(2522), 1);
    EXPECT_EQ(m_relay.registerValue(2677), 1000);
    // Commit commands are 0xFF00 plus the zero-based group: P1 gives 0xFF00 and P2 gives 0xFF01.
    // The words at 2500 and 2501 are sent once per commit, hence two equal entries each.
    EXPECT_EQ(commitCommands(), std::vector<std::uint16_t>({0xFF00, 0xFF01}));
    // The relay gets its pause before each commit command.
    EXPECT_EQ(m_pauses, (std::vector<int>{500, 500}));
    EXPECT_EQ(writes(2500), std::vector<std::uint16_t>({0x1FFF, 0x1FFF}));
    EXPECT_EQ(writes(2501), std::vector<std::uint16_t>({0xFFFF, 0xFFFF}));
    EXPECT_EQ(m_relay.registerValue(10009), 1);    // user-logic block 1: MANUAL
    EXPECT_EQ(m_relay.registerValue(10010), 2);    // reset input CONT_IN_2
    EXPECT_TRUE(notes().contains(" [SYSTEM] [EASYLOGIC] [P1] [P2] Setting Write Success."));
    EXPECT_EQ(m_doc->m_dwModifiedBits, 0u);
}

TEST_F(SettingsViewTest, TovbSystemPageEditsAndWrites)
{
    open(40);   // a 5 A dual-feeder model
    m_relay.setRegister(2677, 100);   // phase CT ratio
    m_relay.setRegister(2519, 2);     // a waveform type the list lacks
    ASSERT_TRUE(run(cmd::Read));

    CTablePage* page = m_view->m_wndSheet.SystemTablePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->windowTitle(), "System1");
    auto* ratio = control<QLineEdit>(page, 2347);
    EXPECT_EQ(ratio->text(), "100");
    EXPECT_EQ(control<QLabel>(page, 2628)->text(), ":5A");
    EXPECT_EQ(control<QLabel>(page, 2406)->text(), "(5~6000)");
    auto* type = control<QComboBox>(page, 2614);
    EXPECT_EQ(type->count(), 2);
    // The list has entries 0 and 1, so the relay's value 2 must leave the combo without a
    // selection instead of showing a wrong type.
    EXPECT_EQ(type->currentIndex(), -1);
    EXPECT_EQ(control<QComboBox>(page, 1194)->count(), 7);
    // A null result means the page has no such control at all. Other layouts create the control
    // and hide it, and for those the tests ask isVisible() instead.
    EXPECT_EQ(control<QComboBox>(page, 1197), nullptr);
    EXPECT_EQ(control<QComboBox>(page, 2255), nullptr);
    auto* slave = control<QLineEdit>(page, 1192);
    EXPECT_FALSE(slave->isEnabled());

    typeInto(ratio, "12", control<QLineEdit>(page, 2348));
    EXPECT_EQ(m_doc->m_pInfoSetting->m_nPhaseCTRatio, 10);
    EXPECT_EQ(ratio->text(), "10");
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x1);
    pickNext(control<QComboBox>(page, 1306));   // COM: ENABLE
    EXPECT_EQ(m_doc->m_pInfoSetting->m_nComFunction, 1);
    EXPECT_TRUE(slave->isEnabled());
    shoot(m_view.get(), "tovb_system");

    m_relay.clearRequests();
    ASSERT_TRUE(run(cmd::Write));
    EXPECT_EQ(m_relay.registerValue(2677), 10);
    EXPECT_EQ(m_relay.registerValue(2522), 1);
    EXPECT_EQ(m_doc->m_dwModifiedBits, 0u);
}

TEST_F(SettingsViewTest, TovkWithoutDnpLayoutOffersNoSupervisionFields)
{
    // A relay whose map has no DNP, trip-circuit or breaker-wear registers.
    sim::Identity id;
    id.typeString = model::DeviceCodeToTypeString(43).toStdString();
    ModelContext ctx = sim::contextOf(43, id);
    // The flag has to be off before the view is built, so the test does the setup by hand instead
    // of calling open(). The order is fixed: the document is constructed from the app, the view
    // from the document and the app's context, and OnInitialUpdate comes last, before the page is
    // looked up.
    ctx.m_bHasDnpLinkSettings = false;
    m_app = std::make_unique<CKVZSetApp>();
    static_cast<ModelContext&>(*m_app) = ctx;
    m_state.m_nLanguage = 1;
    m_doc = std::make_unique<CKVZSetDoc>(*m_app, m_state);
    m_view = std::make_unique<CKVZSetView>(m_doc.get(), m_app->Context());
    m_view->resize(1180, 760);
    m_view->show();
    m_view->OnInitialUpdate();
    CTablePage* page = m_view->m_wndSheet.SystemTablePage();
    // Control() is dereferenced here, so these ids must exist on the page and merely be hidden;
    // the second loop guards their neighbours against being hidden along with them.
    for (int id : {2865, 2866, 2371, 2266, 2267, 1200})
        EXPECT_FALSE(page->Control(id)->isVisible()) << id;
    for (int id : {2390, 2399, 2400, 2414})
        EXPECT_TRUE(page->Control(id)->isVisible()) << id;
    EXPECT_EQ(control<QLabel>(page, 2628)->text(), ":22.5mV");
    // Turkish lists where the page says so, the same stored values.
    auto* com1 = control<QComboBox>(page, 1306);
    EXPECT_EQ(com1->itemText(0), "PASIF");
    EXPECT_EQ(com1->itemText(1), "AKTIF");
    EXPECT_EQ(control<QComboBox>(page, 2255)->itemText(0), "CIKIS_KONTAK_1");
    EXPECT_EQ(control<QComboBox>(page, 1194)->count(), 8);
    shoot(m_view.get(), "tovkie_no_dnp");
}

TEST_F(SettingsViewTest, SingleGroupReadEditContactsAndLedsWriteAndCommit)
{
    open(6);
    EXPECT_EQ(m_view->m_wndSheet.count(), 4);
    EXPECT_EQ(m_view->m_wndSheet.tabText(3), "LED");
    m_relay.setRegister(2533, 1);          // contact output 1: HALF_OR8
    m_relay.setRegister(2543, 150);        // its reset delay 1.50 s
    ASSERT_TRUE(run(cmd::Read));

    // Contact output 1 on the contact sheet.
    CSettingSheet& sheet = m_view->m_wndSheet;
    ASSERT_TRUE(sheet.SetActivePage(2));
    CPropertySheet& contacts = sheet.m_pageContact.Sheet();
    EXPECT_EQ(contacts.count(), 6);   // option O1: five contact outputs
    ASSERT_TRUE(contacts.SetActivePage(1));
    CLogicElementPage& out1 = elementPage(contacts, 1);
    auto* logicType = control<QComboBox>(&out1, 2200);
    auto* resetDelay = control<QLineEdit>(&out1, 2275);
    auto* input2 = control<QComboBox>(&out1, 2193);
    EXPECT_EQ(out1.TitleLabel()->text(), "Contact Out1");
    EXPECT_EQ(logicType->currentText(), "HALF_OR8");
    EXPECT_EQ(resetDelay->text(), "1.50");
    EXPECT_EQ(out1.DiagramId(), 1134);
    shoot(m_view.get(), "runa_contact_out1_before");

    pickNext(logicType);                             // AND8
    EXPECT_EQ(m_doc->m_pInfoSetting->m_arrContOut[0].nLogicType, 2);
    // Compared for equality, not masked: nothing is marked after the Read, so one change of
    // contact output 1 must set 0x40 and no other bit.
    EXPECT_EQ(m_doc->m_dwModifiedBits, 0x40u);
    pickNext(control<QComboBox>(&out1, 2192), 5);    // input 1: signal 5
    EXPECT_EQ(m_doc->m_pInfoSetting->m_arrContOut[0].anLogicInput[0], 5);
    typeInto(resetDelay, "12.345", input2);
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoSetting->m_arrContOut[0].dResetDelay, 12.34);
    typeInto(resetDelay, "60.01", input2);
    EXPECT_TRUE(boxes().contains("Please enter a number between 0 and 60."));
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoSetting->m_arrContOut[0].dResetDelay, 12.34);
    // The refused text must be replaced before going on, because an exchange stops at a refused
    // value and the edits after it would not be stored.
    typeInto(resetDelay, "12.34", input2);
    pickNext(control<QComboBox>(&out1, 2201));       // MANUAL
    EXPECT_FALSE(resetDelay->isVisible());
    EXPECT_TRUE(control<QLabel>(&out1, 2345)->isVisible());
    EXPECT_EQ(control<QLabel>(&out1, 2345)->text(), "Annunciator");
    EXPECT_EQ(out1.DiagramId(), 1131);
    shoot(m_view.get(), "runa_contact_out1_manual");

    // Contact In: the function of input 2.
    ASSERT_TRUE(contacts.SetActivePage(0));
    pickNext(control<QComboBox>(contacts.GetPage(0), 3119), 4);   // TCS_INPUT
    EXPECT_EQ(m_doc->m_pInfoSetting->m_anContactIn[1], 4);
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x20);

    // LED 2 on the LED sheet.
    ASSERT_TRUE(sheet.SetActivePage(3));
    CPropertySheet& leds = sheet.m_pageLED.Sheet();
    EXPECT_EQ(leds.tabText(1), "2");
    ASSERT_TRUE(leds.SetActivePage(1));
    CLogicElementPage& led2 = elementPage(leds, 1);
    EXPECT_EQ(led2.TitleLabel()->text(), "LED2");
    pickNext(control<QComboBox>(&led2, 2199), 3);
    // Contact outputs and LEDs share m_arrContOut: the five outputs take 0 to 4, so LED 1 is
    // element 5 and LED 2 element 6. Control 2192 is input 1, which makes 2199 input 8, index 7.
    EXPECT_EQ(m_doc->m_pInfoSetting->m_arrContOut[6].anLogicInput[7], 3);
    EXPECT_TRUE(m_doc->m_dwModifiedBits & 0x80);
    shoot(m_view.get(), "runa_led2");

    // Write, answered Yes.
    m_relay.clearRequests();
    ASSERT_TRUE(run(cmd::Write));
    EXPECT_TRUE(boxes().contains("Are you sure you want to write to Relay?"));
    EXPECT_EQ(m_relay.registerValue(2533), 2);
    EXPECT_EQ(m_relay.registerValue(2534), 5);
    EXPECT_EQ(m_relay.registerValue(2542), 1);      // reset type MANUAL
    // MANUAL hides the delay field, yet the stored delay is still written: 12.34 s in hundredths
    // is 1234.
    EXPECT_EQ(m_relay.registerValue(2543), 1234);
    EXPECT_EQ(m_relay.registerValue(2665), 4);
    // An element's input n lies n registers after its logic type: output 1 has its type at 2533
    // and input 1 at 2534, so LED 2, based at 2598, has input 8 at 2606.
    EXPECT_EQ(m_relay.registerValue(2598 + 8), 3);  // LED 2, input 8
    EXPECT_EQ(commitCommands(), std::vector<std::uint16_t>({0xFF00}));
    EXPECT_EQ(writes(2500), std::vector<std::uint16_t>({0x17F}));
    EXPECT_EQ(writes(2501), std::vector<std::uint16_t>({0xFFFF}));
    EXPECT_EQ(m_doc->m_dwModifiedBits, 0u);
    EXPECT_TRUE(notes().contains("Setting Write Success."));
}

TEST_F(SettingsViewTest, TovaPortEditsFollowTheProtocolAndReachTheRelay)
{
    open(0);
    m_relay.setRegister(2525, 0);   // DNP3.0
    ASSERT_TRUE(run(cmd::Read));
    CTablePage* page = m_view->m_wndSheet.SystemTablePage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Table().dialog, 1048);
    EXPECT_EQ(control<QLabel>(page, 2628)->text(), ":1A");
    auto* slave = control<QLineEdit>(page, 1192);
    auto* txDelay = control<QLineEdit>(page, 1200);
    auto* tripPulse = control<QLineEdit>(page, 2265);
    auto* range = control<QLabel>(page, 2370);
    EXPECT_FALSE(slave->isEnabled());
    EXPECT_FALSE(txDelay->isEnabled());

    pickNext(control<QComboBox>(page, 1306));    // ENABLE
    EXPECT_TRUE(slave->isEnabled());
    EXPECT_TRUE(txDelay->isEnabled());
    EXPECT_EQ(range->text(), "(1~65534)");
    // 300 fits the DNP range shown above but not the MODBUS one, so the address is retyped as 17
    // after the protocol changes and before the trip pulse is edited.
    typeInto(slave, "300", tripPulse);
    EXPECT_EQ(m_doc->m_pInfoSetting->m_nComSlaveAddress, 300);

    // MODBUS: the range follows at once and the DNP inputs go, not their box.
    pickNext(control<QComboBox>(page, 1197));
    EXPECT_EQ(m_doc->m_pInfoSetting->m_nComProtocol, 1);
    EXPECT_EQ(range->text(), "(1~255)");
    EXPECT_FALSE(txDelay->isEnabled());
    EXPECT_TRUE(control<QWidget>(page, 2371)->isEnabled());
    typeInto(slave, "17", tripPulse);
    typeInto(tripPulse, "1.25", control<QLineEdit>(page, 2220));
    // 1.25 is exact in binary, so the expected 1.2 shows that the second decimal is cut and not
    // rounded up.
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoSetting->m_dTripPulse, 1.2);
    EXPECT_EQ(m_doc->m_dwModifiedBits & 0xAu, 0xAu);
    shoot(m_view.get(), "tova_system");

    m_relay.clearRequests();
    ASSERT_TRUE(run(cmd::Write));
    EXPECT_TRUE(notes().contains("Setting Write Success."));
    EXPECT_EQ(m_relay.registerValue(2522), 1);
    EXPECT_EQ(m_relay.registerValue(2523), 17);
    EXPECT_EQ(m_relay.registerValue(2525), 1);
    EXPECT_EQ(m_relay.registerValue(2680), 12);
}

TEST_F(SettingsViewTest, HalfFailedReadAndFailedGroupWrite)
{
    open(47);
    failRegisters(4, 3700, 3999);   // group 2 cannot be read
    // run() can return true for a command that ended in failure, so the condition rejects the
    // pairing with a success note. The error goes to the log and no box appears.
    EXPECT_FALSE(run(cmd::Read) && notes().contains("Setting Read Success."));
    EXPECT_TRUE(errors().contains("Setting Read Fail!"));
    EXPECT_FALSE(boxes().contains("Setting Read Fail!"));   // no stop-on-error
    m_relay.clearFaults();
    ASSERT_TRUE(m_view->ReadSettings());

    failRegisters(16, 3700, 3999);  // nor written
    m_relay.clearRequests();
    m_ui.clearBoxes();
    onModal([](QWidget* w) {
        auto* dlg = qobject_cast<CSelectSettingDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        dlg->Box(29009)->click();   // all groups
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(m_view->WriteSettings());
    // Group 2's command 0xFF01 is missing: a group whose registers could not be written is not
    // committed, while groups 3 and 4 after it still go out. The overall result is false all the
    // same.
    EXPECT_EQ(commitCommands(), std::vector<std::uint16_t>({0xFF00, 0xFF02, 0xFF03}));
    EXPECT_TRUE(errors().contains("Setting Write Fail!!"));
    EXPECT_TRUE(boxes().contains("Setting Write Fail!!"));
}

TEST_F(SettingsViewTest, SilentRelayDuringReadKeepsTheWindowAliveAndCancelEndsTheRead)
{
    open(47);
    // Three attempts of five seconds each, as a working connection has.
    m_app->m_link.SetRetries(3);
    m_app->m_link.SetReplyTimeout(5000);
    SetJobWaiter([](CJob& job) { AwaitJobWithDialog(job, QStringLiteral("Waiting for the relay..."), 300); });
    sim::Fault silent;
    silent.kind = sim::FaultKind::NoReply;
    m_relay.addFault(silent);
    m_relay.clearRequests();

    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    // The wait offers Cancel once the relay is slow; the user takes it.
    auto* edit = m_view->findChild<QLineEdit*>();
    QString typedBefore;
    QString typedAfter;
    bool cancelled = false;
    QTimer canceller;
    // ReadSettings does not return until the job ends, so the test acts on the dialog from timers
    // served by the nested event loop. Polling every 20 ms finds the dialog whenever it opens; the
    // timer stops itself after the click, so Cancel is pressed once.
    QObject::connect(&canceller, &QTimer::timeout, [&] {
        if (auto* dlg = qobject_cast<CJobProgressDlg*>(QApplication::activeModalWidget())) {
            EXPECT_EQ(dlg->TextLabel()->text(), "Waiting for the relay...");
            // Typing into the page meanwhile is held, not taken.
            if (edit) {
                typedBefore = edit->text();
                QTest::keyClicks(edit, "9");
                typedAfter = edit->text();
            }
            shoot(dlg, "relay_wait");
            QTest::mouseClick(dlg->CancelButton(), Qt::LeftButton);
            cancelled = true;
            canceller.stop();
        }
    });
    canceller.start(20);

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(m_view->ReadSettings());
    // The waiter is set through a free function and outlasts the read, so it is put back to empty
    // here, before the ASSERT below could leave the test early.
    SetJobWaiter({});
    EXPECT_TRUE(cancelled);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(typedAfter, typedBefore);
    EXPECT_GE(ticks, 3) << "the GUI thread kept serving its timers";
    EXPECT_LT(clock.elapsed(), 5000) << "Cancel ended the read before one reply time-out";
    // One request means that Cancel ended the first attempt: neither the two remaining tries nor a
    // request for further registers was sent.
    EXPECT_EQ(m_relay.requestCount(), 1u);
    EXPECT_TRUE(errors().contains("Setting Read Fail!"));
    EXPECT_FALSE(m_app->m_link.IsBusy());
}

TEST_F(SettingsViewTest, GroupSelectionCancelAndEmptyChoice)
{
    open(43);
    m_relay.clearRequests();
    // One handler goes through three answers on the same dialog: OK with nothing chosen, OK
    // answered with No, and Cancel. The last one is needed, as WriteSettings does not return while
    // the dialog is open.
    onModal([this](QWidget* w) {
        auto* dlg = qobject_cast<CSelectSettingDlg*>(w);
        ASSERT_NE(dlg, nullptr);
        // Nothing chosen: OK leaves the dialog open without a question.
        dlg->Box(8000)->click();
        dlg->Box(8002)->click();
        const int before = boxes().size();
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(boxes().size(), before);
        // No to the question keeps it open with the choice unchanged.
        dlg->Box(8001)->click();
        m_bAnswerYes = false;
        QTest::mouseClick(dlg->OkButton(), Qt::LeftButton);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(dlg->m_bEasyLogic);
        QTest::mouseClick(dlg->CancelButton(), Qt::LeftButton);
    });
    EXPECT_FALSE(m_view->WriteSettings());
    bool wrote = false;
    // Functions 16 and 6 are the Modbus register writes, so finding either would mean that a
    // cancelled choice had reached the relay.
    for (const auto& r : m_relay.requests())
        wrote = wrote || r.function == 16 || r.function == 6;
    EXPECT_FALSE(wrote);
}

TEST_F(SettingsViewTest, ActivationClearsProductionModeAndFollowsTheCtSecondary)
{
    open(45, 5);
    std::vector<int> hints;
    QObject::connect(m_doc.get(), &CKVZSetDoc::viewUpdate, [&hints](int h) { hints.push_back(h); });
    m_app->m_bProductionMode = true;
    m_view->OnActivateView(true);
    EXPECT_FALSE(m_app->m_bProductionMode);
    // Production mode is cleared without a refresh, because the CT secondary has not changed.
    // Setting the app's value to 0 then makes activation send hints 1 and 0, in that order.
    EXPECT_TRUE(hints.empty());
    m_app->m_nCtSecondary = 0;
    m_view->OnActivateView(true);
    EXPECT_EQ(hints, std::vector<int>({1, 0}));
    // The relay's own value in register 2676 now agrees with the app's 0, so a further activation
    // has nothing to adjust and must stay silent.
    m_relay.setRegister(2676, 0);
    ASSERT_TRUE(m_view->ReadSettings());
    hints.clear();
    m_view->OnActivateView(true);
    EXPECT_TRUE(hints.empty());
}

TEST_F(SettingsViewTest, DiagramsOutliveEveryPage)
{
    open(6);
    // The address is compared later, not just the content: the function hands out one shared image
    // per diagram id, which must stay in place when a view or page is destroyed. Id 0 yields a
    // null image.
    const QImage* before = &settingsui::logicDiagramImage(1136);
    ASSERT_FALSE(before->isNull());
    {
        // A windowless view of the production steps comes and goes.
        CKVZSetView temporary(nullptr, m_app->Context());
        CLogicElementPage page(false, 0);
        page.show();
    }
    m_view->m_wndSheet.SetActivePage(2);
    m_view->m_wndSheet.m_pageContact.Sheet().SetActivePage(1);
    EXPECT_EQ(&settingsui::logicDiagramImage(1136), before);
    EXPECT_FALSE(settingsui::logicDiagramImage(1136).isNull());
    EXPECT_TRUE(settingsui::logicDiagramImage(0).isNull());
}

TEST_F(SettingsViewTest, InvalidValueKeepsItsPageAndEnterDoesNothing)
{
    open(42);
    CTablePage* page = m_view->m_wndSheet.SystemTablePage();
    auto* tripPulse = control<QLineEdit>(page, 2265);
    const double before = m_doc->m_pInfoSetting->m_dTripPulse;
    tripPulse->setText("9.9");
    // The switch is asked for on the tab widget itself. The 9.9 is refused, so the switch is
    // undone, and both the sheet's active index and the widget's own index have to be back at 0; a
    // mismatch would leave the tab and the page apart.
    m_view->m_wndSheet.setCurrentIndex(1);
    EXPECT_EQ(m_view->m_wndSheet.GetActiveIndex(), 0);
    EXPECT_EQ(m_view->m_wndSheet.currentIndex(), 0);
    EXPECT_TRUE(boxes().contains("Please enter a number between 0.1 and 5."));
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoSetting->m_dTripPulse, before);

    tripPulse->setText("4.2");
    const int shownBefore = boxes().size();
    tripPulse->setFocus();
    // Return must not act as a default button: no box, no change of page. The valid 4.2 is stored
    // by the page change that follows.
    QTest::keyClick(tripPulse, Qt::Key_Return);
    EXPECT_EQ(boxes().size(), shownBefore);
    EXPECT_EQ(m_view->m_wndSheet.GetActiveIndex(), 0);
    EXPECT_TRUE(m_view->m_wndSheet.SetActivePage(1));
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoSetting->m_dTripPulse, 4.2);
    EXPECT_TRUE(m_view->m_wndSheet.TabBar()->isHighlighted(1));
    EXPECT_FALSE(m_view->m_wndSheet.TabBar()->isHighlighted(0));
}

TEST_F(SettingsViewTest, RefusedValueKeepsTheFocusAndStopsTheExchange)
{
    open(42);
    CTablePage* page = m_view->m_wndSheet.SystemTablePage();
    auto* tripPulse = control<QLineEdit>(page, 2265);
    auto* closePulse = control<QLineEdit>(page, 2220);
    const double trip = m_doc->m_pInfoSetting->m_dTripPulse;
    const double close = m_doc->m_pInfoSetting->m_dClosePulse;

    // The exchange ends at the refused value: later edits store nothing,
    // and the refused edit gets the focus with its text selected.
    closePulse->setFocus();
    // The trip pulse comes before the close pulse in the exchange, so its refusal leaves the valid
    // 2.0 unstored too. That text stays in the control and is stored by the second UpdateData.
    tripPulse->setText("9.9");
    closePulse->setText("2.0");
    EXPECT_FALSE(page->UpdateData(true));
    EXPECT_TRUE(boxes().contains("Please enter a number between 0.1 and 5."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tripPulse->hasFocus(); }, 2000));
    EXPECT_EQ(tripPulse->selectedText(), "9.9");
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoSetting->m_dTripPulse, trip);
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoSetting->m_dClosePulse, close);

    tripPulse->setText("4.0");
    EXPECT_TRUE(page->UpdateData(true));
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoSetting->m_dTripPulse, 4.0);
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoSetting->m_dClosePulse, 2.0);
}

// A value the page refuses, typed or read from the relay, stops the Write
// before anything is sent: one box, a failure line with its reason, the
// focus left on the field, the relay untouched.
namespace {

// The field is the four-group models' trip pulse (0.1 to 5 s, register
// 2680 in 0.1 s) or, on the other models, contact output 1's reset delay
// (0 to 60 s, register 2543 in 0.01 s).
struct RefusalCase {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores, as GoogleTest requires.
    const char* name;
    int code;
    const char* typed;      // null: the value read from the relay stays
    std::uint16_t word;     // the relay's word for the field
    const char* refusal;
};

class RefusedWrite : public SettingsViewTest, public ::testing::WithParamInterface<RefusalCase> {
protected:
    // Brings the field on screen before returning it, as the test needs it visible and able to
    // take the focus: the contact output sits on tab 1 of the sheet's third page.
    QLineEdit* field(int code)
    {
        if (code == 42)
            return control<QLineEdit>(m_view->m_wndSheet.SystemTablePage(), 2265);
        CSettingSheet& sheet = m_view->m_wndSheet;
        EXPECT_TRUE(sheet.SetActivePage(2));
        EXPECT_TRUE(sheet.m_pageContact.Sheet().SetActivePage(1));
        return control<QLineEdit>(sheet.m_pageContact.Sheet().GetPage(1), 2275);
    }
    double stored(int code) const
    {
        return code == 42 ? m_doc->m_pInfoSetting->m_dTripPulse : m_doc->m_pInfoSetting->m_arrContOut[0].dResetDelay;
    }
};

} // namespace

TEST_P(RefusedWrite, StopsBeforeAnythingIsSent)
{
    const RefusalCase c = GetParam();
    {
        open(c.code);
        m_relay.setRegister(c.code == 42 ? 2680 : 2543, c.word);
        ASSERT_TRUE(run(cmd::Read));
        QLineEdit* tripPulse = field(c.code);
        ASSERT_NE(tripPulse, nullptr);
        ASSERT_TRUE(tripPulse->isVisible());
        // Taken after the Read, so in the read-out-of-range case it is the relay's 9.9 (word 99 in
        // tenths): the Read accepts it into the document and the refusal comes at the Write.
        const double before = stored(c.code);
        tripPulse->setFocus();
        if (c.typed) {
            tripPulse->selectAll();
            QTest::keyClicks(tripPulse, QString::fromLatin1(c.typed));
        }
        const QString shown = tripPulse->text();

        // The boxes take the focus as on screen; a group selection would be
        // a write that went on.
        m_bShowBoxes = true;
        // Cleared after the Read, because its own success lines and requests would upset the exact
        // comparisons below.
        m_ui.clear();
        m_relay.clearRequests();
        bool selectionAsked = false;
        QTimer watch;
        // A selection dialog would hold run() until someone closed it, so the timer rejects it and
        // notes that it came; the test then fails instead of hanging.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* dlg = qobject_cast<CSelectSettingDlg*>(QApplication::activeModalWidget())) {
                selectionAsked = true;
                dlg->reject();
            }
        });
        watch.start(5);
        // run() is true although nothing is written, so the refusal has to be read from the boxes,
        // the error line and the requests.
        EXPECT_TRUE(run(cmd::Write));
        watch.stop();

        EXPECT_FALSE(selectionAsked);
        for (const auto& r : m_relay.requests())
            EXPECT_TRUE(r.function != 16 && r.function != 6) << "function " << int(r.function);
        EXPECT_EQ(boxes(), QStringList{QString::fromLatin1(c.refusal)}) << boxes().join(u'|').toStdString();
        EXPECT_EQ(errors(), QStringList{QStringLiteral("Setting Write Fail!! (%1)").arg(c.refusal)})
            << errors().join(u'|').toStdString();
        EXPECT_FALSE(notes().join(u'|').contains("Success"));
        // The window's focus stays on the field; it has it again once the
        // window is active after the box.
        EXPECT_EQ(m_view->window()->focusWidget(), tripPulse);
        m_view->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return tripPulse->hasFocus(); }, 2000));
        EXPECT_EQ(tripPulse->text(), shown);
        EXPECT_DOUBLE_EQ(stored(c.code), before);
    }
}

// 150 is a valid 1.50 s, so those cases fail by the typed text: "0,5" is no number because of the
// comma, and 61 passes the limit of 60. The last case types nothing and relies on the word 99,
// which is 9.9 s against a limit of 5.
INSTANTIATE_TEST_SUITE_P(
    TypedOrRead, RefusedWrite,
    ::testing::Values(RefusalCase{"NotANumber", 6, "abc", 150, "Please enter a number."},
                      RefusalCase{"DecimalComma", 6, "0,5", 150, "Please enter a number."},
                      RefusalCase{"OutOfRange", 6, "61", 150, "Please enter a number between 0 and 60."},
                      RefusalCase{"FourGroupsNotANumber", 42, "abc", 30, "Please enter a number."},
                      RefusalCase{"FourGroupsReadOutOfRange", 42, nullptr, 99,
                                  "Please enter a number between 0.1 and 5."}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// Saving the setting file takes the page's values first; a refused one
// writes no file and shows only the page's box.
TEST_F(SettingsViewTest, RefusedValueStopsTheSave)
{
    open(42);
    auto* tripPulse = control<QLineEdit>(m_view->m_wndSheet.SystemTablePage(), 2265);
    tripPulse->setFocus();
    tripPulse->setText("abc");
    QTemporaryDir dir;
    const QString path = dir.filePath("relay.vxs");
    m_ui.clearBoxes();
    // OnSaveDocument takes the pending text itself, without a prior UpdateData here; "abc" ends it
    // before the file is created.
    EXPECT_FALSE(m_doc->OnSaveDocument(path));
    EXPECT_EQ(boxes(), QStringList{"Please enter a number."}) << boxes().join(u'|').toStdString();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tripPulse->hasFocus(); }, 2000));

    tripPulse->setText("4.5");
    EXPECT_TRUE(m_doc->OnSaveDocument(path));
    EXPECT_DOUBLE_EQ(m_doc->m_pInfoSetting->m_dTripPulse, 4.5);
}

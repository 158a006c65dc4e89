/*
 * Tests the communication options twice over: first as plain values, then through the dialog that
 * edits them. The value tests call the address check, the range check and the line option rebuild
 * directly, with tables of cases. The dialog tests send the command to the main window and act on
 * the dialog from a timer while it is open, then look at the application object, the stored
 * profile, the recorded boxes and the log. Each dialog action has to end by closing the dialog,
 * since the command is checked only after that.
 */
#include "shell/ShellFixture.h"

#include "appcore/CommOptions.h"
#include "framework/CommandIds.h"
#include "app/shell/ComportScadaDlg.h"
#include "model/KVZSetDoc.h"
#include "model/ProtectionElements.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <functional>

using namespace shelltest;

namespace {

// ------------------------------------------------- values without widgets

TEST(CommOptionValues, TcpAddressIsFourFieldsWithAnOptionalPort)
{
    // A port, when given, must lie between 1 and 65535: 65535 passes, while 0, 65536 and a bare
    // colon fail. Blanks around the whole address are accepted, blanks inside it are not.
    struct Case {
        const char* text;
        bool valid;
    };
    const Case cases[] = {
        {"0.0.0.0", true},
        {"192.168.1.20", true},
        {"255.255.255.255", true},
        {" 10.0.0.7 ", true},
        {"127.0.0.1:1502", true},
        {"10.0.0.7:65535", true},
        {"", false},
        {"256.0.0.1", false},
        {"1.2.3.300", false},
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {"1..3.4", false},
        {"1.2.3.-4", false},
        {"1.2.3.+4", false},
        {"1.2.3.4 5", false},
        {"1.2.3.0004", false},
        {"a.b.c.d", false},
        {"localhost", false},
        {"localhost:502", false},
        {"1.2.3.4:", false},
        {"1.2.3.4:0", false},
        {"1.2.3.4:65536", false},
        {"1.2.3.4:502:1", false},
        {"1.2.3.4/24", false},
        {"\xd9\xa1.2.3.4", false},  // a digit of another script
    };
    // The table holds UTF-8 bytes, so fromUtf8 is needed for the digit of another script to arrive
    // as one character.
    for (const Case& c : cases)
        EXPECT_EQ(IsValidTcpAddress(QString::fromUtf8(c.text)), c.valid) << '"' << c.text << '"';
}

TEST(CommOptionValues, OkChecksRangesAndTheAddress)
{
    struct Case {
        const char* name;
        std::function<void(CommOptions&)> change;
        QString refusal;  // empty: accepted
    };
    // The unit address and the test count share this range and its text, so 255 in either gives
    // the same refusal.
    const QString unitRange = QStringLiteral("Please enter an integer between 1 and 254.");
    const Case cases[] = {
        {"defaults", [](CommOptions&) {}, {}},
        {"unit 254", [](CommOptions& o) { o.unitAddress = 254; }, {}},
        {"unit 255", [](CommOptions& o) { o.unitAddress = 255; }, unitRange},
        {"unit 0", [](CommOptions& o) { o.unitAddress = 0; }, unitRange},
        {"test count 255", [](CommOptions& o) { o.testCount = 255; }, unitRange},
        {"no address, TCP off", [](CommOptions& o) { o.tcpAddress.clear(); }, {}},
        {"no address, TCP on", [](CommOptions& o) { o.tcpAddress.clear(); o.useTcp = true; },
         BadTcpAddressText(QString())},
        {"bad address, TCP off", [](CommOptions& o) { o.tcpAddress = "1.2.3.256"; },
         BadTcpAddressText("1.2.3.256")},
    };
    for (const Case& c : cases) {
        CommOptions o;
        // Every row starts from fresh options with a well-formed address, so a refusal can come
        // only from the row's own change.
        o.tcpAddress = "0.0.0.0";
        c.change(o);
        // An accepted set of options returns no text, which value_or turns into the empty string
        // that accepted rows hold.
        EXPECT_EQ(CheckCommOptions(o).value_or(QString()), c.refusal) << c.name;
    }
}

// The flags are rebuilt into the line options around the delay they held.
TEST(CommOptionValues, LineOptionsKeepTheirDelay)
{
    struct Case {
        const char* stored;
        bool ctsRts;
        bool dcd;
        const char* rebuilt;
    };
    // In the first row only the CTS/RTS flag changes and delay=120 is carried over. Text that
    // cannot be read as options, as in the last row, gives a delay of 50.
    const Case cases[] = {
        {"fCTSRTS=0 fDCD=0 delay=120", true, false, "fCTSRTS=1 fDCD=0 delay=120"},
        {"fCTSRTS=1 fDCD=1 delay=20", false, true, "fCTSRTS=0 fDCD=1 delay=20"},
        {"garbage", false, false, "fCTSRTS=0 fDCD=0 delay=50"},
    };
    for (const Case& c : cases) {
        CKVZSetApp app;
        app.Line().m_strLineOptions = c.stored;
        // The options are taken from the application first, so that storing them changes nothing
        // but the two flags.
        CommOptions o = CommOptionsFromApp(app);
        o.ctsRts = c.ctsRts;
        o.dcd = c.dcd;
        StoreCommOptions(app, o);
        EXPECT_EQ(app.Line().m_strLineOptions, c.rebuilt) << c.stored;
    }
}

// ------------------------------------------------- the dialog

class CommOption : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A fixed list keeps the tests independent of the ports on the machine. The base class
        // clears the lister again in TearDown.
        CAutoSearch::SetPortLister([] { return QStringList{"COM3", "/dev/ttyUSB0"}; });
    }

    // Runs the command; act gets the dialog once it is up and must close it.
    void runDialog(const std::function<void(CComportScadaDlg&)>& act)
    {
        // Stays false if the dialog never came up, which the check after the command reports.
        bool acted = false;
        QTimer poll;
        poll.setInterval(5);
        // The command does not return while the dialog is open, so the test's steps have to run
        // from this timer inside the dialog's event loop.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dlg = m_frame->findChild<CComportScadaDlg*>();
            if (acted || !dlg || !dlg->isVisible())
                return;
            // Set before act runs: act may process events itself, as keepScreenshot does, and the
            // timer could then fire again and start it a second time.
            acted = true;
            act(*dlg);
            // A dialog left open would keep the command from returning and hang the test, so it is
            // reported and closed here.
            if (dlg->isVisible()) {
                ADD_FAILURE() << "the dialog stayed open";
                dlg->reject();
            }
        });
        poll.start();
        // A failed ASSERT leaves only this helper, and the calling test goes on after it.
        ASSERT_TRUE(m_frame->SendCommand(cmd::CommOption));
        EXPECT_TRUE(acted);
    }

    // QSettings cannot be copied; returning the temporary directly relies on the guaranteed copy
    // elision of C++17.
    QSettings profile() const { return QSettings("Zentrova", "KVZSet"); }
};

TEST_F(CommOption, FieldsRoundTripThroughTheStoredSettings)
{
    m_app->LoadSettings();
    runDialog([](CComportScadaDlg& dlg) {
        EXPECT_EQ(dlg.m_comboPort->count(), 2);
        EXPECT_EQ(dlg.m_comboPort->itemText(1), "/dev/ttyUSB0");
        // COM1 is not among the two listed ports, so the combo box has to show a name from outside
        // its list.
        EXPECT_EQ(dlg.m_comboPort->currentText(), "COM1");
        EXPECT_EQ(dlg.m_comboBaud->currentText(), "19200");
        dlg.m_comboPort->setCurrentIndex(1);
        dlg.m_comboBaud->setCurrentText("57600");
        dlg.m_editUnitAddress->setText("7");
        // click() emits clicked() as a user's press does, whereas setChecked() emits only
        // toggled().
        dlg.m_checkTcp->click();
        dlg.m_editIpAddress->setText("192.168.10.3:1502");
        dlg.m_spinTcpTimeout->setValue(750);
        dlg.m_editPhoneNumber->setText("0123");
        dlg.m_spinResponseTime->setValue(45);
        dlg.m_editInit->setText("AT&F");
        dlg.m_editDial->setText("ATDP");
        dlg.m_editHangUp->setText("ATH1");
        dlg.m_checkCtsRts->setChecked(true);
        dlg.OnOK();
    });
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(m_app->Line().m_strPortName, "/dev/ttyUSB0");
    EXPECT_EQ(m_app->m_link.m_nUnitAddress, 7);
    EXPECT_EQ(profile().value("COMM/Enable").toInt(), 1);

    // A second application object has none of the first one's values in memory, so what it shows
    // must have come from the stored profile.
    CKVZSetApp next;
    next.LoadSettings();
    const CommOptions stored = CommOptionsFromApp(next);
    EXPECT_EQ(stored.portName, "/dev/ttyUSB0");
    EXPECT_EQ(stored.baudRate, 57600);
    EXPECT_EQ(stored.unitAddress, 1);  // every run starts at address 1
    EXPECT_TRUE(stored.useTcp);
    EXPECT_FALSE(stored.autoConnect);
    EXPECT_FALSE(stored.useModem);
    EXPECT_EQ(stored.tcpAddress, "192.168.10.3:1502");
    EXPECT_EQ(stored.tcpResponseTimeout, 750);
    EXPECT_EQ(stored.phoneNumber, "0123");
    EXPECT_EQ(stored.modemResponseTime, 45);
    EXPECT_EQ(stored.modemInit, "AT&F");
    EXPECT_EQ(stored.dialCommand, "ATDP");
    EXPECT_EQ(stored.hangUpCommand, "ATH1");
    EXPECT_EQ(next.Line().m_strLineOptions, "fCTSRTS=1 fDCD=0 delay=50");

    // And the dialog shows them again.
    m_app->LoadSettings();
    runDialog([](CComportScadaDlg& dlg) {
        EXPECT_EQ(dlg.m_comboPort->currentText(), "/dev/ttyUSB0");
        EXPECT_EQ(dlg.m_comboBaud->currentText(), "57600");
        EXPECT_TRUE(dlg.m_checkTcp->isChecked());
        EXPECT_EQ(dlg.m_editIpAddress->text(), "192.168.10.3:1502");
        // With TCP chosen, the address can be edited and the modem's phone number cannot.
        EXPECT_TRUE(dlg.m_editIpAddress->isEnabled());
        EXPECT_FALSE(dlg.m_editPhoneNumber->isEnabled());
        dlg.reject();
    });
}

TEST_F(CommOption, BadValuesAreRefusedAndTheDialogStaysOpen)
{
    // A valid address that none of the attempts below uses, so that any value leaking out of the
    // cancelled dialog would be seen.
    m_app->Line().m_strTcpAddress = "10.0.0.1";
    const char* const bad[] = {"10.0.0.256", "10.0.0", "relay.local", "relay.local:502", "10.0.0.1:0", ""};
    runDialog([&](CComportScadaDlg& dlg) {
        dlg.m_checkTcp->click();
        for (const char* address : bad) {
            // Cleared for each address, so the list compared below holds only the box of this
            // attempt.
            clearRecords();
            dlg.m_editIpAddress->setText(address);
            dlg.OnOK();
            EXPECT_TRUE(dlg.isVisible()) << address;
            EXPECT_EQ(boxTexts(), QStringList{BadTcpAddressText(address)}) << address;
        }
        // The address must be valid again, or its refusal could hide the one for the unit address.
        dlg.m_editIpAddress->setText("10.0.0.2");
        clearRecords();
        dlg.m_editUnitAddress->setText("255");
        dlg.OnOK();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(boxTexts(), QStringList{"Please enter an integer between 1 and 254."});
        dlg.reject();
    });
    // Cancel stores nothing.
    EXPECT_EQ(m_app->Line().m_strTcpAddress, "10.0.0.1");
    EXPECT_FALSE(m_app->Line().m_bUseTcp);
    // An accepted dialog writes this key, as the round trip test shows, so its absence means the
    // profile was not touched.
    EXPECT_FALSE(profile().contains("COMM/Enable"));
}

TEST_F(CommOption, LineChoicesExcludeEachOther)
{
    // Starts with one choice already on, so that the first click has something to switch off.
    m_app->m_link.m_bAutoConnect = true;
    runDialog([](CComportScadaDlg& dlg) {
        dlg.m_checkDialUp->click();
        EXPECT_FALSE(dlg.m_checkAutoConnect->isChecked());
        EXPECT_TRUE(dlg.m_editPhoneNumber->isEnabled());
        EXPECT_TRUE(dlg.m_checkCarrier->isEnabled());
        // The clicks go from automatic connection to dial-up, to TCP and back; each clears the
        // choice before it and disables the fields that belonged to it.
        dlg.m_checkTcp->click();
        EXPECT_FALSE(dlg.m_checkDialUp->isChecked());
        EXPECT_FALSE(dlg.m_editPhoneNumber->isEnabled());
        EXPECT_TRUE(dlg.m_editIpAddress->isEnabled());
        dlg.m_checkAutoConnect->click();
        EXPECT_FALSE(dlg.m_checkTcp->isChecked());
        EXPECT_FALSE(dlg.m_editIpAddress->isEnabled());
        dlg.reject();
    });
}

TEST_F(CommOption, ProductionOptionsForTheLoggedInManager)
{
    // First without the production flags, where the group must stay hidden.
    runDialog([](CComportScadaDlg& dlg) {
        EXPECT_FALSE(dlg.m_groupProduction->isVisible());
        dlg.reject();
    });

    m_app->m_bProductionMode = true;
    m_app->m_bSetupManagerLoggedIn = true;
    // No file is ever created at this path, so opening it is bound to fail.
    const QString missing = m_dir.filePath("missing.vxs");
    runDialog([&](CComportScadaDlg& dlg) {
        EXPECT_TRUE(dlg.m_groupProduction->isVisible());
        keepScreenshot(dlg, "kvz-comm-option.png");
        dlg.ChooseDefaultSettingFile(m_dir.filePath("chosen.vxs"));
        dlg.reject();
    });
    // Taken at once, also when the dialog is cancelled.
    EXPECT_EQ(m_app->m_strDefaultSettingFile, m_dir.filePath("chosen.vxs"));

    // Drops the records of the dialog before, so the lines checked below come from this one.
    clearRecords();
    runDialog([&](CComportScadaDlg& dlg) {
        dlg.ChooseDefaultSettingFile(missing);
        dlg.m_comboPort->setCurrentText("COM3");
        dlg.m_comboBaud->setCurrentText("9600");
        dlg.m_editUnitAddress->setText("3");
        dlg.m_editTestCount->setText("12");
        // OK closes the dialog and stores the other values even though the default file cannot be
        // opened.
        dlg.OnOK();
    });
    EXPECT_EQ(m_app->m_nTestCount, 12);
    const QStringList lines = logLines();
    EXPECT_TRUE(lines.contains("설정 : Comm.Port= COM3  Baud Rate = 9600")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("설정 : Address = 3   검사수량 = 12"));
    EXPECT_TRUE(lines.contains("설정 : default Setting File Name = " + missing));
    // A default file that does not open is said so.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const QString& l) { return l.startsWith("<= Default setting file not opened: "); }));
    m_app->m_bProductionMode = false;
}

// In production mode OK loads the default setting file into the active
// document.
TEST_F(CommOption, ProductionLoadsTheDefaultSettingFile)
{
    m_app->m_bSuppressNewDocument = false;
    m_app->m_nDeviceCode = 6;
    m_app->m_strFirmwareVersion = "2.05";
    model::ApplyOptionCode(*m_app);
    NewKVZSetDocument(*m_app);
    const QString path = m_dir.filePath("default.vxs");
    // The document is saved with firmware 2.05 set, to serve as the default file the dialog loads
    // later.
    ASSERT_TRUE(document()->OnSaveDocument(path));
    ASSERT_NE(m_frame->GetActiveDocument(), nullptr);
    // Emptied so that finding 2.05 at the end proves the file was loaded and the value is no
    // leftover.
    m_app->SetFileFirmwareVersion(QString());

    m_app->m_bProductionMode = true;
    m_app->m_bSetupManagerLoggedIn = true;
    clearRecords();
    runDialog([&](CComportScadaDlg& dlg) {
        dlg.ChooseDefaultSettingFile(path);
        dlg.OnOK();
    });
    m_app->m_bProductionMode = false;
    const QStringList lines = logLines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const QString& l) { return l.startsWith("File Information : DeviceType : "); }))
        << lines.join('\n').toStdString();
    // The log line for a file that does not open starts with this text, so no such line may
    // appear.
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                             [](const QString& l) { return l.startsWith("<= Default setting file"); }));
    EXPECT_EQ(m_app->GetFileFirmwareVersion(), "2.05");
}

} // namespace

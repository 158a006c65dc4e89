/*
 * Edits the communication options in a dialog and carries accepted values into the application.
 * SetOptions copies a CommOptions into the controls, the click handlers keep the three connection
 * choices exclusive, and OnOK reads the controls back into a copy that replaces the stored one
 * once the checks pass. The main frame's command at the end surrounds this: it fills the dialog
 * from the application, stores the accepted options, loads the default setting file in production
 * mode and saves the settings.
 */
#include "app/shell/ComportScadaDlg.h"

#include "controls/PageFontSet.h"
#include "appcore/AutoPortSearch.h"
#include "appcore/KVZSetApp.h"
#include "app/shell/KVZSetDocument.h"
#include "app/shell/MainFrame.h"
#include "common/Archive.h"
#include "common/UserMessages.h"
#include "model/KVZSetDoc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <optional>

namespace {

// Made without a parent; the form layout it is added to gives it one, and with it an owner.
QSpinBox* makeSpin(int max)
{
    auto* s = new QSpinBox;
    s->setRange(0, max);
    return s;
}

// An unsigned edit read as a whole number; anything else is out of range.
int unsignedOf(const QLineEdit* edit)
{
    // " 12 " gives 12, while an empty text and "12a" give -1. A sign is accepted, so "-5" comes
    // back as -5: the range is not checked here.
    bool ok = false;
    const int n = edit->text().trimmed().toInt(&ok);
    return ok ? n : -1;
}

} // namespace

CComportScadaDlg::CComportScadaDlg(CKVZSetApp& app, QWidget* parent) : QDialog(parent), m_app(app)
{
    setWindowTitle(QStringLiteral("Comm.Option"));

    auto* serial = new QGroupBox(QStringLiteral("Serial Port"));
    auto* serialForm = new QFormLayout(serial);
    m_comboPort = new QComboBox;
    m_comboPort->setEditable(true);  // a stored port that is not listed stays
    m_comboPort->addItems(CAutoSearch::ListPorts());
    m_comboBaud = new QComboBox;
    for (int baud : kCommBaudRates)
        m_comboBaud->addItem(QString::number(baud));
    m_editUnitAddress = new QLineEdit;
    m_checkAutoConnect = new QCheckBox(QStringLiteral("Auto Connection"));
    serialForm->addRow(QStringLiteral("Port"), m_comboPort);
    serialForm->addRow(QStringLiteral("Baud Rate"), m_comboBaud);
    serialForm->addRow(QStringLiteral("Address"), m_editUnitAddress);
    serialForm->addRow(m_checkAutoConnect);

    auto* modem = new QGroupBox(QStringLiteral("Modem"));
    auto* modemForm = new QFormLayout(modem);
    m_checkDialUp = new QCheckBox(QStringLiteral("Using Dial-up"));
    m_editPhoneNumber = new QLineEdit;
    m_spinResponseTime = makeSpin(99999);
    m_spinResponseTime->setSuffix(QStringLiteral(" sec"));
    m_editInit = new QLineEdit;
    m_editDial = new QLineEdit;
    m_editHangUp = new QLineEdit;
    modemForm->addRow(m_checkDialUp);
    modemForm->addRow(QStringLiteral("Phone Number"), m_editPhoneNumber);
    modemForm->addRow(QStringLiteral("Response Time"), m_spinResponseTime);
    modemForm->addRow(QStringLiteral("Initialize"), m_editInit);
    modemForm->addRow(QStringLiteral("Dial"), m_editDial);
    modemForm->addRow(QStringLiteral("Hang Up"), m_editHangUp);

    auto* flow = new QGroupBox(QStringLiteral("Flow Control"));
    auto* flowLayout = new QHBoxLayout(flow);
    m_checkCtsRts = new QCheckBox(QStringLiteral("CTS/RTS"));
    m_checkCarrier = new QCheckBox(QStringLiteral("Data Carrier Check"));
    flowLayout->addWidget(m_checkCtsRts);
    flowLayout->addWidget(m_checkCarrier);

    auto* tcp = new QGroupBox(QStringLiteral("TCP/IP"));
    auto* tcpForm = new QFormLayout(tcp);
    m_checkTcp = new QCheckBox(QStringLiteral("TCP/IP"));
    m_editIpAddress = new QLineEdit;
    m_spinTcpTimeout = makeSpin(999999);
    m_spinTcpTimeout->setSuffix(QStringLiteral(" msec"));
    tcpForm->addRow(m_checkTcp);
    tcpForm->addRow(QStringLiteral("IP Address"), m_editIpAddress);
    tcpForm->addRow(QStringLiteral("Response Timeout"), m_spinTcpTimeout);

    m_groupProduction = new QGroupBox(QStringLiteral("Production"));
    auto* productionForm = new QFormLayout(m_groupProduction);
    m_editTestCount = new QLineEdit;
    productionForm->addRow(QStringLiteral("Relay 검사 수량"), m_editTestCount);

    m_groupDefaultFile = new QGroupBox(QStringLiteral("Default Setting File"));
    auto* fileLayout = new QHBoxLayout(m_groupDefaultFile);
    m_buttonChooseFile = new QPushButton(QStringLiteral("파일 선택"));
    m_labelDefaultFile = new QLabel(QFileInfo(m_app.m_strDefaultSettingFile).fileName());
    fileLayout->addWidget(m_buttonChooseFile);
    fileLayout->addWidget(m_labelDefaultFile, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    // Adding the groups to this layout makes them children of the dialog. The visibility and font
    // steps below rely on that.
    auto* layout = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(serial), static_cast<QWidget*>(modem), static_cast<QWidget*>(flow),
                       static_cast<QWidget*>(tcp), static_cast<QWidget*>(m_groupProduction),
                       static_cast<QWidget*>(m_groupDefaultFile), static_cast<QWidget*>(buttons)})
        layout->addWidget(w);
    // The dialog keeps to the size its contents need, so hidden production groups leave no gap and
    // the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Both flags are needed, and they are read once: a login change while the dialog is open does
    // not show or hide the groups. A group made visible before it had a parent would open as a
    // window of its own.
    const bool production = m_app.m_bProductionMode && m_app.m_bSetupManagerLoggedIn;
    m_groupProduction->setVisible(production);
    m_groupDefaultFile->setVisible(production);

    // The search goes through all levels of children, so it also reaches the boxes inside the
    // groups and the OK and Cancel buttons. A control added after this loop would have to be given
    // the font separately.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w) || qobject_cast<QCheckBox*>(w) ||
            qobject_cast<QPushButton*>(w))
            w->setFont(PageFontSet::instance().m_fontTahoma14);
    }

    // The clicked signal comes from the user, not from setChecked. SetOptions and CheckOnly can
    // therefore change the boxes without setting off these handlers again.
    connect(m_checkDialUp, &QCheckBox::clicked, this, &CComportScadaDlg::OnDialUpClicked);
    connect(m_checkAutoConnect, &QCheckBox::clicked, this, &CComportScadaDlg::OnAutoConnectClicked);
    connect(m_checkTcp, &QCheckBox::clicked, this, &CComportScadaDlg::OnTcpClicked);
    connect(m_buttonChooseFile, &QPushButton::clicked, this, &CComportScadaDlg::OnChooseFile);
    connect(buttons, &QDialogButtonBox::accepted, this, &CComportScadaDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Shows the default values, so the controls are filled and correctly enabled even if the
    // caller does not call SetOptions.
    SetOptions(m_options);
}

void CComportScadaDlg::SetOptions(const CommOptions& o)
{
    // The whole structure is kept, because OnOK starts from it and so carries along values that
    // have no control.
    m_options = o;
    m_comboPort->setCurrentText(o.portName);

    // The first entry that starts with the rate's digits; none leaves the
    // rate as it was.
    m_comboBaud->setCurrentIndex(-1);
    // This compares beginnings, not numbers: with 19200 in the list, a stored 1920 would select it
    // unless an earlier entry matched too, and OK would then store 19200.
    const QString baudText = QString::number(o.baudRate);
    for (int i = 0; i < m_comboBaud->count(); ++i) {
        if (m_comboBaud->itemText(i).startsWith(baudText)) {
            m_comboBaud->setCurrentIndex(i);
            break;
        }
    }

    m_editUnitAddress->setText(QString::number(o.unitAddress));
    m_checkAutoConnect->setChecked(o.autoConnect);
    m_checkDialUp->setChecked(o.useModem);
    m_editPhoneNumber->setText(o.phoneNumber);
    // The spin box limits the value to its range: 120000 would show as 99999, and OK would store
    // 99999.
    m_spinResponseTime->setValue(o.modemResponseTime);
    m_editInit->setText(o.modemInit);
    m_editDial->setText(o.dialCommand);
    m_editHangUp->setText(o.hangUpCommand);
    m_checkCtsRts->setChecked(o.ctsRts);
    m_checkCarrier->setChecked(o.dcd);
    m_checkTcp->setChecked(o.useTcp);
    m_editIpAddress->setText(o.tcpAddress);
    m_spinTcpTimeout->setValue(o.tcpResponseTimeout);
    m_editTestCount->setText(QString::number(o.testCount));
    // Setting the boxes from code does not run the click handlers, so the enabling has to be
    // brought up to date here.
    ApplyEnablingRules();
}

void CComportScadaDlg::ApplyEnablingRules()
{
    // The two flow-control boxes follow the dial-up choice as well. Disabled controls keep their
    // contents, and OnOK still reads them, so switching a connection type off does not lose its
    // values.
    const bool modem = m_checkDialUp->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(m_editPhoneNumber), static_cast<QWidget*>(m_spinResponseTime),
                       static_cast<QWidget*>(m_editInit), static_cast<QWidget*>(m_editDial),
                       static_cast<QWidget*>(m_editHangUp), static_cast<QWidget*>(m_checkCtsRts),
                       static_cast<QWidget*>(m_checkCarrier)})
        w->setEnabled(modem);
    const bool tcp = m_checkTcp->isChecked();
    m_editIpAddress->setEnabled(tcp);
    m_spinTcpTimeout->setEnabled(tcp);
}

void CComportScadaDlg::CheckOnly(QCheckBox* keep)
{
    // The clicked box keeps the state the click gave it. Clicking a checked box therefore clears
    // it and leaves all three off, which is allowed.
    for (QCheckBox* c : {m_checkDialUp, m_checkAutoConnect, m_checkTcp}) {
        if (c != keep)
            c->setChecked(false);
    }
    ApplyEnablingRules();
}

void CComportScadaDlg::OnDialUpClicked() { CheckOnly(m_checkDialUp); }
void CComportScadaDlg::OnAutoConnectClicked() { CheckOnly(m_checkAutoConnect); }
void CComportScadaDlg::OnTcpClicked() { CheckOnly(m_checkTcp); }

void CComportScadaDlg::OnChooseFile()
{
    QFileDialog dlg(this, QString(), QString(), QStringLiteral("vxs Files (*.vxs)"));
    dlg.setDefaultSuffix(QStringLiteral("vxs"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // Cancel keeps the present default file and its label.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    ChooseDefaultSettingFile(dlg.selectedFiles().constFirst());
}

void CComportScadaDlg::ChooseDefaultSettingFile(const QString& path)
{
    // Cancelling the dialog afterwards does not take this back. OnCommOption then returns before
    // SaveSettings, so that path does not save the choice itself.
    m_app.m_strDefaultSettingFile = path;
    m_labelDefaultFile->setText(QFileInfo(path).fileName());
}

void CComportScadaDlg::OnOK()
{
    // Works on a copy, so a refused entry leaves m_options as it was and Options still gives the
    // last accepted values.
    CommOptions o = m_options;
    o.portName = m_comboPort->currentText().trimmed();
    // With no entry selected the copy keeps the rate it came with, so a rate missing from the list
    // survives OK.
    if (m_comboBaud->currentIndex() >= 0)
        o.baudRate = m_comboBaud->currentText().toInt();
    // Text that is not a number arrives as -1 and is passed to the checks below like any other
    // value.
    o.unitAddress = unsignedOf(m_editUnitAddress);
    o.autoConnect = m_checkAutoConnect->isChecked();
    o.useModem = m_checkDialUp->isChecked();
    o.phoneNumber = m_editPhoneNumber->text();
    o.modemResponseTime = m_spinResponseTime->value();
    o.modemInit = m_editInit->text();
    o.dialCommand = m_editDial->text();
    o.hangUpCommand = m_editHangUp->text();
    o.ctsRts = m_checkCtsRts->isChecked();
    o.dcd = m_checkCarrier->isChecked();
    o.useTcp = m_checkTcp->isChecked();
    o.tcpAddress = m_editIpAddress->text().trimmed();
    o.tcpResponseTimeout = m_spinTcpTimeout->value();
    o.testCount = unsignedOf(m_editTestCount);

    // A returned text is the reason for the refusal. Returning without accept keeps the dialog
    // open with the user's entries still in it.
    if (const std::optional<QString> refusal = CheckCommOptions(o)) {
        ui::messageBox(*refusal, ui::Icon::Warning);
        return;
    }
    m_options = o;
    accept();
}

// ------------------------------------------------- the frame's command

namespace {

// Production mode: the default setting file into the active view's document.
void loadDefaultSettingFile(CMainFrame& frame, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::log(QStringLiteral("<= Default setting file not opened: %1 (%2)").arg(path, file.errorString()), true);
        return;
    }
    // The file goes into a relay document that is already open; without one nothing is loaded.
    CKVZSetDoc* doc = KVZSetDocOf(frame.GetActiveDocument());
    if (!doc)
        return;
    // A file that cannot be read is logged and the error stops here, so OnCommOption still goes on
    // to save the settings.
    try {
        Archive ar(&file, Archive::Load);
        doc->Serialize(ar);
    } catch (const ArchiveError& e) {
        ui::log(QStringLiteral("<= Default setting file not read: %1 (%2)")
                    .arg(path, QString::fromStdString(e.what())),
                true);
        return;
    }
    // Reached after a complete load only. The rebind hint goes out to the views before the refresh
    // hint.
    doc->UpdateAllViews(CKVZSetDoc::kHintRebind);
    doc->UpdateAllViews(CKVZSetDoc::kHintRefresh);
}

} // namespace

void CMainFrame::OnCommOption()
{
    CKVZSetApp& app = theApp();
    CComportScadaDlg dlg(app, this);
    // Replaces the defaults the constructor put in with the values the application is using.
    dlg.SetOptions(CommOptionsFromApp(app));
    if (dlg.exec() != QDialog::Accepted)
        return;
    // Must come before the production block, which logs the port, rate, address and count as the
    // application now holds them, not as the dialog returned them.
    StoreCommOptions(app, dlg.Options());

    if (app.m_bProductionMode) {
        const LineSettings& line = app.Line();
        ui::log(QStringLiteral("설정 : Comm.Port= %1  Baud Rate = %2").arg(line.m_strPortName).arg(line.m_nBaudRate));
        ui::log(QStringLiteral("설정 : Address = %1   검사수량 = %2")
                    .arg(int(app.m_link.m_nUnitAddress))
                    .arg(app.m_nTestCount));
        ui::log(QStringLiteral("설정 : default Setting File Name = %1").arg(app.m_strDefaultSettingFile));
        // Loaded on each accepted dialog in production mode, even when the file was not changed,
        // so OK also resets the active document to the default file.
        if (!app.m_strDefaultSettingFile.isEmpty())
            loadDefaultSettingFile(*this, app.m_strDefaultSettingFile);
    }

    app.SaveSettings();
    // The current user's native settings, on Windows the registry. This value is written directly
    // after SaveSettings, and a cancelled dialog does not reach it.
    QSettings profile(QSettings::NativeFormat, QSettings::UserScope, CKVZSetApp::kProfileOrganization,
                      CKVZSetApp::kProfileApplication);
    profile.setValue("COMM/Enable", 1);
}

#pragma once

#include "appcore/CommOptions.h"

#include <QDialog>

class CKVZSetApp;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The communication-option dialog: serial line, dial-up modem, flow control,
// Modbus TCP and, for a logged-in setup manager in production mode, the
// production options. It works on its own copy of the values: SetOptions
// before exec, Options after OK. Only the default setting file goes to the
// application at once, when it is chosen.
class CComportScadaDlg : public QDialog {
    Q_OBJECT
public:
    // Lists the system's serial ports; the controls show the defaults.
    explicit CComportScadaDlg(CKVZSetApp& app, QWidget* parent = nullptr);

    // Fills the controls from the values and applies the enabling rules.
    void SetOptions(const CommOptions& options);
    const CommOptions& Options() const { return m_options; }

    // Takes the controls; a value the checks refuse is shown in a box and
    // the dialog stays open.
    void OnOK();
    // Makes path the application's default setting file and shows its name.
    void ChooseDefaultSettingFile(const QString& path);

    // Exclusive check boxes: the one clicked clears the other two.
    void OnDialUpClicked();
    void OnAutoConnectClicked();
    void OnTcpClicked();

    // Controls, for tests.
    QComboBox* m_comboPort;
    QComboBox* m_comboBaud;
    QLineEdit* m_editUnitAddress;
    QCheckBox* m_checkAutoConnect;
    QCheckBox* m_checkDialUp;
    QLineEdit* m_editPhoneNumber;
    QSpinBox* m_spinResponseTime;
    QLineEdit* m_editInit;
    QLineEdit* m_editDial;
    QLineEdit* m_editHangUp;
    QCheckBox* m_checkCtsRts;
    QCheckBox* m_checkCarrier;
    QCheckBox* m_checkTcp;
    QLineEdit* m_editIpAddress;
    QSpinBox* m_spinTcpTimeout;
    QGroupBox* m_groupProduction;
    QLineEdit* m_editTestCount;
    QGroupBox* m_groupDefaultFile;
    QLabel* m_labelDefaultFile;
    QPushButton* m_buttonChooseFile;

private:
    void ApplyEnablingRules();
    void CheckOnly(QCheckBox* keep);
    void OnChooseFile();

    CKVZSetApp& m_app;
    CommOptions m_options;
};

#pragma once

#include "settings/SheetLayout.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

// "Select....": which parts of a four-group relay's settings a write sends.
// OK asks for confirmation and ends the dialog only when some part is
// chosen; the caller reads the members after Accepted.
class CSelectSettingDlg : public QDialog {
    Q_OBJECT

public:
    // forWrite chooses the question (the write flow sets it).
    explicit CSelectSettingDlg(QWidget* parent = nullptr, bool forWrite = true);

    bool m_bSystem = true;
    bool m_bEasyLogic = false;
    bool m_bGroup[4] = {true, false, false, false};
    bool m_bAllGroups = false;
    bool m_bAllSystem = false;

    settings::WriteChoice Choice() const;

    QCheckBox* Box(int id) const;
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    void OnOK();

private:
    void DoDataExchange(bool save);
    void OnToggleAllGroups();
    void OnToggleAllSystem();

    bool m_bForWrite;
    QCheckBox* m_system;
    QCheckBox* m_easyLogic;
    QCheckBox* m_groups[4];
    QCheckBox* m_allSystem;
    QCheckBox* m_allGroups;
    QGroupBox* m_systemBox;
    QGroupBox* m_groupBox;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

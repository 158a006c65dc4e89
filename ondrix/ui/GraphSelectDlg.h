#pragma once

#include <QDialog>

class COndrixDoc;
class CGroupCheckListBox;
class QCheckBox;
class QRadioButton;

// "Graph Select": the analog and digital channels to show, primary or
// secondary values, and the user-configuration switch.
class CGraphSelectDlg : public QDialog {
    Q_OBJECT
public:
    CGraphSelectDlg(COndrixDoc* doc, QWidget* parent = nullptr);

    void OnInitDialog();
    void OnOK();
    void OnPrimary();
    void OnSecondary();

    CGroupCheckListBox* m_lstAnalog;
    CGroupCheckListBox* m_lstDigital;
    QRadioButton* m_primary;
    QRadioButton* m_secondary;
    QCheckBox* m_userConfig;
    bool m_bPrimary = false;
    bool m_bUserConfig = false;

protected:
    void showEvent(QShowEvent* event) override;

private:
    COndrixDoc* m_pDoc;
    bool m_initialised = false;
};

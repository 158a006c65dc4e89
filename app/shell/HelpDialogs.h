#pragma once

#include "common/Job.h"

#include <QDialog>
#include <QString>

class CKVZSetApp;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The setup manager's log-in. The caller sets m_bLoggedIn before DoModal and
// takes it back when the dialog ends with Accepted; "CANCEL" logs out and
// also ends with Accepted, Escape or the close box end with Rejected. The
// entry is checked on a worker thread: the dialog keeps painting and takes
// no second entry until the check is done.
class CPasswordDlg : public QDialog {
    Q_OBJECT

public:
    // storedPassword: the stored form (SetupPassword.h) the entry is checked against.
    explicit CPasswordDlg(const QString& storedPassword, QWidget* parent = nullptr);
    // Stops a check still running.
    ~CPasswordDlg() override;

    int DoModal();
    void OnInitDialog();
    void OnLogIn();
    void OnLogOut();

    QLineEdit* PasswordEdit() const { return m_pEdit; }
    // An entry is being checked.
    bool IsChecking() const { return m_check != nullptr; }

    bool m_bLoggedIn = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;

private:
    void OnCheckDone(bool match);
    void StopCheck();
    void SetChecking(bool on);

    JobPtr m_check;
    QString m_strStored;
    QLineEdit* m_pEdit = nullptr;
    QPushButton* m_pLogIn = nullptr;
    QPushButton* m_pLogOut = nullptr;
};

// The lines of "KVZSet RevisionHistory.txt" in programFolder, one row each.
class CRevisionHistoryDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kFileName = "KVZSet RevisionHistory.txt";

    explicit CRevisionHistoryDlg(const QString& programFolder, QWidget* parent = nullptr);

    // Rejected without showing when the file is missing.
    int DoModal();
    // Loads the file; false (after the box) when it does not exist.
    bool OnInitDialog();

    QTableWidget* List() const { return m_pList; }

private:
    QString m_strFolder;
    QTableWidget* m_pList = nullptr;
};

class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kVersion = "1.5.0";
    static constexpr const char* kReleaseDate = "2026-12-17";

    explicit CAboutDlg(const CKVZSetApp& app, QWidget* parent = nullptr);

    int DoModal();
    bool OnInitDialog();

private:
    const CKVZSetApp& m_app;
    QLabel* m_pVersionCaption = nullptr;
};

// The Help menu's commands on the application object.
void OnAppAbout(CKVZSetApp& app);
void OnRevisionHistory();
void OnFactorySetup(CKVZSetApp& app);
void InstallHelpCommands(CKVZSetApp& app);

#pragma once

#include <QDialog>
#include <QPointer>

class CKVZSetApp;
class CKVZSetView;
class QLabel;

// "Auto Job": runs the automatic write (/a) or read (/asup) on the setting
// view one second after it opens. The write then closes the main window;
// the read ends the dialog. The result goes to the application's exit status.
class CAutoDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDownloadTimer = 1;
    static constexpr int kUploadTimer = 2;

    CAutoDlg(CKVZSetView* view, CKVZSetApp& app, QWidget* parent = nullptr);

    bool OnInitDialog();
    void OnTimer(int timerId);
    void OnOK() { accept(); }

    QLabel* UpperText() const { return m_upper; }
    QLabel* LowerText() const { return m_lower; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QPointer<CKVZSetView> m_pView;
    CKVZSetApp& m_app;
    QLabel* m_upper;
    QLabel* m_lower;
    int m_nTimerId = 0;   // Qt's id of the running timer
    int m_nTimerKind = 0; // kDownloadTimer or kUploadTimer
};

// Closes the main window once the event loop runs, as File Exit does.
void CloseMainFrameLater();

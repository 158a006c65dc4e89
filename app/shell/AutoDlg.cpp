/*
 * Runs one unattended job from a dialog. The constructor picks the job from the application's
 * automatic-run flags and starts a timer of one second; its first tick stops it, runs the job on
 * the setting view and records the exit status. Both jobs end by accepting the dialog, but the
 * download also queues the closing of the main window.
 */
#include "app/shell/AutoDlg.h"

#include "appcore/CommandLine.h"
#include "appcore/KVZSetApp.h"
#include "app/shell/MainFrame.h"
#include "settings/ui/KVZSetView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QTimerEvent>
#include <QVBoxLayout>

CAutoDlg::CAutoDlg(CKVZSetView* view, CKVZSetApp& app, QWidget* parent)
    : QDialog(parent), m_pView(view), m_app(app), m_upper(new QLabel(this)), m_lower(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Auto Job"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto* texts = new QVBoxLayout;
    texts->addWidget(m_upper);
    texts->addWidget(m_lower);
    auto* button = new QPushButton(QStringLiteral("OK"), this);
    button->hide();
    connect(button, &QPushButton::clicked, this, &CAutoDlg::OnOK);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon);
    layout->addLayout(texts);
    OnInitDialog();
}

bool CAutoDlg::OnInitDialog()
{
    // The download is tested first, so it wins when both flags are set. With neither, the kind
    // stays 0 and no timer starts.
    if (m_app.m_autoRun.m_bAutoDownload) {
        m_upper->setText(QStringLiteral("Excute an auto downloading..."));
        m_lower->setText(QStringLiteral("When finished, will be shut down."));
        m_nTimerKind = kDownloadTimer;
    } else if (m_app.m_autoRun.m_bAutoUpload) {
        m_lower->setText(QStringLiteral("Excute an auto uploading..."));
        m_upper->setText(QString());
        m_nTimerKind = kUploadTimer;
    }
    if (m_nTimerKind != 0)
        m_nTimerId = startTimer(1000);
    return true;
}

void CAutoDlg::timerEvent(QTimerEvent* event)
{
    // Qt's timer id and the job kind are different numbers: the id is compared here, the kind is
    // passed on.
    if (event->timerId() == m_nTimerId && m_nTimerId != 0)
        OnTimer(m_nTimerKind);
    QDialog::timerEvent(event);
}

void CloseMainFrameLater()
{
    // Queued, so the window closes from the event loop and not inside the timer handler that asks
    // for it.
    if (CMainFrame* frame = GetMainFrame())
        QMetaObject::invokeMethod(frame, [frame] { frame->close(); }, Qt::QueuedConnection);
}

void CAutoDlg::OnTimer(int timerId)
{
    // Stopped before the job starts, so the job runs once however long it takes.
    killTimer(m_nTimerId);
    m_nTimerId = 0;
    // Read before the job: a link lost while it runs then counts as JobFailed, not as
    // NotConnected.
    const bool connected = m_app.m_link.m_bConnected;
    bool ok = false;
    if (timerId == kDownloadTimer) {
        // The view pointer turns null if the view is destroyed before the tick; the job then
        // counts as not done.
        ok = m_pView && m_pView->RunAutomaticJob();
        m_app.m_autoRun.m_nExitCode = ok          ? exitcode::Success
                                      : connected ? exitcode::JobFailed
                                                  : exitcode::NotConnected;
        QThread::msleep(200);
        // The program ends as after File Exit once the dialog is gone.
        CloseMainFrameLater();
        accept();
    } else if (timerId == kUploadTimer) {
        ok = m_pView && m_pView->RunAutomaticUpload();
        m_app.m_autoRun.m_nExitCode = ok          ? exitcode::Success
                                      : connected ? exitcode::JobFailed
                                                  : exitcode::NotConnected;
        OnOK();
    }
}

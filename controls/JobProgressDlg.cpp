#include "controls/JobProgressDlg.h"

#include "common/UserMessages.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

CJobProgressDlg::CJobProgressDlg(QWidget* parent) : QDialog(parent)
{
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    m_content = new QVBoxLayout;
    layout->addLayout(m_content);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    m_text = new QLabel(this);
    m_text->setMinimumWidth(280);
    layout->addWidget(m_text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_cancelButton = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::rejected, this, &CJobProgressDlg::reject);
    layout->addWidget(buttons);
}

CJobProgressDlg::~CJobProgressDlg()
{
    // Only reached early when the dialog never ran to its end.
    if (m_job && !m_job->IsFinished())
        m_job->Cancel();
}

void CJobProgressDlg::SetJob(JobPtr job, std::function<void(const JobPtr&)> start)
{
    m_job = std::move(job);
    m_start = std::move(start);
}

void CJobProgressDlg::SetText(const QString& text)
{
    m_text->setText(text);
}

int CJobProgressDlg::DoModal()
{
    return exec() == QDialog::Accepted ? ui::IdOk : ui::IdCancel;
}

void CJobProgressDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_bStarted)
        return;
    m_bStarted = true;
    Attach();
}

void CJobProgressDlg::Attach()
{
    if (m_make)
        m_job = m_make();
    if (!m_job) {
        QMetaObject::invokeMethod(this, [this] { FinishOnce(false); }, Qt::QueuedConnection);
        return;
    }
    // Reports queued faster than the window paints collapse into the latest:
    // one repaint per pass of the event loop, not one per report.
    connect(
        m_job.get(), &CJob::progress, this,
        [this](qint64 done, qint64 total, const QStringList& info) {
            m_latest = {done, total, info};
            if (!std::exchange(m_bProgressPending, true))
                QTimer::singleShot(0, this, [this] { ShowLatestProgress(); });
        },
        Qt::QueuedConnection);
    connect(m_job.get(), &CJob::finished, this, &CJobProgressDlg::FinishOnce, Qt::QueuedConnection);
    if (m_start)
        m_start(m_job);
    // A job that ended before the dialog listened.
    if (m_job->IsFinished())
        QMetaObject::invokeMethod(this, [this] { FinishOnce(m_job->Succeeded()); }, Qt::QueuedConnection);
}

void CJobProgressDlg::FinishOnce(bool ok)
{
    if (m_bFinished)
        return;
    m_bFinished = true;
    // What the job wrote is complete here (the queued signal alone does not
    // show that to a race checker).
    if (m_job)
        m_job->WaitFinished();
    ShowLatestProgress();
    OnJobFinished(ok);
}

void CJobProgressDlg::ShowLatestProgress()
{
    if (std::exchange(m_bProgressPending, false))
        OnJobProgress(m_latest.done, m_latest.total, m_latest.info);
}

void CJobProgressDlg::reject()
{
    OnCancel();
}

void CJobProgressDlg::closeEvent(QCloseEvent* event)
{
    OnCancel();
    event->ignore();
}

void CJobProgressDlg::OnCancel()
{
    if (m_job)
        m_job->Cancel();
    m_cancelButton->setEnabled(false);
}

void CJobProgressDlg::OnJobProgress(qint64 done, qint64 total, const QStringList&)
{
    if (total > 0) {
        m_progress->setRange(0, 100);
        m_progress->setValue(int(done * 100 / total));
    }
}

void CJobProgressDlg::OnJobFinished(bool ok)
{
    if (isVisible())
        done(ok ? QDialog::Accepted : QDialog::Rejected);
    else
        setResult(ok ? QDialog::Accepted : QDialog::Rejected);
}

namespace {

// Holds the user's input while the GUI thread waits for a job: clicks, keys
// and close requests reach only a modal box or dialog that opens meanwhile
// (a question of the job, the wait's own Cancel). Painting, timers and
// queued calls go on. Held input is dropped, not replayed after the wait.
class InputHold : public QObject {
public:
    InputHold() { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::Close:
            return !reachesModal(watched);
        default:
            return false;
        }
    }

private:
    static bool reachesModal(QObject* watched)
    {
        QWidget* top = QApplication::activePopupWidget();
        if (!top)
            top = QApplication::activeModalWidget();
        if (!top)
            return false;
        if (watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            return top == widget || top->isAncestorOf(widget);
        }
        // The window of a widget gets the event before the widget does.
        auto* window = qobject_cast<QWindow*>(watched);
        return window && window == top->windowHandle();
    }
};

} // namespace

void AwaitJobWithDialog(CJob& job, const QString& text, int delayMs)
{
    if (job.IsFinished())
        return;
    InputHold hold;
    QEventLoop loop;
    bool slow = false;
    QObject::connect(&job, &CJob::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        slow = true;
        loop.quit();
    });
    timer.start(delayMs);
    if (job.IsFinished())
        return;
    loop.exec();
    if (!slow || job.IsFinished())
        return;

    // The job is still on: a dialog over it lets the user cancel. The dialog
    // shares the job without owning it.
    CJobProgressDlg dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("KVZSet"));
    dialog.SetText(text);
    dialog.ProgressBar()->setRange(0, 0);
    dialog.SetJob(JobPtr(&job, [](CJob*) {}));
    dialog.exec();
}

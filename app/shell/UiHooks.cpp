#include "app/shell/UiHooks.h"

#include "controls/JobProgressDlg.h"
#include "appcore/KVZSetApp.h"
#include "appcore/MessageLog.h"
#include "framework/StringTable.h"
#include "comm/LinkPoller.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QThread>

#include <vector>

namespace {

QMessageBox::Icon qtIcon(ui::Icon icon)
{
    switch (icon) {
    case ui::Icon::Information: return QMessageBox::Information;
    case ui::Icon::Warning: return QMessageBox::Warning;
    case ui::Icon::Question: return QMessageBox::Question;
    case ui::Icon::Stop: return QMessageBox::Critical;
    case ui::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons qtButtons(ui::Buttons buttons)
{
    switch (buttons) {
    case ui::Buttons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case ui::Buttons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case ui::Buttons::YesNoCancel: return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case ui::Buttons::RetryCancel: return QMessageBox::Retry | QMessageBox::Cancel;
    case ui::Buttons::Ok: break;
    }
    return QMessageBox::Ok;
}

int answerOf(int button)
{
    switch (button) {
    case QMessageBox::Ok: return ui::IdOk;
    case QMessageBox::Yes: return ui::IdYes;
    case QMessageBox::No: return ui::IdNo;
    case QMessageBox::Retry: return ui::IdRetry;
    default: return ui::IdCancel;
    }
}

// A failure box while boxes are off leaves only its line.
bool suppressed(const QString& text, ui::Icon icon, ui::Buttons buttons)
{
    const CKVZSetApp* app = appInstance();
    if (!isFailureBox(icon, buttons) || !app || app->m_autoRun.m_bShowMessageBoxes)
        return false;
    LogText(text, true);
    return true;
}

int showOnGuiThread(const QString& text, ui::Icon icon, ui::Buttons buttons)
{
    if (suppressed(text, icon, buttons))
        return ui::IdOk;
    QMessageBox box(qtIcon(icon), QStringLiteral("KVZSet"), text, qtButtons(buttons),
                    QApplication::activeWindow());
    return answerOf(box.exec());
}

// Reports (boxes with only OK) that a job asks for while the GUI thread
// waits for it open once the job has ended and its wait has closed: never
// over a live Cancel, never before the result they report. GUI thread only.
struct DeferredBox {
    QString text;
    ui::Icon icon;
};
std::vector<std::vector<DeferredBox>*> g_awaiting;   // innermost wait last

void awaitThenReport(CJob& job)
{
    std::vector<DeferredBox> boxes;
    g_awaiting.push_back(&boxes);
    AwaitJobWithDialog(job, QStringLiteral("Waiting for the relay..."), kBusyDialogDelayMs);
    // The wait may close before the job ends: the job may ask for boxes
    // until it has.
    if (!job.IsFinished()) {
        QEventLoop loop;
        QObject::connect(&job, &CJob::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        if (!job.IsFinished())
            loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    g_awaiting.pop_back();
    for (const DeferredBox& b : boxes)
        showOnGuiThread(b.text, b.icon, ui::Buttons::Ok);
}

} // namespace

bool isFailureBox(ui::Icon icon, ui::Buttons buttons)
{
    return buttons == ui::Buttons::Ok && (icon == ui::Icon::Stop || icon == ui::Icon::Warning);
}

int showMessageBox(const QString& text, ui::Icon icon, ui::Buttons buttons)
{
    QCoreApplication* qapp = QCoreApplication::instance();
    if (!qapp || QThread::currentThread() == qapp->thread()) {
        // A job being waited for asks (its worker waits for this call): a
        // report waits for the end of the job; whether boxes are off is
        // decided now.
        if (buttons == ui::Buttons::Ok && IsServingWorkerCall() && !g_awaiting.empty()) {
            if (!suppressed(text, icon, buttons))
                g_awaiting.back()->push_back({text, icon});
            return ui::IdOk;
        }
        return showOnGuiThread(text, icon, buttons);
    }
    int answer = ui::IdCancel;
    QMetaObject::invokeMethod(
        qapp, [&] { answer = showOnGuiThread(text, icon, buttons); },
        Qt::BlockingQueuedConnection);
    return answer;
}

void installUiHooks()
{
    ui::Hooks h = ui::hooks();
    h.log = [](const QString& text, bool error) { LogText(text, error); };
    h.clearLog = [] { ClearLog(); };
    h.box = showMessageBox;
    h.text = [](int id) { return fw::stringText(id); };
    ui::setHooks(std::move(h));
    // Polls skip their tick while a modal box is up.
    CLinkPoller::SetModalCheck([] { return QApplication::activeModalWidget() != nullptr; });
    // A job that keeps the window waiting longer than this offers Cancel.
    SetJobWaiter(awaitThenReport);
}

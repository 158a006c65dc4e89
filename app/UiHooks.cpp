/*
 * Supplies the application's side of the ui hooks: logging, message boxes and text lookup. A box
 * request from any thread is carried over to the GUI thread, shown there with the Qt counterparts
 * of its icon and buttons, and its answer translated back to a ui id. installUiHooks also gives
 * the link poller its test for modal windows and the job code its way of waiting.
 */
#include "app/UiHooks.h"

#include "app/KVZSetApp.h"
#include "app/MessageLog.h"
#include "app/controls/JobProgressDlg.h"
#include "comm/LinkPoller.h"
#include "app/framework/StringTable.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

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
    // Cancel and every result without a case of its own count as a cancel.
    default: return ui::IdCancel;
    }
}

int showOnGuiThread(const QString& text, ui::Icon icon, ui::Buttons buttons)
{
    const CKVZSetApp* app = appInstance();
    // Only boxes with a lone OK button can be skipped, since their answer is known beforehand.
    // With m_bShowMessageBoxes off, a Stop box with OK is just logged, while a Stop box with
    // RetryCancel still appears.
    if (isFailureBox(icon, buttons) && app && !app->m_bShowMessageBoxes) {
        // The failure still leaves its line.
        LogText(text, true);
        return ui::IdOk;
    }
    QMessageBox box(qtIcon(icon), QStringLiteral("KVZSet"), text, qtButtons(buttons),
                    QApplication::activeWindow());
    return answerOf(box.exec());
}

} // namespace

bool isFailureBox(ui::Icon icon, ui::Buttons buttons)
{
    return buttons == ui::Buttons::Ok && (icon == ui::Icon::Stop || icon == ui::Icon::Warning);
}

int showMessageBox(const QString& text, ui::Icon icon, ui::Buttons buttons)
{
    QCoreApplication* qapp = QCoreApplication::instance();
    // On the GUI thread the call must be direct, because a blocking queued call to one's own
    // thread would deadlock.
    if (!qapp || QThread::currentThread() == qapp->thread())
        return showOnGuiThread(text, icon, buttons);
    int answer = ui::IdCancel;
    // Blocking keeps the locals captured by reference alive until the box is answered. The GUI
    // thread must not be waiting for the calling thread meanwhile, or neither can go on.
    QMetaObject::invokeMethod(
        qapp, [&] { answer = showOnGuiThread(text, icon, buttons); },
        Qt::BlockingQueuedConnection);
    return answer;
}

void installUiHooks()
{
    // Starts from the hooks already set, so members not assigned below keep their values.
    ui::Hooks h = ui::hooks();
    h.log = [](const QString& text, bool error) { LogText(text, error); };
    h.box = showMessageBox;
    h.text = [](int id) { return fw::stringText(id); };
    ui::setHooks(std::move(h));
    // Polls skip their tick while a modal box is up.
    CLinkPoller::SetModalCheck([] { return QApplication::activeModalWidget() != nullptr; });
    // A job that keeps the window waiting longer than this offers Cancel.
    SetJobWaiter([](CJob& job) {
        AwaitJobWithDialog(job, QStringLiteral("Waiting for the relay..."), kBusyDialogDelayMs);
    });
}

/*
 * Routes log lines, string-table texts and message boxes to one process-wide set of hooks kept
 * behind a mutex. Each call works on its own copy of the set, so a hook runs with the mutex
 * released and may itself call back in here. Where no hook is set, log lines and boxes go to
 * qDebug, and a box gets a fixed answer.
 */
#include "common/UserMessages.h"

#include "common/Job.h"

#include <QCoreApplication>
#include <QDebug>

#include <mutex>

namespace ui {
namespace {

std::mutex& hookMutex()
{
    // Built on first use, so a call made during another file's static initialisation already finds
    // it ready.
    static std::mutex m;
    return m;
}

Hooks& current()
{
    static Hooks h;
    return h;
}

} // namespace

void setHooks(Hooks h)
{
    std::lock_guard lock(hookMutex());
    current() = std::move(h);
}

Hooks hooks()
{
    std::lock_guard lock(hookMutex());
    return current();
}

void log(const QString& text, bool error)
{
    const Hooks h = hooks();
    if (h.log)
        h.log(text, error);
    else
        qDebug().noquote() << (error ? "[error] " : "") << text;
}

void clearLog()
{
    const Hooks h = hooks();
    if (h.clearLog)
        h.clearLog();
}

QString str(TextId t)
{
    if (t.id != 0) {
        const Hooks h = hooks();
        if (h.text) {
            QString text = h.text(t.id);
            if (!text.isEmpty())
                return text;
        }
    }
    return QString::fromUtf8(t.english);
}

int messageBox(const QString& text, Icon icon, Buttons buttons)
{
    const Hooks h = hooks();
    if (h.box) {
        // Boxes belong to the GUI thread; a worker waits for the answer.
        int answer = IdCancel;
        CallOnThreadOf(QCoreApplication::instance(), [&] { answer = h.box(text, icon, buttons); });
        return answer;
    }
    qDebug().noquote() << "[box] " << text;
    switch (buttons) {
    case Buttons::YesNo:
    case Buttons::YesNoCancel:
        return IdYes;
    default:
        return IdOk;
    }
}

} // namespace ui

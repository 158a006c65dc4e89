#include "appcore/MessageLog.h"

#include "framework/StringTable.h"
#include "common/Job.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"

#include <QThread>

namespace {

// Guards which log is active. LogText holds it while it queues a line, so the
// log cannot be destroyed under a worker; nothing waits for the GUI under it.
std::mutex& activeMutex()
{
    static std::mutex m;
    return m;
}

CMessageLog* g_active = nullptr;

} // namespace

CMessageLog::CMessageLog(QObject* parent) : QAbstractListModel(parent) {}

CMessageLog::~CMessageLog()
{
    deactivate();
}

void CMessageLog::deactivate()
{
    std::lock_guard lock(activeMutex());
    if (g_active == this)
        g_active = nullptr;
}

void CMessageLog::setActive(CMessageLog* log)
{
    std::lock_guard lock(activeMutex());
    g_active = log;
}

CMessageLog* CMessageLog::active()
{
    std::lock_guard lock(activeMutex());
    return g_active;
}

bool CMessageLog::onOwnThread() const
{
    return QThread::currentThread() == thread();
}

void CMessageLog::AddLine(const QString& text, bool isError)
{
    const int n = lineCount();
    if (n > m_nLineLimit) {
        beginRemoveRows({}, n - 1, n - 1);
        m_lines.pop_back();
        endRemoveRows();
    }
    if (isError)
        emit errorLine();
    beginInsertRows({}, 0, 0);
    m_lines.push_front({text, isError});
    endInsertRows();
}

void CMessageLog::DeleteAll()
{
    if (m_lines.empty())
        return;
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

void CMessageLog::apply(const Pending& p)
{
    if (p.clear)
        DeleteAll();
    else
        AddLine(p.text, p.error);
}

void CMessageLog::enqueue(Pending p)
{
    bool wake = false;
    {
        std::lock_guard lock(m_queueMutex);
        wake = m_queue.empty();
        m_queue.push_back(std::move(p));
    }
    // One posted drain per batch; it runs when the GUI thread is free.
    if (wake)
        PostToThreadOf(this, [this] { drain(); });
}

void CMessageLog::drain()
{
    std::vector<Pending> batch;
    {
        std::lock_guard lock(m_queueMutex);
        batch.swap(m_queue);
    }
    for (const Pending& p : batch)
        apply(p);
    if (!batch.empty())
        emit changed();
}

void CMessageLog::post(const QString& text, bool isError)
{
    submit(Pending{text, isError, false});
}

void CMessageLog::postClear()
{
    submit(Pending{{}, false, true});
}

void CMessageLog::submit(Pending p)
{
    if (!onOwnThread()) {
        enqueue(std::move(p));
        return;
    }
    // At once, so the line shows during a long exchange on the GUI thread.
    drain();
    apply(p);
    emit changed();
}

int CMessageLog::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : lineCount();
}

QVariant CMessageLog::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= lineCount() || index.column() != 0)
        return {};
    const Line& l = m_lines[size_t(index.row())];
    if (role == Qt::DisplayRole)
        return l.text;
    if (role == ErrorRole)
        return l.error;
    return {};
}

QVariant CMessageLog::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return ui::str(txt::ReportProgress);
    return {};
}

namespace {

template <class Post>
void toActiveLog(Post post)
{
    std::unique_lock lock(activeMutex());
    CMessageLog* log = g_active;
    if (!log)
        return;
    if (QThread::currentThread() == log->thread()) {
        // Only this thread destroys the log; the lock is not needed for the
        // change, and a slot that logs again must not find it taken.
        lock.unlock();
    }
    post(*log);
}

} // namespace

void LogText(const QString& text, bool isError)
{
    toActiveLog([&](CMessageLog& log) { log.post(text, isError); });
}

void LogStringId(int stringId, bool isError)
{
    LogText(fw::stringText(stringId), isError);
}

void ClearLog()
{
    toActiveLog([](CMessageLog& log) { log.postClear(); });
}

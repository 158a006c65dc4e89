/*
 * Moves one file between the relay and a local path as a job, with a modal dialog showing its
 * progress. The public constructors and Transfer overloads all lead to a private form with a
 * nullable link, which decides whether the job is posted to the link or started by itself. When
 * Transfer is called off the GUI thread the roles split: the dialog is posted to the GUI thread,
 * and the job it makes is handed back to run on the waiting caller. The job leaves its result in a
 * shared slot that OnJobFinished reads.
 */
#include "filetransfer/FileTransferDlg.h"

#include "comm/RelayLink.h"
#include "common/Numbers.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>

#include <condition_variable>
#include <mutex>

CFileTransferDlg::CFileTransferDlg(int direction, CRelayLink& link, QWidget* parent)
    : CFileTransferDlg(direction, link.Access(), &link, parent)
{
}

CFileTransferDlg::CFileTransferDlg(int direction, RelayAccess& access, QWidget* parent)
    : CFileTransferDlg(direction, access, nullptr, parent)
{
}

CFileTransferDlg::CFileTransferDlg(int direction, RelayAccess& access, CRelayLink* link, QWidget* parent)
    : CJobProgressDlg(parent), m_nDirection(direction), m_pAccess(&access), m_pLink(link)
{
    setWindowTitle(QStringLiteral("File Transfer"));
    // The first callable makes the job, the second sets it going. Transfer swaps in another pair
    // when it is called from a worker.
    SetJobFactory([this] { return MakeTransferJob(); },
                  [this](const JobPtr& job) {
                      if (m_pLink)
                          m_pLink->Post(job);
                      else
                          job->Start();
                  });
}

JobPtr CFileTransferDlg::MakeTransferJob()
{
    RelayAccess* access = m_pAccess;
    const int direction = m_nDirection;
    const QByteArray remote = m_strRemoteName.toLatin1();
    const QString local = m_strLocalName;
    const std::shared_ptr<FileTransferResult> outcome = m_outcome;
    CJob* outer = m_pOuterJob;
    // Captures local copies instead of the dialog, so the job does not reach into the dialog's
    // members from its own thread. The access and the outer job are plain pointers and have to
    // outlive the run.
    JobPtr job = MakeJob([=](CJob& j) {
        CModFile file(*access);
        // The outer job's cancel is passed on only from here, so it takes hold at the next
        // progress report and not at once.
        const auto progress = [&j, outer](std::int64_t transferred, std::int64_t size) {
            if (outer && outer->IsCancelled())
                j.Cancel();
            j.ReportProgress(transferred, size);
        };
        *outcome = file.Transfer(direction, remote, local, j.CancelFlag(), progress);
        return *outcome == FileTransferResult::Ok;
    });
    return job;
}

int CFileTransferDlg::Transfer(int direction, const QString& remote, const QString& local, CRelayLink& link,
                               QWidget* parent)
{
    return Transfer(direction, remote, local, link.Access(), &link, parent);
}

int CFileTransferDlg::Transfer(int direction, const QString& remote, const QString& local, RelayAccess& access,
                               QWidget* parent)
{
    return Transfer(direction, remote, local, access, nullptr, parent);
}

int CFileTransferDlg::Transfer(int direction, const QString& remote, const QString& local, RelayAccess& access,
                               CRelayLink* link, QWidget* parent)
{
    if (IsGuiThread()) {
        CFileTransferDlg dlg(direction, access, link, parent);
        dlg.m_strRemoteName = remote;
        dlg.m_strLocalName = local;
        return dlg.DoModal();
    }
    CJob* outer = CJob::Current();
    // A null outer job means there is no cancel to follow. One already cancelled ends the call
    // before a dialog appears.
    if (outer && outer->IsCancelled())
        return ui::IdCancel;
    // The dialog runs on the GUI thread and hands its job to this thread.
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        JobPtr job;
        bool closed = false;
        int answer = ui::IdCancel;
    };
    // Shared ownership, because the posted lambda still has to release the mutex after setting
    // closed, when this call may be about to return.
    const auto shared = std::make_shared<Shared>();
    RelayAccess* relay = &access;
    PostToThreadOf(
        QCoreApplication::instance(),
        [=] {
            CFileTransferDlg dlg(direction, *relay, link, parent);
            dlg.m_strRemoteName = remote;
            dlg.m_strLocalName = local;
            dlg.m_pOuterJob = outer;
            // Replaces the starter set by the constructor: the job is only published here, and the
            // waiting thread runs it.
            dlg.SetJobFactory([&dlg] { return dlg.MakeTransferJob(); },
                              [shared](const JobPtr& job) {
                                  std::lock_guard lock(shared->mutex);
                                  shared->job = job;
                                  shared->wake.notify_all();
                              });
            const int answer = dlg.DoModal();
            std::lock_guard lock(shared->mutex);
            shared->answer = answer;
            shared->closed = true;
            shared->wake.notify_all();
        });
    std::unique_lock lock(shared->mutex);
    // The condition tests state, so a notification sent before the wait begins is not lost.
    // Testing closed as well covers a dialog that ends without having started a job.
    shared->wake.wait(lock, [&] { return shared->job || shared->closed; });
    if (JobPtr job = shared->job; job && !shared->closed) {
        // Released while the file moves, so the GUI thread does not block on the mutex for the
        // length of the transfer.
        lock.unlock();
        job->Run();
        lock.lock();
    }
    // The end of the job is not the end of the dialog, which may still be showing a failure box;
    // the answer is valid only once closed is set.
    shared->wake.wait(lock, [&] { return shared->closed; });
    return shared->answer;
}

QString CFileTransferDlg::ProgressText(std::int64_t transferred, std::int64_t size)
{
    // Integer division rounds down: 248 of 249 gives 24800 / 249 = 99, so 100 appears only when
    // every byte is counted. A size of zero gives 0 instead of a division by zero.
    const long long percent = size > 0 ? transferred * 100 / size : 0;
    return num::format("%lld/%lld %s %lld%% %s...", (long long)transferred, (long long)size, "bytes", percent,
                       "transfered");
}

void CFileTransferDlg::OnJobProgress(qint64 done, qint64 total, const QStringList&)
{
    m_nDone = done;
    m_nTotal = total;
    TextLabel()->setText(ProgressText(done, total));
    ProgressBar()->setValue(total > 0 ? int(done * 100 / total) : 0);
}

void CFileTransferDlg::OnJobFinished(bool ok)
{
    // The slot starts as Cancelled, so a job that finishes without writing it counts as a cancel
    // and falls through to the default case with no box.
    m_result = *m_outcome;
    switch (m_result) {
    case FileTransferResult::LocalFileFailed:
        ui::messageBox(ui::str(txt::FailToOpenLocalFile), ui::Icon::Stop);
        break;
    case FileTransferResult::RemoteOpenFailed:
        ui::messageBox(ui::str(txt::FailToOpenRemoteFile), ui::Icon::Stop);
        break;
    case FileTransferResult::Failed:
        // The relay stopped early, sent more than it announced, or its size
        // could not be read: the file did not arrive whole. (A failed upload
        // is reported by its caller.)
        if (m_nDirection != CModFile::FromRelay)
            break;
        ui::log(QStringLiteral("%1: the transfer failed after %2 of %3 bytes.")
                    .arg(m_strRemoteName)
                    .arg(m_nDone)
                    .arg(m_nTotal),
                true);
        ui::messageBox(ui::str(txt::CommunicationError), ui::Icon::Stop);
        break;
    default:
        break;
    }
    CJobProgressDlg::OnJobFinished(ok && m_result == FileTransferResult::Ok);
}

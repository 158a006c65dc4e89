/*
 * Transfers one file to or from the relay as a cancellable job and shows its progress. The
 * constructor gives the base dialog a factory for the job and a way to start it. The job runs
 * CModFile::Transfer and leaves its detailed result in the shared m_outcome, which OnJobFinished
 * reads to choose the message before passing the end on to the base class.
 */
#include "app/filetransfer/FileTransferDlg.h"

#include "comm/RelayLink.h"
#include "common/Numbers.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"

#include <QLabel>
#include <QProgressBar>

CFileTransferDlg::CFileTransferDlg(int direction, QWidget* parent, RelayAccess* access)
    : CJobProgressDlg(parent), m_nDirection(direction), m_pAccess(access)
{
    setWindowTitle(QStringLiteral("File Transfer"));
    SetJobFactory([this] { return MakeTransferJob(); },
                  [this](const JobPtr& job) {
                      // The process-wide relay access belongs to the relay link.
                      CRelayLink* link = relayLink();
                      // The job goes to the link only if the caller gave no access of its own and
                      // a link exists; otherwise it is started directly.
                      if (!m_pAccess && link)
                          link->Post(job);
                      else
                          job->Start();
                  });
}

JobPtr CFileTransferDlg::MakeTransferJob()
{
    // The job works on copies and never reads the dialog's members. The shared outcome stays valid
    // for as long as the job holds it, but access is a plain pointer and must outlive the job.
    RelayAccess* access = m_pAccess;
    const int direction = m_nDirection;
    const QByteArray remote = m_strRemoteName.toLatin1();
    const QString local = m_strLocalName;
    const std::shared_ptr<FileTransferResult> outcome = m_outcome;
    JobPtr job = MakeJob([=](CJob& j) {
        CModFile file(access);
        const auto progress = [&j](std::int64_t transferred, std::int64_t size) {
            j.ReportProgress(transferred, size);
        };
        *outcome = file.Transfer(direction, remote, local, j.CancelFlag(), progress);
        return *outcome == FileTransferResult::Ok;
    });
    return job;
}

QString CFileTransferDlg::ProgressText(std::int64_t transferred, std::int64_t size)
{
    // Multiplying first keeps the integer division useful: 512 of 2048 gives 51200 / 2048 = 25. A
    // size of 0 shows 0 percent instead of dividing by zero.
    const long long percent = size > 0 ? transferred * 100 / size : 0;
    return num::format("%lld/%lld %s %lld%% %s...", (long long)transferred, (long long)size, "bytes", percent,
                       "transfered");
}

void CFileTransferDlg::OnJobProgress(qint64 done, qint64 total, const QStringList&)
{
    // Kept for the log line that OnJobFinished writes after a failed download.
    m_nDone = done;
    m_nTotal = total;
    TextLabel()->setText(ProgressText(done, total));
    ProgressBar()->setValue(total > 0 ? int(done * 100 / total) : 0);
}

void CFileTransferDlg::OnJobFinished(bool ok)
{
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
    // The base class hears of success only when both the job and the transfer result say so.
    CJobProgressDlg::OnJobFinished(ok && m_result == FileTransferResult::Ok);
}

#pragma once

#include "controls/JobProgressDlg.h"
#include "comm/ModFile.h"

#include <cstdint>
#include <memory>

class CRelayLink;
class RelayAccess;

// The modal "File Transfer" dialog: moves one relay file to or from a local
// file as a job and shows its progress. With a relay link the job runs on
// the link through its access; with an access alone, on a thread of its own.
// Cancel only asks the job to stop; the dialog ends once the job
// has finished, with IDOK when the whole file moved and IDCANCEL otherwise.
// A failure is reported here (a box and, for a broken transfer, a log line
// with the bytes moved); a cancel is not.
class CFileTransferDlg : public CJobProgressDlg {
    Q_OBJECT
public:
    // direction: CModFile::FromRelay (0) or CModFile::ToRelay (1).
    CFileTransferDlg(int direction, CRelayLink& link, QWidget* parent = nullptr);
    CFileTransferDlg(int direction, RelayAccess& access, QWidget* parent = nullptr);

    // Set by the caller before the dialog runs.
    QString m_strRemoteName;  // name on the relay (Latin-1 bytes on the wire)
    QString m_strLocalName;   // full path of the local file

    // Moves one file with the dialog on the screen; ui::IdOk when the whole
    // file moved. On the GUI thread this is DoModal. Inside a job (on the
    // relay link's thread) the file moves on that thread while the dialog
    // shows it on the GUI thread; the call returns once the dialog has
    // reported and closed. A cancel of that job cancels the transfer too.
    static int Transfer(int direction, const QString& remote, const QString& local, CRelayLink& link,
                        QWidget* parent = nullptr);
    static int Transfer(int direction, const QString& remote, const QString& local, RelayAccess& access,
                        QWidget* parent = nullptr);

    FileTransferResult Result() const { return m_result; }
    bool IsDone() const { return Job() && Job()->IsFinished(); }

    // "248/249 bytes 99% transfered..."
    static QString ProgressText(std::int64_t transferred, std::int64_t size);

protected:
    void OnJobProgress(qint64 done, qint64 total, const QStringList& info) override;
    void OnJobFinished(bool ok) override;

private:
    // link: the job runs on it; null: on a thread of its own.
    CFileTransferDlg(int direction, RelayAccess& access, CRelayLink* link, QWidget* parent);
    static int Transfer(int direction, const QString& remote, const QString& local, RelayAccess& access,
                        CRelayLink* link, QWidget* parent);
    JobPtr MakeTransferJob();

    int m_nDirection;
    RelayAccess* m_pAccess;
    CRelayLink* m_pLink;
    // The job whose thread runs the transfer (Transfer from a worker).
    CJob* m_pOuterJob = nullptr;
    std::shared_ptr<FileTransferResult> m_outcome = std::make_shared<FileTransferResult>(FileTransferResult::Cancelled);
    FileTransferResult m_result = FileTransferResult::Cancelled;
    qint64 m_nDone = 0;   // the last progress, for the failure line
    qint64 m_nTotal = 0;
};

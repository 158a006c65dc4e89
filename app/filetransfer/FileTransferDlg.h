#pragma once

#include "comm/ModFile.h"

#include <QDialog>

#include <atomic>
#include <cstdint>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;
class RelayAccess;

// The modal "File Transfer" dialog: moves one relay file to or from a local
// file on a worker thread and shows its progress. Cancel only asks the
// worker to stop; the dialog ends once the worker has finished, with IDOK
// when the whole file moved and IDCANCEL otherwise.
class CFileTransferDlg : public QDialog {
    Q_OBJECT
public:
    // direction: CModFile::FromRelay (0) or CModFile::ToRelay (1). access:
    // the relay access to use; null takes the process-wide one.
    explicit CFileTransferDlg(int direction, QWidget* parent = nullptr, RelayAccess* access = nullptr);
    ~CFileTransferDlg() override;

    // Set by the caller before the dialog runs.
    QString m_strRemoteName;  // name on the relay (Latin-1 bytes on the wire)
    QString m_strLocalName;   // full path of the local file

    // Runs the dialog; ui::IdOk or ui::IdCancel.
    int DoModal();
    FileTransferResult Result() const { return m_result; }
    bool IsDone() const { return m_bDone.load(); }

    // "248/249 bytes 99% transfered..."
    static QString ProgressText(std::int64_t transferred, std::int64_t size);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void OnInitDialog();
    void OnCancel();
    void TransferThread();
    void OnProgress(std::int64_t transferred, std::int64_t size);
    void OnFinished(FileTransferResult result);

    int m_nDirection;
    RelayAccess* m_pAccess;
    QLabel* m_text;
    QProgressBar* m_progress;
    QPushButton* m_cancelButton;
    std::atomic<bool> m_bCancel{false};
    std::atomic<bool> m_bDone{false};
    bool m_bStarted = false;
    FileTransferResult m_result = FileTransferResult::Cancelled;
    std::thread m_worker;
};

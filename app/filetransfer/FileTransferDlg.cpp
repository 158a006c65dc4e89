#include "app/filetransfer/FileTransferDlg.h"

#include "common/Numbers.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

CFileTransferDlg::CFileTransferDlg(int direction, QWidget* parent, RelayAccess* access)
    : QDialog(parent), m_nDirection(direction), m_pAccess(access)
{
    setWindowTitle(QStringLiteral("File Transfer"));
    setModal(true);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_text = new QLabel(this);
    m_text->setMinimumWidth(280);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_cancelButton = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::rejected, this, &CFileTransferDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_progress);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
}

CFileTransferDlg::~CFileTransferDlg()
{
    // Only reached early when the dialog never ran to its end.
    m_bCancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

int CFileTransferDlg::DoModal()
{
    return exec() == QDialog::Accepted ? ui::IdOk : ui::IdCancel;
}

QString CFileTransferDlg::ProgressText(std::int64_t transferred, std::int64_t size)
{
    const long long percent = size > 0 ? transferred * 100 / size : 0;
    return num::format("%lld/%lld %s %lld%% %s...", (long long)transferred, (long long)size, "bytes", percent,
                       "transfered");
}

void CFileTransferDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_bStarted) {
        m_bStarted = true;
        OnInitDialog();
    }
}

void CFileTransferDlg::OnInitDialog()
{
    m_progress->setRange(0, 100);
    m_bCancel = false;
    m_bDone = false;
    m_worker = std::thread([this] { TransferThread(); });
}

void CFileTransferDlg::reject()
{
    OnCancel();
}

void CFileTransferDlg::closeEvent(QCloseEvent* event)
{
    OnCancel();
    event->ignore();
}

void CFileTransferDlg::OnCancel()
{
    m_bCancel = true;
    m_cancelButton->setEnabled(false);
}

// Runs on the worker: touches no widget; progress and the end reach the
// dialog through queued calls.
void CFileTransferDlg::TransferThread()
{
    CModFile file(m_pAccess);
    const auto progress = [this](std::int64_t transferred, std::int64_t size) {
        QMetaObject::invokeMethod(
            this, [this, transferred, size] { OnProgress(transferred, size); }, Qt::QueuedConnection);
    };
    const FileTransferResult result =
        file.Transfer(m_nDirection, m_strRemoteName.toLatin1(), m_strLocalName, m_bCancel, progress);
    QMetaObject::invokeMethod(this, [this, result] { OnFinished(result); }, Qt::QueuedConnection);
}

void CFileTransferDlg::OnProgress(std::int64_t transferred, std::int64_t size)
{
    m_text->setText(ProgressText(transferred, size));
    m_progress->setValue(size > 0 ? int(transferred * 100 / size) : 0);
}

void CFileTransferDlg::OnFinished(FileTransferResult result)
{
    if (m_worker.joinable())
        m_worker.join();
    m_result = result;
    m_bDone = true;
    switch (result) {
    case FileTransferResult::LocalFileFailed:
        ui::messageBox(ui::str(txt::FailToOpenLocalFile), ui::Icon::Stop);
        break;
    case FileTransferResult::RemoteOpenFailed:
        ui::messageBox(ui::str(txt::FailToOpenRemoteFile), ui::Icon::Stop);
        break;
    default:
        break;
    }
    done(result == FileTransferResult::Ok ? QDialog::Accepted : QDialog::Rejected);
}

/*
 * Runs the port search on a worker thread behind a modal dialog. The first show event copies the
 * model and starts the worker, which posts progress and its result back as queued calls.
 * OnFinished then joins the thread, applies the result on the dialog's thread and ends exec().
 * Cancelling only raises m_bCancel, so the dialog stays up until the search returns.
 */
#include "app/AutoConnection.h"

#include "app/KVZSetApp.h"
#include "common/UserMessages.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAutoConnection::CAutoConnection(const QString& portName, int baud, QWidget* parent)
    : QDialog(parent), m_strPortName(portName), m_nBaudRate(baud)
{
    setWindowTitle(QStringLiteral("Auto Connection"));
    setModal(true);
    auto* title = new QLabel(QStringLiteral("Auto Connection ........ "), this);
    auto* wait = new QLabel(QStringLiteral("Please wait"), this);
    m_port = new QLabel(QStringLiteral("COM1"), this);
    m_port->setObjectName(QStringLiteral("Port"));
    m_port->setProperty("controlId", 2686);
    m_baud = new QLabel(QStringLiteral("19200"), this);
    m_baud->setObjectName(QStringLiteral("Baud"));
    m_baud->setProperty("controlId", 2404);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_cancelButton = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAutoConnection::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Port:"), m_port);
    form->addRow(QStringLiteral("Baud rate:"), m_baud);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(wait);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(260);
}

CAutoConnection::~CAutoConnection()
{
    // Only reached early when the dialog never ran to its end.
    m_bCancel = true;
    // The flag is set before the join so that the search can stop early. Destroying a std::thread
    // that is still joinable would end the program.
    if (m_worker.joinable())
        m_worker.join();
}

int CAutoConnection::DoModal()
{
    return exec() == QDialog::Accepted ? ui::IdOk : ui::IdCancel;
}

QString CAutoConnection::PortText() const
{
    return m_port->text();
}

QString CAutoConnection::BaudText() const
{
    return m_baud->text();
}

void CAutoConnection::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown more than once; a second start would assign over a running
    // std::thread, which ends the program.
    if (!m_bStarted) {
        m_bStarted = true;
        OnInitDialog();
    }
}

void CAutoConnection::OnInitDialog()
{
    m_bCancel = false;
    m_bDone = false;
    // The copy is made before the thread starts, and OnFinished uses m_model only after the join,
    // so the two threads never work on it at the same time.
    if (const CKVZSetApp* app = appInstance())
        m_model = *app;
    m_worker = std::thread([this] { AutoSearchThread(); });
}

void CAutoConnection::reject()
{
    // The Cancel button and the Escape key both end here. QDialog::reject is not called, because
    // it would close the dialog while the worker still runs.
    OnCancel();
}

void CAutoConnection::closeEvent(QCloseEvent* event)
{
    OnCancel();
    // Ignoring the event keeps the window open; done() in OnFinished ends the dialog.
    event->ignore();
}

void CAutoConnection::OnCancel()
{
    m_bCancel = true;
    m_cancelButton->setEnabled(false);
}

// Runs on the worker: touches no widget; progress and the end reach the
// dialog through queued calls.
void CAutoConnection::AutoSearchThread()
{
    const auto progress = [this](const QString& portName, int baud) {
        QMetaObject::invokeMethod(
            this, [this, portName, baud] { OnProgress(portName, baud); }, Qt::QueuedConnection);
    };
    PortSearchResult result;
    if (CKVZSetApp* app = appInstance())
        result = CAutoSearch::Run(*app, m_strPortName, m_nBaudRate, m_bCancel, progress, m_model);
    else
        result.outcome = PortSearchResult::NotFound;
    m_bDone = true;
    // The result is captured by value because the local is gone by the time the dialog's thread
    // runs the call.
    QMetaObject::invokeMethod(this, [this, result] { OnFinished(result); }, Qt::QueuedConnection);
}

void CAutoConnection::OnProgress(const QString& portName, int baud)
{
    m_port->setText(portName);
    m_baud->setText(QString::number(baud));
}

void CAutoConnection::OnFinished(const PortSearchResult& result)
{
    // Posting this call is the worker's last step, so the join waits only briefly.
    if (m_worker.joinable())
        m_worker.join();
    m_result = result;
    if (CKVZSetApp* app = appInstance())
        CAutoSearch::Apply(*app, result, m_model);
    // A search that found no relay fails like a cancelled one.
    done(result.outcome == PortSearchResult::Found ? QDialog::Accepted : QDialog::Rejected);
}

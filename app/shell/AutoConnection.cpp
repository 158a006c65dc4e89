/*
 * Shows a port search while it runs on the relay link and keeps its result. The dialog either
 * creates the search through a job factory or is handed one by its caller. In both cases progress
 * updates the two labels, and the finish handler copies the result before the base class ends the
 * job. Only a search of its own is applied to the application here.
 */
#include "app/shell/AutoConnection.h"

#include "appcore/KVZSetApp.h"

#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

CAutoConnection::CAutoConnection(const QString& portName, int baud, QWidget* parent)
    : CJobProgressDlg(parent), m_bOwnSearch(true), m_strPortName(portName), m_nBaudRate(baud)
{
    Build();
    SetJobFactory(
        [this]() -> JobPtr {
            CKVZSetApp* app = appInstance();
            if (!app)
                return nullptr;
            // Kept in a member because OnJobFinished reads the result and the model from it.
            // Without an application there is no search, and the null job is returned.
            m_search = app->Connection().MakePortSearch(m_strPortName, m_nBaudRate);
            return m_search->job;
        },
        [](const JobPtr& job) {
            if (CKVZSetApp* app = appInstance())
                app->m_link.Post(job);
        });
}

CAutoConnection::CAutoConnection(std::shared_ptr<CConnectionController::Search> search, const QString& portName,
                                 int baud, QWidget* parent)
    : CJobProgressDlg(parent), m_search(std::move(search)), m_strPortName(portName), m_nBaudRate(baud)
{
    Build();
    // m_bOwnSearch keeps its default of false here, so OnJobFinished leaves applying the result to
    // the caller. A null search gives a null job.
    SetJob(m_search ? m_search->job : nullptr, [](const JobPtr& job) {
        if (CKVZSetApp* app = appInstance())
            app->m_link.Post(job);  // nothing when it is on the link already
    });
}

void CAutoConnection::Build()
{
    setWindowTitle(QStringLiteral("Auto Connection"));
    ProgressBar()->hide();
    TextLabel()->hide();
    auto* title = new QLabel(QStringLiteral("Auto Connection ........ "), this);
    auto* wait = new QLabel(QStringLiteral("Please wait"), this);
    m_port = new QLabel(QStringLiteral("COM1"), this);
    m_port->setObjectName(QStringLiteral("Port"));
    m_port->setProperty("controlId", 2686);
    m_baud = new QLabel(QStringLiteral("19200"), this);
    m_baud->setObjectName(QStringLiteral("Baud"));
    m_baud->setProperty("controlId", 2404);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Port:"), m_port);
    form->addRow(QStringLiteral("Baud rate:"), m_baud);
    ContentLayout()->addWidget(title);
    ContentLayout()->addWidget(wait);
    ContentLayout()->addLayout(form);
    setMinimumWidth(260);
}

QString CAutoConnection::PortText() const
{
    return m_port->text();
}

QString CAutoConnection::BaudText() const
{
    return m_baud->text();
}

void CAutoConnection::OnJobProgress(qint64, qint64, const QStringList& info)
{
    // The list holds the port first and the rate second. A shorter one leaves the last pair on
    // display.
    if (info.size() >= 2) {
        m_port->setText(info[0]);
        m_baud->setText(info[1]);
    }
}

void CAutoConnection::OnJobFinished(bool ok)
{
    if (m_search)
        m_result = m_search->result;
    if (m_bOwnSearch && m_search) {
        // Applied before the base class is told, so the application already has the new connection
        // values when the dialog reports its end.
        if (CKVZSetApp* app = appInstance())
            CAutoSearch::Apply(*app, m_result, m_search->model);
    }
    // A search that found no relay fails like a cancelled one.
    CJobProgressDlg::OnJobFinished(ok && m_result.outcome == PortSearchResult::Found);
}

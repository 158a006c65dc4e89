#pragma once

#include "controls/JobProgressDlg.h"
#include "appcore/ConnectionController.h"

class QLabel;

// The modal "Auto Connection" dialog of connect, over the port-search job
// on the relay link: it shows the port and rate being tried. Cancel only
// asks the search to stop; the dialog ends once the job has finished, with
// IDOK when a relay answered and IDCANCEL otherwise.
class CAutoConnection : public CJobProgressDlg {
    Q_OBJECT
public:
    // Starts a search of its own when shown, and takes over what it found.
    CAutoConnection(const QString& portName, int baud, QWidget* parent = nullptr);
    // Shows a search already running; its caller takes over the result.
    CAutoConnection(std::shared_ptr<CConnectionController::Search> search, const QString& portName, int baud,
                    QWidget* parent = nullptr);

    const PortSearchResult& Result() const { return m_result; }
    QString PortText() const;
    QString BaudText() const;

protected:
    void OnJobProgress(qint64 done, qint64 total, const QStringList& info) override;
    void OnJobFinished(bool ok) override;

private:
    void Build();

    std::shared_ptr<CConnectionController::Search> m_search;
    bool m_bOwnSearch = false;
    QString m_strPortName;
    int m_nBaudRate;
    QLabel* m_port = nullptr;
    QLabel* m_baud = nullptr;
    PortSearchResult m_result;
};

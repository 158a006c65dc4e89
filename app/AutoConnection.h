#pragma once

#include "app/AutoPortSearch.h"
#include "model/ModelContext.h"

#include <QDialog>

#include <atomic>
#include <thread>

class QLabel;
class QPushButton;

// The modal "Auto Connection" dialog of connect: its worker opens candidate
// serial ports and asks each for the relay's device type until one answers.
// Cancel only asks the worker to stop; the dialog ends once the worker has
// finished, with IDOK when a relay answered and IDCANCEL otherwise.
class CAutoConnection : public QDialog {
    Q_OBJECT
public:
    CAutoConnection(const QString& portName, int baud, QWidget* parent = nullptr);
    ~CAutoConnection() override;

    // Runs the dialog; ui::IdOk or ui::IdCancel.
    int DoModal();
    const PortSearchResult& Result() const { return m_result; }
    QString PortText() const;
    QString BaudText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void OnInitDialog();
    void OnCancel();
    void AutoSearchThread();
    void OnProgress(const QString& portName, int baud);
    void OnFinished(const PortSearchResult& result);

    QString m_strPortName;
    int m_nBaudRate;
    QLabel* m_port;
    QLabel* m_baud;
    QPushButton* m_cancelButton;
    std::atomic<bool> m_bCancel{false};
    std::atomic<bool> m_bDone{false};
    bool m_bStarted = false;
    ModelContext m_model;  // the worker's copy of the model state
    PortSearchResult m_result;
    std::thread m_worker;
};

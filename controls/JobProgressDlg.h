#pragma once

#include "common/Job.h"

#include <QDialog>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The modal dialog over one job: a text, a progress bar and Cancel. Cancel
// only asks the job to stop; the dialog ends once the job has finished,
// accepted when it succeeded. The dialogs of long jobs (port search, file
// transfer, a relay that keeps the window waiting) are this one with their
// own labels.
class CJobProgressDlg : public QDialog {
    Q_OBJECT
public:
    // start runs when the dialog is first shown; none for a job already
    // posted (on the relay link, say).
    explicit CJobProgressDlg(QWidget* parent = nullptr);
    ~CJobProgressDlg() override;

    void SetJob(JobPtr job, std::function<void(const JobPtr&)> start = {});
    // The job is made when the dialog is first shown, then started by start
    // once the dialog listens to it, so no progress is missed.
    void SetJobFactory(std::function<JobPtr()> make, std::function<void(const JobPtr&)> start)
    {
        m_make = std::move(make);
        m_start = std::move(start);
    }
    const JobPtr& Job() const { return m_job; }
    void SetText(const QString& text);
    // Runs the dialog; ui::IdOk or ui::IdCancel.
    int DoModal();

    QLabel* TextLabel() const { return m_text; }
    QProgressBar* ProgressBar() const { return m_progress; }
    QPushButton* CancelButton() const { return m_cancelButton; }

protected:
    // Where a dialog adds its own widgets, above the text and the bar.
    QVBoxLayout* ContentLayout() const { return m_content; }
    virtual void OnJobProgress(qint64 done, qint64 total, const QStringList& info);
    virtual void OnJobFinished(bool ok);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void OnCancel();
    void Attach();
    void FinishOnce(bool ok);
    void ShowLatestProgress();

    JobPtr m_job;
    std::function<void(const JobPtr&)> m_start;
    std::function<JobPtr()> m_make;
    bool m_bStarted = false;
    bool m_bFinished = false;
    struct Progress {
        qint64 done = 0;
        qint64 total = 0;
        QStringList info;
    };
    Progress m_latest;
    bool m_bProgressPending = false;
    QVBoxLayout* m_content;
    QLabel* m_text;
    QProgressBar* m_progress;
    QPushButton* m_cancelButton;
};

// The program's way to wait for a job on the GUI thread: a local event loop
// with the user's input held (only a box or dialog the job opens meanwhile
// takes it); after delayMs a CJobProgressDlg with the text and Cancel comes
// up until the job ends.
void AwaitJobWithDialog(CJob& job, const QString& text, int delayMs);

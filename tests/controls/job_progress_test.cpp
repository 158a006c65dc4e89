#include "controls/JobProgressDlg.h"
#include "common/UserMessages.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

class CountingDlg : public CJobProgressDlg {
public:
    int calls = 0;
    qint64 lastDone = -1;
    qint64 lastTotal = -1;

protected:
    void OnJobProgress(qint64 done, qint64 total, const QStringList& info) override
    {
        ++calls;
        lastDone = done;
        lastTotal = total;
        CJobProgressDlg::OnJobProgress(done, total, info);
    }
};

} // namespace

// A worker that reports faster than the window paints costs one repaint per
// pass of the event loop, and the last report is always shown.
TEST(JobProgressDialog, ReportsQueuedBackToBackShowOnlyTheLatest)
{
    constexpr int kReports = 500;
    CountingDlg dlg;
    dlg.SetJobFactory(
        [] {
            return MakeJob([](CJob& job) {
                for (int i = 1; i <= kReports; ++i)
                    job.ReportProgress(i, kReports);
                QThread::msleep(100);
                return true;
            });
        },
        [](const JobPtr& job) { job->Start(); });
    EXPECT_EQ(dlg.DoModal(), ui::IdOk);
    EXPECT_GE(dlg.calls, 1);
    EXPECT_LT(dlg.calls, kReports / 10);
    EXPECT_EQ(dlg.lastDone, kReports);
    EXPECT_EQ(dlg.lastTotal, kReports);
}

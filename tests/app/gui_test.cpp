/*
 * Runs the real window classes with the program's own UI hooks installed. The AppGui fixture
 * redirects the settings to a temporary folder and restores the hooks afterwards. Log lines and
 * message boxes raised through ui:: calls, from the GUI thread or a worker, are followed to the
 * widgets or the log; BoxAnswerer presses the buttons, as an open box would otherwise block the
 * test. A last test checks the window size calculation alone.
 */
#include "appcore/KVZSetApp.h"
#include "appcore/MessageLog.h"
#include "app/shell/MainFrame.h"
#include "app/shell/MonitorListBar.h"
#include "app/shell/UiHooks.h"
#include "support/WaitFor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHeaderView>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using kvztest::waitFor;

// Grabs to $KVZ_SCREENSHOT_DIR when it is set, for a look by eye.
void keepScreenshot(QWidget& w, const char* name)
{
    // Without the variable nothing is written, so normal runs leave no files behind.
    const QByteArray dir = qgetenv("KVZ_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
}

// Answers every message box that opens with the given button and notes its text.
class BoxAnswerer {
public:
    // A modal box runs its own event loop, in which this timer keeps firing and finds the box
    // within about 5 ms. The box must offer the given button, because button() returns null for
    // one it lacks.
    explicit BoxAnswerer(QMessageBox::StandardButton button)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, button] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // The text is noted before the click, since the click ends the box.
                seen << box->text();
                box->button(button)->click();
            }
        });
        m_timer.start(5);
    }
    QStringList seen;

private:
    QTimer m_timer;
};

class AppGui : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Applies to QSettings objects created from now on, which keeps the tests away from the
        // user's own settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        // The hooks are shared by the whole process, so the old ones are kept for TearDown to put
        // back.
        m_saved = ui::hooks();
        installUiHooks();
    }
    void TearDown() override { ui::setHooks(m_saved); }

    QTemporaryDir m_dir;
    ui::Hooks m_saved;
    CKVZSetApp m_app;
};

} // namespace

TEST_F(AppGui, BarShowsLinesNewestFirst)
{
    {
        CMonitorListBar bar;
        bar.resize(800, 200);
        bar.show();
        EXPECT_EQ(bar.windowTitle(), "Monitor Bar");
        QTreeView* list = bar.list();
        EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal).toString(), "Report Progress");
        EXPECT_EQ(list->columnWidth(0), 700);

        ui::log("=> COMM. START");
        std::thread worker([] { ui::log("<= Serial Port initialize Fail.", true); });
        worker.join();
        // A line from a worker reaches the model only through the GUI thread, so join alone is not
        // enough; waitFor gives it time to arrive.
        ASSERT_TRUE(waitFor([&] { return list->model()->rowCount() == 2; }));
        bar.AddLine("Disconnected", false);

        const QAbstractItemModel* m = list->model();
        // Row 0 is the newest line, so the rows run against the order of the calls above.
        EXPECT_EQ(m->index(0, 0).data().toString(), "Disconnected");
        EXPECT_EQ(m->index(1, 0).data().toString(), "<= Serial Port initialize Fail.");
        EXPECT_EQ(m->index(2, 0).data().toString(), "=> COMM. START");
        EXPECT_FALSE(list->visualRect(m->index(2, 0)).isEmpty());
        keepScreenshot(bar, "kvz-monitor-bar.png");

        bar.DeleteAll();
        EXPECT_EQ(m->rowCount(), 0);
    }
    // The bar is gone: logging does nothing.
    EXPECT_EQ(CMessageLog::active(), nullptr);
    ui::log("after");
}

TEST_F(AppGui, MainWindowWithTheLogBar)
{
    m_app.CheckScreenSize();
    EXPECT_GT(m_app.m_nScreenWidth, 0);
    EXPECT_EQ(GetMainFrame(), nullptr);
    CMainFrame frame;
    // The frame is already known after construction, before it is shown, so the log lines that
    // follow can reach its bar.
    EXPECT_EQ(GetMainFrame(), &frame);
    frame.show();
    LogText("KVZSet Version 1.5.0");
    LogText("=> COMM. START");
    LogText("<= Serial Port initialize Fail.", true);
    EXPECT_EQ(frame.windowTitle(), "KVZSet");
    EXPECT_EQ(frame.dockWidgetArea(frame.m_wndMonitorBar), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(frame.m_wndMonitorBar->isVisible());
    EXPECT_EQ(frame.m_wndMonitorBar->log()->lineCount(), 3);
    EXPECT_GE(frame.width(), 1024);
    keepScreenshot(frame, "kvz-main-window.png");
}

TEST_F(AppGui, FailureBoxesFollowTheShowMessageBoxesFlag)
{
    // Cancel differs from the IdOk returned for a suppressed box, so the result tells whether a
    // box was really answered.
    BoxAnswerer answer(QMessageBox::Cancel);
    // No bar exists in this test, so a log of its own is made active to receive the failure text.
    CMessageLog log;
    CMessageLog* previous = CMessageLog::active();
    CMessageLog::setActive(&log);
    m_app.m_autoRun.m_bShowMessageBoxes = false;
    EXPECT_EQ(ui::messageBox("Not Connected", ui::Icon::Stop), ui::IdOk);
    EXPECT_TRUE(answer.seen.isEmpty());
    // The failure the box would have shown is logged instead.
    log.drain();
    // Counted after the drain, which takes over any line still queued.
    ASSERT_EQ(log.lineCount(), 1);
    EXPECT_EQ(log.line(0), "Not Connected");
    EXPECT_TRUE(log.isErrorLine(0));
    CMessageLog::setActive(previous);
    // Questions are always asked.
    EXPECT_EQ(ui::messageBox("Do you want to open the last saved file?", ui::Icon::Question,
                             ui::Buttons::OkCancel),
              ui::IdCancel);
    EXPECT_EQ(answer.seen, QStringList{"Do you want to open the last saved file?"});

    m_app.m_autoRun.m_bShowMessageBoxes = true;
    // With the flag set the same failure opens a box again, giving the second entry in seen.
    EXPECT_EQ(ui::messageBox("Not Connected", ui::Icon::Stop, ui::Buttons::OkCancel),
              ui::IdCancel);
    EXPECT_EQ(answer.seen.size(), 2);
}

TEST_F(AppGui, BoxFromAWorkerOpensOnTheGuiThread)
{
    BoxAnswerer answer(QMessageBox::Yes);
    std::atomic<int> result{0};
    std::atomic<bool> done{false};
    // The worker is held inside messageBox until the box is answered; done is set after the
    // result, so a reader that sees done also sees the result.
    std::thread worker([&] {
        result = ui::messageBox("Continue?", ui::Icon::Question, ui::Buttons::YesNo);
        done = true;
    });
    // The GUI thread must keep handling events here, as the box opens on it. Joining first would
    // leave both threads waiting for each other.
    const bool finished = waitFor([&] { return done.load(); });
    worker.join();
    // Asserted only after the join: leaving the test with a joinable std::thread would end the
    // process.
    ASSERT_TRUE(finished);
    EXPECT_EQ(result, ui::IdYes);
    EXPECT_EQ(answer.seen, QStringList{"Continue?"});
}

// The window fits the free area of common screens with its frame; a screen
// too low for 768 lowers the least height with it.
TEST(MainFrameSize, FitsTheScreensFreeArea)
{
    struct Case {
        QSize available, size, minimum;
    };
    // The frame takes 16 from the width and 40 from the height, and 1280 x 900 is the upper limit:
    // 1366 x 728 gives 1280 x 688. On 800 x 560 the width stays at the least 1024 although it does
    // not fit, while the height and its minimum both drop to 520.
    const Case cases[] = {
        {{1366, 728}, {1280, 688}, {1024, 688}},
        {{1920, 1040}, {1280, 900}, {1024, 768}},
        {{1280, 984}, {1264, 900}, {1024, 768}},
        {{800, 560}, {1024, 520}, {1024, 520}},
    };
    for (const Case& c : cases) {
        const FrameSize s = DefaultFrameSize(c.available);
        EXPECT_EQ(s.size, c.size) << c.available.width() << 'x' << c.available.height();
        EXPECT_EQ(s.minimum, c.minimum) << c.available.width() << 'x' << c.available.height();
    }
}

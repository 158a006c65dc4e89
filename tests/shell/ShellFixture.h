#pragma once

#include "appcore/AutoPortSearch.h"
#include "appcore/KVZSetApp.h"
#include "appcore/MessageLog.h"
#include "doctemplate/ChildFrame.h"
#include "doctemplate/DocTemplate.h"
#include "app/shell/AppCommands.h"
#include "app/shell/KVZSetDocument.h"
#include "app/shell/MainFrame.h"
#include "app/shell/MonitorListBar.h"
#include "app/shell/UiHooks.h"
#include "common/UserMessages.h"
#include "model/ModelContext.h"
#include "sim/SimLinks.h"
#include "sim/model/SimModelImage.h"
#include "support/UiRecorder.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMdiArea>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace shelltest {

using kvztest::waitFor;

// Grabs to $KVZ_SCREENSHOT_DIR when it is set, for a look by eye.
inline void keepScreenshot(QWidget& w, const char* name)
{
    const QByteArray dir = qgetenv("KVZ_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QCoreApplication::processEvents();
    w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

// One message box as the program asked for it.
using Box = UiRecorder::Box;

// The simulated relay of one model on a link of its own.
struct SimulatedRelay {
    explicit SimulatedRelay(int deviceCode, const std::string& firmware = "2.06")
    {
        identity.typeString = model::DeviceCodeToTypeString(deviceCode).toStdString();
        identity.firmware = firmware;
        sim::setUpModelRelay(relay, sim::contextOf(deviceCode, identity), identity);
    }
    sim::Identity identity;
    sim::SimRelay relay{1};
};

// The program as main() builds it: application object, document template,
// main window; message boxes answered by the test, log lines read from the bar.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        m_saved = ui::hooks();
        installUiHooks();
        // The program's log keeps its lines; the boxes are recorded.
        m_ui.emplace(UiRecorder::Log::RecordAndPassOn);

        m_app = std::make_unique<CKVZSetApp>();
        m_app->m_link.m_nUnitAddress = 1;
        m_app->Line().m_nTcpResponseTimeout = 300;
        m_app->Line().m_nBaudRate = 19200;
        m_template = CreateKVZSetDocTemplate(*m_app);
        SetKVZSetDocTemplate(m_template.get());
        InstallAppCommands(*m_app);
        m_frame = std::make_unique<CMainFrame>();
        m_frame->show();
        m_frame->UpdateToolbarState();
    }

    void TearDown() override
    {
        CAutoSearch::SetPortLister({});
        m_frame.reset();
        SetKVZSetDocTemplate(nullptr);
        m_template.reset();
        m_app.reset();
        m_ui.reset();
        ui::setHooks(m_saved);
    }

    void useTcp(const sim::SimTcpLink& link)
    {
        m_app->Line().m_bUseTcp = true;
        m_app->Line().m_strTcpAddress = QStringLiteral("127.0.0.1:%1").arg(link.port());
    }

    // Connects to the relay behind link; true once the Read that follows the
    // connection has succeeded.
    bool connectAndRead(const sim::SimTcpLink& link)
    {
        useTcp(link);
        m_frame->OnConnect();
        return waitFor([&] { return logged(QStringLiteral("Setting Read Success.")); });
    }

    // Log lines, oldest first.
    QStringList logLines() const
    {
        CMessageLog* log = m_frame->m_wndMonitorBar->log();
        log->drain();
        QStringList lines;
        for (int i = log->lineCount() - 1; i >= 0; --i)
            lines << log->line(i);
        return lines;
    }
    bool logged(const QString& line) const { return logLines().contains(line); }

    std::vector<Box> boxes() const { return m_ui->boxes(); }
    QStringList boxTexts() const { return m_ui->boxTexts(); }
    // How the boxes are answered from now on.
    void answerBoxes(int id) { m_ui->answer(id); }
    void clearRecords()
    {
        m_ui->clear();
        ClearLog();
        m_frame->m_wndMonitorBar->log()->drain();
    }

    CKVZSetDoc* document() const
    {
        return KVZSetDocOf(m_template->GetOnlyDocument());
    }
    std::vector<CChildFrame*> childFrames() const
    {
        std::vector<CChildFrame*> frames;
        for (QMdiSubWindow* w : m_frame->MdiArea()->subWindowList()) {
            if (auto* f = qobject_cast<CChildFrame*>(w))
                frames.push_back(f);
        }
        return frames;
    }

    QTemporaryDir m_dir;
    ui::Hooks m_saved;
    std::optional<UiRecorder> m_ui;
    std::unique_ptr<CKVZSetApp> m_app;
    std::unique_ptr<CSDIMVDocTemplate> m_template;
    std::unique_ptr<CMainFrame> m_frame;
};

} // namespace shelltest

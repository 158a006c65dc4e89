/*
 * Starts the application: it builds the document template and the main frame, applies the command
 * line, opens or creates a document and runs an automatic job if one was asked for. The steps
 * depend on each other: the template is registered before the frame is made, and the log is echoed
 * before the arguments are parsed. Each early return leaves its reason in m_autoRun.m_nExitCode.
 * The Shell struct owns template and frame and fixes the order in which they go.
 */
#include "appcore/CommandLine.h"
#include "appcore/KVZSetApp.h"
#include "appcore/MessageLog.h"
#include "doctemplate/ChildFrame.h"
#include "doctemplate/DocTemplate.h"
#include "framework/CommandIds.h"
#include "app/shell/AppCommands.h"
#include "app/shell/AutoDlg.h"
#include "app/shell/FileCommands.h"
#include "app/shell/KVZSetDocument.h"
#include "app/shell/MainFrame.h"
#include "app/shell/MonitorListBar.h"
#include "common/UserMessages.h"
#include "factory/ui/FactoryViews.h"
#include "monitor/ui/KVZMonitorView.h"
#include "records/ui/RecordViews.h"
#include "settings/ui/protect/CopySettingCommand.h"
#include "settings/ui/KVZSetView.h"
#include "settings/ui/SettingViewClass.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>

#include <cstdio>

struct CKVZSetApp::Shell {
    std::unique_ptr<CSDIMVDocTemplate> docTemplate;
    std::unique_ptr<CMainFrame> frame;

    ~Shell()
    {
        // The frame goes first, while the template and its global pointer are still there for the
        // windows being destroyed. By member order alone the frame would also go first, but only
        // after the global pointer had been cleared.
        frame.reset();
        // Only this template's own registration is withdrawn; a different one set in the meantime
        // stays.
        if (KVZSetDocTemplate() == docTemplate.get())
            SetKVZSetDocTemplate(nullptr);
    }
};

namespace {

// Log lines also go to standard error, so a script sees how a run went.
void EchoLog(CMessageLog& log)
{
    QObject::connect(&log, &QAbstractItemModel::rowsInserted, &log,
                     [&log](const QModelIndex&, int first, int last) {
                         // Rows inserted together are written from the last to the first: an
                         // insertion of rows 0 to 2 comes out as 2, 1, 0.
                         for (int row = last; row >= first; --row) {
                             const QByteArray line = log.line(row).toLocal8Bit();
                             std::fprintf(stderr, "%s\n", line.constData());
                         }
                         std::fflush(stderr);
                     });
}

// The active child frame's setting view, else the one open in another frame.
CKVZSetView* SettingViewOf(CMainFrame& frame)
{
    // An active window showing some other view does not end the search; the loop then takes the
    // first window whose active view is a setting view.
    if (CChildFrame* child = frame.MDIGetActive())
        if (auto* view = dynamic_cast<CKVZSetView*>(child->GetActiveView()))
            return view;
    for (QMdiSubWindow* w : frame.MdiArea()->subWindowList())
        if (auto* child = qobject_cast<CChildFrame*>(w))
            if (auto* view = dynamic_cast<CKVZSetView*>(child->GetActiveView()))
                return view;
    return nullptr;
}

} // namespace

bool CKVZSetApp::InitInstance(const QStringList& arguments)
{
    AutoRunSwitches& run = m_autoRun;
    // Set to failure up front, so a return before the frame is shown reports StartFailed unless a
    // more exact code has been set.
    run.m_nExitCode = exitcode::StartFailed;
    LoadSettings();

    // Shell is defined in this source file, so the pointer carries a deleter made here, where the
    // destructor is known.
    m_pShell = std::unique_ptr<Shell, void (*)(Shell*)>(new Shell, [](Shell* s) { delete s; });
    Shell& shell = *m_pShell;
    shell.docTemplate = CreateKVZSetDocTemplate(*this);
    // Must come before the frame is made: CMainFrame's constructor fetches the template through
    // this global to give it the MDI area.
    SetKVZSetDocTemplate(shell.docTemplate.get());
    shell.docTemplate->SetViewClass(cmd::SettingView, SettingViewClass(*shell.docTemplate, Context()));
    shell.docTemplate->SetViewClass(cmd::MonitorView, MonitorViewClass(*shell.docTemplate, Context()));
    InstallRecordViews(*shell.docTemplate, Context());
    factory::InstallFactoryViews(*shell.docTemplate, Context());
    InstallAppCommands(*this);
    CheckScreenSize();

    shell.frame = std::make_unique<CMainFrame>();
    CMainFrame& frame = *shell.frame;
    // The document is looked up each time the command runs: the active window's, else the only
    // open one, else null.
    InstallCopySettingCommand(*this, [this, &frame] {
        if (CKVZSetDoc* doc = KVZSetDocOf(frame.GetActiveDocument()))
            return doc;
        return m_pShell->docTemplate ? KVZSetDocOf(m_pShell->docTemplate->GetOnlyDocument()) : nullptr;
    }, &frame);
    // From here on log lines reach standard error, including the refusals of the command line
    // below.
    EchoLog(*frame.m_wndMonitorBar->log());

    CMyCommandLineInfo cmdInfo(run);
    cmdInfo.ParseCommandLine(arguments);
    if (!cmdInfo.m_strRefusedIni.isEmpty()) {
        LogText(QStringLiteral("INI file name refused (a file name in the program folder is expected): %1")
                    .arg(cmdInfo.m_strRefusedIni),
                true);
        return false;
    }
    if (run.m_bAutoDownload && cmdInfo.m_strFileName.isEmpty()) {
        // Nothing to write: a new document would send its defaults.
        LogText(QStringLiteral("No setting file given to write."), true);
        return false;
    }
    if (!cmdInfo.m_strFileName.isEmpty()) {
        const QString path = CommandLineDocumentPath(cmdInfo.m_strFileName, run.m_bAutoDownload,
                                                     QCoreApplication::applicationDirPath());
        // The frame is still hidden here, so a file that fails to open ends the start before the
        // main window appears.
        if (!CMyDocManager(*this).OpenDocumentFile(path)) {
            run.m_nExitCode = exitcode::OpenFailed;
            return false;
        }
    }
    if (run.m_bImportManagerSettings)
        ImportManagerSettings();

    int major = 0;
    int minor = 0;
    if (!ReadWindowsVersion(&major, &minor))
        ui::messageBox(QStringLiteral("Window Version Read Failed!"), ui::Icon::Warning);
    m_nWinVerMajor = major;
    m_nWinVerMinor = minor;

    frame.show();
    LogText(QStringLiteral("KVZSet Version 1.5.0"));
    run.m_nExitCode = exitcode::Success;

    const bool job = run.m_bAutoDownload || run.m_bAutoUpload || run.m_bAutoEvent || run.m_bAutoWaveform;
    // With no file, no job and no connection asked for, the program starts on a new document and
    // is done.
    if (cmdInfo.m_strFileName.isEmpty() && !job && !run.m_bConnectAtStart) {
        NewKVZSetDocument(*this);
        frame.UpdateToolbarState();
        return true;
    }

    {
        // The block ends the QSettings object, which writes the value out before the INI is read
        // and the connection is made.
        QSettings profile;
        profile.setValue("COMM/IP", Line().m_strTcpAddress);
    }
    // A file opened alone (as from a double click) takes nothing from the INI.
    if (job && !run.m_bConnectAtStart)
        ReadSettingIni();
    if (!job && !run.m_bConnectAtStart) {
        frame.UpdateToolbarState();
        return true;
    }

    // Reached with an automatic job or with m_bConnectAtStart; a file opened alone has returned
    // above.
    frame.OnConnect();
    // Only download and upload use the job dialog, and they need a setting view to work on. Event
    // and waveform runs go straight past this block.
    if (run.m_bAutoDownload || run.m_bAutoUpload) {
        CKVZSetView* view = SettingViewOf(frame);
        if (view) {
            CAutoDlg dlg(view, *this, &frame);
            dlg.exec();
        } else {
            // No setting view: the job cannot run.
            run.m_nExitCode = m_link.m_bConnected ? exitcode::JobFailed : exitcode::NotConnected;
            // Only a download asks for the main window to be closed here; an upload without a
            // setting view leaves it open.
            if (run.m_bAutoDownload)
                CloseMainFrameLater();
        }
    }
    ExitInstance();
    return true;
}

/*
 * Builds the document first and the main frame on top of it, then opens one record if the start
 * arguments ask for it. The document is owned here and lent to the frame as a raw pointer, which
 * fixes the order of creation and destruction. A handed-over record goes straight to the view's
 * load and rebuild calls, after its stored preferences have been cleared.
 */
#include "ondrix/ui/OndrixApp.h"

#include "common/UserMessages.h"
#include "ondrix/core/HandOver.h"
#include "ondrix/ui/MainFrm.h"
#include "ondrix/ui/OndrixDoc.h"
#include "ondrix/ui/OndrixView.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>

COndrixApp::COndrixApp()
{
    // Qt knows the executable's folder only once an application object exists; without one the
    // folder stays empty until the caller sets it.
    if (QCoreApplication::instance())
        m_strProgramFolder = QCoreApplication::applicationDirPath();
}

COndrixApp::~COndrixApp()
{
    // The program ends: the shown record keeps its preferences.
    if (m_pDocument && m_pDocument->m_bRecordShown)
        m_pDocument->WritePreferences();
    // The frame goes first because it was built on a raw pointer to the document.
    m_pMainFrame.reset();
    m_pDocument.reset();
}

bool COndrixApp::InitInstance(const QStringList& arguments)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Zentrova"));
    QCoreApplication::setApplicationName(QStringLiteral("Ondrix"));

    m_pDocument = std::make_unique<COndrixDoc>();
    m_pDocument->m_strProgramFolder = m_strProgramFolder;
    m_pDocument->m_strSystemFolder = m_strProgramFolder;
    // Qt derives this location from the organization and application names, so both must be set
    // before the call.
    if (m_strConfigFolder.isEmpty())
        m_strConfigFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    m_pDocument->m_strConfigFolder = m_strConfigFolder;
    m_pDocument->OnNewDocument();
    m_pMainFrame = std::make_unique<CMainFrame>(m_pDocument.get());
    m_pMainFrame->SetCommandHandler(ID_APP_ABOUT, [this] { OnAppAbout(); });
    m_pMainFrame->SetCommandHandler(ID_REVISION_HISTORY, [this] { OnRevisionHistory(); });
    m_pMainFrame->UpdateCommandUI();
    m_pMainFrame->resize(1280, 800);
    m_pMainFrame->showMaximized();

    if (arguments.isEmpty())
        return true;
    const ondrix::StartRecord start = ondrix::RecordAtStart(arguments, m_strProgramFolder);
    // No path and no error means there is nothing to open. Either way the start succeeds, with an
    // empty program.
    if (start.path.isEmpty()) {
        if (!start.error.isEmpty())
            ui::messageBox(start.error, ui::Icon::Warning);
        return true;
    }
    // A handed-over record starts with default preferences; a .hdr file that
    // Ondrix did not write is the record's own header and stays.
    m_pDocument->m_strPrefPath = m_pDocument->PreferencePathFor(start.path);
    if (m_pDocument->m_strPrefPath.endsWith(QStringLiteral(".hdr")))
        ondrix::RemoveOwnPreferenceFile(m_pDocument->m_strPrefPath);
    else
        QFile::remove(m_pDocument->m_strPrefPath);
    COndrixView* view = m_pMainFrame->GetView();
    if (view->LoadRecord(start.path))
        view->RebuildCharts(true);
    m_pMainFrame->UpdateCommandUI();
    return true;
}

void COndrixApp::OnAppAbout()
{
    CAboutDlg dlg(m_pMainFrame.get());
    dlg.exec();
}

void COndrixApp::OnRevisionHistory()
{
    CRevisionHistoryDlg dlg(m_strProgramFolder, m_pMainFrame.get());
    if (dlg.OnInitDialog())
        dlg.exec();
}

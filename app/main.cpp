/*
 * Sets the application up, runs the event loop, shuts down and picks the exit status to return.
 */
#include "appcore/KVZSetApp.h"
#include "app/shell/UiHooks.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QCoreApplication::setOrganizationName(CKVZSetApp::kProfileOrganization);
    QCoreApplication::setApplicationName(CKVZSetApp::kProfileApplication);
    QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0"));

    CKVZSetApp app;
    installUiHooks();
    if (!app.InitInstance(QCoreApplication::arguments().mid(1)))
        return app.m_autoRun.m_nExitCode;
    const int code = qapp.exec();
    app.ExitInstance();
    // An error code from the event loop wins over the automatic run's status.
    return code != 0 ? code : app.m_autoRun.m_nExitCode;
}

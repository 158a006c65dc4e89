#include "app/AppCommands.h"
#include "app/KVZSetApp.h"
#include "app/doctemplate/DocTemplate.h"
#include "app/MainFrame.h"
#include "app/MessageLog.h"
#include "app/UiHooks.h"
#include "app/framework/CommandIds.h"
#include "settings/ui/SettingViewClass.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QCoreApplication::setOrganizationName(CKVZSetApp::kProfileOrganization);
    QCoreApplication::setApplicationName(CKVZSetApp::kProfileApplication);
    QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0"));

    CKVZSetApp app;
    installUiHooks();
    app.LoadSettings();
    const std::unique_ptr<CSDIMVDocTemplate> docTemplate = CreateKVZSetDocTemplate(app);
    SetKVZSetDocTemplate(docTemplate.get());
    docTemplate->SetViewClass(cmd::SettingView, SettingViewClass(*docTemplate, app));
    InstallAppCommands(app);
    app.CheckScreenSize();

    CMainFrame frame;
    int major = 0;
    int minor = 0;
    if (!CKVZSetApp::ReadWindowsVersion(&major, &minor))
        ui::messageBox(QStringLiteral("Window Version Read Failed!"), ui::Icon::Warning);
    app.m_nWinVerMajor = major;
    app.m_nWinVerMinor = minor;
    frame.show();
    frame.UpdateToolbarState();
    LogText(QStringLiteral("KVZSet Version 1.5.0"));

    const int code = qapp.exec();
    app.ExitInstance();
    SetKVZSetDocTemplate(nullptr);
    return code;
}

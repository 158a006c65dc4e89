// The language commands of the application object.

#include "appcore/KVZSetApp.h"
#include "framework/StringTable.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"

#include <QCoreApplication>
#include <QMetaObject>

void CKVZSetApp::OnLanguageEnglish()
{
    if (m_nLanguage == 0)
        return;
    // Set before the load, because LoadLanguageResources picks the file by this field.
    m_nLanguage = 0;
    LoadLanguageResources();
}

void CKVZSetApp::OnLanguageTurkish()
{
    if (m_nLanguage == 1)
        return;
    m_nLanguage = 1;
    LoadLanguageResources();
}

bool CKVZSetApp::LoadLanguageResources()
{
    const QString folder =
        m_strResourceFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_strResourceFolder;
    if (!fw::loadLanguageFile(fw::languageFilePath(folder, m_nLanguage))) {
        // Any answer ends the program; the settings are stored on the way out.
        ui::messageBox(ui::str(txt::ResourceInitFail), ui::Icon::None, ui::Buttons::YesNoCancel);
        // Queued so that the event loop carries out the quit; a direct call made before the loop
        // runs would have no effect.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }
    // Reached only after a successful load, so the window takes the new texts. The hook is empty
    // until SetFrameHooks supplies one, and calling an empty std::function throws.
    if (m_frameHooks.reloadResources)
        m_frameHooks.reloadResources();
    return true;
}

#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class CMainFrame;
class COndrixDoc;

// The program object: start-up, the record handed over at start and the
// Help commands.
class COndrixApp {
public:
    COndrixApp();
    ~COndrixApp();

    // Creates the document, the frame and its views, shows the frame and
    // opens the record the arguments (without the program name) ask for.
    bool InitInstance(const QStringList& arguments);

    void OnAppAbout();
    void OnRevisionHistory();

    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    COndrixDoc* GetDocument() const { return m_pDocument.get(); }

    // Folder of "datfile.ini", "SetUserConfig.ini" and the revision history;
    // the executable's folder unless set before InitInstance.
    QString m_strProgramFolder;
    // Folder of the files Ondrix writes ("SetUserConfig.ini", preferences of
    // records with a header file of their own); the user's configuration
    // folder unless set before InitInstance.
    QString m_strConfigFolder;

private:
    std::unique_ptr<COndrixDoc> m_pDocument;
    std::unique_ptr<CMainFrame> m_pMainFrame;
};

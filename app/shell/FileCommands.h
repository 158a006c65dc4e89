#pragma once

#include <QString>

#include <functional>

class CKVZSetApp;
class CKVZSetDoc;
class CKVZSetDocument;
class CTemplateDocument;

// What a file dialog is asked for.
struct FileDialogRequest {
    bool save = false;     // Save As; otherwise Open
    QString title;
    QString suggested;     // the proposed name (Save As)
    QString filter;        // Qt filter text
    QString defaultSuffix; // added to a name typed without one (Save As)
};
// Answers a file dialog with a path, or an empty string for Cancel. While a
// hook is set it replaces the dialog (tests run without a native one).
using FileDialogHook = std::function<QString(const FileDialogRequest&)>;
void SetFileDialogHook(FileDialogHook hook);

// The filter of the setting-file dialogs, from the document string.
QString SettingFileFilter();

// Opens setting files for the application: the name as the command line or
// the recent-file list gives it, the already-open question, the question
// before a modified document is replaced, and the automatic language.
class CMyDocManager {
public:
    explicit CMyDocManager(CKVZSetApp& app) : m_app(app) {}

    // The opened document, the open one when the user keeps it, or null.
    // A leading quote is skipped and the name is cut at its last quote;
    // during an automatic download a relative name is taken from the
    // program's folder.
    CTemplateDocument* OpenDocumentFile(const QString& name);

    // File New, File Open and the recent-file commands.
    void OnFileNew();
    void OnFileOpen();
    void OnOpenRecentFile(int index);

    // Save and Save As of a document; false when nothing was written.
    bool OnFileSave(CKVZSetDocument& doc);
    bool OnFileSaveAs(CKVZSetDocument& doc);

    // Asks "Save changes to ...?" when the document is modified: Yes saves
    // it, Cancel keeps it (false); No lets it go unsaved.
    bool SaveModified(CTemplateDocument& doc);
    // The same for the open document, if any.
    bool SaveAllModified();

private:
    bool DoSave(CKVZSetDocument& doc, bool askName);

    CKVZSetApp& m_app;
};

// The report command: asks for a text file and writes the setting report
// of the document to it; Cancel writes nothing.
void OnReport(const CKVZSetDoc& doc);

// File New, Open and the recent files on the application; Save, Save As
// and Report on the document.
void InstallFileCommands(CKVZSetApp& app);
void InstallDocumentFileCommands(CKVZSetApp& app, CKVZSetDocument& doc);

/*
 * Carries out New, Open, recent files, Save, Save As and the text report. Command handlers build a
 * short-lived CMyDocManager over the application; file names come from askFileName, where an empty
 * answer means cancel. Opening cleans and resolves the name, settles unsaved changes and then
 * hands the path to the document template. Saving writes through the relay document first and
 * updates path, flag, title and recent list only after that succeeded.
 */
#include "app/shell/FileCommands.h"

#include "appcore/KVZSetApp.h"
#include "doctemplate/DocTemplate.h"
#include "framework/CommandIds.h"
#include "app/shell/AppCommands.h"
#include "app/shell/KVZSetDocument.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/report/ReportGenerator.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// While this is set it answers all requests of askFileName and no file dialog opens; an empty hook
// brings the dialogs back.
FileDialogHook g_fileDialogHook;

constexpr int kMaxNameLength = 259;

QString askFileName(const FileDialogRequest& request)
{
    if (g_fileDialogHook)
        return g_fileDialogHook(request);
    QWidget* parent = QApplication::activeWindow();
    if (request.save && !request.defaultSuffix.isEmpty()) {
        // The dialog adds the suffix itself, so its overwrite question sees the real name.
        QFileDialog dialog(parent, request.title, request.suggested, request.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(request.defaultSuffix);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }
    if (request.save)
        return QFileDialog::getSaveFileName(parent, request.title, request.suggested, request.filter);
    return QFileDialog::getOpenFileName(parent, request.title, request.suggested, request.filter);
}

// A part of the document string in the language in force (the filter name).
QString docStringPart(int index)
{
    // An index past the last part gives an empty string.
    return ui::str(txt::DocTemplateStrings).split(u'\n').value(index);
}

// The extension is the file format's, not the display language's: a
// language file never changes the names files are saved under.
QString defaultExtension()
{
    const QString ext =
        QString::fromUtf8(txt::DocTemplateStrings.english).split(u'\n').value(4);
    return ext.isEmpty() ? QStringLiteral(".vxs") : ext;
}

QString samePath(const QString& path)
{
    // Makes two spellings comparable: "x/../a.vxs" and "a.vxs" give the same result. An empty path
    // stays empty, so an untitled document does not match a named file.
    return path.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isModified(CTemplateDocument& doc)
{
    // Changes may be marked on the frame document or on the relay document inside it; either one
    // counts.
    const CKVZSetDoc* relayDoc = KVZSetDocOf(&doc);
    return doc.IsModified() || (relayDoc && relayDoc->IsModified());
}

// "name" of a command line or a recent entry: a leading quote skipped, at
// most 259 characters, cut at the last quote.
QString cleanName(QString name)
{
    // For example, "C:\a.vxs" /x with its quotes loses the first quote, is then cut at the
    // remaining one, and leaves C:\a.vxs.
    if (name.startsWith(u'"'))
        name.remove(0, 1);
    name.truncate(kMaxNameLength);
    if (const qsizetype quote = name.lastIndexOf(u'"'); quote >= 0)
        name.truncate(quote);
    return name;
}

} // namespace

void SetFileDialogHook(FileDialogHook hook)
{
    g_fileDialogHook = std::move(hook);
}

QString SettingFileFilter()
{
    // The description follows the display language, while the pattern uses the fixed extension.
    const QString name = docStringPart(3);
    const QString ext = defaultExtension();
    return QStringLiteral("%1 (*%2);;All Files (*.*) (*)").arg(name, ext);
}

CTemplateDocument* CMyDocManager::OpenDocumentFile(const QString& rawName)
{
    const QString name = cleanName(rawName);
    QString path;
    // An automatic download looks for a relative name beside the program, so the result does not
    // depend on the current directory. Otherwise the current directory counts.
    if (m_app.m_autoRun.m_bAutoDownload && QFileInfo(name).isRelative())
        path = QCoreApplication::applicationDirPath() + u'/' + name;
    else
        path = QFileInfo(name).absoluteFilePath();
    path = QDir::cleanPath(path);
    // From here on the target stands for the link, so the comparison with the open document and
    // the recent list both use the real file.
    if (const QFileInfo info(path); info.isSymLink())
        path = info.symLinkTarget();

    CSDIMVDocTemplate* docTemplate = KVZSetDocTemplate();
    if (!docTemplate) {
        ui::messageBox(ui::str(txt::FailedToOpenDocument), ui::Icon::Stop);
        return nullptr;
    }
    CTemplateDocument* open = docTemplate->GetOnlyDocument();
    // Opening the file that is already open means reloading it, so this asks about going back
    // instead of offering to save.
    if (open && samePath(open->GetPathName()) == samePath(path)) {
        if (ui::messageBox(ui::str(txt::OpenLastSavedFile), ui::Icon::Question, ui::Buttons::OkCancel)
            != ui::IdOk)
            return open;
        // Going back to the saved file: its changes are given up knowingly.
    } else if (open && !SaveModified(*open)) {
        // A refusal returns the open document and not null: OnOpenRecentFile takes null as a
        // failed open and would drop the entry from the list.
        return open;
    }

    CTemplateDocument* doc = docTemplate->OpenDocumentFile(path, true);
    if (!doc)
        return nullptr;
    m_app.m_recentFileList.Add(path);
    // With automatic language on, exactly "L1" selects language 1; other values select 0.
    if (m_app.m_bAutoLanguage)
        m_app.m_nLanguage = m_app.m_strOptionL == QLatin1String("L1") ? 1 : 0;
    return doc;
}

void CMyDocManager::OnFileNew()
{
    // NewKVZSetDocument tests this too, but testing it first avoids asking about unsaved changes
    // for a command that would do nothing.
    if (m_app.m_bSuppressNewDocument)
        return;
    if (!SaveAllModified())
        return;
    NewKVZSetDocument(m_app);
}

void CMyDocManager::OnFileOpen()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Open");
    request.filter = SettingFileFilter();
    const QString path = askFileName(request);
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void CMyDocManager::OnOpenRecentFile(int index)
{
    const QString path = m_app.m_recentFileList.At(index);
    if (path.isEmpty())
        return;
    // An entry that no longer opens leaves the list.
    if (!OpenDocumentFile(path))
        m_app.m_recentFileList.Remove(index);
}

bool CMyDocManager::OnFileSave(CKVZSetDocument& doc)
{
    return DoSave(doc, false);
}

bool CMyDocManager::OnFileSaveAs(CKVZSetDocument& doc)
{
    return DoSave(doc, true);
}

bool CMyDocManager::DoSave(CKVZSetDocument& doc, bool askName)
{
    QString path = doc.GetPathName();
    // A document without a path is treated like Save As, so a first Save asks for a name.
    if (askName || path.isEmpty()) {
        FileDialogRequest request;
        request.save = true;
        request.title = QStringLiteral("Save As");
        QString suggested = path;
        if (suggested.isEmpty()) {
            // The title up to the first character no file name may hold.
            suggested = doc.GetTitle();
            // A title "Relay:1" is cut to "Relay" and then suggested as "Relay.vxs". A title that
            // begins with one of these characters leaves the suggestion empty, without an
            // extension.
            static const QString invalid = QStringLiteral("#%;/\\:*?\"<>|");
            for (qsizetype i = 0; i < suggested.size(); ++i) {
                if (invalid.contains(suggested.at(i))) {
                    suggested.truncate(i);
                    break;
                }
            }
            if (!suggested.isEmpty() && QFileInfo(suggested).suffix().isEmpty())
                suggested += defaultExtension();
        }
        request.suggested = suggested;
        request.filter = SettingFileFilter();
        path = askFileName(request);
        if (path.isEmpty())
            return false;
        if (QFileInfo(path).suffix().isEmpty())
            path += defaultExtension();
    }
    // A failed write leaves the path, modified flag and recent list untouched, and the false
    // result stops whatever wanted to replace the document.
    if (!doc.Doc().OnSaveDocument(path))
        return false;
    doc.SetPathName(path);
    doc.SetModifiedFlag(false);
    doc.SyncTitle();
    m_app.m_recentFileList.Add(path);
    return true;
}

bool CMyDocManager::SaveModified(CTemplateDocument& doc)
{
    // True means the caller may go on: nothing had changed, the save succeeded, or the user chose
    // No. Cancel, a failed save and a cancelled name dialog give false.
    if (!isModified(doc))
        return true;
    const QString name = doc.GetPathName().isEmpty() ? doc.GetTitle() : doc.GetPathName();
    const int answer = ui::messageBox(ui::str(txt::AskToSaveChanges).arg(name), ui::Icon::Question,
                                      ui::Buttons::YesNoCancel);
    if (answer == ui::IdCancel)
        return false;
    if (answer == ui::IdYes) {
        auto* relayDoc = dynamic_cast<CKVZSetDocument*>(&doc);
        return relayDoc && DoSave(*relayDoc, false);
    }
    return true;
}

bool CMyDocManager::SaveAllModified()
{
    CSDIMVDocTemplate* docTemplate = KVZSetDocTemplate();
    if (!docTemplate)
        return true;
    // The first refusal ends the loop; documents saved before it stay saved.
    for (CTemplateDocument* doc : docTemplate->Documents()) {
        if (!SaveModified(*doc))
            return false;
    }
    return true;
}

void InstallFileCommands(CKVZSetApp& app)
{
    app.OnCommand(cmd::FileNew, [&app] { CMyDocManager(app).OnFileNew(); });
    app.OnCommand(cmd::FileOpen, [&app] { CMyDocManager(app).OnFileOpen(); });
    // The last id is included: a list of 4 would cover first to first + 3, which give the indexes
    // 0 to 3.
    app.OnCommandRange(cmd::FileMruFirst, cmd::FileMruFirst + CRecentFileList::kDefaultSize - 1,
                       [&app](int id) { CMyDocManager(app).OnOpenRecentFile(id - cmd::FileMruFirst); });
    // An entry is offered while it names a file.
    app.OnUpdateCommandRange(cmd::FileMruFirst, cmd::FileMruFirst + CRecentFileList::kDefaultSize - 1,
                             [&app](CCmdUI* ui) {
                                 ui->Enable(!app.m_recentFileList.At(ui->m_nID - cmd::FileMruFirst).isEmpty());
                             });
}

void InstallDocumentFileCommands(CKVZSetApp& app, CKVZSetDocument& doc)
{
    // These are registered on the document they refer to, unlike the commands above, which belong
    // to the application.
    doc.OnCommand(cmd::FileSave, [&app, &doc] { CMyDocManager(app).OnFileSave(doc); });
    doc.OnCommand(cmd::FileSaveAs, [&app, &doc] { CMyDocManager(app).OnFileSaveAs(doc); });
    doc.OnCommand(cmd::Report, [&doc] { OnReport(doc.Doc()); });
}

void OnReport(const CKVZSetDoc& doc)
{
    FileDialogRequest request;
    request.save = true;
    request.title = QStringLiteral("Save As");
    request.filter = QStringLiteral("Text Files (*.txt)");
    request.defaultSuffix = QStringLiteral("txt");
    // The report asks for a name each time and leaves the document's own path and modified flag
    // alone.
    QString path = askFileName(request);
    if (path.isEmpty())
        return;
    // Needed for a name from the hook, which bypasses the dialog's default suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1String(".txt");
    CReportGenerator(&doc).Generate(path);
}

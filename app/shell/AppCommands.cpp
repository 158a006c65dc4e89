/*
 * Connects application-level commands to their handlers and builds the document template they work
 * on. The template is reached through a registered pointer, which stays null until one is set.
 * File New asks the template for an untitled document; an automatic run then opens a record view
 * by its command and starts the download on it. OpenViewOf finds that view through the command
 * number CreateKVZSetDocTemplate stored in its frame template.
 */
#include "app/shell/AppCommands.h"

#include "appcore/KVZSetApp.h"
#include "doctemplate/ChildFrame.h"
#include "doctemplate/DocTemplate.h"
#include "framework/CommandIds.h"
#include "framework/CommandRules.h"
#include "app/shell/FileCommands.h"
#include "app/shell/HelpDialogs.h"
#include "app/shell/KVZSetDocument.h"
#include "common/HandOverFile.h"
#include "common/UserMessages.h"
#include "records/ui/RecordViews.h"

namespace {
// Owns nothing: it must be set back to null before the template is destroyed, or callers get a
// dangling pointer.
CSDIMVDocTemplate* g_docTemplate = nullptr;

// The view of the kind opened by command, when its frame is open.
CView* OpenViewOf(CSDIMVDocTemplate& docTemplate, int command)
{
    CDocFrameMgr* frames = docTemplate.FindDocFrameMgr(docTemplate.GetOnlyDocument());
    if (!frames)
        return nullptr;
    for (const auto& frame : frames->Frames())
        if (frame->GetFrameTemplate().command == command)
            if (CChildFrame* child = frame->FindFrameWnd())
                return child->GetActiveView();
    return nullptr;
}
}

CSDIMVDocTemplate* KVZSetDocTemplate()
{
    return g_docTemplate;
}

void SetKVZSetDocTemplate(CSDIMVDocTemplate* docTemplate)
{
    g_docTemplate = docTemplate;
}

void NewKVZSetDocument(CKVZSetApp& app)
{
    if (app.m_bSuppressNewDocument)
        return;
    CSDIMVDocTemplate* docTemplate = KVZSetDocTemplate();
    if (docTemplate)
        docTemplate->OpenDocumentFile(QString());
    // The automatic record downloads open their view once the document is there.
    if ((app.m_autoRun.m_bAutoEvent || app.m_autoRun.m_bAutoWaveform) && docTemplate) {
        // With both flags set the event view wins and the waveform download does not run.
        const int command = app.m_autoRun.m_bAutoEvent ? cmd::EventView : cmd::WaveformView;
        docTemplate->OnCmdMsg(command, nullptr);
        // The view may be missing or of a kind without automatic download; then the cast gives
        // null and the run goes on without one.
        if (auto* view = dynamic_cast<CAutoRecordDownload*>(OpenViewOf(*docTemplate, command)))
            view->RunAutomaticDownload();
        app.m_bDocumentCreated = true;
        return;
    }
    app.m_bDocumentCreated = true;
}

void InstallAppCommands(CKVZSetApp& app)
{
    InstallFileCommands(app);
    app.OnCommand(cmd::AutoLanguage, [&app] { app.OnAutoLanguage(); });
    app.OnCommand(cmd::LanguageEnglish, [&app] { app.OnLanguageEnglish(); });
    app.OnCommand(cmd::LanguageTurkish, [&app] { app.OnLanguageTurkish(); });
    // The evaluation program on its own, without a record.
    app.OnCommand(cmd::Ondrix, [&app] {
        QString error;
        if (StartOndrix({}, &error))
            return;
        // A failed start goes to the log in either case; the box depends on the flag, so a run
        // without message boxes is not held up.
        ui::log(error, true);
        if (app.m_autoRun.m_bShowMessageBoxes)
            ui::messageBox(error, ui::Icon::Stop);
    });
    InstallHelpCommands(app);
}

std::unique_ptr<CSDIMVDocTemplate> CreateKVZSetDocTemplate(CKVZSetApp& app)
{
    // The document stays until the next one replaces it or the program ends.
    auto tmpl = std::make_unique<CSDIMVDocTemplate>(
        100, [&app] { return std::make_unique<CKVZSetDocument>(app); }, false);
    for (const fw::ViewKind& kind : fw::viewKinds()) {
        auto ft = std::make_unique<CFrameTemplate>();
        // Keeps the prompt up to its first line break: "Title\nHint" gives "Title".
        const QString prompt = ui::str(kind.prompt).section(u'\n', 0, 0);
        ft->viewClass = CTitleView::Class(QString::fromLatin1(kind.viewClass), prompt);
        ft->command = kind.command;
        ft->showCommand = kind.showCommand;
        ft->autoOpen = kind.autoOpen;
        tmpl->AddFrameTemplate(std::move(ft), false);
    }
    return tmpl;
}

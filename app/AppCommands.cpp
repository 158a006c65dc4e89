/*
 * Connects two menu commands to the application object and builds the document template that opens
 * its documents. The template gets one frame template per entry of fw::viewKinds(), and
 * OnNewDocument later sends it a view command when an automatic download is set.
 */
#include "app/AppCommands.h"

#include "app/KVZSetApp.h"
#include "app/KVZSetDocument.h"
#include "app/doctemplate/DocTemplate.h"
#include "app/framework/CommandIds.h"
#include "app/framework/CommandRules.h"
#include "common/UserMessages.h"

void CKVZSetApp::OnNewDocument()
{
    // Leaves before m_bDocumentCreated is set, so a suppressed call does not count as a created
    // document.
    if (m_bSuppressNewDocument)
        return;
    if (m_pDocTemplate)
        m_pDocTemplate->OpenDocumentFile(QString());
    // The automatic record downloads open their view once the document is there.
    if ((m_bAutoEvent || m_bAutoWaveform) && m_pDocTemplate)
        m_pDocTemplate->OnCmdMsg(m_bAutoEvent ? cmd::EventView : cmd::WaveformView, nullptr);
    m_bDocumentCreated = true;
}

void InstallAppCommands(CKVZSetApp& app)
{
    app.OnCommand(cmd::FileNew, [&app] { app.OnNewDocument(); });
    app.OnCommand(cmd::AutoLanguage, [&app] { app.OnAutoLanguage(); });
}

std::unique_ptr<CSDIMVDocTemplate> CreateKVZSetDocTemplate(CKVZSetApp& app)
{
    // The document stays until the next one replaces it or the program ends.
    auto tmpl = std::make_unique<CSDIMVDocTemplate>(
        100, [&app] { return std::make_unique<CKVZSetDocument>(app); }, false);
    for (const fw::ViewKind& kind : fw::viewKinds()) {
        auto ft = std::make_unique<CFrameTemplate>();
        // Keeps only the first line of the prompt: "Events\nShow events" gives "Events".
        const QString prompt = ui::str(kind.prompt).section(u'\n', 0, 0);
        ft->viewClass = CTitleView::Class(QString::fromLatin1(kind.viewClass), prompt);
        ft->command = kind.command;
        ft->showCommand = kind.showCommand;
        ft->autoOpen = kind.autoOpen;
        tmpl->AddFrameTemplate(std::move(ft), false);
    }
    return tmpl;
}

/*
 * Opens documents with the child windows that show them, and routes view commands to the right
 * kind of window. OpenDocumentFile has the factory make a document, takes it in through
 * AddDocument, loads it, then gives it a CDocFrameMgr with one CFrame per registered
 * CFrameTemplate. A command goes from CMvDocTemplate::OnCmdMsg through the active document's
 * manager to a CFrame, which finds or creates its window. Managers and CFrames only refer to the
 * documents and templates that CMvDocTemplate owns, so they are dropped first. The MDI area and
 * the frame templates must be set before a document is opened.
 */
#include "doctemplate/DocTemplate.h"

#include "doctemplate/ChildFrame.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"

#include <QMdiArea>

#include <algorithm>

namespace {

void showFrame(CChildFrame* frame, int showCommand)
{
    switch (showCommand) {
    case show::Hide:
        frame->hide();
        break;
    case show::Maximize:
        frame->showMaximized();
        break;
    case show::Restore:
        frame->showNormal();
        break;
    // Other values leave the frame as it is, so a frame just made by CreateFrameWnd stays hidden.
    default:
        break;
    }
}

void activateFrame(QMdiArea* area, CChildFrame* frame, int showCommand)
{
    // -1 keeps the frame's present placement: a maximized frame stays maximized, and a hidden one
    // is merely shown.
    if (showCommand == -1) {
        if (frame->isHidden())
            frame->show();
    } else {
        showFrame(frame, showCommand);
    }
    // isVisible is also false while a parent window is not shown, so before the main window
    // appears the frame is not made active here.
    if (area && frame->isVisible())
        area->setActiveSubWindow(frame);
}

} // namespace

bool CTemplateDocument::OnOpenDocument(const QString&)
{
    // A document class that does not override this cannot open files: OpenDocumentFile removes the
    // document again and returns null.
    return false;
}

// ---------------------------------------------------------------- CFrame

CFrame::CFrame(CMvDocTemplate& owner, const CFrameTemplate& frameTemplate, CTemplateDocument& document)
    : m_owner(owner), m_frameTemplate(frameTemplate), m_document(document)
{
}

// The kind is recognised by the view's class name, not by its command, so two kinds with the same
// view class share the first frame found.
CChildFrame* CFrame::FindFrameWnd() const
{
    for (CViewBase* base : m_document.GetViews()) {
        auto* view = dynamic_cast<CView*>(base);
        if (!view || view->ViewClassName() != m_frameTemplate.viewClass.className)
            continue;
        if (CChildFrame* frame = CChildFrame::Of(view);
            frame && m_frameTemplate.frameClass == QLatin1String(CChildFrame::kClassName))
            return frame;
    }
    return nullptr;
}

CChildFrame* CFrame::CreateFrameWnd()
{
    QMdiArea* area = m_owner.GetMdiArea();
    if (!area || !m_frameTemplate.viewClass.create)
        return nullptr;
    CView* view = m_frameTemplate.viewClass.create();
    if (!view)
        return nullptr;
    auto* frame = new CChildFrame;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // OnUpdateFrameTitle reaches the document through the frame's view, so the view goes in before
    // the title is set.
    frame->SetView(view);
    m_document.AddView(view);
    area->addSubWindow(frame);
    // The frame stays hidden through the initial update; the caller then shows it in the placement
    // it wants.
    frame->hide();
    frame->OnUpdateFrameTitle(true);
    view->OnInitialUpdate();
    return frame;
}

bool CFrame::OpenFrame()
{
    CChildFrame* frame = FindFrameWnd();
    if (!frame)
        frame = CreateFrameWnd();
    if (!frame)
        return false;
    int showCommand = show::Restore;
    QMdiArea* area = m_owner.GetMdiArea();
    // The active child's placement, or the main window's without one.
    QWidget* active = area ? area->currentSubWindow() : nullptr;
    if (!active && area)
        active = area->window();
    // A new or reopened frame follows the window in use: beside a maximized child it opens
    // maximized, beside a normal or minimized one it opens restored.
    if (active && !active->isMinimized())
        showCommand = active->isMaximized() ? show::Maximize : show::Restore;
    activateFrame(area, frame, showCommand);
    return true;
}

// ---------------------------------------------------------- CDocFrameMgr

CDocFrameMgr::CDocFrameMgr(CMvDocTemplate& owner, CTemplateDocument& document,
                           const std::vector<std::unique_ptr<CFrameTemplate>>& frameTemplates,
                           const CFrameTemplate* defaultFrameTemplate)
    : m_owner(owner), m_document(document)
{
    // Each CFrame keeps a reference to its template object, which stays in place when the vector
    // of pointers grows. The default kind is matched by address; without one m_pDefaultFrame stays
    // null.
    for (const auto& ft : frameTemplates) {
        m_frames.push_back(std::make_unique<CFrame>(owner, *ft, document));
        if (ft.get() == defaultFrameTemplate)
            m_pDefaultFrame = m_frames.back().get();
    }
}

void CDocFrameMgr::OpenAutoFrames()
{
    CChildFrame* toActivate = nullptr;
    for (const auto& frame : m_frames) {
        const CFrameTemplate& ft = frame->GetFrameTemplate();
        if (!ft.autoOpen)
            continue;
        CChildFrame* wnd = frame->CreateFrameWnd();
        if (!wnd)
            continue;
        showFrame(wnd, ft.showCommand);
        // With a default kind only its frame is activated, and none is if that kind does not open
        // by itself. Without a default the last frame opened wins: of three, the third.
        if (!m_pDefaultFrame || m_pDefaultFrame == frame.get())
            toActivate = wnd;
    }
    if (toActivate) {
        activateFrame(m_owner.GetMdiArea(), toActivate, -1);
        if (CView* view = toActivate->GetActiveView())
            view->setFocus();
    }
}

bool CDocFrameMgr::OnCmdMsg(int id, CCmdUI* ui)
{
    // The first kind registered with this command takes it; a later one with the same id is not
    // reached.
    const auto it = std::find_if(m_frames.begin(), m_frames.end(),
                                 [id](const auto& f) { return f->GetFrameTemplate().command == id; });
    if (it == m_frames.end())
        return false;
    CFrame& frame = **it;
    // When the frame cannot be created this returns false, and the template passes the command on
    // to CCmdTarget.
    if (!ui)
        return frame.OpenFrame();
    ui->Enable(true);
    bool check = false;
    if (CChildFrame* active = m_owner.ActiveChildFrame()) {
        const CView* view = active->GetActiveView();
        const CFrameTemplate& ft = frame.GetFrameTemplate();
        check = view && view->ViewClassName() == ft.viewClass.className &&
                ft.frameClass == QLatin1String(CChildFrame::kClassName);
    }
    ui->SetCheck(check ? 1 : 0);
    return true;
}

bool CDocFrameMgr::CanOpen(int id) const
{
    return std::any_of(m_frames.begin(), m_frames.end(), [id](const auto& f) {
        const CFrameTemplate& ft = f->GetFrameTemplate();
        return ft.command == id && !ft.viewClass.placeholder;
    });
}

// -------------------------------------------------------- CMvDocTemplate

CMvDocTemplate::CMvDocTemplate(int resource, DocumentFactory createDocument, bool autoDelete)
    : m_nResource(resource), m_createDocument(std::move(createDocument)), m_bAutoDelete(autoDelete)
{
}

CMvDocTemplate::~CMvDocTemplate()
{
    // Frames first: views leave their documents before the documents go.
    for (const auto& doc : m_documents)
        CloseFrames(*doc);
    // The managers' CFrames hold references into both lists below, so they go before the documents
    // and the frame templates.
    m_docFrameMgrs.clear();
    m_documents.clear();
    m_frameTemplates.clear();
}

void CMvDocTemplate::SetMdiArea(QMdiArea* area)
{
    m_mdiArea = area;
}

void CMvDocTemplate::AddFrameTemplate(std::unique_ptr<CFrameTemplate> frameTemplate, bool isDefault)
{
    if (!frameTemplate)
        return;
    // The address is taken before the move and stays valid, since only the unique_ptr moves. A
    // later default replaces an earlier one.
    if (isDefault)
        m_pDefaultFrameTemplate = frameTemplate.get();
    m_frameTemplates.push_back(std::move(frameTemplate));
}

bool CMvDocTemplate::SetViewClass(int command, CViewClass viewClass)
{
    for (const auto& ft : m_frameTemplates) {
        if (ft->command == command) {
            // The template object is changed in place, so managers of documents already open use
            // the new class the next time they create a frame.
            ft->viewClass = std::move(viewClass);
            return true;
        }
    }
    return false;
}

CTemplateDocument* CMvDocTemplate::OpenDocumentFile(const QString& path, bool makeVisible)
{
    Q_UNUSED(makeVisible);  // frames show by their own show commands
    std::unique_ptr<CTemplateDocument> created = m_createDocument ? m_createDocument() : nullptr;
    if (!created) {
        ui::messageBox(ui::str(txt::FailedToCreateDocument), ui::Icon::Stop);
        return nullptr;
    }
    // The file is read before the document joins the template: taking it
    // in closes a single-document template's open one.
    if (!path.isEmpty() && !created->PrepareOpenDocument(path))
        return nullptr;
    // Ownership moves into the list below; from here on the document is reached through this
    // pointer and given up through RemoveDocument.
    CTemplateDocument* doc = created.get();
    doc->SetDocTemplate(this);
    AddDocument(std::move(created));
    doc->m_bAutoDelete = m_bAutoDelete;

    if (path.isEmpty()) {
        doc->SetTitle(ui::str(txt::Untitled));
        if (!doc->OnNewDocument()) {
            RemoveDocument(doc);
            return nullptr;
        }
    } else {
        // AddDocument has already closed the earlier document of a single-document template, so a
        // bad file has to be refused in PrepareOpenDocument; a failure here removes just the new
        // document.
        if (!doc->OnOpenDocument(path)) {
            RemoveDocument(doc);
            return nullptr;
        }
        doc->SetPathName(path);
    }

    auto mgr = std::make_unique<CDocFrameMgr>(*this, *doc, m_frameTemplates, m_pDefaultFrameTemplate);
    CDocFrameMgr* raw = mgr.get();
    // The manager is listed before its frames open, so a command lookup by document already finds
    // it. It is made after loading, so the views' initial update sees the loaded document.
    m_docFrameMgrs.push_back(std::move(mgr));
    raw->OpenAutoFrames();
    return doc;
}

bool CMvDocTemplate::OnCmdMsg(int id, CCmdUI* ui)
{
    if (CDocFrameMgr* mgr = FindDocFrameMgr(ActiveDocument()); mgr && mgr->OnCmdMsg(id, ui))
        return true;
    return CCmdTarget::OnCmdMsg(id, ui);
}

bool CMvDocTemplate::HasCommandHandler(int id) const
{
    // Kinds whose view is a placeholder do not count here, though OnCmdMsg still opens their
    // frames.
    if (const CDocFrameMgr* mgr = FindDocFrameMgr(ActiveDocument()); mgr && mgr->CanOpen(id))
        return true;
    return CCmdTarget::HasCommandHandler(id);
}

void CMvDocTemplate::RemoveDocFrameMgr(CTemplateDocument* document)
{
    if (!document)
        return;
    std::erase_if(m_docFrameMgrs, [document](const auto& m) { return &m->GetDocument() == document; });
}

CDocFrameMgr* CMvDocTemplate::FindDocFrameMgr(const CDocument* document) const
{
    if (!document)
        return nullptr;
    for (const auto& m : m_docFrameMgrs) {
        if (&m->GetDocument() == document)
            return m.get();
    }
    return nullptr;
}

void CMvDocTemplate::AddDocument(std::unique_ptr<CTemplateDocument> document)
{
    if (document)
        m_documents.push_back(std::move(document));
}

void CMvDocTemplate::RemoveDocument(CTemplateDocument* document)
{
    if (!document)
        return;
    // The manager refers to the document and must not outlive it. Dropping it closes no windows;
    // DeleteDocument does that.
    RemoveDocFrameMgr(document);
    DeleteDocument(document);
}

void CMvDocTemplate::DeleteDocument(CTemplateDocument* document)
{
    CloseFrames(*document);
    const auto it = std::find_if(m_documents.begin(), m_documents.end(),
                                 [document](const auto& d) { return d.get() == document; });
    if (it == m_documents.end())
        return;
    // Out of the list before it is destroyed, so nothing finds it meanwhile.
    std::unique_ptr<CTemplateDocument> doomed = std::move(*it);
    m_documents.erase(it);
}

void CMvDocTemplate::CloseAllDocuments()
{
    // Documents returns a copy, so removing entries does not disturb the loop. RemoveDocument is
    // virtual, which lets the single-document template clear its own pointer.
    for (CTemplateDocument* doc : Documents())
        RemoveDocument(doc);
}

std::vector<CTemplateDocument*> CMvDocTemplate::Documents() const
{
    std::vector<CTemplateDocument*> docs;
    for (const auto& d : m_documents)
        docs.push_back(d.get());
    return docs;
}

void CMvDocTemplate::CloseFrames(CTemplateDocument& document)
{
    // Works on a copy because RemoveView is called inside the loop.
    const std::vector<CViewBase*> views = document.GetViews();
    for (CViewBase* base : views) {
        // The view leaves the document before it is deleted along with its frame. A view outside
        // any child frame is only detached.
        document.RemoveView(base);
        auto* view = dynamic_cast<CView*>(base);
        CChildFrame* frame = view ? CChildFrame::Of(view) : nullptr;
        if (frame) {
            if (m_mdiArea)
                m_mdiArea->removeSubWindow(frame);
            delete frame;
        }
    }
}

CChildFrame* CMvDocTemplate::ActiveChildFrame() const
{
    // Null without an area, without a current window, or when that window is not a CChildFrame;
    // ActiveView and ActiveDocument pass the null on.
    return m_mdiArea ? qobject_cast<CChildFrame*>(m_mdiArea->currentSubWindow()) : nullptr;
}

CView* CMvDocTemplate::ActiveView() const
{
    const CChildFrame* frame = ActiveChildFrame();
    return frame ? frame->GetActiveView() : nullptr;
}

CDocument* CMvDocTemplate::ActiveDocument() const
{
    const CView* view = ActiveView();
    return view ? view->GetDocument() : nullptr;
}

// ----------------------------------------------------- CSDIMVDocTemplate

void CSDIMVDocTemplate::AddDocument(std::unique_ptr<CTemplateDocument> document)
{
    if (!document)
        return;
    CTemplateDocument* incoming = document.get();
    // The new document joins first and the others go after it: with A held and B arriving, the
    // list is A, B and then only B.
    CMvDocTemplate::AddDocument(std::move(document));
    if (m_pOnlyDoc) {
        // The held document goes without a question to save it.
        for (CTemplateDocument* doc : Documents()) {
            if (doc != incoming)
                CMvDocTemplate::RemoveDocument(doc);
        }
    }
    m_pOnlyDoc = incoming;
}

void CSDIMVDocTemplate::RemoveDocument(CTemplateDocument* document)
{
    if (!document)
        return;
    CMvDocTemplate::RemoveDocument(document);
    // Once cleared, GetOnlyDocument gives null and the next AddDocument has nothing to close.
    // OpenDocumentFile comes this way too when loading fails.
    if (document == m_pOnlyDoc)
        m_pOnlyDoc = nullptr;
}

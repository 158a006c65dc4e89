/*
 * Keeps documents and views linked in both directions: the document's list and each view's back
 * pointer change together, whichever side is destroyed first. Commands go to the document's own
 * handlers, then to its template if one is set.
 */
#include "framework/Document.h"

#include <algorithm>

CDocument::~CDocument()
{
    // Cleared so that a view destroyed later does not call RemoveView on a dead document.
    for (CViewBase* v : m_views)
        v->m_pDocument = nullptr;
}

void CDocument::AddView(CViewBase* view)
{
    if (!view || view->m_pDocument == this)
        return;
    if (view->m_pDocument)
        view->m_pDocument->RemoveView(view);
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CViewBase* view)
{
    const auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CViewBase* sender, long hint, void* hintObject)
{
    // A view may close another one (or itself) while it updates.
    const std::vector<CViewBase*> views = m_views;
    // Walks the copy but checks the live list before touching a view, since a removed one may
    // already be destroyed.
    for (CViewBase* v : views) {
        if (v == sender || std::find(m_views.begin(), m_views.end(), v) == m_views.end())
            continue;
        v->OnUpdate(sender, hint, hintObject);
    }
}

bool CDocument::OnCmdMsg(int id, CCmdUI* ui)
{
    if (CCmdTarget::OnCmdMsg(id, ui))
        return true;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(id, ui);
}

bool CDocument::HasCommandHandler(int id) const
{
    return CCmdTarget::HasCommandHandler(id) || (m_pDocTemplate && m_pDocTemplate->HasCommandHandler(id));
}

CViewBase::~CViewBase()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CViewBase::OnUpdate(CViewBase*, long, void*) {}

void CViewBase::OnInitialUpdate()
{
    OnUpdate(nullptr, HintChanged, nullptr);
}

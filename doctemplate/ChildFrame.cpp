/*
 * Implements the MDI child window that holds one view: the view set by SetView leads to the
 * document, whose title becomes the caption, and Of finds the enclosing frame from a widget inside
 * it.
 */
#include "doctemplate/ChildFrame.h"

#include "doctemplate/View.h"

CChildFrame::CChildFrame(QWidget* parent) : QMdiSubWindow(parent)
{
    // No system menu: title bar only.
    setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setSystemMenu(nullptr);
}

CChildFrame::~CChildFrame() = default;

void CChildFrame::SetView(CView* view)
{
    m_pView = view;
    // QMdiSubWindow takes the view as its child, so deleting the frame deletes the view too.
    setWidget(view);
}

CDocument* CChildFrame::GetActiveDocument() const
{
    return m_pView ? m_pView->GetDocument() : nullptr;
}

void CChildFrame::OnUpdateFrameTitle(bool addToTitle)
{
    if (!addToTitle)
        return;
    const CDocument* doc = GetActiveDocument();
    const QString title = doc ? doc->GetTitle() : m_strTitle;
    if (windowTitle() != title)
        setWindowTitle(title);
}

CChildFrame* CChildFrame::Of(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<CChildFrame*>(w))
            return frame;
    }
    return nullptr;
}

#pragma once

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace factory {

// A view told it lost activation while its child frame is still the MDI
// area's current one: only the main window lost the focus (a dialog, another
// program), not the view its place.
inline bool IsStillCurrentFrame(const QWidget* view)
{
    for (const QWidget* p = view->parentWidget(); p; p = p->parentWidget())
        if (auto* sub = qobject_cast<const QMdiSubWindow*>(p))
            return sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub;
    return false;
}

} // namespace factory

#pragma once

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

// What the calibration and production views share around their activation
// and their relay steps.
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

// Factory mode is on while a factory view is active and stays on while only
// the main window lost the focus.
inline void FollowActivation(bool& productionMode, const QWidget* view, bool activate)
{
    if (activate)
        productionMode = true;
    else if (!IsStillCurrentFrame(view))
        productionMode = false;
}

// Marks a view busy for the length of a scope, unless it already was.
class BusyScope {
public:
    explicit BusyScope(bool& busy) : m_busy(busy), m_taken(!busy) { m_busy = true; }
    ~BusyScope()
    {
        if (m_taken)
            m_busy = false;
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    bool taken() const { return m_taken; }

private:
    bool& m_busy;
    bool m_taken;
};

// Each relay call waits with the window painting; while a step runs no tick
// and no second step starts.
template <typename Step>
void RunStep(bool& busy, Step&& step)
{
    const BusyScope scope(busy);
    if (scope.taken())
        step();
}

// A measuring tick: also none inside another window's modal box.
template <typename Tick>
void RunTick(bool& busy, Tick&& tick)
{
    if (!QApplication::activeModalWidget())
        RunStep(busy, tick);
}

} // namespace factory

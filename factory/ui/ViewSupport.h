#pragma once

#include "framework/ViewContext.h"
#include "comm/LinkPoller.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

#include <functional>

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
inline void FollowActivation(ViewHost& host, const QWidget* view, bool activate)
{
    if (activate)
        host.SetProductionMode(true);
    else if (!IsStillCurrentFrame(view))
        host.SetProductionMode(false);
}

// The views' way to the relay: each step is one job on the relay link that
// the window waits for (painting, the user's input held); the measuring
// tick is a poll with its own timer, skipped while the link is busy (a
// step, another view's job) or a modal box is up. A step asked for while
// one runs (from a box it shows, say) is refused.
class FactoryLink {
public:
    FactoryLink(CRelayLink& link, int tickMs, std::function<bool()> tick)
        : m_link(link), m_poller(link, tickMs, [tick = std::move(tick)](CJob&) { return tick(); })
    {
    }

    bool IsStepRunning() const { return m_bStepRunning; }
    // False, with nothing sent, while another step runs.
    bool RunStep(const std::function<void()>& step)
    {
        if (m_bStepRunning)
            return false;
        m_bStepRunning = true;
        m_link.Run([&](CJob&) {
            step();
            return true;
        });
        m_bStepRunning = false;
        return true;
    }

    // The measuring switch: the poller's timer; GUI thread.
    void SetMeasuring(bool on)
    {
        if (on)
            m_poller.Start();
        else
            m_poller.Stop();
    }
    CLinkPoller& Poller() { return m_poller; }
    const CLinkPoller& Poller() const { return m_poller; }

private:
    CRelayLink& m_link;
    CLinkPoller m_poller;
    bool m_bStepRunning = false;
};

} // namespace factory

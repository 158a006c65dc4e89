/*
 * Ties actions and widgets to command ids and keeps their state in step with the command handlers.
 * A triggered action goes through execute to the router; updateAll then wraps each live action and
 * widget in a CCmdUI adapter, through which the handlers set the state of the real object. Both
 * are held by QPointer, so one deleted elsewhere is skipped.
 */
#include "controls/CommandActions.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTimer>

void ActionCmdUI::Enable(bool on)
{
    CCmdUI::Enable(on);
    m_action->setEnabled(on);
}

void ActionCmdUI::SetCheck(int check)
{
    CCmdUI::SetCheck(check);
    // A check mark shows only on a checkable action, so this comes before setChecked.
    m_action->setCheckable(true);
    m_action->setChecked(check != 0);
}

void ActionCmdUI::SetText(const QString& text)
{
    CCmdUI::SetText(text);
    m_action->setText(text);
}

void WidgetCmdUI::Enable(bool on)
{
    CCmdUI::Enable(on);
    m_widget->setEnabled(on);
}

void WidgetCmdUI::SetCheck(int check)
{
    CCmdUI::SetCheck(check);
    if (auto* b = qobject_cast<QAbstractButton*>(m_widget); b && b->isCheckable())
        b->setChecked(check != 0);
}

void WidgetCmdUI::SetText(const QString& text)
{
    CCmdUI::SetText(text);
    if (auto* l = qobject_cast<QLabel*>(m_widget))
        l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(m_widget))
        b->setText(text);
}

CommandActions::CommandActions(CommandRouter router, QObject* parent) : QObject(parent), m_router(std::move(router))
{
}

QAction* CommandActions::addAction(int id, QAction* action)
{
    m_actions.emplace(id, action);
    // Connected to triggered rather than toggled: setChecked in the update pass does not emit
    // triggered, so refreshing the state runs no command.
    connect(action, &QAction::triggered, this, [this, id] { execute(id); });
    return action;
}

QAction* CommandActions::createAction(int id, const QString& text, QObject* parent)
{
    return addAction(id, new QAction(text, parent));
}

void CommandActions::addWidget(int id, QWidget* widget)
{
    m_widgets.emplace(id, widget);
}

QAction* CommandActions::action(int id) const
{
    // Several actions may share an id; the first one still alive is returned.
    for (auto [it, end] = m_actions.equal_range(id); it != end; ++it) {
        if (it->second)
            return it->second;
    }
    return nullptr;
}

bool CommandActions::execute(int id)
{
    const QPointer<CommandActions> self(this);
    const bool handled = m_router.Execute(id);
    // The command may have changed what is enabled (connect, disconnect), or
    // closed the window that owns this.
    if (self)
        updateAll();
    return handled;
}

void CommandActions::updateAll()
{
    for (auto& [id, a] : m_actions) {
        if (!a)
            continue;
        ActionCmdUI ui(id, a);
        m_router.Update(ui);
    }
    for (auto& [id, w] : m_widgets) {
        if (!w)
            continue;
        WidgetCmdUI ui(id, w);
        m_router.Update(ui, false);
    }
}

void CommandActions::watchMenu(QMenu* menu)
{
    connect(menu, &QMenu::aboutToShow, this, &CommandActions::updateAll);
}

void CommandActions::startIdleUpdates(int intervalMs)
{
    // A further call reuses the timer and only restarts it with the new interval.
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &CommandActions::updateAll);
    }
    m_timer->start(intervalMs);
}

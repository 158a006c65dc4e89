#pragma once

#include "framework/CmdTarget.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <vector>

class QAction;
class QMenu;
class QTimer;
class QWidget;

// Command state applied to an action: enabled, checked, text.
class ActionCmdUI : public CCmdUI {
public:
    ActionCmdUI(int id, QAction* action) : CCmdUI(id), m_action(action) {}
    void Enable(bool on = true) override;
    void SetCheck(int check = 1) override;
    void SetText(const QString& text) override;

private:
    QAction* m_action;
};

// Command state applied to a widget: enabled; checked for a checkable
// button; text for a label or a button.
class WidgetCmdUI : public CCmdUI {
public:
    WidgetCmdUI(int id, QWidget* widget) : CCmdUI(id), m_widget(widget) {}
    void Enable(bool on = true) override;
    void SetCheck(int check = 1) override;
    void SetText(const QString& text) override;

private:
    QWidget* m_widget;
};

// The commands of a window: actions (menu items and toolbar buttons share
// one action per id) run their command through the router, and the update
// pass sets their state from the chain's update handlers. The pass runs on a
// timer while the program is idle, before a menu opens, and after each
// command.
class CommandActions : public QObject {
    Q_OBJECT
public:
    explicit CommandActions(CommandRouter router, QObject* parent = nullptr);

    const CommandRouter& router() const { return m_router; }

    // Adds an action for the id; its trigger runs the command.
    QAction* addAction(int id, QAction* action);
    // An action made here, owned by parent.
    QAction* createAction(int id, const QString& text, QObject* parent);
    // A widget whose state follows the command (a combo box in a toolbar,
    // a status pane); it runs nothing by itself.
    void addWidget(int id, QWidget* widget);
    QAction* action(int id) const;

    // Runs the command; false when no target handles it.
    bool execute(int id);
    void updateAll();
    // Updates before the menu is shown.
    void watchMenu(QMenu* menu);
    // Updates every intervalMs milliseconds from now on.
    void startIdleUpdates(int intervalMs = 250);

private:
    CommandRouter m_router;
    std::multimap<int, QPointer<QAction>> m_actions;
    std::multimap<int, QPointer<QWidget>> m_widgets;
    QTimer* m_timer = nullptr;
};

#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// Commands by id, routed along a chain of targets (active view, document,
// main frame, application): the first target with a handler runs it. The
// same chain answers the enabling of menu items and toolbar buttons.

// The user-interface state of one command while its update runs. This base
// only records what the handlers asked for; the widget layer applies it to
// actions, buttons and status panes.
class CCmdUI {
public:
    explicit CCmdUI(int id = 0) : m_nID(id) {}
    virtual ~CCmdUI() = default;

    virtual void Enable(bool on = true) { m_enabled = on; }
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual void SetCheck(int check = 1) { m_checked = check; }
    virtual void SetText(const QString& text) { m_text = text; }

    std::optional<bool> enabled() const { return m_enabled; }
    std::optional<int> checked() const { return m_checked; }
    std::optional<QString> text() const { return m_text; }

    int m_nID;

private:
    std::optional<bool> m_enabled;
    std::optional<int> m_checked;
    std::optional<QString> m_text;
};

// Something that handles commands: a table of handlers by id or id range.
class CCmdTarget {
public:
    using Handler = std::function<void(int id)>;
    using UpdateHandler = std::function<void(CCmdUI* ui)>;

    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    void OnCommand(int id, std::function<void()> handler);
    void OnCommandRange(int first, int last, Handler handler);
    void OnUpdateCommand(int id, UpdateHandler handler);
    void OnUpdateCommandRange(int first, int last, UpdateHandler handler);

    // With ui null runs the command, otherwise runs its update; true when
    // this target had a handler for it.
    virtual bool OnCmdMsg(int id, CCmdUI* ui);
    // A command handler exists (used to enable commands without an update handler).
    virtual bool HasCommandHandler(int id) const;

private:
    struct Entry {
        int first;
        int last;
        Handler run;
        UpdateHandler update;
    };
    const Entry* find(const std::vector<Entry>& table, int id) const;

    std::vector<Entry> m_commands;
    std::vector<Entry> m_updates;
};

// Runs and updates commands along a chain of targets that the owner computes
// at each call (the active view changes with the focus).
class CommandRouter {
public:
    using Chain = std::function<std::vector<CCmdTarget*>()>;

    CommandRouter() = default;
    explicit CommandRouter(Chain chain) : m_chain(std::move(chain)) {}

    void setChain(Chain chain) { m_chain = std::move(chain); }

    // Runs the first handler of the chain; false when none handles the id.
    bool Execute(int id) const;
    // Runs the first update handler of the chain. Without one, the command is
    // enabled when some target can run it. With disableIfNoHandler a command
    // that no target can run is disabled, whatever an update handler said: a
    // command that does nothing is never offered. Without it (status panes,
    // widgets that act on their own) the update handlers decide alone.
    void Update(CCmdUI& ui, bool disableIfNoHandler = true) const;
    // Some target of the chain can run the command.
    bool CanExecute(int id) const;

    // The usual order: active view, its document, the frame, the application;
    // null entries are left out.
    static std::vector<CCmdTarget*> chainOf(CCmdTarget* view, CCmdTarget* document, CCmdTarget* frame,
                                            CCmdTarget* application);

private:
    std::vector<CCmdTarget*> targets() const;

    Chain m_chain;
};

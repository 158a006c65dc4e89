/*
 * Keeps two handler tables per target, one for running commands and one for updating their
 * display, and looks ids up by range. The router asks for its chain afresh at each call and stops
 * at the first target that handles the id. An update also consults the command table, since a
 * command's enabling depends on whether some target can run it.
 */
#include "framework/CmdTarget.h"

void CCmdTarget::OnCommand(int id, std::function<void()> handler)
{
    // A single id is stored as a range of one, with a wrapper that drops the id argument, so one
    // lookup serves both kinds.
    m_commands.push_back({id, id, [h = std::move(handler)](int) { h(); }, {}});
}

void CCmdTarget::OnCommandRange(int first, int last, Handler handler)
{
    m_commands.push_back({first, last, std::move(handler), {}});
}

void CCmdTarget::OnUpdateCommand(int id, UpdateHandler handler)
{
    m_updates.push_back({id, id, {}, std::move(handler)});
}

void CCmdTarget::OnUpdateCommandRange(int first, int last, UpdateHandler handler)
{
    m_updates.push_back({first, last, {}, std::move(handler)});
}

const CCmdTarget::Entry* CCmdTarget::find(const std::vector<Entry>& table, int id) const
{
    // A later entry for the same id replaces an earlier one.
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        // Both ends are inclusive. With 10 to 20 registered first and 15 later, id 15 finds the
        // later entry while 14 and 16 still find the range.
        if (id >= it->first && id <= it->last)
            return &*it;
    }
    return nullptr;
}

bool CCmdTarget::OnCmdMsg(int id, CCmdUI* ui)
{
    if (ui) {
        const Entry* e = find(m_updates, id);
        if (!e)
            return false;
        // Copied: the handler may register or replace handlers of this target.
        const UpdateHandler update = e->update;
        update(ui);
        return true;
    }
    const Entry* e = find(m_commands, id);
    if (!e)
        return false;
    // Copied as above: a registration made by the running handler can reallocate the table and
    // destroy the stored function under it.
    const Handler run = e->run;
    run(id);
    return true;
}

bool CCmdTarget::HasCommandHandler(int id) const
{
    return find(m_commands, id) != nullptr;
}

std::vector<CCmdTarget*> CommandRouter::targets() const
{
    return m_chain ? m_chain() : std::vector<CCmdTarget*>{};
}

bool CommandRouter::Execute(int id) const
{
    for (CCmdTarget* t : targets()) {
        if (t && t->OnCmdMsg(id, nullptr))
            return true;
    }
    return false;
}

namespace {

bool anyCanRun(const std::vector<CCmdTarget*>& chain, int id)
{
    for (CCmdTarget* t : chain) {
        if (t && t->HasCommandHandler(id))
            return true;
    }
    return false;
}

} // namespace

bool CommandRouter::CanExecute(int id) const
{
    return anyCanRun(targets(), id);
}

void CommandRouter::Update(CCmdUI& ui, bool disableIfNoHandler) const
{
    const std::vector<CCmdTarget*> chain = targets();
    const bool runnable = anyCanRun(chain, ui.m_nID);
    for (CCmdTarget* t : chain) {
        if (t && t->OnCmdMsg(ui.m_nID, &ui)) {
            // Comes after the handler, so it overrides an Enable(true) given there; for a runnable
            // command the handler's choice stands.
            if (disableIfNoHandler && !runnable)
                ui.Enable(false);
            return;
        }
    }
    if (runnable)
        ui.Enable(true);
    else if (disableIfNoHandler)
        ui.Enable(false);
}

std::vector<CCmdTarget*> CommandRouter::chainOf(CCmdTarget* view, CCmdTarget* document, CCmdTarget* frame,
                                                CCmdTarget* application)
{
    std::vector<CCmdTarget*> chain;
    for (CCmdTarget* t : {view, document, frame, application}) {
        if (t)
            chain.push_back(t);
    }
    return chain;
}

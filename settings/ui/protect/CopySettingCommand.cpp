/*
 * Registers a handler that asks for the active document when the command runs, not at
 * installation, and opens the group-copy dialog on it.
 */
#include "settings/ui/protect/CopySettingCommand.h"

#include "framework/CmdTarget.h"
#include "framework/CommandIds.h"
#include "settings/ui/protect/ProtectGroup.h"

void InstallCopySettingCommand(CCmdTarget& app, std::function<CKVZSetDoc*()> activeDocument, QWidget* parent)
{
    app.OnCommand(cmd::CopySetting, [activeDocument = std::move(activeDocument), parent] {
        // An empty std::function would throw when called, so it counts as no document.
        CKVZSetDoc* doc = activeDocument ? activeDocument() : nullptr;
        if (!doc)
            return;
        CProtGroupCopy dlg(doc, parent);
        dlg.exec();
    });
}

/*
 * Binds the copy-setting command to a modal dialog, asking for the active document each time the
 * command fires and doing nothing when there is none.
 */
#include "settings/protect/ui/CopySettingCommand.h"

#include "app/framework/CmdTarget.h"
#include "app/framework/CommandIds.h"
#include "settings/protect/ui/ProtectGroup.h"

void InstallCopySettingCommand(CCmdTarget& app, std::function<CKVZSetDoc*()> activeDocument, QWidget* parent)
{
    app.OnCommand(cmd::CopySetting, [activeDocument = std::move(activeDocument), parent] {
        CKVZSetDoc* doc = activeDocument ? activeDocument() : nullptr;
        if (!doc)
            return;
        CProtGroupCopy dlg(doc, parent);
        dlg.exec();
    });
}

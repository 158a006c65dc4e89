#pragma once

#include <functional>

class CCmdTarget;
class CKVZSetDoc;
class QWidget;

// Copy Setting (command 40011) on the application: the group-copy dialog,
// modal over `parent`, on the document `activeDocument` gives (nothing
// without one).
void InstallCopySettingCommand(CCmdTarget& app, std::function<CKVZSetDoc*()> activeDocument, QWidget* parent);

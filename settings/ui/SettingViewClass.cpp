#include "settings/ui/SettingViewClass.h"

#include "app/doctemplate/DocTemplate.h"
#include "settings/ui/KVZSetView.h"

CViewClass SettingViewClass(CSDIMVDocTemplate& docTemplate, CKVZSetApp& app)
{
    return CViewClass{QStringLiteral("CKVZSetView"), [&docTemplate, &app]() -> CView* {
                          CKVZSetDoc* doc = KVZSetDocOf(docTemplate.GetOnlyDocument());
                          auto* view = new CKVZSetView(doc, app);
                          QObject::connect(view, &CKVZSetView::templateCommand, view,
                                           [&docTemplate](int command) {
                                               docTemplate.OnCmdMsg(command, nullptr);
                                           });
                          return view;
                      }};
}

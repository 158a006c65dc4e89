/*
 * Packages the creation of a setting view as a callable that looks up the document when it runs,
 * not when it is made.
 */
#include "settings/ui/SettingViewClass.h"

#include "doctemplate/DocTemplate.h"
#include "settings/ui/KVZSetView.h"

CViewClass SettingViewClass(CSDIMVDocTemplate& docTemplate, const ViewContext& ctx)
{
    // docTemplate is captured by reference and must outlive the returned object; ctx is copied.
    return CViewClass{QStringLiteral("CKVZSetView"), [&docTemplate, ctx]() -> CView* {
                          CKVZSetDoc* doc = KVZSetDocOf(docTemplate.GetOnlyDocument());
                          auto* view = new CKVZSetView(doc, ctx);
                          // With the view as context, deleting it also ends this connection.
                          QObject::connect(view, &CKVZSetView::templateCommand, view,
                                           [&docTemplate](int command) {
                                               docTemplate.OnCmdMsg(command, nullptr);
                                           });
                          return view;
                      }};
}

/*
 * Binds the three factory views to a document template. Each view class pairs a name with a lambda
 * that asks the template for its document only when a view is made, so registering needs no
 * document yet. InstallFactoryViews stores each class under its command id.
 */
#include "factory/ui/FactoryViews.h"

#include "doctemplate/DocTemplate.h"
#include "framework/CommandIds.h"
#include "factory/ui/CalibrationView.h"
#include "factory/ui/ProductionView.h"

namespace factory {

namespace {

template <typename View>
CViewClass viewClass(const char* name, CSDIMVDocTemplate& docTemplate, const ViewContext& ctx)
{
    // The template is held by reference and must outlive the view class; the context is copied, so
    // the caller's may go.
    return CViewClass{QString::fromLatin1(name), [&docTemplate, ctx]() -> CView* {
                          return new View(KVZSetDocOf(docTemplate.GetOnlyDocument()), ctx);
                      }};
}

} // namespace

CViewClass CalibrationViewClass(CSDIMVDocTemplate& docTemplate, const ViewContext& ctx)
{
    return viewClass<CKVZCalibrationView>("CKVZCalibrationView", docTemplate, ctx);
}

CViewClass ProductionViewClass(CSDIMVDocTemplate& docTemplate, const ViewContext& ctx)
{
    return viewClass<CProductionView>("CProductionView", docTemplate, ctx);
}

CViewClass ProductionTovbViewClass(CSDIMVDocTemplate& docTemplate, const ViewContext& ctx)
{
    return viewClass<CProductionTOVBView>("CProductionTOVBView", docTemplate, ctx);
}

void InstallFactoryViews(CSDIMVDocTemplate& docTemplate, const ViewContext& ctx)
{
    docTemplate.SetViewClass(cmd::CalibrationView, CalibrationViewClass(docTemplate, ctx));
    docTemplate.SetViewClass(cmd::ProductionView, ProductionViewClass(docTemplate, ctx));
    docTemplate.SetViewClass(cmd::ProductionTovbView, ProductionTovbViewClass(docTemplate, ctx));
}

} // namespace factory

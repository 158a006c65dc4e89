#include "factory/ui/FactoryViews.h"

#include "app/doctemplate/DocTemplate.h"
#include "app/framework/CommandIds.h"
#include "factory/ui/CalibrationView.h"
#include "factory/ui/ProductionView.h"

namespace factory {

namespace {

template <typename View>
CViewClass viewClass(const char* name, CSDIMVDocTemplate& docTemplate, CKVZSetApp& app)
{
    return CViewClass{QString::fromLatin1(name), [&docTemplate, &app]() -> CView* {
                          return new View(KVZSetDocOf(docTemplate.GetOnlyDocument()), app);
                      }};
}

} // namespace

CViewClass CalibrationViewClass(CSDIMVDocTemplate& docTemplate, CKVZSetApp& app)
{
    return viewClass<CKVZCalibrationView>("CKVZCalibrationView", docTemplate, app);
}

CViewClass ProductionViewClass(CSDIMVDocTemplate& docTemplate, CKVZSetApp& app)
{
    return viewClass<CProductionView>("CProductionView", docTemplate, app);
}

CViewClass ProductionTovbViewClass(CSDIMVDocTemplate& docTemplate, CKVZSetApp& app)
{
    return viewClass<CProductionTOVBView>("CProductionTOVBView", docTemplate, app);
}

void InstallFactoryViews(CSDIMVDocTemplate& docTemplate, CKVZSetApp& app)
{
    docTemplate.SetViewClass(cmd::CalibrationView, CalibrationViewClass(docTemplate, app));
    docTemplate.SetViewClass(cmd::ProductionView, ProductionViewClass(docTemplate, app));
    docTemplate.SetViewClass(cmd::ProductionTovbView, ProductionTovbViewClass(docTemplate, app));
}

} // namespace factory

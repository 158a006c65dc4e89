#pragma once

#include "doctemplate/View.h"
#include "framework/ViewContext.h"

class CSDIMVDocTemplate;

namespace factory {

// How the document template makes the three factory views, bound to the
// template's document.
CViewClass CalibrationViewClass(CSDIMVDocTemplate& docTemplate, const ViewContext& ctx);
CViewClass ProductionViewClass(CSDIMVDocTemplate& docTemplate, const ViewContext& ctx);
CViewClass ProductionTovbViewClass(CSDIMVDocTemplate& docTemplate, const ViewContext& ctx);

// Puts the three views into the template.
void InstallFactoryViews(CSDIMVDocTemplate& docTemplate, const ViewContext& ctx);

} // namespace factory

#pragma once

#include "app/doctemplate/View.h"

class CKVZSetApp;
class CSDIMVDocTemplate;

namespace factory {

// How the document template makes the three factory views, bound to the
// template's document.
CViewClass CalibrationViewClass(CSDIMVDocTemplate& docTemplate, CKVZSetApp& app);
CViewClass ProductionViewClass(CSDIMVDocTemplate& docTemplate, CKVZSetApp& app);
CViewClass ProductionTovbViewClass(CSDIMVDocTemplate& docTemplate, CKVZSetApp& app);

// Puts the three views into the template.
void InstallFactoryViews(CSDIMVDocTemplate& docTemplate, CKVZSetApp& app);

} // namespace factory

#pragma once

#include "doctemplate/View.h"

struct ViewContext;
class CSDIMVDocTemplate;

// How the document template makes the setting view: bound to the template's
// document, and asking the template to open the event view beside it.
CViewClass SettingViewClass(CSDIMVDocTemplate& docTemplate, const ViewContext& ctx);

#pragma once

#include <QStringList>

// The curve drop lists of the time-overcurrent pages; each ends with a null
// entry and the selected index is the stored value.
extern const char* const g_szCurveList[];      // single-group models
extern const char* const g_szCurveListTOVB[];  // dual-feeder models
extern const char* const g_szCurveListTOVK[];  // four-group models ("DT" first)

namespace protect {
QStringList curveListEntries(const char* const* list);
}

/*
 * Holds the curve names for the drop lists and converts a chosen array to a QStringList.
 */
#include "settings/protect/CurveLists.h"

const char* const g_szCurveList[] = {"IEC_NI", "IEC_VI", "IEC_EI", "IEC_LI", "ANSI_I", "ANSI_SI", "ANSI_LI",
                                     "ANSI_MI", "ANSI_VI", "ANSI_EI", "ANSI_DI", "KNI", "KVI", nullptr};
// The order must match the record table in MapTOVBCurve: IEEE_MI at index 0 leads to record 18,
// IEC_NI at 3 to record 0.
const char* const g_szCurveListTOVB[] = {"IEEE_MI", "IEEE_VI", "IEEE_EI", "IEC_NI", "IEC_VI", "IEC_EI", "IEC_LI", nullptr};
const char* const g_szCurveListTOVK[] = {"DT", "IEC_NI", "IEC_VI", "IEC_EI", "IEC_LI", "ANSI_I", "ANSI_SI", "ANSI_LI",
                                         "ANSI_MI", "ANSI_VI", "ANSI_EI", "ANSI_DI", "KNI", "kVI", nullptr};

namespace protect {

QStringList curveListEntries(const char* const* list)
{
    QStringList out;
    // Stops only at the null entry, so the array must end with one.
    for (; *list; ++list)
        out << QString::fromLatin1(*list);
    return out;
}

} // namespace protect

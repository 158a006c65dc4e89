/*
 * Serializes the document by handing the archive to its chart set.
 */
#include "ondrix/ui/OndrixDoc.h"

COndrixDoc::COndrixDoc() = default;

COndrixDoc::~COndrixDoc() = default;

void COndrixDoc::Serialize(Archive& ar)
{
    m_frChart.Serialize(ar);
}

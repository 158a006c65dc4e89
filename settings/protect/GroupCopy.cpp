/*
 * Copies the protection settings of one group over another within the same document. copyGroup
 * checks that there are settings to copy and that both groups exist, has copyProtectionGroup
 * assign the records, and then tells the document which group changed. A refusal comes back as a
 * CopyResult before anything has been written.
 */
#include "settings/protect/GroupCopy.h"

#include "model/KVZSetDoc.h"
#include "model/maps/ProtectionInfo.h"

#include <algorithm>

namespace protect {

namespace {

// The destination keeps its length: from four elements into two, the last two are left out; from
// two into four, the last two keep their old values.
template <class T>
void copyArray(const std::vector<T>& from, std::vector<T>& to)
{
    // Assigning element by element keeps the destination's fields (and the
    // entries bound to them) where they are.
    const size_t n = std::min(from.size(), to.size());
    for (size_t i = 0; i < n; ++i)
        to[i] = from[i];
}

} // namespace

// The match is case-sensitive, so "p2" gives 0 just as "P1" does.
int groupIndexOf(const QString& name)
{
    if (name == QLatin1String("P2"))
        return 1;
    if (name == QLatin1String("P3"))
        return 2;
    if (name == QLatin1String("P4"))
        return 3;
    return 0;
}

void copyProtectionGroup(const CInfoProtection& s, CInfoProtection& d)
{
    if (&s == &d)
        return;
    copyArray(s.m_arrIOCR, d.m_arrIOCR);
    copyArray(s.m_arrIOCGR, d.m_arrIOCGR);
    copyArray(s.m_arrNSOCR, d.m_arrNSOCR);
    copyArray(s.m_arrOVR, d.m_arrOVR);
    copyArray(s.m_arrUVR, d.m_arrUVR);
    copyArray(s.m_arrOVGR, d.m_arrOVGR);
    copyArray(s.m_arrINRUSH, d.m_arrINRUSH);
    copyArray(s.m_arrTOCR, d.m_arrTOCR);
    copyArray(s.m_arrTOCGR, d.m_arrTOCGR);
    d.m_ARECL = s.m_ARECL;
    d.m_CBF = s.m_CBF;
    d.m_COLDLOAD = s.m_COLDLOAD;
    d.m_UCR = s.m_UCR;
    d.m_SGR = s.m_SGR;
    d.m_THERMAL = s.m_THERMAL;
    copyArray(s.m_arrFREQ, d.m_arrFREQ);
    d.m_NSOVR = s.m_NSOVR;
    d.m_UBOC = s.m_UBOC;
    d.m_STALL = s.m_STALL;
    d.m_START = s.m_START;
    copyArray(s.m_arrDFDT, d.m_arrDFDT);
}

CopyResult copyGroup(CKVZSetDoc& doc, int source, int destination)
{
    // Either a connection or a loaded document is enough; the copy is refused only when both are
    // missing.
    if (!doc.Host().IsConnected() && !doc.Host().IsDocumentLoaded())
        return CopyResult::NothingLoaded;
    if (!CInfoProtection::IsValidGroup(source) || !CInfoProtection::IsValidGroup(destination))
        return CopyResult::NoSuchGroup;
    CInfoProtection* s = doc.m_apInfoProtectionGroup[size_t(source)].get();
    CInfoProtection* d = doc.m_apInfoProtectionGroup[size_t(destination)].get();
    if (!s || !d)
        return CopyResult::NoSuchGroup;
    copyProtectionGroup(*s, *d);
    // Has to follow the copy, so that whatever refreshes reads the new values.
    doc.ForwardGroupCopy(destination);
    return CopyResult::Copied;
}

} // namespace protect

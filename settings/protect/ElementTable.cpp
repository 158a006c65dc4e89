/*
 * Maps an element key to its title, its record in a setting group and its curve code, all driven
 * by one constant table. elementInfo finds the row, stageOf picks the array index for the feeder,
 * and elementRecord uses both to reach the record and its Function field. functionValue builds on
 * that path for reading, while curveCodeOf needs only the row. protectionGroup chooses the block
 * of the document that such a lookup can work on.
 */
#include "settings/protect/ElementTable.h"

#include "common/TextIds.h"
#include "model/KVZSetDoc.h"
#include "model/maps/ProtectionInfo.h"

#include <array>

namespace protect {

namespace {

using C = CurveElement;
using R = RecordKind;

// Columns follow ElementInfo: key, title, record, stage, second feeder's stage, curve source,
// curve code. Variants such as TOCR, TOCR_OLD and TOCR_TOVK name the same record and differ only
// by key. Rows with C::None have code 0. The array size is fixed, so adding a row means raising 39
// as well.
const std::array<ElementInfo, 39> kElements = {{
    {"IOCR1", txt::Ioc1, R::IOCR, 0, 2, C::None, 0},
    {"IOCR2", txt::Ioc2, R::IOCR, 1, 3, C::None, 0},
    {"TOCR_OLD", txt::Toc, R::TOCR, 0, 1, C::PhaseTime, 1},
    {"TOCR", txt::Toc, R::TOCR, 0, 1, C::PhaseTime, 1},
    {"TOCR_TOVK", txt::Toc, R::TOCR, 0, 1, C::PhaseTime, 1},
    {"IOCGR1", txt::Iocg1, R::IOCGR, 0, 2, C::None, 0},
    {"IOCGR2", txt::Iocg2, R::IOCGR, 1, 3, C::None, 0},
    {"TOCGR_OLD", txt::Tocg, R::TOCGR, 0, 1, C::GroundTime, 2},
    {"TOCGR", txt::Tocg, R::TOCGR, 0, 1, C::GroundTime, 2},
    {"TOCGR_TOVK", txt::Tocg, R::TOCGR, 0, 1, C::GroundTime, 2},
    {"SGR", txt::Sg67N, R::SGR, 0, -1, C::None, 0},
    {"UCR", txt::Uc, R::UCR, 0, -1, C::None, 0},
    {"THERMAL", txt::Thermal, R::THERMAL, 0, -1, C::None, 0},
    {"THERMAL_MIRA", txt::Thermal, R::THERMAL, 0, -1, C::None, 0},
    {"NSOCR", txt::Nsoc, R::NSOCR, 0, 1, C::None, 0},
    {"OVR1", txt::Ov1, R::OVR, 0, -1, C::Overvoltage, 6},
    {"OVR2", txt::Ov2, R::OVR, 1, -1, C::Overvoltage, 7},
    {"UVR1", txt::Uv1, R::UVR, 0, -1, C::Undervoltage, 8},
    {"UVR2", txt::Uv2, R::UVR, 1, -1, C::Undervoltage, 9},
    {"OVGR1", txt::Ovg1, R::OVGR, 0, -1, C::GroundOvervoltage, 3},
    {"OVGR2", txt::Ovg2, R::OVGR, 1, -1, C::GroundOvervoltage, 4},
    {"OVGR3", txt::Ovg3, R::OVGR, 2, -1, C::GroundOvervoltage, 5},
    {"NSOVR", txt::Nsov, R::NSOVR, 0, -1, C::None, 0},
    {"FREQ1", txt::Freq1, R::FREQ, 0, -1, C::None, 0},
    {"FREQ2", txt::Freq2, R::FREQ, 1, -1, C::None, 0},
    {"FREQ3", txt::Freq3, R::FREQ, 2, -1, C::None, 0},
    {"FREQ4", txt::Freq4, R::FREQ, 3, -1, C::None, 0},
    {"ARECL", txt::Arecl, R::ARECL, 0, -1, C::None, 0},
    {"ARECL_TOVK", txt::Arecl, R::ARECL, 0, -1, C::None, 0},
    {"CBF", txt::Cbf, R::CBF, 0, -1, C::None, 0},
    {"COLDLOAD", txt::ColdLoad, R::COLDLOAD, 0, -1, C::None, 0},
    {"COLDLOAD_TOVK", txt::ColdLoad, R::COLDLOAD, 0, -1, C::None, 0},
    {"INRUSH", txt::Inrush, R::INRUSH, 0, 1, C::None, 0},
    {"INRUSH_TOVK", txt::Inrush, R::INRUSH, 0, 1, C::None, 0},
    {"UBOC", txt::Uboc, R::UBOC, 0, -1, C::None, 0},
    {"STALL", txt::Stall, R::STALL, 0, -1, C::None, 0},
    {"START", txt::Start, R::START, 0, -1, C::None, 0},
    {"DFDT1", txt::Dfdt1, R::DFDT, 0, -1, C::None, 0},
    {"DFDT2", txt::Dfdt2, R::DFDT, 1, -1, C::None, 0},
}};

// The returned pointers lead into the vector itself, so they hold only until it is resized or
// replaced. A stage outside the array gives null pointers instead of an access past its end.
template <class T>
ElementRecord inArray(std::vector<T>& records, int stage)
{
    if (stage < 0 || size_t(stage) >= records.size())
        return {};
    T& r = records[size_t(stage)];
    return {&r, &r.m_nFunction};
}

template <class T>
ElementRecord single(T& r)
{
    return {&r, &r.m_nFunction};
}

} // namespace

std::span<const ElementInfo> elementTable()
{
    return kElements;
}

// The pointer leads into the constant table, so the caller may keep it and must not free it.
const ElementInfo* elementInfo(const QString& key)
{
    for (const ElementInfo& e : kElements)
        if (key == QLatin1String(e.key))
            return &e;
    return nullptr;
}

// IOCR2 shows stage 1 on the first feeder and 3 on the second; OVR2 has -1 for the second feeder
// and so stays at stage 1 on both.
int stageOf(const ElementInfo& info, int feeder)
{
    return feeder != 0 && info.secondFeederStage >= 0 ? info.secondFeederStage : info.stage;
}

// For example, IOCR1 on feeder 1 gives m_arrIOCR[2], or an empty result if the group holds only
// two such elements. The switch has no default, so a compiler that checks enum switches can report
// a new RecordKind without a case here.
ElementRecord elementRecord(CInfoProtection& g, const QString& key, int feeder)
{
    const ElementInfo* info = elementInfo(key);
    if (!info)
        return {};
    const int s = stageOf(*info, feeder);
    switch (info->record) {
    case R::IOCR: return inArray(g.m_arrIOCR, s);
    case R::TOCR: return inArray(g.m_arrTOCR, s);
    case R::IOCGR: return inArray(g.m_arrIOCGR, s);
    case R::TOCGR: return inArray(g.m_arrTOCGR, s);
    case R::NSOCR: return inArray(g.m_arrNSOCR, s);
    case R::INRUSH: return inArray(g.m_arrINRUSH, s);
    case R::OVR: return inArray(g.m_arrOVR, s);
    case R::UVR: return inArray(g.m_arrUVR, s);
    case R::OVGR: return inArray(g.m_arrOVGR, s);
    case R::FREQ: return inArray(g.m_arrFREQ, s);
    case R::DFDT: return inArray(g.m_arrDFDT, s);
    case R::UCR: return single(g.m_UCR);
    case R::THERMAL: return single(g.m_THERMAL);
    case R::ARECL: return single(g.m_ARECL);
    case R::COLDLOAD: return single(g.m_COLDLOAD);
    case R::CBF: return single(g.m_CBF);
    case R::SGR: return single(g.m_SGR);
    case R::NSOVR: return single(g.m_NSOVR);
    case R::UBOC: return single(g.m_UBOC);
    case R::STALL: return single(g.m_STALL);
    case R::START: return single(g.m_START);
    }
    return {};
}

std::optional<int> functionValue(const CInfoProtection& group, const QString& key, int feeder)
{
    // Only read here; the record pointer is not written through.
    const ElementRecord r = elementRecord(const_cast<CInfoProtection&>(group), key, feeder);
    // Keeps a missing record apart from a Function that is present and set to 0.
    if (!r.function)
        return std::nullopt;
    return *r.function;
}

int curveCodeOf(const QString& key, int feeder)
{
    const ElementInfo* info = elementInfo(key);
    if (!info)
        return 0;
    // Only the two time-overcurrent kinds change code with the feeder: TOCR goes from 1 to 10 and
    // TOCGR from 2 to 11, while OVR1 keeps 6 on both.
    if (feeder != 0 && info->curve == CurveElement::PhaseTime)
        return 10;
    if (feeder != 0 && info->curve == CurveElement::GroundTime)
        return 11;
    return info->curveCode;
}

} // namespace protect

namespace protect {

CInfoProtection* protectionGroup(CKVZSetDoc& doc, int group)
{
    // The index is checked before it reaches the array. On other models the group number is
    // ignored. The pointer is borrowed; the document keeps the block.
    if (doc.Model().IsTOVK())
        return CInfoProtection::IsValidGroup(group) ? doc.m_apInfoProtectionGroup[size_t(group)].get() : nullptr;
    return doc.m_pInfoProtection.get();
}

} // namespace protect

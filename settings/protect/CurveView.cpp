/*
 * Finds which curve belongs to the selected protection element and works out the part of the chart
 * that is visible after zooming and scrolling. selectCurve reads the settings and yields a record
 * number with its multiplier and function. For the view, logLimitsOf turns the full axis limits
 * into powers of ten, and zoomedLimits cuts a window out of them using one ScrollState per axis.
 */
#include "settings/protect/CurveView.h"

#include "model/maps/ProtectionInfo.h"
#include "settings/protect/ElementTable.h"

#include <algorithm>
#include <cmath>

namespace protect {

namespace {

// The record a curve list index names on the page, definite time outside the list.
int curveOfIndex(int index, CurveTable table, bool dualFeeder)
{
    // The four-group table is checked first, so dualFeeder has no effect there. Its list starts
    // with definite time, which lets the index serve as the record number.
    if (table == CurveTable::FourGroup)
        return index >= 0 && index <= 13 ? index : definiteTimeRecord(table);
    if (dualFeeder)
        return MapTOVBCurve(index);
    return index >= 0 && index <= 12 ? index : definiteTimeRecord(table);
}

// Mode 0 is definite time for each of these elements; only ground overvoltage tells two curves
// apart, trip for 1 and alarm for 2.
int curveOfMode(CurveElement element, int mode, CurveTable table)
{
    const int dt = definiteTimeRecord(table);
    switch (element) {
    case CurveElement::Overvoltage: return mode == 0 ? dt : kOvervoltageRecord;
    case CurveElement::Undervoltage: return mode == 0 ? dt : kUndervoltageRecord;
    case CurveElement::GroundOvervoltage:
        return mode == 1 ? kGroundTripRecord : mode == 2 ? kGroundAlarmRecord : dt;
    default: return dt;
    }
}

// Returns null for a stage outside the vector. The pointer is valid only while the vector is not
// changed.
template <class T>
const T* at(const std::vector<T>& records, int stage)
{
    return stage >= 0 && size_t(stage) < records.size() ? &records[size_t(stage)] : nullptr;
}

} // namespace

CurveState selectCurve(const CInfoProtection& g, const QString& key, int feeder, CurveTable table,
                       bool dualFeeder, const CurveState& previous)
{
    // When the element or its stage is not found, only the curve is reset; multiplier and function
    // keep their previous values.
    CurveState s = previous;
    s.curve = definiteTimeRecord(table);
    const ElementInfo* info = elementInfo(key);
    if (!info)
        return s;
    const int stage = stageOf(*info, feeder);
    switch (info->curve) {
    case CurveElement::PhaseTime:
    case CurveElement::GroundTime: {
        const auto* r = at(info->curve == CurveElement::PhaseTime ? g.m_arrTOCR : g.m_arrTOCGR, stage);
        if (!r)
            return s;
        return {curveOfIndex(r->m_nCurve, table, dualFeeder), r->m_dTimeMulti, r->m_nFunction};
    }
    case CurveElement::Overvoltage:
    case CurveElement::Undervoltage:
    case CurveElement::GroundOvervoltage: {
        const auto& array = info->curve == CurveElement::Overvoltage    ? g.m_arrOVR
                            : info->curve == CurveElement::Undervoltage ? g.m_arrUVR
                                                                        : g.m_arrOVGR;
        const auto* r = at(array, stage);
        if (!r)
            return s;
        return {curveOfMode(info->curve, r->m_nMode, table), r->m_dTimeMulti, r->m_nFunction};
    }
    case CurveElement::None: break;
    }
    return s;
}

// Halves the visible span, but not below 25: a page of 40 becomes 25, not 20.
void ScrollState::zoomIn()
{
    page = std::max(page / 2, 25);
    setPos(pos);
}

void ScrollState::zoomOut()
{
    // A larger page lowers the last allowed position, so the position must be set again: with a
    // range of 1 to 100, going from page 50 at 51 to page 100 moves it to 1.
    page = std::min(page * 2, max);
    setPos(pos);
}

void ScrollState::setPos(int p)
{
    // The last position still shows a full page: max 100 with page 25 gives 76. The inner max
    // keeps the upper bound from falling below min, which std::clamp does not allow.
    pos = std::clamp(p, min, std::max(min, max - page + 1));
}

LogLimits logLimitsOf(const AxisLimits& full)
{
    // A logarithm needs a finite positive value; the fallbacks equal 100 to 3000 percent and 0.1
    // to 50 s.
    const auto lg = [](double v, double fallback) { return std::isfinite(v) && v > 0 ? std::log10(v) : fallback; };
    LogLimits l{lg(full.xMin, 2.0), lg(full.xMax, std::log10(3000.0)), lg(full.yMin, -1.0), lg(full.yMax, std::log10(50.0))};
    // An empty or reversed axis is replaced as a whole, so the span passed on is positive.
    if (!(l.xMax > l.xMin))
        l.xMin = 2.0, l.xMax = std::log10(3000.0);
    if (!(l.yMax > l.yMin))
        l.yMin = -1.0, l.yMax = std::log10(50.0);
    return l;
}

AxisLimits zoomedLimits(const LogLimits& full, const ScrollState& x, const ScrollState& y)
{
    const double nx = x.max - x.min + 1;
    const double ny = y.max - y.min + 1;
    const double dx = (full.xMax - full.xMin) / nx;
    const double dy = (full.yMax - full.yMin) / ny;
    // Positions count from 1. Y is measured down from the top because a scroll position grows
    // downwards while time grows upwards: on a range of 1 to 100, page 25 at position 1 shows the
    // left quarter of X and the top quarter of Y, in powers of ten.
    return {std::pow(10.0, full.xMin + (x.pos - 1) * dx), std::pow(10.0, full.xMin + (x.page + x.pos - 1) * dx),
            std::pow(10.0, full.yMax - (y.page + y.pos - 1) * dy), std::pow(10.0, full.yMax - (y.pos - 1) * dy)};
}

} // namespace protect

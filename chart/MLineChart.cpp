#include "chart/MLineChart.h"

#include "common/Archive.h"

#include <QPainter>

const CRuntimeClass CMLineChart::classCMLineChart = {
    "CMLineChart", sizeof(CMLineChart), 1, &CMLineChart::CreateObject, &CObject::classCObject};

CMLineChart::CMLineChart()
{
    m_crSeries.fill(RGB(255, 255, 255));
    m_bSeriesVisible.fill(true);
}

CMLineChart::~CMLineChart() = default;

std::unique_ptr<CObject> CMLineChart::CreateObject() { return std::make_unique<CMLineChart>(); }
const CRuntimeClass* CMLineChart::_GetBaseClass() { return &CObject::classCObject; }
const CRuntimeClass* CMLineChart::GetRuntimeClass() const { return &classCMLineChart; }
void CMLineChart::Serialize(Archive&) {}
void CMLineChart::Draw(QPainter&) {}
void CMLineChart::Move(const CRect& rect) { m_rectChart = rect; }
void CMLineChart::Clear() { for (auto& s : m_Series) s.clear(); }
double CMLineChart::GetPositionData(int, int) const { return 0.0; }
void CMLineChart::PrepareDC(QPainter&) {}
void CMLineChart::ReleaseDC() {}
void CMLineChart::CalcPlotRect() {}
void CMLineChart::DrawPlotFrame() {}
void CMLineChart::DrawGridLines() {}
void CMLineChart::DrawGridTicks_Lines() {}
void CMLineChart::DrawTitles() {}
void CMLineChart::DrawTicks() {}
void CMLineChart::DrawPlot() {}
void CMLineChart::DrawLine() {}
double CMLineChart::GetVerticalFactor() const { return 0.0; }

#include "chart/GlyndtChart.h"

#include "common/Archive.h"

CGlyndtChart::CGlyndtChart() = default;
CGlyndtChart::~CGlyndtChart() = default;
void CGlyndtChart::Serialize(Archive&) {}
void CGlyndtChart::Draw(QPainter&) {}
unsigned CGlyndtChart::Move(const CRect&) { return 0; }
CRect CGlyndtChart::MoveRect(const CRect&) { return {}; }
void CGlyndtChart::AddChart(std::unique_ptr<CMLineChart> chart) { if (chart) m_arrCharts.push_back(std::move(chart)); }
void CGlyndtChart::RemoveChart(int) {}
CMLineChart* CGlyndtChart::GetChart(int) const { return nullptr; }
void CGlyndtChart::SetWindow(int, int) {}
void CGlyndtChart::MoveWindow(int) {}
int CGlyndtChart::GetSampNum() const { return 0; }
void CGlyndtChart::SetLeftLinePos(CRect) {}
void CGlyndtChart::SetRightLinePos(CRect) {}
double CGlyndtChart::SetLeftLinePos(int, int) { return 0.0; }
CRect CGlyndtChart::CalcPlotRect() const { return {}; }
CRect& CGlyndtChart::GetPlotRect(int) { return m_rectWork; }
CRect CGlyndtChart::LimitTrackerRange(const CRect& r) const { return r; }

CFRChart::CFRChart() = default;
CFRChart::~CFRChart() = default;

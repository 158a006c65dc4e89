/*
 * Keeps a list of charts as one stack: lays them out, draws them, passes them the shared window
 * and cursor lines, and stores or loads them together. The charts hold their own copies of the
 * window, which SetWindow keeps in step, with chart 0 supplying the sample count. Draw relies on
 * the rectangles that MoveRect gave the visible charts before. The derived container merely adds
 * one preset chart.
 */
#include "chart/GlyndtChart.h"

#include "chart/ChartArchive.h"
#include "chart/ChartMath.h"
#include "common/Archive.h"

#include <QIODevice>

namespace {

// Smallest stored chart: its class tag and the fixed fields with empty strings and series.
constexpr qint64 MinStoredChart = 2 + 3 * 4 + 2 * 8 + 3 * 1 + 12 * 4 + 7 * 4 + 11 * 4 + 9 * 2;

} // namespace

CGlyndtChart::CGlyndtChart() = default;

CGlyndtChart::~CGlyndtChart() = default;

void CGlyndtChart::Serialize(Archive& ar)
{
    CObject::Serialize(ar);
    // One ObjectArchive serves the whole pass, because it numbers classes and objects as they go
    // by: a class met before is stored as its index.
    glyndt::ObjectArchive objects(ar);
    if (ar.IsStoring()) {
        ar.writeCount(quint32(m_arrCharts.size()));
        for (const auto& chart : m_arrCharts)
            objects.WriteObject(*chart);
        ar.writeI32(m_nWindowStart);
        ar.writeI32(m_nWindowEnd);
        return;
    }

    const quint32 count = ar.readCount();
    const QIODevice* dev = ar.device();
    // A stored chart takes at least 171 bytes, so a count of 1000 needs 171000 left in the file. A
    // sequential device cannot tell what is left, so its count is not checked.
    if (dev && !dev->isSequential() && qint64(count) * MinStoredChart > dev->bytesAvailable())
        throw ArchiveError(ArchiveError::EndOfFile, "more charts than the file holds");
    // Built aside so that a failed load leaves the container as it was.
    std::vector<std::unique_ptr<CMLineChart>> loaded;
    for (quint32 i = 0; i < count; ++i) {
        std::unique_ptr<CObject> obj = objects.ReadObject(&CMLineChart::classCMLineChart);
        // The cast holds because ReadObject throws for an object that is not a CMLineChart.
        loaded.emplace_back(static_cast<CMLineChart*>(obj.release()));
    }
    const int start = ar.readI32();
    const int end = ar.readI32();
    // Charts held before the load are replaced, and deleted with their owner.
    m_arrCharts = std::move(loaded);
    m_nWindowStart = start;
    m_nWindowEnd = end;
}

void CGlyndtChart::Draw(QPainter& dc)
{
    for (const auto& chart : m_arrCharts)
        chart->Draw(dc);
}

unsigned CGlyndtChart::Move(const CRect& rect)
{
    return unsigned(MoveRect(rect).bottom);
}

CRect CGlyndtChart::MoveRect(const CRect& rect)
{
    if (m_arrCharts.empty())
        return {};
    std::vector<CMLineChart*> visible;
    for (const auto& chart : m_arrCharts)
        if (chart->m_bVisible)
            visible.push_back(chart.get());
    std::vector<int> weights;
    for (const CMLineChart* chart : visible)
        weights.push_back(chart->m_nHeightWeight);
    if (visible.empty()) {
        // Never lay out nothing: the first chart comes back with all its series.
        CMLineChart* first = m_arrCharts.front().get();
        first->m_bVisible = true;
        first->m_bSeriesVisible.fill(true);
        visible.push_back(first);
        weights.push_back(0);  // the weight sum stays 0
    }
    const std::vector<CRect> bands = glyndt::stackBands(weights, rect);
    for (std::size_t i = 0; i < visible.size(); ++i) {
        // After the loop m_rectWork holds the last band, from which Move takes the bottom edge.
        m_rectWork = bands[i];
        visible[i]->Move(bands[i]);
    }
    return m_rectWork;
}

// The new chart keeps its own window until the next SetWindow.
void CGlyndtChart::AddChart(std::unique_ptr<CMLineChart> chart)
{
    if (chart)
        m_arrCharts.push_back(std::move(chart));
}

void CGlyndtChart::RemoveChart(int index)
{
    // Later charts move down one index, and pointers GetChart gave for the deleted one dangle.
    if (index >= 0 && index < GetChartCount())
        m_arrCharts.erase(m_arrCharts.begin() + index);
}

CMLineChart* CGlyndtChart::GetChart(int index) const
{
    return index >= 0 && index < GetChartCount() ? m_arrCharts[std::size_t(index)].get() : nullptr;
}

void CGlyndtChart::SetWindow(int start, int end)
{
    // Chart 0's sample count limits the window for the whole stack.
    const glyndt::Window w = glyndt::clampWindow(start, end, GetSampNum());
    for (const auto& chart : m_arrCharts) {
        chart->m_nWindowStart = w.start;
        chart->m_nWindowEnd = w.end;
    }
    m_nWindowStart = w.start;
    m_nWindowEnd = w.end;
}

void CGlyndtChart::MoveWindow(int delta)
{
    const glyndt::Window w = glyndt::shiftWindow({m_nWindowStart, m_nWindowEnd}, delta, GetSampNum());
    // Goes through SetWindow so that the charts' own copies follow.
    SetWindow(w.start, w.end);
}

int CGlyndtChart::GetSampNum() const
{
    return m_arrCharts.empty() ? 0 : m_arrCharts.front()->m_nSampNum;
}

void CGlyndtChart::SetLeftLinePos(CRect rect)
{
    for (const auto& chart : m_arrCharts)
        if (chart->m_bVisible)
            chart->SetLeftLinePos(rect);
}

void CGlyndtChart::SetRightLinePos(CRect rect)
{
    for (const auto& chart : m_arrCharts)
        if (chart->m_bVisible)
            chart->SetRightLinePos(rect);
}

// Reads a value and moves no line; n picks both the chart and the series in it, and a missing
// chart gives 0.0.
double CGlyndtChart::SetLeftLinePos(int index, int n)
{
    const CMLineChart* chart = GetChart(n);
    return chart ? chart->GetPositionData(index, n) : 0.0;
}

CRect CGlyndtChart::CalcPlotRect() const
{
    for (const auto& chart : m_arrCharts)
        if (chart->m_bVisible)
            return chart->m_rectPlot;
    return {};
}

CRect& CGlyndtChart::GetPlotRect(int index)
{
    if (CMLineChart* chart = GetChart(index))
        return chart->GetPlotRect();
    // Out of range: a scratch rectangle, emptied on every such call.
    static thread_local CRect none;
    none = CRect();
    return none;
}

CRect CGlyndtChart::LimitTrackerRange(const CRect& r) const
{
    CRect out = r;
    const CMLineChart* chart = GetChart(0);
    if (!chart)
        return out;
    const CRect& plot = chart->m_rectPlot;
    // With a plot from 45 to 500, a rectangle at 40..41 becomes 45..46 and one at 500..501 becomes
    // 499..500; top and bottom stay.
    if (plot.left > r.left) {
        out.left = plot.left;
        out.right = plot.left + 1;
    }
    if (plot.right < r.right) {
        out.right = plot.right;
        out.left = plot.right - 1;
    }
    return out;
}

CFRChart::CFRChart()
{
    auto chart = std::make_unique<CMLineChart>();
    chart->m_nFlags &= ~unsigned(CMLineChart::FlagXLabels | CMLineChart::FlagTitle |
                                 CMLineChart::FlagXTitle | CMLineChart::FlagYTitleVertical);
    chart->m_strYTitle = QStringLiteral("Voltage");
    chart->m_dYMax = 32767;
    chart->m_dYMin = -32767;
    chart->m_crSeries[0] = RGB(255, 0, 0);
    // One line splits the plot in two, at 0 in this symmetric range.
    chart->m_nYGrid = 1;
    chart->m_nDecimals = 0;
    chart->m_nSampNum = 5400;
    chart->m_nHeightWeight = 50;
    chart->m_nXLabels = 9;
    AddChart(std::move(chart));
    m_arrCharts.back()->m_nFlags |= CMLineChart::FlagXLabels;
    // Follows AddChart so that the window reaches the chart; 0 to 5399 spans its 5400 samples.
    SetWindow(0, 5399);
}

CFRChart::~CFRChart() = default;

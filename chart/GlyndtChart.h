#pragma once

#include "chart/GlyndtGlobal.h"
#include "chart/MLineChart.h"

#include <memory>
#include <vector>

class QPainter;

// Stacks line charts top to bottom in one rectangle under one shared window
// of sample numbers, forwards the cursor lines to them, draws and stores them
// as one. Owns the charts added to it.
class GLYNDT_EXPORT CGlyndtChart : public CObject {
public:
    CGlyndtChart();
    ~CGlyndtChart() override;

    void Serialize(Archive& ar) override;
    virtual void Draw(QPainter& dc);
    // Lays out the visible charts; returns the bottom of the last band.
    virtual unsigned Move(const CRect& rect);
    // The same layout; returns the last visible chart's band.
    virtual CRect MoveRect(const CRect& rect);

    // Appends the chart; the container owns it from then on. A null chart is ignored.
    void AddChart(std::unique_ptr<CMLineChart> chart);
    // Deletes the chart at the index and closes the gap.
    void RemoveChart(int index);
    // The chart at the index, or null outside 0..count-1.
    CMLineChart* GetChart(int index) const;
    int GetChartCount() const { return int(m_arrCharts.size()); }

    void SetWindow(int start, int end);
    void MoveWindow(int delta);
    int GetSampNum() const;
    int GetWindowWidth() const { return m_nWindowEnd - m_nWindowStart + 1; }
    int GetPos() const { return m_nWindowStart; }

    void SetLeftLinePos(CRect rect);
    void SetRightLinePos(CRect rect);
    // Element index of series n of chart n.
    double SetLeftLinePos(int index, int n);

    // Plot rectangle of the first visible chart; all 0 when none is visible.
    CRect CalcPlotRect() const;
    CRect& GetPlotRect(int index);
    // Keeps a one-pixel-wide rectangle inside chart 0's plot horizontally.
    CRect LimitTrackerRange(const CRect& rect) const;

    CRect m_rectWork;
    std::vector<std::unique_ptr<CMLineChart>> m_arrCharts;
    int m_nWindowEnd = 0;
    int m_nWindowStart = 0;
};

// Container that starts with one preset chart; Ondrix's document holds one.
class GLYNDT_EXPORT CFRChart : public CGlyndtChart {
public:
    CFRChart();
    ~CFRChart() override;
};

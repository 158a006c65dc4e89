#pragma once

#include "chart/GlyndtGlobal.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QPainter;

// One horizontal band of a waveform display: up to 40 series over a shared
// window of sample numbers. Callers configure it through its public members
// and hand it to a CGlyndtChart, which lays it out with Move and draws it.
class GLYNDT_EXPORT CMLineChart : public CObject {
public:
    static constexpr int MaxSeries = 40;

    // Label and title bits of m_nFlags.
    enum : unsigned {
        FlagXLabels = 1,
        FlagYLabels = 2,
        FlagTitle = 4,
        FlagXTitle = 8,
        FlagYTitle = 16,
        FlagYTitleVertical = 32,
    };

    CMLineChart();
    ~CMLineChart() override;

    static std::unique_ptr<CObject> CreateObject();
    static const CRuntimeClass classCMLineChart;
    static const CRuntimeClass* _GetBaseClass();
    const CRuntimeClass* GetRuntimeClass() const override;

    void Serialize(Archive& ar) override;

    void Draw(QPainter& dc);
    void Move(const CRect& rect);
    void Clear();
    // Element index of a series; index == size reads the last element, an empty series 0.
    double GetPositionData(int index, int series) const;
    CRect& GetPlotRect() { return m_rectPlot; }
    void SetLeftLinePos(CRect rect) { m_rectLeftLine = rect; }
    void SetRightLinePos(CRect rect) { m_rectRightLine = rect; }

    // Series; element k holds sample number k + 1.
    std::array<std::vector<double>, MaxSeries> m_Series;
    unsigned m_nFlags = 63;
    int m_nDecimals = 1;
    int m_nSampNum = 100;
    int m_nSpare1 = 1920;
    int m_nSpare2 = 1;
    double m_dYMin = -10.0;
    double m_dYMax = 10.0;
    int m_nWindowStart = 0;
    int m_nWindowEnd = 100;
    QString m_strTitle = QStringLiteral("Real-Time Trend");
    QString m_strXTitle = QStringLiteral("Samples");
    QString m_strYTitle = QStringLiteral("Y units");
    COLORREF m_crBack = RGB(0, 0, 0);
    COLORREF m_crFrame = RGB(150, 150, 150);
    COLORREF m_crText = RGB(255, 255, 255);
    std::array<COLORREF, MaxSeries> m_crSeries;
    int m_nXGrid = 0;
    int m_nYGrid = 0;
    int m_nXLabels = 0;
    int m_nYLabels = 0;
    int m_nXMinorTicks = 0;
    int m_nYMinorTicks = 0;
    bool m_bDoubleBuffer = false;
    std::array<bool, MaxSeries> m_bSeriesVisible;
    bool m_bVisible = true;
    bool m_bStepMode = false;
    int m_nHeightWeight = 100;
    int m_nSpare3 = 0;
    bool m_bDrawTitles = false;
    bool m_bDrawTicks = false;
    bool m_bFixedLeft = false;
    bool m_bRightMargin = false;
    bool m_bDrawPlot = false;
    bool m_bDrawGridLines = false;
    bool m_bDrawGridTicks = false;
    int m_nFixedLeft = 0;
    CRect m_rectLeftLine;
    CRect m_rectRightLine;
    CRect m_rectChart;
    CRect m_rectPlot;
    QFont m_fontHorz;
    QFont m_fontVert;
    // Target of the drawing steps during one Draw: the caller's painter or
    // the painter on m_bitmap when double-buffered; null between draws.
    QPainter* m_pMemDC = nullptr;
    QImage m_bitmap;

    // Height of m_fontHorz that the layout reserves for a line of text.
    static constexpr int FontHeight = 14;

protected:
    void PrepareDC(QPainter& dc);
    void ReleaseDC();
    void CalcPlotRect();
    void DrawPlotFrame();
    void DrawGridLines();
    void DrawGridTicks_Lines();
    void DrawTitles();
    void DrawTicks();
    void DrawPlot();
    void DrawLine();
    double GetVerticalFactor() const;

private:
    std::unique_ptr<QPainter> m_memPainter;
};

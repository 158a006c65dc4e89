#pragma once

#include "settings/protect/CurveTables.h"
#include "settings/protect/LogChartGeometry.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QPainter;

// Up to four point series on log X and Y axes, with a decade grid, decade
// labels, a frame and three titles. A plain object: its owner gives it a
// rectangle and a painter at each paint.
class CLogChart {
public:
    using DPOINT = protect::CurvePoint;
    static constexpr int kSeriesCount = 4;

    CLogChart();

    void SetClientRect(const QRect& rect);
    // Appends to series 0..3; another index is ignored.
    void AddPoint(int series, double x, double y);
    void ClearSeries();
    void Draw(QPainter& painter);

    const std::vector<DPOINT>& Series(int index) const { return m_series[size_t(index)]; }
    const protect::PlotRect& PlotRect() const { return m_plot; }
    protect::PlotRect ChartRect() const;
    // The axes of the limits in force on the plot rectangle.
    protect::LogAxes Axes() const;
    // Where each title and axis label stands, as Draw sets them.
    protect::ChartLayout Layout() const;
    // The ink of a text in the chart's fonts.
    protect::TextBox Measure(const QString& text, protect::LabelFont font) const;

    int m_nFlags = protect::kChartAllParts;
    double m_dYMin = -10.0;
    double m_dYMax = 10.0;
    double m_dXMin = 1.0;
    double m_dXMax = 10.0;
    QString m_strTitle = QStringLiteral("Real-Time Trend");
    QString m_strXTitle = QStringLiteral("Samples");
    QString m_strYTitle = QStringLiteral("Y units");
    QColor m_crBackground{0, 0, 0};
    QColor m_crGrid{150, 150, 150};
    QColor m_crText{255, 255, 255};
    std::array<QColor, kSeriesCount> m_crSeries{};

private:
    void CalcPlotRect();
    void DrawGrid(QPainter& p, const protect::LogAxes& axes);
    void DrawLabels(QPainter& p, const protect::ChartLayout& layout, bool titles);
    void DrawFrame(QPainter& p);
    void DrawSeries(QPainter& p, const protect::LogAxes& axes);

    std::array<std::vector<DPOINT>, kSeriesCount> m_series;
    QRect m_rcClient;
    protect::PlotRect m_plot;
    QFont m_font;
    QFont m_fontExponent;
};

// The protection page's curve window: paints the time-current curve
// through its chart.
class CRelayCurveWnd : public QWidget {
    Q_OBJECT

public:
    explicit CRelayCurveWnd(QWidget* parent = nullptr);

    CLogChart m_chart;

protected:
    void paintEvent(QPaintEvent* event) override;
};

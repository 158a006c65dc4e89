/*
 * Draws point series on logarithmic axes with a painter handed in at each paint. Draw has the plot
 * rectangle and label places laid out, keeps the rectangle in m_plot and builds the axes from it.
 * It then paints grid, axis labels, frame, titles and series in that order, so later steps lie
 * over earlier ones. Texts are measured in the same two fonts that paint them, so the layout fits
 * what is drawn. The curve window sets colours, titles and starting limits, and passes its current
 * rectangle before it draws.
 */
#include "settings/ui/protect/LogChart.h"

#include "common/TextIds.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

using namespace protect;

namespace {

// Restores the painter however the drawing step ends.
class PainterState {
public:
    explicit PainterState(QPainter& p) : m_p(p) { m_p.save(); }
    ~PainterState() { m_p.restore(); }
    PainterState(const PainterState&) = delete;
    PainterState& operator=(const PainterState&) = delete;

private:
    QPainter& m_p;
};

} // namespace

CLogChart::CLogChart()
{
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setStyleHint(QFont::SansSerif);
    // Sizes are in pixels, the unit of the layout's coordinates, so they do not follow a point
    // size and the screen's resolution.
    m_font.setPixelSize(kChartFontHeight);
    m_font.setWeight(QFont::Light);
    m_fontExponent = m_font;
    m_fontExponent.setPixelSize(kChartExponentHeight);
}

void CLogChart::SetClientRect(const QRect& rect)
{
    m_rcClient = rect;
    CalcPlotRect();
}

void CLogChart::AddPoint(int series, double x, double y)
{
    if (series >= 0 && series < kSeriesCount)
        m_series[size_t(series)].push_back({x, y});
}

void CLogChart::ClearSeries()
{
    for (auto& s : m_series)
        s.clear();
}

protect::PlotRect CLogChart::ChartRect() const
{
    // Right and bottom are one past the last pixel. QRect::right() would give the last pixel
    // itself: a rectangle at 0 of width 280 yields 280 here, not 279.
    return {m_rcClient.left(), m_rcClient.top(), m_rcClient.left() + m_rcClient.width(),
            m_rcClient.top() + m_rcClient.height()};
}

void CLogChart::CalcPlotRect()
{
    m_plot = Layout().plot;
}

TextBox CLogChart::Measure(const QString& text, LabelFont font) const
{
    const QFontMetrics fm(font == LabelFont::Exponent ? m_fontExponent : m_font);
    // The ink box is relative to the text's origin on the baseline, so its top is normally
    // negative.
    const QRect ink = fm.tightBoundingRect(text);
    return TextBox{{ink.left(), ink.top(), ink.left() + ink.width(), ink.top() + ink.height()},
                   fm.horizontalAdvance(text), fm.ascent(), fm.descent()};
}

ChartLayout CLogChart::Layout() const
{
    return layoutChart(ChartRect(), m_nFlags, m_dXMin, m_dXMax, m_dYMin, m_dYMax,
                       {m_strTitle, m_strXTitle, m_strYTitle},
                       [this](const QString& text, LabelFont font) { return Measure(text, font); });
}

LogAxes CLogChart::Axes() const
{
    return LogAxes(m_plot, m_dXMin, m_dXMax, m_dYMin, m_dYMax);
}

void CLogChart::Draw(QPainter& p)
{
    const PainterState state(p);
    p.fillRect(m_rcClient, m_crBackground);
    p.setBackground(m_crBackground);
    const ChartLayout layout = Layout();
    // Limits and titles are public and may have changed since SetClientRect, so the plot rectangle
    // is taken anew here, before Axes reads it.
    m_plot = layout.plot;
    const LogAxes axes = Axes();
    DrawGrid(p, axes);
    DrawLabels(p, layout, false);
    DrawFrame(p);
    DrawLabels(p, layout, true);
    DrawSeries(p, axes);
}

void CLogChart::DrawGrid(QPainter& p, const LogAxes& axes)
{
    const PainterState state(p);
    p.setPen(QPen(m_crGrid, 1));
    const auto& r = m_plot;
    for (const GridLine& g : yGridLines(axes))
        p.drawLine(r.left, g.pos, r.right, g.pos);
    for (const GridLine& g : xGridLines(axes))
        p.drawLine(g.pos, r.top, g.pos, r.bottom);
}

void CLogChart::DrawLabels(QPainter& p, const ChartLayout& layout, bool titles)
{
    const PainterState state(p);
    p.setPen(m_crText);
    for (const ChartLabel& l : layout.labels) {
        const bool title = l.kind == ChartLabel::Kind::Title || l.kind == ChartLabel::Kind::XTitle ||
                           l.kind == ChartLabel::Kind::YTitle;
        // Draw calls this twice, and each pass skips the other kind: axis labels go under the
        // frame, titles over it.
        if (title != titles)
            continue;
        p.setFont(l.font == LabelFont::Exponent ? m_fontExponent : m_font);
        if (l.vertical) {
            // The inner guard undoes the move and the quarter turn, so the next label starts from
            // unturned coordinates. The text reads upwards from its anchor.
            const PainterState turned(p);
            p.translate(l.x, l.y);
            p.rotate(-90);
            p.drawText(QPoint(0, 0), l.text);
        } else {
            p.drawText(QPoint(l.x, l.y), l.text);
        }
    }
}

void CLogChart::DrawFrame(QPainter& p)
{
    const PainterState state(p);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past its rectangle, hence the -1. With left 10 and
    // right 110 the QRect is 100 wide and its right line falls on 110, where the horizontal grid
    // lines end.
    p.drawRect(QRect(QPoint(m_plot.left, m_plot.top), QPoint(m_plot.right - 1, m_plot.bottom - 1)));
}

void CLogChart::DrawSeries(QPainter& p, const LogAxes& axes)
{
    const PainterState state(p);
    // Zoomed limits can put points outside the plot, and the clip cuts them off. It leaves one
    // pixel beyond the left and top edges for the two-pixel pen.
    p.setClipRect(QRect(QPoint(m_plot.left - 1, m_plot.top - 1), QPoint(m_plot.right, m_plot.bottom)));
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int s = 0; s < kSeriesCount; ++s) {
        const auto points = mapSeries(axes, m_series[size_t(s)]);
        if (points.empty())
            continue;
        p.setPen(QPen(m_crSeries[size_t(s)], 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        QPolygon line;
        line.reserve(int(points.size()));
        for (const DevicePoint& d : points)
            line << QPoint(d.x, d.y);
        p.drawPolyline(line);
    }
}

CRelayCurveWnd::CRelayCurveWnd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("idc_2018"));
    m_chart.m_crBackground = QColor(255, 255, 255);
    m_chart.m_crGrid = QColor(192, 192, 192);
    m_chart.m_crText = QColor(0, 0, 0);
    m_chart.m_crSeries[0] = QColor(255, 125, 0);
    m_chart.m_strTitle = QStringLiteral("T-C ") + ui::str(txt::Curve);
    m_chart.m_strXTitle = ui::str(txt::Current) + QStringLiteral(" [%]");
    m_chart.m_strYTitle = ui::str(txt::Time) + QStringLiteral(" [sec]");
    m_chart.m_dYMin = 0.01;
    m_chart.m_dYMax = 100.0;
    m_chart.m_dXMin = 10.0;
    m_chart.m_dXMax = 100000.0;
    m_chart.m_nFlags = kChartAllParts;
    setMinimumSize(280, 420);
}

void CRelayCurveWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_chart.SetClientRect(rect());
    m_chart.Draw(p);
}

/*
 * Draws curves on logarithmic axes with QPainter and hosts the chart in a widget. Points are
 * stored per series in their own units, and Draw turns them into pixels. It derives the plot
 * rectangle from the client rectangle and the part flags, then builds one LogAxes from it that the
 * grid and the curves share, so both stay aligned. The widget sets range, colours and titles once
 * and hands over its current rectangle before each paint.
 */
#include "settings/protect/ui/LogChart.h"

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
    // Copying is barred because a second destructor would call restore() once more than save() was
    // called.
    PainterState(const PainterState&) = delete;
    PainterState& operator=(const PainterState&) = delete;

private:
    QPainter& m_p;
};

// Text placed by a reference point and an alignment, as a device context
// aligns it (left/right/centre, top/bottom).
void textAt(QPainter& p, int x, int y, const QString& text, Qt::Alignment align)
{
    // The text is measured with the painter's current font, so callers must set the font before
    // calling.
    const QFontMetrics fm(p.font());
    const int w = fm.horizontalAdvance(text);
    const int h = fm.height();
    int left = x;
    // The alignment says which part of the text sits on x. For a text 30 wide at x = 100, right
    // alignment starts it at 70, centring at 85 and left alignment at 100.
    if (align & Qt::AlignRight)
        left = x - w;
    else if (align & Qt::AlignHCenter)
        left = x - w / 2;
    int top = y;
    if (align & Qt::AlignBottom)
        top = y - h;
    else if (align & Qt::AlignVCenter)
        top = y - h / 2;
    // The alignment is already worked into left and top, so the text is drawn from the box's top
    // left corner, with one spare pixel of width.
    p.drawText(QRect(left, top, w + 1, h), Qt::AlignLeft | Qt::AlignTop, text);
}

} // namespace

CLogChart::CLogChart()
{
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setStyleHint(QFont::SansSerif);
    m_font.setPixelSize(kChartFontHeight);
    m_font.setWeight(QFont::Light);
}

void CLogChart::SetClientRect(const QRect& rect)
{
    m_rcClient = rect;
    CalcPlotRect();
}

void CLogChart::AddPoint(int series, double x, double y)
{
    // A point for an unknown series is dropped silently. The range test must come before the cast,
    // which would turn a negative index into a huge one.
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
    // Right and bottom are one past the last pixel. With left 0 and width 280 this gives 280,
    // where QRect::right() would return 279.
    return {m_rcClient.left(), m_rcClient.top(), m_rcClient.left() + m_rcClient.width(),
            m_rcClient.top() + m_rcClient.height()};
}

void CLogChart::CalcPlotRect()
{
    m_plot = calcPlotRect(ChartRect(), m_nFlags);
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
    // The flags can be assigned directly without a recalculation, so the plot is worked out again
    // here, before the axes are built from it.
    CalcPlotRect();
    const LogAxes axes = Axes();
    // The order sets what lies on top: the frame covers the ends of the grid lines, and the curves
    // come last.
    DrawGrid(p, axes);
    DrawFrame(p);
    DrawTitles(p);
    DrawSeries(p, axes);
}

void CLogChart::DrawGrid(QPainter& p, const LogAxes& axes)
{
    const PainterState state(p);
    p.setPen(QPen(m_crGrid, 1));
    p.setFont(m_font);
    const auto& r = m_plot;
    for (const GridLine& g : yGridLines(axes)) {
        p.setPen(QPen(m_crGrid, 1));
        p.drawLine(r.left, g.pos, r.right, g.pos);
        p.setPen(m_crText);
        // A decade line is labelled as a power of ten, with the exponent raised 10 pixels above
        // the "10"; the line at 0.01 has exponent -2. Lines above mantissa 6 get no number, as
        // logarithmic spacing narrows: 1 to 2 spans 0.30 of a decade, 8 to 9 only 0.05.
        if (g.mantissa == 1) {
            textAt(p, r.left - 7, g.pos - 14, QString::number(g.exponent), Qt::AlignRight | Qt::AlignTop);
            textAt(p, r.left - 12, g.pos - 4, QStringLiteral("10"), Qt::AlignRight | Qt::AlignTop);
        } else if (g.mantissa <= 6) {
            textAt(p, r.left - 2, g.pos - 7, QString::number(g.mantissa), Qt::AlignRight | Qt::AlignTop);
        }
    }
    for (const GridLine& g : xGridLines(axes)) {
        p.setPen(QPen(m_crGrid, 1));
        p.drawLine(g.pos, r.top, g.pos, r.bottom);
        // Without the label flag the vertical lines are still drawn; only their numbers are left
        // out.
        if (!(m_nFlags & kChartXLabels))
            continue;
        p.setPen(m_crText);
        if (g.mantissa == 1) {
            textAt(p, g.pos + 5, r.bottom + 7, QString::number(g.exponent), Qt::AlignLeft | Qt::AlignTop);
            textAt(p, g.pos - 5, r.bottom + 17, QStringLiteral("10"), Qt::AlignLeft | Qt::AlignTop);
        } else if (g.mantissa <= 6) {
            textAt(p, g.pos, r.bottom + 2, QString::number(g.mantissa), Qt::AlignLeft | Qt::AlignTop);
        }
    }
}

void CLogChart::DrawFrame(QPainter& p)
{
    const PainterState state(p);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // The two-corner QRect includes both corners, so its width is right - left. drawRect strokes
    // one pixel beyond that: with left 50 and right 250 the sides fall on columns 50 and 250.
    p.drawRect(QRect(QPoint(m_plot.left, m_plot.top), QPoint(m_plot.right - 1, m_plot.bottom - 1)));
}

void CLogChart::DrawTitles(QPainter& p)
{
    const PainterState state(p);
    p.setPen(m_crText);
    p.setFont(m_font);
    const int midX = (m_plot.left + m_plot.right) / 2;
    const int midY = (m_plot.top + m_plot.bottom) / 2;
    if (m_nFlags & kChartTitle)
        textAt(p, midX, m_rcClient.top() + 2, m_strTitle, Qt::AlignHCenter | Qt::AlignTop);
    if (m_nFlags & kChartXTitle)
        textAt(p, midX, m_rcClient.top() + m_rcClient.height() - 2, m_strXTitle, Qt::AlignHCenter | Qt::AlignBottom);
    if (m_nFlags & kChartYTitle) {
        if (m_nFlags & kChartYTitleVertical) {
            const PainterState turned(p);
            // The origin moves first, then the axes turn, so the title reads upwards, centred on
            // midY, with its top towards the left edge. Turning first would make the shift run
            // along the turned axes.
            p.translate(m_rcClient.left() + 2, midY);
            p.rotate(-90);
            textAt(p, 0, 0, m_strYTitle, Qt::AlignHCenter | Qt::AlignTop);
        } else {
            textAt(p, m_rcClient.left() + 2, midY - 7, m_strYTitle, Qt::AlignLeft | Qt::AlignTop);
        }
    }
}

void CLogChart::DrawSeries(QPainter& p, const LogAxes& axes)
{
    const PainterState state(p);
    // The clip keeps a curve that leaves the plot from running over labels and titles. It includes
    // the border pixels on every side.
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
    // Logarithmic limits must be above zero. Both axes span four decades: 0.01 to 100 and 10 to
    // 100000.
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

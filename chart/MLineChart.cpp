/*
 * Draws one chart of sample series inside its rectangle and stores or loads it. PrepareDC picks
 * the target, either the given painter or a bitmap, and puts it in m_pMemDC; the drawing steps
 * paint there from background to cursor lines, so they belong between PrepareDC and ReleaseDC.
 * CalcPlotRect derives the plot from the chart rectangle and the flags, and the steps share its
 * result in m_rectPlot. DrawPlot maps the window of samples to pixels with ScaleMap and draws
 * either curves or, in step mode, bars for values of 1.
 */
#include "chart/MLineChart.h"

#include "chart/ChartMath.h"
#include "common/Archive.h"
#include "common/Numbers.h"

#include <QFontMetrics>
#include <QIODevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

using glyndt::ScaleMap;

namespace {

// Restores the painter's pen, brush, font, clipping and modes on scope exit.
class PainterGuard {
public:
    explicit PainterGuard(QPainter& p) : m_p(p) { m_p.save(); }
    ~PainterGuard() { m_p.restore(); }
    PainterGuard(const PainterGuard&) = delete;
    PainterGuard& operator=(const PainterGuard&) = delete;

private:
    QPainter& m_p;
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Bottom };

// Text placed like the Windows text-out call: the reference point is the
// left, centre or right of the text and the top or bottom of its cell. The
// cell is filled with the background, as an opaque text-out does.
void textOut(QPainter& p, int x, int y, const QString& text, HAlign h, VAlign v, const QColor& back)
{
    const QFontMetrics fm(p.font());
    const int w = fm.horizontalAdvance(text);
    // A text 30 pixels wide at x = 100 starts at 100, 85 or 70 for left, centre and right.
    const int left = h == HAlign::Left ? x : h == HAlign::Center ? x - w / 2 : x - w;
    const int top = v == VAlign::Top ? y : y - fm.height();
    p.fillRect(QRect(left, top, w, fm.height()), back);
    p.drawText(left, top + fm.ascent(), text);
}

// A line from a to b without its end point, like the Windows line-to call,
// for the axis-parallel strokes of the tick marks.
void lineTo(QPainter& p, QPoint a, QPoint b)
{
    if (a == b)
        return;
    // The step is one pixel in the line's direction: from y 197 to 190 it is -1, so the stroke
    // ends at 191.
    const QPoint step((b.x() > a.x()) - (b.x() < a.x()), (b.y() > a.y()) - (b.y() < a.y()));
    p.drawLine(a, b - step);
}

// Outline of a Windows rectangle call: pixels left..right-1, top..bottom-1.
void outline(QPainter& p, const CRect& r)
{
    if (r.Width() <= 0 || r.Height() <= 0)
        return;
    if (r.Width() == 1 || r.Height() == 1) {
        p.drawLine(r.left, r.top, r.right - 1, r.bottom - 1);
        return;
    }
    p.drawRect(QRect(r.left, r.top, r.Width() - 1, r.Height() - 1));
}

QPen cosmeticPen(COLORREF c, int width = 0)
{
    QPen pen(toQColor(c), width);
    pen.setCapStyle(Qt::SquareCap);  // aliased lines keep both end pixels
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QString formatValue(double v, int decimals)
{
    // "%.*lf" treats a negative precision as none given.
    return num::format("%.*lf", decimals < 0 ? 6 : std::min(decimals, 60), v);
}

} // namespace

// Name and schema precede a stored chart and are checked on loading, so changing either here turns
// away files written before.
const CRuntimeClass CMLineChart::classCMLineChart = {
    "CMLineChart", sizeof(CMLineChart), 1, &CMLineChart::CreateObject, &CObject::classCObject};

CMLineChart::CMLineChart()
{
    // Callers colour every series they show; white stands out on the black default.
    m_crSeries.fill(RGB(255, 255, 255));
    m_bSeriesVisible.fill(true);
    m_fontHorz = QFont(QStringLiteral("Arial"));
    m_fontHorz.setStyleHint(QFont::SansSerif);
    // CalcPlotRect reserves rows of the same FontHeight, so font size and margins change together.
    m_fontHorz.setPixelSize(FontHeight);
    m_fontHorz.setWeight(QFont::Light);
    m_fontVert = m_fontHorz;
    Clear();
}

CMLineChart::~CMLineChart() = default;

std::unique_ptr<CObject> CMLineChart::CreateObject()
{
    return std::make_unique<CMLineChart>();
}

const CRuntimeClass* CMLineChart::_GetBaseClass()
{
    return &CObject::classCObject;
}

const CRuntimeClass* CMLineChart::GetRuntimeClass() const
{
    return &classCMLineChart;
}

namespace {

// Fixed by the file layout: colours, visibility and data are stored for this many series, whatever
// MaxSeries is.
constexpr int StoredSeries = 9;

void storeText(Archive& ar, const QString& s)
{
    // Latin-1 keeps every byte of a loaded title, so a file stored again is identical.
    ar.writeString(s.toLatin1());
}

QString loadText(Archive& ar)
{
    return QString::fromLatin1(ar.readString());
}

void storeSeries(Archive& ar, const std::vector<double>& s)
{
    ar.writeCount(quint32(s.size()));
    for (double v : s)
        ar.writeDouble(v);
}

void loadSeries(Archive& ar, std::vector<double>& s)
{
    const quint32 n = ar.readCount();
    const QIODevice* dev = ar.device();
    // A value takes 8 bytes, so 1000 values need 8000 left; the check comes before memory is
    // taken.
    if (dev && !dev->isSequential() && qint64(n) * 8 > dev->bytesAvailable())
        throw ArchiveError(ArchiveError::EndOfFile, "series longer than the file");
    std::vector<double> values;
    // At most 1048576 values are reserved ahead, so a huge count from a sequential device costs
    // memory as its values arrive.
    values.reserve(std::min<quint32>(n, 1u << 20));
    for (quint32 i = 0; i < n; ++i)
        values.push_back(ar.readDouble());
    // Handed over last, so a failed read leaves s as it was.
    s = std::move(values);
}

} // namespace

// Fields carry no names in the archive, so both branches must keep the same order and widths.
// Loading writes straight into the members, so an exception leaves this chart half loaded;
// CGlyndtChart then keeps its old charts. m_nHeightWeight is not stored, so a loaded chart keeps
// the one it was created with.
void CMLineChart::Serialize(Archive& ar)
{
    if (ar.IsStoring()) {
        ar.writeI32(m_nDecimals);
        ar.writeI32(m_nSampNum);
        ar.writeI32(m_nSpare2);
        ar.writeDouble(m_dYMin);
        ar.writeDouble(m_dYMax);
        storeText(ar, m_strTitle);
        storeText(ar, m_strXTitle);
        storeText(ar, m_strYTitle);
        ar.writeU32(m_crBack);
        ar.writeU32(m_crFrame);
        ar.writeU32(m_crText);
        for (int s = 0; s < StoredSeries; ++s)
            ar.writeU32(m_crSeries[s]);
        ar.writeI32(m_nXGrid);
        ar.writeI32(m_nYGrid);
        ar.writeI32(m_nXLabels);
        ar.writeI32(m_nYLabels);
        ar.writeU32(m_nFlags);
        ar.writeI32(m_nWindowStart);
        ar.writeI32(m_nWindowEnd);
        for (int s = 0; s < StoredSeries; ++s)
            ar.writeI32(m_bSeriesVisible[s] ? 1 : 0);
        ar.writeI32(m_bVisible ? 1 : 0);
        ar.writeI32(m_bStepMode ? 1 : 0);
        for (int s = 0; s < StoredSeries; ++s)
            storeSeries(ar, m_Series[s]);
    } else {
        m_nDecimals = ar.readI32();
        m_nSampNum = ar.readI32();
        m_nSpare2 = ar.readI32();
        m_dYMin = ar.readDouble();
        m_dYMax = ar.readDouble();
        m_strTitle = loadText(ar);
        m_strXTitle = loadText(ar);
        m_strYTitle = loadText(ar);
        m_crBack = ar.readU32();
        m_crFrame = ar.readU32();
        m_crText = ar.readU32();
        for (int s = 0; s < StoredSeries; ++s)
            m_crSeries[s] = ar.readU32();
        m_nXGrid = ar.readI32();
        m_nYGrid = ar.readI32();
        m_nXLabels = ar.readI32();
        m_nYLabels = ar.readI32();
        m_nFlags = ar.readU32();
        m_nWindowStart = ar.readI32();
        m_nWindowEnd = ar.readI32();
        for (int s = 0; s < StoredSeries; ++s)
            m_bSeriesVisible[s] = ar.readI32() != 0;
        m_bVisible = ar.readI32() != 0;
        m_bStepMode = ar.readI32() != 0;
        for (int s = 0; s < StoredSeries; ++s)
            loadSeries(ar, m_Series[s]);
    }
}

void CMLineChart::Draw(QPainter& dc)
{
    PrepareDC(dc);
    if (m_bVisible) {
        if (!m_rectChart.IsRectEmpty())
            m_pMemDC->fillRect(m_rectChart.toQRect(), toQColor(m_crBack));
        m_pMemDC->setBackground(toQColor(m_crBack));
        // Flags may have changed since Move, so the plot is worked out again before the steps use
        // it.
        CalcPlotRect();
        DrawPlotFrame();
        if (m_bDrawGridLines)
            DrawGridLines();
        if (m_bDrawGridTicks)
            DrawGridTicks_Lines();
        if (m_bDrawTitles)
            DrawTitles();
        if (m_bDrawTicks)
            DrawTicks();
        if (m_bDrawPlot)
            DrawPlot();
        DrawLine();
        if (m_memPainter) {
            m_memPainter->end();
            dc.drawImage(QPoint(m_rectChart.left, m_rectChart.top), m_bitmap);
        }
    }
    ReleaseDC();
}

void CMLineChart::Move(const CRect& rect)
{
    m_rectChart = rect;
    CalcPlotRect();
}

void CMLineChart::Clear()
{
    for (auto& s : m_Series)
        s.clear();
}

double CMLineChart::GetPositionData(int index, int series) const
{
    if (series < 0 || series >= MaxSeries)
        return 0.0;
    const std::vector<double>& s = m_Series[series];
    // With 100 values, index 99 and 100 both give the last one; 101 gives 0.0.
    if (s.empty() || index < 0 || std::size_t(index) > s.size())
        return 0.0;
    return std::size_t(index) == s.size() ? s.back() : s[std::size_t(index)];
}

void CMLineChart::PrepareDC(QPainter& dc)
{
    m_pMemDC = &dc;
    // Drawing then goes straight to the given painter, and the missing m_memPainter tells Draw
    // that there is no bitmap to copy.
    if (!m_bDoubleBuffer || !m_bVisible || m_rectChart.IsRectEmpty())
        return;
    m_bitmap = QImage(m_rectChart.Width(), m_rectChart.Height(), QImage::Format_RGB32);
    m_memPainter = std::make_unique<QPainter>(&m_bitmap);
    // The drawing steps keep the chart's own coordinates; the bitmap holds the
    // chart rectangle from its top-left corner.
    m_memPainter->translate(-m_rectChart.left, -m_rectChart.top);
    // DrawGridTicks_Lines uses the current pen, so the bitmap's painter takes over the caller's.
    m_memPainter->setPen(dc.pen());
    m_memPainter->setBrush(dc.brush());
    m_pMemDC = m_memPainter.get();
}

void CMLineChart::ReleaseDC()
{
    m_memPainter.reset();
    m_pMemDC = nullptr;
}

void CMLineChart::CalcPlotRect()
{
    constexpr int h = FontHeight;
    // The left edge set here is provisional, as one of the branches below replaces it. A chart
    // from 0 to 200 high with none of the flags gets a plot from 4 to 196.
    CRect plot(m_rectChart.left + 3, m_rectChart.top + 4, m_rectChart.right - 3, m_rectChart.bottom - 4);
    if (m_nFlags & FlagTitle)
        plot.top += h + 4;
    if (m_nFlags & FlagXLabels)
        plot.bottom -= h + 4;
    if (m_nFlags & FlagXTitle)
        plot.bottom -= h + 4;
    if (m_bRightMargin && (m_nFlags & FlagYLabels))
        plot.right -= 10;
    // Drawn titles win over a fixed left edge and reserve 110 pixels at the chart's left.
    if (m_bDrawTitles)
        plot.left = m_rectChart.left + 110;
    else if (m_bFixedLeft)
        plot.left = m_nFixedLeft;
    else
        plot.left = 45;
    m_rectPlot = plot;
}

void CMLineChart::DrawPlotFrame()
{
    QPainter& p = *m_pMemDC;
    PainterGuard guard(p);
    p.setPen(cosmeticPen(m_crFrame));
    p.setBrush(Qt::NoBrush);
    const CRect& r = m_rectPlot;
    // The frame lies outside the plot: for 45..597 by 4..196 it covers columns 44 and 597 and rows
    // 0 and 199, which leaves curve pixels at the edges uncovered.
    outline(p, CRect(r.left - 1, r.top - 4, r.right + 1, r.bottom + 4));
}

void CMLineChart::DrawGridLines()
{
    QPainter& p = *m_pMemDC;
    PainterGuard guard(p);
    p.setPen(cosmeticPen(m_crFrame));
    const CRect& r = m_rectPlot;
    if (m_nXGrid > 0) {
        for (int x : glyndt::gridPositions(r.left, r.Width(), m_nXGrid))
            for (int y = r.top; y < r.bottom; y += 4)
                p.drawPoint(x, y);
    }
    if (m_nYGrid >= 1) {
        for (int y : glyndt::gridPositions(r.top, r.Height(), m_nYGrid))
            for (int x = r.left; x < r.right; x += 4)
                p.drawPoint(x, y);
    }
}

void CMLineChart::DrawGridTicks_Lines()
{
    // Drawn with the caller's current pen.
    QPainter& p = *m_pMemDC;
    const CRect& r = m_rectPlot;
    if (m_nXGrid > 0) {
        for (const glyndt::Tick& t : glyndt::tickMarks(r.left, r.Width(), m_nXGrid, m_nXMinorTicks)) {
            // The end point is left out, so with the bottom at 196 a tick of 6 covers rows 197 up
            // to 191.
            lineTo(p, {t.pos, r.bottom + 1}, {t.pos, r.bottom - t.length});
            lineTo(p, {t.pos, r.top - 1}, {t.pos, r.top + t.length});
        }
    }
    if (m_nYGrid > 0) {
        for (const glyndt::Tick& t : glyndt::tickMarks(r.top, r.Height(), m_nYGrid, m_nYMinorTicks)) {
            lineTo(p, {r.left - 1, t.pos}, {r.left + t.length, t.pos});
            lineTo(p, {r.right + 1, t.pos}, {r.right - t.length, t.pos});
        }
    }
}

void CMLineChart::DrawTitles()
{
    QPainter& p = *m_pMemDC;
    PainterGuard guard(p);
    p.setFont(m_fontHorz);
    p.setPen(toQColor(m_crText));
    const QColor back = toQColor(m_crBack);
    const int midX = (m_rectPlot.left + m_rectPlot.right) / 2;
    const int midY = (m_rectPlot.top + m_rectPlot.bottom) / 2;
    if (m_nFlags & FlagTitle)
        textOut(p, midX, m_rectChart.top + 2, m_strTitle, HAlign::Center, VAlign::Top, back);
    if (m_nFlags & FlagXTitle)
        textOut(p, midX, m_rectChart.bottom - 2, m_strXTitle, HAlign::Center, VAlign::Bottom, back);
    if (m_nFlags & FlagYTitle) {
        const int x = m_rectChart.left + 2;
        if (m_nFlags & FlagYTitleVertical) {
            // Written upwards; the top of the text faces the chart's left edge.
            PainterGuard turn(p);
            p.setFont(m_fontVert);
            // Move first, then turn: the origin lands at x, midY and the text's own x axis points
            // up, so centring on 0 centres it on midY.
            p.translate(x, midY);
            p.rotate(-90);
            textOut(p, 0, 0, m_strYTitle, HAlign::Center, VAlign::Top, back);
        } else {
            textOut(p, x, midY - 7, m_strYTitle, HAlign::Left, VAlign::Top, back);
        }
    }
}

void CMLineChart::DrawTicks()
{
    QPainter& p = *m_pMemDC;
    PainterGuard guard(p);
    p.setFont(m_fontHorz);
    p.setPen(toQColor(m_crText));
    const QColor back = toQColor(m_crBack);
    const CRect& r = m_rectPlot;

    if (m_nFlags & FlagYLabels) {
        if (m_bFixedLeft) {
            // Centred on the chart's own plot, so that a chart lower in a
            // stack keeps its label inside its band.
            textOut(p, r.left - 16, (r.top + r.bottom) / 2, QStringLiteral("0"), HAlign::Left,
                    VAlign::Top, back);
        } else {
            const int x = r.left - 2;
            // The raised maximum stays in the chart, so DrawPlot, which runs later, scales the
            // curves by the same value the label shows.
            if (m_dYMax < 0.5)
                m_dYMax = 0.5;
            // Too low for two rows of labels, so the range is written as one text, such as 0~10.
            if (r.Height() <= 20) {
                const QString s = formatValue(m_dYMin, m_nDecimals) + QLatin1Char('~') +
                                  formatValue(m_dYMax, m_nDecimals);
                textOut(p, x, r.bottom + 4, s, HAlign::Right, VAlign::Bottom, back);
            } else {
                textOut(p, x, r.top, formatValue(m_dYMax, m_nDecimals), HAlign::Right, VAlign::Top, back);
                textOut(p, x, r.bottom + 4, formatValue(m_dYMin, m_nDecimals), HAlign::Right,
                        VAlign::Bottom, back);
            }
            if (m_nYLabels != 0) {
                for (const glyndt::YLabel& l : glyndt::yLabels(m_dYMin, m_dYMax, m_nYLabels, r.Height()))
                    textOut(p, x, r.bottom - l.offset - 7, formatValue(l.value, m_nDecimals),
                            HAlign::Right, VAlign::Top, back);
            }
        }
    }

    if (m_nFlags & FlagXLabels) {
        const int y = r.bottom + 6;
        textOut(p, r.left, y, QString::number(m_nWindowStart), HAlign::Left, VAlign::Top, back);
        textOut(p, r.right, y, QString::number(m_nWindowEnd), HAlign::Right, VAlign::Top, back);
        const auto labels = glyndt::xLabels(m_nWindowStart, m_nWindowEnd, m_nXLabels, r.Width());
        // The first label repeats the window start at offset 0, so it is left aligned to cover the
        // same text drawn above.
        for (std::size_t j = 0; j < labels.size(); ++j)
            textOut(p, r.left + labels[j].offset, y, QString::number(labels[j].value),
                    j == 0 ? HAlign::Left : HAlign::Center, VAlign::Top, back);
    }
}

void CMLineChart::DrawPlot()
{
    // Sample numbers count from 1 here, with sample 1 in element 0; a start of 0 is moved to 1 and
    // stored back.
    if (m_nWindowStart == 0)
        m_nWindowStart = 1;
    QPainter& p = *m_pMemDC;
    const int n = m_nWindowEnd - m_nWindowStart + 1;
    if (n <= 0)
        return;
    CRect plot = m_rectPlot;
    if (m_bStepMode && plot.Height() == 0)
        plot.bottom = plot.top + 1;
    // Scaled by the window, not by the data, so a series that ends early stops part of the way
    // across.
    const ScaleMap map(plot, n, m_dYMin, m_dYMax);
    const long long first = (long long)m_nWindowStart - 1;

    for (int s = 0; s < MaxSeries; ++s) {
        if (!m_bSeriesVisible[s])
            continue;
        const std::vector<double>& series = m_Series[s];
        if (first < 0 || first >= (long long)series.size())
            continue;
        const int count = int(std::min<long long>(n, (long long)series.size() - first));
        const double* v = series.data() + first;

        PainterGuard guard(p);
        // Clipped one pixel outside the plot, so values beyond the Y range do not run into the
        // labels.
        p.setClipRect(QRect(m_rectPlot.left - 1, m_rectPlot.top - 1, m_rectPlot.Width() + 2,
                            m_rectPlot.Height() + 2));
        p.setPen(cosmeticPen(m_crSeries[s]));
        p.setRenderHint(QPainter::Antialiasing, false);

        if (!m_bStepMode) {
            // A missing value (NaN) ends the line; the next value starts a new one.
            glyndt::ColumnReducer line;
            // A lone value between gaps would vanish as a polyline, so it becomes a dot. finish()
            // moves the points out of the reducer, hence the fresh one.
            auto flush = [&] {
                const std::vector<QPoint> pts = line.finish();
                if (pts.size() >= 2)
                    p.drawPolyline(pts.data(), int(pts.size()));
                else if (pts.size() == 1)
                    p.drawPoint(pts.front());
                line = glyndt::ColumnReducer();
            };
            const double dx = map.dx();
            // 5400 samples over 500 pixels give a dx near 0.093, about 11 samples a column.
            if (dx > 0.0 && dx < 0.5) {
                // Many samples per pixel column: only each column's first, lowest,
                // highest and last value become points.
                int i = 0;
                while (i < count) {
                    const int x = map.x(i);
                    // The column's samples end where x changes: estimated, then corrected.
                    int j = std::clamp(int(std::ceil((x + 1 - map.x(0)) / dx)), i + 1, count);
                    // With dx 0.25 and the plot at 45, samples 0 to 3 fall on x 45, so j is 4.
                    // Rounding can put the estimate off, which the two loops correct; i + 1 as the
                    // lower bound keeps the outer loop advancing.
                    while (j > i + 1 && map.x(j - 1) != x)
                        --j;
                    while (j < count && map.x(j) == x)
                        ++j;
                    // NaN fails every comparison, so the extremes pass over gaps by themselves.
                    double lo[4] = {INFINITY, INFINITY, INFINITY, INFINITY};
                    double hi[4] = {-INFINITY, -INFINITY, -INFINITY, -INFINITY};
                    int k = i;
                    // Four pairs of extremes run side by side, one per position in a block of
                    // four. Up to three leftover samples go to pair 0, and the pairs are merged
                    // after.
                    for (; k + 4 <= j; k += 4)
                        for (int u = 0; u < 4; ++u) {
                            const double y = v[k + u];
                            lo[u] = y < lo[u] ? y : lo[u];
                            hi[u] = y > hi[u] ? y : hi[u];
                        }
                    for (; k < j; ++k) {
                        lo[0] = v[k] < lo[0] ? v[k] : lo[0];
                        hi[0] = v[k] > hi[0] ? v[k] : hi[0];
                    }
                    const double low = std::min(std::min(lo[0], lo[1]), std::min(lo[2], lo[3]));
                    const double high = std::max(std::max(hi[0], hi[1]), std::max(hi[2], hi[3]));
                    double first = std::nan("");
                    double last = first;
                    // Fails when the column holds nothing but NaN: low is then still infinity and
                    // high minus infinity.
                    if (low <= high) {
                        for (int f = i; f < j && std::isnan(first); ++f)
                            first = v[f];
                        for (int l = j - 1; l >= i && std::isnan(last); --l)
                            last = v[l];
                    }
                    if (std::isnan(first)) {
                        flush();
                    } else {
                        // A column that starts inside a gap begins a new line. A gap that covers
                        // no column's first sample is narrower than a pixel and leaves the line
                        // joined.
                        if (std::isnan(v[i]))
                            flush();
                        // One x for the four points, so the reducer takes them as a single column.
                        for (double y : {first, low, high, last})
                            line.add(QPoint(x, map.y(y)));
                    }
                    i = j;
                }
            } else {
                // A plot without width has dx 0 and comes here too, as the estimate above divides
                // by dx.
                for (int i = 0; i < count; ++i) {
                    if (std::isnan(v[i]))
                        flush();
                    else
                        line.add(QPoint(map.x(i), map.y(v[i])));
                }
            }
            flush();
        } else {
            // A fifth of the height of the value 1 is left free above and below: 100 pixels for 1
            // give bars inset by 20.
            const int m = glyndt::toPixel(0.2 * std::abs(map.y(1.0) - plot.bottom));
            const QColor colour = toQColor(m_crSeries[s]);
            // Adjacent bars of a run of ones make one rectangle.
            for (int i = 0; i < count;) {
                // Exactly 1.0 counts as on; NaN and other values leave a space.
                if (v[i] != 1.0) {
                    ++i;
                    continue;
                }
                int j = i;
                while (j < count && v[j] == 1.0)
                    ++j;
                // The bar ends where the next sample starts: at 10 pixels a sample, a run in
                // elements 3 to 5 fills 30 to 60 from the plot's left.
                const CRect bar(map.x(i), plot.top + m, map.x(j), plot.bottom - m);
                if (!bar.IsRectEmpty())
                    p.fillRect(bar.toQRect(), colour);
                i = j;
            }
        }
    }
}

void CMLineChart::DrawLine()
{
    QPainter& p = *m_pMemDC;
    PainterGuard guard(p);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setBackgroundMode(Qt::TransparentMode);
    const int top = m_rectPlot.top - 2;
    const int bottom = m_rectPlot.bottom + 2;
    p.setPen(cosmeticPen(RGB(255, 160, 0), 1));
    // Just the left and right of the cursor rectangle count. One at 100..101 is framed by strokes
    // at 99 and 101, so the curve at x 100 stays visible.
    outline(p, CRect(m_rectLeftLine.left - 1, top, m_rectLeftLine.right + 1, bottom));
    p.setPen(cosmeticPen(RGB(0, 217, 0), 1));
    outline(p, CRect(m_rectRightLine.left - 1, top, m_rectRightLine.right + 1, bottom));
}

double CMLineChart::GetVerticalFactor() const
{
    // Uses the plot as the last Move or Draw left it.
    return ScaleMap::verticalFactor(m_rectPlot.Height(), m_dYMin, m_dYMax);
}

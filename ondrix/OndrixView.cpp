/*
 * Shows a loaded record as a scrollable stack of line charts, analog channels first and digital
 * ones after them. LoadRecord opens the file through the document, derives the sampling figures,
 * then creates, fills and lays out the charts; RebuildCharts repeats the chart steps from the
 * record already loaded. The charts and the channel selections live in the document, while the
 * view holds the two cursors and the sample counts. Chart index A + d, with A the analog count,
 * stands for digital channel d throughout, so the order made by CreateCharts must be kept.
 */
#include "ondrix/OndrixView.h"

#include "common/TextIds.h"
#include "common/TimeText.h"
#include "common/UserMessages.h"
#include "ondrix/OndrixApp.h"
#include "ondrix/OndrixDoc.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

COndrixView* g_pOndrixView = nullptr;

namespace {

constexpr int AnalogYGrid = 2;
constexpr int XLabels = 9;
// Height weight shared by the digital charts; analog charts take theirs from the document's
// m_scaleWindow.
constexpr int DigitalWeight = 10;
constexpr int DefaultSamples = 5400;

} // namespace

// The drawing surface inside the scroll area; as tall as the chart stack.
class ChartCanvas : public QWidget {
public:
    explicit ChartCanvas(COndrixView* view) : QWidget(view), m_view(view)
    {
        // Qt does not erase the background for this widget, so OnDraw has to cover the whole clip
        // itself, which its black fill does.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        m_view->OnDraw(p, event->rect());
    }

private:
    COndrixView* m_view;
};

COndrixView::COndrixView(COndrixDoc* doc, QWidget* parent)
    : QScrollArea(parent), m_pDoc(doc), m_canvas(new ChartCanvas(this))
{
    g_pOndrixView = this;
    setWidget(m_canvas);
    // The canvas is sized by layoutCharts; a resizable widget would have its size managed by the
    // scroll area instead.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    m_strRecordLine = ui::str(txt::FileNotLoading).leftJustified(124, u' ');
    // The view also works without an application object, so each use of theApp() is checked for
    // null.
    if (theApp())
        theApp()->SetStatusText(m_strRecordLine);
    // Sample window in force until a record brings its own length.
    m_pDoc->m_frChart.SetWindow(1, DefaultSamples);
    layoutCharts();
    placeCursorsMid();
}

COndrixView::~COndrixView()
{
    // Cleared only if it still points here, so destroying an older view does not take the pointer
    // from a newer one.
    if (g_pOndrixView == this)
        g_pOndrixView = nullptr;
}

bool COndrixView::IsRecordShown() const
{
    return m_pDoc->m_bRecordShown != 0;
}

int COndrixView::analogChartCount() const
{
    return m_pDoc->m_nAnalogChannels;
}

int COndrixView::LoadRecord(const QString& path)
{
    m_bNewRecord = false;
    COndrixDoc& doc = *m_pDoc;
    // A failed open returns 0 before the charts are replaced, with m_bNewRecord already false.
    if (!doc.OpenRecord(path))
        return 0;
    const CCOMTRADE& rec = doc.m_comtrade;
    if (theApp())
        theApp()->m_bDataLogger = rec.m_bDataLogger;

    const auto& t = rec.trigger_time;
    m_strRecordLine = QStringLiteral("%1 : %2, %3 : %4 %5")
                          .arg(ui::str(txt::RecordFileName), doc.m_strRecordName, ui::str(txt::RecordTriggerTime),
                               timetext::date(t[2], t[0], t[1]),
                               timetext::clock(t[3], t[4], t[5], QString::fromLatin1(rec.trigger_fraction)));
    if (theApp())
        theApp()->SetStatusText(m_strRecordLine);

    // Set before CreateCharts and FillChartData, which size and fill the series by m_nEndSamp.
    m_nEndSamp = doc.m_nSamples;
    m_nSampRate = doc.m_nSampleRate;
    // sampcfg must hold at least one entry here, even when nrates is 0.
    const SAMPCFG& rate0 = rec.sampcfg.front();
    // A data logger record counts one sample per cycle. Otherwise the rate is divided by the line
    // frequency in whole numbers: 4800 samples per second at 60 Hz give 80. A rate below the
    // frequency would give 0 and is raised to 1.
    if (rec.m_bDataLogger)
        m_nCycleSamples = 1;
    else if ((rec.nrates == 0 && rate0.samp == 0) || rec.lf <= 0)
        m_nCycleSamples = 64;  // no line frequency to divide by: a cycle of 64 samples
    else
        m_nCycleSamples = std::max(1, m_nSampRate / rec.lf);

    CreateCharts();
    FillChartData();
    doc.m_bRecordShown = 1;
    m_bNewRecord = true;
    // The flag is used up by the first load that finds it set. The call must follow CreateCharts,
    // because it also sets the visibility of the digital charts.
    if (doc.m_bInitSelection) {
        doc.m_bInitSelection = 0;
        InitSelection();
    }
    CGlyndtChart& charts = doc.m_frChart;
    if (charts.GetChartCount() > 0)
        charts.GetChart(charts.GetChartCount() - 1)->m_nFlags |= CMLineChart::FlagXLabels;
    charts.SetWindow(1, m_nEndSamp);
    layoutCharts();
    m_canvas->update();
    return 1;
}

void COndrixView::CreateCharts()
{
    COndrixDoc& doc = *m_pDoc;
    CGlyndtChart& charts = doc.m_frChart;
    // The rest move down after each removal, so index 0 is removed until none is left.
    while (charts.GetChartCount() > 0)
        charts.RemoveChart(0);
    const CCOMTRADE& rec = doc.m_comtrade;
    const int N = m_nEndSamp;

    auto common = [&](CMLineChart& c) {
        c.Clear();
        c.m_nDecimals = 0;
        c.m_nSampNum = N;
        c.m_nXLabels = XLabels;
        c.m_bDrawPlot = doc.m_bShowPlot != 0;
        c.m_bDrawTitles = doc.m_bShowTitles != 0;
        c.m_bDrawTicks = doc.m_bShowTicks != 0;
        // Zero-filled to the full length, so samples that rec.data does not supply stay 0. The
        // clamp keeps a negative count from turning into a huge size.
        c.m_Series[0].assign(size_t(std::max(N, 0)), 0.0);
    };
    for (int ch = 0; ch < analogChartCount(); ++ch) {
        auto c = std::make_unique<CMLineChart>();
        common(*c);
        c->m_nFlags &= ~unsigned(CMLineChart::FlagXLabels | CMLineChart::FlagTitle | CMLineChart::FlagXTitle |
                                 CMLineChart::FlagYTitleVertical);
        // achcfg, m_colors and m_scaleWindow are indexed without a check, so each needs an entry
        // for every analog channel counted by the document.
        c->m_strYTitle = comtradeText(rec.achcfg[size_t(ch)].ch_id);
        c->m_crSeries[0] = COLORREF(doc.m_colors[size_t(ch)]);
        c->m_bSeriesVisible[0] = true;
        c->m_nYGrid = AnalogYGrid;
        c->m_nHeightWeight = doc.m_scaleWindow[size_t(ch)];
        charts.AddChart(std::move(c));
    }
    for (const DCHCFG& d : rec.dchcfg) {
        auto c = std::make_unique<CMLineChart>();
        common(*c);
        c->m_nFlags &= ~unsigned(CMLineChart::FlagXLabels | CMLineChart::FlagYLabels | CMLineChart::FlagTitle |
                                 CMLineChart::FlagXTitle | CMLineChart::FlagYTitleVertical);
        c->m_strYTitle = comtradeText(d.name);
        c->m_crSeries[0] = RGB(255, 255, 0);
        // The prefix test is case-sensitive: "Reserve 3" starts hidden, "Relay 3" starts shown.
        // InitSelection and ApplySelection later replace this with the document's selection.
        const bool shown = !d.name.starts_with("Reserve");
        c->m_bSeriesVisible[0] = shown;
        c->m_bVisible = shown;
        // A fixed range, because AutoScaleY covers the analog charts only.
        c->m_dYMin = -1.0;
        c->m_dYMax = 1.0;
        c->m_nHeightWeight = DigitalWeight;
        c->m_bStepMode = true;
        charts.AddChart(std::move(c));
    }
}

void COndrixView::FillChartData()
{
    COndrixDoc& doc = *m_pDoc;
    const CCOMTRADE& rec = doc.m_comtrade;
    CGlyndtChart& charts = doc.m_frChart;
    // Limited by both the announced sample count and the samples actually read.
    const size_t N = std::min(size_t(std::max(m_nEndSamp, 0)), rec.data.size());
    const bool toSecondary = doc.m_strRecordPS == u"P" && doc.m_strDisplayPS == u"S";
    const bool toPrimary = doc.m_strRecordPS == u"S" && doc.m_strDisplayPS == u"P";
    const int A = analogChartCount();
    for (int ch = 0; ch < A && ch < charts.GetChartCount(); ++ch) {
        const ACHCFG& cfg = rec.achcfg[size_t(ch)];
        // With 600 primary and 5 secondary the ratio is 120, so a primary value of 240 is shown as
        // 2 and a secondary value of 2 as 240. Values stay as recorded when both sides are the
        // same, or when the ratio is zero or not finite.
        const double ratio = cfg.primary / cfg.secondary;
        const bool convert = (toSecondary || toPrimary) && std::isfinite(ratio) && ratio != 0.0;
        std::vector<double>& series = charts.GetChart(ch)->m_Series[0];
        for (size_t i = 0; i < N && i < series.size(); ++i) {
            double v = rec.Value(i, ch);
            if (convert)
                v = toSecondary ? v / ratio : v * ratio;
            series[i] = v;
        }
    }
    for (int d = 0; d < rec.nD && A + d < charts.GetChartCount(); ++d) {
        std::vector<double>& series = charts.GetChart(A + d)->m_Series[0];
        for (size_t i = 0; i < N && i < series.size(); ++i) {
            const DATA s = rec.data[i];
            // ASCII records keep their digital values in digital, the other data types in state.
            series[i] = rec.m_dataType == CCOMTRADE::DataType::Ascii ? double(s.digital[size_t(d)])
                                                                     : double(s.state[size_t(d)]);
        }
    }
    AutoScaleY(1, int(N));
}

// Sets the Y range of each analog chart from its samples; from is included and to is not. Unless
// the record is a data logger's, the range is made symmetric about zero and then widened.
void COndrixView::AutoScaleY(int from, int to)
{
    const bool logger = m_pDoc->m_comtrade.m_bDataLogger;
    const int K = m_pDoc->m_nSortMode == 2 ? 3 : 7;
    CGlyndtChart& charts = m_pDoc->m_frChart;
    for (int ch = 0; ch < analogChartCount() && ch < charts.GetChartCount(); ++ch) {
        CMLineChart& c = *charts.GetChart(ch);
        // Starting at 0 keeps zero inside the range, and lo equals hi only if no sample differs
        // from 0; that case gets -1 to 1. NaN samples fail both comparisons and leave the limits
        // alone.
        double lo = 0.0;
        double hi = 0.0;
        for (int s = 0; s < K; ++s) {
            for (int i = from; i < to; ++i) {
                const double v = c.GetPositionData(i, s);
                hi = std::max(hi, v);
                lo = std::min(lo, v);
            }
        }
        if (lo == hi) {
            lo = -1.0;
            hi = 1.0;
        }
        // The larger side sets both limits: samples from -80 to 50 give -80 to 80. A data logger
        // chart whose positive side is at least as large keeps its own lower limit, so 20 to 50
        // gives 0 to 50.
        if (std::abs(hi) < std::abs(lo)) {
            c.m_dYMax = -lo;
            c.m_dYMin = lo;
        } else {
            c.m_dYMax = hi;
            c.m_dYMin = logger ? lo : -hi;
        }
        if (logger)
            continue;
        // The headroom grows with the limit: 5 becomes 7, 80 becomes 85 and 100 becomes 120, with
        // the same amounts below zero.
        if (c.m_dYMax >= 100)
            c.m_dYMax += 20;
        else if (c.m_dYMax > 10)
            c.m_dYMax += 5;
        else
            c.m_dYMax += 2;
        if (c.m_dYMin <= -100)
            c.m_dYMin -= 20;
        else if (c.m_dYMin <= -10)
            c.m_dYMin -= 5;
        else
            c.m_dYMin -= 2;
    }
}

void COndrixView::InitSelection()
{
    COndrixDoc& doc = *m_pDoc;
    // Without a record name the user is warned and the selection stays as it was.
    if (doc.m_strRecordName.isEmpty()) {
        ui::messageBox(QStringLiteral("Init file not found!"), ui::Icon::Warning);
        return;
    }
    const CCOMTRADE& rec = doc.m_comtrade;
    const size_t nA = size_t(analogChartCount());
    doc.m_analogSel.resize(nA, 0);
    // The stored list counts only while m_nUserConfig is 1; channels beyond its end, and all
    // channels otherwise, are selected.
    for (size_t c = 0; c < nA; ++c)
        doc.m_analogSel[c] = doc.m_nUserConfig == 1 && c < doc.m_analogShown.size() ? unsigned(doc.m_analogShown[c]) : 1u;

    doc.m_digitalSel.resize(size_t(std::max(rec.nD, 0)), 0);
    size_t k = 0;
    for (int groupSize : doc.m_digitalGroupSize) {
        for (int i = 0; i < groupSize && k < doc.m_digitalSel.size(); ++i, ++k) {
            // Sixteen channels share a word, lowest bit first: channel 18 is bit 2 of word 1. A
            // word comes from status_mask if that is long enough, else from status_or, else it is
            // 0 and leaves its channels unselected.
            const size_t w = k / 16;
            const std::uint16_t word = w < rec.status_mask.size() ? rec.status_mask[w]
                                       : w < rec.status_or.size() ? rec.status_or[w]
                                                                  : 0;
            doc.m_digitalSel[k] = (word >> (k % 16)) & 1u;
        }
    }

    CGlyndtChart& charts = doc.m_frChart;
    const int A = int(nA);
    int lastShown = -1;
    for (size_t d = 0; d < doc.m_digitalSel.size() && A + int(d) < charts.GetChartCount(); ++d) {
        CMLineChart& c = *charts.GetChart(A + int(d));
        const bool shown = doc.m_digitalSel[d] != 0;
        c.m_bSeriesVisible[0] = shown;
        c.m_bVisible = shown;
        if (shown) {
            c.m_nFlags &= ~unsigned(CMLineChart::FlagXLabels);
            lastShown = A + int(d);
        }
    }
    // With no digital chart shown, the X labels go to the last analog chart.
    if (lastShown < 0)
        lastShown = A - 1;
    if (lastShown >= 0 && lastShown < charts.GetChartCount())
        charts.GetChart(lastShown)->m_nFlags |= CMLineChart::FlagXLabels;
}

void COndrixView::ApplySelection()
{
    COndrixDoc& doc = *m_pDoc;
    CGlyndtChart& charts = doc.m_frChart;
    const int A = analogChartCount();
    for (int c = 0; c < A && c < charts.GetChartCount(); ++c) {
        // A channel beyond the end of the selection counts as not selected.
        const bool shown = size_t(c) < doc.m_analogSel.size() && doc.m_analogSel[size_t(c)] != 0;
        charts.GetChart(c)->m_bVisible = shown;
        charts.GetChart(c)->m_bSeriesVisible[0] = shown;
    }
    for (int d = 0; A + d < charts.GetChartCount(); ++d) {
        const bool shown = size_t(d) < doc.m_digitalSel.size() && doc.m_digitalSel[size_t(d)] != 0;
        charts.GetChart(A + d)->m_bVisible = shown;
        charts.GetChart(A + d)->m_bSeriesVisible[0] = shown;
    }
    // The label flag is cleared on each visible chart and then given to the lowest of them, so the
    // X axis is labelled once, under the charts in view.
    int last = -1;
    for (int i = 0; i < charts.GetChartCount(); ++i) {
        CMLineChart& c = *charts.GetChart(i);
        if (c.m_bVisible) {
            c.m_nFlags &= ~unsigned(CMLineChart::FlagXLabels);
            last = i;
        }
    }
    if (last >= 0)
        charts.GetChart(last)->m_nFlags |= CMLineChart::FlagXLabels;
}

void COndrixView::RebuildCharts(bool placeCursors)
{
    COndrixDoc& doc = *m_pDoc;
    if (!doc.m_bRecordShown)
        return;
    doc.m_analogSel.resize(size_t(analogChartCount()), 0);
    doc.m_groupCheck.resize(1, 0);
    // Ticked as soon as one analog channel has the selection value 1.
    doc.m_groupCheck[0] = std::find(doc.m_analogSel.begin(), doc.m_analogSel.end(), 1u) != doc.m_analogSel.end();

    CreateCharts();
    FillChartData();
    // Must come after CreateCharts, whose new charts start with default visibility and would
    // otherwise ignore the selection.
    ApplySelection();
    CGlyndtChart& charts = doc.m_frChart;
    if (charts.GetChartCount() > 0)
        charts.GetChart(charts.GetChartCount() - 1)->m_nFlags |= CMLineChart::FlagXLabels;
    charts.SetWindow(1, m_nEndSamp);
    layoutCharts();
    m_bNewRecord = false;
    // Cursor placement needs the plot rectangle of the new layout, so it follows layoutCharts.
    if (placeCursors)
        placeCursorsMid();
    m_canvas->update();
}

void COndrixView::SetStep(int samples)
{
    // Setting the step already in force keeps m_dPixelFraction and the keyboard focus as they are;
    // a real change clears the fraction, so none of it carries over into the new step.
    if (samples == m_pDoc->m_nStep)
        return;
    m_dPixelFraction = 0.0;
    m_pDoc->m_nStep = samples;
    setFocus();
}

void COndrixView::layoutCharts()
{
    const QSize area = viewport()->size();
    const unsigned h = m_pDoc->m_frChart.Move(CRect(0, 0, area.width(), area.height()));
    // m_nStackHeight is 0 while the stack fits. In a viewport 600 high, a stack of 900 gives 900
    // and a canvas of 900, while a stack of 500 gives 0 and a canvas of 600 that still fills the
    // view.
    m_nStackHeight = int(h) > area.height() ? int(h) : 0;
    m_canvas->resize(area.width(), std::max(area.height(), int(h)));
}

void COndrixView::placeCursorsMid()
{
    // Both cursors become zero-width rectangles at the same place: a plot from 100 to 700 puts
    // them at 400.
    const CRect plot = m_pDoc->m_frChart.CalcPlotRect();
    const int mid = (plot.left + plot.right) / 2;
    m_rectCursor1 = CRect(mid, 0, mid, 0);
    m_rectCursor2 = CRect(mid, 0, mid, 0);
}

void COndrixView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    // The new width moves the plot area, so the charts are laid out first and both cursors then
    // return to its middle.
    layoutCharts();
    placeCursorsMid();
}

void COndrixView::OnDraw(QPainter& painter, const QRect& clip)
{
    painter.fillRect(clip, Qt::black);
    CGlyndtChart& charts = m_pDoc->m_frChart;
    // The view owns the cursor positions, so they are handed to the charts before every draw.
    charts.SetLeftLinePos(m_rectCursor1);
    charts.SetRightLinePos(m_rectCursor2);
    charts.Draw(painter);
}

QImage COndrixView::grabStack() const
{
    QImage image(m_canvas->size(), QImage::Format_RGB32);
    QPainter p(&image);
    // A new QImage has undefined pixels; passing its whole rectangle as the clip makes OnDraw
    // blacken all of it. The image has the canvas size, so parts scrolled out of view are
    // included.
    const_cast<COndrixView*>(this)->OnDraw(p, image.rect());
    return image;
}

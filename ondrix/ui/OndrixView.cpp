#include "ondrix/ui/OndrixView.h"

#include <QPrintDialog>
#include <QPrinter>

#include "common/IniFile.h"
#include "common/Numbers.h"
#include "common/SafeSave.h"
#include "common/TextIds.h"
#include "common/TimeText.h"
#include "common/UserMessages.h"
#include "ondrix/ui/DiffAnalysisDlg.h"
#include "ondrix/ui/GraphSelectDlg.h"
#include "ondrix/ui/HarmonicListDlg.h"
#include "ondrix/ui/OndrixApp.h"
#include "ondrix/ui/OndrixDoc.h"
#include "ondrix/ui/PreferenceDlg.h"
#include "ondrix/eval/CsvWriter.h"

#include <QDate>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

COndrixView* g_pOndrixView = nullptr;

using namespace ondrix;

namespace {

constexpr int AnalogYGrid = 2;
constexpr int XLabels = 9;
constexpr int DigitalWeight = 10;
constexpr int DefaultSamples = 5400;
constexpr int CursorGrip = 5;
// Smallest band a visible chart gets, so that its labels are never clipped.
constexpr int MinBandHeight = 56;
constexpr size_t CsvChunkSamples = 65536;

} // namespace

// The drawing surface inside the scroll area; as tall as the chart stack.
class ChartCanvas : public QWidget {
public:
    explicit ChartCanvas(COndrixView* view) : QWidget(view), m_view(view)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        m_view->OnDraw(p, event->rect());
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_view->OnLButtonDown(e->position().toPoint());
        else if (e->button() == Qt::RightButton)
            m_view->OnRButtonDown(e->position().toPoint());
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_view->OnLButtonUp(e->position().toPoint());
        else if (e->button() == Qt::RightButton)
            m_view->OnRButtonUp(e->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* e) override { m_view->OnMouseMove(e->position().toPoint()); }

private:
    COndrixView* m_view;
};

COndrixView::COndrixView(COndrixDoc* doc, QWidget* parent)
    : QScrollArea(parent), m_pDoc(doc), m_canvas(new ChartCanvas(this)), m_timerNext(new QTimer(this)),
      m_timerReverse(new QTimer(this))
{
    g_pOndrixView = this;
    setWidget(m_canvas);
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    m_strRecordLine = ui::str(txt::FileNotLoading).leftJustified(124, u' ');
    if (theApp())
        theApp()->SetStatusText(m_strRecordLine);
    m_pHarmonicDlg = std::make_unique<CHarmonicListDlg>(this);
    m_pDiffAnalysisDlg = std::make_unique<CDiffAnalysisDlg>(this);
    m_timerNext->setInterval(PlayInterval);
    m_timerReverse->setInterval(PlayInterval);
    connect(m_timerNext, &QTimer::timeout, this, [this] { OnTimer(TimerNext); });
    connect(m_timerReverse, &QTimer::timeout, this, [this] { OnTimer(TimerReverse); });
    m_pDoc->m_frChart.SetWindow(1, DefaultSamples);
    layoutCharts();
    const CRect plot = m_pDoc->m_frChart.CalcPlotRect();
    const int mid = (plot.left + plot.right) / 2;
    m_rectCursor1 = CRect(mid, 0, mid, 0);
    m_rectCursor2 = CRect(mid, 0, mid, 0);
}

COndrixView::~COndrixView()
{
    if (g_pOndrixView == this)
        g_pOndrixView = nullptr;
}

QWidget* COndrixView::canvas() const
{
    return m_canvas;
}

bool COndrixView::IsRecordShown() const
{
    return m_pDoc->m_bRecordShown != 0;
}

int COndrixView::analogChartCount() const
{
    return m_pDoc->m_nSortMode == 2 ? m_pDoc->m_nScaleGroups : m_pDoc->m_nAnalogChannels;
}

nav::TimeBase COndrixView::timeBase() const
{
    const CCOMTRADE& rec = m_pDoc->m_comtrade;
    if (rec.m_bDataLogger)
        return nav::TimeBase::DataLogger;
    if (rec.nrates == 0 && !rec.sampcfg.empty() && rec.sampcfg.front().samp == 0)
        return nav::TimeBase::TimeStamps;
    return nav::TimeBase::Rate;
}

nav::Geometry COndrixView::geometry() const
{
    const CGlyndtChart& charts = m_pDoc->m_frChart;
    const CRect plot = charts.CalcPlotRect();
    return {plot.left, plot.right, charts.GetPos(), charts.GetWindowWidth()};
}

int COndrixView::lineBottom() const
{
    if (m_pDoc->m_bRecordShown)
        return std::max(m_rectArea.bottom, m_nStackHeight);
    return m_canvas->height();
}

// ---------------------------------------------------------------------------
// Record load and chart building

int COndrixView::LoadRecord(const QString& path)
{
    StopPlay();
    m_bNewRecord = false;
    COndrixDoc& doc = *m_pDoc;
    m_pHarmonicDlg->ClearRows();
    m_pDiffAnalysisDlg->ClearTables();
    if (!doc.OpenRecord(path))
        return 0;
    const CCOMTRADE& rec = doc.m_comtrade;
    if (theApp())
        theApp()->m_bDataLogger = rec.m_bDataLogger;
    if (rec.nA == 0)
        ui::messageBox(QStringLiteral("The record %1 has no analog channel: its digital channels are shown, "
                                      "there is nothing to evaluate at the cursor.")
                           .arg(doc.m_strRecordName),
                       ui::Icon::Information);

    const auto& t = rec.trigger_time;
    m_strRecordLine = QStringLiteral("%1 : %2, %3 : %4 %5")
                          .arg(ui::str(txt::RecordFileName), doc.m_strRecordName, ui::str(txt::RecordTriggerTime),
                               timetext::date(t[2], t[0], t[1]),
                               timetext::clock(t[3], t[4], t[5], QString::fromLatin1(rec.trigger_fraction)));
    if (theApp())
        theApp()->SetStatusText(m_strRecordLine);

    m_nEndSamp = doc.m_nSamples;
    m_nSampRate = doc.m_nSampleRate;
    const SAMPCFG& rate0 = rec.sampcfg.front();
    if (rec.m_bDataLogger) {
        m_nCycleSamples = 1;
    } else if (rec.nrates == 0 && rate0.samp == 0) {
        m_nCycleSamples = 64;
    } else if (rec.lf <= 0) {
        m_nCycleSamples = 64;
        ui::messageBox(QStringLiteral("The record gives the line frequency %1 Hz; the evaluation takes one cycle "
                                      "as 64 samples.")
                           .arg(rec.lf),
                       ui::Icon::Warning);
    } else {
        m_nCycleSamples = std::max(1, m_nSampRate / rec.lf);
    }
    doc.m_eval = {};
    doc.m_diff = {};

    CreateCharts();
    FillChartData();
    if (doc.m_bReapplySelection)
        OnGraph();
    doc.m_bRecordShown = 1;
    m_bNewRecord = true;
    if (doc.m_bInitSelection) {
        doc.m_bInitSelection = 0;
        InitSelection();
    }
    CGlyndtChart& charts = doc.m_frChart;
    if (charts.GetChartCount() > 0)
        charts.GetChart(charts.GetChartCount() - 1)->m_nFlags |= CMLineChart::FlagXLabels;
    charts.SetWindow(1, m_nEndSamp);
    doc.DetectDevice();
    const int refused = doc.m_nBaseChannelRefused >= 0 ? doc.m_nBaseChannelRefused
                        : doc.m_nBaseChannel >= doc.m_nAnalogChannels && doc.m_nAnalogChannels > 0 ? doc.m_nBaseChannel
                                                                                                   : -1;
    if (refused >= 0 && doc.m_nAnalogChannels > 0) {
        ui::messageBox(QStringLiteral("BaseCh.ini names the reference channel %1, which this record of %2 analog "
                                      "channels does not have; angles are referred to channel 0.")
                           .arg(refused)
                           .arg(doc.m_nAnalogChannels),
                       ui::Icon::Warning);
        doc.m_nBaseChannel = 0;
    }
    computeTrigger();
    layoutCharts();
    emit recordOpened(doc.m_strRecordName);
    updateAllViews();
    return 1;
}

// The trigger's sample number from the start and trigger times.
void COndrixView::computeTrigger()
{
    const CCOMTRADE& rec = m_pDoc->m_comtrade;
    m_dTriggerSample = 0.0;
    if (timeBase() != nav::TimeBase::Rate || m_nSampRate <= 0)
        return;
    // Whole days apart, then the seconds of the day: a day number in seconds would eat the microseconds.
    auto day = [](const std::array<int, 7>& t) {
        const QDate d(t[2], t[0], t[1]);
        return d.isValid() ? d.toJulianDay() : 0;
    };
    auto seconds = [](const std::array<int, 7>& t, const std::string& fraction) {
        double f = 0.0;
        if (!fraction.empty())
            f = double(std::stoll(fraction.substr(0, 15))) / std::pow(10.0, double(std::min<size_t>(fraction.size(), 15)));
        return t[3] * 3600.0 + t[4] * 60.0 + t[5] + f;
    };
    const double dt = double(day(rec.trigger_time) - day(rec.start_time)) * 86400.0 +
                      (seconds(rec.trigger_time, rec.trigger_fraction) - seconds(rec.start_time, rec.start_fraction));
    const double s = dt * m_nSampRate + 1.0;
    if (std::isfinite(s) && s >= 1.0 && s <= m_nEndSamp)
        m_dTriggerSample = s;
}

void COndrixView::CreateCharts()
{
    COndrixDoc& doc = *m_pDoc;
    CGlyndtChart& charts = doc.m_frChart;
    while (charts.GetChartCount() > 0)
        charts.RemoveChart(0);
    const CCOMTRADE& rec = doc.m_comtrade;
    const int N = m_nEndSamp;
    const int nA = doc.m_nAnalogChannels;

    auto common = [&](CMLineChart& c) {
        c.Clear();
        c.m_nDecimals = 0;
        c.m_nSampNum = N;
        c.m_nXLabels = XLabels;
        c.m_bDrawPlot = doc.m_bShowPlot != 0;
        c.m_bDrawTitles = doc.m_bShowTitles != 0;
        c.m_bDrawTicks = doc.m_bShowTicks != 0;
    };
    auto analog = [&](CMLineChart& c) {
        c.m_nFlags &= ~unsigned(CMLineChart::FlagXLabels | CMLineChart::FlagTitle | CMLineChart::FlagXTitle |
                                CMLineChart::FlagYTitleVertical);
        c.m_nYGrid = AnalogYGrid;
    };
    auto colour = [&](int ch) { return size_t(ch) < doc.m_colors.size() ? COLORREF(doc.m_colors[size_t(ch)]) : 0u; };
    if (doc.m_nSortMode == 2) {
        const int height = nA > 0 ? (std::max(viewport()->height(), 1) / 2) / nA : 1;
        for (int g = 0; g < doc.m_nScaleGroups; ++g) {
            auto c = std::make_unique<CMLineChart>();
            common(*c);
            analog(*c);
            c->m_strYTitle = size_t(g) < doc.m_groupNames.size() ? doc.m_groupNames[size_t(g)] : QString();
            const std::vector<int>& members =
                size_t(g) < doc.m_groupChannels.size() ? doc.m_groupChannels[size_t(g)] : std::vector<int>();
            for (size_t k = 0; k < members.size() && k < size_t(CMLineChart::MaxSeries); ++k) {
                c->m_crSeries[k] = colour(members[k] - 1);
                c->m_bSeriesVisible[k] = true;
                c->m_Series[k].assign(size_t(std::max(N, 0)), 0.0);
            }
            c->m_nHeightWeight = std::max(height, 1);
            charts.AddChart(std::move(c));
        }
    } else {
        for (int ch = 0; ch < nA; ++ch) {
            auto c = std::make_unique<CMLineChart>();
            common(*c);
            analog(*c);
            c->m_strYTitle = comtradeText(rec.achcfg[size_t(ch)].ch_id);
            c->m_crSeries[0] = colour(ch);
            c->m_bSeriesVisible[0] = true;
            c->m_Series[0].assign(size_t(std::max(N, 0)), 0.0);
            c->m_nHeightWeight = size_t(ch) < doc.m_scaleWindow.size() ? doc.m_scaleWindow[size_t(ch)] : 20;
            charts.AddChart(std::move(c));
        }
    }
    for (const DCHCFG& d : rec.dchcfg) {
        auto c = std::make_unique<CMLineChart>();
        common(*c);
        c->m_nFlags &= ~unsigned(CMLineChart::FlagXLabels | CMLineChart::FlagYLabels | CMLineChart::FlagTitle |
                                 CMLineChart::FlagXTitle | CMLineChart::FlagYTitleVertical);
        c->m_strYTitle = comtradeText(d.name);
        c->m_crSeries[0] = RGB(255, 255, 0);
        c->m_Series[0].assign(size_t(std::max(N, 0)), 0.0);
        const bool shown = !d.name.starts_with("Reserve");
        c->m_bSeriesVisible[0] = shown;
        c->m_bVisible = shown;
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
    const size_t N = std::min(size_t(std::max(m_nEndSamp, 0)), rec.data.size());
    const bool toSecondary = doc.m_strRecordPS == u"P" && doc.m_strDisplayPS == u"S";
    const bool toPrimary = doc.m_strRecordPS == u"S" && doc.m_strDisplayPS == u"P";
    auto fill = [&](std::vector<double>& series, int ch) {
        if (ch < 0 || ch >= rec.nA)
            return;
        const ACHCFG& cfg = rec.achcfg[size_t(ch)];
        const double ratio = cfg.primary / cfg.secondary;
        const bool convert = (toSecondary || toPrimary) && std::isfinite(ratio) && ratio != 0.0;
        const std::span<const double> v = rec.Scaled(ch);
        const double f = !convert ? 1.0 : toSecondary ? 1.0 / ratio : ratio;
        for (size_t i = 0; i < N && i < series.size() && i < v.size(); ++i)
            series[i] = v[i] * f;
    };
    const int A = analogChartCount();
    for (int a = 0; a < A && a < charts.GetChartCount(); ++a) {
        CMLineChart& c = *charts.GetChart(a);
        if (doc.m_nSortMode == 2) {
            if (size_t(a) >= doc.m_groupChannels.size())
                continue;
            const std::vector<int>& members = doc.m_groupChannels[size_t(a)];
            for (size_t k = 0; k < members.size() && k < size_t(CMLineChart::MaxSeries); ++k)
                fill(c.m_Series[k], members[k] - 1);
        } else {
            fill(c.m_Series[0], a);
        }
    }
    const size_t nD = size_t(std::max(rec.nD, 0));
    const bool ascii = rec.m_dataType == CCOMTRADE::DataType::Ascii;
    for (size_t d = 0; d < nD && A + int(d) < charts.GetChartCount(); ++d) {
        std::vector<double>& series = charts.GetChart(A + int(d))->m_Series[0];
        for (size_t i = 0; i < N && i < series.size(); ++i)
            series[i] = ascii ? double(rec.data.digital[i * nD + d]) : double(rec.data.stateBit(i, d));
    }
    AutoScaleY(1, int(N));
}

// Every member series counts, so that a group's range covers all its channels;
// missing samples are left out.
void COndrixView::AutoScaleY(int from, int to)
{
    const bool logger = m_pDoc->m_comtrade.m_bDataLogger;
    CGlyndtChart& charts = m_pDoc->m_frChart;
    for (int a = 0; a < analogChartCount() && a < charts.GetChartCount(); ++a) {
        CMLineChart& c = *charts.GetChart(a);
        double lo = 0.0;
        double hi = 0.0;
        for (const std::vector<double>& s : c.m_Series) {
            for (int i = std::max(from, 0); i < to && size_t(i) < s.size(); ++i) {
                const double v = s[size_t(i)];
                if (std::isnan(v))
                    continue;
                hi = std::max(hi, v);
                lo = std::min(lo, v);
            }
        }
        if (lo == hi) {
            lo = -1.0;
            hi = 1.0;
        }
        if (std::abs(hi) < std::abs(lo)) {
            c.m_dYMax = -lo;
            c.m_dYMin = lo;
        } else {
            c.m_dYMax = hi;
            c.m_dYMin = logger ? lo : -hi;
        }
        if (logger)
            continue;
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
    if (doc.m_strRecordName.isEmpty()) {
        ui::messageBox(QStringLiteral("Init file not found!"), ui::Icon::Warning);
        return;
    }
    const CCOMTRADE& rec = doc.m_comtrade;
    const size_t nA = size_t(doc.m_nAnalogChannels);
    doc.m_analogSel.resize(nA, 0);
    if (doc.m_nSortMode == 2) {
        for (const std::vector<int>& members : doc.m_groupChannels)
            for (int m : members)
                if (m >= 1 && size_t(m) <= nA)
                    doc.m_analogSel[size_t(m - 1)] = 1;
    } else {
        for (size_t c = 0; c < nA; ++c)
            doc.m_analogSel[c] =
                doc.m_nUserConfig == 1 && c < doc.m_analogShown.size() ? unsigned(doc.m_analogShown[c]) : 1u;
    }

    doc.m_digitalSel.resize(size_t(std::max(rec.nD, 0)), 0);
    size_t k = 0;
    for (int groupSize : doc.m_digitalGroupSize) {
        for (int i = 0; i < groupSize && k < doc.m_digitalSel.size(); ++i, ++k) {
            const size_t w = k / 16;
            const std::uint16_t word = w < rec.status_mask.size() ? rec.status_mask[w]
                                       : w < rec.status_or.size() ? rec.status_or[w]
                                                                  : 0;
            doc.m_digitalSel[k] = (word >> (k % 16)) & 1u;
        }
    }

    CGlyndtChart& charts = doc.m_frChart;
    const int A = analogChartCount();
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
    auto selected = [&](int ch) { return ch >= 0 && size_t(ch) < doc.m_analogSel.size() && doc.m_analogSel[size_t(ch)] != 0; };
    for (int a = 0; a < A && a < charts.GetChartCount(); ++a) {
        CMLineChart& c = *charts.GetChart(a);
        if (doc.m_nSortMode == 2) {
            bool any = false;
            static const std::vector<int> none;
            const std::vector<int>& members = size_t(a) < doc.m_groupChannels.size() ? doc.m_groupChannels[size_t(a)] : none;
            for (size_t k = 0; k < members.size() && k < size_t(CMLineChart::MaxSeries); ++k) {
                c.m_bSeriesVisible[k] = selected(members[k] - 1);
                any = any || c.m_bSeriesVisible[k];
            }
            c.m_bVisible = any;
        } else {
            c.m_bVisible = selected(a);
            c.m_bSeriesVisible[0] = c.m_bVisible;
        }
    }
    for (int d = 0; A + d < charts.GetChartCount(); ++d) {
        const bool shown = size_t(d) < doc.m_digitalSel.size() && doc.m_digitalSel[size_t(d)] != 0;
        charts.GetChart(A + d)->m_bVisible = shown;
        charts.GetChart(A + d)->m_bSeriesVisible[0] = shown;
    }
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
    doc.m_analogSel.resize(size_t(doc.m_nAnalogChannels), 0);
    auto anySelected = [&](const std::vector<int>& channels) {
        for (int m : channels)
            if (m >= 1 && size_t(m) <= doc.m_analogSel.size() && doc.m_analogSel[size_t(m - 1)])
                return true;
        return false;
    };
    if (doc.m_nSortMode == 2) {
        doc.m_groupCheck.resize(size_t(doc.m_nScaleGroups), 0);
        for (size_t g = 0; g < doc.m_groupCheck.size() && g < doc.m_groupChannels.size(); ++g)
            if (anySelected(doc.m_groupChannels[g]))
                doc.m_groupCheck[g] = 1;
    } else {
        doc.m_groupCheck.resize(1, 0);
        if (std::find(doc.m_analogSel.begin(), doc.m_analogSel.end(), 1u) != doc.m_analogSel.end())
            doc.m_groupCheck[0] = 1;
    }

    CreateCharts();
    FillChartData();
    ApplySelection();
    CGlyndtChart& charts = doc.m_frChart;
    if (charts.GetChartCount() > 0)
        charts.GetChart(charts.GetChartCount() - 1)->m_nFlags |= CMLineChart::FlagXLabels;
    charts.SetWindow(1, m_nEndSamp);
    layoutCharts();
    m_bNewRecord = false;
    if (placeCursors) {
        const CRect plot = charts.CalcPlotRect();
        const QPoint mid((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
        OnLButtonDown(mid);
        OnLButtonUp(mid);
        OnRButtonDown(mid);
        OnRButtonUp(mid);
    } else {
        EvaluateAtCursor(m_ptAnchor1);
        SetCursor2(m_ptAnchor2);
    }
    updateAllViews();
}

void COndrixView::layoutCharts()
{
    const QSize area = viewport()->size();
    int visible = 0;
    for (const auto& c : m_pDoc->m_frChart.m_arrCharts)
        visible += c->m_bVisible ? 1 : 0;
    const int height = std::max(area.height(), visible * MinBandHeight);
    CGlyndtChart& charts = m_pDoc->m_frChart;
    unsigned h = charts.Move(CRect(0, 0, area.width(), height));
    // Each band gets a pixel beyond its share, so a stack laid out on the
    // view's height is up to a pixel per chart taller and the bottom axis
    // ends under the view's edge: lay it out on less until it fits.
    if (height == area.height() && int(h) > height) {
        int ask = height;
        for (int i = 0; i < 4 && int(h) > height && ask > 0; ++i) {
            ask -= int(h) - height;
            h = charts.Move(CRect(0, 0, area.width(), ask));
        }
        if (int(h) > height)
            h = charts.Move(CRect(0, 0, area.width(), height));
    }
    m_nStackHeight = int(h) > area.height() ? int(h) : 0;
    m_canvas->resize(area.width(), std::max(area.height(), int(h)));
    m_rectArea = CRect(0, 0, m_canvas->width(), m_canvas->height());
}

void COndrixView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutCharts();
    if (m_pDoc->m_bRecordShown) {
        m_dPixelFraction = 0.0;
        PlaceCursor1();
        PlaceCursor2();
    } else {
        const CRect plot = m_pDoc->m_frChart.CalcPlotRect();
        const int mid = (plot.left + plot.right) / 2;
        m_rectCursor1 = CRect(mid, 0, mid, 0);
        m_rectCursor2 = CRect(mid, 0, mid, 0);
    }
}

void COndrixView::updateAllViews()
{
    m_canvas->update();
    emit documentUpdated();
}

// ---------------------------------------------------------------------------
// Cursors and evaluation

void COndrixView::SetStep(int samples)
{
    if (samples == m_pDoc->m_nStep)
        return;
    m_dPixelFraction = 0.0;
    m_pDoc->m_nStep = samples;
    setFocus();
}

void COndrixView::SetCursor1(QPoint p)
{
    m_ptCursor1 = p;
    const nav::Geometry g = geometry();
    const int x = nav::Clamp(p.x(), g);
    m_rectCursor1 = CRect(x, m_rectArea.top, x + 1, lineBottom());
    m_dCursor1Offset = nav::Cursor1Offset(x, g);
}

void COndrixView::SetCursor2(QPoint p)
{
    COndrixDoc& doc = *m_pDoc;
    m_ptCursor2 = p;
    const nav::Geometry g = geometry();
    const int x = nav::Clamp(p.x(), g);
    m_rectCursor2 = CRect(x - 1, m_rectArea.top, x, lineBottom());
    m_dCursor2Sample = nav::CursorPosition(x, g);
    if (doc.m_bRecordLoaded) {
        const double pos = nav::LimitToRecord(m_dCursor2Sample, m_nEndSamp);
        doc.m_dCursor2Sample = pos;
        doc.m_dCursor2Time =
            nav::CursorTime(pos, timeBase(), m_nSampRate, doc.m_comtrade.TimeStampMicros(size_t(std::max(pos, 0.0))));
    }
    updateAllViews();
}

void COndrixView::EvaluateAtCursor(QPoint p)
{
    COndrixDoc& doc = *m_pDoc;
    m_ptCursor1 = p;
    const nav::Geometry g = geometry();
    const int x = nav::Clamp(p.x(), g);
    m_rectCursor1 = CRect(x, m_rectArea.top, x + 1, lineBottom());
    if (m_bStepNext || m_bPlayNext)
        m_dCursor1Offset += doc.m_nStep;
    else if (m_bStepReverse || m_bPlayReverse)
        m_dCursor1Offset -= doc.m_nStep;
    double pos = nav::Cursor1Position(std::max(g.S, 1), m_dCursor1Offset);
    m_dCursor1Sample = pos;
    if (doc.m_bRecordLoaded) {
        pos = nav::LimitToRecord(pos, m_nEndSamp);
        m_dCursor1Sample = pos;
        doc.m_dCursor1Sample = pos;
        doc.m_dCursor1Time = nav::CursorTime(pos, timeBase(), m_nSampRate, doc.m_comtrade.TimeStampMicros(size_t(pos)));
    }
    if (doc.m_bRecordShown)
        evaluateChannels(long(pos));
    updateAllViews();
}

void COndrixView::evaluateChannels(long s)
{
    COndrixDoc& doc = *m_pDoc;
    const CCOMTRADE& rec = doc.m_comtrade;
    const int nA = std::min(doc.m_nAnalogChannels, int(rec.achcfg.size()));
    eval::Conversion conversion = eval::Conversion::None;
    if (doc.m_strRecordPS == u"P" && doc.m_strDisplayPS == u"S")
        conversion = eval::Conversion::ToSecondary;
    else if (doc.m_strRecordPS == u"S" && doc.m_strDisplayPS == u"P")
        conversion = eval::Conversion::ToPrimary;
    std::vector<eval::ChannelInput> inputs(size_t(std::max(nA, 0)));
    for (int c = 0; c < nA; ++c) {
        const ACHCFG& cfg = rec.achcfg[size_t(c)];
        eval::ChannelInput& in = inputs[size_t(c)];
        in.samples = rec.Scaled(c);
        in.params.cycleSamples = m_nCycleSamples;
        in.params.primary = cfg.primary;
        in.params.secondary = cfg.secondary;
        in.params.conversion = conversion;
        in.params.voltUnit = cfg.uu == "V";
        in.params.dataLogger = rec.m_bDataLogger;
        in.skew = cfg.skew;
    }
    eval::ReferenceRules rules;
    rules.stationName = rec.station_name;
    rules.docStation = doc.m_strStation.toStdString();
    rules.baseChannel = doc.m_nBaseChannel;
    rules.lineFrequency = rec.lf;
    const eval::CursorEvaluation previous = doc.m_eval;
    doc.m_eval = eval::EvaluateChannels(inputs, s, rules, &previous);
    doc.m_arrRms = doc.m_eval.rms;
    doc.m_arrAngle = doc.m_eval.angle;
    doc.m_arrThd = doc.m_eval.thd;
    if (rec.m_bDataLogger)
        return;

    if (m_pHarmonicDlg->isVisible()) {
        for (int c = 0; c < nA; ++c)
            m_pHarmonicDlg->SetText(QString::fromStdString(eval::HarmonicText(doc.m_eval.channels[size_t(c)])), c);
        m_pHarmonicDlg->TrimRows();
    }
    if (m_pDiffAnalysisDlg->isVisible()) {
        std::vector<eval::DiffChannel> channels(static_cast<size_t>(nA));
        doc.m_arrHarm2.assign(size_t(nA), QString());
        doc.m_arrDiffHarm2.assign(size_t(nA), QString());
        int k = 0;
        for (int c = 0; c < nA; ++c) {
            const ACHCFG& cfg = rec.achcfg[size_t(c)];
            const eval::ACHEVAL& e = doc.m_eval.channels[size_t(c)];
            eval::DiffChannel& d = channels[size_t(c)];
            d.name = cfg.ch_id;
            d.difCur = size_t(c) < doc.m_difCur.size() && doc.m_difCur[size_t(c)] != 0;
            d.voltage = cfg.uu.find('V') != std::string::npos || cfg.ch_id.find('V') != std::string::npos;
            d.color = size_t(c) < doc.m_colors.size() ? doc.m_colors[size_t(c)] : 0;
            d.rms = doc.m_arrRms[size_t(c)];
            d.angle = doc.m_arrAngle[size_t(c)];
            d.harm2Rms = e.harm2Rms;
            d.harm2Angle = e.harm2Angle;
            doc.m_arrHarm2[size_t(c)] = num::format("%.02f", e.harm2Rms);
            if (d.difCur)
                doc.m_arrDiffHarm2[size_t(k++)] = doc.m_arrHarm2[size_t(c)];
        }
        eval::DiffSettings s;
        s.transType = doc.m_nTransType;
        s.w1RateVolt = doc.m_dW1RateVolt;
        s.w2RateVolt = doc.m_dW2RateVolt;
        s.src1PhsCtPri = doc.m_nSrc1PhsCtPri;
        s.src2PhsCtPri = doc.m_nSrc2PhsCtPri;
        eval::ComputeDifferential(channels, s, doc.m_diff);
        m_pDiffAnalysisDlg->FillTables();
    }
}

// A cursor keeps its sample across window changes. Rebuilt from its time it
// would fall a hair below some samples and lose them to the flooring, and a
// record timed by its time stamps has no rate to rebuild it with.
double COndrixView::keptPosition(double sample, double time) const
{
    if (m_pDoc->m_bRecordLoaded)
        return sample;
    return nav::PositionFromTime(time, timeBase(), m_nSampRate);
}

void COndrixView::PlaceCursor1()
{
    const COndrixDoc& doc = *m_pDoc;
    const nav::Geometry g = geometry();
    const double pos = keptPosition(doc.m_dCursor1Sample, doc.m_dCursor1Time);
    m_dCursor1Sample = pos;
    const int x = nav::XFromPosition(pos, g);
    m_rectCursor1 = CRect(x, m_rectArea.top, x + 1, lineBottom());
    m_ptCursor1 = QPoint(x, m_rectArea.top);
    m_dCursor1Offset = pos - std::max(g.S, 1);  // as the evaluation counts from it
}

void COndrixView::PlaceCursor2()
{
    const COndrixDoc& doc = *m_pDoc;
    const nav::Geometry g = geometry();
    const double pos = keptPosition(doc.m_dCursor2Sample, doc.m_dCursor2Time);
    m_dCursor2Sample = pos;
    const int x = nav::XFromPosition(pos, g);
    m_rectCursor2 = CRect(x - 1, m_rectArea.top, x, lineBottom());
    m_ptCursor2 = QPoint(x, m_rectArea.top);
}

void COndrixView::RecalcAtCursors()
{
    const QRect area = m_rectArea.toQRect();
    if (area.contains(m_ptCursor1))
        EvaluateAtCursor(m_ptCursor1);
    if (area.contains(m_ptCursor2))
        SetCursor2(m_ptCursor2);
}

// ---------------------------------------------------------------------------
// Window, zoom, play and step

void COndrixView::StopPlay()
{
    m_bPlayNext = false;
    m_bPlayReverse = false;
    m_timerNext->stop();
    m_timerReverse->stop();
}

void COndrixView::afterWindowChange()
{
    PlaceCursor1();
    PlaceCursor2();
    updateAllViews();
}

void COndrixView::applyWindow(int start, int end)
{
    m_pDoc->m_frChart.SetWindow(start, end);
}

void COndrixView::OnMove(nav::Move m)
{
    StopPlay();
    CGlyndtChart& charts = m_pDoc->m_frChart;
    const nav::MoveTarget t = nav::MoveWindow(m, charts.GetWindowWidth(), m == nav::Move::All ? charts.GetSampNum() : m_nEndSamp);
    if (t.set)
        charts.SetWindow(t.start, t.end);
    else
        charts.MoveWindow(t.delta);
    afterWindowChange();
}

void COndrixView::zoom(bool in)
{
    StopPlay();
    const nav::Geometry g = geometry();
    const int m = nav::ZoomCentre(m_ptAnchor1.x(), g);
    const bool bothCursors = m_dCursor1Sample > 0 && m_dCursor2Sample > 0;
    const nav::Range r = in ? nav::ZoomIn(g, m, bothCursors) : nav::ZoomOut(g, m, bothCursors, m_nEndSamp);
    if (!r.change)
        return;
    applyWindow(r.start, r.end);
    afterWindowChange();
}

void COndrixView::OnZoomIn()
{
    zoom(true);
}

void COndrixView::OnZoomOut()
{
    zoom(false);
}

// Starts or stops one direction of play; the other direction stops.
void COndrixView::togglePlay(bool& on, QTimer* timer, bool& other, QTimer* otherTimer)
{
    other = false;
    on = !on;
    otherTimer->stop();
    if (on)
        timer->start();
    else
        timer->stop();
}

void COndrixView::OnNextPlay()
{
    togglePlay(m_bPlayNext, m_timerNext, m_bPlayReverse, m_timerReverse);
}

void COndrixView::OnReversePlay()
{
    togglePlay(m_bPlayReverse, m_timerReverse, m_bPlayNext, m_timerNext);
}

void COndrixView::pressCursor1(QPoint p)
{
    if (!m_rectArea.toQRect().contains(p))
        return;
    m_ptAnchor1 = p;
    m_bDragCursor1 = true;
    EvaluateAtCursor(p);
}

void COndrixView::releaseCursor1()
{
    m_bDragCursor1 = false;
}

// Where one step of the document moves line 1 from x; the part of a pixel
// left over carries to the next step.
int COndrixView::stepLineFrom(int x, const nav::Geometry& g, bool forward)
{
    m_dSamplesPerPixel = nav::SamplesPerPixel(g);
    const nav::StepResult r = nav::StepLine(x, m_pDoc->m_nStep / m_dSamplesPerPixel, m_dPixelFraction, forward);
    m_dPixelFraction = r.fraction;
    return r.x;
}

void COndrixView::playTick(bool forward)
{
    const nav::Geometry g = geometry();
    int x = std::max(m_ptCursor1.x(), g.L);
    if (forward ? x >= g.R : x <= g.L) {
        StopPlay();
        return;
    }
    if (!forward)
        x = std::min(x, m_rectArea.right);
    // The line stops at the plot's edge; the next tick ends the play there.
    pressCursor1(QPoint(nav::Clamp(stepLineFrom(x, g, forward), g), m_ptCursor1.y()));
    releaseCursor1();
}

void COndrixView::OnTimer(int id)
{
    if (id == TimerNext && m_bPlayNext)
        playTick(true);
    else if (id == TimerReverse && m_bPlayReverse)
        playTick(false);
}

void COndrixView::step(bool forward)
{
    StopPlay();
    const nav::Geometry g = geometry();
    const int x = std::max(m_ptCursor1.x(), g.L);
    if (forward ? x + 1 > g.R : x - 1 <= g.L)
        return;
    (forward ? m_bStepNext : m_bStepReverse) = true;
    pressCursor1(QPoint(stepLineFrom(x, g, forward), m_ptCursor1.y()));
    releaseCursor1();
    m_bStepNext = m_bStepReverse = false;
}

void COndrixView::OnNextStep()
{
    step(true);
}

void COndrixView::OnReverseStep()
{
    step(false);
}

// ---------------------------------------------------------------------------
// Mouse and keys

void COndrixView::OnLButtonDown(QPoint p)
{
    m_dPixelFraction = 0.0;
    if (!m_rectArea.toQRect().contains(p))
        return;
    m_ptAnchor1 = p;
    m_bDragCursor1 = true;
    SetCursor1(p);
    EvaluateAtCursor(p);
}

void COndrixView::OnLButtonUp(QPoint)
{
    m_ptCursor1.setX(nav::Clamp(m_ptCursor1.x(), geometry()));
    m_bDragCursor1 = false;
}

void COndrixView::OnRButtonDown(QPoint p)
{
    if (!m_rectArea.toQRect().contains(p))
        return;
    m_ptAnchor2 = p;
    m_bDragCursor2 = true;
    SetCursor2(p);
}

void COndrixView::OnRButtonUp(QPoint)
{
    m_ptCursor2.setX(nav::Clamp(m_ptCursor2.x(), geometry()));
    m_bDragCursor2 = false;
}

void COndrixView::OnMouseMove(QPoint p)
{
    if (m_rectArea.toQRect().contains(p)) {
        const bool near = std::abs(p.x() - m_rectCursor1.left) <= CursorGrip || std::abs(p.x() - m_rectCursor2.right) <= CursorGrip;
        m_canvas->setCursor(near ? Qt::SizeHorCursor : Qt::ArrowCursor);
    }
    if (m_bDragCursor1) {
        m_ptAnchor1 = p;
        SetCursor1(p);
        EvaluateAtCursor(p);
    } else if (m_bDragCursor2) {
        m_ptAnchor2 = p;
        SetCursor2(p);
    }
}

void COndrixView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        if (m_pDoc->m_strRecordName.isEmpty()) {
            ui::messageBox(QStringLiteral("Init file not found!"), ui::Icon::Warning);
            return;
        }
        step(event->key() == Qt::Key_Right);
        return;
    }
    QScrollArea::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Display modes and dialogs

void COndrixView::OnSortOneSignal()
{
    m_pDoc->m_nSortMode = 1;
    if (m_pDoc->m_nSortMode != m_pDoc->m_nPrevSortMode)
        RebuildCharts(false);
    m_pDoc->m_nPrevSortMode = m_pDoc->m_nSortMode;
}

void COndrixView::OnSortGroupSignal()
{
    m_pDoc->m_nSortMode = 2;
    if (m_pDoc->m_nSortMode != m_pDoc->m_nPrevSortMode)
        RebuildCharts(false);
    m_pDoc->m_nPrevSortMode = m_pDoc->m_nSortMode;
}

void COndrixView::OnHarmonic()
{
    m_pHarmonicDlg->setVisible(!m_pHarmonicDlg->isVisible());
    RecalcAtCursors();
}

void COndrixView::On87Analysis()
{
    if (m_pDiffAnalysisDlg->isVisible())
        return;
    StopPlay();
    const int n = int(std::count_if(m_pDoc->m_difCur.begin(), m_pDoc->m_difCur.end(), [](int v) { return v != 0; }));
    if (m_pDoc->m_nAnalogChannels > 0 && n >= 6) {
        m_pDiffAnalysisDlg->show();
        RecalcAtCursors();
    } else {
        ui::messageBox(QStringLiteral("Please select 6 channel of Id/Ir. (Menu/Option/Preference/DIF_CUR)"),
                       ui::Icon::Warning);
    }
}

void COndrixView::OnGraph()
{
    COndrixDoc& doc = *m_pDoc;
    StopPlay();
    if (doc.m_strRecordName.isEmpty()) {
        ui::messageBox(QStringLiteral("Init file not found!"), ui::Icon::Warning);
        return;
    }
    bool ok = true;
    if (!doc.m_bReapplySelection) {
        CGraphSelectDlg dlg(&doc, this);
        dlg.m_bUserConfig = doc.m_nUserConfig != 0;
        ok = dlg.exec() == QDialog::Accepted;
        if (ok) {
            doc.m_nUserConfig = dlg.m_bUserConfig ? 1 : 0;
            if (doc.m_nUserConfig == 1)
                doc.m_bOwnPreferences = 0;
            IniFile ini(doc.m_strUserConfigPath);
            ini.setInt(QStringLiteral("CONFIG"), QStringLiteral("SET USER CONFIG"), doc.m_nUserConfig);
            SavePreferenceFile(ini, doc.m_strUserConfigPath);
        }
    }
    if (ok) {
        if (doc.m_bRebuildCharts) {
            doc.m_bRebuildCharts = 0;
            CreateCharts();
            doc.m_frChart.SetWindow(1, doc.m_frChart.GetSampNum());
        }
        FillChartData();
        ApplySelection();
    }
    doc.m_bReapplySelection = 0;
    layoutCharts();
    if (doc.m_bRecordShown)
        RecalcAtCursors();
    AutoScaleY(1, m_nEndSamp);
    updateAllViews();
}

void COndrixView::OnPreferenceButton()
{
    StopPlay();
    OnPreference();
}

void COndrixView::OnPreference()
{
    COndrixDoc& doc = *m_pDoc;
    if (doc.m_strRecordName.isEmpty()) {
        ui::messageBox(ui::str(txt::FileNotLoading), ui::Icon::Warning);
        return;
    }
    CPreferenceDlg dlg(&doc, this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (doc.m_bRebuildCharts) {
        doc.m_bRebuildCharts = 0;
        CreateCharts();
        doc.m_frChart.SetWindow(1, doc.m_frChart.GetSampNum());
    }
    FillChartData();
    ApplySelection();
    layoutCharts();
    updateAllViews();
}

void COndrixView::OnFileOpen()
{
    StopPlay();
    const QString path = m_chooseOpenFile
                             ? m_chooseOpenFile()
                             : QFileDialog::getOpenFileName(this, QString(), QString(),
                                                            QStringLiteral("Data File(*.dat);;All Files(*.*)"));
    if (path.isEmpty())
        return;
    OpenRecordFile(path);
}

bool COndrixView::OpenRecordFile(const QString& path)
{
    COndrixDoc& doc = *m_pDoc;
    StopPlay();
    if (doc.m_bRecordShown)
        doc.WritePreferences();
    if (!LoadRecord(path))
        return false;
    doc.m_bRecordShown = 1;
    const QPoint centre = m_rectArea.toQRect().center();
    m_ptAnchor1 = m_ptAnchor2 = centre;
    RebuildCharts(true);
    return true;
}

void COndrixView::OnExportCsv()
{
    const QString path = m_chooseSaveFile
                             ? m_chooseSaveFile()
                             : QFileDialog::getSaveFileName(this, QString(), QStringLiteral("*.csv"),
                                                            QStringLiteral("*.csv"));
    if (path.isEmpty())
        return;
    ExportCsv(path);
}

bool COndrixView::ExportCsv(const QString& path)
{
    const CCOMTRADE& rec = m_pDoc->m_comtrade;
    auto fail = [&](const QString& why) {
        ui::messageBox(QStringLiteral("The CSV file %1 was not written: %2").arg(path, why), ui::Icon::Warning);
        return false;
    };
    if (!m_pDoc->m_bRecordShown)
        return fail(QStringLiteral("no record is open."));
    if (rec.m_dataType != CCOMTRADE::DataType::Binary && rec.m_dataType != CCOMTRADE::DataType::Ascii)
        return fail(QStringLiteral("the record's data file type \"%1\" has no values to export.")
                        .arg(comtradeText(rec.ft)));
    // A full disk or a device in place of the file keeps what was there.
    SafeFile file(path);
    if (!file.open())
        return fail(file.errorString());
    std::vector<std::string> names;
    for (const ACHCFG& c : rec.achcfg)
        names.push_back(c.ch_id);
    std::string text = csv::Header(names);
    const size_t N = rec.data.size();
    const std::span<const std::int32_t> stamps(rec.data.timestamp.data(), rec.data.timestamp.size());
    std::vector<std::span<const std::int16_t>> raw;
    std::vector<std::span<const double>> values;
    for (int c = 0; c < rec.nA; ++c) {
        if (rec.m_dataType == CCOMTRADE::DataType::Binary)
            raw.push_back(rec.data.rawChannel(c));
        else
            values.push_back(rec.data.valueChannel(c));
    }
    for (size_t from = 0;; from += CsvChunkSamples) {
        const size_t to = std::min(N, from + CsvChunkSamples);
        if (from < to) {
            if (rec.m_dataType == CCOMTRADE::DataType::Binary)
                csv::AppendRows(text, from, to, stamps, raw);
            else
                csv::AppendRows(text, from, to, stamps, values);
        }
        if (!file.write(text.data(), qint64(text.size())))
            return fail(file.errorString());
        text.clear();
        if (to >= N)
            break;
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

// ---------------------------------------------------------------------------
// Drawing

void COndrixView::OnDraw(QPainter& painter, const QRect& clip)
{
    painter.fillRect(clip, Qt::black);
    CGlyndtChart& charts = m_pDoc->m_frChart;
    charts.SetLeftLinePos(m_rectCursor1);
    charts.SetRightLinePos(m_rectCursor2);
    charts.Draw(painter);
    if (!m_pDoc->m_bRecordShown)
        return;
    const CRect plot = charts.CalcPlotRect();
    if (plot.IsRectEmpty())
        return;
    // What the time axis counts, and the record's trigger.
    painter.setPen(QColor(200, 200, 200));
    const QString unit = timeBase() == nav::TimeBase::Rate
                             ? QStringLiteral("samples (%1/s)").arg(m_nSampRate)
                             : QStringLiteral("samples");
    painter.drawText(QRect(plot.right - 200, 0, 200, 14), Qt::AlignRight | Qt::AlignTop, unit);
    const nav::Geometry g = geometry();
    if (m_dTriggerSample >= g.S && m_dTriggerSample <= g.S + g.W - 1 && g.W > 1) {
        const int x = g.L + int((m_dTriggerSample - g.S) * g.P() / (g.W - 1));
        QPen pen(QColor(255, 64, 64));
        pen.setStyle(Qt::DashLine);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawLine(x, 0, x, m_canvas->height());
        painter.drawText(x + 3, 12, QStringLiteral("Trigger"));
    }
}

void COndrixView::OnFilePrint()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintTo(printer);
}

bool COndrixView::PrintTo(QPrinter& printer)
{
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer)) {
        ui::messageBox(QStringLiteral("Cannot print: the printer could not be opened."), ui::Icon::Stop);
        return false;
    }
    // The charts as on the screen, scaled to fit the page.
    const QRect source(QPoint(0, 0), m_canvas->size());
    const QRect page = painter.viewport();
    if (source.width() > 0 && source.height() > 0) {
        const double scale = std::min(double(page.width()) / source.width(), double(page.height()) / source.height());
        painter.scale(scale, scale);
    }
    painter.setClipRect(source);
    OnDraw(painter, source);
    return painter.end();
}

QImage COndrixView::grabStack() const
{
    QImage image(m_canvas->size(), QImage::Format_RGB32);
    QPainter p(&image);
    const_cast<COndrixView*>(this)->OnDraw(p, image.rect());
    return image;
}

/*
 * Runs the waveform pane: it loads a record, builds its charts and turns mouse, keys, timers and
 * commands into cursor and window changes. The cursor state object works out positions; the
 * handlers for cursor 1 pass it the event, take back an optional sample position and give that to
 * evaluate, which recalculates the channels, copies the cursor marks to the document and announces
 * the update. The sample window is held by both the cursor state and the chart set, so changes to
 * it go through setWindow or showWindow. Charts are created, filled, given their selection and
 * then laid out, in that order.
 */
#include "ondrix/ui/OndrixView.h"

#include "common/IniFile.h"
#include "common/TextIds.h"
#include "common/TimeText.h"
#include "common/UserMessages.h"
#include "ondrix/core/CsvExport.h"
#include "ondrix/core/CursorEvaluation.h"
#include "ondrix/core/RecordTiming.h"
#include "ondrix/ui/ChartPrint.h"
#include "ondrix/ui/ChartStack.h"
#include "ondrix/ui/DiffAnalysisDlg.h"
#include "ondrix/ui/GraphSelectDlg.h"
#include "ondrix/ui/HarmonicListDlg.h"
#include "ondrix/ui/OndrixDoc.h"
#include "ondrix/ui/PreferenceDlg.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

using namespace ondrix;

namespace {

// End of the window shown before a record is loaded.
constexpr int DefaultSamples = 5400;
// Tolerance in pixels for the pointer to count as being on a cursor line.
constexpr int CursorGrip = 5;
// Smallest band a visible chart gets, so that its labels are never clipped.
constexpr int MinBandHeight = 56;

// The cursor state has its own point type; this function and the next convert at its border.
nav::Point point(QPoint p)
{
    return {p.x(), p.y()};
}

QPoint qpoint(nav::Point p)
{
    return {p.x, p.y};
}

} // namespace

// What the cursor state reads of the charts and the record.
class COndrixView::Context : public nav::CursorContext {
public:
    // Stores only the reference, because the view is still under construction when this runs. The
    // values are read afresh at each call, so a new layout or record needs no notice to the cursor
    // state.
    explicit Context(const COndrixView& view) : m_view(view) {}
    int PlotLeft() const override { return m_view.m_pDoc->m_frChart.CalcPlotRect().left; }
    int PlotRight() const override { return m_view.m_pDoc->m_frChart.CalcPlotRect().right; }
    bool Loaded() const override { return m_view.m_pDoc->record().m_bRecordLoaded != 0; }
    nav::TimeBase Base() const override { return m_view.timeBase(); }
    double StampMicros(size_t index) const override { return m_view.m_pDoc->record().m_comtrade.TimeStampMicros(index); }

private:
    const COndrixView& m_view;
};

// The drawing surface inside the scroll area; as tall as the chart stack.
class ChartCanvas : public QWidget {
public:
    explicit ChartCanvas(COndrixView* view) : QWidget(view), m_view(view)
    {
        // Qt no longer erases the background with this attribute, so OnDraw has to paint the whole
        // clip itself; it starts by filling it with black.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Without tracking, moves arrive only while a button is held, and the pointer would not
        // change shape when it hovers over a cursor line.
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
        // The left button works cursor 1 and the right button cursor 2; other buttons are ignored.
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
    : QScrollArea(parent), m_pDoc(doc), m_context(std::make_unique<Context>(*this)), m_cursors(*m_context),
      m_canvas(new ChartCanvas(this)), m_timerNext(new QTimer(this)), m_timerReverse(new QTimer(this))
{
    setWidget(m_canvas);
    // layoutCharts sizes the canvas, so the scroll area must not resize it. Its width equals the
    // viewport's, which is why no horizontal scroll bar is needed.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    // The arrow keys step cursor 1, so the view has to accept focus by click and by tab.
    setFocusPolicy(Qt::StrongFocus);
    m_strRecordLine = ui::str(txt::FileNotLoading).leftJustified(124, u' ');
    m_pHarmonicDlg = std::make_unique<CHarmonicListDlg>(this);
    m_pDiffAnalysisDlg = std::make_unique<CDiffAnalysisDlg>(this);
    m_timerNext->setInterval(PlayInterval);
    m_timerReverse->setInterval(PlayInterval);
    connect(m_timerNext, &QTimer::timeout, this, [this] { OnTimer(TimerNext); });
    connect(m_timerReverse, &QTimer::timeout, this, [this] { OnTimer(TimerReverse); });
    // The sample count is given before the window, and the lines are centred last, once
    // layoutCharts has told the cursor state its area.
    m_cursors.SetChartSamples(m_pDoc->m_frChart.GetSampNum());
    setWindow(1, DefaultSamples);
    layoutCharts();
    m_cursors.CentreLines();
}

COndrixView::~COndrixView() = default;

QWidget* COndrixView::canvas() const
{
    return m_canvas;
}

bool COndrixView::IsRecordShown() const
{
    return m_pDoc->m_bRecordShown != 0;
}

nav::TimeBase COndrixView::timeBase() const
{
    return TimeBaseOf(m_pDoc->record().m_comtrade);
}

// ---------------------------------------------------------------------------
// Record load and chart building

int COndrixView::LoadRecord(const QString& path)
{
    // Returns 1 when the record is loaded and 0 when the document cannot open it; by then playing
    // has stopped and both dialogs are already emptied. Playing stops first so that no timer tick
    // moves a cursor through a record being replaced. The cursors are not placed here: callers
    // follow up with RebuildCharts(true).
    StopPlay();
    COndrixDoc& doc = *m_pDoc;
    m_pHarmonicDlg->ClearRows();
    m_pDiffAnalysisDlg->ClearTables();
    if (!doc.OpenRecord(path))
        return 0;
    const CCOMTRADE& rec = doc.record().m_comtrade;
    if (rec.nA == 0)
        ui::messageBox(QStringLiteral("The record %1 has no analog channel: its digital channels are shown, "
                                      "there is nothing to evaluate at the cursor.")
                           .arg(doc.record().m_strRecordName),
                       ui::Icon::Information);

    const auto& t = rec.trigger_time;
    m_strRecordLine = QStringLiteral("%1 : %2, %3 : %4 %5")
                          .arg(ui::str(txt::RecordFileName), doc.record().m_strRecordName, ui::str(txt::RecordTriggerTime),
                               timetext::date(t[2], t[0], t[1]),
                               timetext::clock(t[3], t[4], t[5], QString::fromLatin1(rec.trigger_fraction)));
    emit statusTextChanged(m_strRecordLine);

    m_cursors.SetRecord(doc.record().m_nSamples, doc.record().m_nSampleRate);
    // front() needs at least one entry, even for a record whose nrates is 0.
    const SAMPCFG& rate0 = rec.sampcfg.front();
    // Sets how many samples the evaluation takes as one cycle: 1 for a data logger, 64 when the
    // record gives no usable rate or line frequency, otherwise their quotient in whole numbers. At
    // 5000 samples per second and 60 Hz that is 83; at 30 per second and 50 Hz the quotient is 0
    // and is raised to 1.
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
        m_nCycleSamples = std::max(1, m_cursors.SampleRate() / rec.lf);
    }
    // These results belong to the previous record and must not be shown with the new one.
    doc.m_results.m_eval = {};
    doc.m_results.m_diff = {};

    createCharts();
    stack::FillChartData(doc, m_cursors.Samples());
    // With this flag set OnGraph skips its dialog, applies the stored selection to the charts and
    // clears the flag.
    if (doc.m_bReapplySelection)
        OnGraph();
    doc.m_bRecordShown = 1;
    if (doc.m_bInitSelection) {
        doc.m_bInitSelection = 0;
        stack::InitSelection(doc);
    }
    CGlyndtChart& charts = doc.m_frChart;
    // The last chart of the stack shows the x labels.
    if (charts.GetChartCount() > 0)
        charts.GetChart(charts.GetChartCount() - 1)->m_nFlags |= CMLineChart::FlagXLabels;
    setWindow(1, m_cursors.Samples());
    doc.DetectDevice();
    // A channel the document has already refused is reported first, otherwise a base channel
    // beyond the record's count. Channels count from 0, so channel 8 of an 8-channel record is
    // refused, the user is told and channel 0 takes its place. A record without analog channels
    // gives no warning and leaves the setting alone.
    const int refused = doc.m_nBaseChannelRefused >= 0 ? doc.m_nBaseChannelRefused
                        : doc.m_nBaseChannel >= doc.record().m_nAnalogChannels && doc.record().m_nAnalogChannels > 0 ? doc.m_nBaseChannel
                                                                                                   : -1;
    if (refused >= 0 && doc.record().m_nAnalogChannels > 0) {
        ui::messageBox(QStringLiteral("BaseCh.ini names the reference channel %1, which this record of %2 analog "
                                      "channels does not have; angles are referred to channel 0.")
                           .arg(refused)
                           .arg(doc.record().m_nAnalogChannels),
                       ui::Icon::Warning);
        doc.m_nBaseChannel = 0;
    }
    // The trigger is converted with the rate and sample count from the cursor state, so SetRecord
    // has to come before.
    m_dTriggerSample = TriggerSample(rec, m_cursors.SampleRate(), m_cursors.Samples());
    layoutCharts();
    emit recordOpened(doc.record().m_strRecordName);
    updateAllViews();
    return 1;
}

// New charts for the record; the window keeps to their sample count.
void COndrixView::createCharts()
{
    stack::CreateCharts(*m_pDoc, m_cursors.Samples(), viewport()->height());
    m_cursors.SetChartSamples(m_pDoc->m_frChart.GetSampNum());
}

// Creates all charts anew for the current sort mode and shows the whole record again, so an
// earlier zoom is lost. With placeCursors both cursors go to the middle of the plot; otherwise
// they are set again at their anchors. Nothing happens until a record is shown.
void COndrixView::RebuildCharts(bool placeCursors)
{
    COndrixDoc& doc = *m_pDoc;
    if (!doc.m_bRecordShown)
        return;
    // Growing keeps the existing choices and adds channels as unselected; shrinking drops the
    // entries beyond the record's last channel.
    doc.m_prefs.m_analogSel.resize(size_t(doc.record().m_nAnalogChannels), 0);
    // Group lists number the channels from 1, so channel 3 is looked up at index 2. Zero and
    // numbers past the selection are skipped.
    auto anySelected = [&](const std::vector<int>& channels) {
        for (int m : channels)
            if (m >= 1 && size_t(m) <= doc.m_prefs.m_analogSel.size() && doc.m_prefs.m_analogSel[size_t(m - 1)])
                return true;
        return false;
    };
    if (doc.m_prefs.m_nSortMode == 2) {
        // A group is checked as soon as one of its channels is selected. Checks are only added
        // here, so a group checked before stays checked even with no channel selected.
        doc.m_prefs.m_groupCheck.resize(size_t(doc.m_prefs.m_nScaleGroups), 0);
        for (size_t g = 0; g < doc.m_prefs.m_groupCheck.size() && g < doc.m_prefs.m_groupChannels.size(); ++g)
            if (anySelected(doc.m_prefs.m_groupChannels[g]))
                doc.m_prefs.m_groupCheck[g] = 1;
    } else {
        // Outside group mode a single entry stands for all analog channels.
        doc.m_prefs.m_groupCheck.resize(1, 0);
        if (std::find(doc.m_prefs.m_analogSel.begin(), doc.m_prefs.m_analogSel.end(), 1u) != doc.m_prefs.m_analogSel.end())
            doc.m_prefs.m_groupCheck[0] = 1;
    }

    createCharts();
    stack::FillChartData(doc, m_cursors.Samples());
    stack::ApplySelection(doc);
    CGlyndtChart& charts = doc.m_frChart;
    if (charts.GetChartCount() > 0)
        charts.GetChart(charts.GetChartCount() - 1)->m_nFlags |= CMLineChart::FlagXLabels;
    setWindow(1, m_cursors.Samples());
    layoutCharts();
    if (placeCursors) {
        // The plot rectangle is valid only after layoutCharts. Both cursors then take the same
        // press and release path as real clicks, so cursor 1 is evaluated and no drag is left
        // open.
        const CRect plot = charts.CalcPlotRect();
        const QPoint mid((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
        OnLButtonDown(mid);
        OnLButtonUp(mid);
        OnRButtonDown(mid);
        OnRButtonUp(mid);
    } else {
        EvaluateAtCursor(qpoint(m_cursors.Anchor1()));
        SetCursor2(qpoint(m_cursors.Anchor2()));
    }
    updateAllViews();
}

void COndrixView::layoutCharts()
{
    const QSize area = viewport()->size();
    int visible = 0;
    for (const auto& c : m_pDoc->m_frChart.m_arrCharts)
        visible += c->m_bVisible ? 1 : 0;
    // The stack fills the viewport unless the charts would get too thin. In a viewport 800 pixels
    // high, 10 visible charts need 560 and get 800, while 20 need 1120 and make the view scroll.
    const int height = std::max(area.height(), visible * MinBandHeight);
    CGlyndtChart& charts = m_pDoc->m_frChart;
    unsigned h = charts.Move(CRect(0, 0, area.width(), height));
    // Each band gets a pixel beyond its share, so a stack laid out on the
    // view's height is up to a pixel per chart taller and the bottom axis
    // ends under the view's edge: lay it out on less until it fits.
    if (height == area.height() && int(h) > height) {
        // Each try asks for less by the excess of the last one: if 800 came out as 810, the next
        // asks for 790. After at most four tries without a fit the full height is laid out again
        // and the view scrolls.
        int ask = height;
        for (int i = 0; i < 4 && int(h) > height && ask > 0; ++i) {
            ask -= int(h) - height;
            h = charts.Move(CRect(0, 0, area.width(), ask));
        }
        if (int(h) > height)
            h = charts.Move(CRect(0, 0, area.width(), height));
    }
    // Zero means that the stack fits the viewport without scrolling.
    m_nStackHeight = int(h) > area.height() ? int(h) : 0;
    m_canvas->resize(area.width(), std::max(area.height(), int(h)));
    // The cursor state checks points against this area, so it must follow each change of the
    // canvas size.
    m_cursors.SetArea({0, 0, m_canvas->width(), m_canvas->height()});
}

void COndrixView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    layoutCharts();
    // The plot edges have moved, so both cursors are placed again after the layout. The channels
    // are not evaluated again for this.
    if (m_pDoc->m_bRecordShown) {
        m_cursors.ResetStepFraction();
        m_cursors.PlaceCursor1();
        m_cursors.PlaceCursor2();
    } else {
        m_cursors.CentreLines();
    }
}

void COndrixView::updateAllViews()
{
    // The document shows the cursors' kept places.
    m_pDoc->m_results.m_dCursor1Sample = m_cursors.Mark1().sample;
    m_pDoc->m_results.m_dCursor1Time = m_cursors.Mark1().time;
    m_pDoc->m_results.m_dCursor2Sample = m_cursors.Mark2().sample;
    m_pDoc->m_results.m_dCursor2Time = m_cursors.Mark2().time;
    m_canvas->update();
    emit documentUpdated();
}

// ---------------------------------------------------------------------------
// Cursors and evaluation

void COndrixView::SetStep(int samples)
{
    // Choosing the same step again leaves the step fraction untouched; a different step starts
    // without it. Focus then returns to the view so that the arrow keys keep working.
    if (samples == m_pDoc->m_prefs.m_nStep)
        return;
    m_cursors.ResetStepFraction();
    m_pDoc->m_prefs.m_nStep = samples;
    setFocus();
}

void COndrixView::SetCursor2(QPoint p)
{
    m_cursors.SetCursor2(point(p));
    updateAllViews();
}

void COndrixView::EvaluateAtCursor(QPoint p)
{
    evaluate(m_cursors.MoveCursor1(point(p), m_pDoc->m_prefs.m_nStep));
}

// Cursor 1 moved to position: the channels are evaluated there.
void COndrixView::evaluate(std::optional<double> position)
{
    // No position means there is nothing to evaluate, and the views are not refreshed either.
    if (!position)
        return;
    // The cast cuts off the fraction: position 120.7 is evaluated at sample 120.
    if (m_pDoc->m_bRecordShown)
        evaluateChannels(long(*position));
    updateAllViews();
}

void COndrixView::evaluateChannels(long s)
{
    // Writes the results for sample s into the document, then refreshes the harmonic and
    // differential dialogs only while they are visible. Code that shows one of them must therefore
    // evaluate again afterwards. A data logger record stops after the channel evaluation.
    COndrixDoc& doc = *m_pDoc;
    ondrix::EvaluateAtCursor(doc, s, m_nCycleSamples);
    if (doc.record().m_comtrade.m_bDataLogger)
        return;
    // The smaller of the two counts bounds the loop, in case the header describes fewer channels
    // than the record reports.
    const int nA = std::min(doc.record().m_nAnalogChannels, int(doc.record().m_comtrade.achcfg.size()));
    if (m_pHarmonicDlg->isVisible()) {
        for (int c = 0; c < nA; ++c)
            m_pHarmonicDlg->SetText(QString::fromStdString(eval::HarmonicText(doc.m_results.m_eval.channels[size_t(c)])), c);
        m_pHarmonicDlg->TrimRows();
    }
    if (m_pDiffAnalysisDlg->isVisible()) {
        ondrix::EvaluateDifferential(doc);
        m_pDiffAnalysisDlg->FillTables();
    }
}

void COndrixView::RecalcAtCursors()
{
    // Sets each cursor again at its present place to refresh the results. A cursor outside the
    // canvas area is skipped.
    const nav::Area& area = m_cursors.GetArea();
    if (area.Contains(m_cursors.Cursor1()))
        EvaluateAtCursor(qpoint(m_cursors.Cursor1()));
    if (area.Contains(m_cursors.Cursor2()))
        SetCursor2(qpoint(m_cursors.Cursor2()));
}

// ---------------------------------------------------------------------------
// Window, zoom, play and step

// The play timers run while the cursor state plays.
void COndrixView::syncTimers()
{
    const auto follow = [](QTimer* timer, bool on) {
        // Starting a running QTimer would restart its interval and delay the next tick, so only an
        // idle one is started. That makes it harmless to call this after every cursor action.
        if (on && !timer->isActive())
            timer->start();
        else if (!on)
            timer->stop();
    };
    follow(m_timerNext, m_cursors.PlayingNext());
    follow(m_timerReverse, m_cursors.PlayingReverse());
}

void COndrixView::StopPlay()
{
    m_cursors.StopPlay();
    syncTimers();
}

void COndrixView::setWindow(int start, int end)
{
    // The charts get the window as the cursor state reports it, not the arguments, so both agree
    // even if the cursor state limits the range.
    m_cursors.SetWindow(start, end);
    m_pDoc->m_frChart.SetWindow(m_cursors.WindowStart(), m_cursors.WindowEnd());
}

// The charts show the cursor state's window; the cursors were placed on it.
void COndrixView::showWindow()
{
    m_pDoc->m_frChart.SetWindow(m_cursors.WindowStart(), m_cursors.WindowEnd());
    updateAllViews();
}

void COndrixView::OnMove(nav::Move m)
{
    m_cursors.Move(m);
    // A change of play state made by the move reaches the timers here.
    syncTimers();
    showWindow();
}

void COndrixView::OnZoomIn()
{
    // Zoom reports whether the window changed; if not, the redraw is saved, but the timers are
    // still matched to the play state.
    const bool changed = m_cursors.Zoom(true);
    syncTimers();
    if (changed)
        showWindow();
}

void COndrixView::OnZoomOut()
{
    const bool changed = m_cursors.Zoom(false);
    syncTimers();
    if (changed)
        showWindow();
}

void COndrixView::OnNextPlay()
{
    // Only the play state changes here; the cursor first moves at the next timer tick.
    m_cursors.TogglePlay(true);
    syncTimers();
}

void COndrixView::OnReversePlay()
{
    m_cursors.TogglePlay(false);
    syncTimers();
}

void COndrixView::OnTimer(int id)
{
    // Each tick moves cursor 1 by the chosen step in the timer's direction. An unknown id gives no
    // position, so evaluate does nothing.
    const std::optional<double> pos = id == TimerNext      ? m_cursors.Tick(true, m_pDoc->m_prefs.m_nStep)
                                      : id == TimerReverse ? m_cursors.Tick(false, m_pDoc->m_prefs.m_nStep)
                                                           : std::nullopt;
    syncTimers();
    evaluate(pos);
}

void COndrixView::OnNextStep()
{
    const std::optional<double> pos = m_cursors.Step(true, m_pDoc->m_prefs.m_nStep);
    // A step may change the play state as well, so the timers are matched before the evaluation.
    syncTimers();
    evaluate(pos);
}

void COndrixView::OnReverseStep()
{
    const std::optional<double> pos = m_cursors.Step(false, m_pDoc->m_prefs.m_nStep);
    syncTimers();
    evaluate(pos);
}

// ---------------------------------------------------------------------------
// Mouse and keys

void COndrixView::OnLButtonDown(QPoint p)
{
    evaluate(m_cursors.Press1(point(p), m_pDoc->m_prefs.m_nStep));
}

void COndrixView::OnLButtonUp(QPoint)
{
    m_cursors.Release1();
}

void COndrixView::OnRButtonDown(QPoint p)
{
    // Cursor 2 triggers no channel evaluation; only its mark and the views are refreshed.
    if (m_cursors.Press2(point(p)))
        updateAllViews();
}

void COndrixView::OnRButtonUp(QPoint)
{
    m_cursors.Release2();
}

void COndrixView::OnMouseMove(QPoint p)
{
    // Outside the area the pointer keeps its last shape, since a drag can carry it beyond the
    // canvas.
    if (m_cursors.GetArea().Contains(point(p)))
        m_canvas->setCursor(m_cursors.NearLine(p.x(), CursorGrip) ? Qt::SizeHorCursor : Qt::ArrowCursor);
    // Cursor 1 takes precedence when both buttons are held. Dragging it evaluates the channels at
    // every move that yields a position, while cursor 2 only updates its mark.
    if (m_cursors.Dragging1()) {
        evaluate(m_cursors.Drag1(point(p), m_pDoc->m_prefs.m_nStep));
    } else if (m_cursors.Dragging2()) {
        m_cursors.Drag2(point(p));
        updateAllViews();
    }
}

void COndrixView::keyPressEvent(QKeyEvent* event)
{
    // The arrow keys are consumed here, with or without a record, so they never scroll the area;
    // other keys keep their usual effect.
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        if (m_pDoc->record().m_strRecordName.isEmpty()) {
            ui::messageBox(QStringLiteral("Init file not found!"), ui::Icon::Warning);
            return;
        }
        if (event->key() == Qt::Key_Right)
            OnNextStep();
        else
            OnReverseStep();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

// ---------------------------------------------------------------------------
// Display modes and dialogs

void COndrixView::OnSortOneSignal()
{
    // RebuildCharts reads the sort mode, so it is set before the call. The previous mode is stored
    // last, and choosing the active mode again rebuilds nothing.
    m_pDoc->m_prefs.m_nSortMode = 1;
    if (m_pDoc->m_prefs.m_nSortMode != m_pDoc->m_prefs.m_nPrevSortMode)
        RebuildCharts(false);
    m_pDoc->m_prefs.m_nPrevSortMode = m_pDoc->m_prefs.m_nSortMode;
}

void COndrixView::OnSortGroupSignal()
{
    // Mode 2 makes RebuildCharts work out the group checks from the channel selection.
    m_pDoc->m_prefs.m_nSortMode = 2;
    if (m_pDoc->m_prefs.m_nSortMode != m_pDoc->m_prefs.m_nPrevSortMode)
        RebuildCharts(false);
    m_pDoc->m_prefs.m_nPrevSortMode = m_pDoc->m_prefs.m_nSortMode;
}

void COndrixView::OnHarmonic()
{
    m_pHarmonicDlg->setVisible(!m_pHarmonicDlg->isVisible());
    // The rows are filled only while the dialog is visible, so the evaluation has to follow the
    // switch.
    RecalcAtCursors();
}

void COndrixView::On87Analysis()
{
    if (m_pDiffAnalysisDlg->isVisible())
        return;
    StopPlay();
    // Nonzero entries are the channels chosen for the differential evaluation; at least six are
    // required, along with an analog channel.
    const int n = int(std::count_if(m_pDoc->m_prefs.m_difCur.begin(), m_pDoc->m_prefs.m_difCur.end(), [](int v) { return v != 0; }));
    if (m_pDoc->record().m_nAnalogChannels > 0 && n >= 6) {
        // The dialog is shown first because evaluateChannels skips it while it is hidden.
        m_pDiffAnalysisDlg->show();
        RecalcAtCursors();
    } else {
        ui::messageBox(QStringLiteral("Please select 6 channel of Id/Ir. (Menu/Option/Preference/DIF_CUR)"),
                       ui::Icon::Warning);
    }
}

void COndrixView::OnGraph()
{
    // Serves both the menu command, which asks through the dialog, and LoadRecord, which sets the
    // stored selection without asking. After a cancelled dialog the charts keep their data and
    // selection, but layout, evaluation and scaling still run.
    COndrixDoc& doc = *m_pDoc;
    StopPlay();
    if (doc.record().m_strRecordName.isEmpty()) {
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
            // The user configuration and the record's own preferences exclude each other, so
            // choosing the first switches off the second.
            if (doc.m_nUserConfig == 1)
                doc.m_bOwnPreferences = 0;
            IniFile ini(doc.m_strUserConfigPath);
            ini.setInt(QStringLiteral("CONFIG"), QStringLiteral("SET USER CONFIG"), doc.m_nUserConfig);
            SavePreferenceFile(ini, doc.m_strUserConfigPath);
        }
    }
    if (ok) {
        if (doc.m_bRebuildCharts) {
            // The request is cleared as it is served. New charts start without the old window, so
            // the full range is set again.
            doc.m_bRebuildCharts = 0;
            createCharts();
            setWindow(1, doc.m_frChart.GetSampNum());
        }
        stack::FillChartData(doc, m_cursors.Samples());
        stack::ApplySelection(doc);
    }
    // Cleared after use, so that the next menu command shows the dialog again.
    doc.m_bReapplySelection = 0;
    layoutCharts();
    if (doc.m_bRecordShown)
        RecalcAtCursors();
    // The scale is taken over the whole record, not just the window in view.
    stack::AutoScaleY(doc, 1, m_cursors.Samples());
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
    if (doc.record().m_strRecordName.isEmpty()) {
        ui::messageBox(ui::str(txt::FileNotLoading), ui::Icon::Warning);
        return;
    }
    CPreferenceDlg dlg(&doc, this);
    // Group changes rebuild the charts while the dialog is still open, so this rebuild stands even
    // if the dialog is then cancelled.
    connect(&dlg, &CPreferenceDlg::groupsChanged, this, [this] { RebuildCharts(false); });
    if (dlg.exec() != QDialog::Accepted)
        return;
    if (doc.m_bRebuildCharts) {
        doc.m_bRebuildCharts = 0;
        createCharts();
        setWindow(1, doc.m_frChart.GetSampNum());
    }
    stack::FillChartData(doc, m_cursors.Samples());
    stack::ApplySelection(doc);
    layoutCharts();
    updateAllViews();
}

void COndrixView::OnFileOpen()
{
    StopPlay();
    // A chooser function, when set, replaces the file dialog. An empty path means cancelled and
    // leaves the shown record as it is.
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
    // The preferences must be written before LoadRecord, which replaces the record they belong to.
    if (doc.m_bRecordShown)
        doc.WritePreferences();
    if (!LoadRecord(path))
        return false;
    doc.m_bRecordShown = 1;
    const nav::Area& area = m_cursors.GetArea();
    const QRect rect(area.left, area.top, area.right - area.left, area.bottom - area.top);
    // The anchors start at the centre of the canvas area; the rebuild then places both cursors in
    // the middle of the plot.
    m_cursors.SetAnchors(point(rect.center()));
    RebuildCharts(true);
    return true;
}

void COndrixView::OnExportCsv()
{
    const QString csv = QStringLiteral("csv");
    QString path;
    if (m_chooseSaveFile) {
        path = m_chooseSaveFile();
    } else {
        // The dialog adds the extension itself, so its overwrite question sees the real name.
        QFileDialog dialog(this, QString(), QStringLiteral("*.csv"), QStringLiteral("*.csv"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(csv);
        if (dialog.exec() == QDialog::Accepted)
            path = dialog.selectedFiles().value(0);
    }
    if (path.isEmpty())
        return;
    // A path from the chooser function has not passed through the dialog, so the default extension
    // is applied here too.
    ExportCsv(ondrix::WithDefaultExtension(path, csv));
}

bool COndrixView::ExportCsv(const QString& path)
{
    return ondrix::ExportCsv(*m_pDoc, path);
}

// ---------------------------------------------------------------------------
// Drawing

void COndrixView::OnDraw(QPainter& painter, const QRect& clip)
{
    painter.fillRect(clip, Qt::black);
    CGlyndtChart& charts = m_pDoc->m_frChart;
    // The chart set is given both cursor lines before it draws, at full canvas height so that they
    // run through all bands.
    const nav::LineSpan line1 = m_cursors.Line1();
    const nav::LineSpan line2 = m_cursors.Line2();
    charts.SetLeftLinePos(CRect(line1.left, 0, line1.right, m_canvas->height()));
    charts.SetRightLinePos(CRect(line2.left, 0, line2.right, m_canvas->height()));
    charts.Draw(painter);
    if (!m_pDoc->m_bRecordShown)
        return;
    const CRect plot = charts.CalcPlotRect();
    if (plot.IsRectEmpty())
        return;
    // What the time axis counts, and the record's trigger.
    painter.setPen(QColor(200, 200, 200));
    const QString unit = timeBase() == nav::TimeBase::Rate
                             ? QStringLiteral("samples (%1/s)").arg(m_cursors.SampleRate())
                             : QStringLiteral("samples");
    painter.drawText(QRect(plot.right - 200, 0, 200, 14), Qt::AlignRight | Qt::AlignTop, unit);
    const nav::Geometry g = m_cursors.GetGeometry();
    // The trigger is drawn only when it lies in the window, both ends included; g.W > 1 also
    // prevents a division by zero. With L 60, S 1, W 1001 and P() 1000, trigger sample 501 lands
    // at x = 60 + 500 * 1000 / 1000 = 560.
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
    // Printing reuses OnDraw at the canvas size, so the paper shows the whole stack, including
    // bands scrolled out of view.
    PrintWithDialog(this, m_canvas->size(), [this](QPainter& p, const QRect& clip) { OnDraw(p, clip); });
}

bool COndrixView::PrintTo(QPrinter& printer)
{
    return PrintPicture(printer, m_canvas->size(), [this](QPainter& p, const QRect& clip) { OnDraw(p, clip); });
}

QImage COndrixView::grabStack() const
{
    QImage image(m_canvas->size(), QImage::Format_RGB32);
    QPainter p(&image);
    // OnDraw is not const because it passes the cursor lines to the charts, hence the cast.
    const_cast<COndrixView*>(this)->OnDraw(p, image.rect());
    return image;
}

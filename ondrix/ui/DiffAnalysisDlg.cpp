/*
 * Shows the differential evaluation stored in the document as two tables, two phasor diagrams and
 * a plot of Id over Ir. The values come from m_diff; this code formats and draws them. FillTables
 * rebuilds the tables and then calls UpdatePhasors, which also renews the labels, and RefreshPlot.
 * RefreshPlot adds a point to the plot when the result is computed, so the plot gathers a history
 * until ClearPoints. Painting records the screen position of the points, and ShowReadout searches
 * those positions.
 */
#include "ondrix/ui/DiffAnalysisDlg.h"

#include "common/Numbers.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "ondrix/ui/OndrixDoc.h"
#include "ondrix/ui/OndrixView.h"
#include "ondrix/ui/PhasorWnd.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace eval = ondrix::eval;

namespace {

const COLORREF Red = RGB(255, 0, 0), Yellow = RGB(255, 255, 0), Blue = RGB(0, 0, 255), Green = RGB(0, 255, 0);

// An angle brought once into 0..360.
double wrapped(double a)
{
    if (std::abs(a) < 1e-9)
        return 0.0;  // rounding noise of a zero angle is no turn
    // -30 becomes 330, while 360 itself stays as it is. Without the test above, a tiny negative
    // angle would come out as almost 360.
    if (a < 0.0)
        return a + 360.0;
    if (a > 360.0)
        return a - 360.0;
    return a;
}

QString mag(double v)
{
    // The small addition lifts values stored just below a rounding limit: 2.675 is held as
    // slightly less and would print as 2.67, with it as 2.68.
    return num::format("%3.2f", v + 0.000001);
}

} // namespace

void CBlinkStatic::SetTextColor(COLORREF c)
{
    m_crText = c;
    applyColours();
}

void CBlinkStatic::SetBkColor(COLORREF c)
{
    m_crBack = c;
    applyColours();
}

void CBlinkStatic::applyColours()
{
    // The sheet is put together from both colours, because setStyleSheet replaces the former one
    // and setting a single colour would lose the other. A colour left at Default adds no rule.
    QString css;
    if (m_crText != Default)
        css += QStringLiteral("color: %1;").arg(toQColor(m_crText).name());
    if (m_crBack != Default)
        css += QStringLiteral("background-color: %1;").arg(toQColor(m_crBack).name());
    setStyleSheet(css);
}

// ---------------------------------------------------------------------------

CIdIrPlotWnd::CIdIrPlotWnd(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(268, 212);
    // Without tracking, move events arrive just while a button is held, and the readout would not
    // follow the pointer.
    setMouseTracking(true);
    ResetPointBuffers(5000);
}

QRect CIdIrPlotWnd::plotRect() const
{
    // The wide left and bottom margins hold the axis labels that paintEvent draws outside the
    // plot.
    return rect().adjusted(60, 10, -10, -30);
}

// Stores the values without asking for a repaint, so they show at the next one. The slopes are in
// percent; paintEvent divides them by 100.
void CIdIrPlotWnd::SetCharacteristic(double pickup87, double pickup5087, int slope1, int slope2, double knee,
                                     const std::array<COLORREF, 6>& colours, const QStringList& names)
{
    m_d87Pickup = pickup87;
    m_d5087Pickup = pickup5087;
    m_nSlope1 = slope1;
    m_nSlope2 = slope2;
    m_dKneePoint = knee;
    m_arrColors = colours;
    m_arrPhaseNames = names;
}

void CIdIrPlotWnd::AddPoint(double idA, double idB, double idC, double irA, double irB, double irC)
{
    // Once the buffer is full, new points are dropped and the old ones stay.
    if (m_nPoints >= m_nCapacity)
        return;
    const double id[3] = {idA, idB, idC};
    const double ir[3] = {irA, irB, irC};
    // The three phases are appended together, so index i means the same call in each list and Id
    // and Ir stay equally long. paintEvent relies on this when it reads Ir with an index bounded
    // by the length of Id.
    for (int p = 0; p < 3; ++p) {
        m_arrId[size_t(p)].push_back(id[p]);
        m_arrIr[size_t(p)].push_back(ir[p]);
    }
    ++m_nPoints;
    update();
}

// Sets the limit that AddPoint checks and reserves memory for it; points already stored and their
// count are kept.
void CIdIrPlotWnd::ResetPointBuffers(int capacity)
{
    m_nCapacity = capacity;
    for (int p = 0; p < 3; ++p) {
        m_arrId[size_t(p)].reserve(size_t(capacity));
        m_arrIr[size_t(p)].reserve(size_t(capacity));
    }
}

void CIdIrPlotWnd::ClearPoints()
{
    for (int p = 0; p < 3; ++p) {
        m_arrId[size_t(p)].clear();
        m_arrIr[size_t(p)].clear();
    }
    // The count must go back with the lists, or AddPoint would go on refusing points after a full
    // buffer was cleared.
    m_nPoints = 0;
    update();
}

double CIdIrPlotWnd::XMax() const
{
    double x = m_dKneePoint;
    // The order of the arguments matters: std::max(x, d) returns x when d is not a number, so a
    // missing value leaves the range alone. Phases switched off count too, which keeps the scale
    // steady when they are toggled.
    for (const auto& v : m_arrIr)
        for (double d : v)
            x = std::max(x, d);
    return x + 1.0;
}

double CIdIrPlotWnd::YMax() const
{
    double y = std::max(m_d87Pickup, m_d5087Pickup);
    for (const auto& v : m_arrId)
        for (double d : v)
            y = std::max(y, d);
    return y + 1.0;
}

int CIdIrPlotWnd::LabelStep(double y)
{
    // A wider range gets a wider step, to keep the labels apart: 35 gives 4, so the labels read 0,
    // 4, 8 and so on.
    return y < 20 ? 1 : y < 30 ? 2 : y < 40 ? 4 : y < 50 ? 6 : y < 100 ? 10 : 20;
}

void CIdIrPlotWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QColor back(232, 232, 208);
    p.fillRect(rect(), back);
    const QRect plot = plotRect();
    p.fillRect(plot, Qt::black);
    p.setPen(QColor(192, 192, 192));
    p.drawRect(plot.adjusted(-1, -1, 0, 0));
    const double xMax = XMax();
    const double yMax = YMax();
    // Pixels per unit. XMax already lies 1 above the largest value and another 1 is added here, so
    // a largest Ir of 12 beyond the knee gives width / 14 and stays clear of the edge.
    const double X = plot.width() / (xMax + 1.0);
    const double Y = plot.height() / (yMax + 1.0);
    // The step is taken from the Id range and used for both axes, which gives the two grids the
    // same spacing in value.
    const int s = LabelStep(yMax);
    p.setPen(QColor(0, 128, 255));
    p.drawText(2, height() - 12 + 10, QStringLiteral("Id/Ir[A]"));
    for (int k = 0; k < yMax + 1; k += s) {
        const int y = int(plot.bottom() - k * Y);
        p.setPen(QColor(0, 128, 255));
        p.drawLine(plot.left() - 1, y, plot.left() - 6, y);
        p.drawText(QRect(plot.left() - 45, y - 8, 37, 18), Qt::AlignCenter, QString::number(k));
        p.setPen(QColor(64, 64, 64));
        p.drawLine(plot.left() + 2, y, plot.right() - 2, y);
    }
    for (int k = 0; k < xMax + 1; k += s) {
        const int x = int(plot.left() + k * X);
        p.setPen(QColor(0, 128, 255));
        p.drawLine(x, plot.bottom() + 1, x, plot.bottom() + 6);
        p.drawText(QRect(x - 40, plot.bottom() + 8, 80, 18), Qt::AlignCenter, QString::number(k));
        p.setPen(QColor(64, 64, 64));
        p.drawLine(x, plot.top() + 2, x, plot.bottom() - 2);
    }
    // Maps a value pair to the screen; Id is subtracted from the bottom because y grows downwards.
    auto at = [&](double ir, double id) { return QPointF(plot.left() + ir * X, plot.bottom() - id * Y); };
    // Both slopes are divisors below, so the characteristic is drawn when both are above 0.
    if (m_nSlope1 > 0 && m_nSlope2 > 0) {
        const double s1 = m_nSlope1 / 100.0;
        const double s2 = m_nSlope2 / 100.0;
        // Flat at the pickup, up the first slope to the knee, up the second to the upper pickup,
        // then flat to the right edge. With pickup 0.3, slopes 30 and 60, knee 5 and upper pickup
        // 6, the corners are (0, 0.3), (1, 0.3), (5, 1.5) and (5 + 4.5 / 0.6 = 12.5, 6).
        const QPointF pts[5] = {at(0, m_d87Pickup), at(m_d87Pickup / s1, m_d87Pickup), at(m_dKneePoint, s1 * m_dKneePoint),
                                at(m_dKneePoint + (m_d5087Pickup - s1 * m_dKneePoint) / s2, m_d5087Pickup),
                                QPointF(plot.right() - 2, at(0, m_d5087Pickup).y())};
        p.setPen(Qt::white);
        p.drawPolyline(pts, 5);
    }
    for (int ph = 0; ph < 3; ++ph) {
        // Cleared before the visibility test, so a phase switched off leaves no old positions
        // behind.
        m_pScreen[size_t(ph)].clear();
        if (!m_bShow[size_t(ph)])
            continue;
        const QColor c = toQColor(m_arrColors[size_t(ph)]);
        p.setPen(c);
        p.setBrush(c);
        for (size_t i = 0; i < m_arrId[size_t(ph)].size(); ++i) {
            const QPointF q = at(m_arrIr[size_t(ph)][i], m_arrId[size_t(ph)][i]);
            // Stored before the test for a missing value, so that screen index i still matches
            // data index i in ShowReadout.
            m_pScreen[size_t(ph)].push_back(q);
            if (!std::isfinite(q.x()) || !std::isfinite(q.y()))
                continue;  // no value at that cursor
            const QRectF box(q.x() - 3, q.y() - 3, 6, 6);
            // The first phase is drawn as squares, the other two as circles.
            if (ph == 0)
                p.drawRect(box);
            else
                p.drawEllipse(box);
        }
    }
    if (!m_strReadout.isEmpty()) {
        p.setPen(Qt::white);
        p.drawText(QRect(m_ptReadout, QSize(220, 60)), Qt::AlignLeft | Qt::AlignTop, m_strReadout);
    }
}

void CIdIrPlotWnd::ShowReadout(QPoint at)
{
    QStringList lines;
    for (size_t ph = 0; ph < 3; ++ph) {
        if (!m_bShow[ph])
            continue;
        for (size_t i = 0; i < m_pScreen[ph].size() && i < m_arrId[ph].size(); ++i) {
            const QPointF d = m_pScreen[ph][i] - QPointF(at);
            // A hit lies within 3 pixels: an offset of (2, 2) gives 8 / 9 and counts, (3, 1) gives
            // 10 / 9 and does not. A position that is not a number fails the comparison.
            if ((d.x() * d.x() + d.y() * d.y()) / 9.0 <= 1.0) {
                lines << num::format("[%s] Id=%.2f, Ir=%.2f", qPrintable(m_arrPhaseNames.value(int(ph))),
                                           m_arrId[ph][i], m_arrIr[ph][i]);
                // The first hit of a phase ends its search, so the readout has at most one line
                // per phase.
                break;
            }
        }
    }
    // Without a hit the text is empty, and the repaint removes the former readout.
    m_strReadout = lines.join(u'\n');
    m_ptReadout = at;
    update();
}

void CIdIrPlotWnd::mouseMoveEvent(QMouseEvent* event)
{
    ShowReadout(event->position().toPoint());
}

void CIdIrPlotWnd::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    QAction* clear = menu.addAction(QStringLiteral("Clear"));
    QAction* phases[3];
    for (int ph = 0; ph < 3; ++ph) {
        phases[ph] = menu.addAction(QStringLiteral("Phase %1").arg(QChar(u'A' + ph)));
        phases[ph]->setCheckable(true);
        phases[ph]->setChecked(m_bShow[size_t(ph)]);
    }
    QAction* chosen = menu.exec(event->globalPos());
    // Closing the menu without a choice returns null, which matches none of the actions.
    if (chosen == clear)
        ClearPoints();
    for (int ph = 0; ph < 3; ++ph)
        if (chosen == phases[ph])
            m_bShow[size_t(ph)] = !m_bShow[size_t(ph)];
    update();
}

// ---------------------------------------------------------------------------

CDiffAnalysisDlg::CDiffAnalysisDlg(COndrixView* view) : QDialog(view, Qt::Tool), m_pView(view)
{
    setObjectName(QStringLiteral("diffAnalysis"));
    setWindowTitle(QStringLiteral("87 Analysis"));
    auto* layout = new QGridLayout(this);
    m_listValues = new QTableWidget(0, 9, this);
    m_listValues->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Current/Voltage(1st)"),
                                             QStringLiteral("Comp.Current(1st)"), QStringLiteral("Id(1st)"),
                                             QStringLiteral("Ir(1st)"), QStringLiteral("Current(2nd)"),
                                             QStringLiteral("Comp. Current(2nd)"), QStringLiteral("Id(2nd)"),
                                             QStringLiteral("Id(2nd) [%]")});
    const int widths[9] = {43, 130, 117, 50, 48, 85, 125, 53, 80};
    for (int c = 0; c < 9; ++c)
        m_listValues->setColumnWidth(c, widths[c]);
    m_listSequence = new QTableWidget(0, 2, this);
    m_listSequence->setHorizontalHeaderLabels({QStringLiteral("Item"), QStringLiteral("Sequence (Current/Voltage)")});
    m_listSequence->setColumnWidth(0, 43);
    m_listSequence->setColumnWidth(1, 175);
    // The tables show results: cells cannot be edited, and a click selects the whole row.
    for (QTableWidget* t : {m_listValues, m_listSequence}) {
        t->verticalHeader()->hide();
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    layout->addWidget(m_listValues, 0, 0, 1, 3);
    layout->addWidget(m_listSequence, 0, 3);
    layout->addWidget(new QLabel(QStringLiteral("Input Current Vector Diagram"), this), 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Compensation Current Vector Diagram"), this), 1, 1);
    m_wndPhasorInput = new CPhasorWnd(this);
    m_wndPhasorComp = new CPhasorWnd(this);
    for (CPhasorWnd* w : {m_wndPhasorInput, m_wndPhasorComp})
        w->setFixedSize(220, 220);
    m_listValues->setMinimumWidth(760);
    layout->addWidget(m_wndPhasorInput, 2, 0);
    layout->addWidget(m_wndPhasorComp, 2, 1);
    m_wndIdIrPlot = new CIdIrPlotWnd(this);
    // The plot takes three rows and two columns beside the diagrams and their labels.
    layout->addWidget(m_wndIdIrPlot, 1, 2, 3, 2);
    for (int grp = 0; grp < 2; ++grp) {
        auto* labels = new QGridLayout;
        for (int i = 0; i < 6; ++i) {
            auto* legend = new QLabel(this);
            legend->setFixedSize(34, 16);
            // A1 .. A12 are placeholders until UpdateLabels(0) puts in the row names.
            auto* l = new CBlinkStatic(QStringLiteral("A%1").arg(grp * 6 + i + 1), this);
            (grp == 0 ? m_arrLabels1 : m_arrLabels2)[size_t(i)] = l;
            (grp == 0 ? m_arrLegends1 : m_arrLegends2)[size_t(i)] = legend;
            // Three pairs of legend and label to a row: i = 4 goes to row 1, columns 2 and 3.
            labels->addWidget(legend, i / 3, 2 * (i % 3));
            labels->addWidget(l, i / 3, 2 * (i % 3) + 1);
        }
        layout->addLayout(labels, 3, grp);
    }
    // These calls use the widgets made above, so they come last. UpdateLabels(1) gives the labels
    // their starting colours; the other two take over results the document may already hold.
    UpdateLabels(1);
    RefreshPlot();
    UpdatePhasors();
    resize(1160, 640);
}

// Hides the dialog without calling the base class, so the object can be shown again and QDialog's
// finished and rejected signals are not sent. The collected points go, and a new session starts
// with an empty plot.
void CDiffAnalysisDlg::reject()
{
    m_wndIdIrPlot->ClearPoints();
    hide();
}

void CDiffAnalysisDlg::ClearTables()
{
    m_listValues->setRowCount(0);
    m_listSequence->setRowCount(0);
}

void CDiffAnalysisDlg::FillTables()
{
    const COndrixDoc& doc = *m_pView->GetDocument();
    const eval::DiffResult& r = doc.m_results.m_diff;
    ClearTables();
    const QString angle = ui::str(txt::AngleSign);
    const QString degree = ui::str(txt::DegreeSign);
    m_arrSeqNames = {QStringLiteral("I1p"), QStringLiteral("I1n"), QStringLiteral("I1z"),
                     QStringLiteral("I2p"), QStringLiteral("I2n"), QStringLiteral("I2z")};
    if (r.nVoltage >= 3)
        m_arrSeqNames << QStringLiteral("VAp") << QStringLiteral("VBn") << QStringLiteral("VCz");
    // Voltage rows are used as a set of three; with fewer, none are shown.
    const int V = r.nVoltage >= 3 ? 3 : 0;
    // nCurrent may exceed the rows present, and the loop below indexes rows without a further
    // test.
    const int n = std::min<int>(r.nCurrent, int(r.rows.size()));
    auto set = [](QTableWidget* t, int row, int col, const QString& text) {
        // The table grows as cells are written, so its row count follows the highest row used
        // since ClearTables.
        if (t->rowCount() <= row)
            t->setRowCount(row + 1);
        t->setItem(row, col, new QTableWidgetItem(text));
    };
    auto polar = [&](double m, double a) {
        return QStringLiteral("%1 %2%3 %4").arg(mag(m), angle, num::format("%3.2f", eval::ShownAngle(a)), degree);
    };
    for (int i = 0; i < n; ++i) {
        const eval::DiffRow& row = r.rows[size_t(i)];
        set(m_listValues, i, 0, QString::fromStdString(row.name));
        set(m_listValues, i, 1, QStringLiteral("%1,  %2%3 %4").arg(mag(row.mag), angle, num::format("%3.2f", eval::ShownAngle(row.angle)), degree));
        // The compensated values are read for the first six rows, and just when the evaluation was
        // computed.
        if (i < 6 && r.computed) {
            set(m_listValues, i, 2, polar(r.compMag1[size_t(i)], wrapped(r.compAng1[size_t(i)])));
            set(m_listValues, i, 6, polar(r.compMag2[size_t(i)], wrapped(r.compAng2[size_t(i)])));
        }
        set(m_listValues, i, 5, mag(row.harm2Mag));
    }
    // The voltage rows follow the current rows. With n = 6, i runs over 6 .. 8 and picks VAp, VBn
    // and VCz, cut to VA, VB and VC; value() returns an empty text past the end of the list.
    for (int i = n; i < n + V && i < int(r.rows.size()); ++i) {
        const eval::DiffRow& row = r.rows[size_t(i)];
        set(m_listValues, i, 0, m_arrSeqNames.value(i).left(2));
        set(m_listValues, i, 1, QStringLiteral("%1,  %2%3 %4").arg(mag(row.mag), angle, num::format("%03.2f", eval::ShownAngle(row.angle)), degree));
    }
    if (r.computed) {
        // Id and Ir belong to the three phases and share the first three rows. The test against
        // rowCount keeps set from adding rows that have no name.
        for (int p = 0; p < 3 && p < m_listValues->rowCount(); ++p) {
            set(m_listValues, p, 3, mag(r.id1[size_t(p)]));
            set(m_listValues, p, 4, mag(r.ir1[size_t(p)]));
            set(m_listValues, p, 7, mag(r.id2[size_t(p)]));
            set(m_listValues, p, 8, num::format("%3.2f", r.id2Pct[size_t(p)]));
        }
    }
    // Up to six current components and the voltage ones are shown, bounded by the values and by
    // the names, as both are indexed directly.
    for (int i = 0; i < std::min(n, 6) + V && i < int(r.seqMag.size()) && i < m_arrSeqNames.size(); ++i) {
        set(m_listSequence, i, 0, m_arrSeqNames[i]);
        set(m_listSequence, i, 1,
            QStringLiteral("%1 %2 %3 %4").arg(num::format("%.2f", r.seqMag[size_t(i)]), angle,
                                              num::format("%.2f", eval::ShownAngle(wrapped(r.seqAng[size_t(i)]))), degree));
    }
    // Both read m_diff again by themselves. RefreshPlot adds a point, so calling FillTables twice
    // for one computed result plots it twice.
    UpdatePhasors();
    RefreshPlot();
}

void CDiffAnalysisDlg::UpdatePhasors()
{
    const COndrixDoc& doc = *m_pView->GetDocument();
    // Without RMS values or angles the diagrams and labels stay as they were.
    if (doc.m_results.m_arrRms.empty() || doc.m_results.m_arrAngle.empty())
        return;
    const eval::DiffResult& r = doc.m_results.m_diff;
    // The two diagrams differ just in where magnitude and angle come from, so these are passed in
    // as functions of the row.
    auto fill = [&](CPhasorWnd& w, auto magOf, auto angOf) {
        w.m_bGroupOn.fill(false);
        w.m_bGroupOn[4] = w.m_bGroupOn[5] = true;
        for (int k = 0; k < 6; ++k) {
            // Rows 0 .. 2 go to slots 16 .. 18 and rows 3 .. 5 to slots 20 .. 22: k = 4 gives 17 +
            // 4 = 21. Slots 19 and 23 are not filled and are switched off after the loop.
            CPhasorWnd::PHASORVECTOR& v = w.m_Vector[size_t(k < 3 ? 16 + k : 17 + k)];
            const double m = magOf(k);
            const double a = angOf(k);
            // A quantity without a value at the cursor draws no phasor.
            const bool value = eval::HasValue(m) && eval::HasValue(a);
            // Cut to two decimals, but at least 0.01: 2.349 becomes 2.34, and 0.004 becomes 0.01
            // instead of 0.
            v.dMag = value ? std::max(std::floor(m * 100.0) * 0.01, 0.01) : eval::NoValue;
            v.dAngle = value ? a : 0.0;
            v.bShow = value;
            v.strLabel.clear();
            // Solid, thicker lines for the first three rows and dotted ones for the rest tell the
            // two sets apart where their colours repeat.
            v.nPenStyle = k < 3 ? Qt::SolidLine : Qt::DotLine;
            v.nPenWidth = k < 3 ? 2 : 1;
            // Both diagrams take the colour of the row, so a compensated phasor matches its input
            // phasor.
            w.m_crVector[size_t(k < 3 ? 16 + k : 17 + k)] = size_t(k) < r.rows.size() ? COLORREF(r.rows[size_t(k)].color) : 0u;
        }
        w.m_Vector[19].bShow = false;
        w.m_Vector[23].bShow = false;
        w.update();
    };
    // The input diagram shows the six differential-current rows.
    fill(*m_wndPhasorInput, [&](int k) { return size_t(k) < r.rows.size() ? r.rows[size_t(k)].mag : 0.0; },
         [&](int k) { return size_t(k) < r.rows.size() ? r.rows[size_t(k)].angle : 0.0; });
    fill(*m_wndPhasorComp, [&](int k) { return r.compMag1[size_t(k)]; }, [&](int k) { return r.compAng1[size_t(k)]; });
    // The labels name the same rows and colours, so they are renewed together with the diagrams.
    UpdateLabels(0);
}

QPixmap CDiffAnalysisDlg::LegendBitmap(COLORREF c, bool striped)
{
    QPixmap pm(34, 16);
    pm.fill(toQColor(c));
    if (striped) {
        QPainter p(&pm);
        // White bars 2 pixels wide, 4 apart: columns 2 and 3, 6 and 7, and so on, with the colour
        // between them.
        for (int x = 2; x < pm.width(); x += 4)
            p.fillRect(x, 0, 2, pm.height(), Qt::white);
    }
    return pm;
}

// Mode 1 sets the starting colours without looking at any result; other modes take names and
// colours from the result rows. Both label groups get the same content.
void CDiffAnalysisDlg::UpdateLabels(int mode)
{
    const COLORREF backs[6] = {Red, Yellow, Blue, Green, Red, Yellow};
    if (mode == 1) {
        for (int i = 0; i < 6; ++i)
            for (CBlinkStatic* l : {m_arrLabels1[size_t(i)], m_arrLabels2[size_t(i)]}) {
                l->SetTextColor(RGB(0, 0, 0));
                l->SetBkColor(backs[i]);
            }
        return;
    }
    const eval::DiffResult& r = m_pView->GetDocument()->m_results.m_diff;
    for (int i = 0; i < 6; ++i) {
        // A row that does not exist gives an empty name and colour 0, which is none of the four
        // known colours, so its legend is cleared below.
        const QString name = size_t(i) < r.rows.size() ? QString::fromStdString(r.rows[size_t(i)].name) : QString();
        const COLORREF c = size_t(i) < r.rows.size() ? COLORREF(r.rows[size_t(i)].color) : 0u;
        const bool known = c == Red || c == Yellow || c == Blue || c == Green;
        for (CBlinkStatic* l : {m_arrLabels1[size_t(i)], m_arrLabels2[size_t(i)]}) {
            l->setText(name);
            l->SetBkColor(RGB(255, 255, 255));
            l->setVisible(true);
        }
        for (QLabel* legend : {m_arrLegends1[size_t(i)], m_arrLegends2[size_t(i)]}) {
            // The last three legends are striped, in line with the dotted phasors of rows 3 .. 5.
            if (known)
                legend->setPixmap(LegendBitmap(c, i >= 3));
            else
                legend->clear();
        }
    }
}

void CDiffAnalysisDlg::RefreshPlot()
{
    const COndrixDoc& doc = *m_pView->GetDocument();
    const eval::DiffResult& r = doc.m_results.m_diff;
    // Three rows are needed because the phase names below are read from rows 0 .. 2 without a
    // test.
    if (r.rows.size() < 3)
        return;
    std::array<COLORREF, 6> colours{};
    QStringList names;
    // Colours of missing rows stay 0. The plot paints with the first three.
    for (size_t k = 0; k < 6 && k < r.rows.size(); ++k)
        colours[k] = COLORREF(r.rows[k].color);
    for (size_t k = 0; k < 3; ++k)
        names << QString::fromStdString(r.rows[k].name);
    m_wndIdIrPlot->SetCharacteristic(doc.m_prefs.m_d87Pickup, doc.m_prefs.m_d5087Pickup, doc.m_prefs.m_nSlope1, doc.m_prefs.m_nSlope2, doc.m_prefs.m_dKneePoint,
                                     colours, names);
    // The characteristic is handed over even without a computed result; a point is added just for
    // a computed one, from the first-harmonic Id and Ir.
    if (r.computed)
        m_wndIdIrPlot->AddPoint(r.id1[0], r.id1[1], r.id1[2], r.ir1[0], r.ir1[1], r.ir1[2]);
}

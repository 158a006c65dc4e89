/*
 * Paints a phasor diagram from vectors, colours and group switches that the owner writes into
 * public members. A paint fixes the square and its centre, takes the largest magnitude of the
 * groups switched on, and computes the arrow tips; the labels are then laid out in one call before
 * an arrow or text is drawn. Centre, maximum and scale are members read by VectorTip, so they must
 * be set before it is called. The label places are kept for the accessors until the next paint.
 */
#include "ondrix/ui/PhasorWnd.h"

#include "common/DiagramLabels.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <cmath>

namespace {

// Pixels from the tip to each barb, and also the shortest shaft that gets a label.
constexpr int kHeadLength = 10;

QFont labelFont(bool bold)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(15);
    f.setBold(bold);
    return f;
}

QSize textBox(const QFontMetrics& fm, const QString& text)
{
    return {fm.horizontalAdvance(text) + 2, fm.height()};
}

// The barbs lie 30 degrees either side of the way back along the shaft (180 - 30 and 180 + 30). At
// angle 0 both end 8 pixels left of the tip, one above and one below.
QPolygon headOf(QPoint tip, double angleDeg)
{
    return QPolygon({tip, tip + CPhasorWnd::PolarOffset(kHeadLength, angleDeg + 150),
                     tip + CPhasorWnd::PolarOffset(kHeadLength, angleDeg + 210)});
}

} // namespace

CPhasorWnd::CPhasorWnd(QWidget* parent) : QWidget(parent)
{
    // One row per group: vector 21 is row 21 / 4 = 5, column 21 % 4 = 1, so "W2B" in the second
    // colour.
    static const char* const labels[8][4] = {
        {"VA", "VB", "VC", "VN"},     {"VA", "VB", "VC", "VN"},     {"VA", "VB", "VC", "VN"},
        {"VA", "VB", "VC", "VN"},     {"IA", "IB", "IC", "IN"},     {"W2A", "W2B", "W2C", "W2N"},
        {"W3A", "W3B", "W3C", "W3N"}, {"S4A", "S4B", "S4C", "S4N"},
    };
    static const COLORREF colours[4] = {RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 0, 255), RGB(0, 128, 0)};
    for (int k = 0; k < 32; ++k) {
        m_Vector[size_t(k)].strLabel = QString::fromLatin1(labels[k / 4][k % 4]);
        m_crVector[size_t(k)] = colours[k % 4];
    }
    setMinimumSize(120, 120);
}

// The factor is pi / 180. The y part is negated because widget y grows downwards: length 10 at 90
// degrees gives (0, -10).
QPoint CPhasorWnd::PolarOffset(double length, double angleDeg)
{
    const double a = angleDeg * 0.017453292519444445;
    return {int(std::trunc(std::cos(a) * length)), -int(std::trunc(std::sin(a) * length))};
}

// The centre's coordinates serve as the radii. With centre (100, 100), maximum 50 and scale 0.9,
// magnitude 25 at angle 0 gives f = 0.45 and the tip (145, 100). A zero maximum puts the tip on
// the centre instead of dividing by zero.
QPoint CPhasorWnd::VectorTip(const PHASORVECTOR& v) const
{
    const double a = v.dAngle * 0.017453292519444445;
    const double f = m_dMaxMag != 0.0 ? m_dScale * v.dMag / m_dMaxMag : 0.0;
    return {m_ptCenter.x() + int(std::trunc(std::cos(a) * m_ptCenter.x() * f)),
            m_ptCenter.y() - int(std::trunc(std::sin(a) * m_ptCenter.y() * f))};
}

// Takes a vector index, not a group number. Vectors without a value are skipped, as an infinite
// maximum would shrink the others to nothing.
double CPhasorWnd::GroupMaxMag(int first, double start) const
{
    double m = start;
    for (int k = first; k < first + 4 && k < 32; ++k)
        if (hasValue(m_Vector[size_t(k)]))
            m = std::max(m, m_Vector[size_t(k)].dMag);
    return m;
}

// Infinity is refused like NaN: neither survives the sine and cosine as a number that can be
// converted to a pixel.
bool CPhasorWnd::hasValue(const PHASORVECTOR& v)
{
    return std::isfinite(v.dMag) && std::isfinite(v.dAngle);
}

std::vector<int> CPhasorWnd::drawnVectors() const
{
    std::vector<int> drawn;
    for (int g = 0; g < 8; ++g) {
        if (!m_bGroupOn[size_t(g)])
            continue;
        for (int k = 4 * g; k < 4 * g + 4; ++k) {
            const PHASORVECTOR& v = m_Vector[size_t(k)];
            // bShow counts in groups 4 and 5 only.
            if (hasValue(v) && (g < 4 || g > 5 || v.bShow))
                drawn.push_back(k);
        }
    }
    return drawn;
}

void CPhasorWnd::DrawVector(QPainter& p, const PHASORVECTOR& v, COLORREF colour, QPoint tip)
{
    const QColor c = toQColor(colour);
    QPen pen(c, v.nPenWidth, v.nPenStyle);
    p.setPen(pen);
    p.drawLine(m_ptCenter, tip);
    QPainterPath head;
    head.addPolygon(QPolygonF(headOf(tip, v.dAngle)));
    head.closeSubpath();
    p.fillPath(head, c);
}

void CPhasorWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QRect R = rect();
    // VectorTip uses the centre's x and y as radii, so a square keeps them equal and the angles
    // true.
    if (R.width() > R.height())
        R.setHeight(R.width());
    else if (R.height() > R.width())
        R.setWidth(R.height());
    const int side = R.width();
    QRect R2 = rect().adjusted(side / 7, side / 7, -(side / 7), -(side / 7));
    m_ptCenter = QPoint((R.left() + R.left() + R.width()) / 2, (R.top() + R.top() + R.height()) / 2);
    p.fillRect(R, toQColor(m_crBackground));
    const QColor axis = toQColor(m_crAxis);
    p.setPen(QPen(axis, 1));
    p.drawLine(0, m_ptCenter.y(), R.right() + 1, m_ptCenter.y());
    p.drawLine(m_ptCenter.x(), 0, m_ptCenter.x(), R.bottom() + 1);
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past its rectangle at the right and bottom, hence the
    // -1.
    p.drawEllipse(R.adjusted(0, 0, -1, -1));
    if (m_bInnerCircle) {
        R2.setBottom(R2.top() + R2.width() - 1);
        p.setPen(QPen(axis, 1, Qt::DotLine));
        p.drawEllipse(R2);
    }
    m_dScale = 1.0;
    if (m_dMaxMag == 0.0)
        m_dScale = 0.5;

    bool any = false;
    double maxMag = 0.0;
    for (int g = 0; g < 8; ++g)
        if (m_bGroupOn[size_t(g)]) {
            any = true;
            maxMag = std::max(maxMag, GroupMaxMag(4 * g, 0.0));
        }
    // With the groups all off the previous maximum stays.
    if (any)
        m_dMaxMag = maxMag;

    // The usual places: "0" under the axis at the right, "90" right of it
    // at the top, "180" above it at the left, "270" left of it at the bottom.
    const QFont axisFont = labelFont(false);
    const QFontMetrics axisMetrics(axisFont, this);
    const struct {
        QPoint at;  // top centre
        const char* text;
        QPoint inward, away;
    } marks[4] = {
        {{R.right() - 10, m_ptCenter.y() + 5}, "0", {-1, 0}, {0, 1}},
        {{m_ptCenter.x() + 10, R.top() + 5}, "90", {0, 1}, {1, 0}},
        {{R.left() + 15, m_ptCenter.y() - 15}, "180", {1, 0}, {0, -1}},
        {{m_ptCenter.x() - 15, R.bottom() - 20}, "270", {0, -1}, {-1, 0}},
    };
    std::vector<diagramlabels::AxisLabel> axisLabels;
    for (const auto& m : marks) {
        const QSize box = textBox(axisMetrics, QString::fromLatin1(m.text));
        axisLabels.push_back({QRect(QPoint(m.at.x() - box.width() / 2, m.at.y()), box), m.inward, m.away});
    }

    // Groups 0-3 at 0.9 of the radius, then groups 4-7 at 0.7.
    const QFontMetrics vectorMetrics(labelFont(true), this);
    const std::vector<int> drawn = drawnVectors();
    std::vector<int> order;
    std::vector<diagramlabels::Phasor> phasors;
    // Fills order and phasors in step, so index i means the same vector in both and in the placed
    // labels. A vector without a label still goes in, with an invalid size, to keep the indices
    // matched.
    auto add = [&](int k) {
        const PHASORVECTOR& v = m_Vector[size_t(k)];
        const QPoint tip = VectorTip(v);
        const QPoint shaft = tip - m_ptCenter;
        const bool labelled =
            !v.strLabel.isEmpty() && std::hypot(double(shaft.x()), double(shaft.y())) >= kHeadLength;
        order.push_back(k);
        phasors.push_back({m_ptCenter, tip, v.dAngle, headOf(tip, v.dAngle).boundingRect(),
                           labelled ? textBox(vectorMetrics, v.strLabel) : QSize()});
    };
    // Must be set before add runs, because VectorTip reads it at the call.
    m_dScale = 0.9;
    for (int k : drawn)
        if (k < 16)
            add(k);
    m_dScale = 0.7;
    for (int k : drawn)
        if (k >= 16)
            add(k);
    const diagramlabels::Placement placed = diagramlabels::LayOut(size(), m_ptCenter, phasors, axisLabels);

    p.setFont(axisFont);
    p.setPen(axis);
    for (std::size_t i = 0; i < placed.axisLabels.size(); ++i)
        p.drawText(placed.axisLabels[i], Qt::AlignCenter, QString::fromLatin1(marks[i].text));
    m_axisLabelRects = placed.axisLabels;

    // The stored tips are used because m_dScale is now 0.7, which would shorten groups 0-3 if
    // VectorTip were called again.
    for (std::size_t i = 0; i < order.size(); ++i)
        DrawVector(p, m_Vector[size_t(order[i])], m_crVector[size_t(order[i])], phasors[i].tip);
    // Labels last, so that no later shaft runs over one.
    m_labelled.clear();
    m_labelRects.clear();
    p.setFont(labelFont(true));
    for (std::size_t i = 0; i < order.size(); ++i) {
        const QRect& r = placed.phasorLabels[i];
        if (r.isNull())
            continue;
        const int k = order[i];
        m_labelled.push_back(k);
        m_labelRects.push_back(r);
        p.setPen(toQColor(m_crVector[size_t(k)]));
        p.drawText(r, Qt::AlignCenter, m_Vector[size_t(k)].strLabel);
    }
}

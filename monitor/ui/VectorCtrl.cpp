/*
 * Paints two kinds of phasor diagram, both by the same path: sceneOf turns the control's public
 * members into layout inputs and looks, LayOutDiagram places them, and the draw helpers paint the
 * result. Layout() runs the first two steps alone, so it reports the same places as a paint at
 * that size. Nothing is cached between paints, and changing a member does not itself ask for a
 * repaint. The first control paints straight onto the widget, the second into a pixmap.
 */
#include "monitor/ui/VectorCtrl.h"

#include "monitor/PhasorGeometry.h"

#include <cmath>

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>

using namespace monitor;

namespace {

template <typename V>
std::array<PhasorValue, 3> valuesOf(const std::array<V, 3>& triad)
{
    std::array<PhasorValue, 3> out{};
    for (int i = 0; i < 3; ++i)
        out[i] = {triad[i].magnitude, triad[i].angle};
    return out;
}

QFont labelFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(15);
    f.setBold(true);
    return f;
}

QFont markFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(15);
    f.setWeight(QFont::Light);
    return f;
}

// Matched by position with the layout's axisLabels, so the order here has to follow the order of
// the layout.
const QString kMarks[kAxisLabelCount] = {QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"),
                                         QStringLiteral("270")};

// The box must be measured with the font that later draws the text, or the space reserved by the
// layout would not fit it. Two pixels are added to the text's advance width.
QSize textBox(const QFontMetrics& fm, const QString& text)
{
    return {fm.horizontalAdvance(text) + 2, fm.height()};
}

// A phasor as painted: where the layout puts it, and how it looks.
struct Painted {
    QColor colour;
    QString label;
    int width = 2;
};

// The phasors of a control and how each looks, in layout order.
struct Scene {
    // inputs[i] and looks[i] describe the same phasor, so a push to one needs a push to the other.
    // marks stays empty for the control without angle marks.
    std::vector<PhasorInput> inputs;
    std::vector<Painted> looks;
    std::vector<QSize> marks;
};

Scene sceneOf(const CVectorCtrl& c)
{
    Scene scene;
    const QFontMetrics fm(labelFont(), &c);
    const struct {
        bool show;
        const std::array<CVectorCtrl::Vector, 3>& triad;
        QColor colour;
        double scale;
    } triads[2] = {{c.m_bShow1, c.m_vec1, c.m_crColor1, 1.0}, {c.m_bShow2, c.m_vec2, c.m_crColor2, 0.7}};
    for (const auto& t : triads) {
        if (!t.show)
            continue;
        // Each triad gets a frame from its own maximum, so lengths compare within a triad but not
        // between the two. With magnitudes 50 and 100 in one triad, the first phasor is half as
        // long as the second, whatever the other triad holds.
        const PhasorFrame frame = FrameOf(c.size(), MaxMagnitude(valuesOf(t.triad)), t.scale);
        for (const CVectorCtrl::Vector& v : t.triad) {
            const QSize box = v.label.isEmpty() ? QSize() : textBox(fm, v.label);
            scene.inputs.push_back({frame, v.magnitude, v.angle, 10.0, box});
            scene.looks.push_back({t.colour, v.label, 2});
        }
    }
    const QFontMetrics marks(markFont(), &c);
    for (const QString& m : kMarks)
        scene.marks.push_back(textBox(marks, m));
    return scene;
}

Scene sceneOf(const CVectorCtrl_VANTE& c)
{
    Scene scene;
    if (!c.m_bShow1)
        return scene;
    const QFontMetrics fm(labelFont(), &c);
    // The maximum is taken over all three phasors, hidden ones included, so switching one off does
    // not rescale the others.
    const PhasorFrame frame = FrameOf(c.size(), MaxMagnitude(valuesOf(c.m_vec1)), 1.0);
    for (const CVectorCtrl_VANTE::Vector& v : c.m_vec1) {
        if (!v.visible)
            continue;
        const QSize box = v.showLabel && !v.label.isEmpty() ? textBox(fm, v.label) : QSize();
        scene.inputs.push_back({frame, v.magnitude, v.angle, 20.0, box});
        scene.looks.push_back({v.colour, v.label, 4});
    }
    return scene;
}

// Shafts and filled heads.
void drawPhasors(QPainter& p, const DiagramLayout& layout, const std::vector<Painted>& looks)
{
    for (std::size_t i = 0; i < layout.phasors.size(); ++i) {
        const PhasorPlace& ph = layout.phasors[i];
        // Phasors without a shaft are skipped whole, and one without a head keeps its bare line.
        // The index i also selects the look, which relies on the layout keeping the order of the
        // inputs.
        if (!ph.shaft)
            continue;
        p.setPen(QPen(looks[i].colour, looks[i].width));
        p.drawLine(ph.centre, ph.tip);
        if (!ph.head)
            continue;
        // No pen, so the head is filled to its corners without an outline; the next shaft sets its
        // own pen again.
        p.setPen(Qt::NoPen);
        p.setBrush(looks[i].colour);
        p.drawPolygon(QPolygon({ph.tip, ph.barbs[0], ph.barbs[1]}), Qt::OddEvenFill);
        p.setBrush(Qt::NoBrush);
    }
}

void drawLabels(QPainter& p, const DiagramLayout& layout, const std::vector<Painted>& looks)
{
    p.setFont(labelFont());
    p.setPen(Qt::white);
    for (std::size_t i = 0; i < layout.phasors.size(); ++i)
        if (!layout.phasors[i].label.isNull())
            p.drawText(layout.phasors[i].label, Qt::AlignCenter, looks[i].label);
}

// Diagonals from the centre to the rim.
void drawGrid(QPainter& p, QSize size, const QPen& pen)
{
    // With maximum and scale both 1, a magnitude of 1.0 lands on the rim, which is where each
    // diagonal ends.
    const PhasorFrame rim = FrameOf(size, 1.0, 1.0);
    p.setPen(pen);
    for (double a : {45.0, 135.0, 225.0, 315.0})
        p.drawLine(QPoint(rim.centerX, rim.centerY), ToPoint(rim, 1.0, a));
}

} // namespace

CVectorCtrl::CVectorCtrl(QWidget* parent) : QWidget(parent)
{
    const char* const labels[3] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        // The first triad starts at 0, 120 and 240 degrees and the second at 60, 180 and 300, so
        // the six default phasors do not overlap.
        m_vec1[i] = {1.0, 120.0 * i, QString::fromLatin1(labels[i])};
        m_vec2[i] = {1.0, 60.0 + 120.0 * i, QString::fromLatin1(labels[i])};
    }
}

DiagramLayout CVectorCtrl::Layout() const
{
    const Scene scene = sceneOf(*this);
    return LayOutDiagram(size(), scene.inputs, scene.marks);
}

void CVectorCtrl::paintEvent(QPaintEvent*)
{
    const Scene scene = sceneOf(*this);
    const DiagramLayout layout = LayOutDiagram(size(), scene.inputs, scene.marks);
    QPainter p(this);
    const QRect r = rect();
    const int cx = r.width() / 2;
    const int cy = r.height() / 2;
    p.fillRect(r, Qt::black);
    p.setPen(QPen(Qt::white, 0));
    p.drawLine(0, cy, r.right(), cy);
    p.drawLine(cx, 0, cx, r.bottom());
    p.setBrush(Qt::NoBrush);
    // One pixel less each way, since the outline falls one pixel beyond the rectangle: at 210
    // pixels the ellipse is 209 wide and its line runs from column 0 to 209.
    p.drawEllipse(r.adjusted(0, 0, -1, -1));
    drawPhasors(p, layout, scene.looks);
    // The grid is drawn after the phasors and so crosses over them; the texts follow and stay on
    // top of both.
    drawGrid(p, r.size(), QPen(Qt::white, 0, Qt::DotLine));
    p.setFont(markFont());
    p.setPen(Qt::white);
    for (std::size_t i = 0; i < layout.axisLabels.size(); ++i)
        p.drawText(layout.axisLabels[i], Qt::AlignCenter, kMarks[i]);
    drawLabels(p, layout, scene.looks);
}

CVectorCtrl_VANTE::CVectorCtrl_VANTE(QWidget* parent) : QWidget(parent)
{
    const char* const labels[3] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i)
        m_vec1[i] = {1.0, 120.0 * i, QString::fromLatin1(labels[i]), QColor(0, 255, 0), true, true};
}

DiagramLayout CVectorCtrl_VANTE::Layout() const
{
    const Scene scene = sceneOf(*this);
    return LayOutDiagram(size(), scene.inputs, scene.marks);
}

void CVectorCtrl_VANTE::paintEvent(QPaintEvent*)
{
    const QSize size = this->size();
    QPixmap buffer(size);
    buffer.fill(m_crBack);
    {
        QPainter p(&buffer);
        const QRect r(QPoint(0, 0), size);
        const QPoint disc = DiscInset(size);
        p.setPen(QPen(m_crFrame, 0));
        p.setBrush(QColor(180, 180, 180));
        // The extra 1 on the right and bottom keeps the margins equal. At a width of 240 and an
        // inset of 20 the ellipse is 199 wide, so its outline runs from column 20 to 219 and
        // leaves 20 columns on both sides.
        p.drawEllipse(r.adjusted(disc.x(), disc.y(), -disc.x() - 1, -disc.y() - 1));
        if (m_bShowLimits) {
            p.setPen(QPen(m_crLimitPen, 2));
            // The live circle is painted before the dead one, so with the default levels 0.8 and
            // 0.2 the smaller circle stays visible on top. A level that is NaN or infinite has no
            // circle.
            for (const auto& [level, fill] : {std::pair{m_dLiveLevel, m_crLiveFill}, std::pair{m_dDeadLevel, m_crDeadFill}}) {
                if (!std::isfinite(level))
                    continue;
                const QPoint in = LevelInset(size, level);
                p.setBrush(fill);
                p.drawEllipse(r.adjusted(in.x(), in.y(), -in.x() - 1, -in.y() - 1));
            }
        }
        p.setBrush(Qt::NoBrush);
        const QPen gridPen(m_crGrid, 1, Qt::DotLine);
        drawGrid(p, size, gridPen);
        p.setPen(gridPen);
        p.drawLine(0, size.height() / 2, r.right(), size.height() / 2);
        p.drawLine(size.width() / 2, 0, size.width() / 2, r.bottom());
        const Scene scene = sceneOf(*this);
        const DiagramLayout layout = LayOutDiagram(size, scene.inputs, scene.marks);
        drawPhasors(p, layout, scene.looks);
        drawLabels(p, layout, scene.looks);
    }
    // The painter on the buffer has ended with the block above, so the pixmap is complete before
    // it is copied to the widget.
    QPainter(this).drawPixmap(0, 0, buffer);
}

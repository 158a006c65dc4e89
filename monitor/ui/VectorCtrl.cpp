#include "monitor/ui/VectorCtrl.h"

#include "monitor/PhasorGeometry.h"

#include <cmath>

#include <QFont>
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

// Shaft, filled head and (when asked) the label at the tip.
void drawPhasor(QPainter& p, const PhasorFrame& frame, double magnitude, double angle, const QColor& colour,
                const QString& label, bool withLabel, double barb, int width)
{
    if (!Drawable(magnitude, angle))
        return;
    const QPoint centre(frame.centerX, frame.centerY);
    const QPoint tip = ToPoint(frame, magnitude, angle);
    p.setPen(QPen(colour, width));
    p.drawLine(centre, tip);
    const auto barbs = Barbs(tip, angle, barb);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygon({tip, barbs[0], barbs[1]}), Qt::OddEvenFill);
    p.setBrush(Qt::NoBrush);
    if (withLabel && !label.isEmpty()) {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(15);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        const int w = p.fontMetrics().horizontalAdvance(label);
        p.drawText(QRect(tip.x() - w / 2, tip.y(), w + 2, 18), Qt::AlignLeft | Qt::AlignTop, label);
    }
}

// Diagonals from the centre to the rim.
void drawGrid(QPainter& p, QSize size, const QPen& pen)
{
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
        m_vec1[i] = {1.0, 120.0 * i, QString::fromLatin1(labels[i])};
        m_vec2[i] = {1.0, 60.0 + 120.0 * i, QString::fromLatin1(labels[i])};
    }
}

void CVectorCtrl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    const int cx = r.width() / 2;
    const int cy = r.height() / 2;
    p.fillRect(r, Qt::black);
    p.setPen(QPen(Qt::white, 0));
    p.drawLine(0, cy, r.right(), cy);
    p.drawLine(cx, 0, cx, r.bottom());
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(r.adjusted(0, 0, -1, -1));

    const struct {
        bool show;
        const std::array<Vector, 3>& triad;
        QColor colour;
        double scale;
    } triads[2] = {{m_bShow1, m_vec1, m_crColor1, 1.0}, {m_bShow2, m_vec2, m_crColor2, 0.7}};
    for (const auto& t : triads) {
        if (!t.show)
            continue;
        const double max = MaxMagnitude(valuesOf(t.triad));
        if (max <= 0.0)
            continue;
        const PhasorFrame frame = FrameOf(r.size(), max, t.scale);
        for (const Vector& v : t.triad)
            drawPhasor(p, frame, v.magnitude, v.angle, t.colour, v.label, true, 10.0, 2);
    }
    drawGrid(p, r.size(), QPen(Qt::white, 0, Qt::DotLine));

    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(15);
    f.setWeight(QFont::Light);
    p.setFont(f);
    p.setPen(Qt::white);
    auto mark = [&](const QString& text, int x, int y) {
        const int w = p.fontMetrics().horizontalAdvance(text);
        p.drawText(QRect(x - w / 2, y, w + 2, 18), Qt::AlignLeft | Qt::AlignTop, text);
    };
    mark(QStringLiteral("0"), r.right() - 10, cy + 5);
    mark(QStringLiteral("90"), cx + 10, r.top() + 5);
    mark(QStringLiteral("180"), r.left() + 15, cy - 15);
    mark(QStringLiteral("270"), cx - 15, r.bottom() - 20);
}

CVectorCtrl_VANTE::CVectorCtrl_VANTE(QWidget* parent) : QWidget(parent)
{
    const char* const labels[3] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i)
        m_vec1[i] = {1.0, 120.0 * i, QString::fromLatin1(labels[i]), QColor(0, 255, 0), true, true};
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
        p.drawEllipse(r.adjusted(disc.x(), disc.y(), -disc.x() - 1, -disc.y() - 1));
        if (m_bShowLimits) {
            p.setPen(QPen(m_crLimitPen, 2));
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
        if (m_bShow1) {
            const double max = MaxMagnitude(valuesOf(m_vec1));
            if (max > 0.0) {
                const PhasorFrame frame = FrameOf(size, max, 1.0);
                for (const Vector& v : m_vec1)
                    if (v.visible)
                        drawPhasor(p, frame, v.magnitude, v.angle, v.colour, v.label, v.showLabel, 20.0, 4);
            }
        }
    }
    QPainter(this).drawPixmap(0, 0, buffer);
}

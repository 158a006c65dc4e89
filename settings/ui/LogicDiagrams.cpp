/*
 * Paints the logic diagrams with QPainter and caches them by resource id. logicDiagramImage has
 * shapeOf turn the id into a gate, an inversion flag and a latch kind, then draw works from left
 * to right: inputs, gate, timer or latch, output arrow. Input lines take their height from
 * logicInputY and their end from gateBackX, whose curve has to match the gate outline built in
 * draw.
 */
#include "settings/ui/LogicDiagrams.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <map>

namespace settingsui {

namespace {

enum class Gate { Or, And };
// None draws the drop-out timer; the other two draw the same latch and differ only in the label on
// its reset line.
enum class Latch { None, AnnunciatorReset, OwnResetInput };

struct DiagramShape {
    Gate gate;
    bool half;     // inputs 5..8 inverted
    Latch latch;
};

// The twelve ids cover each combination of two gates, plain or half-inverted inputs and three
// latch kinds. An unknown id leaves s untouched, so it may be read only after a true result.
bool shapeOf(int id, DiagramShape& s)
{
    switch (id) {
    case 1136: s = {Gate::Or, false, Latch::None}; return true;
    case 1134: s = {Gate::Or, true, Latch::None}; return true;
    case 1132: s = {Gate::And, false, Latch::None}; return true;
    case 1130: s = {Gate::And, true, Latch::None}; return true;
    case 1135: s = {Gate::Or, false, Latch::AnnunciatorReset}; return true;
    case 1143: s = {Gate::Or, true, Latch::AnnunciatorReset}; return true;
    case 1131: s = {Gate::And, false, Latch::AnnunciatorReset}; return true;
    case 1129: s = {Gate::And, true, Latch::AnnunciatorReset}; return true;
    case 1142: s = {Gate::Or, false, Latch::OwnResetInput}; return true;
    case 1147: s = {Gate::Or, true, Latch::OwnResetInput}; return true;
    case 110: s = {Gate::And, false, Latch::OwnResetInput}; return true;
    case 109: s = {Gate::And, true, Latch::OwnResetInput}; return true;
    default: return false;
    }
}

constexpr int kGateLeft = 150;
constexpr int kGateRight = 250;
constexpr int kGateTop = 8;
constexpr int kGateBottom = 261;
// Integer division gives (8 + 261) / 2 = 134, which is also midway between the first and last
// input lines at 22 and 246.
constexpr int kMid = (kGateTop + kGateBottom) / 2;

// Where an input line meets the gate: the flat back of an AND gate, or the
// curved back of an OR gate (a quadratic curve from the top corner through
// a control point right of the middle to the bottom corner).
double gateBackX(Gate gate, int y)
{
    if (gate == Gate::And)
        return kGateLeft;
    // The same end and control x as the quadTo that closes the OR outline in draw; change both
    // together or the lines miss the curve. At t = 0.5 the x is 0.25 * 142 + 0.5 * 172 + 0.25 *
    // 142 = 157.
    const double x0 = kGateLeft - 8, cx = kGateLeft + 22;
    double best = x0;
    double bestDy = 1e9;
    // Samples the curve instead of solving for t: 401 points over 253 pixels of height lie about
    // 0.6 pixel apart. A y beyond the gate's top or bottom yields the corner x, 142.
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0;
        const double yt = (1 - t) * (1 - t) * kGateTop + 2 * t * (1 - t) * kMid + t * t * kGateBottom;
        if (std::abs(yt - y) < bestDy) {
            bestDy = std::abs(yt - y);
            best = (1 - t) * (1 - t) * x0 + 2 * t * (1 - t) * cx + t * t * x0;
        }
    }
    return best;
}

QImage draw(const DiagramShape& s)
{
    QImage img(kDiagramWidth, kDiagramHeight, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background must be filled before painting.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(20, 20, 20);
    p.setPen(QPen(ink, 2));
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    p.setFont(f);

    // Inputs, with an inversion circle on 5..8 in the HALF forms.
    for (int k = 0; k < 8; ++k) {
        const int y = logicInputY(k);
        const bool inverted = s.half && k >= 4;
        const double back = gateBackX(s.gate, y);
        // Stops the line at the circle's left edge: on an AND gate back is 150, the line ends at
        // 140 and the circle around 145 spans 140 to 150.
        const double end = inverted ? back - 10 : back;
        p.drawLine(QPointF(0, y), QPointF(end, y));
        if (inverted)
            p.drawEllipse(QPointF(back - 5, y), 5, 5);
        p.drawText(QRect(4, y - 16, 40, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("IN%1").arg(k + 1));
    }

    // The gate.
    QPainterPath gate;
    if (s.gate == Gate::And) {
        gate.moveTo(kGateLeft, kGateTop);
        gate.lineTo(kGateRight - 60, kGateTop);
        // Starts at (190, 8), where the top line ended, and sweeps 180 degrees clockwise to (190,
        // 261); Qt counts positive angles counter-clockwise, hence the minus.
        gate.arcTo(QRectF(kGateRight - 120, kGateTop, 120, kGateBottom - kGateTop), 90, -180);
        gate.lineTo(kGateLeft, kGateBottom);
        gate.closeSubpath();
    } else {
        gate.moveTo(kGateLeft - 8, kGateTop);
        gate.quadTo(kGateRight - 40, kGateTop, kGateRight, kMid);
        gate.quadTo(kGateRight - 40, kGateBottom, kGateLeft - 8, kGateBottom);
        gate.quadTo(kGateLeft + 22, kMid, kGateLeft - 8, kGateTop);
    }
    p.drawPath(gate);
    QFont big = f;
    big.setPixelSize(18);
    big.setBold(true);
    p.setFont(big);
    p.drawText(QRect(kGateLeft + 10, kMid - 14, 80, 28), Qt::AlignCenter,
               s.gate == Gate::And ? QStringLiteral("AND") : QStringLiteral("OR"));
    p.setFont(f);

    const int outY = kMid;
    if (s.latch == Latch::None) {
        // Drop-out timer: the output stays on for the reset delay.
        const QRect timer(300, outY - 30, 80, 60);
        p.drawLine(kGateRight, outY, timer.left(), outY);
        p.drawRect(timer);
        p.drawLine(timer.left() + 16, timer.bottom() - 14, timer.left() + 30, timer.bottom() - 14);
        p.drawLine(timer.left() + 30, timer.bottom() - 14, timer.left() + 30, timer.top() + 14);
        p.drawLine(timer.left() + 30, timer.top() + 14, timer.right() - 30, timer.top() + 14);
        p.drawLine(timer.right() - 30, timer.top() + 14, timer.right() - 30, timer.bottom() - 14);
        p.drawLine(timer.right() - 30, timer.bottom() - 14, timer.right() - 16, timer.bottom() - 14);
        p.drawText(QRect(timer.left(), timer.bottom() + 4, timer.width(), 16), Qt::AlignCenter,
                   QStringLiteral("Reset Delay"));
        p.drawLine(timer.right(), outY, 470, outY);
    } else {
        // Latch: the gate sets it, the reset line clears it.
        const QRect latch(300, outY - 40, 90, 100);
        p.drawLine(kGateRight, outY, latch.left(), outY);
        p.drawRect(latch);
        p.drawText(QRect(latch.left() + 6, outY - 10, 20, 20), Qt::AlignCenter, QStringLiteral("S"));
        p.drawText(QRect(latch.left() + 6, latch.bottom() - 26, 20, 20), Qt::AlignCenter, QStringLiteral("R"));
        p.drawText(QRect(latch.right() - 26, outY - 10, 20, 20), Qt::AlignCenter, QStringLiteral("Q"));
        // bottom() is 193, so the reset line runs at 177, level with the middle of the R label.
        // Its vertical part at x = 260 stays right of the gate's tip at 250.
        const int resetY = latch.bottom() - 16;
        p.drawLine(latch.left() - 40, resetY, latch.left(), resetY);
        p.drawLine(latch.left() - 40, resetY, latch.left() - 40, kDiagramHeight - 4);
        p.drawText(QRect(latch.left() - 36, kDiagramHeight - 22, 160, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   s.latch == Latch::AnnunciatorReset ? QStringLiteral("ANN_RESET")
                                                      : QStringLiteral("Reset Input"));
        p.drawLine(latch.right(), outY, 470, outY);
    }
    // Output arrow.
    QPainterPath arrow;
    arrow.moveTo(470, outY - 6);
    arrow.lineTo(484, outY);
    arrow.lineTo(470, outY + 6);
    arrow.closeSubpath();
    p.fillPath(arrow, ink);
    p.drawText(QRect(440, outY + 8, 56, 16), Qt::AlignCenter, QStringLiteral("OUT"));
    return img;
}

} // namespace

int logicInputY(int k)
{
    // Gives 22 for k = 0 and 246 for k = 7, both within the gate's height of 8 to 261; k itself is
    // not checked.
    return 22 + 32 * k;
}

const QImage& logicDiagramImage(int id)
{
    // One set for the program; never freed by a page.
    static std::map<int, QImage> images;
    static const QImage none;
    DiagramShape shape;
    if (!shapeOf(id, shape))
        return none;
    // std::map leaves its nodes in place on insertion, so references returned earlier stay valid
    // as more images are added.
    auto it = images.find(id);
    if (it == images.end())
        it = images.emplace(id, draw(shape)).first;
    return it->second;
}

} // namespace settingsui

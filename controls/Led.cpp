/*
 * Shows a status lamp by copying one cell out of a picture that all lamps share. drawLampImage
 * paints the picture once, with a column for each state and a row for each colour and shape;
 * SetLed stores the choice, and paintEvent turns it into the source rectangle.
 */
#include "controls/Led.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>

namespace {

constexpr int kCell = 16;

QImage drawLampImage()
{
    QImage img(3 * kCell, 8 * kCell, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor lit[4] = {QColor(235, 30, 30), QColor(30, 200, 50), QColor(245, 215, 20), QColor(40, 90, 235)};
    const QColor off(95, 95, 95);
    const QColor grey(175, 175, 175);
    for (int row = 0; row < 8; ++row) {
        const bool square = row >= 4;
        for (int state = 0; state < 3; ++state) {
            const QColor base = state == 0 ? lit[row % 4] : state == 1 ? off : grey;
            // The 13 pixel shape starts 1.5 pixels inside its cell; with half the pen outside it,
            // the outline covers 1 to 15 and never touches the next cell.
            const QRectF r(state * kCell + 1.5, row * kCell + 1.5, kCell - 3, kCell - 3);
            QRadialGradient g(r.center() - QPointF(2, 2), kCell * 0.6);
            g.setColorAt(0, base.lighter(state == 0 ? 170 : 130));
            g.setColorAt(1, base);
            p.setBrush(g);
            p.setPen(QPen(base.darker(170), 1));
            if (square)
                p.drawRect(r);
            else
                p.drawEllipse(r);
        }
    }
    return img;
}

} // namespace

CLed::CLed(QWidget* parent) : QWidget(parent)
{
    lampImage();  // built once, on the first lamp
}

const QImage& CLed::lampImage()
{
    static const QImage image = drawLampImage();
    return image;
}

QPoint CLed::lampOrigin(QSize client)
{
    // Both sides must fit: 21 x 20 gives (2, 2), but 40 x 10 gives (0, 0), not centred across
    // either.
    if (client.width() >= kCell && client.height() >= kCell)
        return {(client.width() - kCell) / 2, (client.height() - kCell) / 2};
    return {0, 0};
}

void CLed::SetLed(int colour, int state, int shape)
{
    m_nColour = colour;
    m_nState = state;
    m_nShape = shape;
    repaint();
}

void CLed::paintEvent(QPaintEvent*)
{
    // Nothing under the lamp is painted: the parent's background shows.
    QPainter p(this);
    // The offsets add up to the row's top: green 16 plus square 64 is 80, row 5 of 16 pixel cells.
    const QRect cell(m_nState * kCell, m_nColour + m_nShape, kCell, kCell);
    p.drawImage(QRect(lampOrigin(size()), QSize(kCell, kCell)), lampImage(), cell);
}

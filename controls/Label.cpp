/*
 * Two labels that keep their look in members and differ in who paints. CLabel copies its colours
 * and font into the widget with applyLook and leaves the drawing to QLabel. CLabelEx leaves
 * palette and font alone: its setters store a value and call redraw, and paintEvent reads the
 * members. In both, a font height of 0 is a switch: CLabel then refuses new text, CLabelEx draws
 * none.
 */
#include "controls/Label.h"

#include <QEvent>
#include <QFontInfo>
#include <QPainter>

namespace {

// QFontInfo gives the height of the font in use even when its size was set in points, where
// QFont::pixelSize returns -1.
int pixelHeightOf(const QFont& font)
{
    return QFontInfo(font).pixelSize();
}

} // namespace

CLabel::CLabel(QWidget* parent)
    : QLabel(parent),
      m_crText(palette().color(QPalette::WindowText)),
      m_crBack(palette().color(QPalette::Window)),
      m_font(font()),
      m_nFontHeight(pixelHeightOf(m_font))
{
    setAutoFillBackground(true);
    applyLook();
}

void CLabel::applyLook()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_crText);
    p.setColor(QPalette::Window, m_crBack);
    setPalette(p);
    setFont(m_font);
}

CLabel& CLabel::SetText(const QString& text)
{
    if (m_nFontHeight != 0)
        setText(text);
    return *this;
}

CLabel& CLabel::SetTextColor(const QColor& colour)
{
    m_crText = colour;
    applyLook();
    repaint();
    return *this;
}

CLabel& CLabel::SetBkColor(const QColor& colour)
{
    m_crBack = colour;
    applyLook();
    update();
    return *this;
}

CLabel& CLabel::SetFontBold(bool bold)
{
    m_font.setWeight(bold ? QFont::Bold : QFont::Normal);
    applyLook();
    repaint();
    return *this;
}

CLabel& CLabel::SetFontSize(int size)
{
    // Kept as given, sign included: -14 makes a 14 pixel font and a height of -14, so only 0 stops
    // SetText.
    m_nFontHeight = size;
    if (size != 0)
        m_font.setPixelSize(size < 0 ? -size : size);
    applyLook();
    repaint();
    return *this;
}

CLabelEx::CLabelEx(QWidget* parent)
    : QLabel(parent),
      m_crText(palette().color(QPalette::WindowText)),
      m_font(font()),
      m_nFontHeight(pixelHeightOf(m_font))
{
    // Alignment stands for the static styles: left and top unless the page
    // asks otherwise (vertical centring is the centre-image style).
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void CLabelEx::redraw()
{
    // A transparent label shows the parent through it, so the parent repaints
    // under it first; Qt does that for a widget that is not opaque.
    setAttribute(Qt::WA_OpaquePaintEvent, !m_bTransparent);
    repaint();
}

CLabelEx& CLabelEx::SetBkColor(const QColor& colour, const QColor& highColour, int mode)
{
    m_nBkMode = mode;
    m_crHigh = highColour;
    // Emptied first, so a mode other than 0 drops an earlier colour and paintEvent falls back to
    // the palette.
    m_crBack.reset();
    if (mode == 0)
        m_crBack = colour;
    redraw();
    return *this;
}

CLabelEx& CLabelEx::SetTextColor(const QColor& colour)
{
    m_crText = colour;
    redraw();
    return *this;
}

CLabelEx& CLabelEx::SetFontBold(bool bold)
{
    m_font.setWeight(bold ? QFont::Bold : QFont::Normal);
    redraw();
    return *this;
}

CLabelEx& CLabelEx::SetFontSize(int points)
{
    if (points > 0) {
        m_font.setPointSize(points);
        m_nFontHeight = pixelHeightOf(m_font);
    } else {
        // m_font keeps its size; the 0 alone makes paintEvent stop before the text.
        m_nFontHeight = 0;
    }
    redraw();
    return *this;
}

CLabelEx& CLabelEx::SetBorder(bool on)
{
    setFrameStyle(on ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    redraw();
    return *this;
}

CLabelEx& CLabelEx::SetTransparent(bool on)
{
    m_bTransparent = on;
    redraw();
    return *this;
}

void CLabelEx::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // The new font replaces m_font whole, so a weight or size from the setters is lost and a
    // height of 0 is measured anew. The setters never call setFont, so they do not come through
    // here.
    if (event->type() == QEvent::FontChange) {
        m_font = font();
        m_nFontHeight = pixelHeightOf(m_font);
    }
}

void CLabelEx::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect client = contentsRect();
    if (!m_bTransparent)
        p.fillRect(rect(), m_crBack.value_or(palette().color(QPalette::Window)));
    if (frameStyle() != QFrame::NoFrame)
        drawFrame(&p);
    // Checked after the fill and the frame, so a label without text height still shows its
    // background and border.
    if (m_nFontHeight == 0)
        return;

    const QString t = text();
    const Qt::Alignment a = alignment();
    int flags = 0;
    // Tested first, so vertical centring overrides the horizontal flag: AlignRight with
    // AlignVCenter is drawn centred, not at the right.
    if (a & Qt::AlignVCenter) {
        // Centre-image style: centred, and on one line centred vertically.
        flags = Qt::AlignHCenter | (t.contains(QLatin1String("\r\n")) ? Qt::AlignTop : Qt::AlignVCenter);
    } else if (a & Qt::AlignHCenter) {
        flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    } else if (a & Qt::AlignRight) {
        flags = Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap;
    } else {
        flags = Qt::AlignLeft | Qt::AlignTop | (wordWrap() ? Qt::TextWordWrap : 0);
    }
    if (t.contains(u'\t'))
        flags |= Qt::TextExpandTabs;
    p.setFont(m_font);
    p.setPen(m_crText);
    p.drawText(client, flags, t);
}

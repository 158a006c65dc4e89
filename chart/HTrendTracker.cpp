/*
 * Draws the outline of a tracker rectangle with a painter and reports a changed one. The base
 * class draws a dotted black outline and ignores changes. The derived one draws through
 * DrawHTTracker, which sets up pen and raster mode between save and restore, and shows the
 * rectangle it is given in a message box. A null rectangle or painter draws nothing.
 */
#include "chart/HTrendTracker.h"

#include "common/Numbers.h"
#include "common/UserMessages.h"

#include <QPainter>

namespace {

Qt::PenStyle penStyle(unsigned style)
{
    switch (style) {
    case PS_DASH: return Qt::DashLine;
    case PS_DOT: return Qt::DotLine;
    case PS_DASHDOT: return Qt::DashDotLine;
    case PS_DASHDOTDOT: return Qt::DashDotDotLine;
    case PS_NULL: return Qt::NoPen;
    // PS_SOLID and unlisted styles end up here.
    default: return Qt::SolidLine;
    }
}

// The raster modes a painter can reproduce; others draw as a plain copy.
void setRasterMode(QPainter& p, int mode)
{
    switch (mode) {
    // XOR with the same pen a second time restores the pixels, so an outline can be erased by
    // drawing it again.
    case R2_XORPEN: p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case R2_NOT: p.setCompositionMode(QPainter::RasterOp_NotDestination); break;
    default: p.setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    }
}

} // namespace

CRectTracker::~CRectTracker() = default;

void CRectTracker::DrawTrackerRect(const CRect* rect, QWidget*, QPainter* dc, QWidget*)
{
    if (!rect || !dc)
        return;
    dc->save();
    dc->setPen(QPen(Qt::black, 1, Qt::DotLine));
    dc->setBrush(Qt::NoBrush);
    // The pen covers one pixel past the given width, so one less keeps the outline inside the
    // exclusive edges.
    dc->drawRect(QRect(rect->left, rect->top, rect->Width() - 1, rect->Height() - 1));
    dc->restore();
}

void CRectTracker::OnChangedRect(const CRect&) {}

CHTrendTracker::~CHTrendTracker() = default;

void CHTrendTracker::DrawTrackerRect(const CRect* rect, QWidget*, QPainter* dc, QWidget*)
{
    DrawHTTracker(rect, dc, 2, PS_SOLID, RGB(255, 255, 0), R2_XORPEN);
}

void CHTrendTracker::OnChangedRect(const CRect& r)
{
    ui::messageBox(num::format("rect.top : %d,\n rect.left : %d, \n rect.right: %d,\n rect.bottom : %d",
                               r.top, r.left, r.right, r.bottom));
}

void CHTrendTracker::DrawHTTracker(const CRect* rect, QPainter* dc, unsigned width, unsigned style,
                                   COLORREF colour, int rasterMode)
{
    if (!rect || !dc)
        return;
    dc->save();
    QPen pen(toQColor(colour), int(width), penStyle(style));
    pen.setJoinStyle(Qt::MiterJoin);
    dc->setPen(pen);
    setRasterMode(*dc, rasterMode);
    dc->setBackgroundMode(Qt::TransparentMode);
    dc->setBrush(Qt::NoBrush);
    dc->drawRect(QRect(rect->left, rect->top, rect->Width() - 1, rect->Height() - 1));
    dc->restore();
}

#pragma once

#include "chart/GlyndtGlobal.h"

class QPainter;
class QWidget;

// Pen styles and raster modes the tracker drawing takes (Windows values).
enum : unsigned { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5 };
enum : int { R2_BLACK = 1, R2_NOT = 6, R2_XORPEN = 7, R2_COPYPEN = 13, R2_WHITE = 16 };

// A tracker rectangle: the rectangle, its style and handle size, and the two
// overridable steps that draw its outline and react to a change.
class GLYNDT_EXPORT CRectTracker {
public:
    enum StyleFlags { solidLine = 1, dottedLine = 2, hatchedBorder = 4, resizeInside = 8,
                      resizeOutside = 16, hatchInside = 32 };

    CRectTracker() = default;
    CRectTracker(const CRect& rect, unsigned style) : m_rect(rect), m_nStyle(style) {}
    CRectTracker(const CRectTracker&) = default;
    CRectTracker& operator=(const CRectTracker&) = default;
    virtual ~CRectTracker();

    // Outline shown while the rectangle is being moved or sized.
    virtual void DrawTrackerRect(const CRect* rect, QWidget* clipTo, QPainter* dc, QWidget* wnd);
    // Called with the rectangle as it was before a change.
    virtual void OnChangedRect(const CRect& rectOld);

    CRect m_rect;
    unsigned m_nStyle = 0;
    int m_nHandleSize = 4;
    int m_sizeMinWidth = 4;
    int m_sizeMinHeight = 4;
};

class GLYNDT_EXPORT CHTrendTracker : public CRectTracker {
public:
    CHTrendTracker() = default;
    CHTrendTracker(const CHTrendTracker&) = default;
    CHTrendTracker& operator=(const CHTrendTracker&) = default;
    ~CHTrendTracker() override;

    void DrawTrackerRect(const CRect* rect, QWidget* clipTo, QPainter* dc, QWidget* wnd) override;
    void OnChangedRect(const CRect& rectOld) override;

    void DrawHTTracker(const CRect* rect, QPainter* dc, unsigned width, unsigned penStyle,
                       COLORREF colour, int rasterMode);
};

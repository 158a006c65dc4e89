#include "chart/HTrendTracker.h"

CRectTracker::~CRectTracker() = default;
void CRectTracker::DrawTrackerRect(const CRect*, QWidget*, QPainter*, QWidget*) {}
void CRectTracker::OnChangedRect(const CRect&) {}
CHTrendTracker::~CHTrendTracker() = default;
void CHTrendTracker::DrawTrackerRect(const CRect*, QWidget*, QPainter*, QWidget*) {}
void CHTrendTracker::OnChangedRect(const CRect&) {}
void CHTrendTracker::DrawHTTracker(const CRect*, QPainter*, unsigned, unsigned, COLORREF, int) {}

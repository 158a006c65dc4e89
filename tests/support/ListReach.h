#pragma once

#include <QFontMetrics>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

namespace kvztest {

// Whether the whole text of a row can be seen: its cell is not narrower than
// the text, and a column wider than the list is reached by its scroll bar.
inline bool wholeLineReachable(QTableWidget& list, int row)
{
    const QString text = list.item(row, 0)->text();
    const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
    if (list.columnWidth(0) < QFontMetrics(list.font()).horizontalAdvance(text) + 2 * margin)
        return false;
    const int hidden = list.columnWidth(0) - list.viewport()->width();
    const QScrollBar* bar = list.horizontalScrollBar();
    return hidden <= 0 || (bar->isVisible() && bar->maximum() >= hidden);
}

} // namespace kvztest

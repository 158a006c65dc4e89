/*
 * Arranges boxes in numbered columns and folds columns under others when the width runs short.
 * arrange asks plan for fewer and fewer columns until the result fits, then walks that plan either
 * to place the items or, for heightForWidth, only to measure them, so both follow the same rules.
 * The list owns its layout items: the destructor deletes those left in it, while takeAt hands one
 * over to the caller. Items that report themselves empty, such as hidden widgets, count for
 * neither widths nor heights.
 */
#include "controls/ColumnsLayout.h"

#include <QWidget>

#include <algorithm>
#include <numeric>

namespace {

// Uses the height for this width where the item has one, as wrapped text does, otherwise its size
// hint; never less than its minimum height.
int itemHeight(QLayoutItem* item, int width)
{
    const int h = item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
    return std::max(h, item->minimumSize().height());
}

} // namespace

ColumnsLayout::ColumnsLayout(QWidget* parent) : QLayout(parent) {}

ColumnsLayout::~ColumnsLayout()
{
    // Out of the list first: deleting a child layout calls back into takeAt.
    while (!m_items.empty()) {
        QLayoutItem* item = m_items.back().item;
        m_items.pop_back();
        delete item;
    }
}

void ColumnsLayout::addWidget(QWidget* widget, int column)
{
    addChildWidget(widget);
    // A negative column is raised to 0, because the column later serves as a vector index.
    m_items.push_back({new QWidgetItemV2(widget), std::max(0, column)});
    invalidate();
}

void ColumnsLayout::addLayout(QLayout* layout, int column)
{
    addChildLayout(layout);
    m_items.push_back({layout, std::max(0, column)});
    invalidate();
}

void ColumnsLayout::addItem(QLayoutItem* item)
{
    // The plain QLayout interface names no column, so such items go to column 0.
    m_items.push_back({item, 0});
    invalidate();
}

int ColumnsLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem* ColumnsLayout::itemAt(int index) const
{
    return index >= 0 && index < count() ? m_items[size_t(index)].item : nullptr;
}

QLayoutItem* ColumnsLayout::takeAt(int index)
{
    if (index < 0 || index >= count())
        return nullptr;
    QLayoutItem* item = m_items[size_t(index)].item;
    m_items.erase(m_items.begin() + index);
    invalidate();
    return item;
}

int ColumnsLayout::columnCount() const
{
    // Starts at 1 so that an empty layout still has one column: sizeHint dereferences the maximum
    // of a vector of this size.
    int n = 1;
    for (const Entry& e : m_items)
        n = std::max(n, e.column + 1);
    return n;
}

// A column without a shown item stays at 0, which plan and shownColumns take as absent.
std::vector<int> ColumnsLayout::leastColumnWidths() const
{
    std::vector<int> widths(size_t(columnCount()), 0);
    for (const Entry& e : m_items)
        if (!e.item->isEmpty())
            widths[size_t(e.column)] = std::max(widths[size_t(e.column)], e.item->minimumSize().width());
    return widths;
}

ColumnsLayout::Plan ColumnsLayout::plan(int shown) const
{
    // The first `shown` columns that hold a box stand side by side; each
    // column after them goes under the one that is shortest so far.
    const std::vector<int> least = leastColumnWidths();
    Plan p;
    std::vector<int> heights;
    for (size_t c = 0; c < least.size(); ++c) {
        if (least[c] == 0)
            continue;
        int h = 0;
        for (const Entry& e : m_items)
            if (size_t(e.column) == c && !e.item->isEmpty())
                h += e.item->sizeHint().height() + spacing();
        if (int(p.columns.size()) < shown) {
            p.columns.push_back({int(c)});
            p.widths.push_back(least[c]);
            heights.push_back(h);
            continue;
        }
        // Needs shown to be at least 1, or there is no height to choose from. With shown at 2 and
        // column heights 300, 100 and 50, the third column goes under the second, which grows to
        // 150; on a tie the leftmost wins.
        const size_t target = size_t(std::min_element(heights.begin(), heights.end()) - heights.begin());
        p.columns[target].push_back(int(c));
        p.widths[target] = std::max(p.widths[target], least[c]);
        heights[target] += h;
    }
    int used = 0;
    for (int w : p.widths)
        used += (used > 0 ? spacing() : 0) + w;
    const QMargins m = contentsMargins();
    p.width = used + m.left() + m.right();
    return p;
}

int ColumnsLayout::shownColumns() const
{
    int n = 0;
    for (int w : leastColumnWidths())
        n += w > 0 ? 1 : 0;
    return n;
}

Qt::Orientations ColumnsLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

// The preferred size has all columns side by side: their widths add up, and the tallest column
// sets the height.
QSize ColumnsLayout::sizeHint() const
{
    std::vector<int> widths(size_t(columnCount()), 0);
    std::vector<int> heights(widths.size(), 0);
    for (const Entry& e : m_items) {
        if (e.item->isEmpty())
            continue;
        const QSize hint = e.item->sizeHint().expandedTo(e.item->minimumSize());
        auto c = size_t(e.column);
        widths[c] = std::max(widths[c], hint.width());
        heights[c] += (heights[c] > 0 ? spacing() : 0) + hint.height();
    }
    int width = 0;
    for (int w : widths)
        if (w > 0)
            width += (width > 0 ? spacing() : 0) + w;
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), *std::max_element(heights.begin(), heights.end()) + m.top() + m.bottom()};
}

QSize ColumnsLayout::minimumSize() const
{
    // The height follows the width (heightForWidth); at least the tallest box.
    QSize least(0, 0);
    for (const Entry& e : m_items)
        if (!e.item->isEmpty())
            least = least.expandedTo(e.item->minimumSize());
    const QMargins m = contentsMargins();
    return QSize(plan(1).width, least.height() + m.top() + m.bottom());
}

int ColumnsLayout::heightForWidth(int width) const
{
    // arrange reads only the left, top, right and width of the rectangle, so a height of 0 will
    // do.
    return arrange(QRect(0, 0, width, 0), false);
}

void ColumnsLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int ColumnsLayout::arrange(const QRect& rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect r = rect.marginsRemoved(m);
    // The single column is the fallback even when it is too wide as well. With three shown columns
    // the loop tries 3, then 2, and keeps the first that fits.
    Plan p = plan(1);
    for (int k = shownColumns(); k > 1; --k)
        if (Plan wide = plan(k); wide.width <= rect.width()) {
            p = std::move(wide);
            break;
        }
    // The room beyond the least widths, shared evenly.
    const int extra = std::max(0, rect.width() - p.width) / int(std::max<size_t>(1, p.columns.size()));
    int bottom = 0;
    int x = r.left();
    for (size_t k = 0; k < p.columns.size(); ++k) {
        // The last column runs to the right edge and takes up what the division left over: 100
        // spare pixels on three columns add 33 to each of the first two and 34 to the last.
        // QRect::right() is the last pixel inside, hence the + 1.
        const int w = k + 1 == p.columns.size() ? r.right() + 1 - x : p.widths[k] + extra;
        int y = r.top();
        for (int c : p.columns[k])
            for (const Entry& e : m_items) {
                if (e.column != c || e.item->isEmpty())
                    continue;
                const int h = itemHeight(e.item, w);
                if (apply)
                    e.item->setGeometry(QRect(x, y, w, h));
                // Measured before y gets its spacing, so the height has no gap below the lowest
                // item.
                bottom = std::max(bottom, y + h - r.top());
                y += h + spacing();
            }
        x += w + spacing();
    }
    return bottom + m.top() + m.bottom();
}

/*
 * Shows named groups of checkable items as a two-level tree in a flat list widget. The GROUPINFO
 * objects in the map hold the data; the rows only mirror them, with a header per group and its
 * items below while it is expanded. Rows carry a raw pointer to their group and a group knows its
 * header row in nIndex, so inserting or removing rows also means shifting the groups further down.
 * Painting is held off through m_bDrawEnabled while rows and indexes disagree. Clicks and the
 * Space key change the group data first and then repaint.
 */
#include "ondrix/ui/GroupCheckListBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

#include <algorithm>
#include <iterator>

namespace {

// Item data slot in which each row keeps the address of its GROUPINFO.
constexpr int GroupRole = Qt::UserRole + 1;

// Makes the map key. GetGroupName and ExpandAll turn keys back into names with fromLocal8Bit, so
// both directions must use the same encoding.
QByteArray keyOf(const QString& name)
{
    return name.toLocal8Bit();
}

} // namespace

// Paints both kinds of row from the group data. A row is a header when its number equals the
// group's nIndex, so painting is right only while the indexes match the rows.
class GroupCheckDelegate : public QStyledItemDelegate {
public:
    explicit GroupCheckDelegate(CGroupCheckListBox* box) : QStyledItemDelegate(box), m_box(box) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int row = index.row();
        CGroupCheckListBox::GROUPINFO* g = m_box->GroupOfRow(row);
        // Skips painting while rows are being inserted or removed, when nIndex may be out of step.
        if (!m_box->m_bDrawEnabled || row < 0 || !g)
            return;
        const bool enabled = m_box->isEnabled();
        const bool selected = (option.state & QStyle::State_Selected) && enabled;
        const QPalette& pal = option.palette;
        QRect r = option.rect;
        p->save();
        p->fillRect(r, selected ? pal.highlight() : pal.base());
        QRect box = CGroupCheckListBox::BoxRectIn(r);
        int textX = box.right() + 4;
        if (row == g->nIndex) {
            // The header bar is one pixel shorter than the row, which leaves a line of the
            // background below it.
            r.setBottom(r.bottom() - 1);
            if (!selected)
                p->fillRect(r, pal.button());
            QStyleOptionButton b;
            b.rect = box;
            b.state = QStyle::State_Raised | QStyle::State_Enabled;
            m_box->style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &b, p, m_box);
            p->setPen(enabled ? pal.buttonText().color() : pal.color(QPalette::Disabled, QPalette::Text));
            const int y = box.top() + box.height() / 2;
            // The horizontal stroke alone is a minus, for an expanded group; a collapsed one gets
            // the vertical stroke as well and shows a plus.
            p->drawLine(box.left() + 3, y, box.right() - 3, y);
            if (!g->bExpanded) {
                const int x = box.left() + box.width() / 2;
                p->drawLine(x, box.top() + 3, x, box.bottom() - 3);
            }
            if (m_box->m_bGroupChecks) {
                // Must use the same offset as GroupCheckRect, or clicks would miss the box that is
                // drawn.
                const QRect check = box.translated(box.width() + 3, 0);
                drawCheck(p, check, g->nCheck);
                textX = check.right() + 4;
            }
        } else if (const CGroupCheckListBox::ITEMINFO* item = m_box->ItemOfRow(row)) {
            // Check boxes take precedence over colour boxes; with neither, the text moves to the
            // left edge.
            if (m_box->m_bItemChecks)
                drawCheck(p, box, item->nCheck);
            else if (m_box->m_bColorBoxes)
                p->fillRect(box, toQColor(item->crColor));
            else
                textX = r.left() + 3;
        }
        p->setPen(!enabled ? pal.color(QPalette::Disabled, QPalette::Text)
                  : selected ? pal.highlightedText().color()
                             : pal.text().color());
        p->drawText(QRect(textX, r.top() + 1, r.right() - textX, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data().toString());
        p->restore();
    }

private:
    // Draws state 0 as off, 1 as on and 2 as partly checked; other values draw nothing.
    void drawCheck(QPainter* p, const QRect& box, int state) const
    {
        if (state < 0 || state > 2)
            return;
        QStyleOptionButton b;
        b.rect = box;
        b.state = QStyle::State_Enabled | (state == 0 ? QStyle::State_Off : QStyle::State_On);
        if (state == 2)
            b.state = QStyle::State_NoChange;
        m_box->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &b, p, m_box);
    }

    CGroupCheckListBox* m_box;
};

CGroupCheckListBox::CGroupCheckListBox(QWidget* parent) : QListWidget(parent)
{
    // The view does not take ownership of a delegate; the box, passed on as its parent, deletes
    // it.
    setItemDelegate(new GroupCheckDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

CGroupCheckListBox::~CGroupCheckListBox() = default;

// Gives the square at the left of a row, used for drawing and for hit tests alike. A row with top
// 0 and height 20 has bottom 19, so the square runs from 1 with side 17 - 1 = 16. The side never
// falls below 4, even in very low rows.
QRect CGroupCheckListBox::BoxRectIn(const QRect& row)
{
    const int top = row.top() + 1;
    const int bottom = row.bottom() - 2;
    const int side = std::max(bottom - top, 4);
    return QRect(row.left() + 3, top, side, side);
}

QRect CGroupCheckListBox::BoxRect(int row) const
{
    return BoxRectIn(visualItemRect(item(row)));
}

// The group's check box lies one box width plus 3 pixels to the right of the expand box: with a
// side of 16 it starts at 3 + 16 + 3 = 22.
QRect CGroupCheckListBox::GroupCheckRect(int row) const
{
    const QRect b = BoxRect(row);
    return b.translated(b.width() + 3, 0);
}

// Returns null for a row outside the list, since item() does so too. The pointer is valid only as
// long as the group is in the map.
CGroupCheckListBox::GROUPINFO* CGroupCheckListBox::GroupOfRow(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? reinterpret_cast<GROUPINFO*>(it->data(GroupRole).value<quintptr>()) : nullptr;
}

// Finds the item by its distance from the header: with the header in row 4, row 7 is item 2. A
// header row gives null.
const CGroupCheckListBox::ITEMINFO* CGroupCheckListBox::ItemOfRow(int row) const
{
    GROUPINFO* g = GroupOfRow(row);
    if (!g || row <= g->nIndex)
        return nullptr;
    const int k = row - g->nIndex - 1;
    if (k >= int(g->listItems.size()))
        return nullptr;
    return &*std::next(g->listItems.begin(), k);
}

// A negative row, or one past the end, appends. AddGroup relies on this when it passes its
// "append" value, which becomes -1 as an int.
void CGroupCheckListBox::insertRow(int row, const QString& text, GROUPINFO* g)
{
    auto* it = new QListWidgetItem(text);
    it->setData(GroupRole, QVariant::fromValue(quintptr(g)));
    if (row < 0 || row >= count())
        addItem(it);
    else
        insertItem(row, it);
}

CGroupCheckListBox::GROUPINFO* CGroupCheckListBox::FindGroup(const QString& name) const
{
    const auto it = m_mapGroups.find(keyOf(name));
    return it == m_mapGroups.end() ? nullptr : it->second.get();
}

int CGroupCheckListBox::AddGroup(const QString* name, int check)
{
    if (!name)
        return E_POINTER_;
    // The name is the map key, so an empty or already used one is refused.
    if (name->isEmpty() || FindGroup(*name))
        return E_INVALIDARG_;
    auto g = std::make_unique<GROUPINFO>();
    // Sorted: before the first header of a group whose name comes later.
    unsigned row = unsigned(-1);  // append
    if (m_bSortStyle) {
        for (const auto& [key, other] : m_mapGroups)
            if (QString::compare(QString::fromLocal8Bit(key), *name, Qt::CaseInsensitive) > 0)
                row = std::min(row, unsigned(other->nIndex));
    }
    m_bDrawEnabled = false;
    // Moves the header at the insertion row and those below it down by one. With headers in rows
    // 0, 3 and 5 and a new group going to row 3, the last two become 4 and 6. The new group is not
    // in the map yet, so its own index is left alone.
    if (row != unsigned(-1))
        ShiftGroupRows(int(row) - 1, 1);
    insertRow(int(row), *name, g.get());
    g->nIndex = row == unsigned(-1) || int(row) >= count() ? count() - 1 : int(row);
    g->nCheck = check;
    m_bDrawEnabled = true;
    // Moving the unique_ptr does not move the GROUPINFO, so the pointer stored in the row stays
    // good.
    m_mapGroups[keyOf(*name)] = std::move(g);
    viewport()->update();
    return S_OK_;
}

int CGroupCheckListBox::RemoveGroup(const QString& name)
{
    GROUPINFO* g = FindGroup(name);
    if (!g)
        return E_INVALIDARG_;
    m_bDrawEnabled = false;
    const int header = g->nIndex;
    int removed = 0;
    delete takeItem(header);
    ++removed;
    // Rows slide up after each removal, so the same index is tested again until another group's
    // row appears. For a collapsed group the loop ends at once.
    while (header < count() && GroupOfRow(header) == g) {
        delete takeItem(header);
        ++removed;
    }
    ShiftGroupRows(header, -removed);
    m_bDrawEnabled = true;
    // Comes last because the rows and the comparisons above still use the group.
    m_mapGroups.erase(keyOf(name));
    viewport()->update();
    return S_OK_;
}

int CGroupCheckListBox::AddItem(const QString& group, const QString& text, int check, COLORREF color)
{
    if (group.isEmpty())
        return -1;
    GROUPINFO* g = FindGroup(group);
    // A missing group is created on the fly with state 2; a failure there is reported as -1.
    if (!g) {
        if (AddGroup(group, 2) != S_OK_)
            return -1;
        g = FindGroup(group);
    }
    auto at = g->listItems.end();
    // Looks for the first text that sorts strictly later, so an item equal to existing ones goes
    // after them.
    if (m_bSortStyle)
        at = std::find_if(g->listItems.begin(), g->listItems.end(), [&](const ITEMINFO& it) {
            return QString::compare(it.strText, text, Qt::CaseInsensitive) > 0;
        });
    const int pos = int(std::distance(g->listItems.begin(), at));
    g->listItems.insert(at, {text, check, color});
    // A collapsed group only stores the item; its row is made when the group is expanded. With the
    // header in row 4, position 2 becomes row 4 + 2 + 1 = 7, and only headers below row 4 move.
    if (g->bExpanded) {
        m_bDrawEnabled = false;
        const int row = g->nIndex + pos + 1;
        insertRow(row, text, g);
        ShiftGroupRows(g->nIndex, 1);
        m_bDrawEnabled = true;
        viewport()->update();
    }
    return pos;
}

void CGroupCheckListBox::ResetContent()
{
    // The rows go first because they point into the groups freed next.
    clear();
    FreeGroups();
}

void CGroupCheckListBox::FreeGroups()
{
    m_mapGroups.clear();
}

// Adds or removes the item rows while the items stay in the group, so check states survive
// collapsing. Asking for the state the group already has changes nothing.
int CGroupCheckListBox::ExpandGroup(const QString& name, bool expand)
{
    GROUPINFO* g = FindGroup(name);
    if (!g)
        return E_INVALIDARG_;
    if (g->bExpanded == expand)
        return S_OK_;
    g->bExpanded = expand;
    m_bDrawEnabled = false;
    if (expand) {
        int row = g->nIndex;
        for (const ITEMINFO& it : g->listItems)
            insertRow(++row, it.strText, g);
        // Headers below move by the number of items: with 3 items under a header in row 2, a
        // header in row 3 moves to 6, and collapsing brings it back to 3.
        ShiftGroupRows(g->nIndex, int(g->listItems.size()));
    } else {
        while (g->nIndex + 1 < count() && GroupOfRow(g->nIndex + 1) == g)
            delete takeItem(g->nIndex + 1);
        ShiftGroupRows(g->nIndex, -int(g->listItems.size()));
    }
    m_bDrawEnabled = true;
    viewport()->update();
    return S_OK_;
}

void CGroupCheckListBox::ExpandAll()
{
    std::vector<QString> names;
    for (const auto& [key, g] : m_mapGroups)
        names.push_back(QString::fromLocal8Bit(key));
    for (const QString& n : names)
        ExpandGroup(n, true);
}

// Moves the headers strictly below the given row, so passing a group's own nIndex leaves that
// group in place.
void CGroupCheckListBox::ShiftGroupRows(int row, int n)
{
    if (n == 0)
        return;
    for (auto& [key, g] : m_mapGroups)
        if (g->nIndex > row)
            g->nIndex += n;
}

int CGroupCheckListBox::SetGroupCheck(const QString& name, int state)
{
    GROUPINFO* g = FindGroup(name);
    if (!g)
        return E_INVALIDARG_;
    g->nCheck = state;
    // The state is passed on to the items only while group checks are shown; otherwise just the
    // header's value changes.
    if (m_bGroupChecks) {
        for (ITEMINFO& it : g->listItems)
            it.nCheck = state;
        viewport()->update();
    }
    return S_OK_;
}

// Works the state out from the items and ignores the stored nCheck. States 1 and 0 give an OR of 1
// and an AND of 0, hence 2; all 1 gives 1. A group without items, or an unknown one, counts as 0.
int CGroupCheckListBox::GetGroupCheck(const QString& name) const
{
    const GROUPINFO* g = FindGroup(name);
    if (!g || g->listItems.empty())
        return 0;
    int orAll = 0;
    int andAll = ~0;
    for (const ITEMINFO& it : g->listItems) {
        orAll |= it.nCheck;
        andAll &= it.nCheck;
    }
    if (orAll == 0)
        return 0;
    return andAll ? 1 : 2;
}

// Copies the computed state into nCheck, the value the delegate draws.
void CGroupCheckListBox::UpdateGroupCheck(const QString& name)
{
    if (GROUPINFO* g = FindGroup(name))
        g->nCheck = GetGroupCheck(name);
}

int CGroupCheckListBox::SetItemCheck(const QString& group, int pos, int state)
{
    GROUPINFO* g = FindGroup(group);
    if (!g || pos < 0 || pos >= int(g->listItems.size()))
        return E_INVALIDARG_;
    std::next(g->listItems.begin(), pos)->nCheck = state;
    if (m_bItemChecks)
        viewport()->update();
    return S_OK_;
}

int CGroupCheckListBox::GetItemCheck(const QString& group, int pos) const
{
    const GROUPINFO* g = FindGroup(group);
    if (!g)
        return -1;
    if (pos < 0 || pos >= int(g->listItems.size()))
        return E_INVALIDARG_;
    return std::next(g->listItems.begin(), pos)->nCheck;
}

// By row, it looks for the map entry that owns the row's group; otherwise n counts entries in map
// order, which need not be the order on screen.
QString CGroupCheckListBox::GetGroupName(int n, bool byRow) const
{
    if (byRow) {
        const GROUPINFO* g = GroupOfRow(n);
        for (const auto& [key, p] : m_mapGroups)
            if (p.get() == g)
                return QString::fromLocal8Bit(key);
        return {};
    }
    if (n < 0 || n >= int(m_mapGroups.size()))
        return {};
    return QString::fromLocal8Bit(std::next(m_mapGroups.begin(), n)->first);
}

bool CGroupCheckListBox::ShowGroupChecks(bool on)
{
    // After the swap the parameter holds the previous setting, which is returned so that a caller
    // can restore it.
    std::swap(m_bGroupChecks, on);
    viewport()->update();
    return on;
}

bool CGroupCheckListBox::ShowItemChecks(bool on)
{
    std::swap(m_bItemChecks, on);
    viewport()->update();
    return on;
}

bool CGroupCheckListBox::ShowColorBoxes(bool on)
{
    std::swap(m_bColorBoxes, on);
    viewport()->update();
    return on;
}

// Expands or collapses on a header and flips the check on an item. Only 0 and 1 are flipped, so an
// item in state 2 keeps it. The header state is recomputed afterwards.
void CGroupCheckListBox::toggleRow(int row)
{
    GROUPINFO* g = GroupOfRow(row);
    if (!g)
        return;
    const QString name = GetGroupName(row, true);
    if (row == g->nIndex) {
        ExpandGroup(name, !g->bExpanded);
    } else if (m_bItemChecks) {
        auto& it = *std::next(g->listItems.begin(), row - g->nIndex - 1);
        if (it.nCheck == 0 || it.nCheck == 1)
            it.nCheck = 1 - it.nCheck;
    }
    UpdateGroupCheck(name);
    viewport()->update();
}

void CGroupCheckListBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    for (int row = 0; row < count(); ++row) {
        GROUPINFO* g = GroupOfRow(row);
        if (!g)
            continue;
        const QRect box = BoxRect(row);
        // Rows further down lie below the visible area and cannot be hit.
        if (box.top() >= viewport()->height())
            break;
        if (box.contains(p)) {
            setCurrentRow(row);
            toggleRow(row);
            // The loop has to stop here, since toggling a header changes the rows it runs over.
            break;
        }
        if (m_bGroupChecks && row == g->nIndex && GroupCheckRect(row).contains(p)) {
            setCurrentRow(row);
            const QString name = GetGroupName(row, true);
            // A partly checked group becomes fully checked first; only a fully checked one is
            // cleared.
            SetGroupCheck(name, GetGroupCheck(name) == 1 ? 0 : 1);
            break;
        }
    }
    QListWidget::mousePressEvent(event);
}

void CGroupCheckListBox::keyPressEvent(QKeyEvent* event)
{
    // On a header, Space expands or collapses the group and does not tick its items.
    if (event->key() == Qt::Key_Space && currentRow() >= 0)
        toggleRow(currentRow());
    QListWidget::keyPressEvent(event);
}

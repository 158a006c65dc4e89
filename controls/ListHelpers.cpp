/*
 * Fills tree widgets used as flat lists, where each row is a top-level item. The functions take
 * any QTreeWidget and report a null list or a bad cell by their return value, or do nothing. An
 * image index is kept as item data in column 0, and becomes an icon only in a CMyListCtrl, which
 * has the images.
 */
#include "controls/ListHelpers.h"

#include <QHeaderView>

#include <algorithm>

CMyListCtrl::CMyListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // A new QTreeWidget has one column; left in, it would be pushed right by inserted columns and
    // remain as an extra one.
    setColumnCount(0);
}

QIcon CMyListCtrl::image(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images[index] : QIcon();
}

void CMyListCtrl::focusInEvent(QFocusEvent* e)
{
    QTreeWidget::focusInEvent(e);
    if (QWidget* parent = parentWidget())
        parent->update();
}

namespace {

QTreeWidgetItem* headerOf(QTreeWidget* list)
{
    return list->headerItem();
}

void setImage(QTreeWidget* list, QTreeWidgetItem* row, int image)
{
    row->setData(0, kListImageRole, image);
    // The icon is copied into the row now; a later SetImageList does not change rows already
    // filled.
    if (auto* own = qobject_cast<CMyListCtrl*>(list))
        row->setIcon(0, own->image(image));
}

} // namespace

void ListCtrlInsertColumns(QTreeWidget* list, int count, const QList<int>& widths, const QStringList& texts, int mode)
{
    if (!list)
        return;
    // The shortest input decides: count 5 with 4 widths and 3 texts gives 3 columns. Mode 3 does
    // not look at widths.
    count = std::min({count, int(texts.size()), mode == 3 ? int(texts.size()) : int(widths.size())});
    if (count < 1)
        return;
    QTreeWidgetItem* header = headerOf(list);
    if (mode == 3) {
        count = std::min(count, list->columnCount());
        for (int i = 0; i < count; ++i)
            header->setText(i, texts[i].left(kHeaderTextMax));
        return;
    }
    for (int i = 0; i < count; ++i) {
        // Columns from i on move one place right, in the header and in every row.
        const int n = list->columnCount();
        // Earlier columns stay, to the right of the new ones: X and Y inserted before A and B give
        // X, Y, A, B.
        const int at = std::min(i, n);
        list->setColumnCount(n + 1);
        auto shift = [&](QTreeWidgetItem* item) {
            // From the right end down, so each text is read before it is overwritten.
            for (int c = n; c > at; --c)
                item->setText(c, item->text(c - 1));
        };
        shift(header);
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            shift(list->topLevelItem(r));
        header->setText(at, texts[i]);
        header->setTextAlignment(at, Qt::AlignLeft | Qt::AlignVCenter);
        // The shift left the old text behind in this column.
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            list->topLevelItem(r)->setText(at, QString());
        list->setColumnWidth(at, widths[i]);
    }
}

int ListCtrlInsertItem(QTreeWidget* list, int item, int subItem, const QString& text, int image)
{
    if (!list || subItem < 0)
        return -1;
    // A negative index means the first row; 99 in a list of 10 rows means index 10, the end.
    const int row = std::clamp(item, 0, list->topLevelItemCount());
    auto* it = new QTreeWidgetItem;
    it->setText(subItem, text.left(kListTextMax));
    if (image != -1)
        setImage(list, it, image);
    list->insertTopLevelItem(row, it);
    return row;
}

bool ListCtrlSetItemText(QTreeWidget* list, int item, int subItem, const QString& text)
{
    // A list without columns still accepts sub-item 0.
    if (!list || subItem < 0 || subItem >= std::max(1, list->columnCount()))
        return false;
    QTreeWidgetItem* row = item >= 0 ? list->topLevelItem(item) : nullptr;
    if (!row)
        return false;
    row->setText(subItem, text.left(kListTextMax));
    return true;
}

int ListCtrlAppendItem(QTreeWidget* list, const QString& text, int image)
{
    return list ? ListCtrlInsertItem(list, list->topLevelItemCount(), 0, text, image) : -1;
}

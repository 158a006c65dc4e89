#pragma once

#include <QIcon>
#include <QList>
#include <QStringList>
#include <QTreeWidget>

// A report list (columns of text, one row per item) that repaints its parent
// when it gets the focus, and shows item images from its own image list.
class CMyListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CMyListCtrl(QWidget* parent = nullptr);

    void SetImageList(const QList<QIcon>& images) { m_images = images; }
    // The image at index, or a null icon when there is none.
    QIcon image(int index) const;

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    QList<QIcon> m_images;
};

// Helpers that fill report lists. Texts are cut to 259 characters, header
// texts re-set by mode 3 to 256.
constexpr int kListTextMax = 259;
constexpr int kHeaderTextMax = 256;
// Item data role that keeps an item's image index.
constexpr int kListImageRole = Qt::UserRole + 1;

// Mode 3 sets the texts of the first count header items; any other mode
// inserts count left-aligned columns with their widths, column i at index i.
// Counts beyond the given widths or texts are cut to them.
void ListCtrlInsertColumns(QTreeWidget* list, int count, const QList<int>& widths, const QStringList& texts, int mode);
// Inserts a row at index item (at the end when beyond it) with the text in
// column subItem and, unless image is -1, the image index; returns the row's
// index, or -1 for sub-item -1 (nothing inserted).
int ListCtrlInsertItem(QTreeWidget* list, int item, int subItem, const QString& text, int image = -1);
// Sets the text of one cell; false for sub-item -1 or a cell that does not exist.
bool ListCtrlSetItemText(QTreeWidget* list, int item, int subItem, const QString& text);
// A new last row with the text in column 0.
int ListCtrlAppendItem(QTreeWidget* list, const QString& text, int image = -1);

#pragma once

#include <QLayout>

#include <vector>

// Boxes in columns: side by side while the width holds every column at its
// least width; where it does not, the last columns go under the shortest of
// the others, down to one column. Its least width is that of the widest
// box, so a narrow view scrolls down rather than sideways; its height
// follows the width it is given.
class ColumnsLayout : public QLayout {
public:
    explicit ColumnsLayout(QWidget* parent = nullptr);
    ~ColumnsLayout() override;

    void addWidget(QWidget* widget, int column);
    void addLayout(QLayout* layout, int column);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    struct Entry {
        QLayoutItem* item;
        int column;
    };
    // Table columns per column shown, the least width of each, and the
    // whole width with the margins.
    struct Plan {
        std::vector<std::vector<int>> columns;
        std::vector<int> widths;
        int width = 0;
    };
    int columnCount() const;
    int shownColumns() const;
    std::vector<int> leastColumnWidths() const;
    Plan plan(int shown) const;
    // Places the items in rect (or only measures); the height taken.
    int arrange(const QRect& rect, bool apply) const;

    std::vector<Entry> m_items;
};

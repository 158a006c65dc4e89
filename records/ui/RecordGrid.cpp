/*
 * Fills a tree widget with the document's event or fault list and lets header clicks sort it. The
 * grid keeps no list of its own: a click flips the column's direction flag, has the document sort
 * its list, then rebuilds the rows from it. SetDocument must come first, since filling and sorting
 * do nothing without a document. The flags are held by reference, so their array has to outlive
 * the grid.
 */
#include "records/ui/RecordGrid.h"

#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/KVZSetDoc.h"

#include <QHeaderView>

CMySuperGrid::CMySuperGrid(Kind kind, std::array<bool, 7>& sortAscending, QWidget* parent)
    : QTreeWidget(parent), m_kind(kind), m_abSortAscending(sortAscending)
{
    setObjectName(QStringLiteral("grid%1").arg(kControlId));
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setAlternatingRowColors(false);
    header()->setSectionsClickable(true);
    // Hidden until the first click, as no column has been sorted by yet.
    header()->setSortIndicatorShown(false);
    connect(header(), &QHeaderView::sectionClicked, this, &CMySuperGrid::OnColumnClick);
    if (kind == Events)
        InitEventColumns(0);
    else
        InitFaultColumns(0);
}

void CMySuperGrid::InitEventColumns(int mode)
{
    setHeaderLabels({ui::str(txt::Num), ui::str(txt::Time), ui::str(txt::Event)});
    // Mode 3 leaves the widths alone, so columns the user has resized stay that way.
    if (mode != 3) {
        setColumnWidth(0, 75);
        setColumnWidth(1, 160);
        setColumnWidth(2, 400);
    }
}

void CMySuperGrid::InitFaultColumns(int mode)
{
    setHeaderLabels({ui::str(txt::Num), ui::str(txt::Time), ui::str(txt::FaultCurrent),
                     ui::str(txt::ProtectionColumn)});
    if (mode != 3) {
        setColumnWidth(0, 75);
        setColumnWidth(1, 160);
        setColumnWidth(2, 310);
        setColumnWidth(3, 600);
    }
}

void CMySuperGrid::FillEventList()
{
    if (!m_pDoc)
        return;
    // One insertion for all rows: an event log has up to 65,535.
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(m_pDoc->m_vecEvents.size()));
    for (const EVENTINFO& e : m_pDoc->m_vecEvents) {
        auto* row = new QTreeWidgetItem(
            {QString::number(e.nNo), QString::fromLatin1(e.time()), QString::fromLatin1(e.event())});
        // Naming row as parent attaches the child; the two empty strings put the detail beneath
        // the event column.
        if (!e.strDetail.isEmpty())
            new QTreeWidgetItem(row, {QString(), QString(), QString::fromLatin1(e.strDetail)});
        rows.append(row);
    }
    addTopLevelItems(rows);
    // Has to follow the insertion, as it opens only items already in the tree.
    expandAll();
}

void CMySuperGrid::FillFaultList()
{
    if (!m_pDoc)
        return;
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(m_pDoc->m_vecFaults.size()));
    for (const FAULTINFO& f : m_pDoc->m_vecFaults)
        rows.append(new QTreeWidgetItem({QString::number(f.nNo), QString::fromLatin1(f.time()),
                                         QString::fromLatin1(f.current()), QString::fromLatin1(f.protection())}));
    addTopLevelItems(rows);
}

void CMySuperGrid::Refill()
{
    // Both fills append, so the old rows have to go first.
    clear();
    if (m_kind == Events)
        FillEventList();
    else
        FillFaultList();
}

void CMySuperGrid::OnColumnClick(int column)
{
    if (!hasFocus())
        setFocus();
    if (!m_pDoc || column < 0 || column >= columnCount())
        return;
    // Fault columns 0 to 3 use flags 3 to 6, so fault column 2 flips flag 5. The flip comes before
    // the sort: a flag that starts true makes the first click sort descending.
    const int flag = m_kind == Events ? column : 3 + column;
    m_abSortAscending[std::size_t(flag)] = !m_abSortAscending[std::size_t(flag)];
    const bool ascending = m_abSortAscending[std::size_t(flag)];
    if (m_kind == Events)
        m_pDoc->SortEventRecords(column, ascending);
    else
        m_pDoc->SortFaultRecords(column, ascending);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    Refill();
}

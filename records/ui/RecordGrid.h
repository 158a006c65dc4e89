#pragma once

#include <QTreeWidget>

#include <array>

class CKVZSetDoc;

// The event and fault grid: rows from the document's lists (an event's
// detail as a child row), and a header click that sorts the document's list
// by the column, flipping the column's direction in the shared flags
// (entries 0-2 events, 3-6 faults).
class CMySuperGrid : public QTreeWidget {
    Q_OBJECT
public:
    enum Kind { Events, Faults };
    static constexpr int kControlId = 4097;

    CMySuperGrid(Kind kind, std::array<bool, 7>& sortAscending, QWidget* parent = nullptr);

    void SetDocument(CKVZSetDoc* doc) { m_pDoc = doc; }
    // Mode 3 re-titles the columns; any other inserts them.
    void InitEventColumns(int mode);
    void InitFaultColumns(int mode);
    // Rows of the document's list as it stands.
    void FillEventList();
    void FillFaultList();
    void Refill();

    void OnColumnClick(int column);

private:
    Kind m_kind;
    std::array<bool, 7>& m_abSortAscending;
    CKVZSetDoc* m_pDoc = nullptr;
};

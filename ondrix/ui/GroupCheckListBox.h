#pragma once

#include "chart/GlyndtGlobal.h"

#include <QListWidget>
#include <QString>

#include <list>
#include <map>
#include <memory>

// A list of named groups of items shown as a collapsible outline: a header
// row with an expander box and an optional tri-state check box, item rows
// with a check box or a colour box. Results are HRESULT-style codes.
class CGroupCheckListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int S_OK_ = 0;
    static constexpr int E_POINTER_ = int(0x80004003u);
    static constexpr int E_INVALIDARG_ = int(0x80070057u);
    static constexpr int E_FAIL_ = int(0x80004005u);

    struct ITEMINFO {
        QString strText;
        int nCheck = 0;
        COLORREF crColor = 0;
    };
    struct GROUPINFO {
        bool bExpanded = false;
        int nCheck = 0;
        int nIndex = -1;
        std::list<ITEMINFO> listItems;
    };

    explicit CGroupCheckListBox(QWidget* parent = nullptr);
    ~CGroupCheckListBox() override;

    int AddGroup(const QString* name, int check);
    int AddGroup(const QString& name, int check) { return AddGroup(&name, check); }
    int RemoveGroup(const QString& name);
    int AddItem(const QString& group, const QString& text, int check, COLORREF color);
    void ResetContent();
    void FreeGroups();
    int ExpandGroup(const QString& name, bool expand);
    void ExpandAll();
    int SetGroupCheck(const QString& name, int state);
    int GetGroupCheck(const QString& name) const;
    void UpdateGroupCheck(const QString& name);
    int SetItemCheck(const QString& group, int pos, int state);
    int GetItemCheck(const QString& group, int pos) const;
    int GetGroupCount() const { return int(m_mapGroups.size()); }
    // By row: the group of that row; otherwise the n-th group in name order. Empty for none.
    QString GetGroupName(int n, bool byRow) const;
    GROUPINFO* FindGroup(const QString& name) const;
    void ShiftGroupRows(int row, int count);
    bool ShowGroupChecks(bool on);
    bool ShowItemChecks(bool on);
    bool ShowColorBoxes(bool on);
    // The list box's sort style: groups go in by name and a group's items by
    // text, letter case aside; without it both keep the order of adding.
    void SetSortStyle(bool on) { m_bSortStyle = on; }
    bool HasSortStyle() const { return m_bSortStyle; }

    static QRect BoxRectIn(const QRect& row);
    // The box of a row as drawn (header: expander; item: check or colour box).
    QRect BoxRect(int row) const;
    // The group check box of a header row.
    QRect GroupCheckRect(int row) const;
    GROUPINFO* GroupOfRow(int row) const;
    const ITEMINFO* ItemOfRow(int row) const;

    bool m_bGroupChecks = false;
    bool m_bItemChecks = false;
    bool m_bColorBoxes = false;
    bool m_bDrawEnabled = true;
    bool m_bSortStyle = false;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void insertRow(int row, const QString& text, GROUPINFO* g);
    void toggleRow(int row);

    std::map<QByteArray, std::unique_ptr<GROUPINFO>> m_mapGroups;
    friend class GroupCheckDelegate;
};

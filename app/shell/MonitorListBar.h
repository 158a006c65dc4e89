#pragma once

#include <QDockWidget>

class CMessageLog;
class QTreeView;

// The docking message-log bar: one list column, newest line on top. It owns
// the log model and makes it the active one while it exists, so LogText
// reaches it from any thread.
class CMonitorListBar : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kListId = 1261;

    explicit CMonitorListBar(QWidget* parent = nullptr);
    ~CMonitorListBar() override;

    // GUI thread.
    void AddLine(const QString& text, bool isError);
    void DeleteAll();

    CMessageLog* log() const { return m_log; }
    QTreeView* list() const { return m_list; }

private:
    void repaintNow();

    CMessageLog* m_log;
    QTreeView* m_list;
};

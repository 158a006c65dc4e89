#pragma once

#include <QAbstractListModel>
#include <QString>

#include <deque>
#include <mutex>
#include <vector>

// Lines of the message-log bar, newest first, one column. The model lives on
// the GUI thread. Other threads never touch the lines: they append to a
// queue under a short lock of its own, and the GUI thread drains it, so a
// worker may log while it holds any other lock (the Modbus transaction lock
// included) without waiting for the GUI.
class CMessageLog : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { ErrorRole = Qt::UserRole + 1 };

    explicit CMessageLog(QObject* parent = nullptr);
    ~CMessageLog() override;

    // The log that LogText and LogStringId write to; null detaches. A log
    // detaches itself when it is destroyed.
    static void setActive(CMessageLog* log);
    static CMessageLog* active();
    // Detaches this log when it is the active one.
    void deactivate();

    // GUI thread only. AddLine keeps the list at its limit + 1 lines.
    void AddLine(const QString& text, bool isError);
    void DeleteAll();

    // Any thread. On the GUI thread the change is made at once, after what
    // other threads queued before it; elsewhere it is queued.
    void post(const QString& text, bool isError);
    void postClear();
    // GUI thread: applies the queued changes.
    void drain();

    int lineLimit() const { return m_nLineLimit; }
    int lineCount() const { return int(m_lines.size()); }
    QString line(int row) const { return m_lines.at(size_t(row)).text; }
    bool isErrorLine(int row) const { return m_lines.at(size_t(row)).error; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // Once for each error line added; the bar makes the warning sound.
    void errorLine();
    // After lines were added or removed, for an immediate repaint.
    void changed();

private:
    struct Line {
        QString text;
        bool error = false;
    };
    struct Pending {
        QString text;
        bool error = false;
        bool clear = false;
    };
    // Applied at once on the log's thread, queued from any other.
    void submit(Pending p);
    void enqueue(Pending p);
    void apply(const Pending& p);
    bool onOwnThread() const;

    int m_nLineLimit = 3000;
    std::deque<Line> m_lines;
    std::mutex m_queueMutex;
    std::vector<Pending> m_queue;
};

// Adds a line to the active message log; does nothing while none exists
// (before the main window is created and after it is destroyed). Any thread.
void LogText(const QString& text, bool isError = false);
// The same with the text of a string-table id; an unknown id adds an empty line.
void LogStringId(int stringId, bool isError = false);
// Removes every line of the active log.
void ClearLog();

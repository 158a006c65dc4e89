#pragma once

#include <QMainWindow>

class CMonitorListBar;
class QMdiArea;

// The main window: for now its view area and the message-log bar.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    CMonitorListBar* m_wndMonitorBar;

private:
    QMdiArea* m_mdiArea;
};

// The program's main window; null before it is created and after it is destroyed.
CMainFrame* GetMainFrame();

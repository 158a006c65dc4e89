#include "app/MainFrame.h"

#include "app/KVZSetApp.h"
#include "app/MonitorListBar.h"

#include <QMdiArea>

namespace {
CMainFrame* g_mainFrame = nullptr;
}

CMainFrame* GetMainFrame()
{
    return g_mainFrame;
}

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent), m_wndMonitorBar(new CMonitorListBar(this)), m_mdiArea(new QMdiArea(this))
{
    setWindowTitle(QStringLiteral("KVZSet"));
    setCentralWidget(m_mdiArea);
    setDockOptions(dockOptions() | QMainWindow::AllowNestedDocks);
    addDockWidget(Qt::BottomDockWidgetArea, m_wndMonitorBar);

    // Size from the screen: 1100 wide when it fits, else 200 less than the
    // screen; 200 less than the screen high; never below 1024 x 768.
    setMinimumSize(1024, 768);
    if (const CKVZSetApp* app = appInstance(); app && app->m_nScreenWidth > 0) {
        const int w = app->m_nScreenWidth > 1100 ? 1100 : app->m_nScreenWidth - 200;
        resize(w, app->m_nScreenHeight - 200);
    }
    if (!g_mainFrame)
        g_mainFrame = this;
}

CMainFrame::~CMainFrame()
{
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

/*
 * Shows the message log in a dock window: a flat, read-only tree view displays the log model
 * directly, so a line added here goes into the model's post and reaches the view as a change of
 * the model. The constructor makes the model the active log as its last step, and the destructor
 * deactivates it while the view still exists.
 */
#include "app/shell/MonitorListBar.h"

#include "appcore/MessageLog.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeView>

CMonitorListBar::CMonitorListBar(QWidget* parent)
    : QDockWidget(QStringLiteral("Monitor Bar"), parent),
      m_log(new CMessageLog(this)),
      m_list(new QTreeView(this))
{
    setObjectName(QStringLiteral("MonitorBar"));
    setAllowedAreas(Qt::AllDockWidgetAreas);

    m_list->setObjectName(QStringLiteral("MonitorList"));
    m_list->setProperty("controlId", kListId);
    m_list->setModel(m_log);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setItemsExpandable(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFrameShape(QFrame::StyledPanel);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The column exists only once the model is set, so its width has to follow setModel; without
    // stretching it keeps these 700 pixels however wide the dock is.
    m_list->setColumnWidth(0, 700);
    setWidget(m_list);

    connect(m_log, &CMessageLog::errorLine, this, [] { QApplication::beep(); });
    connect(m_log, &CMessageLog::changed, this, &CMonitorListBar::repaintNow);
    // Comes last, so that the view and both connections are in place before the active log takes
    // lines.
    CMessageLog::setActive(m_log);
}

CMonitorListBar::~CMonitorListBar()
{
    // Stop taking lines before the list goes.
    m_log->deactivate();
}

void CMonitorListBar::AddLine(const QString& text, bool isError)
{
    m_log->post(text, isError);
}

void CMonitorListBar::DeleteAll()
{
    m_log->postClear();
}

void CMonitorListBar::repaintNow()
{
    // Lines logged during a long exchange on the GUI thread show at once.
    if (m_list->isVisible())
        m_list->viewport()->repaint();
}

/*
 * Builds the main window around commands known by id. OnCreate() makes the actions and places them
 * in the toolbar and the menus; OnCreateClient() makes the two views and gives the ids their
 * handlers. A triggered action passes its id to OnCommand(), which runs the handler that
 * m_handlers holds at that moment. UpdateCommandUI(), called by a timer and when a record opens,
 * derives enabling and the play check marks from the handlers and the view. The step combo box
 * bypasses this path and calls the view directly. An About box and a revision list read from a
 * text file follow at the end.
 */
#include "ondrix/ui/MainFrm.h"

#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "ondrix/ui/MeterView.h"
#include "ondrix/ui/OndrixDoc.h"
#include "ondrix/ui/OndrixView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int StepComboWidth = 120;  // narrow enough for the toolbar to fit 1280 pixels
// The combo items are made from this table in order, so an index here is also an item index;
// SelectStep() relies on that.
const int kSteps[] = {1, 2, 4, 8, 16, 32, 64};

// An entry with a null text gets no action from the table: that holds for the separators and for
// the step combo box, which is a widget of its own.
struct Button {
    int id;
    const char* label;  // on the toolbar
    const char* text;   // in the menu and the tool tip
};

// Toolbar 128 in order; id 0 is a separator.
const Button kToolbar[] = {
    {ID_FILE_OPEN, "Open", "Open"},
    {0, nullptr, nullptr},
    {ID_GRAPH, "Graph", "Graph"},
    {ID_HARMONIC, "Harmonic", "Harmonic"},
    {ID_ANALYSIS_87, "87", "87 Analysis"},
    {ID_BUTTON_32803, " ", " "},
    {0, nullptr, nullptr},
    {ID_MOVE_FIRST, "|<", "First"},
    {ID_MOVE_DOUBLE_LEFT, "<<", "Double Left"},
    {ID_MOVE_LEFT, "<", "Left"},
    {ID_MOVE_RIGHT, ">", "Right"},
    {ID_MOVE_DOUBLE_RIGHT, ">>", "Double Right"},
    {ID_MOVE_END, ">|", "End"},
    {0, nullptr, nullptr},
    {ID_ZOOM_IN, "Zoom In", "Zoom In"},
    {ID_ZOOM_OUT, "Zoom Out", "Zoom Out"},
    {ID_ZOOM_ALL, "Zoom All", "Zoom All"},
    {0, nullptr, nullptr},
    {ID_REVERSE_PLAY, "<<Play", "Reverse Play"},
    {ID_REVERSE_STEP, "<Step", "Reverse Step"},
    {ID_NEXT_STEP, "Step>", "Next Step"},
    {ID_NEXT_PLAY, "Play>>", "Next Play"},
    {ID_STEP_COMBO, nullptr, nullptr},
    {ID_PREFERENCE_BUTTON, "Preference", "Preference"},
    {ID_SIGNAL_DROPDOWN, "Signal", "Signal"},
    {0, nullptr, nullptr},
    {ID_APP_ABOUT, "About", "About"},
};

} // namespace

CMainFrame::CMainFrame(COndrixDoc* doc) : m_pDoc(doc)
{
    setWindowTitle(QStringLiteral("Ondrix"));
    // OnCreate() must come first: OnCreateClient() writes to the status pane and looks up actions
    // that are made there.
    OnCreate();
    OnCreateClient();
    // The enabling follows the record the way the framework's idle updates did.
    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, &CMainFrame::UpdateCommandUI);
    idle->start(250);
    // The timer fires for the first time after 250 ms; this call sets the right state before that.
    UpdateCommandUI();
}

CMainFrame::~CMainFrame() = default;

// Gives null for an id without an action. The calls in this class use the result unchecked, so an
// id placed in a menu or the toolbar must have been through make() before.
QAction* CMainFrame::action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

void CMainFrame::OnCreate()
{
    // Every command of menu and toolbar runs through its handler; those
    // without one stay disabled until the view provides them.
    auto make = [this](int id, const QString& text) {
        auto* a = new QAction(text, this);
        a->setData(id);
        a->setEnabled(false);
        // The action keeps just its id, and the handler is looked up when it is triggered.
        // Handlers can therefore be set or replaced long after the action was made.
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_actions[id] = a;
        return a;
    };
    for (const Button& b : kToolbar)
        if (b.id && b.text) {
            QAction* a = make(b.id, QString::fromUtf8(b.text));
            // A text-only toolbar button shows the icon text, a menu shows the text: the same
            // action reads "87" on the toolbar and "87 Analysis" in the menu.
            a->setIconText(QString::fromUtf8(b.label));
            a->setToolTip(QString::fromUtf8(b.text));
            a->setStatusTip(QString::fromUtf8(b.text));
        }
    make(ID_FILE_SAVE_EXCEL, QStringLiteral("Save As(&A) Excel..."));
    make(ID_APP_EXIT, QStringLiteral("Exit(&X)"));
    // Print is on the standard accelerator only, as the menu has no item for it.
    QAction* print = make(ID_FILE_PRINT, QStringLiteral("Print"));
    print->setShortcut(QKeySequence::Print);
    // A shortcut works only if its action belongs to a widget. This one is in no menu or toolbar,
    // so the window itself has to hold it.
    addAction(print);
    make(ID_SORT_ONE_SIGNAL, QStringLiteral("One Signal"));
    make(ID_SORT_GROUP_SIGNAL, QStringLiteral("Group Signal"));
    make(ID_PREFERENCE, QStringLiteral("Preference"));
    make(ID_REVISION_HISTORY, QStringLiteral("Revision History"));
    make(ID_MENU_ONE_SIGNAL, QStringLiteral("One signal for diagram"));
    make(ID_MENU_GROUP_SIGNAL, QStringLiteral("Group signal for diagram"));

    // Closing needs no view, so this handler is set here and not in the table of OnCreateClient().
    // It goes through closeEvent(), which saves the preferences.
    SetCommandHandler(ID_APP_EXIT, [this] { close(); });

    // Toolbar 128.
    m_wndToolBar = addToolBar(QStringLiteral("Toolbar"));
    m_wndToolBar->setObjectName(QStringLiteral("toolbar128"));
    m_wndToolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const Button& b : kToolbar) {
        if (b.id == 0) {
            m_wndToolBar->addSeparator();
        } else if (b.id == ID_STEP_COMBO) {
            m_wndStepCombo = new QComboBox(m_wndToolBar);
            m_wndStepCombo->setObjectName(QStringLiteral("stepCombo"));
            m_wndStepCombo->setFixedWidth(StepComboWidth);
            m_wndStepCombo->setMaxVisibleItems(10);
            for (int s : kSteps)
                m_wndStepCombo->addItem(s == 1 ? QStringLiteral("1 sample") : QStringLiteral("%1 samples").arg(s));
            m_wndStepCombo->setCurrentIndex(0);
            // The activated signal is sent for a choice by the user, not for setCurrentIndex().
            // SelectStep() can thus move the combo box without calling back into the view.
            connect(m_wndStepCombo, &QComboBox::activated, this, &CMainFrame::OnStepComboChanged);
            m_wndToolBar->addWidget(m_wndStepCombo);
        } else if (b.id == ID_SIGNAL_DROPDOWN) {
            m_menuSignal = new QMenu(this);
            m_menuSignal->addAction(action(ID_MENU_ONE_SIGNAL));
            m_menuSignal->addAction(action(ID_MENU_GROUP_SIGNAL));
            m_signalButton = new QToolButton(m_wndToolBar);
            // The button takes its text and enabling from this action. With InstantPopup a click
            // opens the menu and does not trigger the action, so ID_SIGNAL_DROPDOWN needs no
            // handler.
            m_signalButton->setDefaultAction(action(ID_SIGNAL_DROPDOWN));
            m_signalButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
            // The menu drops at the button's lower left; a choice runs its command.
            m_signalButton->setPopupMode(QToolButton::InstantPopup);
            m_signalButton->setMenu(m_menuSignal);
            m_wndToolBar->addWidget(m_signalButton);
        } else {
            m_wndToolBar->addAction(action(b.id));
        }
    }

    // Menu 128.
    QMenu* file = menuBar()->addMenu(QStringLiteral("File(&F)"));
    // The new text appears in the menu only; the toolbar button keeps "Open", because the icon
    // text was set explicitly.
    action(ID_FILE_OPEN)->setText(QStringLiteral("Open(&O)..."));
    action(ID_FILE_OPEN)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    file->addAction(action(ID_FILE_OPEN));
    file->addAction(action(ID_FILE_SAVE_EXCEL));
    file->addSeparator();
    file->addAction(action(ID_APP_EXIT));
    QMenu* option = menuBar()->addMenu(QStringLiteral("Option(&O)"));
    option->addAction(action(ID_GRAPH));
    option->addAction(action(ID_HARMONIC));
    QMenu* move = option->addMenu(QStringLiteral("Move"));
    for (int id : {ID_MOVE_FIRST, ID_MOVE_DOUBLE_LEFT, ID_MOVE_LEFT, ID_MOVE_RIGHT, ID_MOVE_DOUBLE_RIGHT, ID_MOVE_END})
        move->addAction(action(id));
    QMenu* zoom = option->addMenu(QStringLiteral("Zoom"));
    for (int id : {ID_ZOOM_IN, ID_ZOOM_OUT, ID_ZOOM_ALL})
        zoom->addAction(action(id));
    QMenu* step = option->addMenu(QStringLiteral("Step"));
    for (int id : {ID_NEXT_PLAY, ID_NEXT_STEP, ID_REVERSE_STEP, ID_REVERSE_PLAY})
        step->addAction(action(id));
    QMenu* sort = option->addMenu(QStringLiteral("Sort"));
    sort->addAction(action(ID_SORT_ONE_SIGNAL));
    sort->addAction(action(ID_SORT_GROUP_SIGNAL));
    option->addAction(action(ID_PREFERENCE));
    option->addAction(action(ID_ANALYSIS_87));
    QMenu* help = menuBar()->addMenu(QStringLiteral("Help(&H)"));
    // About has a second action because its menu text differs from the toolbar's. It is not in
    // m_actions, so UpdateCommandUI() copies the enabling to it separately.
    m_aboutItem = new QAction(QStringLiteral("About Ondrix(&A)..."), this);
    m_aboutItem->setData(int(ID_APP_ABOUT));
    connect(m_aboutItem, &QAction::triggered, this, [this] { OnCommand(ID_APP_ABOUT); });
    help->addAction(m_aboutItem);
    help->addAction(action(ID_REVISION_HISTORY));

    // Status bar: the message pane and the record pane 131.
    m_wndStatusPane = new QLabel(ui::str(txt::FileNotLoading).leftJustified(124, u' '), this);
    m_wndStatusPane->setObjectName(QStringLiteral("pane131"));
    statusBar()->addPermanentWidget(m_wndStatusPane);
}

void CMainFrame::OnCreateClient()
{
    m_wndSplitter = new QSplitter(Qt::Horizontal, this);
    m_pView = new COndrixView(m_pDoc, m_wndSplitter);
    m_pMeterView = new CMeterView(m_pDoc, m_wndSplitter);
    m_wndSplitter->addWidget(m_pView);
    m_wndSplitter->addWidget(m_pMeterView);
    // Extra width goes to the waveform view; the meter view keeps its size and is limited to 420
    // pixels below.
    m_wndSplitter->setStretchFactor(0, 1);
    m_wndSplitter->setStretchFactor(1, 0);
    m_pMeterView->setMaximumWidth(420);
    m_wndSplitter->setSizes({880, 340});
    setCentralWidget(m_wndSplitter);
    connect(m_pView, &COndrixView::documentUpdated, m_pMeterView, &CMeterView::OnUpdate);
    // The line is copied once by hand, since a signal sent before the connection on the next
    // statement would not reach the pane.
    m_wndStatusPane->setText(m_pView->m_strRecordLine);
    connect(m_pView, &COndrixView::statusTextChanged, m_wndStatusPane, &QLabel::setText);
    connect(m_pView, &COndrixView::recordOpened, this, [this](const QString& name) {
        setWindowTitle(QStringLiteral("%1 - Ondrix").arg(name));
        // The step comes from the preferences of the document, so the combo box must be set again
        // for each record opened. The update after it saves waiting for the timer.
        SelectStep(m_pDoc->m_prefs.m_nStep);
        UpdateCommandUI();
    });
    // Fills the meter view once; later refreshes come through documentUpdated, connected above.
    m_pMeterView->OnInitialUpdate();

    // The handlers outlive this function, so they capture a copy of the pointer and no reference
    // to a local.
    COndrixView* v = m_pView;
    using ondrix::nav::Move;
    // Several ids may share one method: the Sort menu and the Signal drop-down have ids of their
    // own but run the same two view methods. Zoom All is handled as a move, Move::All.
    const std::pair<int, std::function<void()>> handlers[] = {
        {ID_FILE_OPEN, [v] { v->OnFileOpen(); }},
        {ID_FILE_SAVE_EXCEL, [v] { v->OnExportCsv(); }},
        {ID_FILE_PRINT, [v] { v->OnFilePrint(); }},
        {ID_GRAPH, [v] { v->OnGraph(); }},
        {ID_HARMONIC, [v] { v->OnHarmonic(); }},
        {ID_MOVE_FIRST, [v] { v->OnMove(Move::First); }},
        {ID_MOVE_DOUBLE_LEFT, [v] { v->OnMove(Move::DoubleLeft); }},
        {ID_MOVE_LEFT, [v] { v->OnMove(Move::Left); }},
        {ID_MOVE_RIGHT, [v] { v->OnMove(Move::Right); }},
        {ID_MOVE_DOUBLE_RIGHT, [v] { v->OnMove(Move::DoubleRight); }},
        {ID_MOVE_END, [v] { v->OnMove(Move::End); }},
        {ID_ZOOM_IN, [v] { v->OnZoomIn(); }},
        {ID_ZOOM_OUT, [v] { v->OnZoomOut(); }},
        {ID_ZOOM_ALL, [v] { v->OnMove(Move::All); }},
        {ID_NEXT_PLAY, [v] { v->OnNextPlay(); }},
        {ID_NEXT_STEP, [v] { v->OnNextStep(); }},
        {ID_REVERSE_STEP, [v] { v->OnReverseStep(); }},
        {ID_REVERSE_PLAY, [v] { v->OnReversePlay(); }},
        {ID_SORT_ONE_SIGNAL, [v] { v->OnSortOneSignal(); }},
        {ID_SORT_GROUP_SIGNAL, [v] { v->OnSortGroupSignal(); }},
        {ID_MENU_ONE_SIGNAL, [v] { v->OnSortOneSignal(); }},
        {ID_MENU_GROUP_SIGNAL, [v] { v->OnSortGroupSignal(); }},
        {ID_PREFERENCE, [v] { v->OnPreference(); }},
        {ID_PREFERENCE_BUTTON, [v] { v->OnPreferenceButton(); }},
        {ID_ANALYSIS_87, [v] { v->On87Analysis(); }},
    };
    for (const auto& [id, run] : handlers)
        SetCommandHandler(id, run);
    // A click on a checkable action flips its mark before the handler runs. UpdateCommandUI() then
    // sets the mark from the cursors, so it shows whether play is really running.
    action(ID_NEXT_PLAY)->setCheckable(true);
    action(ID_REVERSE_PLAY)->setCheckable(true);
}

bool CMainFrame::OnCommand(int id)
{
    const auto it = m_handlers.find(id);
    if (it == m_handlers.end())
        return false;
    const std::function<void()> run = it->second;  // the handler may replace itself
    run();
    return true;
}

// The handler must hold something callable: HasCommandHandler() checks only that an entry exists,
// and running an empty function throws.
void CMainFrame::SetCommandHandler(int id, std::function<void()> handler)
{
    m_handlers[id] = std::move(handler);
}

bool CMainFrame::HasCommandHandler(int id) const
{
    return m_handlers.count(id) != 0;
}

bool CMainFrame::IsCommandEnabled(int id, bool recordShown) const
{
    // The drop-down runs nothing itself: it offers the two display modes.
    const bool runnable = id == ID_SIGNAL_DROPDOWN
                              ? HasCommandHandler(ID_MENU_ONE_SIGNAL) || HasCommandHandler(ID_MENU_GROUP_SIGNAL)
                              : HasCommandHandler(id);
    // This test comes before the switch, so even the commands that need no record, such as About,
    // stay disabled until they have a handler.
    if (!runnable)
        return false;
    // Commands that act on a record are enabled while one is shown.
    switch (id) {
    case ID_FILE_OPEN:
    case ID_APP_EXIT:
    case ID_APP_ABOUT:
    case ID_REVISION_HISTORY:
        return true;
    default:
        // A new command lands here unless it is listed above: Save As Excel, for example, has a
        // handler from the start but is enabled only with a record shown.
        return recordShown;
    }
}

void CMainFrame::UpdateCommandUI()
{
    // Without a view no record counts as shown, so this can also run before OnCreateClient() has
    // made one.
    const bool shown = m_pView && m_pView->IsRecordShown();
    if (m_pView) {
        const ondrix::nav::CursorState& cursors = m_pView->cursors();
        // If the cursors report both directions at once, neither mark is set. setChecked() does
        // not send triggered, so no play command starts from here.
        action(ID_NEXT_PLAY)->setChecked(cursors.PlayingNext() && !cursors.PlayingReverse());
        action(ID_REVERSE_PLAY)->setChecked(cursors.PlayingReverse() && !cursors.PlayingNext());
    }
    for (const auto& [id, a] : m_actions)
        a->setEnabled(IsCommandEnabled(id, shown));
    m_aboutItem->setEnabled(action(ID_APP_ABOUT)->isEnabled());
    if (m_signalButton)
        m_signalButton->setEnabled(action(ID_SIGNAL_DROPDOWN)->isEnabled());
    // The combo box has no action in m_actions, so the loop above does not reach it.
    if (m_wndStepCombo)
        m_wndStepCombo->setEnabled(shown);
}

QString CMainFrame::statusPaneText() const
{
    return m_wndStatusPane->text();
}

void CMainFrame::SelectStep(int step)
{
    if (!m_wndStepCombo)
        return;
    // A step that is not in the table leaves the index at 0, "1 sample"; a step of 16 is found at
    // index 4.
    int index = 0;
    for (int i = 0; i < int(std::size(kSteps)); ++i)
        if (kSteps[i] == step)
            index = i;
    m_wndStepCombo->setCurrentIndex(index);
}

void CMainFrame::OnStepComboChanged(int index)
{
    if (index < 0 || !m_pView)
        return;
    QString text = m_wndStepCombo->itemText(index);
    // The plural has to go first. Taking " sample" out of "16 samples" would leave "16s", which
    // toInt() turns into 0; in this order the result is 16.
    text.remove(QStringLiteral(" samples"));
    text.remove(QStringLiteral(" sample"));
    m_pView->SetStep(text.toInt());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Nothing to ask: the record's preferences are written as the program ends.
    if (m_pDoc->m_bRecordShown)
        m_pDoc->WritePreferences();
    // Accepting lets the window close; nothing here can refuse it.
    event->accept();
}

// ---------------------------------------------------------------------------

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Ondrix...."));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    row->addWidget(icon);
    row->addWidget(new QLabel(QStringLiteral("Ondrix Version 1.1.6"), this));
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

// Only builds the empty list and remembers the folder. The file is read by OnInitDialog(), which
// can report a failure to the caller as a constructor could not.
CRevisionHistoryDlg::CRevisionHistoryDlg(const QString& programFolder, QWidget* parent)
    : QDialog(parent), m_strFolder(programFolder)
{
    setWindowTitle(QStringLiteral("Revision History"));
    auto* layout = new QVBoxLayout(this);
    m_list = new QTableWidget(0, 1, this);
    m_list->setHorizontalHeaderLabels({QStringLiteral("Revision History")});
    m_list->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_list->setColumnWidth(0, 1024);
    // The one column is wider than the dialog: scrolled by items it could not be reached.
    m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    m_list->verticalHeader()->hide();
    layout->addWidget(m_list);
    auto* close = new QPushButton(QStringLiteral("CLOSE"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close);
    resize(700, 500);
}

bool CRevisionHistoryDlg::OnInitDialog()
{
    // Starting from no rows keeps a second call from adding the lines twice.
    m_list->setRowCount(0);
    const QString path = QDir(m_strFolder).filePath(QStringLiteral("Ondrix RevisionHistory.txt"));
    QFile f(path);
    if (!f.exists() || !f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ui::messageBox(path, ui::Icon::Warning);
        return false;
    }
    while (!f.atEnd()) {
        QByteArray line = f.readLine();
        // readLine() keeps the line feed, so a blank line arrives as "\n" and becomes an empty
        // row. A result without any bytes before the end of the file means that nothing more can
        // be read; the loop stops there, and the rows read so far stay.
        if (line.isEmpty() && !f.atEnd()) {
            ui::messageBox(QStringLiteral("Finished"), ui::Icon::Information);
            break;
        }
        // Text mode has already turned CR LF into a single line feed, so one character is enough
        // to remove. The last line may have none.
        if (line.endsWith('\n'))
            line.chop(1);
        const int row = m_list->rowCount();
        m_list->insertRow(row);
        // At most 255 bytes of a line are shown, counted before decoding: of a line of 300 bytes
        // the last 45 are left out.
        m_list->setItem(row, 0, new QTableWidgetItem(QString::fromLocal8Bit(line.left(255))));
    }
    // A line longer than the column widens it rather than being cut.
    m_list->resizeColumnToContents(0);
    // Fitting to the contents may also narrow the column; 1024 is the lower limit, so a fitted
    // width of 400 becomes 1024 and one of 1300 stays.
    m_list->setColumnWidth(0, std::max(m_list->columnWidth(0), 1024));
    return true;
}

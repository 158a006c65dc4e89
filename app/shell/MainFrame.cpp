/*
 * Builds the main window with its menus, tool bar, status bar and MDI area, and routes commands to
 * the object that handles them. Menu items and buttons, except the monitor bar's own toggle, end
 * in SendCommand, which uses a chain made of the active view, its document, this frame and the
 * application. A 200 ms timer asks the same router for each command's state and writes it to the
 * actions. In m_actions a command's action sits under its id and its tool bar button under the
 * negated id. Connecting is left to the application's controller, which reports back through hooks
 * installed here.
 */
#include "app/shell/MainFrame.h"

#include "controls/CommandActions.h"
#include "appcore/Connection.h"
#include "appcore/ConnectionController.h"
#include "appcore/KVZSetApp.h"
#include "appcore/MessageLog.h"
#include "doctemplate/ChildFrame.h"
#include "doctemplate/DocTemplate.h"
#include "framework/CommandIds.h"
#include "framework/CommandRules.h"
#include "framework/StringTable.h"
#include "app/shell/AppCommands.h"
#include "app/shell/AutoConnection.h"
#include "app/shell/FileCommands.h"
#include "app/shell/KVZSetDocument.h"
#include "app/shell/MonitorListBar.h"
#include "comm/Modem.h"
#include "comm/NetPort.h"
#include "common/TextIds.h"
#include "common/TimeText.h"
#include "common/UserMessages.h"
#include "model/Identification.h"
#include "monitor/RelayCommands.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QToolBar>
#include <QtEndian>

#include <algorithm>

namespace {

// The first frame made registers itself here and clears the pointer when it is destroyed. A
// further frame neither replaces it nor clears it, and GetMainFrame gives null while there is
// none.
CMainFrame* g_mainFrame = nullptr;

// The widest setting page with its range texts and units, beside the
// protection curve, fits this width; 1366 x 768 screens take it whole.
constexpr int kDefaultFrameWidth = 1280;
constexpr int kDefaultFrameHeight = 900;

// What the frame's enabling rules and toolbar read of the application.
fw::FrameState frameStateOf(const CKVZSetApp& app)
{
    // The state is copied afresh for each question, so the rules see the values of the moment and
    // need no access to the application.
    fw::FrameState s;
    s.connected = app.m_link.m_bConnected;
    s.useModem = app.Line().m_bUseModem;
    s.deviceCode = app.m_nDeviceCode;
    s.setupManagerLoggedIn = app.m_bSetupManagerLoggedIn;
    s.productionMode = app.m_bProductionMode;
    s.autoLanguage = app.m_bAutoLanguage;
    s.settingFileLoaded = app.m_bDocumentLoaded;
    s.documentCreated = app.m_bDocumentCreated;
    return s;
}

// Texts of the commands the frame shows: menu text, and the command string
// (status prompt, line break, tool tip), kept in the string table under the
// command's id.
struct CommandText {
    int id;
    const char* menu;
    ui::TextId prompt;
    QStyle::StandardPixmap icon;
};

// A menu text may carry its shortcut after a tab, which CreateMenus splits off. SP_CustomBase
// means "no icon" and is skipped by MakeAction. A command placed on the tool bar needs a row here:
// RestoreToolbarLayout drops ids it finds no text for.
const CommandText kCommandTexts[] = {
    {cmd::FileNew, "&New\tCtrl+N", txt::NewPrompt, QStyle::SP_FileIcon},
    {cmd::FileOpen, "&Open...\tCtrl+O", txt::OpenPrompt, QStyle::SP_DialogOpenButton},
    {cmd::FileSave, "&Save\tCtrl+S", txt::SavePrompt, QStyle::SP_DialogSaveButton},
    {57604, "Save &As...", txt::SaveAsPrompt, QStyle::SP_DialogSaveButton},
    {cmd::Report, "&Report...", txt::ReportPrompt, QStyle::SP_FileDialogDetailedView},
    {cmd::AppExit, "E&xit", txt::ExitPrompt, QStyle::SP_DialogCloseButton},
    {cmd::Connect, "&Connect", txt::ConnectPrompt, QStyle::SP_MediaPlay},
    {cmd::Disconnect, "&Disconnect", txt::DisconnectPrompt, QStyle::SP_MediaStop},
    {cmd::Read, "&Read", txt::ReadFromRelay, QStyle::SP_ArrowDown},
    {cmd::Write, "&Write", txt::WriteToRelay, QStyle::SP_ArrowUp},
    {cmd::CommOption, "Communication &Option...", txt::CommOptionPrompt, QStyle::SP_FileDialogInfoView},
    {cmd::SettingView, "&Setting", txt::SettingViewPrompt, QStyle::SP_FileDialogContentsView},
    {cmd::MonitorView, "&Monitoring", txt::MonitorViewPrompt, QStyle::SP_ComputerIcon},
    {cmd::EventView, "&Event", txt::EventViewPrompt, QStyle::SP_FileDialogListView},
    {cmd::FaultView, "&Fault", txt::FaultViewPrompt, QStyle::SP_MessageBoxWarning},
    {cmd::WaveformView, "&Waveform", txt::WaveformViewPrompt, QStyle::SP_MediaSeekForward},
    {cmd::DataLoggerView, "&DataLogger", txt::DataLoggerViewPrompt, QStyle::SP_DriveHDIcon},
    {cmd::CalibrationView, "Factory Setup(&VANTE)", txt::FactorySetupVantePrompt, QStyle::SP_DesktopIcon},
    {cmd::ProductionView, "&Factory Setup", txt::FactorySetupPrompt, QStyle::SP_DesktopIcon},
    {cmd::ProductionTovbView, "Factory Setup(&TOVB)", txt::FactorySetupTovbPrompt, QStyle::SP_DesktopIcon},
    {cmd::MonitorBar, "Monitor &Bar", txt::MonitorBarPrompt, QStyle::SP_CustomBase},
    {cmd::ClearLog, "&Monitoring Bar Clear All", txt::ClearLogPrompt, QStyle::SP_DialogResetButton},
    {cmd::Ondrix, "&Ondrix", txt::Ondrix, QStyle::SP_DirLinkIcon},
    {cmd::CopySetting, "Copy S&etting", txt::CopySettingPrompt, QStyle::SP_CustomBase},
    {cmd::LanguageEnglish, "&English", txt::English, QStyle::SP_CustomBase},
    {cmd::LanguageTurkish, "&Turkish", txt::Turkish, QStyle::SP_CustomBase},
    {cmd::AutoLanguage, "&Auto(Depend on Relay)", txt::AutoLanguagePrompt, QStyle::SP_CustomBase},
    {cmd::AppAbout, "&About KVZSet...", txt::AboutPrompt, QStyle::SP_MessageBoxQuestion},
    {cmd::RevisionHistory, "&Revision History", txt::RevisionHistoryPrompt, QStyle::SP_CustomBase},
    {cmd::FactorySetup, "&Factory Setup", txt::FactorySetupLoginPrompt, QStyle::SP_CustomBase},
};

const CommandText* commandText(int id)
{
    for (const CommandText& t : kCommandTexts) {
        if (t.id == id)
            return &t;
    }
    return nullptr;
}

// The command string in force; empty for a command the frame has no text for.
QString commandString(int id)
{
    const CommandText* t = commandText(id);
    return t ? ui::str(t->prompt) : QString();
}

QString promptOf(const QString& commandString)
{
    return commandString.section(u'\n', 0, 0);
}

// Takes what follows the first line break; a string without one serves whole as the tip. "Open a
// file\nOpen" would give "Open", and "English" gives "English".
QString tipOf(const QString& commandString)
{
    const qsizetype nl = commandString.indexOf(u'\n');
    return (nl < 0 ? commandString : commandString.mid(nl + 1)).trimmed();
}

// A button's label: the command's tool tip, or its menu text when the
// command string has no tip of its own.
QString buttonTextOf(int id, const QString& commandString)
{
    const CommandText* t = commandText(id);
    if (commandString.contains(u'\n') || !t)
        return tipOf(commandString);
    // Strips the menu text down to a label: "&Open...\tCtrl+O" loses the shortcut, then the
    // mnemonic mark, then the three dots, and ends as "Open".
    QString menu = QString::fromUtf8(t->menu).section(u'\t', 0, 0);
    menu.remove(u'&');
    if (menu.endsWith(QLatin1String("...")))
        menu.chop(3);
    return menu;
}

QPixmap paneIcon(int iconId)
{
    QColor colour(150, 150, 150);
    QString letter;
    switch (iconId) {
    case CMainFrame::kIconTcp:
        colour = QColor(30, 140, 60);
        letter = QStringLiteral("N");
        break;
    case CMainFrame::kIconSerial:
        colour = QColor(30, 140, 60);
        letter = QStringLiteral("S");
        break;
    case CMainFrame::kIconModem:
        colour = QColor(30, 140, 60);
        letter = QStringLiteral("M");
        break;
    default:
        colour = QColor(190, 40, 40);
        break;
    }
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(Qt::white);
    // Each connected line has a letter, so an empty one stands for disconnected, or for an unknown
    // id, and draws the cross instead.
    if (letter.isEmpty()) {
        p.setPen(QPen(Qt::white, 2));
        p.drawLine(QPointF(5, 5), QPointF(11, 11));
        p.drawLine(QPointF(11, 5), QPointF(5, 11));
    } else {
        QFont f = p.font();
        f.setPixelSize(10);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, letter);
    }
    return pm;
}

// The buttons from left to right, with -1 for a separator. The address combo has a place of its
// own among them, although it is a widget and not a button.
constexpr int kToolbarLayout[] = {
    cmd::FileOpen,     cmd::FileSave,     cmd::Report,         -1,
    cmd::CommOption,   cmd::Connect,      cmd::Disconnect,     -1,
    cmd::Read,         cmd::Write,        -1,                  cmd::MonitorView,
    cmd::SettingView,  -1,                cmd::EventView,      cmd::FaultView,
    cmd::WaveformView, cmd::DataLoggerView, cmd::AddressCombo, -1,
    cmd::ClearLog,     cmd::AppAbout,     -1,                  cmd::CalibrationView,
    cmd::ProductionView, cmd::ProductionTovbView, cmd::Ondrix,
};
// With two header words the stored form takes (2 + 27) * 4 = 116 bytes. ParseToolbarLayout accepts
// at most 8 + 4 * 64 = 264, so a layout of more than 64 entries would need that limit raised too.
static_assert(std::size(kToolbarLayout) == 27);

const char* const kToolbarTitle = "Standard";

} // namespace

CMainFrame* GetMainFrame()
{
    return g_mainFrame;
}

// Works out the start size and the minimum from the free area of the screen. An area of 1366 x 728
// gives 1280 x 688 with a minimum of 1024 x 688; 1920 x 1040 gives 1280 x 900 with a minimum of
// 1024 x 768. On 800 x 600 the width stays at 1024, wider than the screen, and the height becomes
// 560.
FrameSize DefaultFrameSize(const QSize& available)
{
    // What the window manager's title bar and borders take.
    constexpr int kFrameWidth = 16;
    constexpr int kFrameHeight = 40;
    // Never narrower than 1024; never lower than 768 unless the screen is.
    const int w = std::max(1024, std::min(kDefaultFrameWidth, available.width() - kFrameWidth));
    const int h = std::max(1, std::min(kDefaultFrameHeight, available.height() - kFrameHeight));
    return {QSize(w, h), QSize(1024, std::min(768, h))};
}

void CMainFrame::ApplyDefaultSize(const QSize& available)
{
    const FrameSize s = DefaultFrameSize(available);
    // The minimum goes first because resize is held to the minimum in force: a larger old one
    // would keep the window from shrinking to the new size.
    setMinimumSize(s.minimum);
    resize(s.size);
}

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent), m_wndMonitorBar(new CMonitorListBar(this)), m_mdiArea(new QMdiArea(this))
{
    m_strConnectionText = DisconnectedText();
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QStringLiteral("KVZSet"));
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(m_mdiArea);
    setDockOptions(dockOptions() | QMainWindow::AllowNestedDocks);

    // The menus come before the tool bar, which reuses the actions they put into m_actions, and
    // all three come before the first OnIdleUpdate, which writes to the panes and the combo.
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    addDockWidget(Qt::BottomDockWidgetArea, m_wndMonitorBar);
    RegisterCommands();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        ApplyDefaultSize(screen->availableGeometry().size());
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }

    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
    connect(&m_idleTimer, &QTimer::timeout, this, &CMainFrame::OnIdleUpdate);
    m_idleTimer.start(200);
    m_autoReadTimer.setInterval(kAutoReadIntervalMs);
    connect(&m_autoReadTimer, &QTimer::timeout, this, [this] { OnTimer(kAutoReadTimer); });

    if (CKVZSetApp* app = appInstance()) {
        // The application and its connection controller now hold lambdas that point to this frame,
        // so the destructor has to replace them with empty ones.
        app->SetFrameHooks({[this] { UpdateToolbarState(); }, [this] { ReloadResources(); }});
        InstallConnectionView(*app);
        if (CSDIMVDocTemplate* docTemplate = KVZSetDocTemplate())
            docTemplate->SetMdiArea(m_mdiArea);
    }
    // The chain is put together anew for each command, so it follows the active view. Without a
    // view the first two places are null, and the frame and the application remain.
    m_router.setChain([this] {
        CView* view = GetActiveView();
        return CommandRouter::chainOf(view, view ? view->GetDocument() : nullptr, this, appInstance());
    });
    SetConnectionIcon(kIconDisconnected);
    // Run once by hand, so that states, panes and recent files are right before the first timer
    // tick.
    OnIdleUpdate();
    if (!g_mainFrame)
        g_mainFrame = this;
}

CMainFrame::~CMainFrame()
{
    // The area's windows go after this body; their activation must not reach
    // a frame that is half destroyed.
    m_mdiArea->disconnect(this);
    m_idleTimer.stop();
    m_autoReadTimer.stop();
    // Escape and hang up without log lines; only an open line can hear it.
    if (CKVZSetApp* app = appInstance()) {
        if (app->Line().m_bUseModem && app->m_link.IsSerialOpen())
            HangUpModem(true);
        // The hooks are emptied after the hang-up, so the controller still has its modem wait
        // while that runs; afterwards nothing can call back into the destroyed frame.
        app->SetFrameHooks({});
        app->Connection().SetView({});
        app->Connection().SetModemSleep({});
    }
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

// ------------------------------------------------------------- creation

QAction* CMainFrame::MakeAction(int id, const QString& text, const QString& tip)
{
    // Makes the action of a command and enters it under its id. A second insert with the same id
    // would replace the entry and cut the older action off from the idle update, so callers that
    // may meet an id twice look in m_actions first.
    auto* a = new QAction(text, this);
    a->setObjectName(QStringLiteral("cmd%1").arg(id));
    a->setData(id);
    if (!tip.isEmpty())
        a->setToolTip(tip);
    if (const CommandText* t = commandText(id); t && t->icon != QStyle::SP_CustomBase)
        a->setIcon(style()->standardIcon(t->icon));
    connect(a, &QAction::triggered, this, [this, id] { SendCommand(id); });
    m_actions.insert(id, a);
    return a;
}

void CMainFrame::CreateMenus()
{
    const auto add = [this](QMenu* menu, int id) {
        const CommandText* t = commandText(id);
        QString text = QString::fromUtf8(t ? t->menu : "");
        QKeySequence keys;
        // "&New\tCtrl+N" is split into the text "&New" and the shortcut Ctrl+N. The shortcut then
        // belongs to the action itself and survives a change of the text.
        if (const qsizetype tab = text.indexOf(u'\t'); tab >= 0) {
            keys = QKeySequence(text.mid(tab + 1));
            text = text.left(tab);
        }
        const QString cs = commandString(id);
        QAction* a = m_actions.value(id);
        if (!a)
            a = MakeAction(id, text, tipOf(cs));
        a->setStatusTip(promptOf(cs));
        if (!keys.isEmpty())
            a->setShortcut(keys);
        menu->addAction(a);
        // Lists the items whose texts LoadMenu changes with the language. The recent files are not
        // entered, since their texts come from paths.
        m_menuItems.push_back(id);
        return a;
    };
    // A popup's name keys its text in a language file.
    const auto popup = [this](QMenu* parent, const char* key, const char* text) {
        QMenu* m = parent ? parent->addMenu(QString::fromUtf8(text)) : menuBar()->addMenu(QString::fromUtf8(text));
        m->setObjectName(QStringLiteral("menu") + QLatin1String(key));
        m->setProperty("menuKey", QString::fromLatin1(key));
        // LoadMenu overwrites the title, so the built-in one is kept for a language that has no
        // text for this menu.
        m->setProperty("ownText", m->title());
        return m;
    };
    QMenu* file = popup(nullptr, "File", "&File");
    for (int id : {cmd::FileNew, cmd::FileOpen, cmd::FileSave, 57604})
        add(file, id);
    file->addSeparator();
    add(file, cmd::Report);
    file->addSeparator();
    // The recent files; with none, the first entry stands disabled as
    // "Recent File".
    for (int i = 0; i < CRecentFileList::kDefaultSize; ++i) {
        QAction* a = MakeAction(cmd::FileMruFirst + i, QString(), QString());
        a->setStatusTip(ui::str(txt::RecentFilePrompt));
        file->addAction(a);
    }
    // The list is brought up to date just before the menu opens, so a file opened since the last
    // tick is there.
    connect(file, &QMenu::aboutToShow, this, &CMainFrame::UpdateRecentFileMenu);
    file->addSeparator();
    add(file, cmd::AppExit);

    QMenu* comm = popup(nullptr, "Communication", "&Communication");
    add(comm, cmd::Connect);
    add(comm, cmd::Disconnect);
    comm->addSeparator();
    add(comm, cmd::Read);
    add(comm, cmd::Write);
    comm->addSeparator();
    add(comm, cmd::CommOption);

    QMenu* view = popup(nullptr, "View", "&View");
    for (int id : {cmd::SettingView, cmd::MonitorView, cmd::EventView, cmd::FaultView, cmd::WaveformView,
                   cmd::DataLoggerView})
        add(view, id);
    view->addSeparator();
    // This is the dock window's own action, which shows and hides the bar and keeps its check mark
    // by itself. It does not go through SendCommand, and OnIdleUpdate leaves it alone.
    QAction* bar = m_wndMonitorBar->toggleViewAction();
    bar->setText(QStringLiteral("Monitor &Bar"));
    bar->setObjectName(QStringLiteral("cmd%1").arg(cmd::MonitorBar));
    m_actions.insert(cmd::MonitorBar, bar);
    view->addAction(bar);
    m_menuItems.push_back(cmd::MonitorBar);
    add(view, cmd::ClearLog);
    view->addSeparator();
    add(view, cmd::Ondrix);

    QMenu* tools = popup(nullptr, "Setting", "&Setting");
    add(tools, cmd::CopySetting);

    QMenu* language = popup(nullptr, "Language", "&Language");
    for (int id : {cmd::LanguageEnglish, cmd::LanguageTurkish, cmd::AutoLanguage})
        add(language, id);

    QMenu* help = popup(nullptr, "Help", "&Help");
    add(help, cmd::AppAbout);
    add(help, cmd::RevisionHistory);
    QMenu* security = popup(help, "Security", "&Security");
    add(security, cmd::FactorySetup);

    // Opening a menu refreshes the command states at once, so its items are not shown as they were
    // up to 200 ms ago.
    for (QMenu* m : {file, comm, view, tools, language, help, security})
        connect(m, &QMenu::aboutToShow, this, &CMainFrame::OnIdleUpdate);
}

void CMainFrame::LoadMenu()
{
    // The search goes down through nested menus, so Security inside Help is found as well. A menu
    // without a key was not made by CreateMenus' popup helper and keeps its title.
    for (QMenu* m : menuBar()->findChildren<QMenu*>()) {
        const QString key = m->property("menuKey").toString();
        if (key.isEmpty())
            continue;
        const QString text = fw::menuText(key);
        m->setTitle(text.isEmpty() ? m->property("ownText").toString() : text.section(u'\t', 0, 0));
    }
    for (int id : m_menuItems) {
        QAction* a = m_actions.value(id);
        const CommandText* t = commandText(id);
        if (!a || !t)
            continue;
        const QString text = fw::menuText(QString::number(id));
        // A text missing from the language falls back to the built-in one. Whatever follows a tab
        // is cut off, because the shortcut is already set on the action.
        a->setText((text.isEmpty() ? QString::fromUtf8(t->menu) : text).section(u'\t', 0, 0));
        if (id == cmd::MonitorBar)
            continue;
        const QString cs = commandString(id);
        a->setStatusTip(promptOf(cs));
        a->setToolTip(tipOf(cs));
    }
}

void CMainFrame::CreateToolBar()
{
    m_wndToolBar = new QToolBar(this);
    m_wndToolBar->setObjectName(QStringLiteral("StandardToolBar"));
    m_wndToolBar->setMovable(true);
    m_wndToolBar->setFloatable(true);
    m_wndToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_wndToolBar->setIconSize(QSize(20, 20));
    m_fontToolbar = QFont(QStringLiteral("Tahoma"));
    m_fontToolbar.setPointSize(9);
    m_wndToolBar->setFont(m_fontToolbar);

    m_pAddressCombo = new QComboBox(m_wndToolBar);
    m_pAddressCombo->setObjectName(QStringLiteral("AddressCombo"));
    m_pAddressCombo->setProperty("commandId", cmd::AddressCombo);
    m_pAddressCombo->addItems(fw::unitAddressItems());
    m_pAddressCombo->setFixedWidth(110);
    m_pAddressCombo->setMaxVisibleItems(8);
    if (const CKVZSetApp* app = appInstance())
        m_pAddressCombo->setCurrentIndex(fw::indexOfUnitAddress(app->m_link.m_nUnitAddress));
    // A confirmed choice is the combo's command, routed like a menu choice.
    connect(m_pAddressCombo, &QComboBox::activated, this, [this] { SendCommand(cmd::AddressCombo); });

    // The title is set before the layout is written: WriteDefaultToolbarLayout compares it with
    // kToolbarTitle, builds the settings key from it, and does nothing when it differs.
    m_wndToolBar->setWindowTitle(QString::fromLatin1(kToolbarTitle));
    WriteDefaultToolbarLayout();
    RestoreToolbarLayout();
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);
}

QByteArray CMainFrame::DefaultToolbarLayout()
{
    QByteArray bytes;
    // Each word is written as four bytes, lowest first, whatever the machine's own order; the
    // separator -1 becomes FF FF FF FF. ParseToolbarLayout reads them back the same way.
    const auto put = [&bytes](std::int32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    };
    put(0);
    put(1);
    for (int id : kToolbarLayout)
        put(id);
    return bytes;
}

std::vector<int> CMainFrame::ParseToolbarLayout(const QByteArray& layout)
{
    // Two header words, then at most one entry per known button; anything
    // else (a short, long or foreign value) is not a layout.
    std::vector<int> ids;
    // 116 bytes pass and give 27 ids; 10 bytes fail as no multiple of 4. Exactly 8 bytes pass but
    // hold no entry, and the caller treats the empty result as no layout. The values of the two
    // header words are not checked.
    if (layout.size() < 8 || layout.size() % 4 != 0 || layout.size() > 8 + 4 * 64)
        return ids;
    for (qsizetype at = 8; at < layout.size(); at += 4)
        ids.push_back(qFromLittleEndian<std::int32_t>(layout.constData() + at));
    return ids;
}

void CMainFrame::WriteDefaultToolbarLayout()
{
    const QString title = m_wndToolBar ? m_wndToolBar->windowTitle() : QString();
    if (title != QLatin1String(kToolbarTitle))
        return;
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(CKVZSetApp::kProfileOrganization),
                QString::fromLatin1(CKVZSetApp::kProfileApplication));
    s.setValue(QStringLiteral("Settings/") + title, DefaultToolbarLayout());
}

void CMainFrame::RestoreToolbarLayout()
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(CKVZSetApp::kProfileOrganization),
                QString::fromLatin1(CKVZSetApp::kProfileApplication));
    std::vector<int> ids = ParseToolbarLayout(s.value(QStringLiteral("Settings/") + kToolbarTitle).toByteArray());
    // A missing or malformed value leaves no ids, and the built-in layout is used instead.
    if (ids.empty())
        ids.assign(std::begin(kToolbarLayout), std::end(kToolbarLayout));
    // Starting with true drops separators at the front, and each run of them shrinks to one: -1,
    // -1, A, -1, -1, B becomes A, separator, B.
    bool lastWasSeparator = true;
    for (int id : ids) {
        if (id == -1) {
            if (!lastWasSeparator)
                m_wndToolBar->addSeparator();
            lastWasSeparator = true;
            continue;
        }
        if (id == cmd::AddressCombo) {
            // There is only one combo widget, so a layout that names it twice still adds it once.
            if (!m_addressAction)
                m_addressAction = m_wndToolBar->addWidget(m_pAddressCombo);
            lastWasSeparator = false;
            continue;
        }
        // Unknown ids and repeated buttons of a stored layout are dropped.
        if (id <= 0 || !commandText(id) || m_actions.contains(-id))
            continue;
        const QString cs = commandString(id);
        // The factory view commands are in no menu, so their action is first made here. It is
        // shown nowhere itself, but gives OnIdleUpdate a positive id to ask about, and the button
        // copies the answer.
        QAction* a = m_actions.value(id);
        if (!a)
            a = MakeAction(id, tipOf(cs), tipOf(cs));
        // The button is an action of its own beside the menu's: it has a shorter label, and
        // UpdateToolbarState can hide it without hiding the menu item.
        QAction* button = new QAction(a->icon(), buttonTextOf(id, cs), this);
        button->setObjectName(QStringLiteral("button%1").arg(id));
        button->setToolTip(tipOf(cs));
        button->setStatusTip(promptOf(cs));
        connect(button, &QAction::triggered, this, [this, id] { SendCommand(id); });
        m_wndToolBar->addAction(button);
        m_actions.insert(-id, button);  // the button of id, updated with it
        lastWasSeparator = false;
    }
}

void CMainFrame::SetToolbarTexts()
{
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        // Only the negated keys are buttons; the texts of the menu actions are LoadMenu's part.
        if (it.key() >= 0)
            continue;
        const int id = -it.key();
        const QString cs = commandString(id);
        it.value()->setText(buttonTextOf(id, cs));
        it.value()->setToolTip(tipOf(cs));
        it.value()->setStatusTip(promptOf(cs));
    }
}

void CMainFrame::ReloadResources()
{
    LoadMenu();
    menuBar()->update();
    SetToolbarTexts();
    // The active setting view re-titles its sheet and the nested sheet shown.
    if (CView* view = GetActiveView(); view && view->ViewClassName() == QLatin1String("CKVZSetView"))
        view->OnUpdate(nullptr, HintLanguage, nullptr);
    // While m_bSuppressNewDocument is set the document's views as a whole are not told of the new
    // language; only an active setting view has been told above.
    const CKVZSetApp* app = appInstance();
    if (app && !app->m_bSuppressNewDocument) {
        if (CDocument* doc = GetActiveDocument())
            doc->UpdateAllViews(nullptr, HintLanguage);
    }
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));

    auto* connection = new QWidget(bar);
    auto* layout = new QHBoxLayout(connection);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->setSpacing(4);
    m_paneConnectionIcon = new QLabel(connection);
    m_paneConnectionIcon->setFixedSize(16, 16);
    m_paneConnection = new QLabel(m_strConnectionText, connection);
    m_paneConnection->setObjectName(QStringLiteral("ConnectionPane"));
    m_paneConnection->setProperty("indicatorId", 2862);
    // The pane's least width is measured from a text with the longest address and port, so the
    // panes beside it do not move when the connection text changes. The model and clock panes
    // below are measured in the same way.
    m_paneConnection->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Connected  IP:255.255.255.255(65535)")));
    layout->addWidget(m_paneConnectionIcon);
    layout->addWidget(m_paneConnection);

    m_paneModel = new QLabel(bar);
    m_paneModel->setObjectName(QStringLiteral("ModelPane"));
    m_paneModel->setProperty("indicatorId", 1014);
    QFont bold = m_paneModel->font();
    bold.setBold(true);
    m_paneModel->setFont(bold);
    m_paneModel->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(QStringLiteral("  VQX-TOVASTI5_1A  ")));
    m_paneModel->setAlignment(Qt::AlignCenter);

    m_paneClock = new QLabel(bar);
    m_paneClock->setObjectName(QStringLiteral("ClockPane"));
    m_paneClock->setProperty("indicatorId", 1156);
    m_paneClock->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000/00/00 00:00:00  ")));
    m_paneClock->setAlignment(Qt::AlignCenter);

    // Permanent widgets stay visible while a command's status tip is shown; ordinary ones would be
    // covered by it.
    bar->addPermanentWidget(connection);
    bar->addPermanentWidget(m_paneModel);
    bar->addPermanentWidget(m_paneClock);
}

void CMainFrame::RegisterCommands()
{
    OnCommand(cmd::Connect, [this] { OnConnect(); });
    OnCommand(cmd::Disconnect, [this] { OnDisconnect(); });
    OnCommand(cmd::CommOption, [this] { OnCommOption(); });
    OnCommand(cmd::AddressCombo, [this] { OnAddressSelected(m_pAddressCombo->currentIndex()); });
    OnCommand(cmd::ClearLog, [] { ClearLog(); });
    OnCommand(cmd::ProductionView, [this] { OnFactorySetup(); });
    OnCommand(cmd::AppExit, [this] { close(); });
    // Ctrl+Space anywhere in the program: File Open.
    auto* openKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space), this);
    openKey->setObjectName(QStringLiteral("OpenShortcut"));
    openKey->setContext(Qt::ApplicationShortcut);
    connect(openKey, &QShortcut::activated, this, [this] { SendCommand(cmd::FileOpen); });
    // A range has one handler, which gets the id that was sent; RunRelayCommand turns it into the
    // relay's command.
    OnCommandRange(cmd::Cb1Open, cmd::Cb1Close, [this](int id) { RunRelayCommand(id); });
    OnCommandRange(cmd::Cb2Open, cmd::Cb2Close, [this](int id) { RunRelayCommand(id); });
    OnCommandRange(cmd::ActiveGroup1, cmd::ActiveGroup4, [this](int id) { RunRelayCommand(id); });
    OnCommand(cmd::ResetAnnunciator, [this] { OnResetAnnunciator(); });
    OnCommand(cmd::ThermalClear, [this] { OnThermalClear(); });

    // The frame's enabling table; a command it has no rule for goes on
    // along the chain. A ruled command that no target can run stays disabled
    // (the router's rule).
    const int ruled[] = {cmd::Connect,        cmd::CommOption,      cmd::Disconnect,   cmd::AddressCombo,
                         cmd::Cb1Open,        cmd::Cb1Close,        cmd::Cb2Open,      cmd::Cb2Close,
                         cmd::ActiveGroup1,   cmd::ActiveGroup2,    cmd::ActiveGroup3, cmd::ActiveGroup4,
                         cmd::ProductionMenu, cmd::CalibrationView, cmd::ProductionView,
                         cmd::ProductionTovbView, cmd::Ondrix,      cmd::AutoLanguage, cmd::CopySetting,
                         cmd::FactorySetup};
    for (int id : ruled) {
        OnUpdateCommand(id, [this](CCmdUI* ui) {
            const CKVZSetApp* app = appInstance();
            if (!app)
                return;
            const std::optional<fw::CommandState> st = fw::frameCommandState(ui->m_nID, frameStateOf(*app));
            if (!st)
                return;
            ui->Enable(st->enabled);
            // A rule without a check state leaves the check alone; otherwise OnIdleUpdate would
            // make a plain button checkable.
            if (st->checked)
                ui->SetCheck(*st->checked ? 1 : 0);
        });
    }
}

// ------------------------------------------------------- routing, idle

bool CMainFrame::SendCommand(int id)
{
    // A factory view opens only while the frame's own rule allows it, also
    // where a document's views would enable it.
    if (id == cmd::CalibrationView || id == cmd::ProductionView || id == cmd::ProductionTovbView) {
        // The qualified OnCmdMsg call asks this frame's own handlers and not the router, so a
        // view's answer cannot hide the frame's. The test is for an explicit false: a rule that
        // sets nothing lets the command through. Asking again here also covers a button whose
        // state is older than the last change.
        CCmdUI rule(id);
        CCmdTarget::OnCmdMsg(id, &rule);
        if (rule.enabled() == false)
            return false;
    }
    return m_router.Execute(id);
}

void CMainFrame::UpdateCommandUI(CCmdUI& ui)
{
    // The chain answers first and the frame's rule is applied on top, as in SendCommand. It can
    // only take a factory view away: one enabled by a view but refused by the frame ends up
    // disabled, while one the chain disabled stays so.
    m_router.Update(ui);
    const int id = ui.m_nID;
    if (id == cmd::CalibrationView || id == cmd::ProductionView || id == cmd::ProductionTovbView) {
        CCmdUI rule(id);
        CCmdTarget::OnCmdMsg(id, &rule);
        if (rule.enabled() == false)
            ui.Enable(false);
    }
}

// Brings all that the frame shows into line with the current state: recent files, commands, the
// combo, the panes and the window titles. It runs on the timer, when a menu opens and once from
// the constructor.
void CMainFrame::OnIdleUpdate()
{
    UpdateRecentFileMenu();
    // The loop holds iterators into m_actions, so an update handler called from it must not add
    // actions.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        const int id = it.key();
        // Negated keys are buttons, which are set together with their command below; the monitor
        // bar's action keeps its own state.
        if (id <= 0 || id == cmd::MonitorBar)
            continue;
        ActionCmdUI ui(id, it.value());
        UpdateCommandUI(ui);
        if (QAction* button = m_actions.value(-id)) {
            // No answer about enabling leaves the button as it was.
            if (ui.enabled())
                button->setEnabled(*ui.enabled());
            if (ui.checked()) {
                // A check mark shows only on a checkable action, so the button is made checkable
                // when a rule first reports a check state.
                button->setCheckable(true);
                button->setChecked(*ui.checked() != 0);
            }
        }
    }
    // The combo is a widget without an entry in m_actions, so its command is asked for separately.
    CCmdUI combo(cmd::AddressCombo);
    UpdateCommandUI(combo);
    if (combo.enabled())
        m_pAddressCombo->setEnabled(*combo.enabled());

    if (m_paneConnection->text() != m_strConnectionText)
        m_paneConnection->setText(m_strConnectionText);
    const QString model = ModelPaneText();
    if (m_paneModel->text() != model)
        m_paneModel->setText(model);
    m_paneClock->setText(ClockPaneText());
    for (QMdiSubWindow* w : m_mdiArea->subWindowList()) {
        if (auto* frame = qobject_cast<CChildFrame*>(w)) {
            // A save can give the relay document a new title, so the title is taken over before
            // the child frame builds its caption from it.
            if (auto* doc = dynamic_cast<CKVZSetDocument*>(frame->GetActiveDocument()))
                doc->SyncTitle();
            frame->OnUpdateFrameTitle(true);
        }
    }
}

void CMainFrame::UpdateRecentFileMenu()
{
    const CKVZSetApp* app = appInstance();
    for (int i = 0; i < CRecentFileList::kDefaultSize; ++i) {
        QAction* a = m_actions.value(cmd::FileMruFirst + i);
        if (!a)
            continue;
        const QString path = app ? app->m_recentFileList.At(i) : QString();
        QString text;
        if (!path.isEmpty()) {
            QString shown = QDir::toNativeSeparators(path);
            // A single ampersand would turn into a mnemonic mark. With the first file named
            // "a&b.txt" the entry reads "&1 ...a&&b.txt" and is displayed with its real name.
            shown.replace(u'&', QStringLiteral("&&"));
            // The path is put in last, so a "%1" within a file name is not taken for a
            // placeholder.
            text = QStringLiteral("&%1 %2").arg(i + 1).arg(shown);
        } else if (i == 0) {
            text = QStringLiteral("Recent File");
        }
        if (a->text() != text)
            a->setText(text);
        a->setVisible(!text.isEmpty());
    }
}

QAction* CMainFrame::CommandAction(int id) const
{
    return m_actions.value(id);
}

CChildFrame* CMainFrame::MDIGetActive() const
{
    // currentSubWindow still names the child window while a dialog or another program is in front,
    // where activeSubWindow would give null. Commands sent from there thus keep their target.
    return qobject_cast<CChildFrame*>(m_mdiArea->currentSubWindow());
}

CView* CMainFrame::GetActiveView() const
{
    const CChildFrame* frame = MDIGetActive();
    return frame ? frame->GetActiveView() : nullptr;
}

CDocument* CMainFrame::GetActiveDocument() const
{
    const CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

QString CMainFrame::ConnectionPaneText() const
{
    return m_paneConnection->text();
}

QString CMainFrame::ModelPaneText() const
{
    const CKVZSetApp* app = appInstance();
    return app ? app->GetOrderCode() : QString();
}

QString CMainFrame::ClockPaneText() const
{
    return ClockText(QDateTime::currentDateTime());
}

QString CMainFrame::ClockText(const QDateTime& at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    return timetext::date(d.year(), d.month(), d.day()) + u' ' + timetext::clock(t.hour(), t.minute(), t.second());
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window)
{
    auto* frame = qobject_cast<CChildFrame*>(window);
    CView* view = frame ? frame->GetActiveView() : nullptr;
    // Activating the same view again is passed over, so a view gets its activation calls in pairs.
    // The old view is told before the new one. With no child window active the new view is null,
    // and only the old one is told.
    if (view == m_pActiveView)
        return;
    if (m_pActiveView)
        m_pActiveView->OnActivateView(false);
    m_pActiveView = view;
    if (view)
        view->OnActivateView(true);
}

void CMainFrame::SetConnectionIcon(int iconId)
{
    m_nConnectionIcon = iconId;
    m_paneConnectionIcon->setPixmap(paneIcon(iconId));
}

void CMainFrame::UpdateToolbarState()
{
    const CKVZSetApp* app = appInstance();
    if (!app)
        return;
    // Sets which buttons are visible, while OnIdleUpdate sets which are enabled. Menu items are
    // not affected, and ids without a button on the bar are skipped.
    for (const auto& [id, shown] : fw::toolbarButtonVisibility(frameStateOf(*app))) {
        if (QAction* button = m_actions.value(-id))
            button->setVisible(shown);
    }
}

// -------------------------------------------------------- window events

void CMainFrame::closeEvent(QCloseEvent* event)
{
    CKVZSetApp* app = appInstance();
    // This comes before the question about unsaved changes, so after a Cancel the window stays
    // open with the line disconnected and the automatic read stopped.
    if (app && app->m_link.m_bConnected)
        OnDisconnect();
    m_autoReadTimer.stop();
    // An automatic download closes the program itself, and a run without
    // boxes (NOT_BT_OK) may be closed by a script: nobody is there to answer.
    const bool ask = app && !app->m_autoRun.m_bAutoDownload && app->m_autoRun.m_bShowMessageBoxes;
    if (ask && !CMyDocManager(*app).SaveAllModified()) {
        event->ignore();
        return;
    }
    // The documents are closed while the frame and its MDI area still exist.
    if (CSDIMVDocTemplate* docTemplate = KVZSetDocTemplate())
        docTemplate->CloseAllDocuments();
    event->accept();
}

void CMainFrame::changeEvent(QEvent* event)
{
    // m_nSizeType becomes 1 for minimized, 2 for maximized and 0 otherwise. A maximized window
    // that is then minimized counts as 1, as that test comes first.
    if (event->type() == QEvent::WindowStateChange)
        m_nSizeType = isMinimized() ? 1 : isMaximized() ? 2 : 0;
    QMainWindow::changeEvent(event);
}

// ------------------------------------------------------- relay commands

void CMainFrame::RunRelayCommand(int id)
{
    // An id that is no relay command is ignored. The leading :: in the call below picks the free
    // function, which the member of the same name would otherwise hide.
    RelayCommand command;
    if (relayCommandOfId(id, &command)) {
        CKVZSetApp& app = theApp();
        ::RunRelayCommand(command, app.m_link, app.m_link.Access());
    }
}

void CMainFrame::OnCb1Open() { RunRelayCommand(cmd::Cb1Open); }
void CMainFrame::OnCb1Close() { RunRelayCommand(cmd::Cb1Close); }
void CMainFrame::OnCb2Open() { RunRelayCommand(cmd::Cb2Open); }
void CMainFrame::OnCb2Close() { RunRelayCommand(cmd::Cb2Close); }
void CMainFrame::OnActiveGroup1() { RunRelayCommand(cmd::ActiveGroup1); }
void CMainFrame::OnActiveGroup2() { RunRelayCommand(cmd::ActiveGroup2); }
void CMainFrame::OnActiveGroup3() { RunRelayCommand(cmd::ActiveGroup3); }
void CMainFrame::OnActiveGroup4() { RunRelayCommand(cmd::ActiveGroup4); }
void CMainFrame::OnResetAnnunciator() { RunRelayCommand(cmd::ResetAnnunciator); }
void CMainFrame::OnThermalClear() { RunRelayCommand(cmd::ThermalClear); }

void CMainFrame::OnAddressSelected(int index)
{
    // An index that has no address leaves the unit address unchanged.
    if (const std::optional<int> address = fw::unitAddressOfIndex(index))
        theApp().m_link.m_nUnitAddress = *address;
}

void CMainFrame::OnFactorySetup()
{
    CKVZSetApp& app = theApp();
    app.m_bProductionMode = true;
    // Reached only without an active view: open the production view of the
    // open document, if there is one.
    if (CSDIMVDocTemplate* docTemplate = KVZSetDocTemplate()) {
        if (CTemplateDocument* doc = docTemplate->GetOnlyDocument()) {
            // The command goes straight to the document's frame manager. SendCommand would find no
            // active view, come back to this handler and go round again.
            if (CDocFrameMgr* mgr = docTemplate->FindDocFrameMgr(doc))
                mgr->OnCmdMsg(cmd::ProductionView, nullptr);
        }
    }
}

// ------------------------------------------------- connect, disconnect

namespace {

int iconOfLine(CConnectionController::Line line)
{
    // There is no default case, so the compiler can warn when a new kind of line has no icon; None
    // falls through to the disconnected one.
    switch (line) {
    case CConnectionController::Line::Serial: return CMainFrame::kIconSerial;
    case CConnectionController::Line::Modem: return CMainFrame::kIconModem;
    case CConnectionController::Line::Tcp: return CMainFrame::kIconTcp;
    case CConnectionController::Line::None: break;
    }
    return CMainFrame::kIconDisconnected;
}

} // namespace

void CMainFrame::InstallConnectionView(CKVZSetApp& app)
{
    CConnectionController::View view;
    view.showLine = [this](CConnectionController::Line line, const QString& text) {
        SetConnectionIcon(iconOfLine(line));
        // The text is stored as well as shown, because OnIdleUpdate sets the pane from the stored
        // one; a text given to the pane alone would be gone at the next tick.
        m_strConnectionText = text;
        m_paneConnection->setText(text);
    };
    view.showPortSearch = [this](const std::shared_ptr<CConnectionController::Search>& search,
                                 const QString& portName, int baud) {
        CAutoConnection dialog(search, portName, baud, this);
        dialog.DoModal();
    };
    view.newDocument = [this, &app] {
        UpdateToolbarState();
        NewKVZSetDocument(app);
    };
    view.showUnitAddress = [this, &app] {
        // setCurrentIndex does not raise the combo's activated signal, so showing the address does
        // not send the address command back.
        m_pAddressCombo->setCurrentIndex(fw::indexOfUnitAddress(app.m_link.m_nUnitAddress));
    };
    // The timer repeats until OnTimer has found its moment to read and stops it.
    view.startAutoRead = [this] { m_autoReadTimer.start(); };
    view.sendCommand = [this](int id) { SendCommand(id); };
    app.Connection().SetView(std::move(view));
    // m_modemSleep, when set, takes the place of the real wait. Otherwise this thread sleeps; a
    // negative time counts as 0, since converted to unsigned it would become a very long wait.
    app.Connection().SetModemSleep([this](int ms) {
        if (m_modemSleep)
            m_modemSleep(ms);
        else
            QThread::msleep(ulong(qMax(0, ms)));
    });
}

// The connection methods down to OnDisconnect only forward to the controller; what it wants shown
// comes back through the hooks of InstallConnectionView.
void CMainFrame::OnConnect()
{
    theApp().Connection().Connect();
}

bool CMainFrame::OpenSerialPort()
{
    return theApp().Connection().OpenSerialPort();
}

bool CMainFrame::OpenAndProbe(const QString& portName, int baud, std::uint32_t timeoutMs)
{
    return theApp().Connection().OpenAndProbe(portName, baud, timeoutMs);
}

bool CMainFrame::DialModem()
{
    return theApp().Connection().DialModem();
}

void CMainFrame::HangUpModem(bool quiet)
{
    theApp().Connection().HangUpModem(quiet);
}

void CMainFrame::OnDisconnect()
{
    theApp().Connection().Disconnect();
}

void CMainFrame::OnTimer(int timerId)
{
    if (timerId != kAutoReadTimer)
        return;
    CKVZSetApp& app = theApp();
    // Both returns leave the timer running. The Read waits for a connection, and it is held back
    // while a setting file is loaded, so that it does not come over the file's values.
    if (!app.m_link.m_bConnected || app.m_bDocumentLoaded)
        return;  // tried again 100 ms later
    // Stopped before the Read is sent: should the Read process events while it runs, another tick
    // would otherwise start a second one.
    m_autoReadTimer.stop();
    // The one Read runs without failure boxes; the switch is then put back
    // as it was, so a start without boxes stays without them.
    const bool boxes = app.m_autoRun.m_bShowMessageBoxes;
    app.m_autoRun.m_bShowMessageBoxes = false;
    SendCommand(cmd::Read);
    app.m_autoRun.m_bShowMessageBoxes = boxes;
}

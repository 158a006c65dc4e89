#pragma once

#include "framework/CmdTarget.h"
#include "comm/Modem.h"

#include <QFont>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <vector>

class CChildFrame;
class CKVZSetApp;
class CDocument;
class CMonitorListBar;
class CView;
class QAction;
class QComboBox;
class QDateTime;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

// The main window's size on a screen whose free area (the screen less its
// task bars) is `available`: wide and high enough that every setting and
// monitor page shows its texts and inputs without sideways scrolling, and
// never larger, with the window's frame, than that area.
struct FrameSize {
    QSize size;
    QSize minimum;
};
FrameSize DefaultFrameSize(const QSize& available);

// The main window of KVZSet: menus, the main toolbar with the unit-address
// combo, the status bar (connection, model, clock), the docking message-log
// bar and the area the child frames open in. It carries connect and
// disconnect and the relay commands that write the command registers.
class CMainFrame : public QMainWindow, public CCmdTarget {
    Q_OBJECT
public:
    // Status-pane icons.
    static constexpr int kIconModem = 1013;
    static constexpr int kIconTcp = 1147;
    static constexpr int kIconSerial = 1076;
    static constexpr int kIconDisconnected = 1145;
    // The one frame timer: the automatic Read after connect.
    static constexpr int kAutoReadTimer = 300;
    static constexpr int kAutoReadIntervalMs = 100;

    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Takes DefaultFrameSize of a screen's free area.
    void ApplyDefaultSize(const QSize& available);

    // Connect and disconnect.
    void OnConnect();
    void OnDisconnect();
    bool OpenSerialPort();
    bool OpenAndProbe(const QString& portName, int baud, std::uint32_t timeoutMs);
    bool DialModem();
    void HangUpModem(bool quiet);

    // Relay commands of the menus and toolbar (the monitor pages run theirs
    // themselves).
    void OnCb1Open();
    void OnCb1Close();
    void OnCb2Open();
    void OnCb2Close();
    void OnActiveGroup1();
    void OnActiveGroup2();
    void OnActiveGroup3();
    void OnActiveGroup4();
    void OnResetAnnunciator();
    void OnThermalClear();

    void OnAddressSelected(int index);
    // Communication options: the dialog, then the application's fields and
    // stored settings (in ComportScadaDlg.cpp).
    void OnCommOption();
    void OnFactorySetup();
    void OnTimer(int timerId);

    // Shows or hides the view and factory buttons for the current state.
    void UpdateToolbarState();
    // The File menu's recent-file entries from the application's list.
    void UpdateRecentFileMenu();
    void SetConnectionIcon(int iconId);

    // Runs a command along the chain active view, document, frame,
    // application, as a menu choice does; false when nothing handles it.
    bool SendCommand(int id);
    // Enables and checks a command's user interface as the idle update does.
    void UpdateCommandUI(CCmdUI& ui);
    // Runs the idle update now: commands, status panes, frame titles.
    void OnIdleUpdate();
    // The texts in force changed: the menu and toolbar take them, the active
    // setting view re-titles its sheets, and the active document's views
    // get the language hint.
    void ReloadResources();

    // The action of a command of the menus and toolbar; null when none.
    QAction* CommandAction(int id) const;
    QToolBar* ToolBar() const { return m_wndToolBar; }
    QComboBox* AddressCombo() const { return m_pAddressCombo; }
    QMdiArea* MdiArea() const { return m_mdiArea; }
    CChildFrame* MDIGetActive() const;
    CView* GetActiveView() const;
    CDocument* GetActiveDocument() const;
    QString ConnectionPaneText() const;
    QString ModelPaneText() const;
    QString ClockPaneText() const;
    // The clock pane's text for a moment: "yyyy/MM/dd HH:mm:ss".
    static QString ClockText(const QDateTime& at);
    int ConnectionIconId() const { return m_nConnectionIcon; }
    bool IsAutoReadArmed() const { return m_autoReadTimer.isActive(); }

    // The toolbar layout stored under Settings/<title>: two words 0 and 1,
    // then the command ids in button order, -1 for a separator.
    static QByteArray DefaultToolbarLayout();
    void WriteDefaultToolbarLayout();
    static std::vector<int> ParseToolbarLayout(const QByteArray& layout);

    QString m_strConnectionText;
    CMonitorListBar* m_wndMonitorBar;
    // The waits of the modem dialogue; empty sleeps for real (tests pass a
    // faster one).
    ModemSleep m_modemSleep;
    int m_nSizeType = 0;  // 0 restored, 1 minimised, 2 maximised
    QFont m_fontToolbar;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateMenus();
    // Menu texts from the language file in force, else the program's own.
    void LoadMenu();
    void SetToolbarTexts();
    void CreateToolBar();
    void CreateStatusBar();
    void RegisterCommands();
    void RestoreToolbarLayout();
    QAction* MakeAction(int id, const QString& text, const QString& tip);
    void OnSubWindowActivated(QMdiSubWindow* window);
    void InstallConnectionView(CKVZSetApp& app);
    void RunRelayCommand(int command);

    QMdiArea* m_mdiArea;
    QToolBar* m_wndToolBar = nullptr;
    QComboBox* m_pAddressCombo = nullptr;
    QLabel* m_paneConnection = nullptr;
    QLabel* m_paneConnectionIcon = nullptr;
    QLabel* m_paneModel = nullptr;
    QLabel* m_paneClock = nullptr;
    QHash<int, QAction*> m_actions;
    std::vector<int> m_menuItems;  // commands shown in the menus
    QAction* m_addressAction = nullptr;
    CommandRouter m_router;
    QTimer m_idleTimer;
    QTimer m_autoReadTimer;
    QPointer<CView> m_pActiveView;
    int m_nConnectionIcon = kIconDisconnected;
};

// The program's main window; null before it is created and after it is destroyed.
CMainFrame* GetMainFrame();

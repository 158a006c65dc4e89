#pragma once

#include <QDialog>
#include <QMainWindow>

#include <functional>
#include <map>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QTableWidget;
class COndrixDoc;
class COndrixView;
class CMeterView;

// Command ids of menu and toolbar 128.
enum OndrixCommand : int {
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_PREFERENCE_BUTTON = 32771,
    ID_SIGNAL_DROPDOWN = 32772,
    ID_FILE_SAVE_EXCEL = 32773,
    ID_SORT_ONE_SIGNAL = 32776,
    ID_SORT_GROUP_SIGNAL = 32777,
    ID_PREFERENCE = 32778,
    ID_REVISION_HISTORY = 32779,
    ID_ANALYSIS_87 = 32781,
    ID_NEXT_STEP = 32782,
    ID_REVERSE_STEP = 32783,
    ID_NEXT_PLAY = 32787,
    ID_REVERSE_PLAY = 32788,
    ID_GRAPH = 32790,
    ID_ZOOM_IN = 32791,
    ID_ZOOM_OUT = 32792,
    ID_ZOOM_ALL = 32793,
    ID_MOVE_FIRST = 32794,
    ID_MOVE_DOUBLE_LEFT = 32795,
    ID_MOVE_LEFT = 32796,
    ID_MOVE_RIGHT = 32797,
    ID_MOVE_DOUBLE_RIGHT = 32798,
    ID_MOVE_END = 32799,
    ID_HARMONIC = 32800,
    ID_STEP_COMBO = 32801,
    ID_BUTTON_32803 = 32803,
    ID_MENU_ONE_SIGNAL = 140,
    ID_MENU_GROUP_SIGNAL = 141,
};

// Main window: the waveform view and the meter view side by side, the
// toolbar with the step combo box, the status bar with the record line.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(COndrixDoc* doc);
    ~CMainFrame() override;

    // Selects the combo item of a step: 1, 2, 4, ... 64 are items 0 to 6; others item 0.
    void SelectStep(int step);

    COndrixView* GetView() const { return m_pView; }
    QAction* action(int id) const;
    QComboBox* stepCombo() const { return m_wndStepCombo; }
    QString statusPaneText() const;
    // Refreshes the enabling of the commands. A command
    // without a handler is never enabled; one with a handler follows its
    // rule (some only while a record is shown).
    void UpdateCommandUI();

    // Runs a command of the menus or the toolbar; false when it has no handler.
    bool OnCommand(int id);
    // Gives a command its handler (a later one replaces an earlier one).
    void SetCommandHandler(int id, std::function<void()> handler);
    bool HasCommandHandler(int id) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void OnCreate();
    void OnCreateClient();
    void OnStepComboChanged(int index);
    bool IsCommandEnabled(int id, bool recordShown) const;

    COndrixDoc* m_pDoc;
    QSplitter* m_wndSplitter = nullptr;
    QToolBar* m_wndToolBar = nullptr;
    QLabel* m_wndStatusPane = nullptr;
    QMenu* m_menuSignal = nullptr;
    QComboBox* m_wndStepCombo = nullptr;
    QToolButton* m_signalButton = nullptr;
    QAction* m_aboutItem = nullptr;  // Help > About, the same command as the toolbar's About
    COndrixView* m_pView = nullptr;
    CMeterView* m_pMeterView = nullptr;
    std::map<int, QAction*> m_actions;
    std::map<int, std::function<void()>> m_handlers;
};

// Help > About.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

// Help > Revision History: the lines of "Ondrix RevisionHistory.txt".
class CRevisionHistoryDlg : public QDialog {
    Q_OBJECT
public:
    CRevisionHistoryDlg(const QString& programFolder, QWidget* parent = nullptr);
    // Fills the list; false (after telling the user) when the file is missing.
    bool OnInitDialog();
    QTableWidget* list() const { return m_list; }

private:
    QString m_strFolder;
    QTableWidget* m_list = nullptr;
};

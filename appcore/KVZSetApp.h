#pragma once

#include "appcore/CommandLine.h"
#include "appcore/ConnectionController.h"
#include "appcore/RecentFileList.h"
#include "appcore/SetupPassword.h"
#include "framework/CmdTarget.h"
#include "framework/ViewContext.h"
#include "comm/RelayLink.h"
#include "model/DocumentHost.h"
#include "model/ModelContext.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

// The application object: the relay link (with the connection state), the
// connection controller (with the line settings that survive between runs),
// the command-line switches, and the document, language, factory-mode and
// login flags. The model fields and predicates come from
// ModelContext, so register maps take the application itself as their context.
// One instance per process, created by main(); reach it through theApp().
// Its relay link's access is the process-wide relay access while it exists;
// the application is the host of the document and of its views (Context()),
// and the last command target of the chain (its commands are installed with
// the main window).
// No locking: the GUI thread owns it. A job on the relay link (identification,
// a settings transfer) reads and writes the fields its code names while the
// GUI thread awaits that job with the user's input held; the connection
// state that polls read on any thread is atomic.
class CKVZSetApp : public ModelContext, public ViewHost, public CCmdTarget {
public:
    // Registry profile (QSettings) of the program.
    static constexpr const char* kProfileOrganization = "Zentrova";
    static constexpr const char* kProfileApplication = "KVZSet";

    CKVZSetApp();
    ~CKVZSetApp() override;
    CKVZSetApp(const CKVZSetApp&) = delete;
    CKVZSetApp& operator=(const CKVZSetApp&) = delete;

    // Reads the profile into the fields; missing keys take their defaults and
    // nothing is checked or clipped. Ends by writing COMM/Enable = 0.
    void LoadSettings();
    // Writes the stored fields; the unit address is always stored as 1.
    bool SaveSettings();
    // Copies the sibling manager program's connection settings; a value it
    // has not stored leaves ours as it is.
    void ImportManagerSettings();
    // Stores the settings and the recent-file list at exit; returns the exit
    // code to hand on.
    int ExitInstance();
    // Start-up: stored settings, document template, main window, command
    // line and the automatic run. False ends the program at once (the exit
    // status is then in m_autoRun.m_nExitCode). Defined in the shell (app/shell).
    bool InitInstance(const QStringList& arguments);
    // The automatic-run INI file m_autoRun.m_strIniFile in the program folder; a value
    // whose file, section or key is missing stays as it is.
    void ReadSettingIni();
    void ReadSettingIni(const QString& path);

    // Values of another program's registry key, as "Software\Org\App\Group...".
    // Both always succeed: a missing key or value gives 0 or "".
    static std::uint32_t ReadRegistryDword(const QString& keyPath, const QString& valueName);
    // The text is cut to bufferSize - 1 bytes, as into a zero-terminated buffer.
    static QString ReadRegistryString(const QString& keyPath, const QString& valueName,
                                      int bufferSize);

    bool SetPort(int portNumber, int baud);
    // A found port by name: "COM%d", or a device path kept as it is.
    bool SetPort(const QString& portName, int baud);
    // Operating-system version, looked up once per process.
    static bool ReadWindowsVersion(int* major, int* minor);
    void CheckScreenSize();
    int IndexOfProtectionElement(const QString& key) const;
    void ResetLayoutFlags();
    QString GetOrderCode() const { return m_strOrderCode; }
    void SetFileFirmwareVersion(const QString& version) { m_arrVersionTexts[3] = version; }
    QString GetFileFirmwareVersion() const { return m_arrVersionTexts[3]; }
    void OnAutoLanguage() { m_bAutoLanguage = !m_bAutoLanguage; }
    // Language commands (app/core/Language.cpp): a choice that changes the
    // language field loads that language's file.
    void OnLanguageEnglish();
    void OnLanguageTurkish();
    // Makes the language file of m_nLanguage the texts in force and has the
    // main window take them. A file that cannot be read shows "Resource
    // Initialize Fail", keeps the texts in force and ends the program when
    // its event loop next runs; the result is then false.
    bool LoadLanguageResources();
    // Where the language files lie; empty: the program's folder.
    QString m_strResourceFolder;

    // What the main window does for the application while it exists.
    struct FrameHooks {
        std::function<void()> updateToolbarState;
        // The texts in force changed: menus, toolbar and views take them.
        std::function<void()> reloadResources;
    };
    void SetFrameHooks(FrameHooks hooks) { m_frameHooks = std::move(hooks); }

    // DocumentHost.
    bool IsDocumentLoaded() const override { return m_bDocumentLoaded; }
    void SetDocumentLoaded() override;
    bool ShowMessageBoxes() const override { return m_autoRun.m_bShowMessageBoxes; }
    bool IsAutoConnect() const override { return m_link.m_bAutoConnect; }
    bool IsProbing() const override { return m_link.m_bProbing; }
    bool IsProductionMode() const override { return m_bProductionMode; }
    bool IsStopOnError() const override { return m_bStopOnError; }
    bool IsConnected() const override { return m_link.m_bConnected; }
    int Language() const override { return m_nLanguage; }
    void SetDeviceText(const QString& text) override { m_strDeviceText = text; }
    void SetVersionText(int index, const QString& text) override;
    void Disconnect() override;
    void UpdateToolbarState() override;

    // ViewHost.
    bool IsSetupManagerLoggedIn() const override { return m_bSetupManagerLoggedIn; }
    void SetProductionMode(bool on) override { m_bProductionMode = on; }
    void SetStopOnError(bool on) override { m_bStopOnError = on; }
    bool IsSelectForWrite() const override { return m_bSelectForWrite; }
    void SetSelectForWrite(bool on) override { m_bSelectForWrite = on; }
    QString DefaultSettingFile() const override { return m_strDefaultSettingFile; }
    bool IsDirectRtu() const override;
    std::array<bool, 7>& SortAscending() override { return m_abSortAscending; }
    bool HasCommandHandler(int id) const override { return CCmdTarget::HasCommandHandler(id); }
    // What the views get of the application.
    ViewContext Context() { return ViewContext{*this, *this, m_link}; }

    // The relay link: the serial port, the Modbus master on it, the
    // connection state (m_link.m_bConnected, m_nUnitAddress, m_bAutoConnect)
    // and the relay access (m_link.Access()), with the thread that alone
    // uses them.
    CRelayLink m_link;
    // Connect and disconnect.
    CConnectionController& Connection() { return *m_pConnection; }

    // The settings of the line to the relay, kept by the connection controller.
    LineSettings& Line();
    const LineSettings& Line() const;
    // What the command line asked of this run and how an automatic run ended.
    AutoRunSwitches m_autoRun;

    // The application's own state; the model fields are in ModelContext.
    bool m_bDocumentLoaded = false;          // a setting file is open
    QString m_strDeviceText;                 // device type text of a loaded file
    QStringList m_arrVersionTexts{QString(), QString(), QString(), QString()};
    bool m_bAutoLanguage = false;
    int m_nLanguage = 0;                     // 0 English, 1 Turkish
    bool m_bStopOnError = false;
    int m_nTestCount = 1;
    bool m_bSetupManagerLoggedIn = false;
    // Stored form of the setup manager's password (see SetupPassword.h).
    QString m_strSetupManagerPassword = QString::fromLatin1(setuppw::kDefaultHash);
    bool m_bDocumentCreated = false;
    bool m_bSuppressNewDocument = true;      // File New does nothing while set
    QString m_strDefaultSettingFile;
    int m_nScreenWidth = 0;
    int m_nScreenHeight = 0;
    bool m_bProductionMode = false;          // a factory view is active
    // The File menu's recent files; read by LoadSettings, stored at exit.
    CRecentFileList m_recentFileList;

private:
    // Reached through the ViewHost accessors.
    bool m_bSelectForWrite = false;
    std::array<bool, 7> m_abSortAscending{true, true, true, true, true, true, true};
    // The system's version as InitInstance read it.
    int m_nWinVerMajor = 0;
    int m_nWinVerMinor = 0;
    FrameHooks m_frameHooks;
    std::unique_ptr<CConnectionController> m_pConnection;

public:
    // The template and the main window InitInstance made; released before
    // the relay link stops.
    struct Shell;
    std::unique_ptr<Shell, void (*)(Shell*)> m_pShell{nullptr, nullptr};
};

// The one application object; only valid while it exists.
CKVZSetApp& theApp();
// Null before it is created and after it is destroyed.
CKVZSetApp* appInstance();

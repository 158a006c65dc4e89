#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of a run, and how an automatic run ended.
struct AutoRunSwitches {
    bool m_bAutoDownload = false;            // /a
    bool m_bAutoUpload = false;              // /asup
    bool m_bAutoEvent = false;               // /aevt
    bool m_bAutoWaveform = false;            // /awav
    bool m_bConnectAtStart = false;          // /Connect
    bool m_bImportManagerSettings = false;   // /KVZSet
    bool m_bShowMessageBoxes = true;         // failure boxes; /NOT_BT_OK clears it
    QString m_strIniFile = QStringLiteral("Setting.ini");  // /name.ini
    int m_nExitCode = 0;                     // exit status of an automatic run
};

// The command line of KVZSet. A switch is a word after "/" or "-", compared
// case-sensitively; the first matching switch sets one field of the
// switches. A word that is not a switch names the document to open (the
// first one counts). On this system a word starting with "/" that holds
// another "/" is a path, not a switch.
class CMyCommandLineInfo {
public:
    explicit CMyCommandLineInfo(AutoRunSwitches& switches) : m_switches(switches) {}

    // param without its mark when isFlag.
    void ParseParam(const QString& param, bool isFlag, bool isLast);
    // Every argument after the program's own name.
    void ParseCommandLine(const QStringList& arguments);

    QString m_strFileName;
    // An INI name with a folder in it; the run must not start.
    QString m_strRefusedIni;

private:
    AutoRunSwitches& m_switches;
};

// The path of a document named on the command line: the name loses its
// quotes and is cut to 259 characters; with /a a relative name is taken from
// the program folder, otherwise from the current folder. An absolute name is
// kept as it is.
QString CommandLineDocumentPath(const QString& name, bool autoDownload, const QString& programFolder);

// Exit status of KVZSet.
namespace exitcode {
constexpr int Success = 0;
constexpr int StartFailed = 1;      // bad command line, no main window
constexpr int OpenFailed = 2;       // the setting file did not open
constexpr int NotConnected = 3;     // the automatic job found no relay
constexpr int JobFailed = 4;        // the automatic write or read failed
} // namespace exitcode

#pragma once

#include "ondrix/core/Comtrade.h"
#include "ondrix/eval/Differential.h"
#include "ondrix/eval/Evaluation.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class IniFile;

namespace ondrix {

// Windows colour value 0x00BBGGRR, the byte order Ondrix's files keep.
constexpr int colorRef(int r, int g, int b)
{
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}

// Preference file of a record: the record path with its extension replaced by "hdr".
QString PreferencePath(const QString& recordPath);
// A .hdr file is ours when it holds the preference keys Ondrix writes; a
// COMTRADE header file of the record is never one of them.
bool IsOwnPreferenceFile(const QString& path);
// Deletes the preference file when it is ours; a foreign .hdr stays.
bool RemoveOwnPreferenceFile(const QString& path);

} // namespace ondrix

// The record as read: its COMTRADE data and what the document takes of it.
// Only OpenRecord writes it; everything else reads it.
struct OndrixRecord {
    CCOMTRADE m_comtrade;
    QString m_strRecordName;
    QString m_strRecordPath;   // the data file opened
    QString m_strStation;      // the record's station name
    int m_nSamples = 5400;
    int m_nSampleRate = 3840;
    int m_nTotalChannels = 0;
    int m_nAnalogChannels = 0;
    int m_nDigitalChannels = 0;
    QString m_strRecordPS = QStringLiteral("S");
    int m_bRecordLoaded = 0;
};

// How the record is shown: what its preference file keeps (the per-channel
// display settings, the step, the power-system and differential settings),
// the scale groups, the channel selection and the display modes.
struct OndrixPreferences {
    int m_nStep = 1;

    // Per analog channel.
    std::vector<int> m_scaleGroup;
    std::vector<int> m_analogShown;
    std::vector<int> m_difCur;
    std::vector<int> m_colors;  // colorRef values
    std::vector<int> m_displayTitle;
    std::vector<int> m_displayLegend;
    std::vector<int> m_scaleWindow;

    // Power system and differential settings.
    int m_nTransType = 1;
    int m_nW1W2Phase = 0;
    double m_dW1RateVolt = 154.0;
    double m_dW1RateLoad = 60.0;
    double m_dW2RateVolt = 22.9;
    double m_dW2RateLoad = 60.0;
    int m_nSrc1PhsCtPri = 1200;
    int m_nSrc1PhsCtSec = 5;
    int m_nSrc1GndCtPri = 5;
    int m_nSrc1GndCtSec = 5;
    int m_nSrc2PhsCtPri = 2000;
    int m_nSrc2PhsCtSec = 5;
    int m_nSrc2GndCtPri = 2000;
    int m_nSrc2GndCtSec = 5;
    double m_d5087Pickup = 4.56;
    double m_d87Pickup = 0.25;
    int m_nSlope1 = 40;
    int m_nSlope2 = 40;
    double m_dKneePoint = 11.25;

    QString m_strDisplayPS = QStringLiteral("S");

    // Analog scale groups and the digital group.
    int m_nScaleGroups = 0;
    std::vector<QString> m_groupMembers;
    std::vector<QString> m_groupNames;
    std::vector<QString> m_groupNamesCopy;
    std::vector<std::vector<int>> m_groupChannels;      // 1-based channel numbers
    std::vector<std::vector<int>> m_groupChannelsCopy;
    std::vector<int> m_groupSize;
    std::vector<int> m_digitalGroupSize;
    std::vector<QString> m_digitalGroupName;

    // The channels chosen for display and the display modes.
    std::vector<unsigned> m_analogSel;
    std::vector<unsigned> m_digitalSel;
    std::vector<unsigned> m_groupCheck;
    int m_bUserSelection = 0;
    int m_nSortMode = 1;
    int m_nPrevSortMode = 1;
    int m_bShowTitles = 0;
    int m_bShowTicks = 0;
    int m_bShowPlot = 1;
};

// The cursors and the last evaluation at cursor 1.
struct OndrixResults {
    // Sample positions (two decimals) and times (ms).
    double m_dCursor1Sample = 0.0;
    double m_dCursor2Sample = 0.0;
    double m_dCursor1Time = 0.0;
    double m_dCursor2Time = 0.0;
    double m_dDeltaT = 0.0;

    // Per channel, NoValue where the channel has none.
    std::vector<double> m_arrRms;
    std::vector<double> m_arrAngle;  // degrees, referred and skew-corrected
    std::vector<double> m_arrThd;    // percent
    // Per channel: the evaluation's status (gaps) and harmonics.
    ondrix::eval::CursorEvaluation m_eval;
    // The differential computation's last results and the second-harmonic texts.
    ondrix::eval::DiffResult m_diff;
    std::vector<QString> m_arrHarm2;
    std::vector<QString> m_arrDiffHarm2;
};

// Saves a preference or user-configuration file; a failure is reported with
// its reason (a warning box) and the old file stays.
bool SavePreferenceFile(const IniFile& ini, const QString& path);

// The data of Ondrix's one document: the record, how it is shown, the
// cursors and evaluation results, and the files and flags of the document
// itself. The program's document adds the chart set. Nothing is written when
// it goes: the program writes the preferences when it opens another record
// and when it closes.
class COndrixDocData {
public:
    COndrixDocData();
    virtual ~COndrixDocData();

    COndrixDocData(const COndrixDocData&) = delete;
    COndrixDocData& operator=(const COndrixDocData&) = delete;

    void OnNewDocument();

    // Reads the record at path (the data or configuration file; the
    // extension is cut off), then its preferences, the user configuration,
    // the scale groups and the reference channel. 1 on success, 0 when the
    // record could not be read (record().m_comtrade.m_strError says why).
    int OpenRecord(const QString& path);

    int ReadPreferences(const QString& unused = QString());
    void WritePreferences();
    static int GetPhaseIndex(const QString& name, const QString& phase);
    static int SplitList(const QString& text, QStringList& out);

    int BuildScaleGroups(int isNew);
    void DetectDevice();
    void ReadBaseChannel();
    void ExchangeUserConfig(int write);

    const OndrixRecord& record() const { return m_record; }
    OndrixPreferences m_prefs;
    OndrixResults m_results;

    // Folders that stand in for the executable's folder ("SetUserConfig.ini"
    // read as a fallback) and the Windows folder ("BaseCh.ini"); both
    // default to the executable's. The user's configuration folder holds the
    // files Ondrix writes: "SetUserConfig.ini" and the preferences of records
    // whose .hdr file is the record's own header.
    QString m_strProgramFolder;
    QString m_strSystemFolder;
    QString m_strConfigFolder;

    QString m_strTitle;
    QString m_strPrefPath;
    QString m_strUserConfigPath;
    int m_bRecordShown = 0;
    int m_nBaseChannel = 0;
    // The channel "BaseCh.ini" named when the record has no such channel; -1 otherwise.
    int m_nBaseChannelRefused = -1;
    int m_nUserConfig = 0;
    int m_bOwnPreferences = 0;

    // Steps the views take after a record load or a dialog.
    int m_bInitSelection = 0;
    int m_bRebuildCharts = 0;
    int m_bReapplySelection = 0;

    // The settings to their defaults.
    void ResetSettings();
    // A preference file may be written: it does not exist yet or is ours.
    bool PreferencesWritable() const;
    // Where a record keeps its preferences: "<record>.hdr", or, when that is
    // the record's own header file, a file in the configuration folder named
    // after the record's path.
    QString PreferencePathFor(const QString& recordPath) const;

private:
    OndrixRecord m_record;

    void writePreferenceKeys(IniFile& ini);
    void readSettings(const IniFile& ini);
    void writeSettings(IniFile& ini) const;
    void defaultDifCur();
    void readDifCur(const IniFile& ini, bool writeDefaults, IniFile* out);
    QString userConfigPath() const;
    QString userConfigWritePath() const;
};

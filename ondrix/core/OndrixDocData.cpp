/*
 * Holds the document's side of a record: opening it, its display preferences, its scale groups and
 * its reference channel. OpenRecord drives the rest in a fixed order: read the record, choose the
 * preference path, set the channel counts, load or create the preferences, lay a matching user
 * configuration over them, build the groups and pick the reference channel. The steps communicate
 * through m_record, m_prefs and m_strPrefPath, so a step moved forward would see the previous
 * record's values. WritePreferences is the way back to disk. Preference files are written only
 * where PreferencesWritable allows it, which protects .hdr files that belong to something else.
 */
#include "ondrix/core/OndrixDocData.h"

#include "common/IniFile.h"
#include "common/Numbers.h"
#include "common/UserMessages.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QStandardPaths>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

// The failure is shown to the user here, which is why the callers in this file can ignore the
// result. A save that gives no reason still yields a message with the path.
bool SavePreferenceFile(const IniFile& ini, const QString& path)
{
    QString why;
    if (ini.save(path, &why))
        return true;
    ui::messageBox(why.isEmpty() ? QStringLiteral("%1: not saved.").arg(path) : why, ui::Icon::Warning);
    return false;
}

namespace {

const QString kPreference = QStringLiteral("Preference");
const QString kScaleGroup = QStringLiteral("Analog Scale Group");
const QString kAnalogChannel = QStringLiteral("Analog Channel");
const QString kDifCur = QStringLiteral("DIF_CUR");
const QString kSampleRate = QStringLiteral("SAMPLE RATE");
const QString kColor = QStringLiteral("COLOR");
const QString kDisplayTitle = QStringLiteral("DISPLAY TITLE");
const QString kDisplayLegend = QStringLiteral("DISPLAY LEGEND");
const QString kScaleWindow = QStringLiteral("SCALE WINDOW");
const QString kUserConfigFile = QStringLiteral("SetUserConfig.ini");
const QString kBaseChannelFile = QStringLiteral("BaseCh.ini");

// Serves both as the starting weight of a chart and as the replacement for a stored weight outside
// 1 to MaxScaleWindow.
constexpr int DefaultScaleWindow = 20;
// The step choices run from 1 to 64 samples.
constexpr int MaxStep = 64;
// A chart's height weight; above a screen's height it would only push the
// other charts out of reach.
constexpr int MaxScaleWindow = 1000;
// Larger .hdr files are not taken for a preference file.
constexpr qint64 MaxPreferenceFile = 4 * 1024 * 1024;

// Power-system and differential settings: section, key, member, default;
// the doubles are stored as value x 100.
struct Setting {
    const char* section;
    const char* key;
    // Each row sets either i or d and leaves the other null. The loops over the table test i first
    // and take d without a further check, so a row with neither would dereference a null member
    // pointer.
    int OndrixPreferences::*i;
    double OndrixPreferences::*d;
    // In the member's own unit, not in hundredths; it is cut to an integer for an int member.
    double def;
};

const Setting kSettings[] = {
    {"POWER SYSTEM(TRANSFORMER)", "TRANS TYPE", &OndrixPreferences::m_nTransType, nullptr, 1},
    {"POWER SYSTEM(TRANSFORMER)", "W1-W2 PHS", &OndrixPreferences::m_nW1W2Phase, nullptr, 0},
    {"POWER SYSTEM(TRANSFORMER)", "W1 RATE VOLT", nullptr, &OndrixPreferences::m_dW1RateVolt, 154.0},
    {"POWER SYSTEM(TRANSFORMER)", "W1 RATE LOAD", nullptr, &OndrixPreferences::m_dW1RateLoad, 60.0},
    {"POWER SYSTEM(TRANSFORMER)", "W2 RATE VOLT", nullptr, &OndrixPreferences::m_dW2RateVolt, 22.9},
    {"POWER SYSTEM(TRANSFORMER)", "W2 RATE LOAD", nullptr, &OndrixPreferences::m_dW2RateLoad, 60.0},
    {"POWER SYSTEM(SRC1)", "PHS CT PRI", &OndrixPreferences::m_nSrc1PhsCtPri, nullptr, 1200},
    {"POWER SYSTEM(SRC1)", "PHS CT SEC", &OndrixPreferences::m_nSrc1PhsCtSec, nullptr, 5},
    {"POWER SYSTEM(SRC1)", "GND CT PRI", &OndrixPreferences::m_nSrc1GndCtPri, nullptr, 5},
    {"POWER SYSTEM(SRC1)", "GND CT SEC", &OndrixPreferences::m_nSrc1GndCtSec, nullptr, 5},
    {"POWER SYSTEM(SRC2)", "PHS CT PRI", &OndrixPreferences::m_nSrc2PhsCtPri, nullptr, 2000},
    {"POWER SYSTEM(SRC2)", "PHS CT SEC", &OndrixPreferences::m_nSrc2PhsCtSec, nullptr, 5},
    {"POWER SYSTEM(SRC2)", "GND CT PRI", &OndrixPreferences::m_nSrc2GndCtPri, nullptr, 2000},
    {"POWER SYSTEM(SRC2)", "GND CT SEC", &OndrixPreferences::m_nSrc2GndCtSec, nullptr, 5},
    {"PHS DIFF(87)", "50/87 PICKUP", nullptr, &OndrixPreferences::m_d5087Pickup, 4.56},
    {"PHS DIFF(87)", "87 PICKUP", nullptr, &OndrixPreferences::m_d87Pickup, 0.25},
    {"PHS DIFF(87)", "SLOPE1", &OndrixPreferences::m_nSlope1, nullptr, 40},
    {"PHS DIFF(87)", "SLOPE2", &OndrixPreferences::m_nSlope2, nullptr, 40},
    {"PHS DIFF(87)", "KNEE POINT", nullptr, &OndrixPreferences::m_dKneePoint, 11.25},
};

// value x 100 as stored: integer part of value * 100 + 0.000001.
int storedHundredths(double v)
{
    // The small addend makes up for binary rounding: 4.35 * 100 comes out just below 435 and would
    // otherwise be cut to 434.
    const double x = std::trunc(v * 100.0 + 0.000001);
    // Written as a negated comparison so that NaN, which fails every comparison, ends here too.
    // Converting NaN or an out-of-range double to int is undefined behaviour.
    if (!(x >= double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (x > double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(x);
}

// Leading integer of a text, like atoi.
int fieldInt(const QString& s)
{
    const QByteArray b = s.trimmed().toLatin1();
    const std::int64_t v = num::leadingInt(std::string_view(b.constData(), size_t(b.size())));
    // Clamped rather than cast directly, so 3000000000 becomes 2147483647 instead of wrapping to a
    // negative number.
    return int(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Stored values as the program can use them: what lies outside reads as the default.
int usableStep(int v)
{
    return v >= 1 && v <= MaxStep ? v : 1;
}

int usableScaleWindow(int v)
{
    return v >= 1 && v <= MaxScaleWindow ? v : DefaultScaleWindow;
}

int usableColor(int v)
{
    // Keeps the low 24 bits, three bytes of colour, so any stored number gives a usable value: -1
    // becomes 0xFFFFFF.
    return v & 0xFFFFFF;
}

int usableFlag(int v)
{
    return v != 0 ? 1 : 0;
}

QString joinInts(const std::vector<int>& v)
{
    QString s;
    for (int x : v)
        s += QString::number(x) + u',';
    // Removes the comma after the last number: {1, 0, 1} gives "1,0,1". On an empty list there is
    // nothing to remove and the text stays empty.
    s.chop(1);
    return s;
}

QString key(int i)
{
    // Keys of the per-channel sections are zero-based, so "0" is the first channel, unlike the
    // channel numbers in the group lists, which start at 1.
    return QString::number(i);
}

bool isVoltageUnit(const std::string& u)
{
    // Exact and case-sensitive, because "mV" and "MV" are different units. "KV" or "Volts" does
    // not match.
    return u == "V" || u == "mV" || u == "kV" || u == "MV";
}

bool isCurrentUnit(const std::string& u)
{
    return u == "A" || u == "mA" || u == "kA" || u == "MA";
}

bool containsAny(const QString& s, std::initializer_list<const char*> parts)
{
    // Case-sensitive; GetPhaseIndex passes names already in upper case.
    for (const char* p : parts)
        if (s.contains(QLatin1String(p)))
            return true;
    return false;
}

bool containsAny(const std::string& s, std::initializer_list<const char*> parts)
{
    for (const char* p : parts)
        if (s.find(p) != std::string::npos)
            return true;
    return false;
}

} // namespace

namespace ondrix {

QString PreferencePath(const QString& recordPath)
{
    const QFileInfo info(recordPath);
    const QString name = info.fileName();
    // Only the last extension of the file name is replaced: "d/ev.1.dat" gives "d/ev.1.hdr". Dots
    // in folder names are left alone, and a name without a dot just gets ".hdr" added.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = recordPath.left(recordPath.size() - name.size()) + (dot < 0 ? name : name.left(dot));
    return base + QStringLiteral(".hdr");
}

bool IsOwnPreferenceFile(const QString& path)
{
    const QFileInfo info(path);
    // The size is tested before the file is parsed, so a huge file costs no more than a look at
    // its properties.
    if (!info.isFile() || info.size() > MaxPreferenceFile)
        return false;
    const IniFile ini(path);
    // COMTRADE itself uses .hdr for a free-text header file, so the name proves nothing. One of
    // these keys in the preference section is what marks the file as the program's own.
    for (const QString& k : {kScaleGroup, kAnalogChannel, kDifCur, kSampleRate})
        if (ini.contains(kPreference, k))
            return true;
    return false;
}

bool RemoveOwnPreferenceFile(const QString& path)
{
    // The content test comes before the removal, so a COMTRADE header file beside the record is
    // kept.
    if (!IsOwnPreferenceFile(path))
        return false;
    return QFile::remove(path);
}

} // namespace ondrix

// ---------------------------------------------------------------------------

COndrixDocData::COndrixDocData()
{
    // The application folder can be asked for only once an application object exists. Without one
    // the folder stays empty, which userConfigPath allows for.
    if (QCoreApplication::instance())
        m_strProgramFolder = QCoreApplication::applicationDirPath();
    m_strSystemFolder = m_strProgramFolder;
    m_strConfigFolder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

COndrixDocData::~COndrixDocData() = default;

void COndrixDocData::OnNewDocument()
{
    m_strTitle = QStringLiteral("Ondrix");
}

void COndrixDocData::ResetSettings()
{
    for (const Setting& s : kSettings) {
        // The member pointer picks the field of m_prefs, so a new setting needs just a table row
        // to be reset, read and written.
        if (s.i)
            m_prefs.*s.i = int(s.def);
        else
            m_prefs.*s.d = s.def;
    }
}

bool COndrixDocData::PreferencesWritable() const
{
    if (m_strPrefPath.isEmpty())
        return false;
    // A path that does not exist yet may be created; an existing file must be recognised as the
    // program's own. Disk permissions are not tested here, so a save can still fail and report it.
    return !QFileInfo::exists(m_strPrefPath) || ondrix::IsOwnPreferenceFile(m_strPrefPath);
}

// The user's configuration folder first; the program's folder is read when
// the user has none yet.
QString COndrixDocData::userConfigPath() const
{
    const QString own = userConfigWritePath();
    // This is the path for reading only. The first save reads the file beside the program and
    // writes to the user's folder, and from then on the user's file is found first.
    if (QFileInfo::exists(own) || m_strProgramFolder.isEmpty())
        return own;
    const QString beside = QDir(m_strProgramFolder).filePath(kUserConfigFile);
    return QFileInfo::exists(beside) ? beside : own;
}

QString COndrixDocData::userConfigWritePath() const
{
    return QDir(m_strConfigFolder).filePath(kUserConfigFile);
}

QString COndrixDocData::PreferencePathFor(const QString& recordPath) const
{
    const QString hdr = ondrix::PreferencePath(recordPath);
    // With a foreign .hdr in place and no configuration folder, the foreign path is returned all
    // the same; PreferencesWritable then refuses to write to it.
    if (!QFileInfo::exists(hdr) || ondrix::IsOwnPreferenceFile(hdr) || m_strConfigFolder.isEmpty())
        return hdr;
    const QString abs = QFileInfo(recordPath).absoluteFilePath();
    // The hash of the absolute path keeps records with the same name in different folders apart.
    // Sixteen hex digits are the first 8 bytes of the digest, used here just to form a file name.
    const QByteArray key = QCryptographicHash::hash(abs.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir(m_strConfigFolder).filePath(QStringLiteral("records/%1-%2.ini")
                                                .arg(QFileInfo(recordPath).completeBaseName(), QString::fromLatin1(key)));
}

int COndrixDocData::OpenRecord(const QString& path)
{
    // Cleared before anything can fail, and not set again in this method, so after a failed open
    // the document does not count as showing a record.
    m_bRecordShown = 0;
    m_prefs.m_bShowTitles = 1;
    m_prefs.m_bShowTicks = 1;

    const QFileInfo info(path);
    m_record.m_strRecordName = info.completeBaseName();
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    m_record.m_bRecordLoaded = 0;
    if (dot < 0) {
        m_record.m_comtrade.m_strError = QStringLiteral("The record path %1 has no extension.").arg(path);
        ui::messageBox(m_record.m_comtrade.m_strError, ui::Icon::Warning);
        return 0;
    }
    // Cuts the extension off: "d/ev.dat" has 8 characters, its name 6 and the dot at 2, which
    // leaves the first 4, "d/ev". ReadComtrade adds its own extensions, so either file of the pair
    // can be named.
    const QString base = path.left(path.size() - name.size() + dot);
    // ReadComtrade has already told the user the reason. The counts and the path of the previous
    // record are still in m_record at this point.
    if (!m_record.m_comtrade.ReadComtrade(base))
        return 0;

    // Must be set before BuildScaleGroups, which stores new groups only for a loaded record.
    m_record.m_bRecordLoaded = 1;
    m_record.m_strRecordPath = path;
    m_strPrefPath = PreferencePathFor(path);
    // A path without ".hdr" is the one in the configuration folder, whose "records" subfolder may
    // not exist yet.
    if (!m_strPrefPath.endsWith(QStringLiteral(".hdr")))
        QDir().mkpath(QFileInfo(m_strPrefPath).absolutePath());
    const QString station = comtradeText(m_record.m_comtrade.station_name);
    // Compares with the previous record's station, so it has to come before m_strStation is
    // overwritten. The user's selection survives only a change to a record of the same station.
    m_prefs.m_bUserSelection = m_prefs.m_bUserSelection && station == m_record.m_strStation ? 1 : 0;
    m_bReapplySelection = m_prefs.m_bUserSelection;
    m_bInitSelection = 1;
    m_record.m_strStation = station;
    m_record.m_nTotalChannels = m_record.m_comtrade.TT;
    m_record.m_nAnalogChannels = m_record.m_comtrade.nA;
    m_record.m_nDigitalChannels = m_record.m_comtrade.nD;
    const size_t nA = size_t(m_record.m_nAnalogChannels);
    m_results.m_arrDiffHarm2.assign(nA, QString());
    m_results.m_arrHarm2.assign(nA, QString());

    // The order counts: the preferences come first, a matching user configuration then replaces
    // them, and the groups are built last from what results. Without a usable preference file the
    // groups are formed from the channel units instead.
    const int existed = ReadPreferences(path);
    ExchangeUserConfig(0);
    BuildScaleGroups(existed ? 0 : 1);

    // The first channel's primary or secondary mark stands for the whole record. Display starts
    // with the same side, so no conversion applies until the user changes it.
    m_record.m_strRecordPS = nA ? comtradeText(m_record.m_comtrade.achcfg[0].PS) : QString();
    m_prefs.m_strDisplayPS = m_record.m_strRecordPS;
    m_strTitle = m_record.m_strRecordName;

    const SAMPCFG& rate = m_record.m_comtrade.sampcfg.front();
    m_record.m_nSamples = rate.endsamp;
    // A stored rate of 0 is replaced by the number of samples, so 0 samples per second with 1920
    // samples gives a rate of 1920.
    m_record.m_nSampleRate = rate.samp ? rate.samp : rate.endsamp;

    // Nothing is evaluated yet.
    m_results.m_arrRms.assign(nA, ondrix::eval::NoValue);
    m_results.m_arrAngle.assign(nA, ondrix::eval::NoValue);
    m_results.m_arrThd.assign(nA, ondrix::eval::NoValue);

    DetectDevice();
    return 1;
}

// ---------------------------------------------------------------------------
// Preference file

void COndrixDocData::defaultDifCur()
{
    const size_t nA = size_t(m_record.m_nAnalogChannels);
    m_prefs.m_difCur.assign(nA, 0);
    // With fewer than six analog channels none is marked; otherwise the first six are.
    if (nA >= 6)
        std::fill(m_prefs.m_difCur.begin(), m_prefs.m_difCur.begin() + 6, 1);
}

void COndrixDocData::readDifCur(const IniFile& ini, bool writeDefaults, IniFile* out)
{
    defaultDifCur();
    const QString value = ini.getString(kPreference, kDifCur, QStringLiteral("-1"));
    // The sign of the first field decides whether there is a list. With 8 channels and "0,1"
    // stored, the result is 0,1,1,1,1,1,0,0: two entries from the file and the rest from the
    // defaults.
    if (!writeDefaults && fieldInt(value) >= 0) {
        const QStringList fields = value.split(u',');
        // A stored entry wins over the default; channels the key does not reach keep it.
        for (size_t i = 0; i < m_prefs.m_difCur.size() && i < size_t(fields.size()); ++i)
            m_prefs.m_difCur[i] = fieldInt(fields[qsizetype(i)]) > 0 ? 1 : 0;
    } else if (out && (writeDefaults || value.trimmed() == QStringLiteral("-1"))) {
        // Reached with the defaults still in place, so a key that is missing or "-1" is completed
        // in the file. Passing a null out turns this off.
        out->setString(kPreference, kDifCur, joinInts(m_prefs.m_difCur));
    }
}

void COndrixDocData::readSettings(const IniFile& ini)
{
    // Starting from the defaults means that a missing key does not keep the value of the record
    // opened before.
    ResetSettings();
    for (const Setting& s : kSettings) {
        const int v = ini.getInt(QLatin1String(s.section), QLatin1String(s.key), -1);
        // Here -1 means that the key is missing, so a setting stored as -1 also reads as its
        // default.
        if (v == -1)
            continue;
        if (s.i)
            m_prefs.*s.i = v;
        else
            m_prefs.*s.d = v * 0.01;
    }
}

void COndrixDocData::writeSettings(IniFile& ini) const
{
    // Hundredths go out where readSettings multiplies by 0.01: 22.9 is written as 2290 and read
    // back as 22.9.
    for (const Setting& s : kSettings)
        ini.setInt(QLatin1String(s.section), QLatin1String(s.key), s.i ? m_prefs.*s.i : storedHundredths(m_prefs.*s.d));
}

int COndrixDocData::ReadPreferences(const QString&)
{
    const QFileInfo info(m_strPrefPath);
    // Works on m_strPrefPath, not on the argument, so OpenRecord has to set that path first. With
    // no usable file, the branches below fill the same ini object with defaults, and it becomes
    // the new file.
    const bool existing = !m_strPrefPath.isEmpty() && info.isFile() && info.isWritable() &&
                          ondrix::IsOwnPreferenceFile(m_strPrefPath);
    IniFile ini;
    if (existing)
        ini.load(m_strPrefPath);
    const size_t nA = size_t(std::max(m_record.m_nAnalogChannels, 0));
    const auto& ach = m_record.m_comtrade.achcfg;

    // Analog Scale Group; a new file gets it from the automatic grouping.
    m_prefs.m_scaleGroup.assign(nA, 0);
    if (existing) {
        const QStringList f = ini.getString(kPreference, kScaleGroup, QStringLiteral("-1")).split(u',');
        for (size_t i = 0; i < nA; ++i)
            m_prefs.m_scaleGroup[i] = i < size_t(f.size()) ? fieldInt(f[qsizetype(i)]) : 0;
    } else {
        // Groups of three in file order: channels 0 to 2 get 0, channels 3 to 5 get 1.
        // BuildScaleGroups later replaces the number of each channel it places in a group.
        for (size_t i = 0; i < nA; ++i)
            m_prefs.m_scaleGroup[i] = int(i / 3);
    }

    // Analog Channel.
    m_prefs.m_analogShown.assign(nA, 1);
    if (existing) {
        const QString value = ini.getString(kPreference, kAnalogChannel, QStringLiteral("-1"));
        const QStringList f = value.split(u',');
        for (size_t i = 0; i < nA; ++i) {
            const QString field = i < size_t(f.size()) ? f[qsizetype(i)].trimmed() : QString();
            // A missing key, or "-1" as the whole value or as a field, shows the channel. A list
            // that ends early hides the rest: "1,0" with three channels gives 1, 0, 0.
            m_prefs.m_analogShown[i] = value.trimmed() == QStringLiteral("-1") || field == QStringLiteral("-1")
                                   ? 1
                                   : usableFlag(fieldInt(field));
        }
    } else {
        ini.setString(kPreference, kAnalogChannel, joinInts(m_prefs.m_analogShown));
    }

    m_prefs.m_colors.assign(nA, 0);
    m_prefs.m_displayTitle.assign(nA, 0);
    m_prefs.m_displayLegend.assign(nA, 0);
    m_prefs.m_scaleWindow.assign(nA, DefaultScaleWindow);

    readDifCur(ini, !existing, &ini);

    for (size_t i = 0; i < nA; ++i) {
        const QString k = key(int(i));
        if (existing) {
            m_prefs.m_colors[i] = usableColor(ini.getInt(kColor, k, 0));
            m_prefs.m_displayTitle[i] = usableFlag(ini.getInt(kDisplayTitle, k, 0));
            m_prefs.m_displayLegend[i] = usableFlag(ini.getInt(kDisplayLegend, k, 0));
            // The fallback of 0 lies outside the valid range, so a missing key ends up as
            // DefaultScaleWindow like any other unusable value.
            m_prefs.m_scaleWindow[i] = usableScaleWindow(ini.getInt(kScaleWindow, k, 0));
        } else {
            static const int phaseColors[4] = {ondrix::colorRef(255, 0, 0), ondrix::colorRef(255, 255, 0),
                                               ondrix::colorRef(0, 0, 255), ondrix::colorRef(0, 255, 0)};
            // GetPhaseIndex returns 0 to 3, which keeps the index inside the four colours. The
            // configuration must have an entry for each of the nA channels.
            m_prefs.m_colors[i] = phaseColors[GetPhaseIndex(comtradeText(ach[i].ch_id), comtradeText(ach[i].ph))];
            ini.setInt(kColor, k, m_prefs.m_colors[i]);
            ini.setInt(kDisplayTitle, k, m_prefs.m_displayTitle[i]);
            ini.setInt(kDisplayLegend, k, m_prefs.m_displayLegend[i]);
            ini.setInt(kScaleWindow, k, m_prefs.m_scaleWindow[i]);
        }
    }

    if (existing) {
        m_prefs.m_nStep = usableStep(ini.getInt(kPreference, kSampleRate, 1));
        readSettings(ini);
    } else {
        ini.setInt(kPreference, kSampleRate, m_prefs.m_nStep);
        ResetSettings();
        writeSettings(ini);
    }

    // A new file is created here; an unwritable place or a foreign .hdr
    // leaves the defaults in memory only.
    if (PreferencesWritable())
        SavePreferenceFile(ini, m_strPrefPath);
    // OpenRecord uses the result to choose between reading the stored groups and forming new ones.
    return existing ? 1 : 0;
}

void COndrixDocData::writePreferenceKeys(IniFile& ini)
{
    const size_t nA = size_t(std::max(m_record.m_nAnalogChannels, 0));
    // Brings each list to exactly one entry per channel before it is indexed below. Added entries
    // are 0, surplus ones are dropped, and existing values stay.
    for (auto* v : {&m_prefs.m_scaleGroup, &m_prefs.m_analogShown, &m_prefs.m_difCur, &m_prefs.m_colors, &m_prefs.m_displayTitle, &m_prefs.m_displayLegend})
        v->resize(nA, 0);
    m_prefs.m_scaleWindow.resize(nA, DefaultScaleWindow);

    ini.setString(kPreference, kScaleGroup, joinInts(m_prefs.m_scaleGroup));
    ini.setString(kPreference, kAnalogChannel, joinInts(m_prefs.m_analogShown));
    ini.setString(kPreference, kDifCur, joinInts(m_prefs.m_difCur));
    for (size_t i = 0; i < nA; ++i) {
        const QString k = key(int(i));
        if (m_prefs.m_scaleWindow[i] == 0)
            m_prefs.m_scaleWindow[i] = DefaultScaleWindow;
        ini.setInt(kColor, k, m_prefs.m_colors[i]);
        ini.setInt(kDisplayTitle, k, m_prefs.m_displayTitle[i]);
        ini.setInt(kDisplayLegend, k, m_prefs.m_displayLegend[i]);
        ini.setInt(kScaleWindow, k, m_prefs.m_scaleWindow[i]);
    }
    ini.setInt(kPreference, kSampleRate, m_prefs.m_nStep);
    writeSettings(ini);
}

void COndrixDocData::WritePreferences()
{
    if (m_record.m_bRecordLoaded && PreferencesWritable()) {
        // Loads the present file first, so keys that this program version of the list does not set
        // are written back along with the new values.
        IniFile ini(m_strPrefPath);
        writePreferenceKeys(ini);
        SavePreferenceFile(ini, m_strPrefPath);
    }
    // Has to follow the save above, because writing the user configuration resets the chart
    // weights in m_prefs to their default. It runs even when the record's own preference file may
    // not be written.
    ExchangeUserConfig(1);
}

int COndrixDocData::GetPhaseIndex(const QString& name, const QString& phase)
{
    const QString n = name.toUpper();
    const QString p = phase.toUpper();
    // The phase field is trusted before the name. "0" counts as empty because the configuration
    // reader puts it in place of a blank field. The letters are tried in the order A, B, C, N, so
    // "AB" gives 0.
    if (!p.isEmpty() && p != QStringLiteral("0")) {
        if (p.contains(u'A'))
            return 0;
        if (p.contains(u'B'))
            return 1;
        if (p.contains(u'C'))
            return 2;
        if (p.contains(u'N'))
            return 3;
        // A phase field with none of the four letters counts as the first phase; the name is not
        // consulted.
        return 0;
    }
    // From here the name decides and the first matching rule wins, so the order of the tests is
    // part of the result. A bare letter counts unless a pair points elsewhere: "VAB" gives 0, but
    // "VCA" contains "CA", falls through and gives 2 at the test for C.
    if (n.contains(u'A') && !containsAny(n, {"CA", "VB", "IB", "VC", "IC"}))
        return 0;
    if (containsAny(n, {"VAB", "IAB", "VA", "IA", "V1A", "I1A", "V2A", "I2A", "V3A", "I3A", "V4A", "I4A", "V21",
                        "I21", "AB"}))
        return 0;
    // A number stands for a phase when no phase letter follows it: "V1" gives 0, while "V1B" is
    // excluded here and gives 1 at the test for B.
    if (n.contains(QLatin1String("V1")) && !containsAny(n, {"V1B", "V1C", "V1N"}))
        return 0;
    if (n.contains(QLatin1String("I1")) && !containsAny(n, {"I1B", "I1C", "I1N"}))
        return 0;
    if (n.contains(u'B') && !containsAny(n, {"AB", "IC", "VC", "VA", "IA"}))
        return 1;
    if (containsAny(n, {"VB", "IB", "V1B", "I1B", "V2B", "I2B", "V3B", "I3B", "V4B", "I4B", "V22", "I22", "BC"}))
        return 1;
    // The same number rule for the second phase: "V2" gives 1, and "V2C" passes on to the tests
    // for C.
    if (n.contains(QLatin1String("V2")) && !containsAny(n, {"V2A", "V2C", "V2N"}))
        return 1;
    if (n.contains(QLatin1String("I2")) && !containsAny(n, {"I2A", "I2C", "I2N"}))
        return 1;
    if (n.contains(u'C') && !containsAny(n, {"BC", "VA", "IA", "VB", "IB"}))
        return 2;
    if (containsAny(n, {"VC", "IC", "V1C", "I1C", "V2C", "I2C", "V3C", "I3C", "V4C", "I4C", "V23", "I23", "CA"}))
        return 2;
    if (n.contains(QLatin1String("V3")) && !containsAny(n, {"V3A", "V3B", "V3N"}))
        return 2;
    if (n.contains(QLatin1String("I3")) && !containsAny(n, {"I3A", "I3B", "I3N"}))
        return 2;
    // Neutral, ground and unrecognised names share the last index; "IN" ends here.
    return 3;
}

int COndrixDocData::SplitList(const QString& text, QStringList& out)
{
    out.clear();
    QString piece;
    for (QChar c : text) {
        if (c == u',' || c == u' ') {
            // Empty pieces are dropped, so "1, 2,,3" gives three entries and the trailing comma of
            // the group texts built below does no harm.
            if (!piece.isEmpty())
                out << piece;
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.isEmpty())
        out << piece;
    return int(out.size());
}

// ---------------------------------------------------------------------------
// Scale groups, reference channel, user configuration

int COndrixDocData::BuildScaleGroups(int isNew)
{
    // Rebuilds all the parallel group lists, in which entry g describes the same group throughout.
    // They are cleared together and pushed together, and a new list has to follow both steps in
    // both branches.
    const int nA = std::max(m_record.m_nAnalogChannels, 0);
    const auto& ach = m_record.m_comtrade.achcfg;
    m_prefs.m_scaleGroup.resize(size_t(nA), 0);
    m_prefs.m_groupMembers.clear();
    m_prefs.m_groupNames.clear();
    m_prefs.m_groupNamesCopy.clear();
    m_prefs.m_groupChannels.clear();
    m_prefs.m_groupChannelsCopy.clear();
    m_prefs.m_groupSize.clear();

    auto nameOf = [&](int number) { return comtradeText(ach[size_t(number - 1)].ch_id); };

    if (isNew) {
        enum Kind { None, Voltage, Current } last = None;
        std::vector<QString> texts(1);
        std::vector<int> counts(1, 0);
        size_t g = 0;
        for (int c = 0; c < nA && size_t(c) < ach.size(); ++c) {
            const Kind kind = isVoltageUnit(ach[size_t(c)].uu) ? Voltage
                              : isCurrentUnit(ach[size_t(c)].uu) ? Current
                                                                 : None;
            // A channel in another unit joins no group and does not end the current run, since
            // last stays as it was.
            if (kind == None)
                continue;
            // A change between voltage and current starts a group only if the current one has
            // members. After four voltages the group has already been advanced, and this test
            // stops the first current from leaving an empty one behind.
            if (last != kind && counts[g] > 0)
                ++g;
            if (g >= texts.size()) {
                texts.emplace_back();
                counts.push_back(0);
            }
            texts[g] += comtradeText(ach[size_t(c)].An) + u',';
            // At most four channels per group. Units V, V, V, V, V, A, A give groups of 4, 1 and
            // 2.
            if (++counts[g] == 4) {
                ++g;
                texts.emplace_back();
                counts.push_back(0);
            }
            last = kind;
        }
        // A full last group leaves an empty one opened after it, which is not counted: four
        // voltages end with g at 1 and give one group.
        const size_t groups = g < counts.size() && counts[g] > 0 ? g + 1 : g;
        m_prefs.m_nScaleGroups = int(groups);
        for (size_t k = 0; k < groups; ++k) {
            QStringList parts;
            SplitList(texts[k], parts);
            std::vector<int> numbers;
            QStringList names;
            for (const QString& p : parts) {
                const int number = fieldInt(p);
                // The numbers come from the index text of the configuration file, so they may be
                // anything. The range test guards both the name lookup and the write to
                // m_scaleGroup.
                if (number < 1 || number > nA)
                    continue;
                numbers.push_back(number);
                names << nameOf(number);
                m_prefs.m_scaleGroup[size_t(number - 1)] = int(k);
            }
            m_prefs.m_groupMembers.push_back(texts[k]);
            m_prefs.m_groupSize.push_back(int(numbers.size()));
            m_prefs.m_groupChannels.push_back(numbers);
            m_prefs.m_groupChannelsCopy.push_back(numbers);
            m_prefs.m_groupNames.push_back(names.join(u','));
            m_prefs.m_groupNamesCopy.push_back(names.join(u','));
        }
        // Stored per channel, as the full preference write does, so that the
        // numbers read back belong to the channels they were built for.
        if (m_record.m_bRecordLoaded && PreferencesWritable()) {
            IniFile ini(m_strPrefPath);
            ini.setString(kPreference, kScaleGroup, joinInts(m_prefs.m_scaleGroup));
            SavePreferenceFile(ini, m_strPrefPath);
        }
    } else {
        // One slot for each possible group number, empty ones included, so that a slot's index
        // equals the stored number. Stored as 0,0,2 for three channels, slot 0 holds "1,2", slot 1
        // is empty and slot 2 holds "3".
        m_prefs.m_nScaleGroups = nA;
        for (int g = 0; g < nA; ++g) {
            std::vector<int> numbers;
            QStringList names;
            QStringList texts;
            for (int c = 0; c < nA; ++c) {
                // A channel whose stored number lies outside 0 to nA - 1 matches no slot and
                // belongs to no group.
                if (m_prefs.m_scaleGroup[size_t(c)] != g)
                    continue;
                numbers.push_back(c + 1);
                texts << QString::number(c + 1);
                if (size_t(c) < ach.size())
                    names << comtradeText(ach[size_t(c)].ch_id);
            }
            m_prefs.m_groupMembers.push_back(texts.join(u','));
            m_prefs.m_groupSize.push_back(int(numbers.size()));
            m_prefs.m_groupChannels.push_back(numbers);
            m_prefs.m_groupChannelsCopy.push_back(numbers);
            m_prefs.m_groupNames.push_back(names.join(u','));
            m_prefs.m_groupNamesCopy.push_back(names.join(u','));
        }
    }

    m_prefs.m_digitalGroupSize.clear();
    m_prefs.m_digitalGroupName.clear();
    if (m_record.m_nDigitalChannels > 0) {
        m_prefs.m_digitalGroupSize.push_back(m_record.m_nDigitalChannels);
        m_prefs.m_digitalGroupName.push_back(QStringLiteral("Digital"));
    }
    return 1;
}

void COndrixDocData::DetectDevice()
{
    const auto& rec = m_record.m_comtrade;
    const bool pixol = rec.station_name == "PIXOL" || rec.station_name == "VQX-PIXOL";
    // Reset here as well as in ReadBaseChannel, because the returns below skip that method and
    // would leave the previous record's refusal standing.
    m_nBaseChannelRefused = -1;
    const size_t nA = std::min(size_t(std::max(m_record.m_nAnalogChannels, 0)), rec.achcfg.size());
    for (size_t i = 0; i < nA; ++i) {
        const ACHCFG& ch = rec.achcfg[i];
        // The first channel in file order that qualifies becomes the reference. A voltage must
        // carry one of the listed names; a channel in any other unit is taken at once, except for
        // the two station names above, where it must name a source.
        if (isVoltageUnit(ch.uu)) {
            if (containsAny(ch.ch_id, {"V1", "V2", "V3", "V4", "V11", "V12", "V13", "V14", "V21", "V22", "V23", "V24"})) {
                m_nBaseChannel = int(i);
                return;
            }
        } else if (pixol) {
            if (containsAny(ch.ch_id, {"s1", "SRC1", "SOURCE1"})) {
                m_nBaseChannel = int(i);
                return;
            }
        } else {
            m_nBaseChannel = int(i);
            return;
        }
    }
    // Can find something only for those two station names: elsewhere a current channel has already
    // ended the loop above.
    for (size_t i = 0; i < nA; ++i) {
        const std::string& u = rec.achcfg[i].uu;
        if (isCurrentUnit(u) || u.starts_with("Amps")) {
            m_nBaseChannel = int(i);
            return;
        }
    }
    ReadBaseChannel();
}

void COndrixDocData::ReadBaseChannel()
{
    const IniFile ini(QDir(m_strSystemFolder).filePath(kBaseChannelFile));
    m_nBaseChannel = ini.getInt(QStringLiteral("BaseChannel"), QStringLiteral("BC"), 0);
    // The index picks a channel of the record: keep it inside the record, and
    // keep what the file asked for so that the view can say so.
    m_nBaseChannelRefused = -1;
    // With 8 analog channels and 12 in the file, 12 is kept as refused and channel 0 is used.
    // Taking at least 1 as the count lets index 0 pass for a record without analog channels.
    if (m_nBaseChannel < 0 || m_nBaseChannel >= std::max(m_record.m_nAnalogChannels, 1)) {
        m_nBaseChannelRefused = m_nBaseChannel;
        m_nBaseChannel = 0;
    }
}

void COndrixDocData::ExchangeUserConfig(int write)
{
    const size_t nA = size_t(std::max(m_record.m_nAnalogChannels, 0));
    if (write) {
        m_strUserConfigPath = userConfigWritePath();
        // Without a shown record only the path is updated and nothing is written.
        if (!m_bRecordShown)
            return;
        // Starts from what was read, so that keys of other records stay.
        IniFile ini(userConfigPath());
        QDir().mkpath(QFileInfo(m_strUserConfigPath).absolutePath());
        ini.setInt(QStringLiteral("CONFIG"), QStringLiteral("SET USER CONFIG"), m_nUserConfig);
        ini.setString(QStringLiteral("CHANNEL"), QStringLiteral("CH"),
                      QStringLiteral("%1,%2,%3").arg(m_record.m_nTotalChannels).arg(m_record.m_nAnalogChannels).arg(m_record.m_nDigitalChannels));
        // The user configuration gets the default weight for each channel instead of this record's
        // weights. The lists in memory change too, so a caller that still needs the weights must
        // save them first.
        m_prefs.m_scaleWindow.assign(nA, DefaultScaleWindow);
        writePreferenceKeys(ini);
        SavePreferenceFile(ini, m_strUserConfigPath);
        return;
    }

    const IniFile ini(userConfigPath());
    m_strUserConfigPath = userConfigWritePath();
    const int flag = ini.getInt(QStringLiteral("CONFIG"), QStringLiteral("SET USER CONFIG"), 0);
    // Flags other than 0 and 1 count as 0, which leaves the configuration unused.
    m_nUserConfig = flag == 0 || flag == 1 ? flag : 0;
    const QStringList ch = ini.getString(QStringLiteral("CHANNEL"), QStringLiteral("CH"), QStringLiteral("-1")).split(u',');
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < ch.size(); ++i)
        counts[i] = ch[i].trimmed() == QStringLiteral("-1") ? 0 : fieldInt(ch[i]);
    // The lists are stored by channel position, so they fit only a record with the same total,
    // analog and digital counts. Otherwise the values from ReadPreferences stand.
    if (m_nUserConfig != 1 || counts[0] != m_record.m_nTotalChannels || counts[1] != m_record.m_nAnalogChannels ||
        counts[2] != m_record.m_nDigitalChannels) {
        m_bOwnPreferences = 1;
        return;
    }

    auto readList = [&](const QString& k, std::vector<int>& out, int (*usable)(int)) {
        const QString value = ini.getString(kPreference, k, QStringLiteral("-1"));
        // A missing key gives 1 for each channel, but a list that is too short gives 0 for the
        // rest: "0,0,1" with five channels reads as 0,0,1,0,0.
        out.assign(nA, 1);
        if (value.trimmed() == QStringLiteral("-1"))
            return;
        const QStringList f = value.split(u',');
        for (size_t i = 0; i < nA; ++i)
            out[i] = usable(i < size_t(f.size()) ? fieldInt(f[qsizetype(i)]) : 0);
    };
    // The conversion is passed as a plain function pointer, so a lambda given here must not
    // capture anything. Group numbers go through unchanged, and BuildScaleGroups sorts out those
    // that do not fit.
    readList(kScaleGroup, m_prefs.m_scaleGroup, [](int v) { return v; });
    readList(kAnalogChannel, m_prefs.m_analogShown, usableFlag);
    m_prefs.m_colors.assign(nA, 0);
    m_prefs.m_displayTitle.assign(nA, 0);
    m_prefs.m_displayLegend.assign(nA, 0);
    m_prefs.m_scaleWindow.assign(nA, DefaultScaleWindow);
    for (size_t i = 0; i < nA; ++i) {
        const QString k = key(int(i));
        m_prefs.m_colors[i] = usableColor(ini.getInt(kColor, k, 1));
        m_prefs.m_displayTitle[i] = usableFlag(ini.getInt(kDisplayTitle, k, 0));
        m_prefs.m_displayLegend[i] = usableFlag(ini.getInt(kDisplayLegend, k, 0));
        m_prefs.m_scaleWindow[i] = usableScaleWindow(ini.getInt(kScaleWindow, k, DefaultScaleWindow));
    }
    // No output file is passed, so reading the user configuration adds no defaults to it.
    readDifCur(ini, false, nullptr);
    m_prefs.m_nStep = usableStep(ini.getInt(kPreference, kSampleRate, 1));
    // This replaces the settings from the record's preference file completely: a key missing here
    // falls back to the table default, not to the value read before.
    readSettings(ini);
}

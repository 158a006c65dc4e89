/*
 * Holds the application's shared state and keeps it in step with the stored profile. The
 * constructor sets start values and creates the connection controller, which owns the line
 * settings; LoadSettings and SaveSettings move them to and from QSettings, and
 * ImportManagerSettings overlays values stored by another program. The link, the controller and
 * the global pointer depend on each other, so construction and destruction follow a fixed order.
 * Line may be called only once the controller exists.
 */
#include "appcore/KVZSetApp.h"

#include "appcore/ConnectionController.h"

#include "common/UserMessages.h"

#include <QGuiApplication>
#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QSysInfo>

#include <atomic>
#include <memory>

namespace {

// A field declared here and in ModelContext would split into two copies: the
// register maps would read one and the application write the other.
#define KVZ_NOT_A_MODEL_FIELD(name)                                  \
    template <class T>                                               \
    concept hasField_##name = requires(T t) { t.name; };             \
    static_assert(!hasField_##name<ModelContext>, #name " is already a ModelContext field")
// The build stops if ModelContext gains a field with one of these names.
KVZ_NOT_A_MODEL_FIELD(m_nWinVerMajor);
KVZ_NOT_A_MODEL_FIELD(m_bDocumentLoaded);
KVZ_NOT_A_MODEL_FIELD(m_strDeviceText);
KVZ_NOT_A_MODEL_FIELD(m_arrVersionTexts);
KVZ_NOT_A_MODEL_FIELD(m_nLanguage);
KVZ_NOT_A_MODEL_FIELD(m_bStopOnError);
KVZ_NOT_A_MODEL_FIELD(m_bDocumentCreated);
KVZ_NOT_A_MODEL_FIELD(m_abSortAscending);
KVZ_NOT_A_MODEL_FIELD(m_bProductionMode);
KVZ_NOT_A_MODEL_FIELD(m_bSetupManagerLoggedIn);
#undef KVZ_NOT_A_MODEL_FIELD

// Does not own the object. It is atomic because threads other than the GUI's may ask for the
// application.
std::atomic<CKVZSetApp*> g_app{nullptr};

std::unique_ptr<QSettings> openProfile(const QString& organization, const QString& application)
{
    auto s = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                         organization, application);
    // The registry profile has no organisation-wide or system-wide fallback.
    s->setFallbacksEnabled(false);
    return s;
}

// A missing value and one that is not a number both give def: a stored "19200" gives 19200, while
// "fast" gives the default.
int profileInt(const QSettings& s, const QString& key, int def)
{
    const QVariant v = s.value(key);
    if (!v.isValid())
        return def;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : def;
}

QString profileString(const QSettings& s, const QString& key, const QString& def)
{
    const QVariant v = s.value(key);
    if (!v.isValid())
        return def;
    // A hand-edited value with a comma comes back as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

// "Software\Org\App\Group\Sub" -> QSettings(Org, App), group "Group/Sub". On
// Windows that is the same registry key; elsewhere it is the program's
// settings file, so a value written by the other program's Qt build is found.
struct RegistryKey {
    QString organization;
    QString application;
    QString group;
    bool valid = false;
};

RegistryKey splitKeyPath(const QString& keyPath)
{
    const QStringList parts = keyPath.split(u'\\', Qt::SkipEmptyParts);
    RegistryKey key;
    // The path needs "Software", an organisation and an application; less leaves valid false.
    // "Software\Org\App" is accepted with an empty group. Empty parts are skipped, so doubled
    // backslashes do no harm.
    if (parts.size() < 3 || parts[0].compare(u"Software", Qt::CaseInsensitive) != 0)
        return key;
    key.organization = parts[1];
    key.application = parts[2];
    key.group = parts.mid(3).join(u'/');
    key.valid = true;
    return key;
}

// An invalid QVariant stands for both a malformed path and a value that is not stored; callers
// test isValid to tell a missing value from a zero or an empty text.
QVariant registryValue(const QString& keyPath, const QString& valueName)
{
    const RegistryKey key = splitKeyPath(keyPath);
    if (!key.valid)
        return {};
    const auto s = openProfile(key.organization, key.application);
    if (!key.group.isEmpty())
        s->beginGroup(key.group);
    return s->value(valueName);
}

} // namespace

CKVZSetApp::CKVZSetApp()
{
    // Model fields with the application's own start values.
    m_strOptionE = QStringLiteral("E0");
    m_strOptionP = QStringLiteral("P0");
    m_strOptionO.clear();
    m_strOptionL = QStringLiteral("L0");
    m_strOptionCode = QStringLiteral("L0E1T2D1P0O1");
    m_nFileYear = 2010;
    m_strFirmwareVersion = QStringLiteral("2.0");
    m_nCurrentGroup = 0;
    m_nDeviceCode = 0;
    m_nCtSecondary = 0;
    ResetLayoutFlags();

    // The link is set up by a job, so the Modbus settings are made on the thread that uses them.
    // The constructor does not wait for it.
    m_link.Post([this](CJob&) {
        m_link.SetRetries(3);
        m_link.SetReplyTimeout(5000);
        m_link.DetachLine();
        return true;
    });
    // The controller installs its lost-line handler on m_link while it is being built, so the link
    // must already exist.
    m_pConnection = std::make_unique<CConnectionController>(*this);

    CKVZSetApp* expected = nullptr;
    // Only the first instance registers itself; a later one leaves the pointer alone.
    g_app.compare_exchange_strong(expected, this);
}

CKVZSetApp::~CKVZSetApp()
{
    // The shell goes first, while the link and the controller it may use are still there.
    m_pShell.reset();
    // No job may outlive the fields it reads.
    m_link.Shutdown();
    CKVZSetApp* expected = this;
    // Clears the pointer only if it names this object, so an unregistered instance cannot remove
    // the registered one.
    g_app.compare_exchange_strong(expected, nullptr);
}

void CKVZSetApp::SetDocumentLoaded()
{
    m_bDocumentLoaded = true;
    m_bDocumentCreated = true;
}

void CKVZSetApp::SetVersionText(int index, const QString& text)
{
    // An index outside the array is ignored.
    if (index >= 0 && index < m_arrVersionTexts.size())
        m_arrVersionTexts[index] = text;
}

void CKVZSetApp::Disconnect()
{
    m_pConnection->Disconnect();
}

void CKVZSetApp::UpdateToolbarState()
{
    // The hook may be unset when there is no window. It runs on the application object's thread,
    // so a job on the link can call this too.
    if (m_frameHooks.updateToolbarState)
        CallOnThreadOf(QCoreApplication::instance(), m_frameHooks.updateToolbarState);
}

// A reference to the live settings in the controller: a change through it takes effect there at
// once and is stored by the next SaveSettings.
LineSettings& CKVZSetApp::Line()
{
    return m_pConnection->Settings();
}

const LineSettings& CKVZSetApp::Line() const
{
    return m_pConnection->Settings();
}

bool CKVZSetApp::IsDirectRtu() const
{
    const LineSettings& line = Line();
    // True only for RTU framing over a plain serial line; TCP or a modem rules it out whatever the
    // RTU flag says.
    return line.m_bRtuMode && !line.m_bUseTcp && !line.m_bUseModem;
}

CKVZSetApp& theApp()
{
    // For code that runs while an application exists. The assertion is absent from release builds,
    // so callers that may run earlier or later must use appInstance and test for null.
    CKVZSetApp* app = g_app.load();
    Q_ASSERT(app);
    return *app;
}

CKVZSetApp* appInstance()
{
    return g_app.load();
}

// Replaces the start values with those of the profile, or with the defaults given here, some of
// which differ from the constructor's: the device code falls back to 1, not 0. The character
// interval and time-out are not stored and keep their values.
void CKVZSetApp::LoadSettings()
{
    LineSettings& line = Line();
    const auto s = openProfile(kProfileOrganization, kProfileApplication);
    m_recentFileList.ReadList(*s);
    line.m_strPortName = profileString(*s, "COMM/sPort", QStringLiteral("COM1"));
    m_link.m_nUnitAddress = profileInt(*s, "COMM/UnitAddr", 1);
    line.m_bRtuMode = profileInt(*s, "COMM/RTUMode", 0) != 0;
    line.m_nBaudRate = profileInt(*s, "COMM/BPS", 19200);
    m_link.m_bAutoConnect = profileInt(*s, "COMM/AutoConnect", 1) != 0;

    line.m_bUseModem = profileInt(*s, "MODEM/Enable", 0) != 0;
    line.m_strModemInit = profileString(*s, "MODEM/InitCommand", QStringLiteral("ATZ"));
    line.m_strDialCommand = profileString(*s, "MODEM/DialCommand", QStringLiteral("ATDT"));
    line.m_strPhoneNumber = profileString(*s, "MODEM/PhoneNum", QStringLiteral("0"));
    line.m_strHangUpCommand = profileString(*s, "MODEM/HangUpCommand", QStringLiteral("ATH0"));
    // The odd spelling of this key is part of the stored format. SaveSettings uses the same one,
    // and correcting it in one place would lose the user's value.
    line.m_nModemResponseTime = profileInt(*s, "MODEM/RespTIme", 60);

    line.m_bUseTcp = profileInt(*s, "TCPIP/Enable", 0) != 0;
    line.m_strTcpAddress = profileString(*s, "TCPIP/Address", QStringLiteral("0.0.0.0"));
    line.m_nTcpResponseTimeout = profileInt(*s, "TCPIP/RespTimeout", 300);

    // Despite its name the key holds the text that ParseLineOptions reads, not a baud rate.
    line.m_strLineOptions =
        profileString(*s, "COMM/scadaBaud", QStringLiteral("fCTSRTS=0 fDCD=0 delay=50"));

    m_nDeviceCode = profileInt(*s, "DEVICE/Device", 1);
    m_strFirmwareVersion = profileString(*s, "DEVICE/SWVer", QStringLiteral("1.0"));

    m_nLanguage = profileInt(*s, "LANGUAGE/Language", 0);
    m_bAutoLanguage = profileInt(*s, "LANGUAGE/AutoLang", 0) != 0;
    // Set by whoever installs the program; the program never writes it.
    m_strSetupManagerPassword =
        profileString(*s, "SECURITY/SetupManager", QString::fromLatin1(setuppw::kDefaultHash));

    // Loading also writes: this value is put back to 0 at each load, and SaveSettings leaves it
    // alone.
    s->setValue("COMM/Enable", 0);
}

// Called after each successful identification as well as at exit, so a later crash does not lose
// the settings of a working connection.
bool CKVZSetApp::SaveSettings()
{
    LineSettings& line = Line();
    const auto s = openProfile(kProfileOrganization, kProfileApplication);
    s->setValue("COMM/sPort", line.m_strPortName);
    s->setValue("COMM/UnitAddr", 1);  // every run starts with unit address 1
    s->setValue("COMM/RTUMode", int(line.m_bRtuMode));
    s->setValue("DEVICE/Device", m_nDeviceCode);
    s->setValue("DEVICE/SWVer", m_strFirmwareVersion);
    s->setValue("COMM/BPS", line.m_nBaudRate);
    s->setValue("COMM/scadaBaud", line.m_strLineOptions);
    s->setValue("COMM/AutoConnect", int(m_link.m_bAutoConnect));
    s->setValue("MODEM/Enable", int(line.m_bUseModem));
    s->setValue("MODEM/InitCommand", line.m_strModemInit);
    s->setValue("MODEM/DialCommand", line.m_strDialCommand);
    s->setValue("MODEM/PhoneNum", line.m_strPhoneNumber);
    s->setValue("MODEM/HangUpCommand", line.m_strHangUpCommand);
    s->setValue("MODEM/RespTIme", line.m_nModemResponseTime);
    s->setValue("TCPIP/Address", line.m_strTcpAddress);
    s->setValue("TCPIP/RespTimeout", line.m_nTcpResponseTimeout);
    s->setValue("TCPIP/Enable", int(line.m_bUseTcp));
    s->setValue("LANGUAGE/Language", m_nLanguage);
    s->setValue("LANGUAGE/AutoLang", int(m_bAutoLanguage));
    // QSettings may delay its writes. Without the sync the status would not yet show a failure to
    // store them.
    s->sync();
    return s->status() == QSettings::NoError;
}

int CKVZSetApp::ExitInstance()
{
    SaveSettings();
    const auto s = openProfile(kProfileOrganization, kProfileApplication);
    // The recent files are written here, not in SaveSettings, so a connect does not store them.
    m_recentFileList.WriteList(*s);
    return 0;
}

std::uint32_t CKVZSetApp::ReadRegistryDword(const QString& keyPath, const QString& valueName)
{
    bool ok = false;
    const std::uint32_t n = registryValue(keyPath, valueName).toUInt(&ok);
    // A missing or unreadable value also gives 0, so a caller that must tell the two apart checks
    // registryValue first, as ImportManagerSettings does.
    return ok ? n : 0;
}

QString CKVZSetApp::ReadRegistryString(const QString& keyPath, const QString& valueName,
                                       int bufferSize)
{
    const QVariant v = registryValue(keyPath, valueName);
    QString text = v.typeId() == QMetaType::QStringList ? v.toStringList().join(u',')
                                                        : v.toString();
    // bufferSize counts a closing zero, as for a C buffer: 20 leaves 19 bytes of UTF-8. A size of
    // 0 or less gives an empty text for any stored value.
    const qsizetype maxBytes = qMax(0, bufferSize - 1);
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes)
        return text;
    // Cut on a character boundary: never half of a UTF-8 sequence.
    qsizetype cut = maxBytes;
    // Bytes of the form 10xxxxxx continue a character. If a two-byte character fills bytes 18 and
    // 19 and the limit is 19, byte 19 is such a byte, so cut moves to 18 and the whole character
    // is dropped.
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return QString::fromUtf8(bytes.left(cut));
}

// Overlays the settings in memory and does not save them. It has to run after LoadSettings, which
// would otherwise overwrite what was imported.
void CKVZSetApp::ImportManagerSettings()
{
    static const QString comm = QStringLiteral("Software\\Zentrova\\VQXMan\\VQXManager\\COMM");
    static const QString modem = QStringLiteral("Software\\Zentrova\\VQXMan\\VQXManager\\MODEM");
    constexpr int kTextBuffer = 20;
    LineSettings& line = Line();

    // A value the other program has not stored leaves ours as it is.
    const auto number = [](const QString& key, const char* name, auto&& assign) {
        // Without this test a missing value would be read as 0 and overwrite a good setting, such
        // as the baud rate.
        if (registryValue(key, QLatin1String(name)).isValid())
            assign(int(ReadRegistryDword(key, QLatin1String(name))));
    };
    const auto text = [](const QString& key, const char* name, QString& field) {
        if (registryValue(key, QLatin1String(name)).isValid())
            field = ReadRegistryString(key, QLatin1String(name), kTextBuffer);
    };
    // The other program stores a bare number: 3 becomes "COM3".
    number(comm, "Port", [&line](int n) { line.m_strPortName = QStringLiteral("COM%1").arg(n); });
    number(comm, "UnitAddr", [this](int n) { m_link.m_nUnitAddress = n; });
    number(comm, "RTUMode", [&line](int n) { line.m_bRtuMode = n != 0; });
    number(comm, "BPS", [&line](int n) { line.m_nBaudRate = n; });
    number(comm, "AutoConnect", [this](int n) { m_link.m_bAutoConnect = n != 0; });
    number(modem, "Enable", [&line](int n) { line.m_bUseModem = n != 0; });
    text(modem, "InitCommand", line.m_strModemInit);
    text(modem, "DialCommand", line.m_strDialCommand);
    text(modem, "PhoneNum", line.m_strPhoneNumber);
    text(modem, "HangUpCommand", line.m_strHangUpCommand);
    number(modem, "RespTIme", [&line](int n) { line.m_nModemResponseTime = n; });
    // The other program keeps the TCP switch and address with its serial values, whereas this
    // profile has a TCPIP group for them.
    number(comm, "UseTCP", [&line](int n) { line.m_bUseTcp = n != 0; });
    text(comm, "IP", line.m_strTcpAddress);
}

bool CKVZSetApp::SetPort(int portNumber, int baud)
{
    return SetPort(QStringLiteral("COM%1").arg(portNumber), baud);
}

// Changes the settings only; a line already open stays on its old port until the next connect. The
// name is not checked here, since OpenSerialPort refuses one it cannot use.
bool CKVZSetApp::SetPort(const QString& portName, int baud)
{
    LineSettings& line = Line();
    line.m_strPortName = portName;
    line.m_nBaudRate = baud;
    return true;
}

bool CKVZSetApp::ReadWindowsVersion(int* major, int* minor)
{
    static int s_major = 0;
    static int s_minor = 0;
    // A major version of 0 means not yet known. A successful answer is kept for later calls, while
    // a failed one is tried again and leaves the caller's values untouched.
    if (s_major == 0) {
        const QOperatingSystemVersion os = QOperatingSystemVersion::current();
        int ma = os.majorVersion();
        int mi = os.minorVersion();
        if (ma <= 0) {
            // No version of its own for this system in Qt: the kernel's.
            const auto m = QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)"))
                               .match(QSysInfo::kernelVersion());
            // A kernel version of "6.8.0" gives 6 and 8.
            ma = m.hasMatch() ? m.captured(1).toInt() : 0;
            mi = m.hasMatch() ? m.captured(2).toInt() : 0;
        }
        if (ma <= 0)
            return false;
        s_major = ma;
        // Qt reports an unknown minor version as a negative number, which becomes 0.
        s_minor = qMax(0, mi);
    }
    if (major)
        *major = s_major;
    if (minor)
        *minor = s_minor;
    return true;
}

void CKVZSetApp::CheckScreenSize()
{
    // Without a GUI application there is no screen to ask, and the stored size stays as it is.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        m_nScreenWidth = screen->size().width();
        m_nScreenHeight = screen->size().height();
    }
}

int CKVZSetApp::IndexOfProtectionElement(const QString& key) const
{
    // Gives -1 for a key that is not in the list, so test the result before using it as an index.
    return int(m_arrProtectionElements.indexOf(key));
}

void CKVZSetApp::ResetLayoutFlags()
{
    // A starting value: when no file is loaded, Connect replaces it with the layout of the relay
    // it has identified.
    m_bSgrCurrentAsDouble = true;
    m_bHasDnpLinkSettings = true;
    m_bHasFrequencyTracking = false;
    m_bHasTocrResetType = false;
}

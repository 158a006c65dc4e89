/*
 * Checks how the application object gets its settings: constructor values first, then LoadSettings
 * from its own profile, optionally ImportManagerSettings from the VQXMan profile, and ExitInstance
 * to write them back. The fixture points QSettings at a temporary folder, so the application and
 * the tests exchange values through the same files there. Most tests fill a profile, run one of
 * these steps and compare the fields of the application, its link and its line. The remaining
 * tests cover the registry-style readers, small helpers, shared fonts and the lifetime of the
 * global instance.
 */
#include "controls/PageFontSet.h"
#include "appcore/KVZSetApp.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Every profile of these tests lives in a temporary folder.
class AppProfile : public ::testing::Test {
protected:
    // Has to run before a QSettings object is made, because setPath affects only objects created
    // afterwards. Both formats are redirected, so a profile opened either way ends up in the
    // temporary folder.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
    }

    // QSettings cannot be copied; returning it by value works because the temporary is built
    // directly in the caller's place. Each call opens the profile anew.
    QSettings profile() const { return QSettings("Zentrova", "KVZSet"); }

    void writeFile(const QString& relativePath, const QByteArray& text)
    {
        const QString path = m_dir.filePath(relativePath);
        // QFile::open does not create missing folders, so the organisation folder has to be made
        // first.
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        // A failed assertion leaves only this helper, and the calling test goes on with its
        // failure recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir m_dir;
};

// Writes into the manager's profile, which is separate from the application's own. The local
// QSettings is destroyed on return and writes its pending change then, so an import that follows
// finds the value.
void setManagerValue(const QString& group, const QString& key, const QVariant& value)
{
    QSettings s("Zentrova", "VQXMan");
    s.setValue(group + u'/' + key, value);
}

} // namespace

// Pins the state before LoadSettings. Several values differ from the first-run defaults: the baud
// rate is 0 here and 19200 after loading, the unit address goes from 0 to 1, RTU mode from true to
// false and the firmware version from "2.0" to "1.0".
TEST_F(AppProfile, ConstructorStartValues)
{
    CKVZSetApp app;
    EXPECT_EQ(&theApp(), &app);
    EXPECT_TRUE(app.m_autoRun.m_bShowMessageBoxes);
    EXPECT_EQ(app.m_autoRun.m_strIniFile, "Setting.ini");
    EXPECT_TRUE(app.Line().m_bRtuMode);
    EXPECT_EQ(app.m_link.m_nUnitAddress, 0);
    EXPECT_EQ(app.Line().m_nBaudRate, 0);
    EXPECT_EQ(app.Line().m_strPortName, "");
    EXPECT_EQ(app.Line().m_nCharInterval, 1000);
    EXPECT_EQ(app.Line().m_nCharTimeout, 5000);
    EXPECT_EQ(app.Line().m_nModemResponseTime, 60);
    EXPECT_EQ(app.m_nTestCount, 1);
    EXPECT_TRUE(app.m_bSuppressNewDocument);
    EXPECT_EQ(app.m_arrVersionTexts.size(), 4);
    for (bool ascending : app.SortAscending())
        EXPECT_TRUE(ascending);
    // Model fields start with the application's own values.
    EXPECT_EQ(app.m_strOptionCode, "L0E1T2D1P0O1");
    // The single option fields are not split out of m_strOptionCode: the code contains E1 and O1,
    // while these fields start with "E0" and an empty text.
    EXPECT_EQ(app.m_strOptionL, "L0");
    EXPECT_EQ(app.m_strOptionE, "E0");
    EXPECT_EQ(app.m_strOptionP, "P0");
    EXPECT_EQ(app.m_strOptionO, "");
    EXPECT_EQ(app.m_nFileYear, 2010);
    EXPECT_EQ(app.m_strFirmwareVersion, "2.0");
    EXPECT_TRUE(app.m_bSgrCurrentAsDouble);
    EXPECT_TRUE(app.m_bHasDnpLinkSettings);
    EXPECT_FALSE(app.m_bHasFrequencyTracking);
    EXPECT_FALSE(app.m_bHasTocrResetType);
}

TEST(PageFontSet, SharedFacesAreTahomaWithCaptionsAboveLabels)
{
    // family() returns the requested name, not the font the system picks, so the check also holds
    // where Tahoma is not installed.
    const PageFontSet& fonts = PageFontSet::instance();
    EXPECT_EQ(fonts.m_fontTahoma19.family(), "Tahoma");
    EXPECT_GT(fonts.m_fontTahoma19.pixelSize(), fonts.m_fontTahoma14.pixelSize());
}

// With an empty profile LoadSettings has to supply each value itself. The defaults stay in memory
// and reach the profile only when the application saves.
TEST_F(AppProfile, FirstRunDefaults)
{
    CKVZSetApp app;
    app.LoadSettings();
    EXPECT_EQ(app.Line().m_strPortName, "COM1");
    EXPECT_EQ(app.Line().m_nBaudRate, 19200);
    EXPECT_EQ(app.m_link.m_nUnitAddress, 1);
    EXPECT_FALSE(app.Line().m_bRtuMode);
    EXPECT_TRUE(app.m_link.m_bAutoConnect);
    EXPECT_EQ(app.Line().m_strLineOptions, "fCTSRTS=0 fDCD=0 delay=50");
    EXPECT_FALSE(app.Line().m_bUseModem);
    EXPECT_EQ(app.Line().m_strModemInit, "ATZ");
    EXPECT_EQ(app.Line().m_strDialCommand, "ATDT");
    EXPECT_EQ(app.Line().m_strHangUpCommand, "ATH0");
    EXPECT_EQ(app.Line().m_strPhoneNumber, "0");
    EXPECT_EQ(app.Line().m_nModemResponseTime, 60);
    EXPECT_FALSE(app.Line().m_bUseTcp);
    EXPECT_EQ(app.Line().m_strTcpAddress, "0.0.0.0");
    EXPECT_EQ(app.Line().m_nTcpResponseTimeout, 300);
    EXPECT_EQ(app.m_nDeviceCode, 1);
    EXPECT_EQ(app.m_strFirmwareVersion, "1.0");
    EXPECT_EQ(app.m_nLanguage, 0);
    EXPECT_FALSE(app.m_bAutoLanguage);
    // Loading writes COMM/Enable = 0 and nothing else.
    EXPECT_EQ(profile().allKeys(), QStringList{"COMM/Enable"});
    EXPECT_EQ(profile().value("COMM/Enable").toInt(), 0);
}

// Saves changed settings through ExitInstance, checks the raw keys, then loads them into a second
// application object. The values differ from the first-run defaults, so a key that is not saved or
// not read shows up; the unit address is the exception, because 5 goes in and 1 comes back.
TEST_F(AppProfile, StoredSettingsRoundTrip)
{
    {
        // The inner scope ends this object before the next one is constructed, so the two do not
        // overlap as the global instance.
        CKVZSetApp app;
        app.LoadSettings();
        app.Line().m_strPortName = "/dev/ttyUSB0";
        app.m_link.m_nUnitAddress = 5;
        app.Line().m_bRtuMode = true;
        app.Line().m_nBaudRate = 0;  // taken as it is, no check
        app.m_link.m_bAutoConnect = false;
        app.Line().m_strLineOptions = "fCTSRTS=1 fDCD=1 delay=20";
        app.Line().m_bUseModem = true;
        app.Line().m_strModemInit = "AT&F";
        app.Line().m_strDialCommand = "ATDP";
        app.Line().m_strPhoneNumber = "9,5551234";
        app.Line().m_strHangUpCommand = "ATH";
        app.Line().m_nModemResponseTime = 45;
        app.Line().m_bUseTcp = true;
        app.Line().m_strTcpAddress = "192.168.1.20";
        app.Line().m_nTcpResponseTimeout = 750;
        app.m_nDeviceCode = 42;
        app.m_strFirmwareVersion = "2.06";
        app.m_nLanguage = 1;
        app.m_bAutoLanguage = true;
        EXPECT_EQ(app.ExitInstance(), 0);
    }

    // The keys as they are spelled in the profile.
    const QSettings s = profile();
    const std::pair<const char*, const char*> stored[] = {
        {"COMM/sPort", "/dev/ttyUSB0"},
        {"COMM/UnitAddr", "1"},  // every run starts with unit address 1
        {"COMM/RTUMode", "1"},
        {"COMM/BPS", "0"},
        {"COMM/AutoConnect", "0"},
        {"COMM/scadaBaud", "fCTSRTS=1 fDCD=1 delay=20"},
        {"COMM/Enable", "0"},
        {"MODEM/Enable", "1"},
        {"MODEM/InitCommand", "AT&F"},
        {"MODEM/DialCommand", "ATDP"},
        {"MODEM/PhoneNum", "9,5551234"},
        {"MODEM/HangUpCommand", "ATH"},
        {"MODEM/RespTIme", "45"},
        {"TCPIP/Enable", "1"},
        {"TCPIP/Address", "192.168.1.20"},
        {"TCPIP/RespTimeout", "750"},
        {"DEVICE/Device", "42"},
        {"DEVICE/SWVer", "2.06"},
        {"LANGUAGE/Language", "1"},
        {"LANGUAGE/AutoLang", "1"},
    };
    // The loop below finds missing or wrong keys; this count also finds extra ones.
    EXPECT_EQ(s.allKeys().size(), qsizetype(std::size(stored)));
    for (const auto& [key, value] : stored)
        EXPECT_EQ(s.value(key).toString(), QString(value)) << key;

    CKVZSetApp next;
    next.LoadSettings();
    // Line mode, port and the rest come back as set, including a baud rate of 0, which is not
    // replaced by the default 19200.
    EXPECT_EQ(next.Line().m_strPortName, "/dev/ttyUSB0");
    EXPECT_EQ(next.m_link.m_nUnitAddress, 1);
    EXPECT_TRUE(next.Line().m_bRtuMode);
    EXPECT_EQ(next.Line().m_nBaudRate, 0);
    EXPECT_FALSE(next.m_link.m_bAutoConnect);
    EXPECT_EQ(next.Line().m_strLineOptions, "fCTSRTS=1 fDCD=1 delay=20");
    EXPECT_TRUE(next.Line().m_bUseModem);
    EXPECT_EQ(next.Line().m_strModemInit, "AT&F");
    EXPECT_EQ(next.Line().m_strDialCommand, "ATDP");
    EXPECT_EQ(next.Line().m_strPhoneNumber, "9,5551234");
    EXPECT_EQ(next.Line().m_strHangUpCommand, "ATH");
    EXPECT_EQ(next.Line().m_nModemResponseTime, 45);
    EXPECT_TRUE(next.Line().m_bUseTcp);
    EXPECT_EQ(next.Line().m_strTcpAddress, "192.168.1.20");
    EXPECT_EQ(next.Line().m_nTcpResponseTimeout, 750);
    EXPECT_EQ(next.m_nDeviceCode, 42);
    EXPECT_EQ(next.m_strFirmwareVersion, "2.06");
    EXPECT_EQ(next.m_nLanguage, 1);
    EXPECT_TRUE(next.m_bAutoLanguage);
}

// QSettings reads an unquoted value with commas as a list, here "9", an empty item and "5551234",
// and such a list does not convert to a single string. The loader has to join the items with
// commas again and keep the empty one, or the number would lose a comma.
TEST_F(AppProfile, HandEditedTextWithCommasStaysOneText)
{
    // The file has to be in place before LoadSettings opens the profile.
    writeFile("Zentrova/KVZSet.conf", "[MODEM]\nPhoneNum=9,,5551234\nDialCommand=ATDT\n");
    CKVZSetApp app;
    app.LoadSettings();
    EXPECT_EQ(app.Line().m_strPhoneNumber, "9,,5551234");
    EXPECT_EQ(app.Line().m_strDialCommand, "ATDT");
}

TEST_F(AppProfile, ManagerImportWithoutManagerKeysKeepsTheStoredValues)
{
    CKVZSetApp app;
    app.LoadSettings();
    app.m_link.m_nUnitAddress = 5;
    app.Line().m_strTcpAddress = QStringLiteral("10.1.2.3");
    app.ImportManagerSettings();
    EXPECT_EQ(app.Line().m_strPortName, "COM1");
    EXPECT_EQ(app.m_link.m_nUnitAddress, 5);
    EXPECT_EQ(app.Line().m_nBaudRate, 19200);
    EXPECT_FALSE(app.Line().m_bRtuMode);
    EXPECT_TRUE(app.m_link.m_bAutoConnect);
    EXPECT_FALSE(app.Line().m_bUseModem);
    EXPECT_EQ(app.Line().m_strModemInit, "ATZ");
    EXPECT_EQ(app.Line().m_strDialCommand, "ATDT");
    EXPECT_EQ(app.Line().m_strPhoneNumber, "0");
    EXPECT_EQ(app.Line().m_strHangUpCommand, "ATH0");
    EXPECT_EQ(app.Line().m_nModemResponseTime, 60);
    EXPECT_FALSE(app.Line().m_bUseTcp);
    EXPECT_EQ(app.Line().m_strTcpAddress, "10.1.2.3");
}

// The manager keeps some settings in another form than the application: the port is a number, so 3
// becomes "COM3", and the TCP flag and address sit in the COMM group instead of a group of their
// own. LoadSettings is not called here, so the import works on constructor values.
TEST_F(AppProfile, ManagerImportReadsTheManagerKeys)
{
    const QString comm = "VQXManager/COMM";
    const QString modem = "VQXManager/MODEM";
    setManagerValue(comm, "Port", 3);
    setManagerValue(comm, "UnitAddr", 17);
    setManagerValue(comm, "RTUMode", 1);
    setManagerValue(comm, "BPS", 38400);
    setManagerValue(comm, "AutoConnect", 1);
    setManagerValue(comm, "UseTCP", 1);
    setManagerValue(comm, "IP", "10.0.0.7");
    setManagerValue(modem, "Enable", 1);
    // The text has 23 characters; the first 19 end at F, so GHIJ is dropped.
    setManagerValue(modem, "InitCommand", "ATZ0123456789ABCDEFGHIJ");  // cut to 19 bytes
    setManagerValue(modem, "DialCommand", "ATDT");
    setManagerValue(modem, "PhoneNum", "0123456789012345678");  // 19 bytes fit
    setManagerValue(modem, "HangUpCommand", "ATH0");
    setManagerValue(modem, "RespTIme", 90);

    CKVZSetApp app;
    app.ImportManagerSettings();
    EXPECT_EQ(app.Line().m_strPortName, "COM3");
    EXPECT_EQ(app.m_link.m_nUnitAddress, 17);
    EXPECT_TRUE(app.Line().m_bRtuMode);
    EXPECT_EQ(app.Line().m_nBaudRate, 38400);
    EXPECT_TRUE(app.m_link.m_bAutoConnect);
    EXPECT_TRUE(app.Line().m_bUseTcp);
    EXPECT_EQ(app.Line().m_strTcpAddress, "10.0.0.7");
    EXPECT_TRUE(app.Line().m_bUseModem);
    EXPECT_EQ(app.Line().m_strModemInit, "ATZ0123456789ABCDEF");
    EXPECT_EQ(app.Line().m_strDialCommand, "ATDT");
    EXPECT_EQ(app.Line().m_strPhoneNumber, "0123456789012345678");
    EXPECT_EQ(app.Line().m_strHangUpCommand, "ATH0");
    EXPECT_EQ(app.Line().m_nModemResponseTime, 90);
}

// The registry-style path maps to a profile: after Software come the organisation and the
// application, and the remainder is the group. A path without the leading Software finds nothing,
// and an absent value reads as 0 or an empty text, so a caller cannot tell it from a stored 0.
TEST_F(AppProfile, RegistryReaders)
{
    // Each of these characters takes two bytes in UTF-8, 24 in total. A limit of 20 leaves 19
    // bytes for text, and the tenth character would need byte 20, so it is dropped whole and not
    // cut in half.
    setManagerValue("VQXManager/COMM", "Text", QString(12, QChar(0xE4)));
    // The largest 32-bit value does not fit a signed int, so the reader has to treat it as
    // unsigned.
    setManagerValue("VQXManager/COMM", "Big", 4294967295u);
    const QString key = "Software\\Zentrova\\VQXMan\\VQXManager\\COMM";
    // 12 two-byte characters into 20 bytes: 9 whole characters.
    EXPECT_EQ(CKVZSetApp::ReadRegistryString(key, "Text", 20), QString(9, QChar(0xE4)));
    EXPECT_EQ(CKVZSetApp::ReadRegistryDword(key, "Big"), 4294967295u);
    EXPECT_EQ(CKVZSetApp::ReadRegistryDword(key, "Missing"), 0u);
    EXPECT_EQ(CKVZSetApp::ReadRegistryDword("Zentrova\\VQXMan", "Big"), 0u);  // not under Software
    EXPECT_EQ(CKVZSetApp::ReadRegistryString("Software\\Nobody\\Nothing\\X", "Text", 20), "");
}

TEST_F(AppProfile, SmallHelpers)
{
    CKVZSetApp app;
    EXPECT_TRUE(app.SetPort(7, 9600));
    EXPECT_EQ(app.Line().m_strPortName, "COM7");
    EXPECT_EQ(app.Line().m_nBaudRate, 9600);

    app.m_arrProtectionElements = {"IOCR1", "TOCR", "IOCR1", "IOCGR1"};
    EXPECT_EQ(app.IndexOfProtectionElement("IOCR1"), 0);  // the first match
    EXPECT_EQ(app.IndexOfProtectionElement("IOCGR1"), 3);
    EXPECT_EQ(app.IndexOfProtectionElement("tocr"), -1);  // case counts
    EXPECT_EQ(app.IndexOfProtectionElement("THERMAL"), -1);

    // Each flag is set to the opposite of its constructor value, so the checks fail if
    // ResetLayoutFlags skips one.
    app.m_bSgrCurrentAsDouble = false;
    app.m_bHasDnpLinkSettings = false;
    app.m_bHasFrequencyTracking = true;
    app.m_bHasTocrResetType = true;
    app.ResetLayoutFlags();
    EXPECT_TRUE(app.m_bSgrCurrentAsDouble);
    EXPECT_TRUE(app.m_bHasDnpLinkSettings);
    EXPECT_FALSE(app.m_bHasFrequencyTracking);
    EXPECT_FALSE(app.m_bHasTocrResetType);

    // The handler toggles: the first call turns the flag on from its start value, the second turns
    // it off.
    app.OnAutoLanguage();
    EXPECT_TRUE(app.m_bAutoLanguage);
    app.OnAutoLanguage();
    EXPECT_FALSE(app.m_bAutoLanguage);

    // Starting at -1 shows that both outputs are really written, since 0 is a valid minor version.
    int major = -1;
    int minor = -1;
    ASSERT_TRUE(CKVZSetApp::ReadWindowsVersion(&major, &minor));
    EXPECT_GT(major, 0);
    EXPECT_GE(minor, 0);
}

// The constructor registers the object and the destructor clears the pointer again. Code that may
// run outside the application's lifetime has to check appInstance() for null.
TEST(AppInstance, OnlyWhileItExists)
{
    EXPECT_EQ(appInstance(), nullptr);
    {
        CKVZSetApp app;
        EXPECT_EQ(appInstance(), &app);
    }
    EXPECT_EQ(appInstance(), nullptr);
}

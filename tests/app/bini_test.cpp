/*
 * Checks how CBIniFile reads an INI file, with the rules of the Windows private-profile calls as
 * the measure. One test writes a file full of odd entries and compares text and number lookups
 * with tables of expected results; the other covers a missing file and a very long path. SetPath
 * chooses the file that later lookups read.
 */
#include "appcore/BIniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Without the Text flag the bytes reach the disk as given, so the tests control the line endings.
// The file closes when f goes out of scope, before a lookup reads it. A failed ASSERT leaves only
// this helper, not the calling test.
void write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(AppIniFile, PrivateProfileEdgeCases)
{
    QTemporaryDir dir;
    CBIniFile ini;
    EXPECT_EQ(ini.SetPath(dir.filePath("Setting.ini")), dir.filePath("Setting.ini"));
    write(ini.GetPath(),
          "Address=9\r\n"  // before any section: belongs to none
          "[Serial]\r\n"
          "PortNum = 3 \r\n"
          "BPS=\r\n"
          "Address=5\r\n"
          "Address=6\r\n"  // a repeated key: the first one counts
          "[ TCPIP ]\r\n"
          "IP=192.168.0.10 ; not a comment\r\n"
          "Use=0x1\r\n"
          "[Modem]\r\n"
          "PhoneNum=\"0,,123\"\r\n"
          "ResponseTime=12s\r\n");

    // Names match without regard to case, blanks around a section name or value are dropped, and
    // so are enclosing quotes. BPS shows that an empty value is returned as empty text, not as the
    // default.
    struct StringCase {
        const char* section;
        const char* key;
        const char* expected;
    } strings[] = {
        {"Serial", "PortNum", "3"},
        {"serial", "portnum", "3"},
        {"Serial", "BPS", ""},
        {"TCPIP", "IP", "192.168.0.10 ; not a comment"},
        {"Modem", "PhoneNum", "0,,123"},
        {"Modem", "ModemInit", "dflt"},
        {"Nowhere", "PortNum", "dflt"},
    };
    for (const StringCase& c : strings)
        EXPECT_EQ(ini.GetString(c.section, c.key, "dflt"), QString(c.expected))
            << c.section << "/" << c.key;

    // The default of 77 appears nowhere in the file, so it can only come from the fallback.
    // Use=0x1 gives 1, which plain decimal reading would turn into 0, and 12s stops at the letter.
    struct IntCase {
        const char* section;
        const char* key;
        int expected;
    } ints[] = {
        {"Serial", "Address", 5},
        {"Serial", "BPS", 77},     // an empty value gives the default
        {"Serial", "Missing", 77},
        {"tcpip", "use", 1},
        {"Modem", "ResponseTime", 12},
        {"Modem", "PhoneNum", 0},  // a text without leading digits
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(ini.GetInt(c.section, c.key, 77), c.expected) << c.section << "/" << c.key;

    // The buffer keeps its terminating zero, for the default too.
    EXPECT_EQ(ini.GetString("TCPIP", "IP", "", 8), "192.168");
    // The size counts the terminating zero: 4 leaves room for three characters, just as 8 above
    // cuts the address to seven.
    EXPECT_EQ(ini.GetString("TCPIP", "None", "abcdef", 4), "abc");
    EXPECT_EQ(ini.GetString("TCPIP", "None", "ab  "), "ab");
}

TEST(AppIniFile, MissingFileAndLongPath)
{
    QTemporaryDir dir;
    CBIniFile ini;
    ini.SetPath(dir.filePath("none.ini"));
    EXPECT_EQ(ini.GetString("Serial", "PortNum", ""), "");
    EXPECT_EQ(ini.GetInt("Serial", "BPS", 0), 0);

    // A path longer than the 260 characters of a Windows path buffer.
    const QString sub = dir.filePath(QString(200, u'd'));
    // The length comes from two parts, 200 and 104 characters, because common file systems limit a
    // single name to about 255.
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString path = sub + u'/' + QString(100, u'f') + ".ini";
    ASSERT_GT(path.size(), 260);
    write(path, "[Serial]\r\nBPS=9600\r\n");
    // The same object moves on to the new file: BPS, which just gave the default 0, now gives
    // 9600.
    ini.SetPath(path);
    EXPECT_EQ(ini.GetInt("Serial", "BPS", 0), 9600);
}

/*
 * Pins down how IniFile looks up, edits and writes profile files, and that the Win32-style helpers
 * follow the same rules. Most tests feed bytes in with fromBytes, query or change the object, then
 * compare values or the exact bytes from toBytes. The helpers take a path instead, so a value
 * written by one call reaches the next through the file. Failed saves are provoked with fault
 * settings that live outside the objects and stay until they are reset.
 */
#include "common/IniFile.h"
#include "common/SafeSave.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(IniFile, PrivateProfileLookupRules)
{
    IniFile ini;
    ini.fromBytes("; comment\r\n[Serial]\r\nPort = COM3 \r\nBaud=19200\r\n"
                  "Name=\"quoted value\"\r\nEmpty=\r\n[TCPIP]\r\nIP=127.0.0.1\n");
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Serial", "Port", "COM3"},       {"SERIAL", "port", "COM3"},
        {"serial", "Name", "quoted value"}, {"Serial", "Empty", ""},
        {"Serial", "Missing", "dflt"},    {"Nope", "Port", "dflt"},
        {"tcpip", "ip", "127.0.0.1"},     {"Serial", "IP", "dflt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.getString(c.section, c.key, "dflt"), QString(c.expected))
            << c.section << "/" << c.key;
    EXPECT_EQ(ini.getInt("Serial", "Baud", 0), 19200);
    // A missing key or an empty value gives the default, while text that does not start with a
    // number gives 0.
    EXPECT_EQ(ini.getInt("Serial", "Port", 7), 0);  // no digits
    EXPECT_EQ(ini.getInt("Serial", "Missing", 7), 7);
    EXPECT_EQ(ini.getInt("Serial", "Empty", 7), 7);
}

TEST(IniFile, WritingKeepsOtherLinesAndUsesCrLf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ini");
    IniFile ini;
    ini.fromBytes("; keep me\n[A]\nx=1\n\n[B]\ny=2\n");
    ini.setString("a", "X", "10");   // replaces in place, keeps the key's spelling
    ini.setString("A", "z", "3");    // appended to the section before its blank line
    ini.setString("C", "w", "4");    // new section at the end
    ASSERT_TRUE(ini.save(path));
    IniFile back(path);
    // The input had LF endings and comes out with CR LF. Setting X changed the line x=1, and z=3
    // went in ahead of the blank line, so the gap before [B] is kept.
    EXPECT_EQ(back.toBytes(),
              QByteArray("; keep me\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n"));
    // Only the key leaves [B], so its empty section is still listed; [A] goes together with its
    // keys.
    back.removeKey("b", "Y");
    back.removeSection("a");
    EXPECT_EQ(back.sections(), QStringList({"B", "C"}));
    EXPECT_FALSE(back.contains("B", "y"));
}

TEST(IniFile, Win32StyleHelpers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("datfile.ini");
    EXPECT_EQ(GetPrivateProfileString("S", "k", "none", path), "none");
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "/tmp/ä b.dat", path));
    EXPECT_EQ(GetPrivateProfileString("s", "K", "none", path), "/tmp/ä b.dat");
    ASSERT_TRUE(WritePrivateProfileString("S", "n", "-12", path));
    EXPECT_EQ(GetPrivateProfileInt("S", "n", 0, path), -12);

    // A write that cannot finish keeps the file as it was.
    safesave::SetTestFaults({.writeDevice = QStringLiteral("/dev/full")});
    EXPECT_FALSE(WritePrivateProfileString("S", "n", "7", path));
    QString error;
    EXPECT_FALSE(IniFile(path).save(path, &error));
    safesave::SetTestFaults({});
    EXPECT_TRUE(error.contains("No space left on device")) << error.toStdString();
    EXPECT_EQ(GetPrivateProfileInt("S", "n", 0, path), -12);
}

TEST(IniFile, ManyKeysAndCopiesStayConsistent)
{
    // Preference files can hold a few keys per channel of a large record.
    IniFile ini;
    ini.fromBytes("[Preference]\r\nA=1\r\n\r\n[Other]\r\nx=1\r\n");
    constexpr int kKeys = 50000;
    // The section name is in another case than in the file, so each addition has to find the
    // existing [Preference] and not start a new section.
    for (int i = 0; i < kKeys; ++i)
        ini.setInt("PREFERENCE", QStringLiteral("Ch%1").arg(i), i);
    EXPECT_EQ(ini.getInt("preference", "ch49999", -1), 49999);
    EXPECT_EQ(ini.keys("Preference").size(), kKeys + 1);
    // From here the two objects must not share changes: each sets a different key, then both keys
    // are read from both.
    IniFile copy = ini;
    ini.setInt("Preference", "Ch7", -7);
    copy.setInt("Preference", "Ch8", -8);
    EXPECT_EQ(ini.getInt("Preference", "Ch7", 0), -7);
    EXPECT_EQ(ini.getInt("Preference", "Ch8", 0), 8);
    EXPECT_EQ(copy.getInt("Preference", "Ch7", 0), 7);
    EXPECT_EQ(copy.getInt("Preference", "Ch8", 0), -8);
    // Keys were added in order, before the blank line that ends the section.
    const QByteArray bytes = ini.toBytes();
    EXPECT_TRUE(bytes.startsWith("[Preference]\r\nA=1\r\nCh0=0\r\nCh1=1\r\n"));
    EXPECT_TRUE(bytes.endsWith("Ch49999=49999\r\n\r\n[Other]\r\nx=1\r\n"));
}

TEST(IniFile, FirstOfRepeatedSectionsAndKeysWins)
{
    IniFile ini;
    // [S] and [s] are the same name to a lookup, and the first hides the second entirely. So k is
    // 1, and j=4 is not found.
    ini.fromBytes("[S]\nk=1\nk=2\n[s]\nk=3\nj=4\n");
    EXPECT_EQ(ini.getString("S", "k"), "1");
    EXPECT_FALSE(ini.contains("S", "j"));
    // Removal takes the first match only, which uncovers k=2 in the same section; k=3 under [s]
    // stays hidden.
    ini.removeKey("S", "k");
    EXPECT_EQ(ini.getString("S", "k"), "2");
    ini.setString("S", "n", "5");
    EXPECT_EQ(ini.toBytes(), QByteArray("[S]\r\nk=2\r\nn=5\r\n[s]\r\nk=3\r\nj=4\r\n"));
}

TEST(IniFile, ReaderEdgeCases)
{
    // Each row is read both as text and as a number, so the text keeps its digits even where the
    // number wraps. Numbers keep their low 32 bits, taken as signed: -4294967298 plus 2^32 is -2,
    // and 0x100000010 loses its top digit, which leaves 0x10, or 16.
    struct Case {
        const char* what;
        const char* file;   // UTF-8
        const char* def;
        const char* text;   // getString with def
        int number;         // getInt with default 77
    } cases[] = {
        {"missing key: the default loses its trailing blanks", "[S]\r\nj=1\r\n", "a b  ", "a b", 77},
        {"a default of blanks only", "[S]\r\n", "   ", "", 77},
        {"leading blanks of the default stay", "[S]\r\n", "  a", "  a", 77},
        {"a value found keeps no blanks either", "[S]\r\nk= 5 \r\n", "x ", "5", 5},
        {"lines ending in CR alone", "[S]\rj=x\rk=12\r", "", "12", 12},
        {"CR alone, no end on the last line", "[T]\rk=1\r[S]\rk=34", "", "34", 34},
        {"CR, LF and CR LF mixed", "[S]\r\nj=1\rk=3\nl=2", "", "3", 3},
        {"2^32 + 1 wraps to 1", "[S]\nk=4294967297", "", "4294967297", 1},
        {"2^32 - 1 is -1", "[S]\nk=4294967295", "", "4294967295", -1},
        {"2^33 + 5 wraps to 5", "[S]\nk=8589934597", "", "8589934597", 5},
        {"a negative beyond 32 bits wraps", "[S]\nk=-4294967298", "", "-4294967298", -2},
        {"hex beyond 32 bits wraps", "[S]\nk=0x100000010", "", "0x100000010", 16},
        {"Arabic-Indic digits are not digits", "[S]\nk=\u0663\u0664", "", "\u0663\u0664", 0},
        {"digits stop at a full-width digit", "[S]\nk=12\uFF13", "", "12\uFF13", 12},
        {"superscript two is not a digit", "[S]\nk=\u00B2", "", "\u00B2", 0},
    };
    for (const Case& c : cases) {
        IniFile ini;
        ini.fromBytes(QByteArray(c.file));
        EXPECT_EQ(ini.getString("s", "K", QString::fromUtf8(c.def)), QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(ini.getInt("S", "k", 77), c.number) << c.what;
    }

    // The file helpers read the same way.
    QTemporaryDir dir;
    const QString path = dir.filePath("cr.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[S]\rk=4294967298\r");
    // Closing flushes the buffered bytes, which the helpers then read by path. The number is 2^32
    // + 2, so it wraps to 2.
    f.close();
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 0, path), 2);
    EXPECT_EQ(GetPrivateProfileString("S", "none", "dflt  ", path), "dflt");
}

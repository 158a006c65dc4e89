#include "common/IniFile.h"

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
    EXPECT_EQ(back.toBytes(),
              QByteArray("; keep me\r\n[A]\r\nx=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n"));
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
}

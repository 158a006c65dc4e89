/*
 * Checks how texts are looked up by number or menu key: first the table built into the program,
 * then the parser for tab-separated language files, then the loader that puts such a file in force
 * over the built-in English. The loaded table is state shared by the whole process, so tests that
 * load a file use the fixture that resets it. String ids fall back to English when the file lacks
 * them; menu texts have no fallback and come back empty.
 */
#include "framework/StringTable.h"
#include "common/UserMessages.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString readFile(const char* path)
{
    QFile f(QString::fromUtf8(path));
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void. If
    // the file does not open, the test is marked failed and goes on with an empty text.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
    return QString::fromUtf8(f.readAll());
}

// Takes raw bytes so that a test can also write invalid UTF-8. A failed ASSERT leaves only this
// helper, not the calling test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Restores the built-in texts whatever a test loaded.
struct StringTableTest : testing::Test {
    void TearDown() override { fw::useBuiltInStrings(); }
    // gtest builds a new fixture for each test, so each gets its own empty folder, deleted with
    // the fixture.
    QTemporaryDir dir;
};

TEST(BuiltInStrings, AreTheShippedEnglishFileWithoutErrors)
{
    QStringList errors;
    const fw::StringTable file = fw::StringTable::parse(readFile(KVZ_STRINGS_EN_FILE), &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    const fw::StringTable& builtIn = fw::StringTable::builtInEnglish();
    // Without this, two empty tables would compare equal and the test would pass.
    ASSERT_GT(builtIn.size(), 200);
    EXPECT_EQ(builtIn.ids(), file.ids());
    for (int id : file.ids())
        EXPECT_EQ(builtIn.text(id), file.text(id)) << id;
}

TEST(BuiltInStrings, KeepTextsExactly)
{
    const fw::StringTable& t = fw::StringTable::builtInEnglish();
    EXPECT_EQ(t.text(1643), "Disconnected");
    EXPECT_EQ(t.text(1178), "Are you sure you want to \"CB OPEN\"?");
    EXPECT_EQ(t.text(61449), "Command Fail \"\"\"\"RESET_FC\"\"\"");
    EXPECT_EQ(t.text(1182), "Connected ");  // the blank belongs to the text
    EXPECT_EQ(t.text(2830), "Event record view\nEvent");
    EXPECT_EQ(t.text(61447), "The version information file on the specified path does not exist.\n");
    EXPECT_EQ(t.text(1706), QString::fromUtf8("°"));
    EXPECT_EQ(t.text(100).split('\n').size(), 7);
    EXPECT_TRUE(t.text(4).isEmpty());
}

TEST(ShippedTurkishStrings, ParseAndOnlyTranslateKnownIds)
{
    QStringList errors;
    const fw::StringTable tr = fw::StringTable::parse(readFile(KVZ_STRINGS_TR_FILE), &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    for (int id : tr.ids())
        EXPECT_TRUE(fw::StringTable::builtInEnglish().contains(id)) << id;
}

TEST(StringTableParse, SkipsBadLinesAndReportsThem)
{
    QStringList errors;
    const QString data = QString::fromUtf8("\xEF\xBB\xBF"
                                           "# comment\r\n"
                                           "1\tone\r\n"
                                           "\n"
                                           "2\ttwo\\nlines\\ttab\\\\ \\q\n"
                                           "x3\tbad id\n"
                                           "65536\tid too large\n"
                                           "4 no tab\n"
                                           "1\trepeated\n"
                                           "5\t\n") +
                         QStringLiteral("6\t%1\n").arg(QString(fw::StringTable::kMaxTextLength + 1, 'a')) +
                         QStringLiteral("65535\tlast");
    const fw::StringTable t = fw::StringTable::parse(data, &errors);
    EXPECT_EQ(t.text(1), "one");
    EXPECT_EQ(t.text(2), "two\nlines\ttab\\ \\q");
    EXPECT_TRUE(t.text(5).isEmpty());
    EXPECT_FALSE(t.contains(6));
    EXPECT_EQ(t.text(65535), "last");
    EXPECT_EQ(t.ids(), (std::vector<int>{1, 2, 5, 65535}));
    ASSERT_EQ(errors.size(), 5);
    EXPECT_TRUE(errors[0].startsWith("line 5:"));
    EXPECT_TRUE(errors[3].contains("repeated"));
    EXPECT_TRUE(errors[4].contains("too long"));
}

TEST(StringTableParse, MenuTextsByKey)
{
    QStringList errors;
    const fw::StringTable t = fw::StringTable::parse(QString::fromUtf8("menu.2836\t&\xC4\xB0ngilizce\n"
                                                                       "menu.File\t&Dosya\tx\n"
                                                                       "menu.\tno key\n"
                                                                       "menu.a-b\tbad key\n"
                                                                       "menu.File\trepeated\n"
                                                                       "2836\tstring\n"),
                                                     &errors);
    EXPECT_EQ(t.menuText("2836"), QString::fromUtf8("&İngilizce"));
    // Only the first tab separates key and text; a later one belongs to the text. The first row
    // for a key wins over the repeated one.
    EXPECT_EQ(t.menuText("File"), "&Dosya\tx");
    EXPECT_TRUE(t.menuText("Help").isEmpty());
    EXPECT_EQ(t.menuSize(), 2);
    EXPECT_EQ(t.text(2836), "string");  // a string id is no menu key
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[0].startsWith("line 3:"));
    EXPECT_TRUE(errors[2].contains("repeated"));
}

TEST_F(StringTableTest, MenuTextsComeFromTheFileInForceOnly)
{
    const QString path = dir.filePath("lang.tsv");
    writeFile(path, "menu.57601\t&A\xC3\xA7\n");
    EXPECT_TRUE(fw::menuText("57601").isEmpty());
    ASSERT_TRUE(fw::loadLanguageFile(path));
    EXPECT_EQ(fw::menuText("57601"), QString::fromUtf8("&Aç"));
    EXPECT_FALSE(fw::loadLanguageFile(dir.filePath("missing.tsv")));
    EXPECT_EQ(fw::menuText("57601"), QString::fromUtf8("&Aç"));
    fw::useBuiltInStrings();
    EXPECT_TRUE(fw::menuText("57601").isEmpty());
}

TEST_F(StringTableTest, LanguageFileOverridesAndEnglishFillsTheGaps)
{
    const QString path = dir.filePath("ResourceTurkish.tsv");
    // 99999 lies above the highest id, 65535. Such a row is dropped, but the load as a whole still
    // succeeds.
    writeFile(path, "1643\tBa\xC4\x9Fl\xC4\xB1 de\xC4\x9Fil\n99999\tignored\n");
    ASSERT_TRUE(fw::loadLanguageFile(path));
    EXPECT_EQ(fw::stringText(1643), QString::fromUtf8("Bağlı değil"));
    EXPECT_EQ(fw::stringText(1708), "Fail");  // not in the file: English
    EXPECT_TRUE(fw::stringText(4).isEmpty());

    fw::useBuiltInStrings();
    EXPECT_EQ(fw::stringText(1643), "Disconnected");
}

TEST_F(StringTableTest, UnreadableFileLeavesTheTextsInForce)
{
    const QString good = dir.filePath("good.tsv");
    writeFile(good, "1643\tloaded\n");
    ASSERT_TRUE(fw::loadLanguageFile(good));

    QString error;
    EXPECT_FALSE(fw::loadLanguageFile(dir.filePath("missing.tsv"), &error));
    EXPECT_FALSE(error.isEmpty());

    const QString notUtf8 = dir.filePath("latin1.tsv");
    // 0xF0 opens a four-byte UTF-8 sequence, but the "i" after it is no continuation byte, so the
    // file cannot be decoded.
    writeFile(notUtf8, "1643\tde\xF0il\n");
    EXPECT_FALSE(fw::loadLanguageFile(notUtf8, &error));
    EXPECT_EQ(error, "not UTF-8 text");

    const QString huge = dir.filePath("huge.tsv");
    // One byte over the limit. The content would be a harmless comment line, so only the size can
    // be the reason for the refusal.
    writeFile(huge, QByteArray(fw::StringTable::kMaxFileSize + 1, '#'));
    EXPECT_FALSE(fw::loadLanguageFile(huge, &error));
    EXPECT_EQ(error, "file too large");

    EXPECT_EQ(fw::stringText(1643), "loaded");
}

TEST_F(StringTableTest, UiStrUsesTheTableThroughTheHook)
{
    // The hooks are global, so the previous set is put back at the end; the EXPECT checks in
    // between do not leave the test early and skip that. The "x" proves that text 1711 comes from
    // the table, while id 4, empty there, falls back to the literal passed in.
    const ui::Hooks previous = ui::hooks();
    ui::Hooks h = previous;
    h.text = fw::stringText;
    ui::setHooks(h);
    EXPECT_EQ(ui::str({1711, "x"}), "Comm. Port Init Fail");
    EXPECT_EQ(ui::str({4, "Not in the table"}), "Not in the table");
    ui::setHooks(previous);
}

TEST(LanguageFiles, LieBesideTheProgram)
{
    EXPECT_EQ(fw::languageFilePath("/opt/kvz", 0), "/opt/kvz/ResourceEnglish.tsv");
    EXPECT_EQ(fw::languageFilePath("/opt/kvz", 1), "/opt/kvz/ResourceTurkish.tsv");
}

} // namespace

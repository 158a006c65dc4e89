/*
 * Checks that the text constants compiled into the program match the built-in table, and that the
 * CMake script generating them keeps texts intact and rejects bad tables. The generator tests run
 * the real script in a temporary folder through generate(), which hands back its messages and two
 * of its outputs as strings. The shipped file is then read with the program's own parser, so both
 * ends of the format are tested together.
 */
#include "framework/StringTable.h"
#include "common/TextIds.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <iterator>

namespace {

// The constants and the built-in table come from the same file by two roads
// (C++ literals, escaped table bytes): they must agree row for row.
TEST(TextIds, AreTheBuiltInEnglishTexts)
{
    const fw::StringTable& table = fw::StringTable::builtInEnglish();
    // The loop below walks only the constants; the equal sizes rule out a table row that has no
    // constant.
    EXPECT_EQ(std::size(txt::kAll), std::size_t(table.size()));
    for (const ui::TextId& t : txt::kAll)
        EXPECT_EQ(QString::fromUtf8(t.english), table.text(t.id)) << t.id;
    EXPECT_EQ(txt::NotConnected.id, 1158);
    EXPECT_STREQ(txt::Connected.english, "Connected ");
}

struct Generated {
    // Stays false when the input cannot be written or the script does not finish in time, not only
    // when it reports an error.
    bool ok = false;
    QString output;   // the generator's messages
    QString header;
    QString shipped;
};

Generated generate(const QByteArray& table)
{
    Generated g;
    QTemporaryDir dir;
    QFile in(dir.filePath("strings_en.tsv"));
    if (!in.open(QIODevice::WriteOnly) || in.write(table) != table.size())
        return g;
    // Closing flushes the table to disk before the other process reads it.
    in.close();
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    // CMake needs the -D definitions ahead of -P, or the script does not see them.
    cmake.start(KVZ_CMAKE_COMMAND, {"-DTABLE=" + in.fileName(), "-DHEADER=" + dir.filePath("TextIds.h"),
                                    "-DSHIPPED=" + dir.filePath("Resource.tsv"),
                                    "-DSOURCE=" + dir.filePath("Builtin.cpp"), "-P", KVZ_TEXT_GENERATOR});
    if (!cmake.waitForFinished(30000))
        return g;
    g.ok = cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0;
    g.output = QString::fromUtf8(cmake.readAll());
    // The folder is deleted on return, so the outputs are copied into strings here. An output that
    // was not written stays empty.
    for (auto [name, out] : {std::pair{"TextIds.h", &g.header}, std::pair{"Resource.tsv", &g.shipped}}) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            *out = QString::fromUtf8(f.readAll());
    }
    return g;
}

TEST(TextIdGenerator, KeepsEveryTextIntact)
{
    struct Case {
        const char* row;           // as written in the table
        const char* constant;      // the line of the header
        const char* text;          // the text in force
    };
    // Each row holds characters that a CMake script or a C++ literal could mangle: quotes,
    // backslashes, semicolons, brackets and ${}. In the second row \n becomes a line break, while
    // \q is no escape, so its backslash survives and is doubled in the header. "04" must become id
    // 4, and the trailing \r goes but the blanks stay.
    const Case cases[] = {
        {"1\tQuotes\tSay \"\"x\"", R"(inline constexpr ui::TextId Quotes{1, "Say \"\"x\""};)", "Say \"\"x\""},
        {"2\tEscapes\ta\\nb\\\\c\\qd\\", R"(inline constexpr ui::TextId Escapes{2, "a\nb\\c\\qd\\"};)",
         "a\nb\\c\\qd\\"},
        {"3\tListChars\t[a;b] ${x} ;", R"(inline constexpr ui::TextId ListChars{3, "[a;b] ${x} ;"};)",
         "[a;b] ${x} ;"},
        {"04\tBlanks\t Connected \r", R"(inline constexpr ui::TextId Blanks{4, " Connected "};)", " Connected "},
        {"65535\tDegree2\t\xC2\xB0", "inline constexpr ui::TextId Degree2{65535, \"\xC2\xB0\"};", "\xC2\xB0"},
    };
    QByteArray table = "# comment\n\n";
    for (const Case& c : cases)
        table += QByteArray(c.row) + '\n';
    const Generated g = generate(table);
    ASSERT_TRUE(g.ok) << g.output.toStdString();
    const fw::StringTable shipped = fw::StringTable::parse(g.shipped);
    ASSERT_EQ(shipped.size(), int(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_TRUE(g.header.contains(QString::fromUtf8(c.constant))) << g.header.toStdString();
        const int id = QString::fromUtf8(c.row).section(u'\t', 0, 0).toInt();
        EXPECT_EQ(shipped.text(id), QString::fromUtf8(c.text));
    }
    EXPECT_FALSE(g.shipped.contains("Quotes"));  // no names in the shipped file
}

TEST(TextIdGenerator, StopsTheBuildOnABadTable)
{
    const struct {
        const char* table;
        const char* message;
    } cases[] = {
        {"1\tOne\tone\n1\tTwo\ttwo\n", "id 1 already on line 1"},
        {"1\tOne\tone\n2\tOne\ttwo\n", "name One already on line 1"},
        {"1\tone\tlower-case name\n", "not \"id<TAB>Name<TAB>text\""},
        {"1\tno name\n", "not \"id<TAB>Name<TAB>text\""},
        {"x1\tName\ttext\n", "not \"id<TAB>Name<TAB>text\""},
        {"65536\tName\ttext\n", "id 65536 above 65535"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const Generated g = generate(c.table);
        EXPECT_FALSE(g.ok);
        // A run also counts as not ok when CMake fails for some other reason, so the message is
        // what proves the right row was refused.
        EXPECT_TRUE(g.output.contains(c.message)) << g.output.toStdString();
    }
}

} // namespace

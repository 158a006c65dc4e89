/*
 * Checks how the record to open at start is found and how the preference file beside a record is
 * named. RecordAtStart takes its argument first; if that is no regular file, the path in
 * datfile.ini counts, looked up in the shared folder and then in the program folder.
 * ReadHandOverFile is also tested alone, for its length limit and for line ends. The tests that
 * need files use a temporary folder and rewrite datfile.ini between checks, so the order of their
 * steps matters.
 */
#include "ondrix/core/HandOver.h"
#include "ondrix/core/OndrixDocData.h"

#include "ondrix/RecordWriter.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(HandOver, PreferencePathReplacesTheExtension)
{
    EXPECT_EQ(ondrix::PreferencePath("C:/Rec/DATA01.DAT"), "C:/Rec/DATA01.hdr");
    EXPECT_EQ(ondrix::PreferencePath("/tmp/rec.cfg"), "/tmp/rec.hdr");
    // Just the last dot of the file name counts, so rec.x.dat becomes rec.x.hdr. A dot in a folder
    // name is left alone, even when the file name has none.
    EXPECT_EQ(ondrix::PreferencePath("/tmp/a.b/rec.x.dat"), "/tmp/a.b/rec.x.hdr");
    EXPECT_EQ(ondrix::PreferencePath("/tmp/a.b/rec"), "/tmp/a.b/rec.hdr");
}

TEST(HandOver, RecordAtStart)
{
    QTemporaryDir dir;
    const QString prog = dir.filePath("prog");
    QDir().mkpath(prog);
    const QString argRecord = dir.filePath("arg.cfg");
    const QString handed = dir.filePath("handed.dat");
    testrec::writeFile(argRecord, "x");
    testrec::writeFile(handed, "x");
    const QString datfile = QDir(prog).filePath("datfile.ini");
    const QString shared = dir.filePath("shared");
    QDir().mkpath(shared);

    // Without arguments nothing is opened, whatever the hand-over file says.
    testrec::writeFile(datfile, handed.toStdString());
    EXPECT_TRUE(ondrix::RecordAtStart({}, prog, shared).path.isEmpty());

    EXPECT_EQ(ondrix::RecordAtStart({argRecord}, prog, shared).path, argRecord);
    EXPECT_EQ(ondrix::RecordAtStart({dir.filePath("missing.dat")}, prog, shared).path, handed);

    // Only an existing regular file is taken.
    testrec::writeFile(datfile, dir.path().toStdString());
    const ondrix::StartRecord none = ondrix::RecordAtStart({dir.filePath("missing.dat")}, prog, shared);
    EXPECT_TRUE(none.path.isEmpty());
    EXPECT_TRUE(none.error.contains("missing.dat"));
    EXPECT_TRUE(ondrix::RecordAtStart({dir.path()}, prog, shared).path.isEmpty());

    // The shared per-user folder comes before the program's folder.
    testrec::writeFile(datfile, handed.toStdString());
    testrec::writeFile(QDir(shared).filePath("datfile.ini"), argRecord.toStdString());
    EXPECT_EQ(ondrix::RecordAtStart({dir.filePath("missing.dat")}, prog, shared).path, argRecord);
}

TEST(HandOver, HandOverFileUsesAtMost259Bytes)
{
    QTemporaryDir dir;
    // The text is 300 bytes long, a slash and 299 letters; the first 259 come back and 41 are cut
    // off.
    const std::string path = "/" + std::string(299, 'p');
    testrec::writeFile(QDir(dir.path()).filePath("datfile.ini"), path);
    EXPECT_EQ(ondrix::ReadHandOverFile(dir.path()), QString::fromStdString(path.substr(0, 259)));
    EXPECT_TRUE(ondrix::ReadHandOverFile(dir.filePath("none")).isEmpty());

    // Written by hand with a line end: the line end is no part of the path.
    for (const char* eol : {"\r\n", "\n", "\r"}) {
        testrec::writeFile(QDir(dir.path()).filePath("datfile.ini"), std::string("/rec/a.dat") + eol);
        EXPECT_EQ(ondrix::ReadHandOverFile(dir.path()), "/rec/a.dat");
    }
}

} // namespace

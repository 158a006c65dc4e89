/*
 * Checks that a save either replaces its target completely or leaves the folder as it was, for
 * SaveFile on one file and CommitTogether on two. The tests use real files in a temporary folder
 * and compare contents and folder listing, so a leftover temporary file shows up as well. Failures
 * are forced through safesave::SetTestFaults, which is called again with empty settings to end
 * them.
 */
#include "common/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

namespace {

class SafeSave : public ::testing::Test {
protected:
    // Runs also after a test that an ASSERT ended early, so a fault set there can't spoil the
    // saves of later tests.
    void TearDown() override { safesave::SetTestFaults({}); }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    static bool Write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    static QByteArray Read(const QString& path)
    {
        // The marker keeps a file that can't be opened distinct from an empty one.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Everything in the folder, hidden files too: no temporary file may stay.
    QStringList Entries() const
    {
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                            QDir::Name);
    }

    QTemporaryDir m_dir;
};

TEST_F(SafeSave, ReplacesTheFileWholeAndKeepsItsMode)
{
    const QString path = Path("a.txt");
    ASSERT_TRUE(Write(path, "old and longer"));
    // This is mode 0640: 0400 and 0200 for the owner, 0040 for the group. The new file has to take
    // it over from the old one.
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    QString error;
    ASSERT_TRUE(SaveFile(path, "new", &error)) << error.toStdString();
    EXPECT_EQ(Read(path), "new");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Entries(), QStringList{"a.txt"});

    // A link is followed: the file it names is replaced, the link stays.
    ASSERT_TRUE(QFile::link(path, Path("link.txt")));
    ASSERT_TRUE(SaveFile(Path("link.txt"), "through the link"));
    EXPECT_TRUE(QFileInfo(Path("link.txt")).isSymLink());
    EXPECT_EQ(Read(path), "through the link");
}

TEST_F(SafeSave, AFailedWriteOrSyncKeepsTheOldFile)
{
    struct Case {
        const char* name;
        safesave::TestFaults faults;
        const char* reason;
    };
    // Each row breaks a different stage of the save and names words the message must contain.
    // failRename is the number of the rename that fails: 1 here, 2 in the pair test below.
    const Case cases[] = {
        {"full disk", {.writeDevice = QStringLiteral("/dev/full")}, "No space left on device"},
        {"failed sync", {.failSync = true}, "flushed"},
        {"failed rename", {.failRename = 1}, "put in place"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path("kept.vxs");
        ASSERT_TRUE(Write(path, "the old file"));
        safesave::SetTestFaults(c.faults);
        QString error;
        EXPECT_FALSE(SaveFile(path, QByteArray(1052, 'x'), &error));
        safesave::SetTestFaults({});
        EXPECT_TRUE(error.startsWith(path)) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        EXPECT_EQ(Read(path), "the old file");
        EXPECT_EQ(Entries(), QStringList{"kept.vxs"});
    }
    // A new file that fails is not left behind at all.
    safesave::SetTestFaults({.writeDevice = QStringLiteral("/dev/full")});
    EXPECT_FALSE(SaveFile(Path("new.csv"), "a,b\r\n"));
    EXPECT_FALSE(QFileInfo::exists(Path("new.csv")));
}

TEST_F(SafeSave, RefusesATargetThatIsNotARegularFile)
{
    const QString fifo = Path("pipe");
    // Opening a FIFO for writing normally blocks until a reader comes, so the target has to be
    // recognised before such an open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(Path("folder")));
    for (const QString& target : {fifo, Path("folder")}) {
        SCOPED_TRACE(target.toStdString());
        QString error;
        EXPECT_FALSE(SaveFile(target, "data", &error));
        EXPECT_TRUE(error.startsWith(target)) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String("not a regular file"))) << error.toStdString();
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(QFileInfo(Path("folder")).isDir());
    // The filter lists a FIFO as a system entry but has no flag for folders, so only the pipe is
    // expected here.
    EXPECT_EQ(Entries(), QStringList{"pipe"});
    // RefusedSaveTarget returns the reason, or an empty string when the save may go ahead; a
    // target that does not exist yet is accepted.
    EXPECT_FALSE(RefusedSaveTarget("/dev/null").isEmpty());
    EXPECT_TRUE(RefusedSaveTarget(Path("missing.txt")).isEmpty());
}

TEST_F(SafeSave, APairIsReplacedTogetherOrNotAtAll)
{
    const QString cfg = Path("rec.cfg");
    const QString dat = Path("rec.dat");
    // Both files are opened and written before CommitTogether may touch either target. The &&
    // chain stops at the first failure, and both SafeFile objects are gone when the lambda
    // returns, so the folder can be checked right after the call.
    const auto save = [&](const QByteArray& c, const QByteArray& d, QString* error) {
        SafeFile a(cfg);
        SafeFile b(dat);
        return a.open() && a.write(c) && b.open() && b.write(d) && CommitTogether({&a, &b}, error);
    };

    // The second rename fails: the first file gets its old contents back.
    ASSERT_TRUE(Write(cfg, "old cfg"));
    ASSERT_TRUE(Write(dat, "old dat"));
    safesave::SetTestFaults({.failRename = 2});
    QString error;
    EXPECT_FALSE(save("new cfg", "new dat", &error));
    EXPECT_TRUE(error.startsWith(dat)) << error.toStdString();
    EXPECT_EQ(Read(cfg), "old cfg");
    EXPECT_EQ(Read(dat), "old dat");
    EXPECT_EQ(Entries(), QStringList({"rec.cfg", "rec.dat"}));

    // A pair that did not exist leaves nothing behind.
    QFile::remove(cfg);
    QFile::remove(dat);
    safesave::SetTestFaults({.failRename = 2});
    EXPECT_FALSE(save("new cfg", "new dat", nullptr));
    EXPECT_EQ(Entries(), QStringList());

    // A full disk on the second file replaces neither.
    ASSERT_TRUE(Write(cfg, "old cfg"));
    {
        SafeFile a(cfg);
        // The first file is written before the fault is set, so only the second meets the full
        // disk and the commit is not reached. Leaving the block destroys both objects, and the
        // data written for rec.cfg must vanish with them.
        ASSERT_TRUE(a.open() && a.write("new cfg"));
        safesave::SetTestFaults({.writeDevice = QStringLiteral("/dev/full")});
        SafeFile b(dat);
        EXPECT_FALSE(b.open() && b.write("new dat") && CommitTogether({&a, &b}));
    }
    safesave::SetTestFaults({});
    EXPECT_EQ(Read(cfg), "old cfg");
    EXPECT_EQ(Entries(), QStringList{"rec.cfg"});

    // Here rec.cfg exists and rec.dat does not, so one commit both replaces a file and creates
    // one.
    ASSERT_TRUE(save("new cfg", "new dat", nullptr));
    EXPECT_EQ(Read(cfg), "new cfg");
    EXPECT_EQ(Read(dat), "new dat");
    EXPECT_EQ(Entries(), QStringList({"rec.cfg", "rec.dat"}));
}

} // namespace

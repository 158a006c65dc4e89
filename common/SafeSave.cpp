/*
 * Replaces files by way of a temporary file in the same folder. A SafeFile goes through open,
 * write, finish and rename, in that order; its descriptors, temporary name and finished flag carry
 * the state from step to step, and a failing step passes through fail, which closes and removes
 * what was made. SaveFile runs the sequence for one file. CommitTogether finishes a whole set
 * first, then renames one by one with a backup of each old file, so that it can go back. The test
 * faults are shared by the process and guarded by one lock.
 */
#include "common/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace safesave {

namespace {

std::mutex& faultLock()
{
    static std::mutex m;
    return m;
}

TestFaults& faults()
{
    static TestFaults f;
    return f;
}

TestFaults currentFaults()
{
    // Returns a copy made under the lock, so the caller can read it after the lock is released.
    std::lock_guard guard(faultLock());
    return faults();
}

// True when this rename is the one the seam fails.
bool renameFails()
{
    std::lock_guard guard(faultLock());
    int& n = faults().failRename;
    if (n <= 0)
        return false;
    // Counts down to the failing rename: from 2, the next call leaves 1 and passes, the one after
    // reaches 0 and fails. From then on the check above lets renames through.
    return --n == 0;
}

} // namespace

void SetTestFaults(const TestFaults& f)
{
    std::lock_guard guard(faultLock());
    faults() = f;
}

} // namespace safesave

namespace {

QString errnoText(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// Creates a new file beside path with a name of its own; -1 with errno set.
int createBeside(const QString& path, QString& created)
{
    const QFileInfo info(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = QStringLiteral(".%1.%2.tmp")
                                 .arg(info.fileName())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        const QString candidate = info.dir().filePath(name);
        // The target's folder keeps both names on one file system, which rename requires. O_EXCL
        // makes the call fail on a name already taken, so no existing file is opened; only that
        // failure leads to another random name.
        const int fd = ::open(native(candidate).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            created = candidate;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

QString RefusedSaveTarget(const QString& path)
{
    struct stat st {};
    // stat follows links, so a link to a folder is refused like the folder. When stat fails,
    // nothing is refused and open() goes on to create its temporary file.
    if (::stat(native(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    const char* kind = S_ISDIR(st.st_mode)    ? "a folder"
                       : S_ISFIFO(st.st_mode) ? "a FIFO"
                       : S_ISSOCK(st.st_mode) ? "a socket"
                       : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                     : "not a regular file";
    return QStringLiteral("%1: %2, not a regular file; nothing was saved.").arg(path, QLatin1String(kind));
}

SafeFile::SafeFile(const QString& target) : m_target(target) {}

SafeFile::~SafeFile()
{
    cancel();
}

bool SafeFile::fail(const QString& reason)
{
    // Only the first reason is kept; later failures are mostly consequences of it. The cleanup
    // below runs each time and does nothing once done.
    if (!m_failed) {
        m_failed = true;
        m_error = QStringLiteral("%1: %2").arg(m_target, reason);
    }
    closeFds();
    removeTemp();
    return false;
}

bool SafeFile::failErrno(const QString& what)
{
    // Saved first, because the calls that build the message may change errno.
    const int e = errno;
    return fail(what.isEmpty() ? errnoText(e) : QStringLiteral("%1 (%2)").arg(what, errnoText(e)));
}

void SafeFile::closeFds()
{
    // Both members usually hold the same descriptor, which must be closed only once.
    if (m_writeFd >= 0 && m_writeFd != m_fd)
        ::close(m_writeFd);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = m_writeFd = -1;
}

void SafeFile::removeTemp()
{
    if (!m_temp.isEmpty())
        ::unlink(native(m_temp).constData());
    m_temp.clear();
}

void SafeFile::cancel()
{
    closeFds();
    removeTemp();
    m_finished = false;
}

bool SafeFile::open()
{
    // Opening again drops an unfinished earlier attempt, its temporary file included.
    cancel();
    m_failed = false;
    m_error.clear();
    m_written = 0;
    if (m_target.isEmpty())
        return fail(QStringLiteral("no file name"));
    const QString refused = RefusedSaveTarget(m_target);
    if (!refused.isEmpty()) {
        // Set directly and not through fail(), which would put the path in front of a message that
        // already starts with it.
        m_failed = true;
        m_error = refused;
        return false;
    }
    const QFileInfo info(m_target);
    // canonicalFilePath is empty for a missing file, so it is asked only when the link leads to an
    // existing one. The temporary file then goes beside the real file, not beside the link.
    m_resolved = info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    m_fd = createBeside(m_resolved, m_temp);
    if (m_fd < 0)
        return failErrno(QStringLiteral("cannot create a file in its folder"));
    // A replaced file keeps its permissions.
    struct stat st {};
    // The mode given at creation was cut by the umask; this sets the old bits exactly. A new
    // target has nothing to copy and keeps the creation mode.
    if (::stat(native(m_resolved).constData(), &st) == 0)
        ::fchmod(m_fd, st.st_mode & 07777);
    m_writeFd = m_fd;
    const safesave::TestFaults f = safesave::currentFaults();
    if (!f.writeDevice.isEmpty()) {
        // m_fd stays on the temporary file, so if the device accepts the bytes, the size check in
        // finish() still finds them missing.
        m_writeFd = ::open(native(f.writeDevice).constData(), O_WRONLY | O_CLOEXEC);
        if (m_writeFd < 0)
            return failErrno(QString());
    }
    return true;
}

bool SafeFile::write(const char* data, qint64 size)
{
    if (m_fd < 0)
        return m_failed ? false : fail(QStringLiteral("not open"));
    while (size > 0) {
        // write may take fewer bytes than asked: 3000 of 8192 leaves 5192 for the next round. A
        // signal before any byte was written just repeats the call.
        const ssize_t n = ::write(m_writeFd, data, std::size_t(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return failErrno(QString());
        }
        if (n == 0) {
            // No progress without an error would loop forever, so it is treated as a full disk.
            errno = ENOSPC;
            return failErrno(QString());
        }
        data += n;
        size -= n;
        m_written += n;
    }
    return true;
}

bool SafeFile::finish()
{
    // CommitTogether and commit() may both reach a file that is already finished; the second call
    // must not fail on the closed descriptor.
    if (m_finished)
        return true;
    if (m_fd < 0)
        return m_failed ? false : fail(QStringLiteral("not open"));
    const bool syncFails = safesave::currentFaults().failSync;
    if (syncFails || ::fsync(m_fd) != 0) {
        if (syncFails)
            errno = EIO;
        return failErrno(QStringLiteral("the data could not be flushed to disk"));
    }
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return failErrno(QString());
    if (st.st_size != m_written)
        return fail(QStringLiteral("%1 of %2 bytes were written").arg(st.st_size).arg(m_written));
    if (m_writeFd != m_fd)
        ::close(m_writeFd);
    m_writeFd = -1;
    const int fd = m_fd;
    // Cleared before the close, so that the cleanup after a failed close does not close the same
    // number again, which another thread may have been given by then.
    m_fd = -1;
    if (::close(fd) != 0)
        return failErrno(QStringLiteral("the file could not be closed"));
    m_finished = true;
    return true;
}

bool SafeFile::rename()
{
    if (!m_finished)
        return false;
    if (safesave::renameFails()) {
        errno = EIO;
        return failErrno(QStringLiteral("the finished file could not be put in place"));
    }
    if (::rename(native(m_temp).constData(), native(m_resolved).constData()) != 0)
        return failErrno(QStringLiteral("the finished file could not be put in place"));
    // The temporary name is gone now; forgetting it keeps a later cancel() or the destructor from
    // unlinking anything.
    m_temp.clear();
    m_finished = false;
    // The rename itself is made durable by syncing the folder; a failure
    // here leaves a whole file either way, so it is not reported.
    const int dir = ::open(native(QFileInfo(m_resolved).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool SafeFile::commit()
{
    return finish() && rename();
}

bool SaveFile(const QString& path, const QByteArray& bytes, QString* error)
{
    SafeFile file(path);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

namespace {

// The old contents of a target, kept until the whole set is in place.
struct Backup {
    QString target;
    QString copy;  // empty: the target did not exist
};

// A second name for the old file (a hard link), or a copy when the file
// system has no links.
bool MakeBackup(const QString& target, Backup& backup, QString& error)
{
    backup.target = target;
    // backup.copy stays empty, which tells Restore to remove the new file.
    if (!QFileInfo::exists(target))
        return true;
    const QFileInfo info(target);
    QString candidate;
    for (int attempt = 0; attempt < 100; ++attempt) {
        candidate = info.dir().filePath(QStringLiteral(".%1.%2.old")
                                            .arg(info.fileName())
                                            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
        // The link shares the old file's data, so nothing is copied. Renaming over target later
        // takes away only that name, and the old contents live on under candidate.
        if (::link(native(target).constData(), native(candidate).constData()) == 0) {
            backup.copy = candidate;
            return true;
        }
        if (errno != EEXIST)
            break;
    }
    QFile old(target);
    if (!old.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(target, old.errorString());
        return false;
    }
    if (!SaveFile(candidate, old.readAll(), &error))
        return false;
    backup.copy = candidate;
    return true;
}

void DropBackup(const Backup& b)
{
    if (!b.copy.isEmpty())
        ::unlink(native(b.copy).constData());
}

void Restore(const Backup& b)
{
    // A target that did not exist is removed again; otherwise the rename puts the old file back in
    // one step and uses up the backup name.
    if (b.copy.isEmpty())
        ::unlink(native(b.target).constData());
    else
        ::rename(native(b.copy).constData(), native(b.target).constData());
}

} // namespace

bool CommitTogether(const std::vector<SafeFile*>& files, QString* error)
{
    const auto failWith = [&](const QString& why) {
        // Files already renamed have no temporary name left, so cancel() does not touch their
        // targets. It also leaves the error text alone, which why may refer to.
        for (SafeFile* f : files)
            f->cancel();
        if (error)
            *error = why;
        return false;
    };
    // All files reach the disk before the first target changes, so a full disk is found while
    // there is nothing to undo.
    for (SafeFile* f : files) {
        if (!f->finish())
            return failWith(f->errorString());
    }
    std::vector<Backup> backups;
    const auto undo = [&] {
        // Newest first: if two entries name the same target, the oldest contents are put back last
        // and remain.
        for (auto b = backups.rbegin(); b != backups.rend(); ++b)
            Restore(*b);
    };
    for (SafeFile* f : files) {
        Backup b;
        QString why;
        if (!MakeBackup(f->m_resolved, b, why)) {
            undo();  // the targets replaced so far go back
            return failWith(why);
        }
        if (!f->rename()) {
            // This target was not replaced, so its backup is dropped, not restored: renaming one
            // hard link over another of the same file does nothing and would leave the backup name
            // behind.
            DropBackup(b);
            undo();
            return failWith(f->errorString());
        }
        backups.push_back(b);
    }
    // Every rename has succeeded, so the old contents are no longer needed.
    for (const Backup& b : backups)
        DropBackup(b);
    return true;
}

#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Saving a file so that a failure never leaves it damaged: the bytes go to a
// temporary file beside the target, every write, the sync and the close are
// checked along with the size on disk, and only then is the temporary file
// renamed over the target. A failure keeps the old file and says why.
// A target that exists and is not a regular file (a device, FIFO, folder or
// socket) is refused: renaming over it would replace the node itself. A
// symbolic link is followed, so the file it names is replaced, not the link.
class SafeFile {
public:
    explicit SafeFile(const QString& target);
    ~SafeFile();  // a file not committed is removed, the target untouched
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    bool open();
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Syncs, closes and checks the size; the target is not touched yet.
    bool finish();
    // finish, then the rename over the target.
    bool commit();
    void cancel();

    // The path as given, and the file that is replaced (a link's target).
    const QString& target() const { return m_target; }
    // "<path>: <reason>" of the first failure; empty while none.
    const QString& errorString() const { return m_error; }

private:
    friend bool CommitTogether(const std::vector<SafeFile*>& files, QString* error);
    bool fail(const QString& reason);
    bool failErrno(const QString& what);
    bool rename();
    void closeFds();
    void removeTemp();

    QString m_target;
    QString m_resolved;   // where the bytes end up
    QString m_temp;       // the temporary file beside it
    int m_fd = -1;
    int m_writeFd = -1;   // m_fd, or the test seam's device
    qint64 m_written = 0;
    bool m_finished = false;
    bool m_failed = false;
    QString m_error;
};

// The whole of bytes to path; false with the reason in *error.
bool SaveFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Null when path may be saved to (missing, or a regular file), else the
// reason naming the file.
QString RefusedSaveTarget(const QString& path);

// Files that belong together (a record's .cfg and .dat): each is finished,
// then all are renamed; when a rename fails, the targets already replaced get
// their old contents back (or are removed when they did not exist), so all or
// none are replaced.
bool CommitTogether(const std::vector<SafeFile*>& files, QString* error = nullptr);

// A seam for tests: failures no test can otherwise cause without a full
// file system. Process-wide; tests reset it with {}.
namespace safesave {
struct TestFaults {
    QString writeDevice;   // data writes go to this file (e.g. "/dev/full") instead
    bool failSync = false; // the sync reports an I/O error
    int failRename = 0;    // the n-th rename from now fails (1 = the next)
};
void SetTestFaults(const TestFaults& faults);
} // namespace safesave

#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class RelayAccess;

// The relay's files move through a window of registers: the name and
// direction go to 60500-60520, the size comes from 60526-60527, the contents
// move in chunks of up to 248 bytes through 60600-60724, and 0 in 60521
// closes the remote file.
namespace modfile {
constexpr int kNameRegister = 60500;
constexpr int kNameBytes = 40;
constexpr int kCloseRegister = 60521;
constexpr int kSizeRegister = 60526;
constexpr int kChunkRegister = 60600;
constexpr int kChunkRegisters = 125;
constexpr int kChunkBytes = 248;
} // namespace modfile

enum class FileTransferResult {
    Ok,
    Cancelled,          // the user cancelled
    Failed,             // size unknown, a chunk failed, or the relay stopped early
    LocalFileFailed,    // the local file could not be opened, written or put in place
    RemoteOpenFailed,   // the relay refused the name
};

// Called on the transferring thread after each chunk.
using FileTransferProgress = std::function<void(std::int64_t transferred, std::int64_t size)>;

// Accessor of the register window; stateless apart from the relay access it
// goes through, so one instance per worker is all it takes.
class CModFile {
public:
    enum Mode { OpenRead = 0, OpenWrite = 1 };
    enum Direction { FromRelay = 0, ToRelay = 1 };

    explicit CModFile(RelayAccess& access) : m_pAccess(&access) {}
    virtual ~CModFile() = default;

    bool Open(const QByteArray& name, int mode);
    bool Close();
    bool GetSize(std::uint32_t& size);
    // buffer holds kChunkBytes; returns the chunk's byte count, 0 on failure
    // or when the relay has nothing more.
    int Read(std::uint8_t* buffer);
    // Sends min(n, 248) bytes; returns that count, 0 on failure.
    int Write(const std::uint8_t* bytes, int n);

    // One whole transfer between the remote file and the local path. A
    // download writes a temporary file beside the target and renames it only
    // when the whole file arrived, so the target is never left empty or
    // partial. cancel is polled between chunks.
    FileTransferResult Download(const QByteArray& remoteName, const QString& localPath,
                                const std::atomic<bool>& cancel, const FileTransferProgress& progress = {});
    FileTransferResult Upload(const QString& localPath, const QByteArray& remoteName,
                              const std::atomic<bool>& cancel, const FileTransferProgress& progress = {});
    FileTransferResult Transfer(int direction, const QByteArray& remoteName, const QString& localPath,
                                const std::atomic<bool>& cancel, const FileTransferProgress& progress = {});

private:
    RelayAccess* m_pAccess;
};

// Path for a temporary copy of a relay file in this process's private
// temporary folder (created on first use, mode 0700, removed at exit). Only
// the name's last component is used; empty when there is none or the folder
// cannot be made.
QString RelayTempFilePath(const QString& relayFileName);

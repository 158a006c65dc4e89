/*
 * Copies whole files between the relay and the local disk through a register window, and supplies
 * local paths for temporary copies. A transfer opens the remote file by name and mode, moves its
 * contents chunk by chunk and then closes it. A download asks the relay for the size after
 * opening, while an upload takes it from the local file. Success needs the bytes moved to equal
 * that size, so a transfer that stops early is reported as a failure.
 */
#include "comm/ModFile.h"

#include "comm/RelayAccess.h"
#include "common/Job.h"
#include "common/SafeSave.h"
#include "common/Types.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>

bool CModFile::Open(const QByteArray& name, int mode)
{
    // The name is cut to 40 bytes, padded with zeros and packed two bytes to a word, the earlier
    // byte in the low half: "AB" becomes 0x4241. A name that fills all 40 bytes goes out without a
    // closing zero.
    std::uint8_t buffer[modfile::kNameBytes] = {};
    std::copy_n(name.constData(), std::min<qsizetype>(name.size(), modfile::kNameBytes), buffer);
    CWordArray words(21, 0);
    for (int k = 0; k < modfile::kNameBytes / 2; ++k)
        words[std::size_t(k)] = std::uint16_t(buffer[2 * k] | buffer[2 * k + 1] << 8);
    // Word 20 lands in register 60520, right after the name, so name and mode travel in one write.
    words[20] = std::uint16_t(mode);
    return m_pAccess->WriteRegisters(modfile::kNameRegister, 21, words, 0);
}

bool CModFile::Close()
{
    return m_pAccess->WriteSingleRegister(modfile::kCloseRegister, 0);
}

bool CModFile::GetSize(std::uint32_t& size)
{
    CWordArray words(2, 0);
    if (!m_pAccess->ReadRegisters(modfile::kSizeRegister, 2, words, 0))
        return false;
    // The low word comes first: words 0x0002 and 0x0001 give 0x00010002, or 65538 bytes. On a
    // failed read size keeps its old value.
    size = std::uint32_t(words[0]) | std::uint32_t(words[1]) << 16;
    return true;
}

int CModFile::Read(std::uint8_t* buffer)
{
    CWordArray words(modfile::kChunkRegisters, 0);
    if (!m_pAccess->ReadRegisters(modfile::kChunkRegister, modfile::kChunkRegisters, words, 0))
        return 0;
    // The count in word 0 comes from the relay, so it is capped at 248 to keep the loop inside
    // buffer and inside the 124 data words.
    const int n = std::min<int>(words[0], modfile::kChunkBytes);
    for (int i = 0; i < n; ++i) {
        const std::uint16_t w = words[std::size_t(1 + i / 2)];
        buffer[i] = std::uint8_t(i % 2 == 0 ? w & 0xFF : w >> 8);
    }
    return n;
}

int CModFile::Write(const std::uint8_t* bytes, int n)
{
    const int count = std::clamp(n, 0, modfile::kChunkBytes);
    CWordArray words(modfile::kChunkRegisters, 0);
    words[0] = std::uint16_t(count);
    // Same packing as Read undoes: with count 3, bytes 0 and 1 share word 1 and byte 2 fills the
    // low half of word 2. The full 125 registers are sent whatever the count, the rest as zeros.
    for (int i = 0; i < count; ++i)
        words[std::size_t(1 + i / 2)] |= std::uint16_t(i % 2 == 0 ? bytes[i] : bytes[i] << 8);
    if (!m_pAccess->WriteRegisters(modfile::kChunkRegister, modfile::kChunkRegisters, words, 0))
        return 0;
    return count;
}

FileTransferResult CModFile::Download(const QByteArray& remoteName, const QString& localPath,
                                      const std::atomic<bool>& cancel, const FileTransferProgress& progress)
{
    // The local file is opened before the remote one, so a bad local path ends the call with
    // nothing to close on the relay.
    SafeFile file(localPath);
    if (!file.open())
        return FileTransferResult::LocalFileFailed;
    if (!Open(remoteName, OpenRead))
        return FileTransferResult::RemoteOpenFailed;

    std::uint32_t size = 0;
    const bool sized = GetSize(size);
    std::int64_t transferred = 0;
    bool localFailed = false;
    if (sized && !cancel.load()) {
        std::uint8_t chunk[modfile::kChunkBytes];
        while (transferred < size) {
            const int n = Read(chunk);
            // Read gives 0 both for a failure and for the end of the data; the size comparison
            // after the loop decides which results count as failures.
            if (n == 0)
                break;
            if (!file.write(reinterpret_cast<const char*>(chunk), n)) {
                localFailed = true;
                break;
            }
            transferred += n;
            if (progress)
                progress(transferred, size);
            std::this_thread::yield();
            if (cancel.load())
                break;
        }
    }
    {
        CJob::Cleanup cleanup;  // the remote file is closed even after a cancel
        // The result is not needed: a download is judged by the bytes that arrived.
        Close();
    }
    if (localFailed)
        return FileTransferResult::LocalFileFailed;
    // A cancel that comes after the last chunk still counts, and the file is then not committed.
    if (cancel.load())
        return FileTransferResult::Cancelled;
    // The comparison also rejects a relay that sent more than it announced. An empty remote file
    // passes with 0 equal to 0 and is committed empty.
    if (!sized || transferred != size)
        return FileTransferResult::Failed;
    return file.commit() ? FileTransferResult::Ok : FileTransferResult::LocalFileFailed;
}

FileTransferResult CModFile::Upload(const QString& localPath, const QByteArray& remoteName,
                                    const std::atomic<bool>& cancel, const FileTransferProgress& progress)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        return FileTransferResult::LocalFileFailed;
    // The size is taken once, so a local file that shrinks or grows during the transfer ends in
    // the mismatch check below.
    const std::int64_t size = file.size();
    if (!Open(remoteName, OpenWrite))
        return FileTransferResult::RemoteOpenFailed;

    std::int64_t transferred = 0;
    bool failed = false;
    if (!cancel.load()) {
        char chunk[modfile::kChunkBytes];
        while (transferred < size) {
            const qint64 n = file.read(chunk, modfile::kChunkBytes);
            // A read of 0 bytes is an early end of the file; it leaves failed unset, but
            // transferred is then short of size.
            if (n <= 0) {
                failed = n < 0;
                break;
            }
            // Counted only once the relay took it: a failed last chunk is a failure.
            if (Write(reinterpret_cast<const std::uint8_t*>(chunk), int(n)) != n) {
                failed = true;
                break;
            }
            transferred += n;
            if (progress)
                progress(transferred, size);
            std::this_thread::yield();
            if (cancel.load())
                break;
        }
    }
    // Closing ends the file on the relay; a failed close leaves it unfinished.
    bool closed = false;
    {
        CJob::Cleanup cleanup;  // the remote file is closed even after a cancel
        closed = Close();
    }
    if (cancel.load())
        return FileTransferResult::Cancelled;
    if (failed || !closed || transferred != size)
        return FileTransferResult::Failed;
    return FileTransferResult::Ok;
}

FileTransferResult CModFile::Transfer(int direction, const QByteArray& remoteName, const QString& localPath,
                                      const std::atomic<bool>& cancel, const FileTransferProgress& progress)
{
    // Any direction other than ToRelay is treated as a download.
    return direction == ToRelay ? Upload(localPath, remoteName, cancel, progress)
                                : Download(remoteName, localPath, cancel, progress);
}

QString RelayTempFilePath(const QString& relayFileName)
{
    static std::mutex lock;
    static std::unique_ptr<QTemporaryDir> dir;
    // Keeping only the last component turns "a/b.txt" into "b.txt"; together with the refusal of
    // "." and ".." this keeps the path inside the temporary folder.
    const QString name = QFileInfo(relayFileName).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    // Guards the first use, when two threads could otherwise both create the folder. Calls with
    // the same name get the same path.
    std::lock_guard guard(lock);
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        if (!dir->isValid()) {
            // Dropping the invalid object lets a later call try again.
            dir.reset();
            return QString();
        }
    }
    return dir->filePath(name);
}

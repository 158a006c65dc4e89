/*
 * Finds the record to open at program start. The first argument wins if it names a regular file;
 * otherwise the hand-over files are tried in turn, and the error text is set when none of them
 * leads to a record. A path that is found is returned in absolute form.
 */
#include "ondrix/core/HandOver.h"

#include "common/HandOverFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace ondrix {

QString ReadHandOverFile(const QString& folder)
{
    const QString path = QDir(folder).filePath(QLatin1String(HandOverFileName));
    QFile f(path);
    // The file type is tested before opening, so a pipe or device under this name is not opened.
    if (!IsRegularFile(path) || !f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.read(MaxHandOverPath);
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        bytes.truncate(nul);
    // A file written by hand ends its line; the line end is not part of the path.
    for (const char eol : {'\r', '\n'})
        if (const qsizetype at = bytes.indexOf(eol); at >= 0)
            bytes.truncate(at);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString record = utf8.decode(bytes);
    // The error state is known only after decoding. Bytes that are not valid UTF-8 are read again
    // as Latin-1, which accepts any byte.
    if (utf8.hasError())
        record = QString::fromLatin1(bytes);
    return record;
}

bool IsRegularFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

StartRecord RecordAtStart(const QStringList& arguments, const QString& programFolder)
{
    return RecordAtStart(arguments, programFolder, HandOverFolder());
}

StartRecord RecordAtStart(const QStringList& arguments, const QString& programFolder,
                          const QString& handOverFolder)
{
    StartRecord r;
    if (arguments.isEmpty())
        return r;
    const QString& named = arguments.front();
    if (IsRegularFile(named)) {
        r.path = QFileInfo(named).absoluteFilePath();
        return r;
    }
    // The order matters: the first folder whose file names an existing record ends the search.
    for (const QString& folder : {handOverFolder, programFolder}) {
        const QString handedOver = ReadHandOverFile(folder);
        if (IsRegularFile(handedOver)) {
            r.path = QFileInfo(handedOver).absoluteFilePath();
            return r;
        }
    }
    r.error = QStringLiteral("The record file %1 does not exist or is not a regular file.").arg(named);
    return r;
}

} // namespace ondrix

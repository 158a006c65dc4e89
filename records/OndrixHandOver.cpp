/*
 * Saves a record's path in the hand-over file and then starts Ondrix with the same path. The file
 * is written first, so a failed write means Ondrix is not started.
 */
#include "records/OndrixHandOver.h"

#include "common/HandOverFile.h"
#include "records/RecordText.h"

#include <QDir>

namespace records {

bool HandOverToOndrix(const QString& recordPath, QString* error)
{
    // The caller may pass a null error; the result is still false.
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString iniPath = HandOverFilePath();
    if (!QDir().mkpath(HandOverFolder()))
        return fail(QStringLiteral("Cannot write %1.").arg(QDir::toNativeSeparators(iniPath)));
    QString why;
    if (!SaveTextFile(iniPath, recordPath.toUtf8(), &why))
        return fail(QStringLiteral("Cannot write %1.").arg(why));
    return StartOndrix({recordPath}, error);
}

} // namespace records

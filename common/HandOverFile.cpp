#include "common/HandOverFile.h"

#include <QDir>
#include <QStandardPaths>

QString HandOverFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("Zentrova"));
}

QString HandOverFilePath()
{
    return QDir(HandOverFolder()).filePath(QStringLiteral("datfile.ini"));
}

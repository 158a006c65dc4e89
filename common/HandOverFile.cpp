/*
 * Builds the path of the hand-over file in the per-user configuration folder, and finds and
 * launches the program Ondrix, with one process-wide override that replaces the default lookup
 * while it is not empty.
 */
#include "common/HandOverFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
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

namespace {

QString& programOverride()
{
    static QString program;
    return program;
}

} // namespace

QString OndrixProgramPath()
{
    if (!programOverride().isEmpty())
        return programOverride();
    const QDir dir(QCoreApplication::applicationDirPath());
    const QString beside = dir.filePath(QStringLiteral("Ondrix"));
    const QString built = dir.filePath(QStringLiteral("../ondrix/Ondrix"));
    // The build-tree path is used only when nothing stands beside the application; with neither
    // present, the result is the path beside it, which StartOndrix then names in its error.
    if (!QFileInfo::exists(beside) && QFileInfo::exists(built))
        return QDir::cleanPath(built);
    return beside;
}

void SetOndrixProgramPath(const QString& program)
{
    programOverride() = program;
}

bool StartOndrix(const QStringList& arguments, QString* error)
{
    const QString program = OndrixProgramPath();
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    // Detached, so the started program outlives the local QProcess.
    if (process.startDetached())
        return true;
    if (error)
        *error = QStringLiteral("Cannot start %1.").arg(QDir::toNativeSeparators(program));
    return false;
}

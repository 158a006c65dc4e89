#include "records/OndrixHandOver.h"

#include "common/HandOverFile.h"
#include "records/RecordText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace records {

namespace {

QString& programOverride()
{
    static QString program;
    return program;
}

} // namespace

QString OndrixProgram()
{
    if (!programOverride().isEmpty())
        return programOverride();
    const QDir dir(QCoreApplication::applicationDirPath());
    const QString beside = dir.filePath(QStringLiteral("Ondrix"));
    const QString built = dir.filePath(QStringLiteral("../ondrix/Ondrix"));
    if (!QFileInfo::exists(beside) && QFileInfo::exists(built))
        return QDir::cleanPath(built);
    return beside;
}

void SetOndrixProgram(const QString& program)
{
    programOverride() = program;
}

bool HandOverToOndrix(const QString& recordPath, QString* error)
{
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
    const QString program = OndrixProgram();
    QProcess process;
    process.setProgram(program);
    process.setArguments({recordPath});
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    if (!process.startDetached())
        return fail(QStringLiteral("Cannot start %1.").arg(QDir::toNativeSeparators(program)));
    return true;
}

} // namespace records

#pragma once

#include <QString>
#include <QStringList>

// Where KVZSet leaves the record path for Ondrix ("datfile.ini"): the
// per-user configuration folder both programs share, so the hand-over works
// when the programs' folder is read-only.
QString HandOverFolder();
QString HandOverFilePath();

// The program Ondrix: beside KVZSet (in the build tree, the sibling folder
// it is built in), unless another one was set.
QString OndrixProgramPath();
// Another program to start in its place (empty restores the default).
void SetOndrixProgramPath(const QString& program);
// Starts Ondrix on its own with these arguments (never through a shell);
// false with the reason in error when it does not start.
bool StartOndrix(const QStringList& arguments, QString* error = nullptr);

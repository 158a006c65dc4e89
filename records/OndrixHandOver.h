#pragma once

#include <QString>

namespace records {

// The program the hand-over starts: Ondrix beside KVZSet (in the build tree,
// the sibling folder it is built in), unless set otherwise.
QString OndrixProgram();
// Another program to start in its place (empty restores the default).
void SetOndrixProgram(const QString& program);

// Writes recordPath into "datfile.ini" in the shared hand-over folder (a
// complete file, put in place by a rename) and starts Ondrix with the path
// as its one argument. False with the reason in error when either fails.
bool HandOverToOndrix(const QString& recordPath, QString* error = nullptr);

} // namespace records

#pragma once

#include <QString>

namespace records {

// Writes recordPath into "datfile.ini" in the shared hand-over folder (a
// complete file, put in place by a rename) and starts Ondrix with the path
// as its one argument. False with the reason in error when either fails.
bool HandOverToOndrix(const QString& recordPath, QString* error = nullptr);

} // namespace records

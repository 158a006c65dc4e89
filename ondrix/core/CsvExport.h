#pragma once

#include <QString>

class COndrixDocData;

namespace ondrix {

// The file a Save dialog with a default extension saves under: a file name
// without an extension gets ".extension" (one ending in a dot gets the
// extension after it); a name with any extension stays as typed.
QString WithDefaultExtension(const QString& path, const QString& extension);

// Writes the shown record's samples as CSV (the stored values, a line per
// sample) through a safe save; false, after telling the user why, when no
// record is shown, its data type has no values or the file was not written.
bool ExportCsv(const COndrixDocData& doc, const QString& path);

} // namespace ondrix

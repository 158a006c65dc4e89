#pragma once

#include <QString>

class COndrixDocData;

namespace ondrix {

// Writes the shown record's samples as CSV (the stored values, a line per
// sample) through a safe save; false, after telling the user why, when no
// record is shown, its data type has no values or the file was not written.
bool ExportCsv(const COndrixDocData& doc, const QString& path);

} // namespace ondrix

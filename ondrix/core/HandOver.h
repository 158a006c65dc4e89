#pragma once

#include <QString>
#include <QStringList>

namespace ondrix {

// Hand-over file that KVZSet writes: the record's data file path.
inline const char* const HandOverFileName = "datfile.ini";
// At most this many bytes of the hand-over file are used.
constexpr int MaxHandOverPath = 259;

// The path in the hand-over file of folder; empty when there is none.
QString ReadHandOverFile(const QString& folder);

bool IsRegularFile(const QString& path);

struct StartRecord {
    QString path;    // record to open; empty when none
    QString error;   // why a named record cannot be opened
};

// The record Ondrix opens at start: none without arguments; else the record
// the command line names, or, when the argument names no existing file, the
// one handed over in "datfile.ini" in handOverFolder (the shared per-user
// folder), else in programFolder. The path must name an existing regular file.
StartRecord RecordAtStart(const QStringList& arguments, const QString& programFolder,
                          const QString& handOverFolder);
StartRecord RecordAtStart(const QStringList& arguments, const QString& programFolder);

} // namespace ondrix

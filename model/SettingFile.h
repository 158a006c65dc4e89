#pragma once

#include "model/InfoBlocks.h"
#include "model/ModelContext.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

class Archive;

// Setting files (*.vxs): a header naming the model, option code, writing
// tool's version, save date, firmware and four layout flags, then the values
// of the setting blocks. Older tool versions wrote shorter headers; the
// reader tells them apart by the version text and, without one, by the
// file's length.
namespace settingfile {

// Version this tool writes into its files, whatever the display language.
QString ToolVersion();

// Nothing longer is a setting file; the largest model's file has about 3 kB.
constexpr qint64 kMaxFileBytes = 64 * 1024;

// Whether a version text is at least a minimum. Both are dotted decimal
// numbers compared component by component ("1.10" is newer than "1.9"); a
// version with more components than the minimum is newer when an extra one
// is not 0 ("1.3.3.1" is at least "1.3.3") and one with fewer is never at
// least ("1.3" is not "1.3.0"). A version shorter than 3 characters, a
// minimum without '.', and texts that are not dotted numbers give false.
bool CompareVersion(const QString& minimum, const QString& version);

// Year (local time) the file counts from: the earliest of its birth time,
// where the file system records one, its modification time and its status
// change time. 0 when the file has none of them.
int FileYear(const QString& path);
// The same rule on given times (seconds since the epoch).
int YearOfEarliest(std::optional<qint64> birth, std::optional<qint64> modified,
                   std::optional<qint64> statusChanged);

// The layout flags a model state starts from before a file is read.
void ResetLayoutFlags(ModelContext& ctx);

// What reading a file produced. When error is empty the file was accepted:
// model and blocks are the state to take over. When it is not, the rest
// holds what was learnt before the file was refused.
struct ReadResult {
    QString error;
    ModelContext model;
    InfoBlocks blocks;
    QString version;               // text at offset 16, up to its first zero byte
    QString deviceText;            // type string of the file's device code
    std::optional<QString> fileFirmware;   // firmware the file records, when it does
    bool hasOptionCode = false;
    bool hasHeader = false;        // version 1.3.0 or later
    bool daroOldSystem = false;    // DARO system values in the layout without IP settings
    bool disconnect = false;       // a connected relay has to be dropped on success
    qint64 valuesOffset = 0;       // where the block values start
    qint64 expectedLength = 0;     // header and blocks of the layout read

    bool ok() const { return error.isEmpty(); }
};

// Reads a whole file image against the current model state; the current
// state is not changed. connected tells whether a relay is connected.
ReadResult Read(const QByteArray& bytes, int fileYear, const ModelContext& current,
                bool connected);

// Writes a file of the model state with the blocks' values. Header fields
// follow the gates of the tool version given; an invalid date is written as
// zeros. Throws ArchiveError when the archive cannot be written.
void Write(Archive& ar, const ModelContext& ctx, const InfoBlocks& blocks,
           const QString& toolVersion, const QDate& date);

} // namespace settingfile

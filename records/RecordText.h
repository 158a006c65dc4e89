#pragma once

#include "model/RecordLists.h"

#include <QByteArray>
#include <QString>

#include <vector>

class CInfoFaultReport;
class ModelContext;

// The record texts as the relay and the exports spell them. Every function
// here works on bytes as they came from the relay (Latin-1 in a QString where
// the document keeps them), so exports stay byte-exact.
namespace records {

constexpr int kEventRecordBytes = 104;
constexpr int kListChunkBytes = 248;
constexpr int kMaxLine = 1023;

// Blanks inside fields become fill (the '=' of events and waveform lists,
// the '_' of data-logger lists), then commas become blanks.
QByteArray RewriteFields(QByteArray text, char fill);

// The event log "event.log" as the document's event text: 104-byte records
// (each up to its first NUL), the k-th record in slot count - k of count + 1
// slots, so the file's order turns round; records without a slot are
// dropped. Fields are rewritten with '='.
QByteArray EventTextFromLog(const QByteArray& log, int count);

// A list file ("wave_1.lst", "datalog.lst") read in 248-byte chunks, each
// up to its first NUL, with its fields rewritten with fill.
QByteArray ListTextFromFile(const QByteArray& file, char fill);

// The lines of a record text: split at LF, cut at 1023 characters, trailing
// '_', blank, CR and LF dropped (never the first character), and split into
// blank-separated fields. Reading ends at the first line without a field.
std::vector<std::vector<QByteArray>> RecordLines(const QByteArray& text);

// Detail values of an event stand on the event's own line (five of them)
// rather than on a line of their own (four).
bool EventDetailOnSameLine(const ModelContext& model);

// The event list the grid shows, built from the event text: one entry per
// line, numbered from 1.
std::vector<EVENTINFO> ParseEventText(const QByteArray& text, bool detailOnSameLine);

// The fault list, one entry per line of the fault text.
std::vector<FAULTINFO> ParseFaultText(const QByteArray& text);

// The protection text of a fault record's two flag words.
QByteArray ProtectionText(int flag1, int flag2);
// Spreads the flag words into each record's flag fields and returns the
// fault text: 50 lines, one per record, in record order.
QByteArray BuildFaultText(CInfoFaultReport& report);

// Text exports; CRLF line ends, no line end after the last line.
QByteArray ExportEventText(const QByteArray& eventText, bool detailOnSameLine);
QByteArray ExportSortedEventText(const std::vector<EVENTINFO>& events);
QByteArray ExportFaultText(const QByteArray& faultText);
// "x/log.txt" -> "x/log_Sort.txt"; only a trailing ".txt" is dropped.
QString SortedFileName(const QString& fileName);

// One row of a waveform or data-logger list.
struct ListRow {
    int number = 0;
    QString time;      // date and time joined by a blank
    QString source;
    QString samples;
};

// Waveform list rows, top to bottom: line k of the list is record k + 1; at
// most count lines. A list with fewer lines than the count shows the lines it
// has; complete is then false.
std::vector<ListRow> ParseWaveList(const QByteArray& text, int count, bool* complete = nullptr);
// Data-logger rows, top to bottom: the file's lines in reverse order, the
// first line numbered count and each later one one less.
std::vector<ListRow> ParseDataLogList(const QByteArray& text, int count);

// Writes bytes to path through SafeFile; *error says why it failed.
bool SaveTextFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace records

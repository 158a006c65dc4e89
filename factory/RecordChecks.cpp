/*
 * Counts, downloads, checks and clears the relay's event and waveform records. A check reads the
 * count register, fetches the matching file to a local temp file, joins its pieces into one text,
 * stores that text in the document and has recordLines split it into fields. CheckStamp then
 * judges the records one by one, and the first bad one ends the check with false. Clearing also
 * starts with the count, so no command goes out when there is nothing to clear.
 */
#include "factory/RecordChecks.h"

#include "comm/ModFile.h"
#include "comm/RelayAccess.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "factory/FactoryHost.h"
#include "factory/FactoryTexts.h"
#include "model/KVZSetDoc.h"

#include <QFile>
#include <QRegularExpression>

#include <vector>

namespace factory {

namespace {

constexpr int kEventCountRegister = 2000;
constexpr int kWaveCountRegister = 2001;
constexpr int kEventClearRegister = 503;
constexpr int kWaveClearRegister = 504;
constexpr int kWaveClearRegisterVante = 501;
constexpr std::uint16_t kCommand = 0xFF00;
constexpr int kMaxLine = 1023;

// Blanks inside a field travel as "=", fields are blank-separated.
QString toFieldText(QString text)
{
    // The order matters: blanks must be "=" before commas turn into blanks, or separators and
    // inner blanks could no longer be told apart. "CB OPEN,12" becomes "CB=OPEN 12", which splits
    // into two fields.
    text.replace(u' ', u'=');
    text.replace(u',', u' ');
    return text;
}

// Undoes the blank marking of toFieldText for checks and log lines. An "=" that stood in the
// relay's own text comes back as a blank too.
QString withBlanks(QString text)
{
    return text.replace(u'=', u' ');
}

// The bytes of a piece up to its first NUL.
QString pieceText(const QByteArray& piece)
{
    const qsizetype nul = piece.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? piece : piece.left(nul));
}

} // namespace

QList<QStringList> recordLines(const QString& text)
{
    QList<QStringList> out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf(u'\n', pos);
        // The line end belongs to the line, so pos moves past it; the last line may lack one.
        const qsizetype stop = end < 0 ? text.size() : end + 1;
        // A line of 1500 characters yields a piece of 1023 and then one of 477, each parsed as a
        // line of its own.
        QString line = text.mid(pos, std::min<qsizetype>(stop - pos, kMaxLine));
        // A line longer than the buffer goes on as the next line.
        pos += line.size();
        // One character is left, so a bare line end stays "\n", has no field and stops the loop
        // below, while a lone "_" still counts as a field.
        while (line.size() > 1 && (line.endsWith(u'_') || line.endsWith(u' ') || line.endsWith(u'\n') ||
                                   line.endsWith(u'\r')))
            line.chop(1);
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        // An empty line ends the reading even when more text follows it.
        if (fields.isEmpty())
            break;
        out << fields;
    }
    return out;
}

bool RecordChecks::ReadCount(int reg, int& count)
{
    // count is set only after a successful read; on failure the caller's value stays as it was.
    CWordArray w(1);
    if (!m_relay.ReadRegisters(reg, 1, w, 0))
        return false;
    count = w[0];
    return true;
}

void RecordChecks::CommunicationError(bool logIt)
{
    const QString text = ui::str(txt::CommunicationError);
    if (logIt)
        ui::log(text, true);
    if (m_host.IsStopOnError())
        ui::messageBox(text, ui::Icon::Stop);
}

bool RecordChecks::CheckStamp(CKVZSetDoc& doc, int number, const QString& date, const QString& time,
                              const QString& text)
{
    const QString n = QString::number(number);
    // Zero means accepted for both document checks. The text is looked at only once date and time
    // have passed, so a record with a bad time is reported for its time alone.
    if (CKVZSetDoc::CheckEventDateTime(date, time) != 0) {
        const QString line = text::t(text::kTimeError).arg(n, date, time);
        ui::log(line, true);
        if (m_host.IsStopOnError())
            ui::messageBox(line, ui::Icon::Stop);
        return false;
    }
    return doc.CheckEventText(n, withBlanks(text)) == 0;
}

bool RecordChecks::CheckEvents(CKVZSetDoc& doc)
{
    // Outside production mode the check passes without reading the relay or touching the document.
    if (!m_host.IsProductionMode())
        return true;
    // Emptied before the first read, so a failed run leaves no event text of an earlier one.
    doc.m_strEventText.clear();
    int count = 0;
    if (!ReadCount(kEventCountRegister, count)) {
        CommunicationError(true);
        return false;
    }
    doc.m_nEventCount = count;
    if (count < 1)
        return true;

    const QString local = RelayTempFilePath(QStringLiteral("temp.log"));
    if (local.isEmpty() || !m_host.FetchFile(QStringLiteral("event.log"), local))
        return false;
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly)) {
        CommunicationError(true);
        return false;
    }
    // The file holds the oldest event first; the text starts with the newest.
    std::vector<QString> parts(size_t(count) + 1);
    // With a count of 3, record 0 lands in parts[3] and record 2 in parts[1]; slot 0 stays empty
    // unless the file holds a fourth record. Records beyond that are read but dropped, which keeps
    // the index in range.
    for (int k = 0;; ++k) {
        const QByteArray record = file.read(kEventRecordBytes);
        if (record.isEmpty())
            break;
        if (k <= count)
            parts[size_t(count - k)] = pieceText(record);
    }
    QString text;
    for (const QString& s : parts)
        text += s;
    doc.m_strEventText = toFieldText(text);
    doc.ClearRecords(0);
    return CheckEventLines(doc, doc.m_strEventText);
}

bool RecordChecks::CheckEventLines(CKVZSetDoc& doc, const QString& text)
{
    // The count promised at least one event, so a file without text is a failure here.
    if (text.isEmpty())
        return false;
    int n = 0;
    for (const QStringList& f : recordLines(text)) {
        ++n;
        // Field 0 is not used. value() gives an empty string for a missing field, so a short line
        // reaches CheckStamp with empty parts instead of indexing out of range.
        const QString date = f.value(1).left(19);
        const QString time = f.value(2).left(59);
        const QString event = f.value(3).left(99);
        if (!CheckStamp(doc, n, date, time, event))
            return false;
        // The three texts go in through one arg call, so a "%1" inside an event text is not taken
        // for a placeholder.
        ui::log(QStringLiteral("%1 : %2   %3   %4").arg(n).arg(date, time, withBlanks(event)));
    }
    return true;
}

bool RecordChecks::ClearEvents(CKVZSetDoc&)
{
    int count = 0;
    if (!ReadCount(kEventCountRegister, count)) {
        CommunicationError(true);
        return false;
    }
    // Without a connection or without events the step passes and no command is sent.
    if (!m_host.IsConnected() || count == 0)
        return true;
    if (!m_relay.WriteSingleRegister(kEventClearRegister, kCommand)) {
        CommunicationError(true);
        return false;
    }
    ui::log(text::t(text::kEventClear));
    return true;
}

bool RecordChecks::CheckWaveforms(CKVZSetDoc& doc)
{
    doc.m_strWaveList.clear();
    int count = 0;
    if (!ReadCount(kWaveCountRegister, count)) {
        CommunicationError(true);
        return false;
    }
    doc.m_nWaveCount = count;
    ui::log(text::t(text::kWaveCounterRead));
    ui::log(text::t(text::kWaveCounter).arg(count));
    // Unlike CheckEvents, which passes with no events, this step needs at least one waveform.
    if (count < 1)
        return false;

    const QString local = RelayTempFilePath(QStringLiteral("temp.lst"));
    if (local.isEmpty() || !m_host.FetchFile(QStringLiteral("wave_1.lst"), local))
        return false;
    QFile file(local);
    if (!file.open(QIODevice::ReadOnly)) {
        const QString none = ui::str(txt::NoWaveformCaptured);
        ui::log(none, true);
        if (m_host.IsStopOnError())
            ui::messageBox(none, ui::Icon::Stop);
        return false;
    }
    QString text;
    // Each piece is cut at its own first NUL, so padding inside one piece does not end the list;
    // only the end of the file does.
    for (;;) {
        const QByteArray piece = file.read(kListPieceBytes);
        if (piece.isEmpty())
            break;
        text += pieceText(piece);
    }
    doc.m_strWaveList = toFieldText(text);
    return CheckWaveLines(doc, doc.m_strWaveList, count);
}

bool RecordChecks::CheckWaveLines(CKVZSetDoc& doc, const QString& text, int count)
{
    if (text.isEmpty())
        return false;
    QList<QStringList> lines = recordLines(text);
    if (lines.size() > count + 1)
        lines.resize(count + 1);
    for (int k = 0; k < count; ++k) {
        // The list is walked from its last needed line up: with a count of 3, line index 2 is
        // checked first as number 3 and index 0 last as number 1.
        const int index = count - 1 - k;
        if (index >= lines.size())
            break;   // a missing line ends the check, as an empty one would
        const QStringList& f = lines[index];
        const int r = count - k;
        // Date and time start at field 0 here, one earlier than in event lines.
        const QString date = f.value(0).left(19);
        const QString time = f.value(1).left(19);
        const QString source = f.value(2).left(99);
        // The sample field is only logged; it has no part in the verdict.
        const QString samples = f.value(3).left(11);
        if (!CheckStamp(doc, r, date, time, source))
            return false;
        ui::log(QStringLiteral("%1 : %2   %3   %4   %5")
                    .arg(r)
                    .arg(date, time, withBlanks(source), withBlanks(samples)));
    }
    return true;
}

bool RecordChecks::ClearWaveforms(CKVZSetDoc& doc)
{
    ui::log(text::t(text::kWaveClear));
    int count = 0;
    if (!ReadCount(kWaveCountRegister, count)) {
        CommunicationError(true);
        return false;
    }
    if (!m_host.IsConnected())
        return true;
    if (count > 0) {
        const int reg = doc.Model().IsVANTE() ? kWaveClearRegisterVante : kWaveClearRegister;
        if (!m_relay.WriteSingleRegister(reg, kCommand)) {
            CommunicationError(true);
            return false;
        }
        // The count is read again so the document holds the state after the clear; when there was
        // nothing to clear, the document's count is left alone.
        if (!ReadCount(kWaveCountRegister, count)) {
            CommunicationError(true);
            return false;
        }
        doc.m_nWaveCount = count;
    }
    return true;
}

} // namespace factory

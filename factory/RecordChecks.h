#pragma once

#include <QString>

class CKVZSetDoc;
class RelayAccess;

namespace factory {

class FactoryHost;

// The event and waveform routines of the production run: download and check
// every record's time and text, or clear the relay's records. They ask
// nothing and report to the message log; boxes only with stop on error.
class RecordChecks {
public:
    RecordChecks(RelayAccess& relay, FactoryHost& host) : m_relay(relay), m_host(host) {}

    // Event file "event.log" (104-byte records, newest last) into the
    // document's event text; true when every event passes, also with none.
    bool CheckEvents(CKVZSetDoc& doc);
    // Clear command 503; a count that cannot be read fails the step.
    bool ClearEvents(CKVZSetDoc& doc);
    // List "wave_1.lst" into the document's list text; false with no record.
    bool CheckWaveforms(CKVZSetDoc& doc);
    // Clear command 504 (501 on VANTE), then the count again.
    bool ClearWaveforms(CKVZSetDoc& doc);

    static constexpr int kEventRecordBytes = 104;
    static constexpr int kListPieceBytes = 248;

private:
    bool ReadCount(int reg, int& count);
    void CommunicationError(bool logIt);
    bool CheckEventLines(CKVZSetDoc& doc, const QString& text);
    bool CheckWaveLines(CKVZSetDoc& doc, const QString& text, int count);
    // Date and time, then the text (blanks as "="): false after the time error
    // or the text marker.
    bool CheckStamp(CKVZSetDoc& doc, int number, const QString& date, const QString& time,
                    const QString& text);

    RelayAccess& m_relay;
    FactoryHost& m_host;
};

// Lines of a record text as the row builders read them: at most 1023
// characters, trailing "_", blanks and line ends cut (the first character
// stays), up to the first line without a field; each as its blank-separated
// fields.
QList<QStringList> recordLines(const QString& text);

} // namespace factory

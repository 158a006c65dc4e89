#pragma once

#include "common/UserMessages.h"
#include "records/RecordText.h"

#include <QString>

#include <functional>
#include <vector>

class CKVZSetDoc;
class RelayAccess;

// The download, clear and save sequences of the record views and pages,
// without widgets. Relay words go through the relay access (the application
// object's, which refuses while not connected and logs failed exchanges),
// relay files through the fetcher (the file-transfer dialog in the program),
// questions and boxes through ui::messageBox. The document holds the results.
namespace records {

// Relay registers.
constexpr int kEventCountRegister = 2000;
constexpr int kWaveCountRegister = 2001;
constexpr int kDataLogCountRegister = 2004;
constexpr int kClearEventsRegister = 503;
constexpr int kClearWavesRegister = 504;
constexpr int kClearWavesVanteRegister = 501;
constexpr int kClearDataLogRegister = 508;
constexpr int kStopDataLogRegister = 509;
constexpr std::uint16_t kCommandValue = 0xFF00;

// Moves one relay file to a local path; true when the whole file arrived.
using FileFetcher = std::function<bool(const QString& remoteName, const QString& localPath)>;

// What every record sequence works with.
class RecordSource {
public:
    RecordSource(CKVZSetDoc& doc, RelayAccess& relay, FileFetcher fetch);
    virtual ~RecordSource() = default;

    CKVZSetDoc& Doc() const { return m_doc; }
    // Pause between a clear and the next read; tests shorten it.
    int m_nClearPauseMs = 1000;
    // Shows the document's records in the view that runs the sequence; called
    // before a box, so a result box never covers stale rows.
    std::function<void()> m_showResults;

protected:
    bool ReadCount(int reg, int& count);
    bool Fetch(const QString& remote, const QString& local) { return m_fetch && m_fetch(remote, local); }
    bool Connected() const;
    bool ShowBoxes() const;
    bool StopOnError() const;
    bool Factory() const;
    bool Confirm(const QString& text) const;
    void Pause(int ms) const;
    // A box, after the results are shown.
    int Box(const QString& text, ui::Icon icon = ui::Icon::None) const;
    // Logs text as an error, with its box when errors stop the run.
    void ReportError(const QString& text) const;
    void ReportCommunicationError() const;
    // A relay file that did not arrive whole: "<what>Read Fail" as an error line.
    void ReportFailedRead(ui::TextId what) const;
    // The result of a clear whose count read failed: false while connected;
    // the production run never passes an erase it could not count.
    bool CountFailedClear(bool connected) const;
    // Factory mode: the record's time, then its text. A good record logs
    // "number : date   time   tail"; a bad time logs the time error.
    bool CheckRecord(int number, const QString& date, const QString& time, const QString& text,
                     const QString& tail) const;

    CKVZSetDoc& m_doc;
    RelayAccess& m_relay;
    FileFetcher m_fetch;
};

class EventRecords : public RecordSource {
public:
    using RecordSource::RecordSource;

    // Downloads "event.log"; the document's event text and list hold the
    // events afterwards. A count of 0 empties them; a failed count read
    // empties them and logs why. In factory mode the events are checked
    // instead of listed.
    bool ReadEvents();
    // The production run's event check: outside factory mode true without
    // touching the relay, in factory mode ReadEvents.
    bool CheckEvents();
    // The count alone (a page's activation); empties the event text, so
    // Save waits for the next Read. Nothing while not connected.
    bool ReadEventCount();
    bool ClearEvents();
    // Writes the export and its "_Sort.txt" copy; false with the box shown.
    bool ExportEventText(const QString& path, bool sortedCopy = true);

    int m_nEventCount = 0;
};

class FaultRecords : public RecordSource {
public:
    using RecordSource::RecordSource;

    // The model has a fault report to read.
    bool CanRead() const;
    // Reads the fault report; a failed read keeps the previous text and list.
    // ReadFaults is FetchReport (the relay exchanges, no box) and then
    // FinishRead (the text and list, or the failure and its box), so a view
    // can run the exchanges as a job and show the outcome after its wait.
    bool ReadFaults();
    bool FetchReport();
    bool FinishRead(bool fetched);
    // What a failed read does (also one whose job never ran): the error
    // line, its box under stop-on-error, and the document's failed flag.
    void ReadFailed();
    // Header-only exports are written only when no read has failed since
    // the last good one (in any view or page of the document).
    bool CanExport() const;
    bool ExportFaultText(const QString& path);
};

// What the waveform and data-logger lists share: the count, the rows, the
// selected row and the save with its hand-over.
class ListRecords : public RecordSource {
public:
    using RecordSource::RecordSource;

    std::vector<ListRow> m_rows;
    int m_nCount = 0;
    int m_nSelectedRow = -1;

    // The selected row's record number text; empty when none is selected.
    QString SelectedNumber() const;
    void ClearRows();

protected:
    // Fetches remoteCfg and remoteDat to the private folder, then puts them
    // beside the chosen path P (folder of P, P's name without its extension)
    // together or not at all, and hands P over to Ondrix.
    bool SaveRecord(const QString& remoteCfg, const QString& remoteDat, const QString& path);
    // Reads the record count at reg; a failure empties the rows and says why.
    bool ReadListCount(int reg, int& count);
    // Fetches the relay's list file to a private temporary file named local
    // and reads it; a failed transfer is reported as a failed read of what,
    // an unreadable file empties the rows and says so.
    bool FetchList(const QString& remote, const QString& local, ui::TextId what, QByteArray& file);
};

class WaveformRecords : public ListRecords {
public:
    using ListRecords::ListRecords;

    bool ReadWaveformCount();
    bool ReadWaveformList();
    bool ClearWaveforms();
    // Saves the selected record to path (a ".dat" path from the save dialog).
    bool SaveWaveform(const QString& path);
};

class DataLoggerRecords : public ListRecords {
public:
    using ListRecords::ListRecords;

    bool ReadDataLogList();
    bool ClearDataLog();
    bool StopDataLogging();
    bool SaveDataLog(const QString& path);
};

} // namespace records

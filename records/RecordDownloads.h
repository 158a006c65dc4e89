#pragma once

#include "common/UserMessages.h"
#include "records/RecordText.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class CKVZSetDoc;
class CRelayLink;
class RelayAccess;

// The download, clear and save sequences of the record views and pages,
// without widgets. Each public sequence runs whole through the runner (one
// job on the relay link in the program): its relay words go through the
// relay access and its relay files through the fetcher, both on the thread
// that runs it; its questions go through ui::messageBox. What it read is
// handed to the document once, on the calling thread, after it has ended;
// the boxes that report it come after that.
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
// Called on the thread that runs the sequence.
using FileFetcher = std::function<bool(const QString& remoteName, const QString& localPath)>;
// Runs a whole sequence and returns its result.
using SequenceRunner = std::function<bool(const std::function<bool()>& sequence)>;

// The program's runner: the sequence as one job on the relay link, the
// calling thread waiting for it (in place on the link's own thread).
SequenceRunner RunnerOn(CRelayLink& link);

// What every record sequence works with.
class RecordSource {
public:
    RecordSource(CKVZSetDoc& doc, RelayAccess& relay, FileFetcher fetch);
    virtual ~RecordSource() = default;

    CKVZSetDoc& Doc() const { return m_doc; }
    // Pause between a clear and the next read; tests shorten it.
    int m_nClearPauseMs = 1000;
    // Runs each sequence; empty runs it in place.
    SequenceRunner m_onLink;
    // Shows the document's records in the view that runs the sequence; called
    // once the results are in, before the boxes that report them.
    std::function<void()> m_showResults;

protected:
    // What a sequence leaves for the document and the caller, filled on the
    // thread that runs it. Fields left unset stay as they are.
    struct Result {
        struct Box {
            QString text;
            ui::Icon icon;
        };
        std::optional<int> count;
        // The event text, the fault text or the list text.
        std::optional<QString> text;
        std::optional<std::vector<EVENTINFO>> events;
        std::optional<std::vector<FAULTINFO>> faults;
        std::optional<bool> faultReadFailed;
        // New list rows; the selection goes with the old ones.
        std::optional<std::vector<ListRow>> rows;
        std::vector<Box> boxes;
    };

    // Runs sequence through m_onLink, then, on the calling thread, applies
    // its result, shows it (when there is a box) and shows its boxes.
    bool Run(const std::function<bool()>& sequence);
    // Puts the result into the document and the caller's fields.
    virtual void Apply(Result& result) = 0;
    // The sequence's job never ran (the link was shut down, say).
    virtual void NotRun() {}

    bool ReadCount(int reg, int& count);
    bool Fetch(const QString& remote, const QString& local) { return m_fetch && m_fetch(remote, local); }
    bool Connected() const;
    bool ShowBoxes() const;
    bool StopOnError() const;
    bool Factory() const;
    bool Confirm(const QString& text) const;
    void Pause(int ms) const;
    // A box that reports the sequence's outcome: shown after its results.
    void Box(const QString& text, ui::Icon icon = ui::Icon::None);
    // Logs text as an error, with its box when errors stop the run.
    void ReportError(const QString& text);
    void ReportCommunicationError();
    // A relay file that did not arrive whole: "<what>Read Fail" as an error line.
    void ReportFailedRead(ui::TextId what) const;
    // The result of a clear whose count read failed: false while connected;
    // the production run never passes an erase it could not count.
    bool CountFailedClear(bool connected);
    // Factory mode: the record's time, then its text. A good record logs
    // "number : date   time   tail"; a bad time logs the time error.
    bool CheckRecord(int number, const QString& date, const QString& time, const QString& text,
                     const QString& tail);

    CKVZSetDoc& m_doc;
    RelayAccess& m_relay;
    FileFetcher m_fetch;
    // The running sequence's result.
    Result m_result;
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

private:
    bool Read();
    bool Clear();
    void Apply(Result& result) override;
};

class FaultRecords : public RecordSource {
public:
    using RecordSource::RecordSource;

    // The model has a fault report to read.
    bool CanRead() const;
    // Reads the fault report; a failed read (also one whose job never ran)
    // keeps the previous text and list, logs the failure, boxes it under
    // stop-on-error and marks the document's fault read failed.
    bool ReadFaults();
    // Header-only exports are written only when no read has failed since
    // the last good one (in any view or page of the document).
    bool CanExport() const;
    bool ExportFaultText(const QString& path);

private:
    void ReadFailed();
    void Apply(Result& result) override;
    void NotRun() override { ReadFailed(); }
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

protected:
    // Fetches remoteCfg and remoteDat to the private folder, then puts them
    // beside the chosen path P (folder of P, P's name without its extension)
    // together or not at all, and hands P over to Ondrix.
    bool SaveRecord(const QString& remoteCfg, const QString& remoteDat, const QString& path);
    // Empties the rows (and so the selection) in the result.
    void DropRows() { m_result.rows = std::vector<ListRow>(); }
    // Reads the record count at reg; a failure empties the rows and says why.
    bool ReadListCount(int reg, int& count);
    // Fetches the relay's list file to a private temporary file named local
    // and reads it; a failed transfer is reported as a failed read of what,
    // an unreadable file empties the rows and says so.
    bool FetchList(const QString& remote, const QString& local, ui::TextId what, QByteArray& file);
    // The count and the rows of the result.
    void ApplyRows(Result& result);
};

class WaveformRecords : public ListRecords {
public:
    using ListRecords::ListRecords;

    bool ReadWaveformCount();
    bool ReadWaveformList();
    bool ClearWaveforms();
    // Saves the selected record to path (a ".dat" path from the save dialog).
    bool SaveWaveform(const QString& path);

private:
    void Apply(Result& result) override;
};

class DataLoggerRecords : public ListRecords {
public:
    using ListRecords::ListRecords;

    bool ReadDataLogList();
    bool ClearDataLog();
    bool StopDataLogging();
    bool SaveDataLog(const QString& path);

private:
    bool ReadList();
    void Apply(Result& result) override;
};

} // namespace records

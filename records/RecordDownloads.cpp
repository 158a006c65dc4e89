/*
 * Reads event, fault, waveform and data-logger records from a relay, and clears, exports or saves
 * them. The relay work is written as sequences passed to RecordSource::Run, directly or through
 * the link's job runner. A sequence puts its outcome in m_result; Run then lets Apply copy the
 * fields that were set into the document and shows the queued boxes. A field left unset keeps the
 * document's old value, while one set to an empty value clears it. Production mode (Factory) adds
 * record checks and skips some questions and messages.
 */
#include "records/RecordDownloads.h"

#include "comm/ModFile.h"
#include "comm/RelayAccess.h"
#include "comm/RelayLink.h"
#include "common/Job.h"
#include "common/SafeSave.h"
#include "common/TextIds.h"
#include "common/UserMessages.h"
#include "model/KVZSetDoc.h"
#include "model/maps/InfoFaultReport.h"
#include "records/OndrixHandOver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace records {

namespace {

QString Joined(ui::TextId a, ui::TextId b)
{
    return ui::str(a) + ui::str(b);
}

const QString kFileNotSaved = QStringLiteral("ERROR : File Not Save!");

// False means the file could not be opened, and bytes is then left as it was. An empty file is a
// success with empty bytes, so callers test the content themselves.
bool ReadLocal(const QString& path, QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    return true;
}

// Shows its box at once instead of queuing it, because the exports call it outside Run. The reason
// for the failure goes to the log, not into the box.
bool ExportFile(const QString& path, const QByteArray& bytes)
{
    QString why;
    if (SaveTextFile(path, bytes, &why))
        return true;
    ui::log(QStringLiteral("%1 %2").arg(kFileNotSaved, why), true);
    ui::messageBox(kFileNotSaved, ui::Icon::Stop);
    return false;
}

// Copies a downloaded file into the save that replaces its target.
bool CopyInto(const QString& from, SafeFile& to, QString& why)
{
    // Leaves the commit to the caller, so a finished copy has not yet replaced the target.
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("%1: %2").arg(from, in.errorString());
        return false;
    }
    if (!to.open()) {
        why = to.errorString();
        return false;
    }
    // Copying in blocks keeps memory use fixed whatever the file size: 150,000 bytes go over as
    // 65,536, 65,536 and 18,928.
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        // A negative count is a read error and zero is the end of the file. Taking them as the
        // same would let a truncated copy pass as complete.
        if (n < 0) {
            why = QStringLiteral("%1: %2").arg(from, in.errorString());
            return false;
        }
        if (n == 0)
            return true;
        if (!to.write(buffer, n)) {
            why = to.errorString();
            return false;
        }
    }
}

} // namespace

// The returned runner holds a reference to link, so the link must outlive it. The job object is
// not passed on to the sequence.
SequenceRunner RunnerOn(CRelayLink& link)
{
    return [&link](const std::function<bool()>& sequence) { return link.Run([&](CJob&) { return sequence(); }); };
}

// Document and relay are kept by reference and must outlive this object.
RecordSource::RecordSource(CKVZSetDoc& doc, RelayAccess& relay, FileFetcher fetch)
    : m_doc(doc), m_relay(relay), m_fetch(std::move(fetch))
{
}

// Without a runner in m_onLink the sequence runs directly in the calling thread. Results are
// applied even when the sequence returns false, so a count read before a failed download still
// reaches the document. Do not call this from inside a sequence: it resets m_result and would lose
// what the outer sequence has gathered.
bool RecordSource::Run(const std::function<bool()>& sequence)
{
    m_result = Result();
    // Tells a runner that did not start the sequence from a sequence that ran and returned false;
    // NotRun is called for the first case alone.
    bool ran = false;
    const auto body = [&] {
        ran = true;
        return sequence();
    };
    const bool ok = m_onLink ? m_onLink(body) : body();
    if (!ran)
        NotRun();
    // The result moves to a local before anything is shown. A message box runs its own event loop,
    // and if that leads to another Run, m_result is reset while the boxes here are still being
    // walked.
    Result result = std::move(m_result);
    m_result = Result();
    Apply(result);
    // The views show what the sequence changed before a box covers them.
    if (!result.boxes.empty() && m_showResults && IsGuiThread())
        m_showResults();
    for (const Result::Box& box : result.boxes)
        ui::messageBox(box.text, box.icon);
    return ok;
}

// On failure count keeps the caller's value, so callers must look at the return value before using
// it.
bool RecordSource::ReadCount(int reg, int& count)
{
    CWordArray word(1, 0);
    if (!m_relay.ReadRegisters(reg, 1, word, 0))
        return false;
    count = word[0];
    return true;
}

bool RecordSource::Connected() const
{
    return m_doc.Host().IsConnected();
}

bool RecordSource::ShowBoxes() const
{
    return m_doc.Host().ShowMessageBoxes();
}

bool RecordSource::StopOnError() const
{
    return m_doc.Host().IsStopOnError();
}

bool RecordSource::Factory() const
{
    return m_doc.Host().IsProductionMode();
}

// Asks at once instead of queuing like Box, because the sequence needs the answer before it may go
// on to write.
bool RecordSource::Confirm(const QString& text) const
{
    return ui::messageBox(text, ui::Icon::None, ui::Buttons::OkCancel) == ui::IdOk;
}

// Queues the box for Run to show after Apply. A direct ui::messageBox here would hold up the
// sequence until the user answered.
void RecordSource::Box(const QString& text, ui::Icon icon)
{
    m_result.boxes.push_back({text, icon});
}

// The log line is written in either case; the box depends on the stop-on-error setting.
void RecordSource::ReportError(const QString& text)
{
    ui::log(text, true);
    if (StopOnError())
        Box(text, ui::Icon::Stop);
}

void RecordSource::ReportCommunicationError()
{
    ReportError(ui::str(txt::CommunicationError));
}

void RecordSource::ReportFailedRead(ui::TextId what) const
{
    // The transfer dialog has shown its box; the log says which read failed.
    ui::log(Joined(what, txt::Read) + u' ' + ui::str(txt::Fail), true);
}

// Gives the result of a clear whose count could not be read. Outside production, an unconnected
// relay counts as nothing to clear and gives true, while a connected one gives false. Callers
// sample connected before the read, so a link lost during the read still counts as a failure.
// Production reports the error and fails in both cases.
bool RecordSource::CountFailedClear(bool connected)
{
    if (!Factory())
        return !connected;
    ReportCommunicationError();
    return false;
}

// Both document checks return true when they find something wrong, so this returns the opposite:
// true for a good record. A bad date or time is reported here; a text that fails its check ends
// the call with no message from this method.
bool RecordSource::CheckRecord(int number, const QString& date, const QString& time, const QString& text,
                               const QString& tail)
{
    const QString n = QString::number(number);
    if (m_doc.CheckEventDateTime(date, time)) {
        ReportError(QStringLiteral("시간 오류  Event Num : %1   %2   %3").arg(n, date, time));
        return false;
    }
    if (m_doc.CheckEventText(n, text))
        return false;
    ui::log(QStringLiteral("%1 : %2   %3   %4").arg(n, date, time, tail));
    return true;
}

void RecordSource::Pause(int ms) const
{
    // Sequences run as jobs on the relay link: the window paints meanwhile.
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

// Events.

bool EventRecords::ReadEvents()
{
    return Run([this] { return Read(); });
}

// Holds the reading steps without Run, so that Clear can reuse them inside its own sequence.
bool EventRecords::Read()
{
    const bool factory = Factory();
    if (!factory)
        ui::log(Joined(txt::Event, txt::Read));
    // An empty value is not the same as an unset one: it makes Apply clear the document's event
    // text, whichever way this read ends.
    m_result.text = QString();
    int count = 0;
    if (!ReadCount(kEventCountRegister, count)) {
        // No stale rows stay beside a count that could not be read.
        m_result.events = std::vector<EVENTINFO>();
        ReportCommunicationError();
        return false;
    }
    m_result.count = count;
    if (count < 1) {
        m_result.events = std::vector<EVENTINFO>();
        return true;
    }
    const QString temp = RelayTempFilePath(QStringLiteral("temp.log"));
    if (temp.isEmpty() || !Fetch(QStringLiteral("event.log"), temp)) {
        ReportFailedRead(txt::Event);
        return false;
    }
    QByteArray log;
    if (!ReadLocal(temp, log)) {
        if (factory)
            ReportCommunicationError();
        else if (StopOnError())
            Box(ui::str(txt::CommunicationError), ui::Icon::Stop);
        return false;
    }
    const QByteArray text = EventTextFromLog(log, count);
    // Latin-1 maps each byte to one character, so toLatin1 in ExportEventText gets the same bytes
    // back.
    m_result.text = QString::fromLatin1(text);
    // Production leaves this empty list as its result, since it checks the lines and does not
    // build rows. The normal path replaces it with the parsed events below.
    m_result.events = std::vector<EVENTINFO>();
    if (factory) {
        // Each line is checked as the grid reads it: number, date, time, text.
        int number = 0;
        for (const auto& f : RecordLines(text)) {
            // A short line gives empty fields instead of an access past its end: with three
            // fields, field(3, 99) is an empty string. The width cuts longer fields.
            auto field = [&f](std::size_t i, qsizetype width) {
                return i < f.size() ? QString::fromLatin1(f[i].left(width)) : QString();
            };
            const QString event = field(3, 99).replace(u'=', u' ');
            // The number is the line's position counted from 1, not a value taken from the line.
            // The first record that fails ends the check.
            if (!CheckRecord(++number, field(1, 19), field(2, 59), event, event))
                return false;
        }
        // The relay reported at least one event to get here, so an empty text is a failure in
        // production.
        return !text.isEmpty();
    }
    m_result.events = ParseEventText(text, EventDetailOnSameLine(m_doc.Model()));
    const QString done = Joined(txt::Event, txt::Read) + u' ' + ui::str(txt::Success);
    ui::log(done);
    if (ShowBoxes())
        Box(done, ui::Icon::Information);
    return true;
}

bool EventRecords::CheckEvents()
{
    // Outside production this succeeds without touching the relay.
    return !Factory() || ReadEvents();
}

bool EventRecords::ReadEventCount()
{
    if (!Connected())
        return true;
    return Run([this] {
        m_result.text = QString();
        int count = 0;
        if (!ReadCount(kEventCountRegister, count)) {
            if (StopOnError())
                Box(ui::str(txt::CommunicationError), ui::Icon::Stop);
            return false;
        }
        m_result.count = count;
        return true;
    });
}

bool EventRecords::ClearEvents()
{
    return Run([this] { return Clear(); });
}

// The order matters: the count is read first, an empty or unconnected relay ends the work before
// any question is asked, and the command is sent after the user agrees. A refusal returns true, as
// it is not an error.
bool EventRecords::Clear()
{
    const bool factory = Factory();
    if (!factory)
        ui::log(ui::str(txt::EventDataClear));
    const bool connected = Connected();
    int count = 0;
    if (!ReadCount(kEventCountRegister, count))
        return CountFailedClear(connected);
    if (!connected || count == 0)
        return true;
    if (!factory && !Confirm(ui::str(txt::ConfirmClearEventData)))
        return true;
    if (!m_relay.WriteSingleRegister(kClearEventsRegister, kCommandValue)) {
        if (factory)
            ui::log(ui::str(txt::CommunicationError), true);
        if (StopOnError())
            Box(ui::str(txt::CommunicationError), ui::Icon::Stop);
        return false;
    }
    // Production returns without reading back, so the document keeps the count, text and rows it
    // had.
    if (factory) {
        ui::log(QStringLiteral("이벤트 데이타 클리어"));
        return true;
    }
    // Read runs after the pause and refreshes count, text and rows. Its result is ignored: the
    // clear command was accepted, so this returns true even if the reading back fails. It must be
    // Read and not ReadEvents, which would start a nested Run.
    Pause(m_nClearPauseMs);
    Read();
    Box(ui::str(txt::EventDataClear));
    return true;
}

void EventRecords::Apply(Result& result)
{
    if (result.count)
        m_doc.m_nEventCount = m_nEventCount = *result.count;
    if (result.text)
        m_doc.m_strEventText = std::move(*result.text);
    if (result.events)
        m_doc.m_vecEvents = std::move(*result.events);
}

bool EventRecords::ExportEventText(const QString& path, bool sortedCopy)
{
    const QByteArray text = m_doc.m_strEventText.toLatin1();
    // The records:: prefix is needed because this method hides the free function of the same name.
    if (!ExportFile(path, records::ExportEventText(text, EventDetailOnSameLine(m_doc.Model()))))
        return false;
    if (!sortedCopy)
        return true;
    // The sorted copy is built from the parsed rows, not from the text, and goes to a second file.
    // If it fails, the first file stays in place.
    return ExportFile(SortedFileName(path), ExportSortedEventText(m_doc.m_vecEvents));
}

// Faults.

bool FaultRecords::CanRead() const
{
    return m_doc.m_pInfoFaultReport != nullptr;
}

bool FaultRecords::ReadFaults()
{
    return Run([this] {
        ui::log(Joined(txt::FaultCurrent, txt::Read));
        CInfoFaultReport* report = m_doc.m_pInfoFaultReport.get();
        // A failed read sets the failure flag and leaves text and faults unset, so the document
        // keeps those of the last good read.
        if (!report || !report->ReadFromRelay(m_relay)) {
            ReadFailed();
            return false;
        }
        const QByteArray text = BuildFaultText(*report);
        m_result.faultReadFailed = false;
        m_result.text = QString::fromLatin1(text);
        // The rows are parsed from the same text that is stored for export, which keeps the two in
        // step.
        m_result.faults = ParseFaultText(text);
        return true;
    });
}

void FaultRecords::ReadFailed()
{
    m_result.faultReadFailed = true;
    ui::log(ui::str(txt::SettingReadFail), true);
    if (StopOnError())
        Box(ui::str(txt::SettingReadFail), ui::Icon::Stop);
}

void FaultRecords::Apply(Result& result)
{
    if (result.faultReadFailed)
        m_doc.m_bFaultReadFailed = *result.faultReadFailed;
    if (result.text)
        m_doc.m_strFaultText = std::move(*result.text);
    if (result.faults)
        m_doc.m_vecFaults = std::move(*result.faults);
}

bool FaultRecords::CanExport() const
{
    // Export is refused when there is no text and the last read failed. After a good read followed
    // by a failed one, the earlier text can still be exported.
    return !(m_doc.m_strFaultText.isEmpty() && m_doc.m_bFaultReadFailed);
}

bool FaultRecords::ExportFaultText(const QString& path)
{
    const QByteArray text = m_doc.m_strFaultText.toLatin1();
    if (!CanExport()) {
        ui::log(ui::str(txt::SettingReadFail), true);
        return false;
    }
    return ExportFile(path, records::ExportFaultText(text));
}

// Waveform and data-logger lists.

QString ListRecords::SelectedNumber() const
{
    // The sign is tested first because a negative row cast to size_t would become a huge index. An
    // empty result means no usable selection.
    if (m_nSelectedRow < 0 || std::size_t(m_nSelectedRow) >= m_rows.size())
        return {};
    return QString::number(m_rows[std::size_t(m_nSelectedRow)].number);
}

void ListRecords::ApplyRows(Result& result)
{
    if (result.count)
        m_nCount = *result.count;
    // New rows cancel the selection, since the old index could now point at a different record.
    // Without new rows both stay as they are.
    if (result.rows) {
        m_rows = std::move(*result.rows);
        m_nSelectedRow = -1;
    }
}

bool ListRecords::SaveRecord(const QString& remoteCfg, const QString& remoteDat, const QString& path)
{
    const QFileInfo chosen(path);
    const QDir folder = chosen.absoluteDir();
    // Strips the last suffix alone, so choosing "line.12.cfg" gives the title "line.12" and the
    // files "line.12.cfg" and "line.12.dat".
    const QString title = chosen.completeBaseName();
    // Both files come to the private folder first and then replace the
    // pair together, so a failure leaves the old pair as it was.
    const QString tempCfg = RelayTempFilePath(remoteCfg);
    const QString tempDat = RelayTempFilePath(remoteDat);
    const auto dropTemps = [&] {
        QFile::remove(tempCfg);
        QFile::remove(tempDat);
    };
    const auto notSaved = [&](const QString& why) {
        dropTemps();
        ui::log(QStringLiteral("%1 %2").arg(kFileNotSaved, why), true);
        Box(kFileNotSaved, ui::Icon::Stop);
        return false;
    };
    if (tempCfg.isEmpty() || tempDat.isEmpty())
        return notSaved(QStringLiteral("no private temporary folder"));
    for (const QString& remote : {remoteCfg, remoteDat}) {
        // Fetch reporting success is not enough; the file must also be there before the copy
        // starts.
        if (!Fetch(remote, RelayTempFilePath(remote)) || !QFileInfo::exists(RelayTempFilePath(remote))) {
            // The transfer dialog has shown its box.
            dropTemps();
            ui::log(QStringLiteral("%1 %2 did not arrive from the relay.").arg(kFileNotSaved, remote), true);
            return false;
        }
    }
    SafeFile cfg(folder.filePath(title + QStringLiteral(".cfg")));
    SafeFile dat(folder.filePath(title + QStringLiteral(".dat")));
    QString why;
    // The tests run from left to right and stop at the first failure, so CommitTogether is reached
    // when both copies are complete.
    if (!CopyInto(tempCfg, cfg, why) || !CopyInto(tempDat, dat, why) || !CommitTogether({&cfg, &dat}, &why))
        return notSaved(why);
    dropTemps();
    QString error;
    // The pair is already saved at this point. A failed hand-over returns false but does not
    // remove it.
    if (!HandOverToOndrix(chosen.absoluteFilePath(), &error)) {
        ui::log(error, true);
        Box(error, ui::Icon::Stop);
        return false;
    }
    return true;
}

// On false the error has been logged and, where due, a box queued, so callers return without
// reporting again.
bool ListRecords::ReadListCount(int reg, int& count)
{
    if (ReadCount(reg, count))
        return true;
    DropRows();
    ui::log(ui::str(txt::CommunicationError), true);
    // The production run boxes only when errors stop it.
    if (!Factory() || StopOnError())
        Box(ui::str(txt::CommunicationError), ui::Icon::Stop);
    return false;
}

// Separates two failures: a file that did not arrive is just logged, while one that arrived but
// cannot be opened drops the rows and is reported to the user. On false the caller has nothing
// more to report.
bool ListRecords::FetchList(const QString& remote, const QString& local, ui::TextId what, QByteArray& file)
{
    const QString temp = RelayTempFilePath(local);
    if (temp.isEmpty() || !Fetch(remote, temp)) {
        ReportFailedRead(what);
        return false;
    }
    if (ReadLocal(temp, file))
        return true;
    DropRows();
    if (Factory())
        ReportError(ui::str(txt::NoWaveformCaptured));
    else
        Box(ui::str(txt::NoWaveformCaptured), ui::Icon::Stop);
    return false;
}

bool WaveformRecords::ReadWaveformCount()
{
    if (!Connected())
        return true;
    return Run([this] {
        int count = 0;
        if (!ReadCount(kWaveCountRegister, count)) {
            Box(ui::str(txt::CommunicationError), ui::Icon::Stop);
            return false;
        }
        m_result.count = count;
        return true;
    });
}

bool WaveformRecords::ReadWaveformList()
{
    return Run([this] {
        const bool factory = Factory();
        m_result.text = QString();
        if (!factory)
            ui::log(Joined(txt::Waveform, txt::Read));
        int count = 0;
        if (!ReadListCount(kWaveCountRegister, count))
            return false;
        m_result.count = count;
        if (factory) {
            ui::log(QStringLiteral("웨이브폼 카운터를 읽어옵니다."));
            ui::log(QStringLiteral("웨이브폼 카운터 : %1").arg(count));
        }
        // An empty list returns false here, while an event read with a count of zero returns true.
        if (count < 1) {
            DropRows();
            return false;
        }
        QByteArray file;
        if (!FetchList(QStringLiteral("wave_1.lst"), QStringLiteral("temp.lst"), txt::Waveform, file))
            return false;
        const QByteArray text = ListTextFromFile(file, '=');
        m_result.text = QString::fromLatin1(text);
        bool complete = false;
        std::vector<ListRow> rows = ParseWaveList(text, count, &complete);
        if (factory) {
            // Production rejects a list that did not parse completely against the count; the
            // normal path shows the rows it got.
            if (!complete) {
                ui::log(QStringLiteral("%1 : %2").arg(ui::str(txt::NoWaveformCaptured)).arg(count), true);
                return false;
            }
            // The last record of the list is checked first.
            for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
                // Splits the time at its first space: "D T" gives D as the date and T as the time,
                // and anything after a second space stays with the time.
                if (!CheckRecord(row->number, row->time.section(u' ', 0, 0), row->time.section(u' ', 1),
                                 row->source, row->source + QStringLiteral("   ") + row->samples))
                    return false;
            }
            // Rows are left unset in production, so the list on show does not change, though count
            // and text do.
            return true;
        }
        m_result.rows = std::move(rows);
        return !text.isEmpty();
    });
}

bool WaveformRecords::ClearWaveforms()
{
    return Run([this] {
        const bool factory = Factory();
        ui::log(factory ? QStringLiteral("웨이브폼 데이터 클리어!") : ui::str(txt::WaveformDataClear));
        const bool connected = Connected();
        int count = 0;
        if (!ReadCount(kWaveCountRegister, count))
            return CountFailedClear(connected);
        if (!connected)
            return true;
        // The question comes before the count is tested, so it is asked even when the relay holds
        // no waveforms.
        if (!factory && !Confirm(ui::str(txt::ConfirmClearWaveform)))
            return true;
        if (count != 0) {
            const int reg = m_doc.Model().IsVANTE() ? kClearWavesVanteRegister : kClearWavesRegister;
            if (!m_relay.WriteSingleRegister(reg, kCommandValue)) {
                ReportCommunicationError();
                return false;
            }
            // The count is read back from the relay after the command instead of being assumed to
            // be zero.
            int after = 0;
            if (!ReadCount(kWaveCountRegister, after)) {
                ReportCommunicationError();
                return false;
            }
            if (factory)
                return true;
            m_result.count = after;
            m_result.text = QString();
            DropRows();
            if (ShowBoxes()) {
                ui::log(ui::str(txt::WaveClearSuccess));
                Box(ui::str(txt::WaveClearSuccess), ui::Icon::Information);
            }
            return true;
        }
        m_result.text = QString();
        DropRows();
        return true;
    });
}

bool WaveformRecords::SaveWaveform(const QString& path)
{
    const QString number = SelectedNumber();
    if (number.isEmpty())
        return false;
    return Run([&] {
        // The number of the selected row picks the relay files: record 7 loads "wave_7.cfg" and
        // "wave_7.dat".
        return SaveRecord(QStringLiteral("wave_%1.cfg").arg(number), QStringLiteral("wave_%1.dat").arg(number),
                          path);
    });
}

void WaveformRecords::Apply(Result& result)
{
    if (result.count)
        m_doc.m_nWaveCount = *result.count;
    if (result.text)
        m_doc.m_strWaveList = std::move(*result.text);
    ApplyRows(result);
}

bool DataLoggerRecords::ReadDataLogList()
{
    return Run([this] { return ReadList(); });
}

// Kept apart from ReadDataLogList so that StopDataLogging can read the list inside its own Run.
bool DataLoggerRecords::ReadList()
{
    m_result.text = QString();
    ui::log(Joined(txt::DataLogger, txt::Read));
    int count = 0;
    if (!ReadListCount(kDataLogCountRegister, count))
        return false;
    m_result.count = count;
    if (count == 0) {
        DropRows();
        return false;
    }
    QByteArray file;
    if (!FetchList(QStringLiteral("datalog.lst"), QStringLiteral("datalog.lst"), txt::DataLogger, file))
        return false;
    // This list is converted with an underscore, where the waveform list uses an equals sign.
    const QByteArray text = ListTextFromFile(file, '_');
    m_result.text = QString::fromLatin1(text);
    m_result.rows = ParseDataLogList(text, count);
    return !text.isEmpty();
}

bool DataLoggerRecords::ClearDataLog()
{
    return Run([this] {
        ui::log(ui::str(txt::DataLoggerClear));
        const bool connected = Connected();
        int count = 0;
        if (!ReadCount(kDataLogCountRegister, count))
            return CountFailedClear(connected);
        // Production is asked as well here, unlike in the event and waveform clears.
        if (!connected || !Confirm(ui::str(txt::ConfirmClearDataLogger)))
            return true;
        if (count != 0) {
            int after = 0;
            // The count is read back if the write succeeded; a failure of either step is reported
            // the same way.
            if (!m_relay.WriteSingleRegister(kClearDataLogRegister, kCommandValue) ||
                !ReadCount(kDataLogCountRegister, after)) {
                ReportCommunicationError();
                return false;
            }
            m_result.count = after;
            m_result.text = QString();
            DropRows();
            if (ShowBoxes())
                Box(ui::str(txt::DataLoggerClear), ui::Icon::Information);
            return true;
        }
        m_result.text = QString();
        DropRows();
        return true;
    });
}

bool DataLoggerRecords::StopDataLogging()
{
    if (!Connected())
        return true;
    return Run([this] {
        if (!Confirm(ui::str(txt::ConfirmDataLoggingStop)))
            return true;
        if (!m_relay.WriteSingleRegister(kStopDataLogRegister, kCommandValue)) {
            ui::log(ui::str(txt::CommandFailDataLoggingStop), true);
            Box(ui::str(txt::CommandFailDataLoggingStop), ui::Icon::Stop);
            return false;
        }
        ui::log(ui::str(txt::CommandSuccessDataLoggingStop));
        // This box reports the command, before the list is read again.
        ui::messageBox(ui::str(txt::CommandSuccessDataLoggingStop), ui::Icon::Information);
        // The list result does not change the outcome, because the stop command has already
        // succeeded.
        ReadList();
        return true;
    });
}

bool DataLoggerRecords::SaveDataLog(const QString& path)
{
    // A row must be selected, but its number is not used: the relay file names are fixed.
    if (SelectedNumber().isEmpty())
        return false;
    return Run([&] { return SaveRecord(QStringLiteral("datalog.cfg"), QStringLiteral("datalog.dat"), path); });
}

void DataLoggerRecords::Apply(Result& result)
{
    if (result.count)
        m_doc.m_nDataLogCount = *result.count;
    if (result.text)
        m_doc.m_strDataLogList = std::move(*result.text);
    // Takes over the rows last; the count and text went to the document above.
    ApplyRows(result);
}

} // namespace records

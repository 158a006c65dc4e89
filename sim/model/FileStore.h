#pragma once

#include "common/Types.h"
#include "model/ModelContext.h"
#include "sim/SimRelay.h"

#include <optional>
#include <string>
#include <vector>

namespace sim {

// Record counters and clear commands of a relay.
constexpr std::uint16_t kEventCountRegister = 2000;
constexpr std::uint16_t kWaveCountRegister = 2001;
constexpr std::uint16_t kDataLogCountRegister = 2004;
constexpr std::uint16_t kClearEventsRegister = 503;
constexpr std::uint16_t kClearWavesRegister = 504;
constexpr std::uint16_t kClearWavesVanteRegister = 501;
constexpr std::uint16_t kClearDataLogRegister = 508;
constexpr std::uint16_t kEventRecordBytes = 104;

// A small COMTRADE record with analog and digital channels: ASCII data, or
// BINARY (a data-logger record, station name ending in "DL", has no sample
// number or time stamp in its BINARY samples).
struct ComtradeRecord {
    std::string station = "VQX";
    std::string device = "1";
    int samples = 384;
    int rate = 3840;
    int frequency = 60;
    std::string start = "14/03/2026,10:02:11.380000";
    std::string trigger = "14/03/2026,10:02:11.480000";
    // Peak current of phase A in amperes; the other phases follow.
    double peak = 10.0;
    bool binary = false;

    CByteArray cfg() const;
    CByteArray dat() const;
};

// What the store holds in place of its samples. Left empty, it holds five
// events, three waveform records and one data-logger record of 2026.
struct RecordStoreOptions {
    // That many events ("Setting Change N") in place of the sample events.
    std::optional<int> events;
    // That many waveform records ("Relay Trip N"), each with its COMTRADE pair.
    std::optional<int> waveforms;
    // Year of every record stamp: events, waveforms, data logger, fault reports.
    std::optional<int> year;
};

// "event.log" from event lines: 104 bytes a record, NUL-padded.
CByteArray eventLog(const std::vector<std::string>& lines);

// Fills the relay's store with records of every kind: the event log, the
// waveform list with a COMTRADE pair per record, the data-logger list and
// record, and (on the models that have one) the fault report. The event
// lines are oldest first; the detail values of an event follow its text
// (five on the models that print them on one line, else four). The
// counters 2000, 2001 and 2004 follow the files at every read and after
// every clear command (503 events, 504 or 501 on VANTE waveforms, 508 data
// logger), which empties them.
void installRecordStore(SimRelay& relay, const ModelContext& ctx, const RecordStoreOptions& options = {});

} // namespace sim

#pragma once

#include "model/ModelContext.h"
#include "sim/SimRelay.h"

#include <QDate>

namespace sim {

// What the factory side of a simulated relay starts with.
struct FactoryRecords {
    int events = 3;           // events in the record store
    int waveforms = 2;        // waveform records in the record store
    int breakerOps = 5;       // 2002
    int year = QDate::currentDate().year();   // year of every record stamp
};

// The relay's factory side: the record store with the events and waveforms
// of `records` (see installRecordStore: its counters 2000 and 2001 and its
// clear commands), the breaker counter 2002 and its clear 59100, the LCD/LED
// self-test 600, the annunciator reset 502 (clears the error and CAL lamps),
// and the calibration reference 59105 with its commands 59101-59104, 59106
// and 59107: a command sets the factors of its channels, and from the first
// one on the production measurements read the calibration bench instead of
// the live measurements: the reference on the channels calibrated so far, 0
// on the others, every angle at 0 degrees. A zero reference lights the CAL
// lamp. It installs the record store itself. Call it after setUpModelRelay.
void addFactoryBehaviour(SimRelay& relay, const ModelContext& ctx, const FactoryRecords& records = {});

} // namespace sim

#pragma once

#include "model/ModelContext.h"
#include "sim/SimRelay.h"

#include <QDate>

namespace sim {

// What the factory registers of a simulated relay start with.
struct FactoryRecords {
    int events = 3;           // records in "event.log", count in 2000
    int waveforms = 2;        // lines in "wave_1.lst", count in 2001
    int breakerOps = 5;       // 2002
    int year = QDate::currentDate().year();   // year of every record stamp
};

// The relay's factory side: the record counters 2000-2002 with "event.log"
// and "wave_1.lst", their clear commands (503, 504 or 501 on VANTE), the
// breaker-counter clear 59100, the LCD/LED self-test 600, the annunciator
// reset 502 (clears the error and CAL lamps), and the calibration reference
// 59105 with its commands 59101-59104, 59106 and 59107: a command sets the
// factors of its channels and makes the production measurements read the
// reference, every angle at 0 degrees. A zero reference lights the CAL lamp.
void addFactoryBehaviour(SimRelay& relay, const ModelContext& ctx, const FactoryRecords& records = {});

// "event.log" of n events of the given year, oldest first.
CByteArray eventLogFile(int n, int year);
// "wave_1.lst" of n records of the given year.
CByteArray waveListFile(int n, int year);

} // namespace sim

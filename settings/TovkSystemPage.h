#pragma once

#include "settings/PageTable.h"

// The system page of the four-group models (device codes 42, 43, 47) as a
// table: power system, breaker control, waveform, password, clock, trip
// circuit supervision, breaker wear, COM1 with its DNP link and COM2.
namespace settings {

const PageTable& tovkSystemPageTable();

} // namespace settings

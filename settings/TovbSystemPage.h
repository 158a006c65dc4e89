#pragma once

#include "settings/PageTable.h"

// The system page of the dual-feeder models (device codes 38-41) as a table:
// power system, breaker pulses, waveform, password, clock and one COM port
// without a protocol choice.
namespace settings {

const PageTable& tovbSystemPageTable();

} // namespace settings

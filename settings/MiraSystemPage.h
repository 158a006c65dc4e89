#pragma once

#include "settings/PageTable.h"

// The two pages of the MIRA models' system page (device codes 14-17) as
// tables: "Setting" (power system with motor currents, breaker pulses,
// waveform, password, clock, data logger and the DCMA output) and "Comm."
// (COM port, its DNP link and the TCP/IP block).
namespace settings {

const PageTable& miraSettingPageTable();
const PageTable& miraCommPageTable();

} // namespace settings

#pragma once

#include "settings/PageTable.h"

// The system page of the voltage and frequency relays (device codes 4, 5
// and 26-29) as a table: power system with the phase and ground voltage
// transformers, PT fuse monitor, breaker pulses, waveform, password, clock,
// COM with its DNP link and the TCP/IP block.
namespace settings {

const PageTable& daroSystemPageTable();

} // namespace settings

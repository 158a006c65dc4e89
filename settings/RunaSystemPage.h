#pragma once

#include "settings/PageTable.h"

// The system page of the single-group feeder models of the second
// generation (device codes 6-13, 18-21, 30-37, 45, 46) as a table: power
// system, breaker control, waveform, password, clock, COM with its DNP link
// and the TCP/IP block.
namespace settings {

const PageTable& runaSystemPageTable();

// The relay carries a network port: option E is set and not "E0".
bool hasNetworkOption(const ModelContext& ctx);

} // namespace settings

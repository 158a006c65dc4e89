#pragma once

#include "settings/PageTable.h"

// The two inner pages of the NEVA system page (device codes 2, 3 and 22-25)
// as tables: "Setting1" with power system, breaker, password, clock, COM,
// DNP link and TCP/IP; "Setting2" (codes 22-25) with the data logger and the
// waveform record.
namespace settings {

const PageTable& nevaSystemPage1Table();
const PageTable& nevaSystemPage2Table();

} // namespace settings

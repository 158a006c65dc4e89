#pragma once

#include "settings/PageTable.h"

// The system page of the first-generation TOVA models (device codes 0 and 1)
// as a table: power system with frequency tracking, breaker pulses,
// password, COM with its DNP link.
namespace settings {

const PageTable& tovaSystemPageTable();

} // namespace settings

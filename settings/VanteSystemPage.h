#pragma once

#include "settings/PageTable.h"

// The only setting page of the synchronism-check model (device code 44) as a
// table: the check's voltages and frequency slip, three contact outputs, the
// port, the password and the clock. Every caption is the template's English.
namespace settings {

const PageTable& vanteSystemPageTable();

} // namespace settings

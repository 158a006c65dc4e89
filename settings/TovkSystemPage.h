#pragma once

#include "settings/SystemPage.h"

// The system page of the four-group models (device codes 42, 43, 47) as
// data: power system, breaker control, waveform, password, clock, trip
// circuit supervision, breaker wear, COM1 with its DNP link and COM2.
namespace settings {

const SystemPageSpec& tovkSystemPageSpec();

// CT ratio range, step, texts and shown/stored factor of the model.
CtRule tovkCtRule(const ModelContext& ctx);

} // namespace settings

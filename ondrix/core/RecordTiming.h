#pragma once

#include "ondrix/eval/Navigation.h"

class CCOMTRADE;

namespace ondrix {

// What a record's cursor times count: its sample rate, its time stamps (no
// rate given) or, for a data logger, the rate times the position.
nav::TimeBase TimeBaseOf(const CCOMTRADE& rec);

// The trigger's sample number (chart numbering from 1) from the start and
// trigger times; 0 when the record is not timed by its rate or the trigger
// lies outside samples 1 .. samples.
double TriggerSample(const CCOMTRADE& rec, int sampleRate, int samples);

} // namespace ondrix

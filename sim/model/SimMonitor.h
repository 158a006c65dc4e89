#pragma once

#include "model/ModelContext.h"
#include "sim/SimRelay.h"

namespace sim {

// Registers the monitor pages read beyond the blocks' images, and what the
// relay commands do to them: breaker states (closed at start) that the
// open and close commands change, a lit trip LED that the annunciator reset
// clears, trip and fault counters that the counter reset zeroes, a thermal
// state that rises until the thermal clear, breaker wear until its clear,
// the active setting group that the group commands set, and on the
// harmonic models the harmonic floats (high word first) at 1232..1343; on
// the synchro-check model a bus and a generator voltage slipping against
// each other.
void addMonitorBehaviour(SimRelay& relay, const ModelContext& ctx);

// Seconds on the steady clock: the time the live values move with.
double secondsNow();

// Breaker state register of breaker 0 or 1 for the model; -1 when none.
int breakerStatusRegister(const ModelContext& ctx, int breaker);

} // namespace sim

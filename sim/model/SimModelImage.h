#pragma once

#include "model/ModelContext.h"
#include "sim/SimModel.h"
#include "sim/SimRelay.h"

namespace sim {

// Model state a relay with this identity presents: device code, option
// fields, firmware and CT secondary.
ModelContext contextOf(int deviceCode, const Identity& id);

// Maps every register of the model's blocks with the blocks' initial values:
// setting, user-logic, protection (every group) and calibration registers
// writable, measurement, status, monitoring, fault-report and production
// registers read-only; plus the password registers 2510-2511.
void defineModelImage(SimImage& image, const ModelContext& ctx);

// Makes the measurement registers vary slowly with time (current, voltage,
// angles, frequency) on every read, and the production measurements
// (59050-59067) read the same quantities at the production scales.
void addLiveMeasurements(SimRelay& relay, const ModelContext& ctx);

// Identity, command registers, model image and live measurements in one go.
void setUpModelRelay(SimRelay& relay, const ModelContext& ctx, const Identity& id);

// Installs defineModelImage (with the model's default options) as the filler
// used by fillModelImage().
void installModelImageFiller();

// The password the relay reports in 2510-2511.
constexpr const char* kDefaultPassword = "0000";

} // namespace sim

#pragma once

#include "settings/PageTable.h"

#include <cstdint>

struct ModelContext;

// Page tables of the thermal, phase overcurrent and negative-sequence elements.
namespace protect {

const settings::PageTable& thermalPageTable();
const settings::PageTable& thermalMiraPageTable();
constexpr std::uint32_t kThermalBit = 0x20000;

// Both instantaneous stages (and feeder 2's) share one table; the bit
// follows the stage.
const settings::PageTable& iocrPageTable();
std::uint32_t iocrBit(const ModelContext& ctx, int stage);

// Inverse-time phase overcurrent: single-group models and the first generation.
const settings::PageTable& tocrPageTable();
const settings::PageTable& tocrOldPageTable();
constexpr std::uint32_t kTocrBit = 0x800;

const settings::PageTable& nsocrPageTable();
constexpr std::uint32_t kNsocrBit = 0x40000;

// The phase pickup ranges by model; `tovb` is the dual-feeder models' range.
std::vector<settings::LimitsCase> phasePickupCases(const settings::Limits& tovb);

// A stage of Function, Pickup, Delay and Block at offsets 0..3.
settings::PageTable overcurrentStageTable(int dialog, int groupControl, const char* groupCaption,
                                          std::vector<settings::LimitsCase> pickup,
                                          std::vector<settings::LimitsCase> delay);

} // namespace protect

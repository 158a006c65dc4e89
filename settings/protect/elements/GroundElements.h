#pragma once

#include "settings/PageTable.h"

#include <cstdint>

struct ModelContext;

// Pages of the undercurrent and the ground current elements.
namespace protect {

const settings::PageTable& undercurrentPageTable();
constexpr std::uint32_t kUndercurrentBit = 0x10000;

// Both stages (and both feeders) of the instantaneous ground overcurrent.
const settings::PageTable& groundInstantaneousPageTable();
std::uint32_t groundInstantaneousBit(const ModelContext& ctx, int stage);

const settings::PageTable& tocgrTovkPageTable();
constexpr std::uint32_t kTocgrTovkBit = 0x8000;
const settings::PageTable& tocgrRunaPageTable();
const settings::PageTable& tocgrOldPageTable();
constexpr std::uint32_t kTocgrBit = 0x4000;

const settings::PageTable& sensitiveGroundPageTable();
constexpr std::uint32_t kSensitiveGroundBit = 0x8000;

} // namespace protect

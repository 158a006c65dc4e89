#pragma once

#include "settings/PageTable.h"
#include "settings/protect/elements/ElementRows.h"

#include <cstdint>
#include <vector>

// The motor, auto-reclose, breaker-failure, cold-load and inrush element
// pages as tables. Single-group and four-group variants of one element
// share one builder; they differ in rows and in their stage's offsets.
namespace protect {

const settings::PageTable& stallPageTable();
const settings::PageTable& startPageTable();
const settings::PageTable& areclPageTable();
const settings::PageTable& areclTovkPageTable();
const settings::PageTable& cbfPageTable();
const settings::PageTable& coldLoadPageTable();
const settings::PageTable& coldLoadTovkPageTable();
const settings::PageTable& inrushPageTable();
const settings::PageTable& inrushTovkPageTable();

constexpr std::uint32_t kAreclBit = 0x80000;
constexpr std::uint32_t kCbfBit = 0x100000;
constexpr std::uint32_t kColdLoadBit = 0x200000;
constexpr std::uint32_t kInrushBit = 0x400000;
constexpr std::uint32_t kStallBit = 0x800000;
constexpr std::uint32_t kStartBit = 0x1000000;

namespace elements {

// A current pickup by rating group: [min1, max1] in steps of 0.01 on rated
// 1 A and in multiples of In (device codes 10-13, 43), five times that in
// steps of 0.05 on rated 5 A. With ctFactor the selectable-CT models hold the
// value on the 1 A base while their secondary is 5 A (shown = stored x 5).
std::vector<settings::LimitsCase> ratedCurrentRanges(double min1, double max1, bool ctFactor);


} // namespace elements

} // namespace protect

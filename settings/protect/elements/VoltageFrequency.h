#pragma once

#include "settings/PageTable.h"

#include <cstdint>

// Element pages of the phase unbalance, voltage, frequency and
// rate-of-change elements.
namespace protect {

const settings::PageTable& ubocPageTable();
constexpr std::uint32_t kUbocBit = 0x400000;

const settings::PageTable& ovrPageTable();
const settings::PageTable& uvrPageTable();
const settings::PageTable& ovgrPageTable();
const settings::PageTable& nsovrPageTable();
constexpr std::uint32_t kOvr1Bit = 0x80000;
constexpr std::uint32_t kOvr2Bit = 0x100000;
constexpr std::uint32_t kUvr1Bit = 0x200000;
constexpr std::uint32_t kUvr2Bit = 0x400000;
constexpr std::uint32_t kOvgr1Bit = 0x800000;
constexpr std::uint32_t kOvgr2Bit = 0x1000000;
constexpr std::uint32_t kOvgr3Bit = 0x2000000;
constexpr std::uint32_t kNsovrBit = 0x4000000;

// The first frequency stage keeps its mode register apart from the others,
// so it has a table of its own.
const settings::PageTable& freq1PageTable();
const settings::PageTable& freqPageTable();
constexpr std::uint32_t kFreqBit = 0x8000000;
// DARO with option P2 from firmware 4.21: the current pickup supervises
// undercurrent.
bool hasUndercurrentSupervision(const ModelContext& ctx);

const settings::PageTable& dfdtPageTable();
constexpr std::uint32_t kDfdtBit = 0x400000;

} // namespace protect

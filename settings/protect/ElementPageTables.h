#pragma once

#include "settings/PageTable.h"

#include <cstdint>

struct ModelContext;

// Element pages as tables: rows by offset in the element's stage table, one
// table per element, shared by its stages and its setting groups.
namespace protect {

// What a table shows and marks for its element.
struct ElementPageSpec {
    const settings::PageTable* table = nullptr;
    std::uint32_t bit = 0;       // modified bit of the rows that name none
    // Where the bit depends on the model or the stage shown (0..3), this
    // gives it instead.
    std::uint32_t (*bitOf)(const ModelContext& ctx, int stage) = nullptr;

    std::uint32_t bitFor(const ModelContext& ctx, int stage) const { return bitOf ? bitOf(ctx, stage) : bit; }
};

// The inverse-time phase overcurrent page of the four-group models.
const settings::PageTable& tocrTovkPageTable();
constexpr std::uint32_t kTocrTovkBit = 0x1000;

// A page without rows yet (its element's caption only).
const settings::PageTable& emptyElementPageTable();

// The page of an element key; the empty table for elements that have none yet.
ElementPageSpec elementPageSpec(const char* key);

} // namespace protect

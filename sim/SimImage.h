#pragma once

#include "common/Types.h"

#include <cstdint>
#include <vector>

namespace sim {

enum class Access : std::uint8_t { ReadOnly, ReadWrite };

// The register image of the simulated relay: every one of the 65536 register
// numbers is either unmapped (requests touching it get exception 2) or mapped
// read-only or writable with a current value. Not thread-safe on its own; the
// relay guards it with its lock.
class SimImage {
public:
    SimImage();

    // Maps count registers from first; count is cut at the end of the address space.
    void define(std::uint16_t first, std::uint32_t count, Access access, std::uint16_t initial = 0);
    void define(std::uint16_t first, const CWordArray& values, Access access);
    void undefine(std::uint16_t first, std::uint32_t count);
    void clear();

    bool isMapped(std::uint16_t reg) const { return m_flags[reg] & kMapped; }
    bool isWritable(std::uint16_t reg) const { return m_flags[reg] & kWritable; }
    // Whether every register of the range is mapped (and writable when asked);
    // false when the range runs past 65535 or is empty.
    bool allMapped(std::uint32_t first, std::uint32_t count, bool writable) const;

    std::uint16_t value(std::uint16_t reg) const { return m_values[reg]; }
    // Sets a value whatever the access (set-up and hooks; requests go through the relay).
    void set(std::uint16_t reg, std::uint16_t value) { m_values[reg] = value; }
    void set(std::uint16_t first, const CWordArray& values);
    CWordArray values(std::uint16_t first, std::uint32_t count) const;

    // Text one character per register, in the low byte, padded with pad.
    void setText(std::uint16_t first, std::uint32_t registers, const char* text, char pad);

private:
    static constexpr std::uint8_t kMapped = 1;
    static constexpr std::uint8_t kWritable = 2;
    std::vector<std::uint16_t> m_values;
    std::vector<std::uint8_t> m_flags;
};

} // namespace sim

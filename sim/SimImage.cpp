/*
 * Keeps two parallel arrays with one value and one flag byte per register number, so a lookup is a
 * plain index. Mapping and unmapping change both arrays together, while setting values or text
 * leaves the flags alone. Ranges are cut at the end of the address space, except in the mapping
 * check, which refuses them.
 */
#include "sim/SimImage.h"

#include <algorithm>
#include <cstring>

namespace sim {

namespace {
constexpr std::uint32_t kSpace = 0x10000;

// The limit is at least 1, since first can't exceed 65535; first 65530 with count 10 leaves 6.
std::uint32_t clampCount(std::uint16_t first, std::uint32_t count)
{
    return std::min<std::uint32_t>(count, kSpace - first);
}
} // namespace

SimImage::SimImage() : m_values(kSpace, 0), m_flags(kSpace, 0) {}

void SimImage::define(std::uint16_t first, std::uint32_t count, Access access, std::uint16_t initial)
{
    const std::uint8_t flags = access == Access::ReadWrite ? (kMapped | kWritable) : kMapped;
    count = clampCount(first, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        m_flags[first + i] = flags;
        m_values[first + i] = initial;
    }
}

void SimImage::define(std::uint16_t first, const CWordArray& values, Access access)
{
    // Mapping comes first because it resets the range to 0 and would wipe values set before it.
    define(first, std::uint32_t(values.size()), access);
    set(first, values);
}

void SimImage::undefine(std::uint16_t first, std::uint32_t count)
{
    count = clampCount(first, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        m_flags[first + i] = 0;
        m_values[first + i] = 0;
    }
}

void SimImage::clear()
{
    std::fill(m_values.begin(), m_values.end(), 0);
    std::fill(m_flags.begin(), m_flags.end(), 0);
}

bool SimImage::allMapped(std::uint32_t first, std::uint32_t count, bool writable) const
{
    // The sum is taken in 32 bits, so 65530 + 10 gives 65540 and is refused instead of wrapping to
    // 4.
    if (count == 0 || first + count > kSpace)
        return false;
    const std::uint8_t need = writable ? (kMapped | kWritable) : kMapped;
    for (std::uint32_t i = first; i < first + count; ++i)
        if ((m_flags[i] & need) != need)
            return false;
    return true;
}

void SimImage::set(std::uint16_t first, const CWordArray& values)
{
    const std::uint32_t n = clampCount(first, std::uint32_t(values.size()));
    std::copy_n(values.begin(), n, m_values.begin() + first);
}

CWordArray SimImage::values(std::uint16_t first, std::uint32_t count) const
{
    count = clampCount(first, count);
    return CWordArray(m_values.begin() + first, m_values.begin() + first + count);
}

void SimImage::setText(std::uint16_t first, std::uint32_t registers, const char* text, char pad)
{
    registers = clampCount(first, registers);
    // A null text counts as empty, so the whole range gets the pad character.
    const std::size_t len = text ? std::strlen(text) : 0;
    for (std::uint32_t i = 0; i < registers; ++i)
        m_values[first + i] = std::uint8_t(i < len ? text[i] : pad);
}

} // namespace sim

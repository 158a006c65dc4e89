#pragma once

#include "common/Types.h"

#include <cstdint>

// The three relay-access calls every caller above the transport uses.
// The relay link's access (CModbusRelayAccess) implements them; register
// blocks and tests reach the relay through this interface only.
class RelayAccess {
public:
    virtual ~RelayAccess() = default;

    // Function 4: count input registers from start into out[outOffset..].
    // out must already hold outOffset + count words; it is not resized.
    virtual bool ReadRegisters(int start, int count, CWordArray& out, int outOffset) = 0;
    // Function 16: in[inOffset..inOffset+count-1] to count registers from start.
    virtual bool WriteRegisters(int start, int count, const CWordArray& in, int inOffset) = 0;
    // Function 6.
    virtual bool WriteSingleRegister(int reg, std::uint16_t value) = 0;
};

// Unit addresses a request may go to: 1 to 247 (0 is broadcast, 248 and up
// are reserved).
constexpr int kMaxRelayUnitAddress = 247;
constexpr bool isRelayUnitAddress(int address) { return address >= 1 && address <= kMaxRelayUnitAddress; }

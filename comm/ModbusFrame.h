#pragma once

#include "common/Types.h"

#include <cstddef>
#include <cstdint>

// Checksums and hexadecimal coding of Modbus serial frames; pure functions
// shared by the master's transport and the simulated relay.

// CRC-16 of n bytes, with the byte sent first (the CRC's low-order byte) in
// the high half; 0xFFFF for n = 0.
std::uint16_t ModbusCrc16(const std::uint8_t* bytes, std::size_t n);
// ModbusCrc16 of the first n bytes; 0 when n is 0 or larger than the array.
std::uint16_t ModbusCrc16OfArray(const CByteArray& bytes, std::size_t n);
// Two's complement of the 8-bit sum of the bytes.
std::uint8_t ModbusLrc(const std::uint8_t* bytes, std::size_t n);

// Nibble 0..15 as '0'..'9', 'A'..'F'.
char ModbusHexDigit(unsigned nibble);
// '0'..'9' and 'A'..'F' to 0..15; any other character gives 0.
std::uint8_t ModbusHexValue(char c);

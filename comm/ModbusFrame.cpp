/*
 * Computes the CRC and LRC checksums of Modbus frames and converts single hexadecimal digits. The
 * CRC works bytewise from two tables that are built on first use and only read afterwards; the
 * other functions keep no state.
 */
#include "comm/ModbusFrame.h"

#include <array>

namespace {

// The two lookup tables of the reflected polynomial 0xA001, one per CRC byte.
struct CrcTables {
    std::array<std::uint8_t, 256> hi{};
    std::array<std::uint8_t, 256> lo{};
    CrcTables()
    {
        for (unsigned i = 0; i < 256; ++i) {
            // Runs one byte through eight shift steps; entry 1 comes out as 0xC0C1, stored as lo
            // 0xC1 and hi 0xC0.
            std::uint16_t crc = static_cast<std::uint16_t>(i);
            for (int b = 0; b < 8; ++b)
                crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
            lo[i] = std::uint8_t(crc & 0xFF);
            hi[i] = std::uint8_t(crc >> 8);
        }
    }
};

const CrcTables& tables()
{
    static const CrcTables t;
    return t;
}

} // namespace

std::uint16_t ModbusCrc16(const std::uint8_t* bytes, std::size_t n)
{
    const CrcTables& t = tables();
    std::uint8_t first = 0xFF;   // sent first: the CRC's low-order byte
    std::uint8_t second = 0xFF;
    for (std::size_t i = 0; i < n; ++i) {
        // The low CRC byte and the data byte select the entry, and the high byte moves down into
        // the low place. For the single byte 0x00 the index is 0xFF, and the result is 0xBF40.
        const std::uint8_t idx = first ^ bytes[i];
        first = std::uint8_t(second ^ t.lo[idx]);
        second = t.hi[idx];
    }
    return std::uint16_t((first << 8) | second);
}

std::uint16_t ModbusCrc16OfArray(const CByteArray& bytes, std::size_t n)
{
    if (n == 0 || n > bytes.size())
        return 0;
    return ModbusCrc16(bytes.data(), n);
}

std::uint8_t ModbusLrc(const std::uint8_t* bytes, std::size_t n)
{
    std::uint8_t sum = 0;
    for (std::size_t i = 0; i < n; ++i)
        sum = std::uint8_t(sum + bytes[i]);
    // Adding the LRC to the summed bytes gives 0 modulo 256: 0x01 and 0x02 yield 0xFD.
    return std::uint8_t(-sum);
}

char ModbusHexDigit(unsigned nibble)
{
    nibble &= 0xF;
    return nibble < 10 ? char('0' + nibble) : char('A' + nibble - 10);
}

std::uint8_t ModbusHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return std::uint8_t(c - '0');
    if (c >= 'A' && c <= 'F')
        return std::uint8_t(c - 'A' + 10);
    return 0;
}

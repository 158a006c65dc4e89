/*
 * Wraps PDUs for RTU, ASCII and TCP links and provides the checks a receiver needs to find and
 * verify a request. The functions keep no state between calls.
 */
#include "sim/SimFrames.h"

#include "comm/ModbusFrame.h"

#include <algorithm>

namespace sim {

CByteArray rtuFrame(const CByteArray& pdu)
{
    const std::uint16_t crc = ModbusCrc16(pdu.data(), pdu.size());
    CByteArray out(pdu.size() + 2);
    std::copy(pdu.begin(), pdu.end(), out.begin());
    // The high byte of the returned value goes out first; rtuCrcOk compares in the same order, so
    // the two must change together.
    out[pdu.size()] = std::uint8_t(crc >> 8);
    out[pdu.size() + 1] = std::uint8_t(crc & 0xFF);
    return out;
}

bool rtuCrcOk(const std::uint8_t* frame, std::size_t n)
{
    // Below 3 bytes there is no content before the CRC, and n - 2 could wrap around.
    if (n < 3)
        return false;
    const std::uint16_t crc = ModbusCrc16(frame, n - 2);
    return frame[n - 2] == (crc >> 8) && frame[n - 1] == (crc & 0xFF);
}

std::chrono::microseconds rtuFrameGap(unsigned baud)
{
    if (baud == 0 || baud > 19200)
        return std::chrono::microseconds(1750);
    // The 3.5 characters are scaled to integers and the division rounds up: 9600 baud gives 4011
    // microseconds, not 4010.
    return std::chrono::microseconds((35 * 11 * 100'000 + baud - 1) / baud);
}

std::size_t rtuRequestLength(const std::uint8_t* buf, std::size_t n)
{
    if (n < 2)
        return kRtuNeedMore;
    switch (buf[1]) {
    case 1: case 2: case 3: case 4: case 5: case 6:
        return 8;                        // unit, function, 2 x 16 bits, CRC
    case 15: case 16:
        // The byte count stands at index 6, so 7 bytes must be present. Writing 2 registers has a
        // count of 4 and a length of 13: 7 bytes up to the count, 4 of data and 2 of CRC.
        return n < 7 ? kRtuNeedMore : std::size_t(9) + buf[6];
    default:
        return kRtuUnknownLength;
    }
}

std::string asciiFrame(const CByteArray& pdu)
{
    std::string out;
    // The 5 extra characters are the colon, two LRC digits, CR and LF.
    out.reserve(pdu.size() * 2 + 5);
    out.push_back(':');
    auto put = [&out](std::uint8_t b) {
        out.push_back(ModbusHexDigit(b >> 4));
        out.push_back(ModbusHexDigit(b & 0x0F));
    };
    for (const std::uint8_t b : pdu)
        put(b);
    put(ModbusLrc(pdu.data(), pdu.size()));
    out += "\r\n";
    return out;
}

std::optional<CByteArray> asciiDecode(const char* body, std::size_t n)
{
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    if (n % 2 != 0 || n < 6)   // unit, function, LRC at least
        return std::nullopt;
    CByteArray bytes;
    bytes.reserve(n / 2);
    for (std::size_t i = 0; i < n; i += 2) {
        const int hi = digit(body[i]);
        const int lo = digit(body[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes.push_back(std::uint8_t(hi * 16 + lo));
    }
    // The LRC is taken off first, so the sum covers only the PDU.
    const std::uint8_t lrc = bytes.back();
    bytes.pop_back();
    if (ModbusLrc(bytes.data(), bytes.size()) != lrc)
        return std::nullopt;
    return bytes;
}

CByteArray tcpFrame(std::uint16_t transaction, const CByteArray& pdu)
{
    // Six bytes are enough because the unit is already the first byte of the PDU; the length field
    // therefore counts it too. Bytes 2 and 3 keep their initial zero as the protocol number.
    CByteArray out(pdu.size() + 6);
    out[0] = std::uint8_t(transaction >> 8);
    out[1] = std::uint8_t(transaction & 0xFF);
    out[4] = std::uint8_t(pdu.size() >> 8);
    out[5] = std::uint8_t(pdu.size() & 0xFF);
    std::copy(pdu.begin(), pdu.end(), out.begin() + 6);
    return out;
}

} // namespace sim

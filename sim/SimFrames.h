#pragma once

#include "common/Types.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Framing of request and reply PDUs (unit, function, data) on the three links,
// as pure functions so tests can build and check raw frames with them.
namespace sim {

// The word at p, high-order byte first.
inline std::uint16_t be16(const std::uint8_t* p) { return std::uint16_t((p[0] << 8) | p[1]); }

// PDU followed by its CRC-16, low-order byte first.
CByteArray rtuFrame(const CByteArray& pdu);
// Whether the last two bytes of the frame are the CRC-16 of the bytes before them.
bool rtuCrcOk(const std::uint8_t* frame, std::size_t n);

// Longest request PDU: a write of multiple registers with a byte count of 255
// (this relay family writes 125 registers at once, past the usual 123).
constexpr std::size_t kMaxRequestPdu = 7 + 255;

constexpr std::size_t kRtuNeedMore = 0;
constexpr std::size_t kRtuUnknownLength = std::size_t(-1);
constexpr std::size_t kRtuMaxFrame = kMaxRequestPdu + 2;
// Length of the RTU request frame at the start of buf, told by its function
// code and byte count: kRtuNeedMore until enough bytes are there to tell, and
// kRtuUnknownLength for a function whose request length is not known.
std::size_t rtuRequestLength(const std::uint8_t* buf, std::size_t n);

// Silence that ends an RTU frame: 3.5 characters of 11 bits at the baud rate,
// and 1.75 ms above 19200 baud (or when the rate is not known, 0).
std::chrono::microseconds rtuFrameGap(unsigned baud);

// ':' hex(pdu) hex(LRC) CR LF, upper-case digits.
std::string asciiFrame(const CByteArray& pdu);
// Decodes the characters between ':' and CR LF; nullopt when a character is
// not a hexadecimal digit, the count is odd, the frame is too short or the
// LRC does not match. The result is the PDU without its LRC.
std::optional<CByteArray> asciiDecode(const char* body, std::size_t n);

// MBAP header (transaction, protocol 0, length) and the PDU.
CByteArray tcpFrame(std::uint16_t transaction, const CByteArray& pdu);

} // namespace sim
